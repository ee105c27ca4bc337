#!/usr/bin/python3
"""Writes the seed corpus: small PNG, JPEG, GIF and BMP pictures built field by
field, each with a variant whose decoder canvas differs from what its reader
reports. Run once; the output is committed (corpus/seed_*)."""
import os
import struct
import sys
import zlib

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\0" + b"\0" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body


# One grey component, every coefficient zero: the DC and AC tables each hold one
# code of one bit (category 0, end of block), so each block is the bits "00".
DQT = segment(0xDB, b"\x00" + b"\x01" * 64)
DHT = segment(0xC4, b"\x00" + b"\x01" + b"\x00" * 15 + b"\x00") + segment(0xC4, b"\x10" + b"\x01" + b"\x00" * 15 + b"\x00")


def jpeg(width, height, scans, frame=0xC0, restart=0):
    body = b"\xFF\xD8" + DQT + segment(frame, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00") + DHT
    if restart:
        body += segment(0xDD, struct.pack(">H", restart))
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    for ss, se in scans:
        data = b""
        for i in range(blocks):
            data += b"\x3F"
            if restart and i + 1 < blocks:
                data += bytes([0xFF, 0xD0 + i % 8])
        body += segment(0xDA, b"\x01\x01\x00" + bytes([ss, se, 0])) + data
    return body + b"\xFF\xD9"


def gif(screen, images):
    body = b"GIF89a" + struct.pack("<HH", *screen) + b"\x80\x00\x00" + b"\xFF\xFF\xFF\x00\x00\x00"
    for left, top, width, height in images:
        body += b"," + struct.pack("<HHHH", left, top, width, height) + b"\x00" + b"\x02\x02\x44\x01\x00"
    return body + b";"


def bmp(width, height, header=40):
    rows = ((width * 3 + 3) // 4 * 4) * abs(height)
    if header == 12:
        info = struct.pack("<IhhHH", 12, width, height, 1, 24)
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, 24, 0, rows, 0, 0, 0, 0)
        info += b"\0" * (header - 40)
    offset = 14 + len(info)
    return b"BM" + struct.pack("<IHHI", offset + rows, 0, 0, offset) + info + b"\x80" * rows


seeds = {
    "png": png(3, 2),
    "jpeg": jpeg(8, 8, [(0, 63)]),
    "jpeg_restarts": jpeg(24, 8, [(0, 63)], restart=1),
    "jpeg_progressive": jpeg(8, 8, [(0, 0), (1, 63)], frame=0xC2),
    "gif": gif((2, 2), [(0, 0, 1, 1)]),
    "gif_image_past_screen": gif((1, 1), [(0, 0, 1, 1), (3, 4, 5, 6)]),
    "gif_empty_screen": gif((0, 0), [(1, 1, 2, 2)]),
    "bmp": bmp(3, 2),
    "bmp_top_down": bmp(3, -2),
    "bmp_old_header": bmp(3, -2, header=12),
    "bmp_v5_header": bmp(2, 2, header=124),
}

os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, "seed_" + name), "wb") as f:
        f.write(data)
print("wrote", len(seeds), "seeds to", out)
