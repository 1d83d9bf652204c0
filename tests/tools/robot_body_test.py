#!/usr/bin/env python3
"""The walking robot's body collider is as wide as the robot: its capsule reaches out to the
shoulders (walls and lamp posts stop there instead of passing into the arms) and no further
than a hand's breadth past them (the robot still fits the streets and reaches the cars at its
feet). The forearms and fists carry their own boxes, so they are left out.

    python3 tests/tools/robot_body_test.py [SOURCE_DIR]
"""

import sys
from pathlib import Path

SLACK = 0.25  # metres the capsule may stand out past the shoulders


def widest(node, x=0.0, skip=("LeftLowerArm", "RightLowerArm")):
    """The largest distance from the centre line to the side of a part, over the rest pose's
    tree of bones and parts below `node` (bones without rotations, parts as boxes)."""
    here = x + node.get("position", [0, 0, 0])[0]
    out = 0.0
    if any(c["type"] == "MeshRenderer" for c in node.get("components", [])):
        out = abs(here) + node.get("scale", [1, 1, 1])[0] / 2
    for child in node.get("children", []):
        if child["name"] not in skip:
            out = max(out, widest(child, here, skip))
    return out


def main():
    source = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
    sys.path.insert(0, str(source / "tools"))
    from level import hud, robots

    robot = robots.walking_robot("robot", [0, 0, 0], 0, {}, hud)
    capsules = [c for c in robot["components"] if c["type"] == "CapsuleCollider"]
    if len(capsules) != 1:
        print(f"FAIL the walking robot has {len(capsules)} capsules, not one")
        return 1
    radius = capsules[0]["fields"]["radius"]
    spine = robots.find(robot, robots.BONES["RightHand"].split("/RightUpperArm")[0])
    hips = robots.find(robot, "Hips")
    shoulders = widest(spine, hips["position"][0])
    if not shoulders <= radius <= shoulders + SLACK:
        print(f"FAIL the capsule's radius {radius} m does not fit the upper body, "
              f"{shoulders:.3f} m from the centre line to the side of a shoulder")
        return 1
    print(f"the capsule ({radius} m) fits the upper body ({shoulders:.3f} m)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
