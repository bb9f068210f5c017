#!/usr/bin/env python3
# Writes the seed files of the land battle's fuzz targets (run from the repository root after a build, with
# the battledata program as the argument): battledata writes scenarios and the combat model from the sample's
# recipes, and each target gets its part of them.
#   fuzz_battle_nav_map: the format's index (160 is the sixth) and a navigation chunk's contents;
#   fuzz_battle_zones: the AI's zones that follow the navigation map in its chunk, as what a recipe with an
#       "aigrid" line writes there beyond the same recipe without it;
#   fuzz_battle_combat_model: the sample's combat model.
import os
import struct
import subprocess
import sys
import tempfile

tool = sys.argv[1]
sources = "data/sources/battle/"
corpus = "fuzz/corpus/"
NAV_INDEX_160 = bytes([5])


def chunk(data, start, end, wanted):
    """The body of the first chunk of that id; a 0xB000 group's chunks count as standing where it is."""
    while start + 8 <= end:
        ident, size = struct.unpack_from("<II", data, start)
        if ident == 0xB000:
            start += 8
            continue
        if ident == wanted:
            return data[start + 8:start + size]
        start += size
    raise SystemExit("no chunk 0x%X" % wanted)


def navigation(recipe_text, folder):
    recipe = os.path.join(folder, "recipe.txt")
    scenario = os.path.join(folder, "out.scn")
    with open(recipe, "w") as out:
        out.write(recipe_text)
    subprocess.run([tool, "scenario", recipe, scenario], check=True)
    data = open(scenario, "rb").read()
    section = chunk(data, 0, len(data), 0xB100)
    return chunk(section, 0, len(section), 0xB260)


def write(target, name, data):
    os.makedirs(corpus + target, exist_ok=True)
    with open(corpus + target + "/" + name, "wb") as out:
        out.write(data)


with tempfile.TemporaryDirectory() as folder:
    for name in ["ford", "maze", "narrowpass"]:
        write("fuzz_battle_nav_map", name + ".bin",
              NAV_INDEX_160 + navigation(open(sources + name + ".txt").read(), folder))
    text = open(sources + "demo_pequena.txt").read()
    with_zones = navigation(text, folder)
    without = navigation("\n".join(line for line in text.splitlines() if not line.startswith("aigrid")),
                         folder)
    assert with_zones.startswith(without) and len(with_zones) > len(without)
    write("fuzz_battle_zones", "demo_pequena.bin", with_zones[len(without):])
    model = os.path.join(folder, "model.bin")
    subprocess.run([tool, "combat", sources + "modelo_combate.txt", model], check=True)
    write("fuzz_battle_combat_model", "modelo_combate.bin", open(model, "rb").read())
