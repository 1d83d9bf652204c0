#!/usr/bin/env python3
"""Writes assets/scenes/demo.json: the scene a newcomer sees first.

A city of a few thousand boxes and cylinders in blocks and rows on a ground plane, under a sun,
with a free camera to look around, a burning building, and a canvas with a button whose clicks a
text counts. The same input always gives the same file (a fixed seed, numbers rounded), so the
scene can be regenerated and diffed: python3 tools/make_demo_scene.py [--out DIR]
"""

import json
import random
import sys

from content import arguments, write_text

SEED = 20240611
BLOCKS = 9            # blocks along each side of the city
BLOCK = 36.0          # metres across a block
STREET = 12.0         # metres between blocks
LOTS = 4              # building lots along each side of a block
BUILDING_COLOURS = [
    [0.78, 0.74, 0.68], [0.62, 0.64, 0.68], [0.72, 0.52, 0.42], [0.85, 0.82, 0.72],
    [0.45, 0.5, 0.58], [0.66, 0.6, 0.52],
]
POLE_COLOUR = [0.3, 0.3, 0.32]
TRUNK_COLOUR = [0.42, 0.3, 0.2]
CROWN_COLOUR = [0.25, 0.55, 0.25]
PAVEMENT_COLOUR = [0.55, 0.55, 0.53]


def r2(x):
    return round(x, 2)


def prop(name, mesh, position, scale, colour, **extra):
    fields = {"mesh": mesh, "color": colour}
    fields.update(extra)
    return {"name": name, "position": [r2(v) for v in position], "scale": [r2(v) for v in scale],
            "components": [{"type": "MeshRenderer", "fields": fields}]}


def block(rng, bx, bz, origin):
    """One city block: a pavement slab, buildings round its edge, poles and trees at its corners."""
    cx = origin + bx * (BLOCK + STREET)
    cz = origin + bz * (BLOCK + STREET)
    children = [prop("Pavement", "box", [cx, 0.1, cz], [BLOCK, 0.2, BLOCK], PAVEMENT_COLOUR,
                     castShadows=False)]
    lot = BLOCK / LOTS
    # Taller buildings towards the middle of the city.
    centre = (BLOCKS - 1) / 2
    downtown = 1 - (abs(bx - centre) + abs(bz - centre)) / (2 * centre)
    n = 0
    for i in range(LOTS):
        for j in range(LOTS):
            edge = i in (0, LOTS - 1) or j in (0, LOTS - 1)
            if not edge and rng.random() < 0.5:
                continue  # a courtyard
            width = lot * (0.7 + 0.25 * rng.random())
            depth = lot * (0.7 + 0.25 * rng.random())
            height = 4 + rng.random() * (8 + 40 * downtown * downtown)
            x = cx - BLOCK / 2 + lot * (i + 0.5)
            z = cz - BLOCK / 2 + lot * (j + 0.5)
            colour = BUILDING_COLOURS[int(rng.random() * len(BUILDING_COLOURS))]
            children.append(prop(f"Building {n}", "box", [x, 0.2 + height / 2, z],
                                 [width, height, depth], colour))
            n += 1
            # A roof box on some of them.
            if rng.random() < 0.35:
                roof = 1 + rng.random() * 3
                children.append(prop(f"Roof {n}", "box", [x, 0.2 + height + roof / 2, z],
                                     [width * 0.4, roof, depth * 0.4], [0.35, 0.35, 0.38]))
    # Street lamps along two sides and a tree at each corner.
    for k in range(6):
        t = -BLOCK / 2 + BLOCK * (k + 0.5) / 6
        for x, z in ((cx + t, cz - BLOCK / 2 - 1), (cx - BLOCK / 2 - 1, cz + t)):
            children.append(prop("Lamp", "cylinder", [x, 2.5, z], [0.25, 2.5, 0.25], POLE_COLOUR))
    for sx in (-1, 1):
        for sz in (-1, 1):
            x, z = cx + sx * (BLOCK / 2 - 1.5), cz + sz * (BLOCK / 2 - 1.5)
            children.append(prop("Trunk", "cylinder", [x, 1.2, z], [0.4, 1.2, 0.4], TRUNK_COLOUR))
            children.append(prop("Crown", "sphere", [x, 3.4, z], [2.6, 2.6, 2.6], CROWN_COLOUR))
    return {"name": f"Block {bx}-{bz}", "children": children}


def widget(name, rect, components, children=None):
    anchor_min, anchor_max, pivot, position, size = rect
    obj = {"name": name, "components": [
        {"type": "RectTransform", "fields": {"anchorMin": anchor_min, "anchorMax": anchor_max,
                                             "pivot": pivot, "anchoredPosition": position,
                                             "sizeDelta": size}}] + components}
    if children:
        obj["children"] = children
    return obj


