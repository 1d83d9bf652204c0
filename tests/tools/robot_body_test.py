#!/usr/bin/env python3
"""The walking robot's body colliders fit the robot: at every height of its upper arms, from the
elbows to the tops of the shoulders, they reach out to the side of the shoulders (walls and lamp
posts stop there instead of passing into the arms) and no more than a hand's breadth past them
(the robot still fits the streets); and nothing stands out in front past the capsule, so the
fists, with boxes of their own, still reach past the body's front to strike what is ahead.

    python3 tests/tools/robot_body_test.py [SOURCE_DIR]
"""

import math
import sys
from pathlib import Path

SLACK = 0.25  # metres the colliders may stand out past the shoulders
EPS = 1e-6    # the box's edges fall on the sampled heights


def widest(node, x=0.0, skip=("LeftLowerArm", "RightLowerArm")):
    """The largest distance from the centre line to the side of a part below `node`, in the rest
    pose's tree (bones without rotations, parts as boxes), forearms and fists left out."""
    here = x + node.get("position", [0, 0, 0])[0]
    out = 0.0
    if any(c["type"] == "MeshRenderer" for c in node.get("components", [])):
        out = abs(here) + node.get("scale", [1, 1, 1])[0] / 2
    for child in node.get("children", []):
        if child["name"] not in skip:
            out = max(out, widest(child, here, skip))
    return out


def half_width(colliders, y):
    """How far sideways the robot's solid colliders reach at height `y` above the soles."""
    out = 0.0
    for c in colliders:
        f = c["fields"]
        if c["type"] == "CapsuleCollider":
            # Past the straight part, the round ends narrow.
            past = max(0.0, abs(y - f["center"][1]) - (f["height"] / 2 - f["radius"]))
            if past <= f["radius"]:
                out = max(out, math.sqrt(f["radius"] ** 2 - past ** 2))
        elif c["type"] == "BoxCollider" and abs(y - f["center"][1]) <= f["size"][1] / 2 + EPS:
            out = max(out, abs(f["center"][0]) + f["size"][0] / 2)
    return out


def main():
    source = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
    sys.path.insert(0, str(source / "tools"))
    from level import hud, robots

    robot = robots.walking_robot("robot", [0, 0, 0], 0, {}, hud)
    solid = [c for c in robot["components"]
             if c["type"] in ("CapsuleCollider", "BoxCollider")
             and not c.get("fields", {}).get("isTrigger")]
    capsule = next(c for c in solid if c["type"] == "CapsuleCollider")["fields"]
    hips = robots.find(robot, "Hips")
    spine = robots.find(robot, "Hips/Spine")
    arm = robots.find(robot, "Hips/Spine/RightUpperArm")
    shoulder = next(c for c in arm["children"] if c["name"] == "Shoulder")
    joint = hips["position"][1] + spine["position"][1] + arm["position"][1]
    top = joint + shoulder["scale"][1] / 2
    elbow = joint + robots.find(robot, "Hips/Spine/RightUpperArm/RightLowerArm")["position"][1]
    side = widest(spine, hips["position"][0])

    failures = []
    for i in range(21):
        y = elbow + (top - elbow) * i / 20
        reach = half_width(solid, y)
        if not side - EPS <= reach <= side + SLACK:
            failures.append(f"at {y:.2f} m the colliders reach {reach:.2f} m sideways, the "
                            f"shoulders {side:.2f} m")
    for c in solid:
        if c["type"] == "BoxCollider":
            front = abs(c["fields"].get("center", [0, 0, 0])[2]) + c["fields"]["size"][2] / 2
            if front > capsule["radius"]:
                failures.append(f"a box stands {front:.2f} m out in front, past the capsule's "
                                f"{capsule['radius']} m")
    if failures:
        print(f"FAIL {failures[0]} ({len(failures)} in all)")
        return 1
    print(f"the colliders fit the upper body ({side:.2f} m out, {elbow:.2f} to {top:.2f} m up)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
