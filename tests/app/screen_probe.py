#!/usr/bin/env python3
"""Checks that areas of a PNG screenshot show the colour expected there.

screen_probe.py FILE NAME:X0,Y0,X1,Y1:R,G,B:FRACTION ...  (pixels from the top-left corner):
each area passes when at least FRACTION of its pixels lie within 40 of R, G, B in every
channel. Prints a line per area; exits 1 when one fails. The standard library only.
"""
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert depth == 8 and colour in (2, 6), "8-bit RGB or RGBA only"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def main():
    width, height, channels, rows = read_png(sys.argv[1])
    failed = 0
    for spec in sys.argv[2:]:
        name, box, colour, fraction = spec.split(":")
        x0, y0, x1, y1 = (int(v) for v in box.split(","))
        want = [int(v) for v in colour.split(",")]
        inside = total = 0
        for y in range(max(0, y0), min(height, y1)):
            for x in range(max(0, x0), min(width, x1)):
                pixel = rows[y][x * channels:x * channels + 3]
                total += 1
                inside += all(abs(pixel[i] - want[i]) <= 40 for i in range(3))
        share = inside / total if total else 0
        ok = share >= float(fraction)
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {share:.0%} of ({x0},{y0})-({x1},{y1}) near "
              f"{tuple(want)}, wanted {float(fraction):.0%}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
