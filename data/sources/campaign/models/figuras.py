#!/usr/bin/env python3
"""Writes the campaign map's sample OBJ files (figures, flag, buildings, rings, status icons, and each map's
ground, frame and compass rose sized to its source) into this folder.

The OBJ files are checked in; run this again after changing a shape. The recipes (*.txt), the material
library (campana.mtl) and the animation sets (*Ani.sb) are written by hand. Sizes are world units of the
campaign map, whose cells are 100 units wide.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "models"))
import shapes  # noqa: E402  (the battle models' OBJ writer)


class Obj(shapes.Obj):
    def __init__(self, lift=0.0):
        super().__init__("campana.mtl")
        self.lift = lift

    def vertex(self, x, y, z):
        return super().vertex(x, y + self.lift, z)

    def save(self, name):
        with open(os.path.join(HERE, name), "w") as out:
            out.write("\n".join(self.lines) + "\n")

    def quad(self, name, material, lo, hi, y):
        self.begin(name, material)
        q = [self.vertex(x, y, z) for z in (lo[1], hi[1]) for x in (lo[0], hi[0])]
        self.face(q[0], q[2], q[3], q[1])

    def ring(self, name, material, inner, outer, y, sides=16):
        self.begin(name, material)
        rim = [(self.vertex(inner * math.cos(a), y, inner * math.sin(a)),
                self.vertex(outer * math.cos(a), y, outer * math.sin(a)))
               for a in (2 * math.pi * i / sides for i in range(sides))]
        for i in range(sides):
            (a, b), (c, d) = rim[i], rim[(i + 1) % sides]
            self.face(a, c, d, b)


def pedestal(o, half):
    o.box("IdPeana", "peana", (-half, 0.0, -half), (half, 4.0, half))
    o.quad("Sombra", "sombra", (-half - 6, -half - 6), (half + 6, half + 6), 0.5)


def volumes(stem, lo, hi):
    v = Obj()
    v.box("Volumen", "volumen", lo, hi)
    v.save(stem + "_vol.obj")
    h = Obj()
    h.ring("HotSpot", "hotspot", hi[0] * 0.9, hi[0] * 1.1, 1.0)
    h.save(stem + "_hotspot.obj")


def army():
    o = Obj()
    pedestal(o, 18.0)
    o.box("Piernas", "blanco", (-7.0, 4.0, -5.0), (7.0, 18.0, 5.0))
    o.box("Cuerpo", "uniforme", (-9.0, 18.0, -6.0), (9.0, 32.0, 6.0))
    o.box("Cabeza", "piel", (-4.0, 32.0, -4.0), (4.0, 40.0, 4.0))
    o.box("Mosquete", "madera", (10.0, 10.0, -1.0), (12.0, 44.0, 1.0))
    o.save("ejercito.obj")
    volumes("ejercito", (-18.0, 0.0, -18.0), (18.0, 44.0, 18.0))


def ship(name, length, mast, sail):
    o = Obj()
    pedestal(o, length * 0.6)
    o.box("Casco", "casco", (-length * 0.5, 4.0, -7.0), (length * 0.5, 14.0, 7.0))
    o.box("Mastil", "madera", (-1.0, 14.0, -1.0), (1.0, 14.0 + mast, 1.0))
    o.box("Vela", "vela", (-0.5, 20.0, -sail), (0.5, 12.0 + mast, sail))
    o.save(name + ".obj")
    volumes(name, (-length * 0.6, 0.0, -length * 0.6), (length * 0.6, 14.0 + mast, length * 0.6))


def cloth(o, phase):
    """A 4 x 3 grid hanging from the pole's top, waving along z."""
    o.begin("Tela", "tela")
    grid = [[o.vertex(1.0 + 5.0 * c, 16.0 + 4.0 * r, 1.5 * (c / 3.0) * math.sin(phase + 1.6 * c))
             for c in range(4)] for r in range(3)]
    for r in range(2):
        for c in range(3):
            o.face(grid[r][c], grid[r][c + 1], grid[r + 1][c + 1], grid[r + 1][c])


