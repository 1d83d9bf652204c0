"""The city: ground, streets, blocks of buildings and street furniture of every destructible
class, traffic on the streets and civilians on waypoint loops, with the surfaces that the
navigation mesh is built from and walls at the edge of the map.

Masses: props are held (kinematic) until the robot touches them, then fall and roll as
objects of their size would; the numbers below are chosen with the robot's forces in mind
(see docs/level.md), so that a kicked car (150 000 000 N for one 0.02 s step) leaves at about
30 m/s and slides some tens of metres, and a thrown car (8 000 000 N at 2 500 kg) lands well
inside the walls.

Index: sizes, colours and POINTS at the top; the props (held_prop, tree .. street_thing);
building and block; ground; traffic and the car models and bodies; civilians; city(), which
puts it all together, at the end.
"""

import math
import random

from .scene import body, box_collider, component, mesh, obj, shape, template, vec, r2

BLOCKS = 6             # blocks along each side of the city
BLOCK = 40.0           # metres across a block (pavement included)
STREET = 14.0          # metres between blocks
SIDEWALK = 3.0         # pavement strip along the block's edge
CITY = BLOCKS * BLOCK + (BLOCKS - 1) * STREET   # 310 m
RING = 24.0            # open ground between the outer blocks and the map's edge walls
HALF_MAP = CITY / 2 + RING
FAR = 1000.0           # metres across the grass, out past the skyline
SKYLINE_TOWERS = 90
SKYLINE_SEED = 31
HAZE = [0.66, 0.72, 0.8]        # near the sky's horizon colour
FAR_GROUND = [0.36, 0.44, 0.32]  # the sky's colour below the horizon, past the grass
SKY_ZENITH = [0.22, 0.42, 0.78]
CAR_LAYER = 8          # what the robot's pick-up reach looks for

BUILDING_COLOURS = [
    [0.78, 0.74, 0.68], [0.62, 0.64, 0.68], [0.72, 0.52, 0.42], [0.85, 0.82, 0.72],
    [0.45, 0.5, 0.58], [0.66, 0.6, 0.52],
]
CAR_COLOURS = [[0.8, 0.15, 0.12], [0.15, 0.3, 0.75], [0.9, 0.75, 0.2], [0.9, 0.9, 0.9],
               [0.2, 0.55, 0.3], [0.12, 0.12, 0.14]]
ROOF = [0.36, 0.36, 0.38]
ROOF_THICKNESS = 0.5   # metres
WHITE = [1, 1, 1]      # a texture's own colours
ROAD = [0.22, 0.23, 0.25]
ASPHALT = [0.25, 0.25, 0.27]   # the street texture's asphalt, for the plain crossings
POLE = [0.3, 0.3, 0.32]
TRUNK = [0.42, 0.3, 0.2]
CROWN = [0.25, 0.55, 0.25]
# A Tree1 is what game mode 3 counts as a civilian: it must not pass for a plain tree, so it
# blossoms pink, wears a white band on its trunk and a second, smaller crown on top.
BLOSSOM = [0.95, 0.42, 0.68]
BLOSSOM_TOP = [1.0, 0.7, 0.85]
BAND = [0.95, 0.95, 0.92]

# Point values of the props (Globalscript.Score); the counters count contacts, not points.
POINTS = {"Tree": 2, "Tree1": 2, "corn": 1, "MetalFence": 1, "WoodFence": 1,
          "StreetLightpole": 0.1, "wallHited": 3, "Box": 2, "Barrel": 4, "Cars": 5,
          "Building": 3.5, "Building1": 3.5}


def block_centre(bx, bz):
    origin = -CITY / 2 + BLOCK / 2
    return origin + bx * (BLOCK + STREET), origin + bz * (BLOCK + STREET)


def street_lines():
    """Centre lines of the streets between blocks, along x and along z."""
    origin = -CITY / 2
    return [origin + BLOCK * (i + 1) + STREET * (i + 0.5) for i in range(BLOCKS - 1)]


