"""The generic transforming model of the object transformation and its two clips.

The model stands like the walking robot (about 6.3 m tall, facing +Z, feet on its root's
origin) and is built the same way: parts are empty pivots of scale 1 whose boxes, cylinders and
spheres are their children, so turning a part never shears what hangs below it. Part paths
below the model's root:

    Hips                                   pelvis, 3 m above the feet
    Hips/Torso                             chest, back pack; the arms, the head and the plates
    Hips/Torso/Neck                        the head
    Hips/Torso/Left Plate, Right Plate     shoulder plates, hinged beside the head
    Hips/Torso/Left Arm/Left Forearm       (and the right one)
    Hips/Left Leg/Left Shin/Left Foot      (and the right one)
    Hips/Left Leg/Left Shin/Left Front Wheel, Left Back Wheel   (and the right ones)

"robot to shape" folds the figure into a low, compact body on four wheels: the legs fold under
it (the thighs swing forward, the shins tuck under them), the torso lies forward over the thighs
with the arms along its sides, the head sinks into the chest and the plates close over it, and
the wheels, shin guards while it stands, swing out to the sides. "shape to robot" is the same
played the other way. Both hold their last pose (they end once). Each part moves in its own
window of the clip with an eased start and stop, keyed every 0.1 s; numbers are rounded and
nothing is random, so the same code always writes the same files.
"""

import math

from .scene import component, obj, shape

LENGTH = 2.0  # seconds of each change
STEP = 0.1  # seconds between keys
SOUND_AT = (0.5, 1.3)  # seconds into "robot to shape": the legs lock, the plates close

COLOURS = {"body": [0.62, 0.64, 0.68], "trim": [0.95, 0.72, 0.15],
           "joint": [0.22, 0.23, 0.26], "visor": [0.35, 0.85, 1.0]}
TYRE = [0.12, 0.12, 0.13]

SIDES = (("Left", -1), ("Right", 1))


def _pose(position, rotation=(0, 0, 0)):
    return {"position": list(position), "rotation": list(rotation)}


def poses():
    """Each part's rest pose (the standing robot), folded pose (the shape) and the window of
    "robot to shape" in which it moves: {path: (rest, folded, (start, end))}. Positions and
    rotations (Euler degrees about one axis each) are local to the part's parent."""
    parts = {
        # Its height follows from the rest: it keeps the lowest point on the ground.
        "Hips": (_pose([0, 3, 0]), _pose([0, 3, 0]), (0.0, LENGTH)),
        # Lies forward (+90 about X) and rides up over the folded thighs.
        "Hips/Torso": (_pose([0, 0.3, 0]), _pose([0, 0.75, -0.1], [90, 0, 0]), (0.5, 1.4)),
        "Hips/Torso/Neck": (_pose([0, 2.1, 0]), _pose([0, 1.5, 0]), (1.0, 1.5)),
    }
    for side, s in SIDES:
        torso, leg = "Hips/Torso", f"Hips/{side} Leg"
        shin = f"{leg}/{side} Shin"
        parts[f"{torso}/{side} Plate"] = (
            _pose([s * 1.0, 2.05, 0], [0, 0, -s * 15]),
            _pose([s * 1.0, 2.05, 0], [0, 0, s * 55]), (1.2, 1.8))
        parts[f"{torso}/{side} Arm"] = (
            _pose([s * 1.25, 1.8, 0], [0, 0, s * 5]), _pose([s * 1.25, 1.8, 0]), (0.5, 1.4))
        parts[f"{torso}/{side} Arm/{side} Forearm"] = (
            _pose([0, -1.25, 0], [-12, 0, 0]), _pose([0, -1.25, 0]), (0.5, 1.4))
        parts[leg] = (_pose([s * 0.55, -0.15, 0]), _pose([s * 0.55, -0.15, 0], [-90, 0, 0]),
                      (0.0, 1.0))
        # The knee bends right round and slides down, so the shin lies under the thigh.
        parts[shin] = (_pose([0, -1.35, 0]), _pose([0, -1.35, -0.6], [180, 0, 0]), (0.0, 1.0))
        parts[f"{shin}/{side} Foot"] = (_pose([0, -1.25, 0]),
                                        _pose([0, -1.25, 0], [-90, 0, 0]), (0.3, 1.0))
        for wheel, height in (("Front", -0.3), ("Back", -0.9)):
            parts[f"{shin}/{side} {wheel} Wheel"] = (
                _pose([s * 0.3, height, 0.05]), _pose([s * 0.3, height, 0.05], [0, s * 90, 0]),
                (1.4, 2.0))
    return parts


