#!/usr/bin/env python3
"""Writes the front end's scenes and pictures: assets/scenes/splash.json (build index 0, the
consent and splash screen), mainmenu.json (1, the main menu with the game-mode and level
selection) and robotselection.json (2), and the pictures under assets/sprites/. The same input
always gives the same files: python3 tools/make_frontend_scenes.py [--out DIR]"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from content import arguments, write_json  # noqa: E402
from frontend import menu, pictures, robots, splash  # noqa: E402

# The store pages the rating and games buttons open: configuration, kept here in one place.
ADDRESSES = {
    "rate": "https://www.example.com/mechtown/rate",
    "more": "https://www.example.com/vantrel/games",
}


def main():
    assets = arguments(__doc__).out
    scenes = assets / "scenes"
    write_json(scenes / "splash.json", splash.scene(ADDRESSES))
    write_json(scenes / "mainmenu.json", menu.scene(ADDRESSES))
    write_json(scenes / "robotselection.json", robots.scene())
    names = pictures.write_all(assets / "sprites")
    print(f"wrote 3 scenes and {len(names)} pictures under {assets}")


if __name__ == "__main__":
    main()