def held_prop(name, cls, fields, position, rotation, size, mass, parts, drag=0.1):
    """A destructible prop: held in place until touched, then a free body of `mass` kg."""
    comps = [body(mass=mass, kinematic=True, gravity=cls not in ("Tree", "Tree1", "wallHited"),
                  drag=drag),
             box_collider(size, center=(0, size[1] / 2, 0)),
             component(cls, **fields)]
    return obj(name, position=position, rotation=rotation, components=comps, children=parts)


def tree(name, cls, at, yaw, rng):
    h = 4 + rng.random() * 2
    parts = [shape("Trunk", "cylinder", [0, h * 0.3, 0], [0.5, h * 0.3, 0.5], TRUNK)]
    if cls == "Tree1":
        parts += [shape("Band", "cylinder", [0, h * 0.3, 0], [0.56, 0.25, 0.56], BAND),
                  shape("Crown", "sphere", [0, h * 0.72, 0], [2.6, 2.2, 2.6], BLOSSOM),
                  shape("Top", "sphere", [0, h * 0.72 + 1.5, 0], [1.5, 1.3, 1.5], BLOSSOM_TOP)]
    else:
        parts.append(shape("Crown", "sphere", [0, h * 0.75, 0], [2.8, 2.6, 2.8], CROWN))
    return held_prop(name, cls, {"score": POINTS[cls]}, at, [0, yaw, 0], [1.2, h, 1.2], 300, parts)


def lamp(name, at, yaw):
    parts = [shape("Pole", "cylinder", [0, 3, 0], [0.22, 3, 0.22], POLE),
             shape("Lamp", "box", [0, 6.1, 0.6], [0.4, 0.2, 1.4], [0.95, 0.92, 0.7])]
    return held_prop(name, "StreetLightpole", {"score": POINTS["StreetLightpole"]}, at,
                     [0, yaw, 0], [0.5, 6.3, 0.5], 150, parts)


def fence(name, cls, at, yaw, length):
    colour = [0.6, 0.62, 0.66] if cls == "MetalFence" else [0.55, 0.38, 0.22]
    parts = [shape("Rail", "box", [0, 0.9, 0], [length, 0.12, 0.08], colour),
             shape("Rail2", "box", [0, 0.45, 0], [length, 0.12, 0.08], colour),
             shape("Post", "box", [-length / 2, 0.6, 0], [0.12, 1.2, 0.12], colour),
             shape("Post2", "box", [length / 2, 0.6, 0], [0.12, 1.2, 0.12], colour)]
    return held_prop(name, cls, {"score": POINTS[cls]}, at, [0, yaw, 0], [length, 1.2, 0.3], 40,
                     parts)


def wall(name, at, yaw):
    parts = [shape("Bricks", "box", [0, 1.1, 0], [4, 2.2, 0.5], [0.62, 0.3, 0.22])]
    return held_prop(name, "wallHited", {"Score": POINTS["wallHited"]}, at, [0, yaw, 0],
                     [4, 2.2, 0.5], 800, parts)


def crate(name, at, yaw):
    parts = [shape("Crate", "box", [0, 0.6, 0], [1.2, 1.2, 1.2], [0.65, 0.5, 0.3])]
    return held_prop(name, "Box", {"score": POINTS["Box"]}, at, [0, yaw, 0], [1.2, 1.2, 1.2], 60,
                     parts)


def barrel(name, at, yaw):
    parts = [shape("Drum", "cylinder", [0, 0.7, 0], [0.6, 0.7, 0.6], [0.75, 0.18, 0.12])]
    return held_prop(name, "Barrel", {"score": POINTS["Barrel"],
                                      "GasCyclinder": template("level_gas_cylinder"),
                                      "fire": template("level_gas_fire")},
                     at, [0, yaw, 0], [1.2, 1.4, 1.2], 120, parts)