def _arm(side, rest, c):
    hand = shape("Fist", "box", [0, -1.4, 0.02], [0.5, 0.5, 0.55], c["joint"])
    forearm = obj(f"{side} Forearm", **rest[f"Hips/Torso/{side} Arm/{side} Forearm"], children=[
        shape("Elbow", "sphere", [0, 0, 0], [0.42, 0.42, 0.42], c["joint"]),
        shape("Forearm", "cylinder", [0, -0.57, 0], [0.4, 0.55, 0.4], c["body"]), hand])
    return obj(f"{side} Arm", **rest[f"Hips/Torso/{side} Arm"], children=[
        shape("Shoulder", "sphere", [0, 0, 0], [0.7, 0.7, 0.7], c["joint"]),
        shape("Upper arm", "box", [0, -0.62, 0], [0.45, 1.1, 0.45], c["body"]), forearm])


def _wheel(side, which, rest, shin, c):
    # A shin guard while the robot stands: the tyre's face points forward until it swings out.
    return obj(f"{side} {which} Wheel", **rest[f"{shin}/{side} {which} Wheel"], children=[
        shape("Tyre", "cylinder", [0, 0, 0.35], [1.1, 0.1, 1.1], TYRE, rotation=[90, 0, 0]),
        shape("Hub", "cylinder", [0, 0, 0.42], [0.5, 0.04, 0.5], c["trim"], rotation=[90, 0, 0])])


def _leg(side, rest, c):
    leg = f"Hips/{side} Leg"
    shin = f"{leg}/{side} Shin"
    foot = obj(f"{side} Foot", **rest[f"{shin}/{side} Foot"], children=[
        shape("Boot", "box", [0, -0.12, 0.2], [0.7, 0.3, 1.1], c["joint"])])
    lower = obj(f"{side} Shin", **rest[shin], children=[
        shape("Knee", "sphere", [0, 0, 0.05], [0.55, 0.55, 0.55], c["joint"]),
        shape("Shin", "cylinder", [0, -0.62, 0], [0.5, 0.58, 0.5], c["body"]), foot,
        _wheel(side, "Front", rest, shin, c), _wheel(side, "Back", rest, shin, c)])
    return obj(f"{side} Leg", **rest[leg], children=[
        shape("Thigh", "box", [0, -0.68, 0], [0.62, 1.25, 0.62], c["body"]), lower])


def model(name, controller, sound, head_point, colours=None):
    """The model's object tree, switched off; `head_point` is where the camera point "Head"
    stands above the root; `colours` may override "body", "trim", "joint" and "visor"."""
    c = dict(COLOURS)
    c.update(colours or {})
    rest = {path: pose for path, (pose, _, _) in poses().items()}
    neck = obj("Neck", **rest["Hips/Torso/Neck"], children=[
        shape("Collar", "cylinder", [0, 0.08, 0], [0.35, 0.12, 0.35], c["joint"]),
        shape("Helmet", "box", [0, 0.45, 0], [0.8, 0.7, 0.8], c["body"]),
        shape("Visor", "box", [0, 0.5, 0.39], [0.62, 0.18, 0.06], c["visor"])])
    plates = [obj(f"{side} Plate", **rest[f"Hips/Torso/{side} Plate"], children=[
        shape("Plate", "box", [0, 0.6, 0], [0.12, 1.2, 1.2], c["trim"])]) for side, _ in SIDES]
    torso = obj("Torso", **rest["Hips/Torso"], children=[
        shape("Waist", "cylinder", [0, 0.15, 0], [1.1, 0.2, 0.8], c["joint"]),
        shape("Chest", "box", [0, 1.15, 0], [2.0, 1.6, 1.1], c["body"]),
        shape("Chest plate", "box", [0, 1.35, 0.56], [1.3, 0.8, 0.08], c["trim"]),
        shape("Back pack", "box", [0, 1.25, -0.7], [1.2, 1.1, 0.35], c["joint"]),
        neck, *plates, *[_arm(side, rest, c) for side, _ in SIDES]])
    hips = obj("Hips", **rest["Hips"], children=[
        shape("Pelvis", "box", [0, 0, 0], [1.5, 0.5, 0.9], c["joint"]), torso,
        *[_leg(side, rest, c) for side, _ in SIDES]])
    return obj(name, active=False, components=[
        component("Animator", controller=controller),
        component("AudioSource", clip=sound, playOnAwake=False)],
        children=[hips, obj("Head", position=head_point)])


def _ease(x):
    """0 to 1 with a gentle start and stop."""
    x = min(1.0, max(0.0, x))
    return x * x * (3 - 2 * x)


