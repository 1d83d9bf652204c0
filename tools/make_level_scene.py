#!/usr/bin/env python3
"""Writes the level scene assets/scenes/prewscenenew.json, its object templates
(assets/templates/level_*.json) and animator controllers (assets/animators/level_*.json), the
build list (assets/scenes/build.json).

The scene is put together from the modules of tools/level/: the city (city.py), the spawn
markers (markers.py), the player's forms (forms.py, robots.py), the heads-up display and the
level's rules objects (hud.py), the weapon selector with its launchers, models, buttons and
icons (weapons.py, which also writes assets/sprites/weapon_*.png), templates and controllers
(templates.py). The same input always
gives the same files (a fixed seed, numbers rounded):
python3 tools/make_level_scene.py [--out DIR]
"""

import json
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from content import arguments, write_json, write_text  # noqa: E402
from level import (build_order, city, enemies, feedback, forms, hud, icons, markers,  # noqa: E402
                   robots, templates, weapons)
from level.scene import call, component, obj  # noqa: E402

SEED = 20261223
SCENE = "prewscenenew"


def camera():
    return obj("Main Camera", tag="MainCamera", position=[0, 12, -20], components=[
        component("Camera", fieldOfView=60, farClipPlane=1200, clearColor=[0.58, 0.72, 0.88]),
        component("FollowCamera", target=f"{forms.robot_path('robot')}/CameraTarget",
                  distance=13, height=5),
        component("AudioSource", clip="bg_music", loop=True, playOnAwake=False, volume=0.3)])


def scene():
    rng = random.Random(SEED)
    city_objects, counts = city.city(rng)
    objects = [
        camera(),
        obj("Sun", rotation=[50, 70, 0], components=[
            component("Light", color=[1, 0.95, 0.86], intensity=1,
                      ambientColor=[0.42, 0.46, 0.55], shadowDistance=160)]),
        # The robot's rockets leave from inside its body: its layer and theirs pass through
        # each other, and so do rockets fired in one burst.
        obj("Physics Layers", components=[component(
            "LayerCollisions", ignore=[[robots.LAYER, templates.SHOT_LAYER],
                                       [templates.SHOT_LAYER, templates.SHOT_LAYER]])]),
        *city_objects,
        obj("Scenery", components=[component(
            "env_inst", Envo={"template": "level_scenery_mode1"},
            Envo2={"template": "level_scenery_mode2"},
            Envo3={"template": "level_scenery_mode3"})]),
        markers.markers(),
        *forms.forms(),
        forms.spawner(),
        forms.controller(),
        obj("Camera Anchors", children=[obj("Transforming", position=[0, 8, -12])]),
        # The enemy helicopter of game mode 3, circling high over the city centre.
        obj("Heli", position=[0, 60, 0], children=[
            obj("Body", scale=[3, 2.5, 6], components=[
                component("MeshRenderer", mesh="sphere", color=[0.2, 0.25, 0.2])]),
            obj("Rotor", position=[0, 1.6, 0], scale=[12, 0.1, 0.5], components=[
                component("MeshRenderer", mesh="box", color=[0.1, 0.1, 0.1])])]),
        # Markers of the level flow: which groups come back when a break panel closes.
        obj("Flow Markers", children=[obj("TouchBack", active=False), obj("ControlsBack")]),
        forms.with_form_controls(hud.canvas(forms.FORMS, weapons.buttons(call, hud.HELD))),
        hud.rules("Heli"),
        hud.flow("Flow Markers/TouchBack", "Flow Markers/ControlsBack"),
        hud.sound_player(),
        feedback.feedback(),
    ]
    return {"objects": objects}, counts


def write_scene(path, data):
    # One object per line below the city's blocks, so that a change shows as a small diff.
    def dump(o, depth):
        pad = "  " * depth
        if "children" in o and depth < 3:
            head = {k: v for k, v in o.items() if k != "children"}
            inner = ",\n".join(dump(c, depth + 1) for c in o["children"])
            text = json.dumps(head)[:-1]
            return f'{pad}{text}, "children": [\n{inner}]}}'
        return pad + json.dumps(o)
    body = ",\n".join(dump(o, 1) for o in data["objects"])
    write_text(path, '{"objects": [\n' + body + "\n]}\n")


def main():
    root = arguments(__doc__).out
    data, counts = scene()
    enemies.add_enemies(data["objects"], root)
    write_scene(root / "scenes" / f"{SCENE}.json", data)
    for name, t in templates.templates().items():
        write_json(root / "templates" / f"{name}.json", t)
    for name, c in templates.animators().items():
        write_json(root / "animators" / f"{name}.json", c)
    write_json(root / "scenes" / "build.json", {"scenes": build_order.BUILD_LIST})
    weapons.write_icons(root / "sprites")
    icons.write_all(root / "sprites")
    scoring = sum(v for k, v in counts.items() if k in city.POINTS)
    print(f"wrote {root / 'scenes' / SCENE}.json: {scoring} scoring destructibles "
          f"({', '.join(f'{k} {v}' for k, v in sorted(counts.items()))})", file=sys.stderr)


if __name__ == "__main__":
    main()