def corn_plant(name, at, yaw):
    parts = [shape("Stalk", "cylinder", [0, 0.9, 0], [0.12, 0.9, 0.12], [0.55, 0.65, 0.25]),
             shape("Cob", "sphere", [0, 1.6, 0], [0.35, 0.6, 0.35], [0.9, 0.8, 0.3])]
    return held_prop(name, "corn", {"score": POINTS["corn"]}, at, [0, yaw, 0], [0.4, 1.9, 0.4],
                     10, parts)


def street_thing(name, cls, at, yaw):
    """Props that are pushed but give no points: poles, bus stops, umbrellas, gas pipes."""
    if cls == "Electricitypole":
        parts = [shape("Pole", "cylinder", [0, 4.5, 0], [0.3, 4.5, 0.3], TRUNK),
                 shape("Bar", "box", [0, 8.4, 0], [2.4, 0.15, 0.15], TRUNK)]
        size, mass = [0.6, 9, 0.6], 400
    elif cls == "Busstop":
        parts = [shape("Roof", "box", [0, 2.6, 0], [3.6, 0.1, 1.6], [0.3, 0.45, 0.7]),
                 shape("Back", "box", [0, 1.3, -0.75], [3.6, 2.5, 0.08], [0.7, 0.8, 0.85]),
                 shape("Bench", "box", [0, 0.5, -0.4], [3, 0.1, 0.5], [0.4, 0.3, 0.2])]
        size, mass = [3.6, 2.7, 1.6], 500
    elif cls == "Embralla":
        parts = [shape("Stick", "cylinder", [0, 1.2, 0], [0.06, 1.2, 0.06], POLE),
                 shape("Shade", "cylinder", [0, 2.4, 0], [2.4, 0.12, 2.4], [0.9, 0.3, 0.3])]
        size, mass = [2.4, 2.5, 2.4], 20
    else:  # GasPipeline
        parts = [shape("Pipe", "cylinder", [0, 0.5, 0], [0.5, 2, 0.5], [0.85, 0.75, 0.2],
                       rotation=[90, 0, 0])]
        size, mass = [1, 1, 4], 300
    fields = {"score": 0.02} if cls == "GasPipeline" else {}
    return obj(name, position=at, rotation=[0, yaw, 0],
               components=[body(mass=mass, kinematic=True, drag=0.1),
                           box_collider(size, center=(0, size[1] / 2, 0)),
                           component(cls, **fields)],
               children=parts)


def building(name, cls, at, size, colour, rng, beacon=None):
    """A building of one of the three classes; it shakes under "Head" hits (the tween) and the
    first two kinds collapse on the fifth."""
    w, h, d = size
    yaw = 0
    # A Building1 collapses by switching off a box collider and stopping its waypoint mover;
    # the others switch off a mesh collider, convex so that it may fall as a dynamic body.
    collider = (box_collider([1, 1, 1]) if cls == "Building1"
                else component("MeshCollider", mesh="box", convex=True))
    comps = [body(mass=20000, kinematic=True),
             collider,
             component("NavMeshObstacle", size=[1, 1, 1]),
             mesh("box", colour, texture=facade_for(h)),
             component("RotationTween", enabled=False, **{"from": [0, yaw, 0], "to": [1.5, yaw, 1.5],
                                                           "duration": 0.08, "style": "PingPong"})]
    if cls == "Building":
        comps.append(component("Building", Score=POINTS["Building"],
                               BuildingExplosionEffect=template("level_building_dust"),
                               buildingexplosioneffect2=template("level_building_fire"),
                               buildingexplosionsffect3=template("level_building_debris"),
                               HitEffect=template("level_hit_dust")))
    elif cls == "Building1":
        comps.append(component("Building1", Score=POINTS["Building1"],
                               BuildingExplosionEffect=template("level_building_collapse"),
                               robo1=beacon))
        comps.append(component("WaypointMover", enabled=False))
    else:
        comps.append(component("Building2",
                               BuildingExplosionEffect=template("level_building_dust")))
    comps.append(component("MinimapItem", color=[0.7, 0.7, 0.7, 1]))
    # A flat roof with a ledge over the walls' edge, so the top is not a wall of windows.
    roof = shape("Roof", "box", [0, 0.5, 0], [1 + 0.6 / w, ROOF_THICKNESS / h, 1 + 0.6 / d],
                 ROOF, shadows=False)
    return obj(name, position=[at[0], h / 2 + 0.2, at[1]], scale=[w, h, d], components=comps,
               children=[roof])


