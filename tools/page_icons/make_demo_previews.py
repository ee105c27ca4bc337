#!/usr/bin/env python3
"""Prints the Base64 PNG thumbnails ("Preview") of the demo's models: a sketch
of a questionnaire page in the model's colour. Our own drawing, made by code.

Usage: tools/page_icons/make_demo_previews.py   (paste into examples/demo/password.standin)
"""
import base64
import struct
import zlib

W, H = 240, 150


def png(pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def sketch(colour):
    pixels = [[255, 255, 255] * W for _ in range(H)]

    def rect(x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                pixels[y][3 * x:3 * x + 3] = c

    rect(0, 0, W, 28, colour)                      # title band
    rect(12, 9, 120, 19, [255, 255, 255])          # title
    for i, y in enumerate(range(42, 140, 24)):
        rect(12, y, 90 + 20 * (i % 3), y + 6, [190, 190, 190])   # question
        rect(130, y - 4, 226, y + 10, [235, 235, 235])           # answer cell
        rect(130, y - 4, 226, y - 3, [170, 170, 170])
    return png(pixels)


for name, colour in [("201", [32, 175, 208]), ("202", [61, 143, 79]), ("203", [181, 100, 122]),
                     ("204", [169, 162, 61])]:
    print(name, base64.b64encode(sketch(colour)).decode())
