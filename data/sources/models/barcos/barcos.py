#!/usr/bin/env python3
"""Writes the naval battle's ship sources into this folder: for a ship of the line (two gun decks), a frigate
and a corvette, the OBJ files of the hull and rigging, deck fittings, sails (with the key frames of the nine
sail animations), stays and flags; the makev3d recipes of those models, of the marker model (a dummy for every
reference point) and of the crew figures; the sail animation sets, the sailors' key frames and animation sets
and the crew files.

Everything here is written by this script and checked in; run it again after changing a shape. Positions are
the engine's (x to starboard, y up, z towards the bow), in metres: the recipes scale them by 100, so a hull is
some 6,000 units long. OBJ files are written with z mirrored, as makev3d mirrors them back.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Class key, hull length, beam, gun decks, guns a side and deck, masts (z of each, height), crew groups.
CLASSES = [
    ("navio", 60.0, 8.0, 2, 10, [(-18.0, 34.0), (2.0, 40.0), (19.0, 30.0)], 4),
    ("fragata", 44.0, 6.0, 1, 9, [(-14.0, 28.0), (1.0, 33.0), (14.0, 25.0)], 3),
    ("corbeta", 32.0, 5.0, 1, 6, [(-8.0, 22.0), (8.0, 24.0)], 2),
]

SAIL_FRAMES = ["set", "bulge", "furled", "torn", "torn_bulge"]
# The ship set: identifier, frames of the sail node, loops, length in seconds.
SAIL_ANIMATIONS = [
    ("VELA_DEFAULT", "Quieta", ["set", "set"], True, 1.0),
    ("VELA_ARRIAR", "Arriar", ["set", "furled"], False, 2.0),
    ("VELA_SOLTAR", "Soltar", ["furled", "set"], False, 2.0),
    ("VELA_QUIETA", "Recogida", ["furled", "furled"], True, 1.0),
    ("VELA_MOVIMIENTO", "Movimiento", ["bulge", "set", "bulge"], True, 2.0),
    ("VELA_HINCHA", "Hincha", ["set", "bulge"], False, 1.0),
    ("VELA_DESHINCHA", "Deshincha", ["bulge", "set"], False, 1.0),
    ("VELA_DESTRUC", "Destruc", ["set", "torn"], False, 1.5),
    ("VELA_DESTRUC_MOVIMIENTO", "DestrucMovimiento", ["torn", "torn_bulge", "torn"], True, 2.0),
]
# The crew's animations: identifier, name, loops, length in seconds, and the key frames of the sailor's body
# as (leg swing, bob, fall backwards 0..1, sword arm's angle from hanging down, radians).
CREW_ANIMATIONS = [
    ("TRIP_DEFAULT", "Descansar", True, 0.8, [(0.0, 0.0, 0.0, 0.15), (0.0, -0.02, 0.0, 0.2)]),
    # Hauling on a line.
    ("TRIP_NAVEGAR", "Navegar", True, 2.0,
     [(0.0, 0.0, 0.0, 0.6), (0.05, -0.05, 0.0, 1.3), (0.0, 0.0, 0.0, 0.6), (0.0, -0.02, 0.0, 0.3)]),
    # On guard, the cutlass held out.
    ("TRIP_ESPERA", "Esperar", True, 1.0, [(0.12, -0.05, 0.0, 1.3), (0.12, -0.07, 0.0, 1.45)]),
    # Cutting and parrying.
    ("TRIP_COMBATIR", "Combatir", True, 0.8,
     [(0.12, -0.04, 0.0, 2.7), (0.18, -0.07, 0.0, 1.5), (0.12, -0.05, 0.0, 0.9), (0.12, -0.04, 0.0, 2.0)]),
    # The killing cut, down and through.
    ("TRIP_MATAR", "Matar", False, 0.8,
     [(0.12, -0.04, 0.0, 2.9), (0.22, -0.08, 0.0, 1.3), (0.28, -0.12, 0.0, 0.7), (0.12, -0.04, 0.0, 1.2)]),
    # Struck down backwards, the arm thrown up.
    ("TRIP_MORIR", "Morir", False, 1.0,
     [(0.0, 0.0, 0.0, 1.3), (0.0, 0.0, 0.3, 1.9), (0.0, 0.0, 0.7, 2.5), (0.0, 0.0, 1.0, 2.9)]),
]
# The own sailor stands on the port side of his place facing starboard, the boarder on the starboard side
# facing him: (body file, material, centre x, facing +1 or -1, animation set).
SAILORS = [
    ("marinero", "marinero", -0.6, 1.0, "Tripulacion"),
    ("abordaje", "abordaje", 0.6, -1.0, "Abordaje"),
]


class Obj:
    def __init__(self, mtllib):
        self.lines = ["# Written by barcos.py.", "mtllib " + mtllib]
        self.count = 0

    def vertex(self, x, y, z):
        self.lines.append("v %.4f %.4f %.4f" % (x, y, -z))
        self.count += 1
        return self.count

    def begin(self, name, material):
        self.lines += ["o " + name, "usemtl " + material]

    def face(self, *corners):
        # Mirroring z turns the winding: faces are given counter-clockwise seen from outside in engine terms.
        self.lines.append("f " + " ".join(str(c) for c in reversed(corners)))

    def box(self, lo, hi):
        v = [self.vertex(x, y, z) for z in (lo[2], hi[2]) for y in (lo[1], hi[1]) for x in (lo[0], hi[0])]
        for a, b, c, d in ((0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)):
            self.face(v[a], v[b], v[c], v[d])

    def beam(self, a, b, r):
        """A thin square rod from a to b."""
        d = [b[i] - a[i] for i in range(3)]
        up = (0.0, 1.0, 0.0) if abs(d[1]) < 0.9 * math.sqrt(sum(c * c for c in d)) else (1.0, 0.0, 0.0)
        s = _unit(_cross(d, up))
        t = _unit(_cross(s, d))
        corners = []
        for p in (a, b):
            for u, w in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                corners.append(self.vertex(*[p[i] + r * (u * s[i] + w * t[i]) for i in range(3)]))
        for i in range(4):
            j = (i + 1) % 4
            self.face(corners[i], corners[j], corners[4 + j], corners[4 + i])

    def save(self, name):
        with open(os.path.join(HERE, name), "w") as out:
            out.write("\n".join(self.lines) + "\n")


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _unit(v):
    n = math.sqrt(sum(c * c for c in v)) or 1.0
    return tuple(c / n for c in v)


def half_beam(length, beam, z):
    """The hull's half beam at z: full amidships, narrowing to the bow and a little to the stern."""
    u = z / (length / 2)
    return beam / 2 * (1.0 - u * u * u * u if u > 0 else 1.0 - 0.25 * u * u)