def facade_for(height):
    """The facade texture whose floors come nearest to 3 to 5 metres on a wall this tall."""
    return "facade_low" if height < 10 else "facade_mid" if height < 20 else "facade_tall"


def block(rng, bx, bz, counts):
    cx, cz = block_centre(bx, bz)
    name = f"Block {bx}-{bz}"
    path = f"City/{name}"
    children = [obj("Pavement", position=[cx, 0.1, cz], scale=[BLOCK, 0.2, BLOCK],
                    components=[mesh("box", WHITE, shadows=False, texture="pavement"),
                                box_collider([1, 1, 1])])]
    half = BLOCK / 2
    inner = half - SIDEWALK
    n = 0

    def add(o):
        nonlocal n
        children.append(o)
        n += 1

    # Buildings: four lots along the north and south edges of the yard, set back from the
    # pavement; one in six is a Building1 with a beacon on its roof, one in eight a Building2.
    lot = (2 * inner) / 4
    for row, z in (("N", cz + inner - 7), ("S", cz - inner + 7)):
        for i in range(4):
            x = cx - inner + lot * (i + 0.5)
            w = lot * (0.7 + 0.2 * rng.random())
            d = 9 + 3 * rng.random()
            centre = (BLOCKS - 1) / 2
            downtown = 1 - (abs(bx - centre) + abs(bz - centre)) / (2 * centre)
            h = 6 + rng.random() * (8 + 30 * downtown * downtown)
            colour = BUILDING_COLOURS[int(rng.random() * len(BUILDING_COLOURS))]
            pick = rng.random()
            cls = "Building1" if pick < 0.16 else "Building2" if pick < 0.28 else "Building"
            label = f"{cls} {row}{i}"
            beacon = None
            if cls == "Building1":
                beacon_name = f"Beacon {row}{i}"
                beacon = f"{path}/{beacon_name}"
                children.append(obj(beacon_name, position=[x, h + 1.2, z],
                                    scale=[0.4, 1.6, 0.4],
                                    components=[mesh("cylinder", [0.9, 0.2, 0.2])]))
            children.append(building(label, cls, (x, z), (w, h, d), colour, rng, beacon))
            counts[cls] = counts.get(cls, 0) + 1

    # Along each side of the block: lamps and trees on the pavement, facing the street.
    for side, (dx, dz, yaw) in enumerate(((0, -1, 180), (0, 1, 0), (-1, 0, 270), (1, 0, 90))):
        for k in range(7):
            t = -half + BLOCK * (k + 0.5) / 7
            x = cx + (t if dx == 0 else dx * (half - 1.2))
            z = cz + (t if dz == 0 else dz * (half - 1.2))
            if k % 2 == 0:
                add(lamp(f"Lamp {side}-{k}", [x, 0.2, z], yaw))
                counts["StreetLightpole"] = counts.get("StreetLightpole", 0) + 1
            else:
                cls = "Tree1" if (k == 3 and side % 2 == 0) else "Tree"
                add(tree(f"{cls} {side}-{k}", cls, [x, 0.2, z], yaw + rng.random() * 40 - 20, rng))
                counts[cls] = counts.get(cls, 0) + 1
        # The yard's fence: eight segments along the side, metal or wooden per side.
        cls = "MetalFence" if (bx + bz + side) % 2 == 0 else "WoodFence"
        seg = (2 * (inner - 2)) / 8
        for k in range(8):
            t = -(inner - 2) + seg * (k + 0.5)
            x = cx + (t if dx == 0 else dx * (inner - 1))
            z = cz + (t if dz == 0 else dz * (inner - 1))
            along = 0 if dx == 0 else 90
            add(fence(f"{cls} {side}-{k}", cls, [x, 0.2, z], along, seg * 0.95))
            counts[cls] = counts.get(cls, 0) + 1
        # Bus stop on one side, an electricity pole on another.
        extra = ["Busstop", "Electricitypole", "Embralla", "GasPipeline"][side]
        ex = cx + (4 if dx == 0 else dx * (half - 2.5))
        ez = cz + (4 if dz == 0 else dz * (half - 2.5))
        add(street_thing(f"{extra} {side}", extra, [ex, 0.2, ez], yaw))
        counts[extra] = counts.get(extra, 0) + 1

    # The yard between the rows of buildings: brick walls, crates, barrels, umbrellas and a
    # patch of corn.
    for k in range(4):
        x = cx - inner + 6 + k * (2 * inner - 12) / 3
        add(wall(f"Wall {k}", [x, 0.2, cz + (3 if k % 2 else -3)], 0))
        counts["wallHited"] = counts.get("wallHited", 0) + 1
    for k in range(2):
        add(crate(f"Crate {k}", [cx - 8 + 16 * k, 0.2, cz + 0.5], rng.random() * 90))
        add(barrel(f"Barrel {k}", [cx - 5 + 10 * k, 0.2, cz - 0.5], 0))
        counts["Box"] = counts.get("Box", 0) + 1
        counts["Barrel"] = counts.get("Barrel", 0) + 1
    add(street_thing("Embralla yard", "Embralla", [cx, 0.2, cz + 6 * (1 if bx % 2 else -1)], 0))
    counts["Embralla"] = counts.get("Embralla", 0) + 1
    for k in range(6):
        add(corn_plant(f"Corn {k}", [cx - 2.5 + k, 0.2, cz + (1.5 if k % 2 else 2.5)], 0))
        counts["corn"] = counts.get("corn", 0) + 1
    return obj(name, children=children)


