"""The player's walking robot: the rigged robot of primitives of rig.py (its bones, its animator
playing controller "robot" with avatar "robot"), with the body, capsule and named points the
robot's behaviours use. About 6.3 m tall: a car (4.4 m) is a handful for it."""

from . import rig
from .scene import body, component, obj, template

HEIGHT = 6.6          # metres: the capsule, from the soles to above the helmet
BONES = rig.BONES     # bone paths below the robot's root
LAYER = 9             # the robot's own colliders, left out of its ground and head checks
NOT_ROBOT = ~(1 << LAYER)
SHOULDERS = 1.6       # metres from the centre line to the outside of a shoulder
SHOULDER_TOP = 5.47   # metres above the soles: the top of the shoulders
ELBOW = 3.82          # and the elbows, where the upper arms end


def find(tree, path):
    node = tree
    for part in path.split("/"):
        node = next(c for c in node["children"] if c["name"] == part)
    return node


def on_foot(name, model, hud):
    """The walking robot's game components: its on-foot control and character, the kick box on
    the right foot, the grabbing hand, the "Head" strikers on both fists (what shakes buildings
    and wrecks cars), hit points, and the context buttons."""
    root = name
    foot = f"{root}/{BONES['RightFoot']}"
    hand = f"{root}/{BONES['RightHand']}"
    find(model, BONES["RightFoot"])["children"].append(obj(
        "KickBox", layer=LAYER, position=[0, -0.2, 0.5], components=[
            component("BoxCollider", enabled=False, size=[1.2, 1.0, 1.6], isTrigger=True),
            component("KickImact", sparks=template("level_kick_sparks"))]))
    find(model, BONES["RightHand"])["children"] += [
        obj("Grip", layer=LAYER, position=[0, -0.4, 0], components=[
            component("BoxCollider", enabled=False, size=[1.6, 1.6, 1.6], isTrigger=True),
            component("HandPickUp", ParentAnim=root, Ref=f"{hand}/Hold")]),
        obj("Hold", position=[0, -1.0, 0.6])]
    for side in ("LeftHand", "RightHand"):
        find(model, BONES[side])["children"].append(obj(
            "Striker", tag="Head", layer=LAYER, position=[0, -0.35, 0],
            components=[component("BoxCollider", size=[0.9, 0.9, 0.9])]))
    controls = hud.CONTROLS
    attack = f"{hud.ROBOT_BUTTONS}/Attack/{name}"
    return [
        component("MyThirdPersonCharacter", Camera_="Main Camera",
                  JumpEffect=template("level_jump_dust"),
                  GroundImact=template("level_ground_shock"),
                  flyingeffect=template("level_flight_trail"),
                  PunchImpactPosition=f"{root}/PunchImpactPosition",
                  kickCollider=f"{foot}/KickBox", HandCollider=f"{hand}/Grip",
                  GroundLayer=NOT_ROBOT, HeadLayer=NOT_ROBOT,
                  # The check starts 0.1 m above the soles: this reaches 0.2 m below them.
                  m_GroundCheckDistance=0.3),
        component("WeaponController", enabled=False),
        component("MyThirdPersonUserControl", WC=root),
        component("UIControlsHandler", Anim=root, Character=root, CharacterInput=root,
                  TransformBtn=f"{hud.ROBOT_BUTTONS}/Forms", sprintBtn=f"{attack}/Sprint",
                  KickBtn=f"{attack}/kick", JumpBtn=f"{attack}/Jump",
                  MoveJoystick=f"{controls}/Joystick", AimJoystick=f"{controls}/Joystick2",
                  CarPickBtn=f"{attack}/CarPick", CarThrowBtn=f"{attack}/CarThrow",
                  Gunbtn=f"{attack}/Rocket", EnableCarCheck=True, CarLayer=1 << 8,
                  # Centred on the patch the right hand's grip sweeps during the pick-up.
                  offsetForPickup=[1.2, 4, 2.2]),
        component("DamageManager", failpannel=hud.FAILED_PANEL, cooldown=hud.HEALTH_FILL),
    ]


def walking_robot(name, position, yaw, colours, hud):
    """The walking form: the rigged model with the robot's body, capsule, camera point and the
    point its ground punch strikes."""
    model = rig.robot_model(name, colours)
    model.update({"tag": "Player", "layer": LAYER, "position": position, "rotation": [0, yaw, 0]})
    robot_body = body(mass=50000, kinematic=False)
    # The body turns only by the robot's own steering, and slides off the edges of walls and
    # roofs instead of hanging on them.
    robot_body["fields"].update(
        {"freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True,
         "friction": 0})
    model["components"] += [
        robot_body,
        # The capsule's bottom is 0.095 m above the soles, so that at rest the robot's origin is
        # that far under the ground and its ground check (from 0.1 m above the origin, 0.01 m
        # long while the body is not falling) reaches the ground.
        component("CapsuleCollider", center=[0, HEIGHT / 2 + 0.095, 0], radius=1.2,
                  height=HEIGHT),
        # The shoulders and upper arms stand out past the capsule's sides: walls and poles stop
        # there instead of passing into the arms. No deeper than the capsule, so the fists (with
        # boxes of their own) still reach past its front.
        component("BoxCollider", center=[0, (SHOULDER_TOP + ELBOW) / 2, 0],
                  size=[2 * SHOULDERS, SHOULDER_TOP - ELBOW, 1.2]),
        component("MinimapItem", color=[0.2, 0.6, 1.0, 1]),
    ] + on_foot(name, model, hud)
    model["children"] += [obj("CameraTarget", position=[0, 5.0, 0]),
                          obj("PunchImpactPosition", position=[0, 0, 2.0])]
    return model
