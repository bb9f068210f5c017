#!/usr/bin/env python3
"""Writes ../building_positions.sb from this folder's mapa.txt (two characters a cell): where each building,
the occupation flag and the province's resource bars stand in every land province, each on the centre of a
cell of the province.

The capital's cell (the province's first reference cell) is kept for the capital. The other cells are handed
out nearest the province's middle first; a landing stage takes the port province's cell nearest the sea. A
province with fewer cells than buildings leaves the last ones to the locator's fallbacks (the building they
require). Run it again after changing the map or the list below; the file it writes is checked in, and the
build checks every place against the map.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

EVERYWHERE = ["DUMMY_BARRARECURSOS", "DUMMY_BANDERAOCUPACION", "PALACIO", "CUARTEL_BASICO", "CUARTEL_AVANZADO",
              "OFICINA_COMERCIAL", "MINISTERIO_ASUNTOS_EXTERIORES"]
COAST = ["EMBARCADERO"]


def read_map():
    cell, width, legend, rows, section = 100.0, 1, {}, [], None
    with open(os.path.join(HERE, "mapa.txt")) as source:
        for line in source:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("CELL "):
                cell = float(line.split()[1])
            elif line.startswith("CODES "):
                width = int(line.split()[1])
            elif line in ("LEGEND", "MAP"):
                section = line
            elif section == "LEGEND":
                code, key = line.split()
                legend[code] = key
            elif section == "MAP":
                rows.append([line[i:i + width] for i in range(0, len(line), width)])
    return cell, legend, rows


def read_lists(name, key):
    """The records of a source file of the folder above and the identifiers its KEY names."""
    records, current = {}, None
    with open(os.path.join(HERE, "..", name)) as source:
        for line in source:
            if line.startswith("."):
                current = line[1:].split()[0]
            elif current and ("." + key + " ") in line:
                records[current] = line.split('"')[1]
    return records


def main():
    cell, legend, rows = read_map()
    ports = read_lists("provinces.sb", "PORT")
    with open(os.path.join(HERE, "..", "provinces.sb")) as source:
        text = source.read()
    sea = {block.split()[0] for block in text.split("\n.")[1:] if '.LOCATION "SEA"' in block}
    cells, references, sea_cells = {}, {}, []
    for r, row in enumerate(rows):
        for c, code in enumerate(row):
            if code.strip(".") == "":
                continue
            key = legend[code[0].lower() + code[1:]]
            centre = (cell * (c + 0.5), cell * (len(rows) - 1 - r + 0.5))
            if key in sea:
                sea_cells.append(centre)
                continue
            cells.setdefault(key, []).append(centre)
            if code[0].isupper():
                references.setdefault(key, []).append(centre)

    def dist2(a, b):
        return (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2

    places = {}
    for key in sorted(cells):
        own = cells[key]
        capital = references.get(key, [None])[0]
        free = [p for p in own if p != capital]
        if key in ports and free:
            coast = min(free, key=lambda p: (min(dist2(p, s) for s in sea_cells), p))
            free.remove(coast)
            places.setdefault("EMBARCADERO", {})[key] = coast
        mid = (sum(p[0] for p in own) / len(own), sum(p[1] for p in own) / len(own))
        free.sort(key=lambda p: (dist2(p, mid), p))
        # The flag and the bars take the capital's cell when nothing else is left.
        free += [capital] * 2 if capital else []
        for name, at in zip(EVERYWHERE, free):
            places.setdefault(name, {})[key] = at

    lines = [
        "# Where buildings stand in the Europe campaign's provinces, as in the sample's file: one record per",
        "# building, one key per province holding [ x y z ]. Written by map/posiciones.py from map/mapa.txt:",
        "# every place is the centre of a cell of its province.",
        "",
    ]
    for name in EVERYWHERE + COAST:
        lines.append("." + name + " [")
        for key in sorted(places.get(name, {})):
            x, z = places[name][key]
            y = 0.5 if name in COAST else 0.0
            lines.append("    .%s [ %.1f %.1f %.1f ]" % (key, x, y, z))
        lines.append("]")
    with open(os.path.join(HERE, "..", "building_positions.sb"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