def _r(x):
    return round(x + 0.0, 3)


def _times(window):
    start, end = window
    times = {0.0, LENGTH, start, end}
    t = start
    while t < end:
        times.add(round(t, 3))
        t += STEP
    return sorted(times)


def _value(rest, folded, window, channel, t):
    start, end = window
    k = _ease((t - start) / (end - start))
    return [x + (y - x) * k for x, y in zip(rest[channel], folded[channel])]


# ---- where the parts stand: a small forward kinematics of the model, to keep it on the ground

def _mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(len(b))) for j in range(len(b[0]))]
            for i in range(len(a))]


def _matrix(position, rotation, scale):
    """Local to parent, rotating about Z, then X, then Y (the engine's order)."""
    x, y, z = (math.radians(a) for a in rotation)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]
    r = _mul(ry, _mul(rx, rz))
    r = [[r[i][j] * scale[j] for j in range(3)] for i in range(3)]
    return [r[0] + [position[0]], r[1] + [position[1]], r[2] + [position[2]], [0, 0, 0, 1]]


def _lowest(node, parent, path, pose):
    """The lowest height any shape below `node` reaches, its parts posed by `pose`."""
    here = f"{path}/{node['name']}" if path else node["name"]
    position, rotation = pose.get(here, (node.get("position", [0, 0, 0]),
                                         node.get("rotation", [0, 0, 0])))
    m = _mul(parent, _matrix(position, rotation, node.get("scale", [1, 1, 1])))
    low = math.inf
    renderers = [c for c in node.get("components", []) if c["type"] == "MeshRenderer"]
    if renderers:
        tall = 2 if renderers[0]["fields"]["mesh"] == "cylinder" else 1
        for cx in (-0.5, 0.5):
            for cy in (-0.5 * tall, 0.5 * tall):
                for cz in (-0.5, 0.5):
                    low = min(low, _mul(m, [[cx], [cy], [cz], [1]])[1][0])
    for child in node.get("children", []):
        low = min(low, _lowest(child, m, here, pose))
    return low


def _pose_at(t):
    return {path: (_value(rest, folded, window, "position", t),
                   _value(rest, folded, window, "rotation", t))
            for path, (rest, folded, window) in poses().items()}


def _hips_heights(times):
    """The height of the hips at each time that keeps the model's lowest point where it is at
    rest: the figure sinks onto its folding legs and then its wheels instead of sinking into
    the ground or floating."""
    tree = model("Generic", "", "", [0, 0, 0])
    identity = [[1 if i == j else 0 for j in range(4)] for i in range(4)]
    rest_hips = poses()["Hips"][0]["position"][1]
    heights = {}
    for t in times:
        pose = _pose_at(t)
        pose["Hips"] = ([0, rest_hips, 0], pose["Hips"][1])
        heights[t] = rest_hips - min(_lowest(c, identity, "", pose) for c in tree["children"])
    floor = heights[0.0] - rest_hips
    return {t: h - floor for t, h in heights.items()}


def _track(path, rest, folded, window):
    track = {"path": path}
    if path == "Hips":
        track["position"] = [[_r(t), [0, _r(h), 0]]
                             for t, h in sorted(_hips_heights(_times(window)).items())]
        return track
    for channel in ("position", "rotation"):
        if rest[channel] == folded[channel]:
            continue
        track[channel] = [[_r(t), [_r(x) for x in _value(rest, folded, window, channel, t)]]
                          for t in _times(window)]
    return track


def to_shape_clip():
    tracks = [_track(path, rest, folded, window)
              for path, (rest, folded, window) in poses().items()]
    return {"length": LENGTH, "loop": False,
            "events": [{"time": t, "method": "Play"} for t in SOUND_AT],
            "tracks": [t for t in tracks if len(t) > 1]}


def reversed_clip(clip):
    """The same motion played from its end to its start."""
    def back(keys):
        return [[_r(clip["length"] - t), v] for t, v in reversed(keys)]
    tracks = []
    for track in clip["tracks"]:
        t = {"path": track["path"]}
        t.update({c: back(track[c]) for c in ("position", "rotation") if c in track})
        tracks.append(t)
    events = [{"time": _r(clip["length"] - e["time"]), "method": e["method"]}
              for e in reversed(clip["events"])]
    return {"length": clip["length"], "loop": False, "events": events, "tracks": tracks}


def clips():
    """The two clips by file name (assets/animations/NAME.json)."""
    forward = to_shape_clip()
    return {"generic_robot_to_shape": forward,
            "generic_shape_to_robot": reversed_clip(forward)}

