"""A small PNG writer (8-bit RGBA, no filter), enough for the pictures the front end draws."""

import struct
import zlib


def write_png(path, width, height, pixels):
    """`pixels` is a bytearray of width * height * 4 bytes, rows from the top."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)
        raw.extend(pixels[y * stride:(y + 1) * stride])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


class Canvas:
    """A picture to draw on with a few primitives; colours are (r, g, b, a) in 0..1."""

    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = bytearray(width * height * 4)
        self.fill_rect(0, 0, width, height, colour)

    def blend(self, x, y, colour, coverage=1.0):
        if x < 0 or y < 0 or x >= self.width or y >= self.height:
            return
        i = (y * self.width + x) * 4
        a = max(0.0, min(1.0, colour[3] * coverage))
        for k in range(3):
            self.pixels[i + k] = round(self.pixels[i + k] * (1 - a) + colour[k] * 255 * a)
        old = self.pixels[i + 3] / 255
        self.pixels[i + 3] = round((a + old * (1 - a)) * 255)

    def fill_rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, int(y0)), min(self.height, int(y1))):
            for x in range(max(0, int(x0)), min(self.width, int(x1))):
                self.blend(x, y, colour)

    def vertical_gradient(self, top, bottom, y0=0, y1=None):
        y1 = self.height if y1 is None else y1
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = tuple(top[k] * (1 - t) + bottom[k] * t for k in range(4))
            for x in range(self.width):
                self.blend(x, y, c)

    def disc(self, cx, cy, radius, colour, soft=1.0):
        for y in range(int(cy - radius - 2), int(cy + radius + 3)):
            for x in range(int(cx - radius - 2), int(cx + radius + 3)):
                d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                cover = max(0.0, min(1.0, (radius - d) / soft + 0.5))
                if cover > 0:
                    self.blend(x, y, colour, cover)

    def glow(self, cx, cy, radius, colour):
        """A soft light that fades to nothing at `radius`."""
        for y in range(int(cy - radius), int(cy + radius + 1)):
            for x in range(int(cx - radius), int(cx + radius + 1)):
                d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                if d < radius:
                    self.blend(x, y, colour, (1 - d / radius) ** 2)

    def rounded_rect(self, x0, y0, x1, y1, radius, colour):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                dx = max(x0 + radius - (x + 0.5), 0, (x + 0.5) - (x1 - radius))
                dy = max(y0 + radius - (y + 0.5), 0, (y + 0.5) - (y1 - radius))
                d = (dx * dx + dy * dy) ** 0.5
                cover = max(0.0, min(1.0, radius - d + 0.5))
                if cover > 0:
                    self.blend(x, y, colour, cover)

    def save(self, path):
        write_png(path, self.width, self.height, self.pixels)