def flag():
    o = Obj()
    o.box("Asta", "madera", (-0.6, 0.0, -0.6), (0.6, 24.0, 0.6))
    cloth(o, 0.0)
    o.save("bandera.obj")
    for k in range(4):
        f = Obj()
        cloth(f, k * math.pi / 2)
        f.save("bandera_%d.obj" % k)


def buildings():
    o = Obj()
    o.box("Muralla", "piedra", (-24.0, 0.0, -24.0), (24.0, 14.0, 24.0))
    o.box("Torre", "piedra", (-10.0, 14.0, -10.0), (10.0, 40.0, 10.0))
    o.box("Tejado", "tejado", (-12.0, 40.0, -12.0), (12.0, 46.0, 12.0))
    o.quad("Sombra", "sombra", (-30.0, -30.0), (30.0, 30.0), 0.5)
    o.save("capital.obj")
    v = Obj()
    v.box("Volumen", "volumen", (-24.0, 0.0, -24.0), (24.0, 46.0, 24.0))
    v.save("capital_vol.obj")
    o = Obj()
    o.box("Casa", "piedra", (-12.0, 0.0, -10.0), (12.0, 16.0, 10.0))
    o.box("Tejado", "tejado", (-13.0, 16.0, -11.0), (13.0, 22.0, 11.0))
    o.quad("Sombra", "sombra", (-16.0, -14.0), (16.0, 14.0), 0.5)
    o.save("edificio.obj")
    v = Obj()
    v.box("Volumen", "volumen", (-12.0, 0.0, -10.0), (12.0, 22.0, 10.0))
    v.save("edificio_vol.obj")


def rings():
    o = Obj()
    o.ring("Anillo", "selector", 22.0, 27.0, 1.0, 6)
    o.save("selector.obj")
    o = Obj()
    o.ring("Anillo", "selector_cuartel", 32.0, 38.0, 1.0, 8)
    o.save("selector_cuartel.obj")


# Status icons: a token 14 units wide in a colour and a shape of its own. An icon is placed at its figure's
# foot and stacked on the icons shown before it: its geometry stands above the tallest figure.
ICON_BASE = 52.0
ICONS = [
    ("icono_sin_tropas", "gris", "token"),
    ("icono_refuerzo", "verde", "cross"),
    ("icono_cruz_roja", "rojo", "cross"),
    ("icono_reparacion", "marron", "token"),
    ("icono_cruz_azul", "azul", "cross"),
    ("icono_reparacion_rojo", "rojo", "token"),
    ("marcador_alianza", "azul", "diamond"),
    ("marcador_guerra", "rojo", "diamond"),
    ("permiso_de_paso", "verde", "token"),
    ("icono_con_tropas", "blanco", "cross"),
    ("puerto_cerrado", "negro", "token"),
    ("barra_anexion_espera", "amarillo", "token"),
    ("alianza_permiso_de_paso", "turquesa", "diamond"),
    ("icono_barco_listo", "azul", "token"),
]


def icon(name, material, shape):
    o = Obj(ICON_BASE)
    if shape == "cross":
        o.box("Icono", material, (-7.0, 4.0, -2.0), (7.0, 8.0, 2.0))
        o.box("IconoAlto", material, (-2.0, 0.0, -2.0), (2.0, 12.0, 2.0))
    elif shape == "diamond":
        o.begin("Icono", material)
        a, b, c, d = (o.vertex(0.0, 0.0, 0.0), o.vertex(7.0, 7.0, 0.0), o.vertex(0.0, 14.0, 0.0),
                      o.vertex(-7.0, 7.0, 0.0))
        o.face(a, b, c, d)
    else:
        o.box("Icono", material, (-7.0, 0.0, -2.0), (7.0, 12.0, 2.0))
    o.save(name + ".obj")


def bar_icon(name, militia):
    """A frame with two bars growing upward from its foot; the siege's with four militia figures."""
    o = Obj(ICON_BASE)
    o.box("Marco", "negro", (-12.0, 0.0, -1.0), (12.0, 1.0, 1.0))
    o.box("Barra1", "verde", (-10.0, 0.0, -1.5), (-2.0, 20.0, 1.5))
    o.box("Barra2", "rojo", (2.0, 0.0, -1.5), (10.0, 20.0, 1.5))
    if militia:
        for k in range(4):
            x = -12.0 + 8.0 * k
            o.box("Miliciano%d" % (k + 1), "uniforme", (x, 21.0, -1.0), (x + 4.0, 29.0, 1.0))
    o.save(name + ".obj")