def canvas():
    help_text = ("<b>Mechtown</b>  WASD or arrows: move   R / F: up and down   Shift: faster   "
                 "Q / E or drag: turn   F11: fullscreen")
    return {"name": "Canvas", "components": [
        {"type": "Canvas", "fields": {"referenceWidth": 1280, "referenceHeight": 720}}],
        "children": [
            widget("Help", ([0, 1], [1, 1], [0.5, 1], [0, -12], [-40, 40]),
                   [{"type": "Text", "fields": {"text": help_text, "fontSize": 20,
                                                "alignment": "UpperCenter"}}]),
            widget("Shade", ([0.5, 0], [0.5, 0], [0.5, 0], [0, 86], [620, 40]),
                   [{"type": "Image", "fields": {"color": [0, 0, 0, 0.45], "raycastTarget": False}}]),
            widget("Status", ([0.5, 0], [0.5, 0], [0.5, 0], [0, 86], [600, 40]),
                   [{"type": "Text", "fields": {"text": "The button has not been clicked yet",
                                                "fontSize": 24, "alignment": "MiddleCenter",
                                                "color": [1, 1, 0.85]}}]),
            widget("Button", ([0.5, 0], [0.5, 0], [0.5, 0], [0, 24], [220, 56]),
                   [{"type": "Image", "fields": {"color": [0.95, 0.55, 0.12]}},
                    {"type": "Button", "fields": {"onClick": [
                        {"target": "Counter", "component": "ClickCounter", "method": "Count"}]}}],
                   [widget("Label", ([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                           [{"type": "Text", "fields": {"text": "Click me", "fontSize": 26,
                                                        "alignment": "MiddleCenter",
                                                        "color": [0.1, 0.08, 0.05],
                                                        "raycastTarget": False}}])]),
        ]}


def scene():
    rng = random.Random(SEED)
    size = BLOCKS * BLOCK + (BLOCKS - 1) * STREET
    origin = -size / 2 + BLOCK / 2
    blocks = [block(rng, bx, bz, origin) for bx in range(BLOCKS) for bz in range(BLOCKS)]
    # At a crossing of streets near the front of the city, where the camera sees it.
    fire_at = [origin + 4 * (BLOCK + STREET) + (BLOCK + STREET) / 2, 0.2,
               origin + (BLOCK + STREET) / 2]
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 80, -size / 2 - 40],
         "rotation": [32, 0, 0], "components": [
             {"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 1500,
                                           "clearColor": [0.58, 0.72, 0.88]}},
             {"type": "FreeCamera", "fields": {"moveSpeed": 25}}]},
        {"name": "Sun", "rotation": [48, -35, 0], "components": [
            {"type": "Light", "fields": {"color": [1, 0.95, 0.86], "intensity": 1,
                                         "ambientColor": [0.42, 0.46, 0.55],
                                         "shadowDistance": 160}}]},
        prop("Ground", "plane", [0, 0, 0], [size / 10 + 8, 1, size / 10 + 8], [0.28, 0.3, 0.3],
             castShadows=False),
        {"name": "City", "children": blocks},
        {"name": "Fire", "position": [r2(v) for v in fire_at], "components": [
            {"type": "ParticleBurst", "fields": {"count": 240, "lifetime": 1.6, "speed": 7,
                                                 "size": 1.6, "color": [1, 0.5, 0.1],
                                                 "loop": True}}]},
        canvas(),
        {"name": "Counter", "components": [
            {"type": "ClickCounter", "fields": {
                "label": "Canvas/Status",
                "message": "The button has been clicked {count} times"}}]},
    ]}


def main():
    out = arguments(__doc__).out / "scenes" / "demo.json"
    data = scene()
    # One object per line at the top levels, so that a change shows as a small diff.
    lines = []
    for obj in data["objects"]:
        if obj["name"] == "City":
            rows = []
            for b in obj["children"]:
                props = ",\n      ".join(json.dumps(c) for c in b["children"])
                rows.append('    {"name": %s, "children": [\n      %s]}' % (json.dumps(b["name"]), props))
            lines.append('  {"name": "City", "children": [\n' + ",\n".join(rows) + "]}")
        else:
            lines.append("  " + json.dumps(obj))
    text = '{"objects": [\n' + ",\n".join(lines) + "\n]}\n"
    write_text(out, text)
    count = sum(len(b["children"]) for b in data["objects"][3]["children"])
    print(f"wrote {out} ({count} props)", file=sys.stderr)


if __name__ == "__main__":
    main()
