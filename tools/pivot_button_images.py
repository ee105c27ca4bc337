#!/usr/bin/python3
"""Writes the pivot-table button pictures (17 and 34 px BMP) into resources/images.

A grey button with a black arrow; the filter variants carry a funnel, the sorted
ones a small up (A-Z) or down (Z-A) stripe. Standard library only."""
import os
import struct
import sys

def bmp(pixels, size):
    row_bytes = (size * 3 + 3) & ~3
    data = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray()
        for x in range(size):
            r, g, b = pixels[y][x]
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)

def draw(size, filt, sort):
    s = size / 17.0
    px = [[(0xF0, 0xF0, 0xF0)] * size for _ in range(size)]
    px = [list(r) for r in px]
    for i in range(size):
        px[0][i] = px[size - 1][i] = px[i][0] = px[i][size - 1] = (0xA0, 0xA0, 0xA0)
    def fill(x0, y0, x1, y1, c):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                if 0 <= x < size and 0 <= y < size:
                    px[y][x] = c
    # Arrow: a downward triangle.
    top, h = 7 * s, 4 * s
    cx = (10 if filt or sort else 8.5) * s
    for k in range(int(h)):
        fill(cx - (h - k), top + k, cx + (h - k), top + k + 1, (0, 0, 0))
    if filt:
        fill(2 * s, 3 * s, 7 * s, 4 * s, (0, 0, 0))
        fill(3 * s, 4 * s, 6 * s, 5 * s, (0, 0, 0))
        fill(4 * s, 5 * s, 5 * s, 9 * s, (0, 0, 0))
    if sort:
        y = 11 * s if sort == 1 else 3 * s
        fill(2 * s, y, 4 * s, y + 3 * s, (0x20, 0x40, 0xC0))
    return px

def main(out):
    os.makedirs(out, exist_ok=True)
    for size in (17, 34):
        for filt, base in ((False, "PivotCombo"), (True, "PivotFilter")):
            for sort, suffix in ((0, ""), (1, "AZ"), (2, "ZA")):
                with open(os.path.join(out, "%s%s%d.bmp" % (base, suffix, size)), "wb") as f:
                    f.write(bmp(draw(size, filt, sort), size))

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "images"))