def standard():
    """The occupation standard: a pole with a square banner, its foot at the origin."""
    o = Obj()
    o.box("Asta", "madera", (-0.8, 0.0, -0.8), (0.8, 34.0, 0.8))
    o.box("Estandarte", "rojo", (0.8, 20.0, -0.6), (14.8, 32.0, 0.6))
    o.box("Remate", "amarillo", (-1.6, 34.0, -1.6), (1.6, 37.0, 1.6))
    o.quad("Sombra", "sombra", (-5.0, -5.0), (5.0, 5.0), 0.5)
    o.save("estandarte.obj")


def grown_map_extent(folder):
    """The width and depth of a map the build grows over country outlines (tools/campaignmap/geografia.py),
    from the grid line of its map/regiones.txt."""
    sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "campaignmap"))
    import geografia  # noqa: E402
    regions = geografia.Regions(os.path.join(HERE, "..", "..", folder, "map", "regiones.txt"))
    grid = geografia.Grid(*regions.grid[:5])
    return regions.grid[5] * grid.columns, regions.grid[5] * grid.rows


def map_extent(folder):
    """The width and depth of a campaign map, read from its source (CELL, CODES and the rows after MAP) as
    campaignmap reads it, so that the frame follows the map when rows or columns are added."""
    cell, codes, rows, in_map = 0.0, 1, [], False
    with open(os.path.join(HERE, "..", "..", folder, "map", "mapa.txt")) as source:
        for line in source:
            line = line.rstrip("\r\n")
            words = line.split()
            if not words or line.startswith("#"):
                continue
            if in_map:
                rows.append(line)
            elif words[0] == "CELL":
                cell = float(words[1])
            elif words[0] == "CODES":
                codes = int(words[1])
            elif words[0] == "MAP":
                in_map = True
    return cell * (max(len(r) for r in rows) // codes), cell * len(rows)


def decorations(width, depth, suffix=""):
    """The ground under the provinces with a wooden frame round a map of the given extent, then a compass rose.
    The map's z runs north from 0; OBJ's z is mirrored on conversion, so these are written with z negated."""
    o = Obj()
    w = 30.0
    o.quad("Fondo", "fondo", (-300.0, -depth - 300.0), (width + 300.0, 300.0), -2.0)
    o.box("MarcoSur", "marco", (-w, -2.0, 0.0), (width + w, 6.0, w))
    o.box("MarcoNorte", "marco", (-w, -2.0, -depth - w), (width + w, 6.0, -depth))
    o.box("MarcoOeste", "marco", (-w, -2.0, -depth), (0.0, 6.0, 0.0))
    o.box("MarcoEste", "marco", (width, -2.0, -depth), (width + w, 6.0, 0.0))
    o.save("mapa_decoracion%s.obj" % suffix)
    rose = Obj()
    cx, cz = width - 150.0, -150.0
    for k, material in enumerate(("amarillo", "negro", "amarillo", "negro")):
        a = k * math.pi / 2
        rose.begin("Rosa%d" % k, material)
        tip = rose.vertex(cx + 80.0 * math.cos(a), 1.0, cz + 80.0 * math.sin(a))
        left = rose.vertex(cx + 14.0 * math.cos(a + math.pi / 2), 1.0, cz + 14.0 * math.sin(a + math.pi / 2))
        centre = rose.vertex(cx, 1.0, cz)
        right = rose.vertex(cx + 14.0 * math.cos(a - math.pi / 2), 1.0, cz + 14.0 * math.sin(a - math.pi / 2))
        rose.face(centre, left, tip, right)
    rose.save("mapa_decoracion2%s.obj" % suffix)


if __name__ == "__main__":
    army()
    ship("flota", 40.0, 36.0, 12.0)
    ship("mercante", 30.0, 26.0, 9.0)
    flag()
    buildings()
    rings()
    for entry in ICONS:
        icon(*entry)
    bar_icon("barra_anexion", False)
    bar_icon("barra_asedio", True)
    standard()
    decorations(*map_extent("campaign"))
    decorations(*grown_map_extent("campaign_europa"), "_europa")
