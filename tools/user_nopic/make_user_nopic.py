#!/usr/bin/env python3
"""Draws the stock picture of a user without a photo: a grey head and shoulders
on a light background, 96 x 96 pixels, written as PNG with the standard library
only. Run: tools/user_nopic/make_user_nopic.py src/protocol/user/images/user_nopic.png"""
import struct
import sys
import zlib

SIZE = 96
BACKGROUND = (226, 230, 235)
FIGURE = (150, 158, 168)


def inside(x, y):
    cx = SIZE / 2
    # head
    if (x - cx) ** 2 + (y - 36) ** 2 <= 17 ** 2:
        return True
    # shoulders: upper half of an ellipse standing on the bottom edge
    if y >= 60:
        return ((x - cx) / 34) ** 2 + ((y - 96) / 34) ** 2 <= 1
    return False


def pixel(x, y):
    # 4x4 supersampling smooths the edges
    hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
    t = hits / 16
    return bytes(round(b + (f - b) * t) for b, f in zip(BACKGROUND, FIGURE))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(path):
    rows = b"".join(b"\x00" + b"".join(pixel(x, y) for x in range(SIZE)) for y in range(SIZE))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1])
