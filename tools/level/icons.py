"""The level HUD's pictures: white pictograms with a dark outline for every on-screen control
(actions, forms, camera, pause), the plates they sit on and the thumb sticks' rings and knob.

The plates and rings are drawn in white so the widget's colour tints them (a locked form's
button is greyed that way); the pictograms stay white on any plate. Written to
assets/sprites/hud_NAME.png with a fixed seed (the only randomness is the sticks' grain)."""

import math
import random

from frontend.png import Canvas

SEED = 20270104
SIZE = 96  # the pictograms; the HUD shows them at about 50 reference pixels
WHITE = (1, 1, 1, 1)
OUTLINE = (0.06, 0.05, 0.04, 0.9)


# ---- drawing ---------------------------------------------------------------------------------

def _segment_distance(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


def _inside(px, py, points):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def _edge_distance(px, py, points):
    return min(_segment_distance(px, py, *points[i - 1], *points[i]) for i in range(len(points)))


class Glyph:
    """A pictogram as a list of shapes in a 96 x 96 box (y down), drawn once grown by the
    outline's width in the outline colour and once in white."""

    def __init__(self):
        self.shapes = []
        self.cuts = []  # shapes drawn last in the outline colour: a lens, a window

    def cut(self, cx, cy, radius):
        self.cuts.append(("disc", (cx, cy), radius))
        return self

    def line(self, x0, y0, x1, y1, width=8):
        self.shapes.append(("line", (x0, y0, x1, y1), width / 2))
        return self

    def disc(self, cx, cy, radius):
        self.shapes.append(("disc", (cx, cy), radius))
        return self

    def ring(self, cx, cy, radius, width=6):
        self.shapes.append(("ring", (cx, cy, radius), width / 2))
        return self

    def poly(self, *points):
        self.shapes.append(("poly", points, 0))
        return self

    def box(self, x0, y0, x1, y1):
        return self.poly((x0, y0), (x1, y0), (x1, y1), (x0, y1))

    def arc(self, cx, cy, radius, start, end, width=7, steps=12):
        """Degrees, 0 to the right, counter-clockwise on screen (y up)."""
        for i in range(steps):
            a0 = math.radians(start + (end - start) * i / steps)
            a1 = math.radians(start + (end - start) * (i + 1) / steps)
            self.line(cx + radius * math.cos(a0), cy - radius * math.sin(a0),
                      cx + radius * math.cos(a1), cy - radius * math.sin(a1), width)
        return self

    def arrow(self, x0, y0, x1, y1, width=8, head=14):
        """A shaft from (x0, y0) with a filled head at (x1, y1)."""
        length = math.hypot(x1 - x0, y1 - y0)
        ux, uy = (x1 - x0) / length, (y1 - y0) / length
        bx, by = x1 - ux * head, y1 - uy * head
        self.line(x0, y0, bx, by, width)
        return self.poly((x1, y1), (bx - uy * head * 0.8, by + ux * head * 0.8),
                         (bx + uy * head * 0.8, by - ux * head * 0.8))

    def coverage(self, shape, px, py, grow):
        kind, p, half = shape
        if kind == "line":
            d = _segment_distance(px, py, *p) - half
        elif kind == "disc":
            d = math.hypot(px - p[0], py - p[1]) - half
        elif kind == "ring":
            d = abs(math.hypot(px - p[0], py - p[1]) - p[2]) - half
        else:
            d = -_edge_distance(px, py, p) if _inside(px, py, p) else _edge_distance(px, py, p)
        return max(0.0, min(1.0, grow - d + 0.5))

    def bounds(self, shape):
        kind, p, half = shape
        if kind == "line":
            xs, ys = (p[0], p[2]), (p[1], p[3])
        elif kind == "disc":
            xs, ys = (p[0] - half, p[0] + half), (p[1] - half, p[1] + half)
        elif kind == "ring":
            r = p[2] + half
            xs, ys = (p[0] - r, p[0] + r), (p[1] - r, p[1] + r)
        else:
            xs, ys = [q[0] for q in p], [q[1] for q in p]
        pad = half + 5
        return (int(min(xs) - pad), int(min(ys) - pad), int(max(xs) + pad + 1),
                int(max(ys) + pad + 1))

    def draw(self, pic, outline=3.0):
        for shapes, grow, colour in ((self.shapes, outline, OUTLINE), (self.shapes, 0.0, WHITE),
                                     (self.cuts, 0.0, OUTLINE)):
            cover = {}
            for shape in shapes:
                x0, y0, x1, y1 = self.bounds(shape)
                for y in range(max(0, y0), min(pic.height, y1)):
                    for x in range(max(0, x0), min(pic.width, x1)):
                        c = self.coverage(shape, x + 0.5, y + 0.5, grow)
                        if c > cover.get((x, y), 0):
                            cover[(x, y)] = c
            for (x, y), c in cover.items():
                pic.blend(x, y, colour, c)
        return pic


# ---- the pictograms --------------------------------------------------------------------------

def _figure(g, head, hip, feet, hands, width=8):
    """A stick figure: head centre, hip, then a list of feet and of hands (each from the
    shoulder, a little under the head)."""
    shoulder = (head[0] + (hip[0] - head[0]) * 0.3, head[1] + (hip[1] - head[1]) * 0.3 + 4)
    g.disc(head[0], head[1], 8)
    g.line(*shoulder, *hip, width)
    for knee, foot in feet:
        g.line(*hip, *knee, width)
        g.line(*knee, *foot, width)
    for elbow, hand in hands:
        g.line(*shoulder, *elbow, width - 1)
        g.line(*elbow, *hand, width - 1)
    return g


def jump():
    g = Glyph()
    _figure(g, (52, 30), (50, 60), [((40, 68), (36, 80)), ((62, 70), (60, 82))],
            [((36, 34), (30, 22)), ((66, 34), (72, 22))])
    return g.arrow(20, 78, 20, 14, 7, 12)


def kick():
    g = Glyph()
    _figure(g, (30, 20), (36, 54), [((34, 70), (32, 88)), ((54, 52), (80, 42))],
            [((22, 38), (18, 50)), ((46, 34), (52, 44))])
    return g.line(82, 30, 90, 24, 4).line(84, 44, 94, 44, 4).line(82, 56, 90, 62, 4)


def punch():
    """A fist striking down on the ground, with the shock lines."""
    g = Glyph()
    g.line(48, 8, 48, 34, 16)
    g.poly((30, 34), (66, 34), (68, 60), (28, 60))
    for x in (34, 44, 54):
        g.line(x + 3, 38, x + 3, 56, 2)
    g.line(10, 76, 86, 76, 6)
    return g.line(22, 68, 14, 60, 5).line(74, 68, 82, 60, 5).line(48, 68, 48, 64, 5)


def run():
    g = Glyph()
    _figure(g, (58, 18), (46, 50), [((62, 62), (56, 84)), ((34, 62), (18, 70))],
            [((68, 36), (78, 28)), ((40, 34), (28, 42))])
    return g.line(4, 40, 18, 40, 4).line(2, 52, 14, 52, 4).line(6, 64, 16, 64, 4)


def duck():
    """A figure crouched under a bar."""
    g = Glyph()
    g.line(8, 22, 88, 22, 6)
    g.disc(34, 44, 9)
    g.line(42, 50, 62, 58, 8)
    g.line(62, 58, 46, 70, 8).line(46, 70, 60, 84, 8)
    g.line(62, 58, 74, 72, 8).line(74, 72, 76, 86, 8)
    return g.line(44, 54, 36, 68, 6)


def rocket():
    g = Glyph()
    g.poly((84, 12), (60, 20), (28, 52), (44, 68), (76, 36))
    g.poly((28, 52), (18, 50), (10, 60), (26, 62))
    g.poly((44, 68), (46, 78), (36, 86), (34, 70))
    return g.line(24, 72, 10, 86, 6).line(30, 78, 22, 88, 4).line(18, 66, 8, 74, 4)


def gun():
    g = Glyph()
    g.box(14, 34, 62, 52)
    g.box(62, 38, 88, 46)
    g.poly((22, 52), (38, 52), (32, 76), (18, 76))
    g.line(40, 52, 46, 62, 4)
    return g.disc(90, 42, 3).disc(80, 26, 3).disc(70, 20, 2.5)


def brake():
    g = Glyph()
    g.ring(48, 48, 32, 8)
    g.box(42, 22, 54, 56)
    g.disc(48, 68, 6)
    return g.arc(48, 48, 42, 140, 220, 5, 6).arc(48, 48, 42, -40, 40, 5, 6)


def pick_up():
    """A hand over a car with an up arrow."""
    g = Glyph()
    g.poly((14, 70), (22, 56), (60, 56), (74, 66), (82, 70), (82, 80), (14, 80))
    g.disc(28, 82, 7).disc(68, 82, 7)
    return g.arrow(48, 48, 48, 8, 8, 14)


def throw():
    g = Glyph()
    g.poly((10, 60), (18, 48), (50, 48), (60, 56), (66, 60), (66, 70), (10, 70))
    g.disc(22, 72, 6).disc(54, 72, 6)
    return g.arrow(40, 40, 86, 12, 7, 14)


def take_off():
    g = Glyph()
    g.line(10, 84, 86, 84, 6)
    g.poly((48, 8), (62, 34), (54, 34), (54, 70), (42, 70), (42, 34), (34, 34))
    return g.line(26, 70, 26, 58, 5).line(70, 70, 70, 58, 5)


def land():
    g = Glyph()
    g.line(10, 84, 86, 84, 6)
    return g.poly((48, 72), (62, 46), (54, 46), (54, 10), (42, 10), (42, 46), (34, 46))


def up():
    return Glyph().poly((48, 10), (84, 50), (60, 50), (60, 84), (36, 84), (36, 50), (12, 50))


def down():
    return Glyph().poly((48, 86), (84, 46), (60, 46), (60, 12), (36, 12), (36, 46), (12, 46))


def fire():
    g = Glyph()
    g.poly((48, 8), (62, 30), (74, 24), (80, 50), (74, 72), (58, 86), (38, 86), (22, 72),
           (16, 50), (26, 30), (34, 40))
    return g


def bite():
    """Two jaws with teeth."""
    g = Glyph()
    g.poly((8, 40), (40, 14), (88, 22), (88, 38), (40, 40))
    g.poly((8, 56), (40, 82), (88, 74), (88, 60), (40, 56))
    for x in (48, 62, 76):
        g.poly((x, 40), (x + 8, 40), (x + 4, 50))
        g.poly((x - 4, 56), (x + 4, 56), (x, 46))
    return g


def camera():
    g = Glyph()
    g.poly((14, 32), (32, 32), (38, 22), (58, 22), (64, 32), (82, 32), (82, 74), (14, 74))
    g.cut(48, 52, 14)
    return g.disc(48, 52, 8)


def robot():
    g = Glyph()
    g.box(34, 8, 62, 30)
    g.box(26, 34, 70, 62)
    g.line(20, 38, 14, 60, 8).line(76, 38, 82, 60, 8)
    return g.line(38, 64, 36, 88, 10).line(58, 64, 60, 88, 10)


def car():
    g = Glyph()
    g.poly((6, 64), (14, 50), (28, 48), (38, 32), (64, 32), (76, 48), (90, 52), (90, 68), (6, 68))
    return g.disc(26, 70, 10).disc(72, 70, 10)


def leopard():
    """The heavy ground vehicle: a tracked hull with a turret."""
    g = Glyph()
    g.poly((6, 56), (90, 56), (82, 78), (14, 78))
    g.box(30, 38, 64, 56)
    g.line(64, 44, 92, 38, 6)
    for x in (22, 38, 54, 70):
        g.disc(x, 68, 4)
    return g


def bike():
    g = Glyph()
    g.ring(22, 66, 14, 6).ring(74, 66, 14, 6)
    g.line(22, 66, 44, 40, 6).line(44, 40, 74, 66, 6).line(44, 40, 66, 36, 6)
    return g.line(66, 36, 62, 24, 5).line(56, 22, 70, 22, 5).line(36, 36, 52, 36, 6)


def helicopter():
    g = Glyph()
    g.line(12, 18, 84, 18, 5).line(48, 18, 48, 30, 5)
    g.poly((30, 34), (62, 30), (72, 44), (66, 60), (32, 60), (24, 48))
    g.line(24, 44, 4, 38, 6).line(4, 30, 4, 46, 4)
    return g.line(28, 72, 70, 72, 4).line(36, 60, 34, 72, 4).line(60, 60, 62, 72, 4)


def plane():
    g = Glyph()
    g.poly((48, 4), (54, 14), (54, 36), (90, 56), (90, 62), (54, 52), (54, 74), (66, 84),
           (66, 90), (48, 86), (30, 90), (30, 84), (42, 74), (42, 52), (6, 62), (6, 56),
           (42, 36), (42, 14))
    return g


def dragon():
    g = Glyph()
    g.poly((10, 70), (30, 54), (48, 52), (64, 40), (72, 24), (88, 22), (84, 32), (74, 34),
           (70, 50), (56, 66), (36, 70))
    g.poly((40, 54), (26, 16), (52, 30), (60, 44))
    return g.line(12, 70, 4, 84, 5).line(50, 66, 48, 82, 6).line(34, 70, 30, 84, 6)


def rover():
    g = Glyph()
    g.box(14, 40, 82, 62)
    g.box(30, 26, 60, 40)
    g.line(60, 30, 76, 14, 4).disc(78, 12, 5)
    for x in (22, 48, 74):
        g.disc(x, 70, 10)
    return g


PICTOGRAMS = {
    "jump": jump, "kick": kick, "punch": punch, "run": run, "duck": duck, "rocket": rocket,
    "gun": gun, "brake": brake, "pick_up": pick_up, "throw": throw, "take_off": take_off,
    "land": land, "up": up, "down": down, "fire": fire, "bite": bite, "camera": camera,
    "robot": robot, "car": car, "leopard": leopard, "bike": bike, "helicopter": helicopter,
    "plane": plane, "dragon": dragon, "rover": rover,
}


# ---- plates and sticks -----------------------------------------------------------------------

def round_plate():
    """A round button face: the widget's colour, a darker rim and a soft light at the top."""
    pic = Canvas(128, 128)
    pic.disc(64, 64, 62, (0.55, 0.55, 0.55, 0.95))
    pic.disc(64, 64, 56, (1, 1, 1, 0.92))
    pic.glow(64, 34, 50, (1, 1, 1, 0.35))
    return pic


def square_plate():
    pic = Canvas(96, 96)
    pic.rounded_rect(0, 0, 96, 96, 20, (0.55, 0.55, 0.55, 0.95))
    pic.rounded_rect(4, 4, 92, 92, 16, (1, 1, 1, 0.92))
    pic.rounded_rect(10, 8, 86, 40, 12, (1, 1, 1, 0.25))
    return pic


def stick_ring(rng, marks):
    """A stick's drag area: a dark translucent disc with a white rim, and four direction marks
    ("arrows") or two turning arcs ("turn") for the camera."""
    pic = Canvas(200, 200)
    pic.disc(100, 100, 97, (0, 0, 0, 0.35))
    for _ in range(40):  # a little grain so the ring does not read as a flat hole
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(40, 90)
        pic.disc(100 + r * math.cos(a), 100 + r * math.sin(a), rng.uniform(1, 2),
                 (1, 1, 1, rng.uniform(0.05, 0.15)))
    g = Glyph().ring(100, 100, 95, 4)
    if marks == "arrows":
        for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
            tip = (100 + dx * 88, 100 + dy * 88)
            base = (100 + dx * 70, 100 + dy * 70)
            g.poly(tip, (base[0] - dy * 12, base[1] - dx * 12),
                   (base[0] + dy * 12, base[1] + dx * 12))
    else:
        # Two arcs turning counter-clockwise, each ending in a head along its tangent.
        g.arc(100, 100, 78, 100, 170, 6).arc(100, 100, 78, -80, -10, 6)
        g.poly((22, 118), (8, 96), (36, 96))
        g.poly((178, 82), (164, 104), (192, 104))
    g.draw(pic, 2)
    return pic


def knob():
    pic = Canvas(96, 96)
    pic.disc(48, 48, 46, (0.5, 0.5, 0.5, 0.9))
    pic.disc(48, 48, 40, (1, 1, 1, 0.95))
    for r in (14, 24):
        for a in range(0, 360, 6):
            pic.disc(48 + r * math.cos(math.radians(a)), 48 + r * math.sin(math.radians(a)),
                     1.2, (0.6, 0.6, 0.6, 0.6))
    return pic


def sprite(name):
    """The sprite name of a pictogram or plate, as the HUD's widgets carry it."""
    return f"hud_{name}"


def write_all(sprites_dir):
    """Writes every HUD picture; returns their sprite names."""
    rng = random.Random(SEED)
    sprites_dir.mkdir(parents=True, exist_ok=True)
    pictures = {name: make().draw(Canvas(SIZE, SIZE)) for name, make in PICTOGRAMS.items()}
    pictures["plate_round"] = round_plate()
    pictures["plate_square"] = square_plate()
    pictures["stick_move"] = stick_ring(rng, "arrows")
    pictures["stick_camera"] = stick_ring(rng, "turn")
    pictures["knob"] = knob()
    for name, pic in pictures.items():
        pic.save(sprites_dir / f"{sprite(name)}.png")
    return sorted(sprite(n) for n in pictures)
