"""The player's walking robot: a model of primitives on a skeleton of named bones, its body and
its animator controller with the parameters and states the robot's control reads.

The model here is a stand-in of the same shape as the rigged robot of tools/level/rig.py, which
replaces it when that lands: the same bone names (BONES), so that the game's components sit on
the same bones either way. About 10 m tall: a car (4.4 m) fits in its hand.
"""

from .scene import body, component, obj, shape

HEIGHT = 10.0
CONTROLLER = "level_robot"

# Bone paths below the robot's root, as the robot's behaviours find them.
BONES = {
    "hips": "Hips",
    "spine": "Hips/Spine",
    "chest": "Hips/Spine/Chest",
    "head": "Hips/Spine/Chest/Neck/Head",
    "hand_l": "Hips/Spine/Chest/Shoulder.L/UpperArm.L/LowerArm.L/Hand.L",
    "hand_r": "Hips/Spine/Chest/Shoulder.R/UpperArm.R/LowerArm.R/Hand.R",
    "foot_l": "Hips/UpperLeg.L/LowerLeg.L/Foot.L",
    "foot_r": "Hips/UpperLeg.R/LowerLeg.R/Foot.R",
    "camera_target": "CameraTarget",
    "punch_impact": "PunchImpactPosition",
}


def limb(name, length, width, colour, child=None, rotation=None, position=None):
    """A bone at the top of a limb segment hanging down `length` metres."""
    children = [shape("Mesh", "box", [0, -length / 2, 0], [width, length, width], colour)]
    if child:
        children.append(child)
    return obj(name, position=position, rotation=rotation, children=children)


def arm(side, colours):
    s = -1 if side == "L" else 1
    main, trim, joint = colours
    hand = obj(f"Hand.{side}", position=[0, -2.0, 0], children=[
        shape("Mesh", "box", [0, -0.4, 0], [0.8, 0.8, 0.8], joint)])
    lower = limb(f"LowerArm.{side}", 2.0, 0.8, trim, hand, position=[0, -2.0, 0])
    upper = limb(f"UpperArm.{side}", 2.0, 0.95, main, lower, position=[s * 0.3, 0, 0])
    return obj(f"Shoulder.{side}", position=[s * 1.75, 1.7, 0], children=[
        shape("Mesh", "sphere", [0, 0, 0], [1.2, 1.2, 1.2], joint), upper])


def leg(side, colours):
    s = -1 if side == "L" else 1
    main, trim, joint = colours
    foot = obj(f"Foot.{side}", position=[0, -2.2, 0], children=[
        shape("Mesh", "box", [0, -0.25, 0.35], [1.1, 0.5, 1.8], joint)])
    lower = limb(f"LowerLeg.{side}", 2.2, 1.0, trim, foot, position=[0, -2.3, 0])
    return limb(f"UpperLeg.{side}", 2.3, 1.15, main, lower, position=[s * 0.8, 0, 0])


def robot_model(name, colours):
    """The scene object tree of a robot of primitives whose root is `name` and whose feet stand
    at the root's origin. `colours` = (main, trim, joints)."""
    main, trim, joint = colours
    head = obj("Head", position=[0, 0.5, 0], children=[
        shape("Mesh", "box", [0, 0.55, 0], [1.3, 1.1, 1.2], main),
        shape("Visor", "box", [0, 0.65, 0.58], [1.0, 0.3, 0.1], [0.3, 0.85, 1.0])])
    chest = obj("Chest", position=[0, 1.2, 0], children=[
        shape("Mesh", "box", [0, 1.0, 0], [3.0, 2.2, 1.8], main),
        shape("Plate", "box", [0, 1.1, 0.92], [1.8, 1.2, 0.1], trim),
        obj("Neck", position=[0, 2.1, 0], children=[
            shape("Mesh", "cylinder", [0, 0.25, 0], [0.5, 0.25, 0.5], joint), head]),
        arm("L", colours), arm("R", colours)])
    spine = obj("Spine", position=[0, 0.4, 0], children=[
        shape("Mesh", "box", [0, 0.6, 0], [2.0, 1.2, 1.4], joint), chest])
    hips = obj("Hips", position=[0, 4.8, 0], children=[
        shape("Mesh", "box", [0, 0, 0], [2.4, 0.9, 1.5], trim), spine, leg("L", colours),
        leg("R", colours)])
    return obj(name, children=[hips,
                               obj("CameraTarget", position=[0, 7.5, 0]),
                               obj("PunchImpactPosition", position=[0, 0, 2.5])])


