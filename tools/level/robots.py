"""The player's walking robot: the rigged robot of primitives of rig.py (its bones, its animator
playing controller "robot" with avatar "robot"), with the body, capsule and named points the
robot's behaviours use. About 6.3 m tall: a car (4.4 m) is a handful for it."""

from . import rig
from .scene import body, component, obj

HEIGHT = 6.6          # metres: the capsule, from the soles to above the helmet
BONES = rig.BONES     # bone paths below the robot's root


def walking_robot(name, position, yaw, colours):
    """The walking form: the rigged model with the robot's body, capsule, camera point and the
    point its ground punch strikes."""
    model = rig.robot_model(name, colours)
    model.update({"tag": "Player", "position": position, "rotation": [0, yaw, 0]})
    robot_body = body(mass=50000, kinematic=False)
    # The body turns only by the robot's own steering.
    robot_body["fields"].update(
        {"freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True})
    model["components"] += [
        robot_body,
        component("CapsuleCollider", center=[0, HEIGHT / 2, 0], radius=1.2, height=HEIGHT),
        component("MinimapItem", color=[0.2, 0.6, 1.0, 1]),
    ]
    model["children"] += [obj("CameraTarget", position=[0, 5.0, 0]),
                          obj("PunchImpactPosition", position=[0, 0, 2.0])]
    return model
