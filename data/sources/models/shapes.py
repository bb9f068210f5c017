#!/usr/bin/env python3
"""Writes the sample models' OBJ files (boxes, a cone, a dome, a waving cloth) into this folder.

The OBJ files are checked in; run this again after changing a shape. The recipes (*.txt) and material
libraries (*.mtl) are written by hand.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


class Obj:
    def __init__(self, mtllib):
        self.lines = ["# Written by shapes.py.", "mtllib " + mtllib]
        self.count = 0

    def vertex(self, x, y, z):
        self.lines.append("v %.4f %.4f %.4f" % (x, y, z))
        self.count += 1
        return self.count

    def begin(self, name, material):
        self.lines += ["o " + name, "usemtl " + material]

    def face(self, *corners):
        self.lines.append("f " + " ".join(str(c) for c in corners))

    def box(self, name, material, lo, hi):
        self.begin(name, material)
        self.box_faces(lo, hi)

    def box_faces(self, lo, hi):
        """A box added to the current object."""
        v = [self.vertex(x, y, z) for z in (lo[2], hi[2]) for y in (lo[1], hi[1]) for x in (lo[0], hi[0])]
        # Corners: bit 0 x, bit 1 y, bit 2 z; faces wound counter-clockwise seen from outside.
        for a, b, c, d in ((0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)):
            self.face(v[a], v[b], v[c], v[d])

    def save(self, name):
        with open(os.path.join(HERE, name), "w") as out:
            out.write("\n".join(self.lines) + "\n")


def soldier():
    o = Obj("soldado.mtl")
    o.box("Piernas", "blanco", (-0.2, 0.0, -0.12), (0.2, 0.9, 0.12))
    o.box("Cuerpo", "azul", (-0.25, 0.9, -0.15), (0.25, 1.5, 0.15))
    o.box("Cabeza", "piel", (-0.12, 1.5, -0.12), (0.12, 1.75, 0.12))
    o.box("Mosquete", "madera", (0.28, 0.4, -0.03), (0.34, 1.8, 0.03))
    o.begin("Sombra", "sombra")
    q = [o.vertex(x, 0.01, z) for z in (-0.5, 0.5) for x in (-0.5, 0.5)]
    o.face(q[0], q[2], q[3], q[1])
    o.save("soldado.obj")


def tree():
    o = Obj("arbol.mtl")
    o.box("Tronco", "corteza", (-0.15, 0.0, -0.15), (0.15, 2.0, 0.15))
    o.begin("Copa", "hojas")
    sides = 8
    ring = [o.vertex(1.5 * math.cos(2 * math.pi * i / sides), 1.5, 1.5 * math.sin(2 * math.pi * i / sides))
            for i in range(sides)]
    top = o.vertex(0.0, 5.0, 0.0)
    for i in range(sides):
        o.face(ring[i], top, ring[(i + 1) % sides])
    o.face(*ring)
    o.save("arbol.obj")


def sky():
    o = Obj("skybox.mtl")
    o.begin("Cielo", "cielo")
    radius, rings, segments = 500.0, 4, 12
    rows = []
    for r in range(rings):
        a = (math.pi / 2) * r / rings
        rows.append([o.vertex(radius * math.cos(a) * math.cos(2 * math.pi * s / segments), radius * math.sin(a),
                              radius * math.cos(a) * math.sin(2 * math.pi * s / segments)) for s in range(segments)])
    top = o.vertex(0.0, radius, 0.0)
    # Wound to be seen from inside the dome.
    for r in range(rings - 1):
        for s in range(segments):
            t = (s + 1) % segments
            o.face(rows[r][s], rows[r][t], rows[r + 1][t], rows[r + 1][s])
    for s in range(segments):
        o.face(rows[-1][s], rows[-1][(s + 1) % segments], top)
    o.save("skybox.obj")


def cloth(o, phase):
    """A 4 x 3 grid of cloth hanging from the pole's top, waving along z."""
    o.begin("Tela", "tela")
    grid = [[o.vertex(0.05 + 0.4 * c, 2.2 + 0.4 * r, 0.12 * (c / 3.0) * math.sin(phase + 1.6 * c))
             for c in range(4)] for r in range(3)]
    for r in range(2):
        for c in range(3):
            o.face(grid[r][c], grid[r][c + 1], grid[r + 1][c + 1], grid[r + 1][c])


