"""The walking robot built of primitives, its bones, and the animation it plays.

`robot_model(name, colours)` returns a scene-JSON object tree (the format of assets/scenes/*.json)
of a humanoid robot about 6.3 m tall, facing +Z, standing with its feet on its root's origin.
Bones are empty objects (scale 1, so that turning one never shears what hangs below it); the
boxes, cylinders and spheres that show the robot are their children. Bone paths below the root:

    Hips                                           hip joint, 3.02 m above the feet
    Hips/Spine                                     small of the back
    Hips/Spine/Head                                neck
    Hips/Spine/LeftUpperArm                        left shoulder (the robot's left is -X)
    Hips/Spine/LeftUpperArm/LeftLowerArm           left elbow
    Hips/Spine/LeftUpperArm/LeftLowerArm/LeftHand  left wrist
    Hips/Spine/RightUpperArm ... /RightLowerArm ... /RightHand   the same on the right (+X)
    Hips/LeftUpperLeg                              left hip
    Hips/LeftUpperLeg/LeftLowerLeg                 left knee
    Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot        left ankle
    Hips/RightUpperLeg ... /RightLowerLeg ... /RightFoot         the same on the right

Other named objects: "Hips/Spine/Head/Helmet" (the head's box, where a head collider goes),
"Hips/Spine/RightUpperArm/RightLowerArm/RightHand/Fist" and the left one (where a hand trigger
goes), "Hips/RightUpperLeg/RightLowerLeg/RightFoot/Boot" (the kicking foot).

The root carries an Animator playing controller "robot" with avatar "robot" (the map above,
written to assets/avatars/robot.json). Root motion is reported, not applied: the robot's
character moves its body by the animator's position change each step.

`write_robot_animation(assets_dir)` writes that controller (assets/animators/robot.json), its
clips (assets/animations/robot_*.json) and the avatar. Angles are degrees about the bone's own
axes: +X swings a hanging limb backward (so legs step forward with negative X, knees bend with
positive X, elbows with negative X, and a spine leans forward with positive X); +Z swings a
hanging limb toward +X, the robot's right. Everything is computed, nothing is
random, numbers are rounded: the same code always writes the same files.

Index: bones and the model (BONES, robot_model) at the top; "---- clips" (keys, gaits, poses,
robot_clips); "---- the controller" (parameters, transitions, robot_controller); "---- files"
(write_robot_animation).
"""

import math
from pathlib import Path

from content import write_json, write_text

from .scene import clip_text

HEIGHT_OF_HIPS = 3.02  # metres above the soles

BONES = {
    "Hips": "Hips",
    "Spine": "Hips/Spine",
    "Head": "Hips/Spine/Head",
    "LeftUpperArm": "Hips/Spine/LeftUpperArm",
    "LeftLowerArm": "Hips/Spine/LeftUpperArm/LeftLowerArm",
    "LeftHand": "Hips/Spine/LeftUpperArm/LeftLowerArm/LeftHand",
    "RightUpperArm": "Hips/Spine/RightUpperArm",
    "RightLowerArm": "Hips/Spine/RightUpperArm/RightLowerArm",
    "RightHand": "Hips/Spine/RightUpperArm/RightLowerArm/RightHand",
    "LeftUpperLeg": "Hips/LeftUpperLeg",
    "LeftLowerLeg": "Hips/LeftUpperLeg/LeftLowerLeg",
    "LeftFoot": "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot",
    "RightUpperLeg": "Hips/RightUpperLeg",
    "RightLowerLeg": "Hips/RightUpperLeg/RightLowerLeg",
    "RightFoot": "Hips/RightUpperLeg/RightLowerLeg/RightFoot",
}

DEFAULT_COLOURS = {
    "body": [0.72, 0.16, 0.12],    # armour plates
    "trim": [0.85, 0.78, 0.25],    # chest plate, helmet crest
    "joint": [0.22, 0.23, 0.26],   # shoulders, hips, knees, hands
    "visor": [0.35, 0.85, 1.0],
}


def _r(x):
    return round(x + 0.0, 3)