# Game mode 1's street rows: a hedge of corn plants down the middle of every street
# between two crossings, where a runner sweeps a row in one go. Clear of the
# traffic lanes (a quarter of the street either side of the middle) and of the crossings, so
# the traffic drives on; no barrels, whose bursts would scatter a row before it is reached.
ROW_STEP = 1.5        # metres between the plants of a row: a hedge a runner sweeps in one go
ROW_SPREAD = 0.5      # metres either side of the street's middle: a row two plants wide
ROW_MARGIN = 3.0      # metres kept clear at each end of a row, by the crossings
SPAWN_CLEARING = 11.0  # metres kept clear either side of a spawn point (tools/level/markers.py)


def street_rows():
    """The street rows of game mode 1, a list of objects at world positions."""
    rows = []
    first = -CITY / 2
    for i, line in enumerate(street_lines()):
        for b in range(BLOCKS):
            start = first + b * (BLOCK + STREET) + ROW_MARGIN
            count = int((BLOCK - 2 * ROW_MARGIN) / ROW_STEP) + 1
            for axis in ("X", "Z"):
                props = []
                for k in range(count):
                    t = start + k * ROW_STEP
                    # The robots come in at the middle of the streets along x: a clearing there.
                    if axis == "X" and abs(t - block_centre(b, 0)[0]) < SPAWN_CLEARING:
                        continue
                    yaw = 0 if axis == "X" else 90
                    for side, off in (("", -ROW_SPREAD), ("b", ROW_SPREAD)):
                        at = [t, 0, line + off] if axis == "X" else [line + off, 0, t]
                        props.append(corn_plant(f"Corn {k}{side}", at, yaw))
                rows.append(obj(f"Row {axis}{i}-{b}", children=props))
    return rows