def flag():
    o = Obj("bandera.mtl")
    o.box("Mastil", "madera", (-0.04, 0.0, -0.04), (0.04, 3.0, 0.04))
    cloth(o, 0.0)
    o.save("bandera.obj")
    for k in range(4):
        f = Obj("bandera.mtl")
        cloth(f, k * math.pi / 2)
        f.save("bandera_%d.obj" % k)


def leaning_box(o, lo, hi, dz, bob, fall):
    """A box of the rifleman, its lower part (below 0.45) moved by `dz` along z, bobbing by `bob` and leaning
    forward by `fall` (0 standing, 1 lying on the ground)."""

    def place(x, y, z):
        # Leaning turns the point about the feet towards -z.
        a = fall * math.pi / 2
        return o.vertex(x, y * math.cos(a) + bob, z * math.cos(a) - y * math.sin(a))

    v = [place(x, y, z + (dz if y < 0.45 else 0.0)) for z in (lo[2], hi[2]) for y in (lo[1], hi[1])
         for x in (lo[0], hi[0])]
    for a, b, c, d in ((0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)):
        o.face(v[a], v[b], v[c], v[d])


def figure(o, swing, bob, fall):
    """The rifleman's body as one object, legs swinging by `swing` along z, and his musket as a second one
    that bobs and leans with him, so that it falls when he falls."""
    o.begin("Figura", "uniforme")
    leaning_box(o, (-0.2, 0.0, -0.12), (-0.02, 0.9, 0.12), swing, bob, fall)
    leaning_box(o, (0.02, 0.0, -0.12), (0.2, 0.9, 0.12), -swing, bob, fall)
    leaning_box(o, (-0.25, 0.9, -0.15), (0.25, 1.5, 0.15), 0.0, bob, fall)
    leaning_box(o, (-0.12, 1.5, -0.12), (0.12, 1.75, 0.12), 0.0, bob, fall)
    o.begin("Mosquete", "madera")
    leaning_box(o, (0.28, 0.4, -0.03), (0.34, 1.8, 0.03), 0.0, bob, fall)


def rifleman():
    """The animated rifleman of the unit block, its shadow, and the key frames of its animations."""
    o = Obj("fusilero.mtl")
    figure(o, 0.0, 0.0, 0.0)
    o.save("fusilero.obj")
    frames = {
        "descansar": [(0.0, 0.0, 0.0), (0.0, -0.02, 0.0)],
        "andar": [(0.0, 0.0, 0.0), (0.15, 0.03, 0.0), (0.0, 0.0, 0.0), (-0.15, 0.03, 0.0)],
        "morir": [(0.0, 0.0, 0.0), (0.0, 0.0, 0.3), (0.0, 0.0, 0.7), (0.0, 0.0, 1.0)],
        "mirar": [(0.0, 0.0, 0.0), (0.05, 0.0, 0.0), (0.0, -0.01, 0.0), (-0.05, 0.0, 0.0)],
        "alegria": [(0.0, 0.0, 0.0), (0.0, 0.12, 0.0), (0.0, 0.0, 0.0), (0.0, 0.08, 0.0)],
        "girar": [(0.0, 0.0, 0.0), (0.07, 0.01, 0.0), (0.0, 0.0, 0.0), (-0.07, 0.01, 0.0)],
        "correr": [(0.0, 0.02, 0.1), (0.3, 0.08, 0.12), (0.0, 0.02, 0.1), (-0.3, 0.08, 0.12)],
        "apuntar": [(0.0, 0.0, 0.0), (0.0, -0.05, 0.08)],
        "disparar": [(0.0, -0.05, 0.08), (0.0, -0.03, -0.06), (0.0, -0.05, 0.04)],
        # Hand to hand: a lunge and back, a guard waiting for the opponent, the killing blow thrust deep,
        # the braced square's kneeling rank, the charge's long stride and the fall backwards under a charge.
        "atacar": [(0.0, 0.0, 0.0), (0.2, -0.04, 0.18), (0.1, -0.02, 0.08), (0.0, 0.0, 0.0)],
        "esperar": [(0.05, -0.03, 0.04), (0.05, -0.05, 0.06)],
        "matar": [(0.0, 0.0, 0.0), (0.25, -0.06, 0.3), (0.3, -0.08, 0.35), (0.0, 0.0, 0.05)],
        "soportar": [(0.0, -0.1, 0.05), (0.25, -0.3, 0.12)],
        "cargar": [(0.0, 0.02, 0.18), (0.4, 0.1, 0.2), (0.0, 0.02, 0.18), (-0.4, 0.1, 0.2)],
        "morircarga": [(0.0, 0.0, 0.0), (0.1, 0.05, -0.3), (0.0, 0.0, -0.7), (0.0, 0.0, -1.0)],
    }
    for name, keys in frames.items():
        for k, (swing, bob, fall) in enumerate(keys):
            f = Obj("fusilero.mtl")
            figure(f, swing, bob, fall)
            f.save("fusilero_%s_%d.obj" % (name, k))
    s = Obj("sombra.mtl")
    s.begin("Sombra", "sombra")
    q = [s.vertex(x, 0.01, z) for z in (-0.5, 0.5) for x in (-0.5, 0.5)]
    s.face(q[0], q[2], q[3], q[1])
    s.save("sombra_fusilero.obj")


