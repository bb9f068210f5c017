#!/usr/bin/env python3
"""Writes the Europe campaign's map from real geography: the cells of map/mapa.txt grown over the country
outlines of a TopoJSON atlas, and from those the sources that depend on where things stand.

    geografia.py ATLAS SOURCES OUT

ATLAS is the world-atlas package's countries-50m.json; SOURCES the campaign's source folder (its
map/regiones.txt says where the provinces are); OUT receives a copy of the sources with
- map/mapa.txt: the cells, their reference cells (a capital on its province's first, a port on its last);
- provinces.sb: each province's NEIGHBOURS, those it shares a border or a coast with, and the straits;
- capitals.sb: each capital's POSITION, the centre of its province's first reference cell;
- building_positions.sb: where each building stands in every land province;
- map/nombres.txt: where each province's name is written (the cell deepest inside its shape);
- camaras/Camara*.txt: the opening camera paths, from high above the middle of the map down to the
  capital of each great power.
"""
import json
import math
import os
import shutil
import sys

EVERYWHERE = ["DUMMY_BARRARECURSOS", "DUMMY_BANDERAOCUPACION", "PALACIO", "CUARTEL_BASICO", "CUARTEL_AVANZADO",
              "OFICINA_COMERCIAL", "MINISTERIO_ASUNTOS_EXTERIORES"]
COAST = ["EMBARCADERO"]
# The great powers whose opening camera paths are written, and their capitals.
CAMERAS = [("Francia", "PARIS"), ("Austria", "VIENA"), ("Prusia", "BERLIN"), ("Rusia", "SANPETESBURGO"),
           ("Inglaterra", "LONDRES")]
FOUR = ((1, 0), (-1, 0), (0, 1), (0, -1))


def fail(message):
    sys.exit("geografia: " + message)