def _part(name, mesh, position, scale, colour, rotation=None):
    obj = {"name": name, "position": [_r(v) for v in position],
           "scale": [_r(v) for v in scale],
           "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "color": colour}}]}
    if rotation:
        obj["rotation"] = [_r(v) for v in rotation]
    return obj


def _bone(name, position, children):
    return {"name": name, "position": [_r(v) for v in position], "children": children}


def _arm(side, c):
    s = -1 if side == "Left" else 1
    hand = _bone(f"{side}Hand", [0, -1.15, 0], [
        _part("Fist", "box", [0, -0.25, 0.02], [0.5, 0.5, 0.55], c["joint"])])
    lower = _bone(f"{side}LowerArm", [0, -1.25, 0], [
        _part("Elbow", "sphere", [0, 0, 0], [0.42, 0.42, 0.42], c["joint"]),
        _part("Forearm", "cylinder", [0, -0.57, 0], [0.4, 0.55, 0.4], c["body"]),
        hand])
    return _bone(f"{side}UpperArm", [s * 1.25, 1.8, 0], [
        _part("Shoulder", "sphere", [0, 0, 0], [0.7, 0.7, 0.7], c["joint"]),
        _part("Upper arm", "box", [0, -0.62, 0], [0.45, 1.1, 0.45], c["body"]),
        lower])


def _leg(side, c):
    s = -1 if side == "Left" else 1
    foot = _bone(f"{side}Foot", [0, -1.25, 0], [
        _part("Boot", "box", [0, -0.12, 0.2], [0.7, 0.3, 1.1], c["joint"])])
    lower = _bone(f"{side}LowerLeg", [0, -1.35, 0], [
        _part("Knee", "sphere", [0, 0, 0.05], [0.55, 0.55, 0.55], c["joint"]),
        _part("Shin", "cylinder", [0, -0.62, 0], [0.5, 0.58, 0.5], c["body"]),
        foot])
    return _bone(f"{side}UpperLeg", [s * 0.55, -0.15, 0], [
        _part("Thigh", "box", [0, -0.68, 0], [0.62, 1.25, 0.62], c["body"]),
        lower])


def robot_model(name, colours=None):
    """The robot's object tree; `colours` may override "body", "trim", "joint" and "visor"."""
    c = dict(DEFAULT_COLOURS)
    c.update(colours or {})
    head = _bone("Head", [0, 2.1, 0], [
        _part("Neck", "cylinder", [0, 0.08, 0], [0.35, 0.12, 0.35], c["joint"]),
        _part("Helmet", "box", [0, 0.45, 0], [0.8, 0.7, 0.8], c["body"]),
        _part("Crest", "box", [0, 0.84, -0.05], [0.14, 0.12, 0.7], c["trim"]),
        _part("Visor", "box", [0, 0.5, 0.39], [0.62, 0.18, 0.06], c["visor"]),
        _part("Antenna", "cylinder", [0.3, 1.0, -0.2], [0.05, 0.25, 0.05], c["joint"])])
    spine = _bone("Spine", [0, 0.3, 0], [
        _part("Waist", "cylinder", [0, 0.15, 0], [1.1, 0.2, 0.8], c["joint"]),
        _part("Torso", "box", [0, 1.15, 0], [2.0, 1.6, 1.1], c["body"]),
        _part("Chest plate", "box", [0, 1.35, 0.56], [1.3, 0.8, 0.08], c["trim"]),
        _part("Back pack", "box", [0, 1.25, -0.7], [1.2, 1.1, 0.35], c["joint"]),
        head, _arm("Left", c), _arm("Right", c)])
    hips = _bone("Hips", [0, HEIGHT_OF_HIPS, 0], [
        _part("Pelvis", "box", [0, 0, 0], [1.5, 0.5, 0.9], c["joint"]),
        spine, _leg("Left", c), _leg("Right", c)])
    return {"name": name, "components": [
        {"type": "Animator", "fields": {"controller": "robot", "avatar": "robot",
                                        "applyRootMotion": False}}],
        "children": [hips]}


# ---- clips ----------------------------------------------------------------------------------

def _key(t, v):
    return [_r(t), [_r(x) for x in v]]


def _cyclic(length, fn, samples):
    """Keys of fn(phase 0..1) at `samples` even steps, the last equal to the first."""
    keys = [_key(length * i / samples, fn(i / samples)) for i in range(samples)]
    keys.append(_key(length, fn(0)))
    return keys


def _wave(phase, offset=0.0):
    return math.sin(2 * math.pi * (phase + offset))


def _lift(phase, offset=0.0):
    """Half a sine: up in one half of the cycle, 0 in the other."""
    return max(0.0, math.sin(2 * math.pi * (phase + offset)))


def _gait(length, speed, stride, knee, arm, elbow, lean, bob, side_step=0.0, backward=False,
          arms=True):
    """A looping walk or run: legs swing `stride` degrees about their rest, knees lift in the
    swing, arms counter-swing; the root moves `speed` metres per second (ahead, or sideways for
    `side_step` of +1 right and -1 left)."""
    direction = -1 if backward else 1
    samples = 12
    tracks = []
    for side, offset in (("Left", 0.0), ("Right", 0.5)):
        if side_step:
            # Side steps open and close the legs about Z.
            sign = -1 if side == "Left" else 1
            tracks.append({"bone": f"{side}UpperLeg", "rotation": _cyclic(
                length, lambda p, o=offset, g=sign: [0, 0, g * stride * 0.5 * (1 + _wave(p, o))],
                samples)})
        else:
            tracks.append({"bone": f"{side}UpperLeg", "rotation": _cyclic(
                length, lambda p, o=offset: [direction * -stride * _wave(p, o) - knee * 0.15, 0, 0],
                samples)})
        tracks.append({"bone": f"{side}LowerLeg", "rotation": _cyclic(
            length, lambda p, o=offset: [5 + knee * _lift(p, o + 0.25), 0, 0],
            samples)})
        tracks.append({"bone": f"{side}Foot", "rotation": _cyclic(
            length, lambda p, o=offset: [-8 * _wave(p, o + 0.1), 0, 0], samples)})
        if arms:
            sign = -1 if side == "Left" else 1
            tracks.append({"bone": f"{side}UpperArm", "rotation": _cyclic(
                length, lambda p, o=offset, g=sign: [direction * arm * _wave(p, o), 0, g * 6],
                samples)})
            tracks.append({"bone": f"{side}LowerArm", "rotation": _cyclic(
                length, lambda p, o=offset: [-elbow - 10 * _lift(p, o + 0.5), 0, 0], samples)})
    tracks.append({"bone": "Spine", "rotation": _cyclic(
        length, lambda p: [lean, 6 * _wave(p), 0], samples)})
    tracks.append({"bone": "Hips", "position": _cyclic(
        length, lambda p: [0, HEIGHT_OF_HIPS - bob * 0.5 * (1 + math.cos(4 * math.pi * p)), 0],
        samples), "rotation": _cyclic(length, lambda p: [0, -4 * _wave(p), 0], samples)})
    if side_step:
        travel = [side_step * speed * length, 0, 0]
    else:
        travel = [0, 0, direction * speed * length]
    tracks.append({"path": "", "position": [_key(0, [0, 0, 0]), _key(length, travel)]})
    return {"length": length, "loop": True, "tracks": tracks}


def _posed(length, poses, loop=False, events=None):
    """A clip through key poses: [(time, {bone: [x, y, z] rotation, "Hips@": [x, y, z] position,
    "@": root position}), ...]; a bone keyed in some poses is interpolated between them."""
    channels = {}
    for t, pose in poses:
        for bone, value in pose.items():
            channels.setdefault(bone, []).append(_key(t, value))
    tracks = {}
    for bone in sorted(channels):
        keys = channels[bone]
        if bone == "@":
            tracks.setdefault("", {"path": ""})["position"] = keys
        elif bone.endswith("@"):
            name = bone[:-1]
            tracks.setdefault(name, {"bone": name})["position"] = keys
        else:
            tracks.setdefault(bone, {"bone": bone})["rotation"] = keys
    clip = {"length": length, "loop": loop, "tracks": list(tracks.values())}
    if events:
        clip["events"] = events
    return clip


H = HEIGHT_OF_HIPS

GUARD = {"LeftUpperArm": [-35, 0, -10], "LeftLowerArm": [-95, 0, 0],
         "RightUpperArm": [-35, 0, 10], "RightLowerArm": [-95, 0, 0]}
KICK_ARMS = {"LeftUpperArm": [-25, 0, -75], "LeftLowerArm": [-40, 0, 0],
             "RightUpperArm": [-50, 0, 45], "RightLowerArm": [-60, 0, 0]}  # thrown wide
REST_ARMS = {"LeftUpperArm": [0, 0, -6], "LeftLowerArm": [-12, 0, 0],
             "RightUpperArm": [0, 0, 6], "RightLowerArm": [-12, 0, 0]}
REST_LEGS = {"LeftUpperLeg": [0, 0, 0], "LeftLowerLeg": [5, 0, 0], "LeftFoot": [0, 0, 0],
             "RightUpperLeg": [0, 0, 0], "RightLowerLeg": [5, 0, 0], "RightFoot": [0, 0, 0]}


def _stand(**extra):
    pose = {"Hips@": [0, H, 0], "Hips": [0, 0, 0], "Spine": [0, 0, 0], "Head": [0, 0, 0]}
    pose.update(REST_LEGS)
    pose.update(REST_ARMS)
    pose.update(extra)
    return pose


THIGH = 1.35  # hip joint to knee, metres
SHIN = 1.52   # knee to sole


def _crouched(depth, **extra):
    """Hips lowered by `depth` metres, thighs forward and shins back so the feet stay flat below
    the hips."""
    reach = THIGH + SHIN - depth  # hip joint to sole
    knee_inside = math.acos((THIGH ** 2 + SHIN ** 2 - reach ** 2) / (2 * THIGH * SHIN))
    thigh = math.degrees(math.acos((THIGH ** 2 + reach ** 2 - SHIN ** 2) / (2 * THIGH * reach)))
    knee = 180 - math.degrees(knee_inside)
    pose = _stand(**{"Hips@": [0, H - depth, 0]})
    for side in ("Left", "Right"):
        pose[f"{side}UpperLeg"] = [-thigh, 0, 0]
        pose[f"{side}LowerLeg"] = [knee, 0, 0]
        pose[f"{side}Foot"] = [thigh - knee, 0, 0]
    pose["Spine"] = [knee * 0.2, 0, 0]
    pose.update(extra)
    return pose


def robot_clips():
    """Every clip of the robot by name (without the "robot_" of its file name)."""
    clips = {
        "idle": {"length": 2.4, "loop": True, "tracks": [
            {"bone": "Spine", "rotation": _cyclic(2.4, lambda p: [2 + 1.5 * _wave(p), 0, 0], 6)},
            {"bone": "Head", "rotation": _cyclic(2.4, lambda p: [0, 4 * _wave(p, 0.2), 0], 6)},
            {"bone": "Hips", "position": _cyclic(
                2.4, lambda p: [0, H - 0.03 * (1 + _wave(p)), 0], 6)},
            {"bone": "LeftUpperArm", "rotation": _cyclic(
                2.4, lambda p: [2 * _wave(p), 0, -6 - 2 * _wave(p)], 6)},
            {"bone": "RightUpperArm", "rotation": _cyclic(
                2.4, lambda p: [2 * _wave(p), 0, 6 + 2 * _wave(p)], 6)},
            {"bone": "LeftLowerArm", "rotation": [_key(0, [-12, 0, 0])]},
            {"bone": "RightLowerArm", "rotation": [_key(0, [-12, 0, 0])]}]},
        "walk": _gait(1.2, 2.6, stride=24, knee=45, arm=20, elbow=15, lean=4, bob=0.08),
        "run": _gait(0.76, 7.5, stride=42, knee=95, arm=40, elbow=70, lean=14, bob=0.16),
        # Stepping on the spot while the body twists; the turn itself is the character's.
        "turn_left": _gait(1.0, 0.0, stride=10, knee=35, arm=8, elbow=15, lean=2, bob=0.04),
        "turn_right": _gait(1.0, 0.0, stride=10, knee=35, arm=8, elbow=15, lean=2, bob=0.04),
        "crouch": {"length": 2.0, "loop": True, "tracks": _posed(2.0, [
            (0, _crouched(1.0, **GUARD)), (1.0, _crouched(1.05, **GUARD)),
            (2.0, _crouched(1.0, **GUARD))])["tracks"]},
        "crouch_walk": _gait(1.4, 1.6, stride=20, knee=40, arm=6, elbow=90, lean=22, bob=0.05),
        "armed_idle": _posed(2.0, [(0, _stand(Spine=[3, 0, 0])), (1.0, _stand(Spine=[1, 0, 0])),
                                   (2.0, _stand(Spine=[3, 0, 0]))], loop=True),
        "armed_forward": _gait(1.2, 2.2, stride=22, knee=40, arm=0, elbow=0, lean=6, bob=0.06,
                               arms=False),
        "armed_back": _gait(1.2, 1.6, stride=18, knee=35, arm=0, elbow=0, lean=2, bob=0.05,
                            backward=True, arms=False),
        "strafe_left": _gait(1.0, 1.8, stride=16, knee=30, arm=0, elbow=0, lean=3, bob=0.05,
                             side_step=-1, arms=False),
        "strafe_right": _gait(1.0, 1.8, stride=16, knee=30, arm=0, elbow=0, lean=3, bob=0.05,
                              side_step=1, arms=False),
        # The legs lead by the "JumpLeg" side: tucked up while rising, reaching down falling.
        "jump_rise": _posed(0.5, [(0, _crouched(0.5, **{
            "LeftUpperArm": [-60, 0, -30], "RightUpperArm": [-60, 0, 30],
            "LeftLowerArm": [-40, 0, 0], "RightLowerArm": [-40, 0, 0]}))], loop=True),
        "jump_rise_left": _posed(0.5, [(0, _stand(**{
            "LeftUpperLeg": [-70, 0, 0], "LeftLowerLeg": [100, 0, 0],
            "RightUpperLeg": [15, 0, 0], "RightLowerLeg": [40, 0, 0],
            "LeftUpperArm": [30, 0, -20], "RightUpperArm": [-50, 0, 20]}))], loop=True),
        "jump_rise_right": _posed(0.5, [(0, _stand(**{
            "RightUpperLeg": [-70, 0, 0], "RightLowerLeg": [100, 0, 0],
            "LeftUpperLeg": [15, 0, 0], "LeftLowerLeg": [40, 0, 0],
            "RightUpperArm": [30, 0, 20], "LeftUpperArm": [-50, 0, -20]}))], loop=True),
        "jump_fall": _posed(0.5, [(0, _stand(**{
            "LeftUpperLeg": [-15, 0, -5], "RightUpperLeg": [-5, 0, 5],
            "LeftLowerLeg": [20, 0, 0], "RightLowerLeg": [10, 0, 0],
            "LeftUpperArm": [-20, 0, -55], "RightUpperArm": [-20, 0, 55]}))], loop=True),
        # The right foot strikes at the middle of the clip (the kick box switches off at 48 %).
        # The leg swings up and out to the robot's right while the body leans away and the arms
        # open wide, so the kick reads from the follow camera behind the robot, not only from
        # the front.
        "kick": _posed(1.0, [
            (0.0, _stand(**GUARD)),
            (0.2, _stand(**dict(GUARD, RightUpperLeg=[-45, 0, 35], RightLowerLeg=[110, 0, 0],
                                LeftLowerLeg=[10, 0, 0], Hips=[0, -10, 0],
                                Spine=[-6, -10, 8]))),
            (0.45, _stand(**dict(KICK_ARMS, RightUpperLeg=[-80, 0, 60], RightLowerLeg=[5, 0, 0],
                                 RightFoot=[-20, 0, 0], LeftLowerLeg=[15, 0, 0],
                                 Hips=[0, -15, 12], Spine=[-16, -15, 18],
                                 **{"Hips@": [0, H - 0.15, 0]}))),
            (0.6, _stand(**dict(KICK_ARMS, RightUpperLeg=[-60, 0, 35], RightLowerLeg=[70, 0, 0],
                                Hips=[0, -12, 6], Spine=[-8, -8, 10]))),
            (1.0, _stand(**GUARD))]),
        # Both fists up, then down on the ground in front at 0.35 (the shock at 31 %).
        "ground_attack": _posed(1.2, [
            (0.0, _stand()),
            (0.25, _stand(**{"LeftUpperArm": [-170, 0, -15], "RightUpperArm": [-170, 0, 15],
                             "LeftLowerArm": [-30, 0, 0], "RightLowerArm": [-30, 0, 0],
                             "Spine": [-12, 0, 0]})),
            (0.38, _crouched(1.1, **{"LeftUpperArm": [-60, 0, -5],
                                     "RightUpperArm": [-60, 0, 5],
                                     "LeftLowerArm": [-5, 0, 0], "RightLowerArm": [-5, 0, 0],
                                     "Spine": [55, 0, 0]})),
            (0.8, _crouched(1.0, **{"LeftUpperArm": [-60, 0, -5], "RightUpperArm": [-60, 0, 5],
                                    "LeftLowerArm": [-5, 0, 0], "RightLowerArm": [-5, 0, 0],
                                    "Spine": [50, 0, 0]})),
            (1.2, _stand())]),
        # Down to the car, then up with it: the body; the arms are layer 2's "car pick".
        "car_pick_body": _posed(1.5, [
            (0.0, _stand()),
            (0.5, _crouched(1.2, Spine=[45, 0, 0])),
            (0.9, _crouched(1.2, Spine=[45, 0, 0])),
            (1.5, _stand(Spine=[-4, 0, 0]))]),
        "car_throw_body": _posed(1.2, [
            (0.0, _stand(Spine=[-4, 0, 0])),
            (0.2, _stand(Spine=[-15, -25, 0], RightUpperLeg=[15, 0, 0],
                         LeftUpperLeg=[-20, 0, 0], LeftLowerLeg=[20, 0, 0])),
            (0.35, _stand(Spine=[25, 20, 0], RightUpperLeg=[20, 0, 0],
                          LeftUpperLeg=[-30, 0, 0], LeftLowerLeg=[25, 0, 0])),
            (1.2, _stand())]),
        "car_hold_arms": _posed(1.5, [
            (0.0, dict(REST_ARMS)),
            (0.5, {"LeftUpperArm": [-60, 0, -20], "RightUpperArm": [-60, 0, 20],
                   "LeftLowerArm": [-10, 0, 0], "RightLowerArm": [-10, 0, 0]}),
            (0.9, {"LeftUpperArm": [-60, 0, -20], "RightUpperArm": [-60, 0, 20],
                   "LeftLowerArm": [-10, 0, 0], "RightLowerArm": [-10, 0, 0]}),
            (1.5, {"LeftUpperArm": [-170, 0, -20], "RightUpperArm": [-170, 0, 20],
                   "LeftLowerArm": [-20, 0, 0], "RightLowerArm": [-20, 0, 0]})]),
        # The car leaves the hands at 21 % (0.25 s).
        "car_throw_arms": _posed(1.2, [
            (0.0, {"LeftUpperArm": [-170, 0, -20], "RightUpperArm": [-170, 0, 20],
                   "LeftLowerArm": [-20, 0, 0], "RightLowerArm": [-20, 0, 0]}),
            (0.12, {"LeftUpperArm": [-190, 0, -20], "RightUpperArm": [-190, 0, 20],
                    "LeftLowerArm": [-40, 0, 0], "RightLowerArm": [-40, 0, 0]}),
            (0.3, {"LeftUpperArm": [-80, 0, -15], "RightUpperArm": [-80, 0, 15],
                   "LeftLowerArm": [-5, 0, 0], "RightLowerArm": [-5, 0, 0]}),
            (1.2, dict(REST_ARMS))]),
        "armed_arms": _posed(1.0, [(0, {"RightUpperArm": [-80, -10, 10],
                                        "RightLowerArm": [-25, 0, 0],
                                        "LeftUpperArm": [-75, 25, -10],
                                        "LeftLowerArm": [-45, 0, 0]})], loop=True),
        "fire_recoil": _posed(0.3, [
            (0.0, {"RightUpperArm": [-80, -10, 10], "RightLowerArm": [-25, 0, 0],
                   "LeftUpperArm": [-75, 25, -10], "LeftLowerArm": [-45, 0, 0]}),
            (0.06, {"RightUpperArm": [-92, -10, 10], "RightLowerArm": [-40, 0, 0],
                    "LeftUpperArm": [-86, 25, -10], "LeftLowerArm": [-55, 0, 0]}),
            (0.3, {"RightUpperArm": [-80, -10, 10], "RightLowerArm": [-25, 0, 0],
                   "LeftUpperArm": [-75, 25, -10], "LeftLowerArm": [-45, 0, 0]})]),
        # Falls backward and lies still, the root easing back a little.
        "dead": _posed(2.0, [
            (0.0, _stand()),
            (0.4, _crouched(0.8, Spine=[-10, 0, 0], Head=[-20, 0, 0],
                            **{"LeftUpperArm": [-40, 0, -40], "RightUpperArm": [-40, 0, 40]})),
            (1.1, _stand(**{"Hips@": [0, 0.75, -1.5], "Hips": [-88, 0, 0], "Spine": [-4, 0, 0],
                            "Head": [-10, 20, 0], "LeftUpperArm": [-20, 0, -70],
                            "RightUpperArm": [-10, 0, 60], "LeftUpperLeg": [-12, 0, -8],
                            "RightUpperLeg": [-4, 0, 10]})),
            (1.4, _stand(**{"Hips@": [0, 0.6, -1.6], "Hips": [-90, 0, 0], "Spine": [0, 0, 0],
                            "Head": [0, 25, 0], "LeftUpperArm": [-10, 0, -75],
                            "RightUpperArm": [-5, 0, 65], "LeftUpperLeg": [-10, 0, -8],
                            "RightUpperLeg": [0, 0, 10]})),
            (2.0, _stand(**{"Hips@": [0, 0.6, -1.6], "Hips": [-90, 0, 0], "Spine": [0, 0, 0],
                            "Head": [0, 25, 0], "LeftUpperArm": [-10, 0, -75],
                            "RightUpperArm": [-5, 0, 65], "LeftUpperLeg": [-10, 0, -8],
                            "RightUpperLeg": [0, 0, 10]}))]),
    }
    # The turns twist the hips toward their side.
    for name, sign in (("turn_left", -1), ("turn_right", 1)):
        for track in clips[name]["tracks"]:
            if track.get("bone") == "Hips":
                track["rotation"] = _cyclic(1.0, lambda p, s=sign: [0, s * (12 + 6 * _wave(p)), 0],
                                            6)
    return clips


# ---- the controller -------------------------------------------------------------------------

PARAMETERS = [
    ("CharacterMode", "int"), ("Armed", "int"),
    ("Forward", "float"), ("Turn", "float"), ("Forward Input", "float"),
    ("Horizontal Input", "float"), ("Yaw", "float"), ("Jump", "float"), ("JumpLeg", "float"),
    ("Fire", "bool"), ("kick", "bool"), ("GroundAttack", "bool"), ("Crouch", "bool"),
    ("OnGround", "bool"),
    ("fireplay", "trigger"), ("CarPick", "trigger"), ("CarThrow", "trigger"), ("Dead", "trigger"),
]


def _when(parameter, **test):
    condition = {"parameter": parameter}
    condition.update(test)
    return condition


def _go(source, target, conditions=None, duration=0.0, exit_time=None):
    t = {"from": source, "to": target}
    if conditions:
        t["conditions"] = conditions
    if exit_time is not None:
        t["exitTime"] = exit_time
    if duration:
        t["duration"] = duration
    return t


def robot_controller():
    free = _when("CharacterMode", equals=0)
    armed = _when("CharacterMode", equals=1)
    grounded_states = ("Grounded", "Movement")
    base = {
        "name": "Base Layer", "default": "Grounded",
        "states": [
            {"name": "Grounded", "blend": {"parameters": ["Turn", "Forward"], "type": "cartesian",
                                           "motions": [
                {"clip": "robot_idle", "position": [0, 0]},
                {"clip": "robot_walk", "position": [0, 0.5]},
                {"clip": "robot_run", "position": [0, 1]},
                {"clip": "robot_turn_left", "position": [-1, 0]},
                {"clip": "robot_turn_right", "position": [1, 0]}]}},
            {"name": "Movement", "blend": {"parameters": ["Horizontal Input", "Forward Input"],
                                           "type": "directional", "motions": [
                {"clip": "robot_armed_idle", "position": [0, 0]},
                {"clip": "robot_armed_forward", "position": [0, 0.5]},
                {"clip": "robot_armed_back", "position": [0, -0.5]},
                {"clip": "robot_strafe_left", "position": [-0.5, 0]},
                {"clip": "robot_strafe_right", "position": [0.5, 0]}]}},
            {"name": "Airborne", "blend": {"parameters": ["JumpLeg", "Jump"], "type": "cartesian",
                                           "motions": [
                {"clip": "robot_jump_rise", "position": [0, 9]},
                {"clip": "robot_jump_rise_left", "position": [-1, 9]},
                {"clip": "robot_jump_rise_right", "position": [1, 9]},
                {"clip": "robot_jump_fall", "position": [0, -9]}]}},
            {"name": "Crouching", "blend": {"parameter": "Forward", "motions": [
                {"clip": "robot_crouch", "threshold": 0},
                {"clip": "robot_crouch_walk", "threshold": 1}]}},
            {"name": "KB_p_MidKickFront_R", "clip": "robot_kick"},
            {"name": "KB_GroundAttack", "clip": "robot_ground_attack"},
            {"name": "CarPickUp", "clip": "robot_car_pick_body"},
            {"name": "CarThrow", "clip": "robot_car_throw_body"},
            {"name": "Dead", "clip": "robot_dead"},
        ],
        "transitions": [
            _go("Any", "Dead", [_when("Dead")], 0.15),
            _go("Grounded", "Movement", [armed], 0.2),
            _go("Movement", "Grounded", [free], 0.2),
        ],
    }
    t = base["transitions"]
    for s in grounded_states:
        t.append(_go(s, "Airborne", [_when("OnGround", **{"is": False})], 0.15))
        t.append(_go(s, "KB_p_MidKickFront_R", [_when("kick", **{"is": True})], 0.1))
        t.append(_go(s, "KB_GroundAttack", [_when("GroundAttack", **{"is": True})], 0.1))
        t.append(_go(s, "CarPickUp", [_when("CarPick")], 0.15))
        t.append(_go(s, "CarThrow", [_when("CarThrow")], 0.1))
    t.append(_go("Grounded", "Crouching", [_when("Crouch", **{"is": True})], 0.25))
    t.append(_go("Crouching", "Grounded", [_when("Crouch", **{"is": False})], 0.25))
    t.append(_go("Crouching", "Airborne", [_when("OnGround", **{"is": False})], 0.15))
    for s, after in (("Airborne", 0.1), ("KB_p_MidKickFront_R", 0.15), ("KB_GroundAttack", 0.2),
                     ("CarPickUp", 0.2), ("CarThrow", 0.2)):
        exit_time = None if s == "Airborne" else 1
        landed = [_when("OnGround", **{"is": True})] if s == "Airborne" else []
        t.append(_go(s, "Grounded", landed + [free], after, exit_time))
        t.append(_go(s, "Movement", landed + [armed], after, exit_time))

    arms = {
        "name": "Arms", "default": "Unarmed",
        "states": [
            {"name": "Unarmed", "clip": 1.0, "loop": True},
            {"name": "Armed", "clip": "robot_armed_arms"},
            {"name": "Fire", "clip": "robot_fire_recoil"},
        ],
        "transitions": [
            _go("Any", "Fire", [_when("fireplay")]),
            _go("Unarmed", "Armed", [_when("Armed", equals=1)], 0.2),
            _go("Armed", "Unarmed", [_when("Armed", notEquals=1)], 0.2),
            _go("Armed", "Fire", [_when("Fire", **{"is": True})]),
            _go("Fire", "Armed", [_when("Armed", equals=1)], 0.05, exit_time=1),
            _go("Fire", "Unarmed", [_when("Armed", notEquals=1)], 0.1, exit_time=1),
        ],
    }
    car = {
        "name": "Car", "default": "empty",
        "states": [
            {"name": "empty", "clip": 1.0, "loop": True},
            {"name": "car pick", "clip": "robot_car_hold_arms"},
            {"name": "car throw", "clip": "robot_car_throw_arms"},
        ],
        "transitions": [
            _go("empty", "car pick", [_when("CarPick")], 0.15),
            _go("car pick", "car throw", [_when("CarThrow")], 0.05),
            _go("car throw", "empty", None, 0.2, exit_time=1),
            _go("Any", "empty", [_when("Dead")], 0.15),
        ],
    }
    return {
        "parameters": [dict({"name": n, "type": k}, **({"default": True} if n == "OnGround"
                                                       else {}))
                       for n, k in PARAMETERS],
        "layers": [base, arms, car],
    }


# ---- files ----------------------------------------------------------------------------------

def write_robot_animation(assets_dir):
    """Writes the robot's controller, clips and avatar under `assets_dir`; returns the paths."""
    assets = Path(assets_dir)
    written = []
    for name, clip in robot_clips().items():
        path = assets / "animations" / f"robot_{name}.json"
        write_text(path, clip_text(clip))
        written.append(path)
    path = assets / "animators" / "robot.json"
    write_json(path, robot_controller())
    written.append(path)
    path = assets / "avatars" / "robot.json"
    write_json(path, {"bones": BONES})
    written.append(path)
    return written