def gun(o, recoil, turn):
    """A field gun on its carriage, 3 units long, the barrel pulled back by recoil and the trail swung by turn."""
    o.box("Canon", "madera", (-0.15 + turn, 0.55, -1.6 + recoil), (0.15 + turn, 0.85, 0.9 + recoil))
    o.box("Curena", "madera", (-0.35, 0.3, -0.8), (0.35, 0.6, 0.6))
    o.box("RuedaI", "madera", (-0.55, 0.0, -0.45), (-0.4, 0.9, 0.45))
    o.box("RuedaD", "madera", (0.4, 0.0, -0.45), (0.55, 0.9, 0.45))
    o.box("Contera", "madera", (-0.1 + turn, 0.0, 0.6), (0.1 + turn, 0.3, 1.8))


def field_gun():
    """The sample battery's gun and the key frames of its service: firing recoil and a turn of the trail."""
    o = Obj("fusilero.mtl")
    gun(o, 0.0, 0.0)
    o.save("canon.obj")
    frames = {
        "disparar": [(0.0, 0.0), (0.45, 0.0), (0.2, 0.0), (0.0, 0.0)],
        "girar": [(0.0, 0.0), (0.0, 0.15), (0.0, 0.0), (0.0, -0.15)],
    }
    for name, keys in frames.items():
        for k, (recoil, turn) in enumerate(keys):
            f = Obj("fusilero.mtl")
            gun(f, recoil, turn)
            f.save("canon_%s_%d.obj" % (name, k))


def uniform_textures():
    """Three 8 x 8 uncompressed TGA uniforms (blue, red, green with a white belt) for RANDOMTEX."""
    for k, (r, g, b) in enumerate(((40, 60, 150), (150, 40, 40), (40, 110, 60)), start=1):
        header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 24, 0])
        pixels = bytearray()
        for y in range(8):
            for x in range(8):
                pixels += bytes((230, 230, 230)) if y == 4 else bytes((b, g, r))
        with open(os.path.join(HERE, "Fusilero%d.tga" % k), "wb") as out:
            out.write(header + pixels)


def shadow_textures():
    """The shadow's 8 x 8 TGA and its selection and team highlight layers (white and yellow rings)."""
    for name, ring in (("Sombra", None), ("SombraSel", (255, 255, 255)), ("SombraTeam", (40, 220, 240))):
        header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 24, 0])
        pixels = bytearray()
        for y in range(8):
            for x in range(8):
                edge = x in (0, 7) or y in (0, 7)
                pixels += bytes(ring) if ring is not None and edge else bytes((20, 20, 20))
        with open(os.path.join(HERE, name + ".tga"), "wb") as out:
            out.write(header + pixels)


def banner(o, phase):
    """The battle flag's cloth: the sample flag's 4 x 3 grid with texture pairs, so a country's picture
    covers it (u along the cloth, v from the top)."""
    o.begin("Tela", "tela")
    grid = []
    for r in range(3):
        row = []
        for c in range(4):
            v = o.vertex(0.05 + 0.4 * c, 2.2 + 0.4 * r, 0.12 * (c / 3.0) * math.sin(phase + 1.6 * c))
            o.lines.append("vt %.4f %.4f" % (c / 3.0, r / 2.0))
            row.append(v)
        grid.append(row)
    for r in range(2):
        for c in range(3):
            o.face(*("%d/%d" % (grid[rr][cc], grid[rr][cc]) for rr, cc in
                     ((r, c), (r, c + 1), (r + 1, c + 1), (r + 1, c))))


