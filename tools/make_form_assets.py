#!/usr/bin/env python3
"""Writes the animator controllers and object templates of the robot's other forms that the
level scene refers to: the dragon's and the generic transforming model's controllers
(assets/animators/level_dragon.json, level_generic.json), the generic model's two clips
(assets/animations/generic_*.json) and the dragon's fire breath
(assets/templates/level_dragon_fire.json). Their content lives in tools/level/forms.py; run
after tools/make_level_scene.py: python3 tools/make_form_assets.py [--out DIR]
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from content import arguments, write_json, write_text  # noqa: E402
from level import forms  # noqa: E402
from level.scene import clip_text  # noqa: E402


def main():
    root = arguments(__doc__).out
    for name, controller in forms.animators().items():
        write_json(root / "animators" / f"{name}.json", controller)
    for name, clip in forms.clips().items():
        write_text(root / "animations" / f"{name}.json", clip_text(clip))
    for name, t in forms.templates().items():
        write_json(root / "templates" / f"{name}.json", t)


if __name__ == "__main__":
    main()