def ground():
    size = 2 * HALF_MAP + 20
    streets = []
    # A street between two crossings is one textured piece (lanes, zebra crossings at its
    # ends); the crossings themselves are plain asphalt.
    lines = street_lines()
    for i, line in enumerate(lines):
        for j in range(BLOCKS):
            along, _ = block_centre(j, 0)
            streets.append(shape(f"Street X{i}-{j}", "box", [along, 0.02, line],
                                 [BLOCK, 0.04, STREET], WHITE, shadows=False, texture="street"))
            streets.append(shape(f"Street Z{i}-{j}", "box", [line, 0.02, along],
                                 [BLOCK, 0.04, STREET], WHITE, rotation=[0, 90, 0],
                                 shadows=False, texture="street"))
        for k, across in enumerate(lines):
            streets.append(shape(f"Crossing {i}-{k}", "box", [line, 0.02, across],
                                 [STREET, 0.04, STREET], ASPHALT, shadows=False))
    ring = 2 * (CITY / 2 + 7)
    for k, (x, z, sx, sz) in enumerate(((0, CITY / 2 + 7, ring, STREET),
                                        (0, -CITY / 2 - 7, ring, STREET),
                                        (CITY / 2 + 7, 0, STREET, ring),
                                        (-CITY / 2 - 7, 0, STREET, ring))):
        streets.append(shape(f"Ring {k}", "box", [x, 0.02, z], [sx, 0.04, sz], ROAD,
                             shadows=False))
    # The walls at the edge of the map keep whatever is kicked or thrown inside it.
    edges = []
    for k, (x, z, sx, sz) in enumerate(((0, HALF_MAP, 2 * HALF_MAP, 1),
                                        (0, -HALF_MAP, 2 * HALF_MAP, 1),
                                        (HALF_MAP, 0, 1, 2 * HALF_MAP),
                                        (-HALF_MAP, 0, 1, 2 * HALF_MAP))):
        # Unseen: the skyline beyond them is the map's visible edge.
        edges.append(obj(f"Edge {k}", position=[x, 15, z], scale=[sx, 30, sz],
                         components=[box_collider([1, 1, 1])]))
    return [
        # A mesh collider: rays meet its faces exactly, as the robot's short ground check
        # (a centimetre while the body is not falling) needs; a box shape's margin swallows it.
        obj("Ground", position=[0, -0.5, 0], scale=[size, 1, size],
            components=[component("MeshCollider", mesh="box"),
                        component("NavMeshSurface", center=[0, 0.5, 0],
                                  size=[2 * HALF_MAP / size, 1, 2 * HALF_MAP / size])]),
        # One plane out to the skyline: a second under it would shade the ground twice.
        shape("Grass", "plane", [0, 0, 0], [FAR / 10, 1, FAR / 10], WHITE, shadows=False,
              texture="grass"),
        obj("Streets", children=streets),
        obj("Map Edge", children=edges),
        obj("Skyline", children=skyline()),
        obj("Sky", components=[component("Sky", zenithColor=vec(SKY_ZENITH),
                                         horizonColor=vec(HAZE), groundColor=vec(FAR_GROUND),
                                         cloudCover=0.45, seed=SKYLINE_SEED)]),
    ]


def skyline():
    """Far towers round the map in the haze, so that flying shows a city going on past the
    walls. Its own seed: the city's draws stay as they are."""
    rng = random.Random(SKYLINE_SEED)
    towers = []
    for k in range(SKYLINE_TOWERS):
        angle = 2 * math.pi * (k + 0.5 * rng.random()) / SKYLINE_TOWERS
        r = HALF_MAP + 70 + 160 * rng.random()
        w, h = 14 + 22 * rng.random(), 12 + 60 * rng.random() ** 2
        haze = min(1.0, (r - HALF_MAP) / 260)
        colour = [r2(a + (b - a) * haze * 0.6) for a, b in zip([0.5, 0.5, 0.54], HAZE)]
        towers.append(shape(f"Tower {k}", "box", [r2(r * math.cos(angle)), h / 2,
                                                  r2(r * math.sin(angle))],
                            [r2(w), r2(h), r2(w)], colour,
                            rotation=[0, r2(-math.degrees(angle)), 0], shadows=False))
    return towers