def battle_flag():
    """A pole and a textured cloth, and four cloth frames; the recipes scale them to the battle's units."""
    o = Obj("bandera_batalla.mtl")
    o.box("Mastil", "madera", (-0.04, 0.0, -0.04), (0.04, 3.0, 0.04))
    # The pole's corners come first: the cloth's texture pairs are numbered like its vertices after them.
    o.lines += ["vt 0 0"] * 8
    banner(o, 0.0)
    o.save("bandera_batalla.obj")
    for k in range(4):
        f = Obj("bandera_batalla.mtl")
        banner(f, k * math.pi / 2)
        f.save("bandera_batalla_%d.obj" % k)


def markers():
    """The flag's seven status icons, the three slot markers, the arrows and the waypoint of the battle
    interface, and the naval battle's three arrows."""
    for name in ("coraza", "huellas", "huellas_amarillo", "catalejo", "pistola_amarillo", "pistola_naranja",
                 "pistola_rojo"):
        o = Obj("marcas.mtl")
        if name.startswith("pistola"):
            # A pistol's side view, barrel and grip, so that the firing states read as firing and not as a
            # block floating over the field.
            o.begin("Icono", name)
            o.box_faces((-0.5, 0.6, -0.1), (0.5, 0.85, 0.1))
            o.box_faces((0.15, 0.0, -0.1), (0.45, 0.6, 0.1))
        else:
            o.box("Icono", name, (-0.5, 0.0, -0.1), (0.5, 1.0, 0.1))
        o.save("icono_%s.obj" % name)
    for name, (w, d) in (("tropa", (0.6, 0.6)), ("caballo", (0.5, 1.0)), ("canon", (0.9, 0.5))):
        o = Obj("marcas.mtl")
        o.box("Selector", "selector", (-w, 0.0, -d), (w, 0.05, d))
        o.save("selector_%s.obj" % name)
    # The naval battle's arrows (course, wind, way back) share the troop arrow's shape at a larger scale.
    for name in ("tropa", "ocupable", "rumbo", "viento", "regreso"):
        o = Obj("marcas.mtl")
        o.box("Asta", "flecha_" + name, (-0.3, 0.0, 0.0), (0.3, 0.3, 4.0))
        o.begin("Punta", "flecha_" + name)
        base = [o.vertex(x, y, 4.0) for x, y in ((-0.9, 0.0), (0.9, 0.0), (0.0, 0.3))]
        tip = o.vertex(0.0, 0.15, 6.0)
        o.face(base[0], base[1], tip)
        o.face(base[1], base[2], tip)
        o.face(base[2], base[0], tip)
        o.face(base[2], base[1], base[0])
        o.save("flecha_%s.obj" % name)
    # A waypoint: a post with a diamond on top.
    o = Obj("marcas.mtl")
    o.box("Poste", "waypoint", (-0.15, 0.0, -0.15), (0.15, 3.0, 0.15))
    o.begin("Rombo", "waypoint")
    top, bottom = o.vertex(0.0, 4.4, 0.0), o.vertex(0.0, 2.6, 0.0)
    ring = [o.vertex(x, 3.5, z) for x, z in ((0.6, 0.0), (0.0, 0.6), (-0.6, 0.0), (0.0, -0.6))]
    for i in range(4):
        a, b = ring[i], ring[(i + 1) % 4]
        o.face(a, b, top)
        o.face(b, a, bottom)
    o.save("icono_direccion.obj")


