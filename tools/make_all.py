#!/usr/bin/env python3
"""Writes all of the game's generated content, each generator in turn (the form assets after
the level scene, whose names they share):

    python3 tools/make_all.py [--out DIR] [--fixtures DIR]

--out is the assets folder (default the tree's assets), --fixtures the folder of the generated
test scenes (default the tree's tests/fixtures). Each generator also runs alone with --out."""

import subprocess
import sys
from pathlib import Path

from content import TREE, arguments

TOOLS = Path(__file__).resolve().parent
ORDER = ["make_level_scene.py", "make_form_assets.py", "make_robot_animation.py",
         "make_frontend_scenes.py", "make_demo_scene.py", "make_sounds.py", "make_textures.py"]


def main():
    args = arguments(__doc__, lambda parser: parser.add_argument(
        "--fixtures", type=Path, default=TREE / "tests" / "fixtures", metavar="DIR",
        help="the folder of the generated test scenes (default the tree's tests/fixtures)"))
    for script in ORDER:
        command = [sys.executable, str(TOOLS / script), "--out", str(args.out)]
        if script == "make_robot_animation.py":
            command += ["--fixtures", str(args.fixtures)]
        if subprocess.run(command, stdout=subprocess.DEVNULL).returncode != 0:
            sys.exit(f"{script} failed")


if __name__ == "__main__":
    main()