def traffic(rng):
    """Cars driving rectangular loops of streets (a traffic lane each, the right-hand lane of
    their streets), and cars parked along the ring road."""
    cars, lanes = [], []
    lines = street_lines()
    lane = STREET / 4
    for i in range(24):
        # A rectangle of streets around one block or a group of blocks.
        a, b = sorted(rng.sample(range(len(lines)), 2)) if i % 3 else (0, len(lines) - 1)
        c, d = sorted(rng.sample(range(len(lines)), 2)) if i % 3 else (0, len(lines) - 1)
        x0, x1 = lines[a] + lane, lines[b] - lane
        z0, z1 = lines[c] + lane, lines[d] - lane
        corners = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
        start = i % 4
        corners = corners[start:] + corners[:start]
        lane_name = f"Route {i}"
        lanes.append(obj(lane_name,
                         components=[component("TrafficLane", loop=True, speedLimit=12)],
                         children=[obj(f"P{k}", position=[x, 0.2, z])
                                   for k, (x, z) in enumerate(corners)]))
        x, z = corners[0]
        colour = i % len(CAR_COLOURS)
        cars.append(car(f"Car {i}", [x, 0.2, z], 0, colour,
                        lane=f"Traffic/Lanes/{lane_name}", speed=8 + rng.random() * 4))
    # Parked cars along the ring road: free bodies at rest, ready to be kicked.
    for i in range(16):
        t = -CITY / 2 + 20 + i * (CITY - 40) / 15
        side = i % 4
        x, z, yaw = [(t, CITY / 2 + 4, 90), (t, -CITY / 2 - 4, 270), (CITY / 2 + 4, t, 0),
                     (-CITY / 2 - 4, t, 180)][side]
        cars.append(car(f"Parked {i}", [x, 0.2, z], yaw, (i + 2) % len(CAR_COLOURS)))
    return obj("Traffic", children=[obj("Lanes", children=lanes), obj("Cars", children=cars)])


def car_model(colour):
    return [shape("Body", "box", [0, 0.75, 0], [2, 0.9, 4.4], colour),
            shape("Cabin", "box", [0, 1.45, -0.2], [1.7, 0.6, 2.2], [0.25, 0.3, 0.35]),
            shape("Wheel FL", "cylinder", [-1, 0.4, 1.4], [0.8, 0.15, 0.8], [0.1, 0.1, 0.1],
                  rotation=[0, 0, 90]),
            shape("Wheel FR", "cylinder", [1, 0.4, 1.4], [0.8, 0.15, 0.8], [0.1, 0.1, 0.1],
                  rotation=[0, 0, 90]),
            shape("Wheel BL", "cylinder", [-1, 0.4, -1.4], [0.8, 0.15, 0.8], [0.1, 0.1, 0.1],
                  rotation=[0, 0, 90]),
            shape("Wheel BR", "cylinder", [1, 0.4, -1.4], [0.8, 0.15, 0.8], [0.1, 0.1, 0.1],
                  rotation=[0, 0, 90])]


CAR_MASS = 100000   # kg: the kick's 150 000 000 N for one step sends it off at 30 m/s
CAR_DRAG = 0.6      # it slides a few tens of metres and stops


def car_body(colour):
    """The free physics body that stands in for a traffic car of colour `colour` (an index of
    CAR_COLOURS) when it is kicked or picked up: template level_car_body_N."""
    return obj("Car Body", tag="TrafficCar", layer=CAR_LAYER, components=[
        body(mass=CAR_MASS, kinematic=False, drag=CAR_DRAG, angular_drag=1),
        box_collider([2.1, 1.8, 4.5], center=(0, 0.9, 0))], children=car_model(CAR_COLOURS[colour]))


