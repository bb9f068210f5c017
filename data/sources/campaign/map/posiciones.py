#!/usr/bin/env python3
"""Writes ../building_positions.sb from this folder's mapa.txt: where each building, the occupation flag and
the province's resource bars stand in every land province, each on the centre of a cell of the province.

The capital's cell (its first reference cell) is kept for the capital. The other cells are handed out nearest
the province's middle first; a landing stage takes the cell nearest the sea. Run it again after changing the
map or the list below; the file it writes is checked in.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Placed in every land province, in this order.
EVERYWHERE = ["DUMMY_BARRARECURSOS", "DUMMY_BANDERAOCUPACION", "PALACIO", "CUARTEL_BASICO", "CUARTEL_AVANZADO",
              "OFICINA_COMERCIAL", "MINISTERIO_ASUNTOS_EXTERIORES"]
# Provinces left without a place of their own, so that the sample shows the locator's fallbacks: a building
# with no place in a province stands where the building it requires stands, and [ 0 0 0 ] is no place.
ONLY = {"CUARTEL_AVANZADO": {"ILE_DE_FRANCE"}}
WITHOUT = {"CUARTEL_BASICO": {"BRETANYA"}}
AT_ORIGIN = {"OFICINA_COMERCIAL": {"PROVENZA"}}
# Placed only in the provinces with a port, on the coast.
COAST = ["EMBARCADERO"]
PORT_PROVINCES = {"BRETANYA", "POMERANIA", "LITUANIA", "INGLATERRA"}


def read_map():
    cell, legend, rows, section = 100.0, {}, [], None
    with open(os.path.join(HERE, "mapa.txt")) as source:
        for line in source:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("CELL "):
                cell = float(line.split()[1])
            elif line in ("LEGEND", "MAP"):
                section = line
            elif section == "LEGEND":
                letter, key = line.split()
                legend[letter] = key
            elif section == "MAP":
                rows.append(line)
    return cell, legend, rows


def main():
    cell, legend, rows = read_map()
    sea = {"CANAL_DE_LA_MANCHA", "MAR_DEL_NORTE", "MAR_BALTICO", "GOLFOFINLANDIA"}
    cells, references, sea_cells = {}, {}, []
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            if ch == ".":
                continue
            key = legend[ch.lower()]
            centre = (cell * (c + 0.5), cell * (len(rows) - 1 - r + 0.5))
            if key in sea:
                sea_cells.append(centre)
                continue
            cells.setdefault(key, []).append(centre)
            if ch.isupper():
                references.setdefault(key, []).append(centre)

    def dist2(a, b):
        return (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2

    places = {}
    for key in sorted(cells):
        own = cells[key]
        capital = references.get(key, [None])[0]
        free = [p for p in own if p != capital]
        if key in PORT_PROVINCES:
            coast = min(free, key=lambda p: min(dist2(p, s) for s in sea_cells))
            free.remove(coast)
            places.setdefault("EMBARCADERO", {})[key] = coast
        mid = (sum(p[0] for p in own) / len(own), sum(p[1] for p in own) / len(own))
        free.sort(key=lambda p: (dist2(p, mid), p))
        for name, at in zip(EVERYWHERE, free):
            if key in ONLY.get(name, {key}) and key not in WITHOUT.get(name, set()):
                places.setdefault(name, {})[key] = (0.0, 0.0) if key in AT_ORIGIN.get(name, set()) else at

    lines = [
        "# Where buildings stand in provinces on the campaign map: one record per building, one key per province",
        "# holding [ x y z ]. A building without a place in a province stands where the nearest building it requires",
        "# stands there; types 3 and 4 then take the landing stage's place; [ 0.0 0.0 0.0 ] is no place at all.",
        "# Written by map/posiciones.py from map/mapa.txt: every place is the centre of a cell of its province.",
        "# DUMMY_BANDERAOCUPACION places the occupation flag, DUMMY_BARRARECURSOS the province's resource bars.",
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
