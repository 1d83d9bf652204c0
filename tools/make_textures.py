#!/usr/bin/env python3
"""Writes the city's surface textures as PNG files into <out>/textures: building facades of
three heights (floors of windows, a door and shop windows on the ground floor, a roof edge),
the street between two crossings (lanes, dashed centre line, zebra crossings at both ends),
the pavement of a block (slabs and a kerb), and grass. Fixed seed: the same files every run.

    python3 tools/make_textures.py [--out DIR]

A box's side faces take the picture's x axis up the wall (column 0 at the ground) and its rows
along the wall; its top face takes x along the world's x. Colours are near white where the
renderer's colour should tint them (facades), and baked in where it should not (streets)."""

import random
import struct
import zlib
from pathlib import Path

from content import arguments

SEED = 2027


def png(width, height, pixel):
    """PNG bytes of an RGB picture; pixel(x, y) gives (r, g, b) in 0..255, row 0 first."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            r, g, b = pixel(x, y)
            raw += bytes((max(0, min(255, int(r))), max(0, min(255, int(g))),
                          max(0, min(255, int(b)))))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def noise(rng, width, height, amount):
    return [[(rng.random() - 0.5) * amount for _ in range(width)] for _ in range(height)]


FLOOR = 32   # pixels per floor (up the wall)
BAY = 32     # pixels per window bay (along the wall)
BAYS = 4


def facade(floors, rng):
    """Floors of windows on a light wall; the ground floor has a door in the middle and shop
    windows; a dark roof edge tops the wall."""
    width, height = floors * FLOOR, BAYS * BAY
    grain = noise(rng, width, height, 14)
    lit = [[rng.random() < 0.18 for _ in range(BAYS)] for _ in range(floors)]

    def pixel(x, y):
        floor, fx = divmod(x, FLOOR)
        bay, by = divmod(y, BAY)
        wall = 228 + grain[y][x]
        colour = (wall, wall, wall)
        if x >= width - 5:
            return (70 + grain[y][x], 70 + grain[y][x], 76)          # roof edge
        if fx < 2 and floor > 0:
            return (190, 190, 190)                                    # floor band
        if floor == 0:
            door = bay in (1, 2) and (by >= 26 if bay == 1 else by < 6)
            if door and 2 <= fx < 26:
                return (92, 58, 40)
            if not door and 4 <= fx < 24 and 5 <= by < 27:
                return (70, 98, 120) if fx < 20 else (150, 175, 190)  # shop window
            return colour
        if 10 <= fx < 28 and 8 <= by < 24:
            if lit[floor][bay]:
                return (235, 212, 140)
            shine = 40 if (fx - by) % 17 < 3 else 0
            return (48 + shine, 66 + shine, 88 + shine)
        if fx in (9, 28) and 7 <= by < 25:
            return (150, 150, 150)                                    # sill and lintel
        return colour

    return png(width, height, pixel)


def street(rng):
    """40 m of a 14 m street: asphalt, white edge lines, a dashed centre line and a zebra
    crossing at each end (x along the street, rows across it)."""
    width, height = 256, 96            # 6.4 px per metre along, 6.9 across
    grain = noise(rng, width, height, 18)

    def pixel(x, y):
        a = 62 + grain[y][x]
        asphalt = (a, a + 1, a + 4)
        white = (225, 225, 220)
        zebra_end = 22
        if x < zebra_end or x >= width - zebra_end:
            if 4 <= (x if x < zebra_end else width - 1 - x) < 19 and 6 <= y < height - 6:
                return white if (y // 6) % 2 == 0 else asphalt
            return asphalt
        if y in (4, 5) or y in (height - 6, height - 5):
            return white
        if y in (47, 48) and (x - zebra_end) % 32 < 16:
            return white
        return asphalt

    return png(width, height, pixel)


def pavement(rng):
    """A block's pavement seen from above: a light kerb at the edge, a ring of slabs, and the
    paved yard inside."""
    size = 256                          # 40 m
    grain = noise(rng, size, size, 12)

    def pixel(x, y):
        edge = min(x, y, size - 1 - x, size - 1 - y)
        g = grain[y][x]
        if edge < 3:
            return (205 + g, 205 + g, 200 + g)          # kerb
        if edge < 20:
            if x % 10 == 0 or y % 10 == 0:
                return (125, 125, 122)                  # joints between slabs
            return (165 + g, 164 + g, 158 + g)
        if x % 24 == 0 or y % 24 == 0:
            return (120, 118, 112)
        return (150 + g, 146 + g, 138 + g)

    return png(size, size, pixel)


def grass(rng):
    """Mottled grass: patches of lighter and darker green."""
    size = 128
    patches = [(rng.random() * size, rng.random() * size, 4 + rng.random() * 14,
                rng.random() - 0.5) for _ in range(40)]
    grain = noise(rng, size, size, 26)

    def pixel(x, y):
        shade = 0.0
        for px, py, r, s in patches:
            dx = min(abs(x - px), size - abs(x - px))
            dy = min(abs(y - py), size - abs(y - py))
            if dx * dx + dy * dy < r * r:
                shade += s
        g = grain[y][x]
        return (70 + 30 * shade + g * 0.6, 118 + 40 * shade + g, 58 + 20 * shade + g * 0.5)

    return png(size, size, pixel)


def textures():
    rng = random.Random(SEED)
    return {
        "facade_low": facade(2, rng),
        "facade_mid": facade(4, rng),
        "facade_tall": facade(8, rng),
        "street": street(rng),
        "pavement": pavement(rng),
        "grass": grass(rng),
    }


def main():
    args = arguments(__doc__)
    folder = Path(args.out) / "textures"
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in textures().items():
        (folder / f"{name}.png").write_bytes(data)


if __name__ == "__main__":
    main()