def car(name, at, yaw, colour, lane=None, speed=0):
    comps = [body(mass=CAR_MASS, kinematic=lane is not None, drag=CAR_DRAG, angular_drag=1),
             box_collider([2.1, 1.8, 4.5], center=(0, 0.9, 0)),
             component("Cars", score=POINTS["Cars"],
                       CarExpolosion=template("level_car_blast"),
                       ExplodedCar=template("level_car_wreck")),
             component("MinimapItem", color=[0.9, 0.8, 0.2, 1])]
    if lane:
        comps.append(component("TrafficCar", lane=lane, speed=r2(speed), length=4.5,
                               ReplacementBody=template(f"level_car_body_{colour}")))
    return obj(name, tag="TrafficCar", layer=CAR_LAYER, position=at, rotation=[0, yaw, 0],
               components=comps, children=car_model(CAR_COLOURS[colour]))


def civilians(rng):
    """Walkers on the pavements, each on a loop of waypoints round its block."""
    people, paths = [], []
    for i in range(20):
        bx, bz = rng.randrange(BLOCKS), rng.randrange(BLOCKS)
        cx, cz = block_centre(bx, bz)
        r = BLOCK / 2 + 2.5   # the street's edge, just off the pavement
        ring = [(cx - r, cz - r), (cx, cz - r), (cx + r, cz - r), (cx + r, cz), (cx + r, cz + r),
                (cx, cz + r), (cx - r, cz + r), (cx - r, cz)]
        if i % 2:
            ring.reverse()
        start = rng.randrange(len(ring))
        ring = ring[start:] + ring[:start]
        path_name = f"Loop {i}"
        paths.append(obj(path_name, children=[obj(f"W{k}", position=[x, 0, z])
                                              for k, (x, z) in enumerate(ring)]))
        x, z = ring[0]
        tag = "Male" if i % 2 == 0 else "Female"
        shirt = [0.2 + 0.6 * rng.random(), 0.2 + 0.6 * rng.random(), 0.2 + 0.6 * rng.random()]
        people.append(obj(
            f"Civilian {i}", tag=tag, position=[x, 0, z],
            components=[
                component("Animator", controller="level_civilian"),
                component("NavMeshAgent", speed=3, acceleration=12, radius=0.4),
                body(mass=70, kinematic=True),
                component("CapsuleCollider", center=[0, 0.9, 0], radius=0.35, height=1.8),
                component("NavMeshMovement", MovingPoints=f"Civilians/Paths/{path_name}",
                          Referencmovingpoint=f"Civilians/Markers/Marker {i}",
                          LookRadius=18, AIsoundDelay=4,
                          PedsRagdoll=template("level_ragdoll")),
                component("MinimapItem", color=[0.92, 0.92, 0.92, 1])],  # white: green marks trees
            children=[shape("Legs", "box", [0, 0.45, 0], [0.4, 0.9, 0.25], [0.2, 0.22, 0.35]),
                      shape("Torso", "box", [0, 1.2, 0], [0.5, 0.65, 0.3], shirt),
                      shape("Head", "sphere", [0, 1.72, 0], [0.32, 0.36, 0.32],
                            [0.85, 0.68, 0.55])]))
    markers = [obj(f"Marker {i}") for i in range(len(people))]
    return obj("Civilians", children=[obj("Paths", children=paths),
                                      obj("Markers", children=markers),
                                      obj("People", children=people)])


def city(rng):
    counts = {}
    blocks = [block(rng, bx, bz, counts) for bx in range(BLOCKS) for bz in range(BLOCKS)]
    objects = ground() + [obj("City", children=blocks), traffic(rng), civilians(rng)]
    counts["Cars"] = 40
    return objects, counts
