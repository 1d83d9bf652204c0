#!/usr/bin/env python3
"""Where a widget of a scene file lands on a screen of a given size, so that a window test or a
screenshot script clicks what the level's layout holds instead of copied numbers:

widget_spot.py SCENE.json WIDTH HEIGHT PATH ...  prints "X Y" (the centre, pixels from the top
left) per path, one a line. The rules are the interface's: a canvas scales by a blend of the width
and height ratios to its reference size (on a log scale) or, when it "Expand"s, by the smaller
one; anchors are fractions of the
parent's rect, positions and sizes reference pixels. The standard library only."""
import json
import math
import sys


def fields(node, kind):
    for c in node.get("components", []):
        if c.get("type") == kind:
            return c.get("fields", {})
    return None


def resolve(rect, parent, scale):
    get = lambda k, d: rect.get(k, d)
    amin, amax = get("anchorMin", [0.5, 0.5]), get("anchorMax", [0.5, 0.5])
    pivot, pos = get("pivot", [0.5, 0.5]), get("anchoredPosition", [0, 0])
    size_delta = get("sizeDelta", [100, 100])
    px, py, pw, ph = parent
    lo = [px + amin[0] * pw, py + amin[1] * ph]
    hi = [px + amax[0] * pw, py + amax[1] * ph]
    size = [hi[i] - lo[i] + size_delta[i] * scale for i in range(2)]
    at = [lo[i] + (hi[i] - lo[i]) * pivot[i] + pos[i] * scale for i in range(2)]
    return (at[0] - pivot[0] * size[0], at[1] - pivot[1] * size[1], size[0], size[1])


def spot(scene, width, height, path):
    names = path.split("/")
    nodes = scene["objects"]
    rect, scale = (0.0, 0.0, float(width), float(height)), 1.0
    for name in names:
        node = next((n for n in nodes if n["name"] == name), None)
        if node is None:
            raise SystemExit(f"no {name} in {path}")
        canvas = fields(node, "Canvas")
        if canvas is not None and scale == 1.0 and rect == (0.0, 0.0, width, height):
            rw, rh = canvas.get("referenceWidth", 1920), canvas.get("referenceHeight", 1080)
            match = canvas.get("matchWidthOrHeight", 0.5)
            lw, lh = math.log2(width / rw), math.log2(height / rh)
            if canvas.get("screenMatchMode") == "Expand":
                scale = 2 ** min(lw, lh)
            else:
                scale = 2 ** (lw + (lh - lw) * match)
        transform = fields(node, "RectTransform")
        if transform is not None:
            rect = resolve(transform, rect, scale)
        nodes = node.get("children", [])
    x, y, w, h = rect
    return round(x + w / 2), round(height - (y + h / 2))


def main():
    scene = json.load(open(sys.argv[1]))
    width, height = int(sys.argv[2]), int(sys.argv[3])
    for path in sys.argv[4:]:
        print(*spot(scene, width, height, path))


if __name__ == "__main__":
    main()
