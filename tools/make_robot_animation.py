#!/usr/bin/env python3
"""Writes the walking robot's animation: assets/animators/robot.json (its controller),
assets/animations/robot_*.json (its clips) and assets/avatars/robot.json (its bones), all made
by tools/level/rig.py; and the test scene tests/fixtures/robot_rig.json, one robot on a ground
plane, that the animation tests load. The same code always writes the same files:
python3 tools/make_robot_animation.py [--out DIR] [--fixtures DIR]
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from content import TREE, arguments, write_json  # noqa: E402
from level import rig  # noqa: E402


def fixture_scene():
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [9, 5, 11],
         "rotation": [12, 220, 0], "components": [
             {"type": "Camera", "fields": {"fieldOfView": 55, "clearColor": [0.58, 0.72, 0.88]}}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [
            {"type": "Light", "fields": {"color": [1, 0.95, 0.86], "intensity": 1,
                                         "ambientColor": [0.42, 0.46, 0.55]}}]},
        {"name": "Ground", "scale": [6, 1, 6], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "plane", "color": [0.3, 0.32, 0.3],
                                                "castShadows": False}}]},
        rig.robot_model("Robot", {}),
    ]}


def main():
    args = arguments(__doc__, lambda parser: parser.add_argument(
        "--fixtures", type=Path, default=TREE / "tests" / "fixtures", metavar="DIR",
        help="the folder of the test scenes (default the tree's tests/fixtures)"))
    written = rig.write_robot_animation(args.out)
    fixture = args.fixtures / "robot_rig.json"
    write_json(fixture, fixture_scene())
    written.append(fixture)
    for path in written:
        print(f"wrote {path}", file=sys.stderr)


if __name__ == "__main__":
    main()