class Regions:
    def __init__(self, path):
        self.land, self.sea, self.cities, self.limits, self.straits = [], [], {}, {}, []
        self.grid = self.fog = None
        with open(path, encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                words = line.split()
                if not words or words[0].startswith("#"):
                    continue
                try:
                    self.read(words, line)
                except (ValueError, IndexError):
                    fail("%s:%d: cannot read %r" % (path, number, line.strip()))
        if self.grid is None or self.fog is None:
            fail(path + ": no grid or fog line")

    def read(self, words, line):
        kind = words[0]
        if kind == "grid":
            self.grid = [float(w) for w in words[1:7]]
        elif kind == "fog":
            self.fog = (float(words[1]), float(words[2]))
        elif kind == "land":
            countries = line.split(None, 5)[5].strip().split("|")
            self.land.append((words[1], words[2], float(words[3]), float(words[4]), set(countries)))
        elif kind == "sea":
            self.sea.append((words[1], words[2], float(words[3]), float(words[4])))
        elif kind == "city":
            self.cities[words[1]] = (float(words[2]), float(words[3]))
        elif kind == "limit":
            name = line.split(None, 1)[1].rsplit(None, 4)[0]
            self.limits[name] = [float(w) for w in words[-4:]]
        elif kind == "strait":
            self.straits.append((words[1], words[2]))
        else:
            raise ValueError(kind)


class Grid:
    """Cells of STEP degrees of latitude; column 0 the west, row 0 the north."""

    def __init__(self, west, east, south, north, step):
        self.west, self.north, self.step = west, north, step
        self.k = math.cos(math.radians((south + north) / 2))
        self.columns = int(round((east - west) * self.k / step))
        self.rows = int(round((north - south) / step))

    def to_grid(self, lon, lat):
        return (lon - self.west) * self.k / self.step, (self.north - lat) / self.step

    def cell_of(self, lon, lat):
        x, y = self.to_grid(lon, lat)
        return min(max(int(y), 0), self.rows - 1), min(max(int(x), 0), self.columns - 1)

    def lonlat(self, row, column):
        return (self.west + (column + 0.5) * self.step / self.k, self.north - (row + 0.5) * self.step)


def decode_arcs(topology, grid):
    scale, translate = topology["transform"]["scale"], topology["transform"]["translate"]
    arcs = []
    for arc in topology["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append(grid.to_grid(x * scale[0] + translate[0], y * scale[1] + translate[1]))
        arcs.append(points)
    return arcs


def rings_of(geometry, arcs):
    polygons = geometry["arcs"] if geometry["type"] == "MultiPolygon" else [geometry["arcs"]]
    for polygon in polygons:
        for ring in polygon:
            points = []
            for index in ring:
                arc = arcs[index] if index >= 0 else arcs[~index][::-1]
                points.extend(arc if not points else arc[1:])
            yield points


def rasterise(rings, grid):
    """The cells whose centres lie inside the rings (even-odd), as a set of (row, column)."""
    crossings = [[] for _ in range(grid.rows)]
    for ring in rings:
        for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
            if y0 == y1:
                continue
            low, high = (y0, y1) if y0 < y1 else (y1, y0)
            first, last = max(int(math.ceil(low - 0.5)), 0), min(int(math.ceil(high - 0.5)) - 1, grid.rows - 1)
            for row in range(first, last + 1):
                y = row + 0.5
                crossings[row].append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
    cells = set()
    for row, xs in enumerate(crossings):
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            for column in range(max(int(math.ceil(a - 0.5)), 0), min(int(math.ceil(b - 0.5)), grid.columns)):
                cells.add((row, column))
    return cells


def countries_of(topology, grid):
    """Each cell's present-day country, by name."""
    arcs = decode_arcs(topology, grid)
    owner = {}
    for geometry in topology["objects"]["countries"]["geometries"]:
        if geometry.get("type") not in ("Polygon", "MultiPolygon"):
            continue
        rings = list(rings_of(geometry, arcs))
        xs = [x for ring in rings for x, _ in ring]
        ys = [y for ring in rings for _, y in ring]
        if max(xs) < 0 or min(xs) > grid.columns or max(ys) < 0 or min(ys) > grid.rows:
            continue
        for cell in rasterise(rings, grid):
            owner.setdefault(cell, geometry["properties"]["name"])
    return owner


def grow(seeds, allowed, grid):
    """Multi-source growth from each seed over the cells `allowed(cell, index)` admits, nearest seed first:
    a Voronoi split of each connected piece. Returns {cell: seed index}."""
    import heapq
    taken, heap = {}, []
    for index, (row, column) in enumerate(seeds):
        heapq.heappush(heap, (0.0, index, row, column))
    while heap:
        _, index, row, column = heapq.heappop(heap)
        if (row, column) in taken or not allowed((row, column), index):
            continue
        taken[(row, column)] = index
        sr, sc = seeds[index]
        for dr, dc in FOUR:
            r, c = row + dr, column + dc
            if 0 <= r < grid.rows and 0 <= c < grid.columns and (r, c) not in taken:
                heapq.heappush(heap, ((r - sr) ** 2 + (c - sc) ** 2, index, r, c))
    return taken


def build_cells(regions, topology):
    grid = Grid(*regions.grid[:5])
    country = countries_of(topology, grid)

    def inside_limit(cell):
        box = regions.limits.get(country.get(cell))
        if box is None:
            return True
        lon, lat = grid.lonlat(*cell)
        return box[0] <= lon <= box[1] and box[2] <= lat <= box[3]

    land_seeds = [grid.cell_of(lon, lat) for _, _, lon, lat, _ in regions.land]

    def land_allowed(cell, index):
        return country.get(cell) in regions.land[index][4] and inside_limit(cell)

    for index, seed in enumerate(land_seeds):
        if not land_allowed(seed, index):
            fail("the seed of %s lies outside its countries" % regions.land[index][1])
    province = {cell: regions.land[i][1] for cell, i in grow(land_seeds, land_allowed, grid).items()}
    # Islands no seed reaches join the nearest province that may hold their country's land.
    for cell, name in country.items():
        if cell in province or not inside_limit(cell):
            continue
        best = None
        for index, (row, column) in enumerate(land_seeds):
            if name in regions.land[index][4]:
                d = (row - cell[0]) ** 2 + (column - cell[1]) ** 2
                best = min(best or (d, index), (d, index))
        if best:
            province[cell] = regions.land[best[1]][1]

    sea_seeds = [grid.cell_of(lon, lat) for _, _, lon, lat in regions.sea]
    for index, seed in enumerate(sea_seeds):
        if seed in country:
            fail("the seed of %s lies on land" % regions.sea[index][1])
    for cell, i in grow(sea_seeds, lambda cell, _: cell not in country, grid).items():
        province[cell] = regions.sea[i][1]
    return grid, province


def neighbours(grid, province, straits):
    pairs = set()
    for (row, column), key in province.items():
        for dr, dc in ((1, 0), (0, 1)):
            other = province.get((row + dr, column + dc))
            if other and other != key:
                pairs.add((key, other))
                pairs.add((other, key))
    for a, b in straits:
        pairs.update({(a, b), (b, a)})
    result = {}
    for a, b in sorted(pairs):
        result.setdefault(a, []).append(b)
    return result


def depth(grid, province):
    """Each province cell's distance, in cells, to the nearest cell of another province or none."""
    from collections import deque
    far, queue = {}, deque()
    for (row, column), key in province.items():
        if any(province.get((row + dr, column + dc)) != key for dr, dc in FOUR):
            far[(row, column)] = 1
            queue.append((row, column))
    while queue:
        row, column = queue.popleft()
        for dr, dc in FOUR:
            cell = (row + dr, column + dc)
            if cell not in far and province.get(cell) == province[(row, column)]:
                far[cell] = far[(row, column)] + 1
                queue.append(cell)
    return far


def read_records(path, field):
    """Each record's key and the text of one of its fields, from a source file of the campaign."""
    found, current = {}, None
    with open(path, encoding="utf-8") as source:
        for line in source:
            if line.startswith(".") and line.rstrip().endswith("["):
                current = line[1:].split()[0]
            elif current and ("." + field + " ") in line:
                found[current] = line.split("." + field + " ")[1].split()[0].strip('"')
    return found


def insert_fields(path, out, fields):
    """Copies a source file, adding each record's line of `fields` before the record's closing bracket."""
    lines, current = [], None
    with open(path, encoding="utf-8") as source:
        for line in source:
            if line.startswith(".") and line.rstrip().endswith("["):
                current = line[1:].split()[0]
            elif line.rstrip() == "]" and current in fields:
                lines.append("    " + fields[current] + "\n")
                current = None
            lines.append(line)
    with open(out, "w", encoding="utf-8") as target:
        target.writelines(lines)


def main():
    if len(sys.argv) != 4:
        fail("usage: geografia.py ATLAS SOURCES OUT")
    atlas, sources, out = sys.argv[1:]
    regions = Regions(os.path.join(sources, "map", "regiones.txt"))
    try:
        with open(atlas, encoding="utf-8") as source:
            topology = json.load(source)
    except (OSError, ValueError) as error:
        fail("cannot read the atlas %s: %s" % (atlas, error))
    west, east, south, north, step, cell_size = regions.grid
    grid, province = build_cells(regions, topology)
    keys = [key for _, key, *_ in regions.land] + [key for _, key, *_ in regions.sea]
    codes = {key: code for code, key, *_ in regions.land + regions.sea}
    sea = {key for _, key, *_ in regions.sea}
    for key in keys:
        if key not in province.values():
            fail(key + " has no cells")

    def centre(cell):
        return (cell_size * (cell[1] + 0.5), cell_size * (grid.rows - 1 - cell[0] + 0.5))

    cells = {}
    for cell, key in province.items():
        cells.setdefault(key, []).append(cell)
    far = depth(grid, province)
    coast = {cell for cell, key in province.items() if key not in sea and
             any(province.get((cell[0] + dr, cell[1] + dc)) in sea for dr, dc in FOUR)}

    capitals = read_records(os.path.join(sources, "provinces.sb"), "CAPITAL")
    name_keys = read_records(os.path.join(sources, "provinces.sb"), "NAME")
    ports = read_records(os.path.join(sources, "provinces.sb"), "PORT")
    labels, references, capital_cells, buildings = {}, {}, {}, {}
    for key in keys:
        own = cells[key]
        # The name stands on the deepest cell, the one nearest the middle among equals.
        mid = (sum(r for r, _ in own) / len(own), sum(c for _, c in own) / len(own))
        label = min(own, key=lambda c: (-far[c], (c[0] - mid[0]) ** 2 + (c[1] - mid[1]) ** 2, c))
        labels[key] = label
        if key in sea:
            references[key] = [label]
            continue

        def nearest(city, among):
            if city not in regions.cities:
                fail("no city line for " + city)
            row, column = grid.to_grid(*regions.cities[city])[::-1]
            return min(among, key=lambda c: ((c[0] + 0.5 - row) ** 2 + (c[1] + 0.5 - column) ** 2, c))

        refs, capital, port = [], None, None
        if key in capitals:
            capital = nearest(capitals[key], own)
            capital_cells[capitals[key]] = capital
        if key in ports:
            shore = [c for c in own if c in coast]
            # A port comes after the capital in the rows' order and keeps clear of its model.
            later = [c for c in shore if capital is None or (c > capital and
                     max(abs(c[0] - capital[0]), abs(c[1] - capital[1])) >= 2)]
            if not (later or shore):
                fail(key + " has a port and no coast")
            port = nearest(ports[key], later or shore)
        refs = [c for c in (capital, label, port) if c is not None]
        refs = sorted(set(refs))
        if capital is not None:
            refs = [capital] + [c for c in refs if c > capital]
        if port is not None:
            refs = [c for c in refs if c < port or c == port]
            if refs[-1] != port:
                refs.append(port)
        references[key] = refs

        # Buildings keep three cells apart where the province has room, nearest its middle first; a landing
        # stage takes the port's sea side.
        taken = list(refs)
        places = {}
        if port is not None:
            landing = min((c for c in own if c in coast and c not in taken),
                          key=lambda c: ((c[0] - port[0]) ** 2 + (c[1] - port[1]) ** 2, c), default=port)
            places["EMBARCADERO"] = landing
            taken.append(landing)
        order = sorted(own, key=lambda c: ((c[0] - label[0]) ** 2 + (c[1] - label[1]) ** 2, c))
        for spacing in (3, 2, 1, 0):
            for name in EVERYWHERE:
                if name in places:
                    continue
                for c in order:
                    if all(max(abs(c[0] - t[0]), abs(c[1] - t[1])) >= spacing for t in taken) and c not in taken:
                        places[name] = c
                        taken.append(c)
                        break
        for name in EVERYWHERE:
            places.setdefault(name, capital or label)
        buildings[key] = places

    os.makedirs(os.path.join(out, "map"), exist_ok=True)
    os.makedirs(os.path.join(out, "camaras"), exist_ok=True)
    for name in os.listdir(sources):
        if name.endswith(".sb") and name not in ("provinces.sb", "capitals.sb", "building_positions.sb"):
            shutil.copyfile(os.path.join(sources, name), os.path.join(out, name))

    marks = {cell: key for key, refs in references.items() for cell in refs}
    legend = ["%s %s" % (codes[key], key) for key in keys]
    rows = []
    for row in range(grid.rows):
        text = []
        for column in range(grid.columns):
            key = province.get((row, column))
            code = codes[key] if key else ".."
            text.append(code[0].upper() + code[1] if marks.get((row, column)) == key and key else code)
        rows.append("".join(text))
    header = [
        "# The Europe campaign's map, written by tools/campaignmap/geografia.py from map/regiones.txt and the",
        "# world-atlas country outlines: cells of CELL world units, the first row the north, two characters a",
        "# cell; an upper-case first letter marks a reference cell (a capital stands on its province's first,",
        "# a port on its last); '..' is no province.",
        "CELL %g" % cell_size, "CODES 2", "FOG %g %g" % regions.fog, "", "LEGEND"]
    with open(os.path.join(out, "map", "mapa.txt"), "w", encoding="utf-8") as target:
        target.write("\n".join(header + legend + ["", "MAP"] + rows) + "\n")

    links = neighbours(grid, province, regions.straits)
    insert_fields(os.path.join(sources, "provinces.sb"), os.path.join(out, "provinces.sb"),
                  {key: ".NEIGHBOURS [ %s ]" % " ".join('"%s"' % n for n in links.get(key, []))
                   for key in keys})
    positions = {}
    for name, cell in capital_cells.items():
        x, z = centre(cell)
        positions[name] = ".POSITION [ %.1f 0.0 %.1f ]" % (x, z)
    insert_fields(os.path.join(sources, "capitals.sb"), os.path.join(out, "capitals.sb"), positions)

    lines = ["# Where buildings stand in the Europe campaign's provinces: one record per building, one key per",
             "# province holding [ x y z ]. Written by tools/campaignmap/geografia.py: every place is the centre",
             "# of a cell of its province.", ""]
    for name in EVERYWHERE + COAST:
        lines.append("." + name + " [")
        for key in sorted(buildings):
            if name in buildings[key]:
                x, z = centre(buildings[key][name])
                lines.append("    .%s [ %.1f %.1f %.1f ]" % (key, x, 0.5 if name in COAST else 0.0, z))
        lines.append("]")
    with open(os.path.join(out, "building_positions.sb"), "w", encoding="utf-8") as target:
        target.write("\n".join(lines) + "\n")

    with open(os.path.join(out, "map", "nombres.txt"), "w", encoding="utf-8") as target:
        target.write("# Where each province's name is written: KEY x z (world units, the cell deepest inside it),\n"
                     "# LAND or SEA, and the key of its name's text.\n")
        for key in keys:
            x, z = centre(labels[key])
            target.write("%s %.1f %.1f %s %s\n" % (key, x, z, "SEA" if key in sea else "LAND", name_keys[key]))

    width, depth_units = cell_size * grid.columns, cell_size * grid.rows
    for power, capital in CAMERAS:
        # From high above the middle of the map down to the campaign camera's own view of the capital:
        # 4000 high, looking down at 60 degrees.
        tx, tz = centre(capital_cells[capital])
        start = (width / 2, 9000.0, depth_units / 2 - 9000.0 / math.tan(math.radians(60)))
        end = (tx, 4000.0, tz - 4000.0 / math.tan(math.radians(60)))
        keys_text = []
        for t in (0.0, 0.4, 0.75, 1.0):
            ease = 1 - (1 - t) ** 2
            eye = [a + (b - a) * ease for a, b in zip(start, end)]
            target = (width / 2 + (tx - width / 2) * ease, 0, depth_units / 2 + (tz - depth_units / 2) * ease)
            keys_text.append("key %.0f %.0f %.0f %.0f 0 %.0f 0.785398 10 30000 0" %
                             (eye[0], eye[1], eye[2], target[0], target[2]))
        with open(os.path.join(out, "camaras", "Camara%s.txt" % power), "w", encoding="utf-8") as target_file:
            target_file.write(
                "# The opening camera path of a Europe campaign played as %s, written by geografia.py: from high\n"
                "# above the middle of the map down to the campaign camera's view of its capital. One key a second.\n"
                "fps 1\ncamera Camara - %s\npath\n%s\n" % (power, keys_text[0][4:-2], "\n".join(keys_text)))
    print("geografia: %d x %d cells, %d provinces" % (grid.columns, grid.rows, len(keys)))


if __name__ == "__main__":
    main()