def building():
    """A building of two named parts (a tower and a wall), a collapsing damage model for either, a rock
    and a plant of several leaves."""
    o = Obj("edificio.mtl")
    o.box("Torre", "piedra", (-2.0, 0.0, -2.0), (2.0, 8.0, 2.0))
    o.box("Muro", "piedra", (2.0, 0.0, -1.0), (10.0, 3.0, 1.0))
    o.save("edificio.obj")
    for k, h in enumerate((8.0, 5.0, 2.5, 1.0)):
        f = Obj("edificio.mtl")
        f.box("Ruina", "ruina", (-2.2, 0.0, -2.2), (2.2, h, 2.2))
        f.save("ruina_%d.obj" % k)
    r = Obj("edificio.mtl")
    r.box("Roca", "piedra", (-1.5, 0.0, -1.0), (1.5, 1.2, 1.0))
    r.save("roca.obj")
    p = Obj("edificio.mtl")
    p.box("Tallo", "ruina", (-0.1, 0.0, -0.1), (0.1, 1.5, 0.1))
    for k, (x, z) in enumerate(((0.6, 0.0), (-0.6, 0.0), (0.0, 0.6), (0.0, -0.6))):
        p.box("Hoja%d" % (k + 1), "hoja", (x - 0.4, 1.2 + 0.1 * k, z - 0.15), (x + 0.4, 1.3 + 0.1 * k, z + 0.15))
    p.save("planta.obj")
    # The damage phases of the two parts: rubble where the part stood, settling through four key frames.
    for part, (lo, hi) in (("torre", ((-2.0, -2.0), (2.0, 2.0))), ("muro", ((2.0, -1.0), (10.0, 1.0)))):
        for k, h in enumerate((1.6, 1.1, 0.8, 0.6)):
            d = Obj("edificio.mtl")
            rubble(d, "Escombros", lo, hi, h)
            d.save("d%s_%d.obj" % (part, k))


def rubble(o, name, lo, hi, height):
    """A heap of stones over the rectangle lo-hi (x, z) as one object: four blocks of falling heights."""
    o.begin(name, "ruina")
    mx, mz = (lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2
    for k, (x0, z0, x1, z1) in enumerate(((lo[0], lo[1], mx, mz), (mx, lo[1], hi[0], mz),
                                          (lo[0], mz, mx, hi[1]), (mx, mz, hi[0], hi[1]))):
        top = height * (1.0 - 0.2 * k)
        v = [o.vertex(x, y, z) for z in (z0, z1) for y in (0.0, top) for x in (x0, x1)]
        for a, b, c, d in ((0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)):
            o.face(v[a], v[b], v[c], v[d])


def animal(o, swing, head):
    """A four-legged animal as one object, 1.6 units long facing -z: legs swinging by `swing` along z and the
    head lowered by `head` (0 up, 1 at the ground)."""
    o.begin("Animal", "pelaje")

    def box(lo, hi, dz_feet, dy=0.0):
        v = [o.vertex(x, y + dy, z + (dz_feet if y < 0.2 else 0.0)) for z in (lo[2], hi[2])
             for y in (lo[1], hi[1]) for x in (lo[0], hi[0])]
        for a, b, c, d in ((0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)):
            o.face(v[a], v[b], v[c], v[d])

    box((-0.25, 0.7, -0.7), (0.25, 1.1, 0.7), 0.0)
    box((-0.15, 1.0, -1.05), (0.15, 1.3, -0.7), 0.0, -0.9 * head)
    for k, (x, z) in enumerate(((-0.2, -0.55), (0.1, -0.55), (-0.2, 0.45), (0.1, 0.45))):
        box((x, 0.0, z), (x + 0.1, 0.75, z + 0.1), swing if k in (0, 3) else -swing)


def animals():
    """The sample animals' model and the key frames of its resting, walking and grazing animations."""
    o = Obj("animal.mtl")
    animal(o, 0.0, 0.0)
    o.save("animal.obj")
    frames = {
        "descansar": [(0.0, 0.0), (0.0, 0.1)],
        "andar": [(0.0, 0.0), (0.2, 0.0), (0.0, 0.0), (-0.2, 0.0)],
        "comer": [(0.0, 0.8), (0.0, 1.0)],
    }
    for name, keys in frames.items():
        for k, (swing, head) in enumerate(keys):
            f = Obj("animal.mtl")
            animal(f, swing, head)
            f.save("animal_%s_%d.obj" % (name, k))


if __name__ == "__main__":
    soldier()
    tree()
    sky()
    flag()
    rifleman()
    field_gun()
    uniform_textures()
    shadow_textures()
    battle_flag()
    markers()
    building()
    animals()