def deck_height(decks):
    return 2.6 + 1.4 * decks


def hull(o, length, beam, decks):
    """A lofted hull: sections from stern to bow, each a keel point, two bilges and two rails."""
    top = deck_height(decks)
    sections = 12
    rings = []
    for k in range(sections + 1):
        z = -length / 2 + length * k / sections
        w = max(half_beam(length, beam, z), 0.15)
        rise = 0.8 * max(0.0, z / (length / 2)) ** 2
        rings.append([o.vertex(0.0, -2.5 + rise, z), o.vertex(w * 0.8, -1.2 + rise, z), o.vertex(w, top + rise, z),
                      o.vertex(-w, top + rise, z), o.vertex(-w * 0.8, -1.2 + rise, z)])
    for k in range(sections):
        a, b = rings[k], rings[k + 1]
        for i in range(5):
            j = (i + 1) % 5
            if i == 2:
                continue  # the deck is a node of its own
            o.face(a[i], b[i], b[j], a[j])
    o.face(*rings[0])


def write_class(key, length, beam, decks, guns, masts, groups):
    top = deck_height(decks)
    cap = key.capitalize()

    # Model 0: hull, masts and yards, bowsprit, gun ports.
    o = Obj("barcos.mtl")
    o.begin("Casco", "casco")
    hull(o, length, beam, decks)
    o.begin("Portas", "portas")
    for deck in range(decks):
        y = 0.6 + 1.4 * deck
        for n in range(guns):
            z = -length * 0.34 + length * 0.62 * (n + 0.5) / guns
            w = half_beam(length, beam, z)
            for side in (-1, 1):
                o.box((side * w - 0.06, y, z - 0.35), (side * w + 0.06, y + 0.7, z + 0.35))
    o.begin("Arboladura", "madera")
    for z, h in masts:
        o.beam((0.0, top, z), (0.0, top + h, z), 0.35)
        for f in (0.35, 0.6, 0.85):
            y = top + h * f
            o.beam((-beam * (1.1 - f * 0.5), y, z), (beam * (1.1 - f * 0.5), y, z), 0.15)
    o.beam((0.0, top + 0.5, length / 2 - 1.0), (0.0, top + 5.0, length / 2 + 10.0), 0.25)
    o.save("%s_casco.obj" % key)

    # Model 1: deck planking, the quarterdeck and the rails.
    o = Obj("barcos.mtl")
    o.begin("Cubierta", "cubierta")
    sections = 12
    prev = None
    for k in range(sections + 1):
        z = -length / 2 + length * k / sections
        w = max(half_beam(length, beam, z), 0.15)
        rise = 0.8 * max(0.0, z / (length / 2)) ** 2
        cur = (o.vertex(-w, top + rise - 0.05, z), o.vertex(w, top + rise - 0.05, z))
        if prev:
            o.face(prev[0], cur[0], cur[1], prev[1])
        prev = cur
    o.begin("Alcazar", "casco")
    o.box((-beam * 0.42, top, -length / 2 + 0.5), (beam * 0.42, top + 2.2, -length / 2 + length * 0.2))
    o.save("%s_cubierta.obj" % key)

    # Model 2: the sails, one node, in each key frame the sail animations use.
    for frame in SAIL_FRAMES:
        o = Obj("barcos.mtl")
        o.begin("Velas", "vela")
        for z, h in masts:
            for lo, hi in ((0.35, 0.6), (0.6, 0.85)):
                y0, y1 = top + h * lo, top + h * hi
                w0, w1 = beam * (1.1 - lo * 0.5) * 0.95, beam * (1.1 - hi * 0.5) * 0.95
                if frame == "furled":
                    y0 = y1 - 0.6
                elif frame.startswith("torn"):
                    y0 = y0 + (y1 - y0) * 0.55
                    w0 *= 0.6
                bulge = 1.6 if frame.endswith("bulge") else 0.4
                if frame == "furled":
                    bulge = 0.1
                rows = []
                for r in range(3):
                    t = r / 2
                    y = y1 + (y0 - y1) * t
                    w = w1 + (w0 - w1) * t
                    b = bulge * math.sin(math.pi * t)
                    rows.append([o.vertex(-w, y, z + 0.3 + b * 0.5), o.vertex(0.0, y, z + 0.3 + b),
                                 o.vertex(w, y, z + 0.3 + b * 0.5)])
                for r in range(2):
                    for c in range(2):
                        # Seen from both sides.
                        quad = (rows[r][c], rows[r][c + 1], rows[r + 1][c + 1], rows[r + 1][c])
                        o.face(*quad)
                        o.face(*reversed(quad))
        o.save("%s_velas_%s.obj" % (key, frame))

    # Model 3: the stays, from the mastheads to the bow and the stern.
    o = Obj("barcos.mtl")
    o.begin("Jarcias", "jarcia")
    for z, h in masts:
        o.beam((0.0, top + h, z), (0.0, top + 0.5, length / 2 - 0.5), 0.06)
        o.beam((0.0, top + h, z), (0.0, top + 0.5, -length / 2 + 0.5), 0.06)
        for side in (-1, 1):
            o.beam((0.0, top + h * 0.85, z), (side * half_beam(length, beam, z), top, z - 2.0), 0.05)
    o.save("%s_jarcias.obj" % key)

    # Model 4: two flags about their own staffs, hung under dummies at the mastheads.
    o = Obj("barcos.mtl")
    for i, name in enumerate(("Bandera1", "Bandera2")):
        o.begin(name, "bandera" if i == 0 else "gallardete")
        size = (3.0, 2.0) if i == 0 else (4.0, 0.8)
        q = [o.vertex(0.0, 0.0, 0.0), o.vertex(0.0, size[1], 0.0), o.vertex(0.0, size[1], -size[0]),
             o.vertex(0.0, 0.0, -size[0])]
        o.face(q[0], q[1], q[2], q[3])
        o.face(q[3], q[2], q[1], q[0])
    o.save("%s_banderas.obj" % key)

    # The recipes.
    def recipe(name, comment, lines):
        with open(os.path.join(HERE, "%s_%s.txt" % (key, name)), "w") as out:
            out.write("# " + comment + " Written by barcos.py.\nscale 100\n" + "\n".join(lines) + "\n")

    recipe("casco", "The %s's hull, masts, yards and gun ports." % key, ["obj %s_casco.obj" % key])
    recipe("cubierta", "The %s's deck and quarterdeck." % key, ["obj %s_cubierta.obj" % key])
    recipe("velas", "The %s's sails, set and still." % key,
           ["fps 2", "obj %s_velas_set.obj" % key, "animate Velas %s_velas_set.obj %s_velas_set.obj" % (key, key)])
    for ident, name, frames, loop, seconds in SAIL_ANIMATIONS:
        recipe("vela_%s" % name.lower(), "The %s's sail animation %s." % (key, ident),
               ["fps 2", "obj %s_velas_set.obj" % key,
                "animate Velas " + " ".join("%s_velas_%s.obj" % (key, f) for f in frames)])
    recipe("jarcias", "The %s's stays." % key, ["obj %s_jarcias.obj" % key])
    first, last = masts[0], masts[-1]
    recipe("banderas", "The %s's ensign at the stern mast and pennant at the fore mast." % key,
           ["dummy Tope1 - 0 %.2f %.2f" % (top + first[1], first[0]),
            "dummy Tope2 - 0 %.2f %.2f" % (top + last[1], last[0]),
            "obj %s_banderas.obj" % key, "parent Bandera1 Tope1", "parent Bandera2 Tope2"])

    markers = []
    for deck in range(decks):
        y = 0.9 + 1.4 * deck
        for n in range(guns):
            z = -length * 0.34 + length * 0.62 * (n + 0.5) / guns
            w = half_beam(length, beam, z)
            markers.append("dummy CanonIzq%d%d - %.2f %.2f %.2f" % (deck + 1, n + 1, -w, y, z))
            markers.append("dummy CanonDer%d%d - %.2f %.2f %.2f" % (deck + 1, n + 1, w, y, z))
    for n in range(6):
        z = -length * 0.35 + length * 0.7 * n / 5
        markers.append("dummy Efecto%d - %.2f %.2f %.2f" % (n + 1, (-1) ** n * beam * 0.2, top + 0.5, z))
    for n, (x, z) in enumerate(((-1, -1), (1, -1), (1, 1), (-1, 1))):
        markers.append("dummy Cubierta0%d - %.2f %.2f %.2f" % (n + 1, x * beam * 0.3, top, z * length * 0.3))
    markers.append("dummy Rompiente01 - 0 0.3 %.2f" % (length / 2 - 1.0))
    markers.append("dummy Estela01 - %.2f 0 %.2f" % (-beam * 0.45, -length / 2 + 1.0))
    markers.append("dummy Estela02 - %.2f 0 %.2f" % (beam * 0.45, -length / 2 + 1.0))
    for n, z in enumerate((-0.3, 0.0, 0.3)):
        markers.append("dummy Hundimiento%d - 0 %.2f %.2f" % (n + 1, top, z * length))
    recipe("marcas", "The %s's reference points: gun ports by side, deck and number, effect points, deck "
           "points, the bow's breaker, the wake's two points and the sinking points." % key, markers)

    # Crew figures: sailors standing about the deck, each group a figure of its own; the boarder of a group
    # faces its own sailor across the group's place.
    spots = []
    for g in range(groups):
        z = -length * 0.25 + length * 0.5 * g / max(groups - 1, 1)
        spots.append((beam * (0.2 if g % 2 else -0.2), top, z))
    for g, (x, y, z) in enumerate(spots):
        for kind, body in (("propio", "marinero"), ("enemigo", "abordaje")):
            name = "%s_tripulante%d_%s" % (key, g + 1, kind)
            with open(os.path.join(HERE, name + ".txt"), "w") as out:
                out.write("# A sailor of the %s's crew (%s), standing on deck. Written by barcos.py.\n" % (key, kind)
                          + "scale 100\nfps 10\ndummy Sitio - %.2f %.2f %.2f\nobj %s.obj\nparent Figura Sitio\n"
                          % (x, y, z, body)
                          + "animate Figura %s_descansar_0.obj %s_descansar_1.obj\n" % (body, body))
    with open(os.path.join(HERE, "%s_vigia.txt" % key), "w") as out:
        z, h = masts[len(masts) // 2]
        out.write("# The %s's lookout in the main top. Written by barcos.py.\n" % key
                  + "scale 100\nfps 10\ndummy Sitio - 0.6 %.2f %.2f\nobj marinero.obj\nparent Figura Sitio\n"
                  % (top + h * 0.6 + 0.2, z - 0.8)
                  + "animate Figura marinero_descansar_0.obj marinero_descansar_1.obj\n")

    # The crew file and the ship set of sails and crew.
    with open(os.path.join(HERE, "Tripulacion%s.sb" % cap), "w") as out:
        out.write("# The %s's crew on deck (own and boarding figures) and its lookout. Written by barcos.py.\n"
                  ".CUBIERTA [\n" % key)
        for g in range(groups):
            out.write('    [ .GRX_STD "Models/Barcos/%s/Tripulante%dPropio.V3D" .ANM_STD "Models/Barcos/AnimacionesTripulacion.sb"\n'
                      '      .GRX_ALT "Models/Barcos/%s/Tripulante%dEnemigo.V3D" .ANM_ALT "Models/Barcos/AnimacionesAbordaje.sb" ]\n'
                      % (cap, g + 1, cap, g + 1))
        out.write(']\n.VIGIAS [ .GRX "Models/Barcos/%s/Vigia.V3D" .ANM "Models/Barcos/AnimacionesTripulacion.sb" ]\n'
                  % cap)
    with open(os.path.join(HERE, "Animaciones%s.sb" % cap), "w") as out:
        out.write("# The %s's sail animations (the ship set's sail entries). Written by barcos.py.\n"
                  ".ANIMATIONS [\n" % key)
        for ident, name, frames, loop, seconds in SAIL_ANIMATIONS:
            out.write('    [ .ID "%s" .FILE "Models/Barcos/%s/Vela%s.V3D"%s .TOTALTIME %.1f ]\n'
                      % (ident, cap, name, " .LOOP TRUE" if loop else "", seconds))
        out.write("]\n")


def sailor_body(o, material, centre, facing, swing, bob, fall, arm):
    """A sailor as one node: legs, body, head, a free arm and the sword arm with its cutlass turned `arm` radians
    up from hanging, all leaning backwards by `fall` about the feet. Built facing +x about x = `centre` (facing
    -1 turns him about his own vertical axis)."""
    o.begin("Figura", material)
    a = fall * math.pi / 2

    def place(f, l, y):
        # Leaning backwards turns the point about the feet towards -f.
        f, y = f * math.cos(a) - y * math.sin(a), y * math.cos(a) + f * math.sin(a) + bob
        return o.vertex(centre + facing * f, y, facing * l)

    def block(corners):
        v = [place(*c) for c in corners]
        # Corners as Obj.box orders them (bit 0 forward, bit 1 up, bit 2 lateral); facing -1 turns both
        # horizontal axes, so the winding stays.
        for i, j, k, m in ((0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)):
            o.face(v[i], v[j], v[k], v[m])

    def box(lo, hi, df=0.0):
        block([(f + (df if y < 0.45 else 0.0), l, y) for l in (lo[1], hi[1]) for y in (lo[2], hi[2])
               for f in (lo[0], hi[0])])

    def rod(t0, t1, half_f, half_l, l):
        # Along the sword arm from the shoulder: hanging at 0, forward at pi/2, raised above pi/2.
        d = (math.sin(arm), -math.cos(arm))
        n = (-d[1], d[0])
        # Across the arm, back up it, sideways: the same turn of axes as a box's forward, up and lateral.
        corners = []
        for sl in (-1, 1):
            for t in (t1, t0):
                for sf in (-1, 1):
                    corners.append((d[0] * t + n[0] * sf * half_f, l + sl * half_l, 1.42 + d[1] * t + n[1] * sf * half_f))
        block(corners)

    box((-0.1, -0.2, 0.0), (0.1, -0.03, 0.85), swing)
    box((-0.1, 0.03, 0.0), (0.1, 0.2, 0.85), -swing)
    box((-0.13, -0.24, 0.85), (0.13, 0.24, 1.45))
    box((-0.11, -0.11, 1.45), (0.11, 0.11, 1.7))
    box((-0.05, -0.34, 0.85), (0.05, -0.25, 1.42))
    rod(0.0, 0.6, 0.045, 0.045, 0.3)
    rod(0.6, 1.4, 0.025, 0.01, 0.3)


def sailors():
    """Each sailor's body at rest, the key frames of every crew animation, their recipes and the two sets."""
    for body, material, centre, facing, set_name in SAILORS:
        o = Obj("barcos.mtl")
        sailor_body(o, material, centre, facing, *CREW_ANIMATIONS[0][4][0])
        o.save("%s.obj" % body)
        prefix = body.capitalize()
        with open(os.path.join(HERE, "Animaciones%s.sb" % set_name), "w") as out:
            out.write("# The crew's animations of the %s sailor (the ship set's crew entries). Written by barcos.py.\n"
                      ".ANIMATIONS [\n" % body)
            for ident, name, loop, seconds, frames in CREW_ANIMATIONS:
                files = []
                for k, frame in enumerate(frames):
                    f = Obj("barcos.mtl")
                    sailor_body(f, material, centre, facing, *frame)
                    files.append("%s_%s_%d.obj" % (body, name.lower(), k))
                    f.save(files[-1])
                with open(os.path.join(HERE, "anim_%s_%s.txt" % (body, name.lower())), "w") as rec:
                    rec.write("# The %s sailor's %s animation (%s). Written by barcos.py.\nscale 100\nfps 10\n"
                              "obj %s.obj\nanimate Figura %s\n" % (body, name.lower(), ident, body, " ".join(files)))
                out.write('    [ .ID "%s" .FILE "Models/Barcos/Animaciones/%s%s.V3D"%s .TOTALTIME %.1f ]\n'
                          % (ident, prefix, name, " .LOOP TRUE" if loop else "", seconds))
            out.write("]\n")


def selection():
    o = Obj("barcos.mtl")
    o.begin("Seleccion", "seleccion")
    n, r0, r1 = 24, 22.0, 24.0
    inner = [o.vertex(r0 * math.sin(2 * math.pi * i / n), 0.0, 1.6 * r0 * math.cos(2 * math.pi * i / n))
             for i in range(n)]
    outer = [o.vertex(r1 * math.sin(2 * math.pi * i / n), 0.0, 1.6 * r1 * math.cos(2 * math.pi * i / n))
             for i in range(n)]
    for i in range(n):
        j = (i + 1) % n
        o.face(inner[i], outer[i], outer[j], inner[j])
    o.save("seleccion.obj")
    with open(os.path.join(HERE, "seleccion.txt"), "w") as out:
        out.write("# The selected ship's ring, around the hull. Written by barcos.py.\nscale 100\nobj seleccion.obj\n")


if __name__ == "__main__":
    for entry in CLASSES:
        write_class(*entry)
    sailors()
    selection()