def walking_robot(name, position, yaw, colours):
    """The walking form: the model with the robot's body, capsule and animator."""
    model = robot_model(name, colours)
    model.update({"tag": "Player", "position": position, "rotation": [0, yaw, 0]})
    model["components"] = [
        component("Animator", controller=CONTROLLER),
        body(mass=50000, kinematic=False, drag=0, angular_drag=0.05),
        component("CapsuleCollider", center=[0, HEIGHT / 2, 0], radius=1.8, height=HEIGHT),
        component("MinimapItem", color=[0.2, 0.6, 1.0, 1]),
    ]
    # The body turns only by the robot's own steering.
    model["components"][1]["fields"].update(
        {"freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True})
    return model


def controller():
    """The robot's animator controller: the parameters and state names the on-foot control,
    the kick box and the car actions read. Clip lengths in seconds."""
    params = ([{"name": n, "type": "int"} for n in ("CharacterMode", "Armed")] +
              [{"name": n, "type": "float"} for n in ("Forward", "Turn", "Forward Input",
                                                      "Horizontal Input", "Yaw", "Jump",
                                                      "JumpLeg")] +
              [{"name": n, "type": "bool"} for n in ("Fire", "kick", "GroundAttack", "Crouch")] +
              [{"name": "OnGround", "type": "bool", "default": True}] +
              [{"name": n, "type": "trigger"} for n in ("CarPick", "CarThrow", "Dead",
                                                        "fireplay")])
    base = {"name": "Base", "default": "Grounded", "states": [
        {"name": "Grounded", "clip": 1, "loop": True},
        {"name": "Movement", "clip": 1.1, "loop": True},
        {"name": "Airborne", "clip": 1, "loop": True},
        {"name": "KB_p_MidKickFront_R", "clip": 0.9},
        {"name": "KB_GroundAttack", "clip": 1.4},
        {"name": "CarPickUp", "clip": 1.6},
        {"name": "CarThrow", "clip": 1.3},
        {"name": "Dead", "clip": 2}],
        "transitions": [
            {"from": "Grounded", "to": "Movement",
             "conditions": [{"parameter": "Forward", "greater": 0.1}]},
            {"from": "Movement", "to": "Grounded",
             "conditions": [{"parameter": "Forward", "less": 0.1}]},
            {"from": "Grounded", "to": "Airborne", "conditions": [{"parameter": "OnGround",
                                                                   "is": False}]},
            {"from": "Movement", "to": "Airborne", "conditions": [{"parameter": "OnGround",
                                                                   "is": False}]},
            {"from": "Airborne", "to": "Grounded", "conditions": [{"parameter": "OnGround",
                                                                   "is": True}]},
            {"from": "Grounded", "to": "KB_p_MidKickFront_R",
             "conditions": [{"parameter": "kick", "is": True}]},
            {"from": "Movement", "to": "KB_p_MidKickFront_R",
             "conditions": [{"parameter": "kick", "is": True}]},
            {"from": "KB_p_MidKickFront_R", "to": "Grounded", "exitTime": 1},
            {"from": "Grounded", "to": "KB_GroundAttack",
             "conditions": [{"parameter": "GroundAttack", "is": True}]},
            {"from": "KB_GroundAttack", "to": "Grounded", "exitTime": 1},
            {"from": "Grounded", "to": "CarPickUp", "conditions": [{"parameter": "CarPick"}]},
            {"from": "CarPickUp", "to": "Grounded", "exitTime": 1},
            {"from": "Grounded", "to": "CarThrow", "conditions": [{"parameter": "CarThrow"}]},
            {"from": "CarThrow", "to": "Grounded", "exitTime": 1},
            {"from": "Any", "to": "Dead", "conditions": [{"parameter": "Dead"}]}]}
    arms = {"name": "Arms", "default": "Idle", "states": [{"name": "Idle", "clip": 1,
                                                           "loop": True}]}
    car = {"name": "Car", "default": "empty", "states": [
        {"name": "empty", "clip": 1, "loop": True},
        {"name": "car pick", "clip": 1.6},
        {"name": "car throw", "clip": 1.3}],
        "transitions": [
            {"from": "empty", "to": "car pick", "conditions": [{"parameter": "CarPick"}]},
            {"from": "car pick", "to": "empty", "exitTime": 1},
            {"from": "empty", "to": "car throw", "conditions": [{"parameter": "CarThrow"}]},
            {"from": "car throw", "to": "empty", "exitTime": 1}]}
    return {"parameters": params, "layers": [base, arms, car]}
