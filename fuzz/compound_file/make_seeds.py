#!/usr/bin/python3
"""Writes the seed compound files of the embedded-package harness into corpus/.

Run once by hand; the output is committed. The files follow the layout Excel
gives embedded objects: FAT in sector 0, directory in sector 1, mini FAT in
sector 2 and the mini stream from sector 3; a larger stream uses regular sectors.
"""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
FREE, END, FATSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
SIG = bytes.fromhex("D0CF11E0A1B11AE1")


def entry(name, etype, child, right, start, size):
    raw = name.encode("utf-16-le")
    e = raw + bytes(64 - len(raw))
    e += struct.pack("<HBB", 2 * (len(name) + 1) if name else 0, etype, 1)
    e += struct.pack("<III", FREE, right, child) + bytes(16 + 4 + 16)
    e += struct.pack("<II", start, size) + bytes(4)
    return e


def compound(stream, signature=SIG):
    size = len(stream)
    mini = size < 4096
    fat = [FATSECT, END, END if mini else FREE]
    if mini:
        n = (size + 63) // 64
        ms = (n * 64 + 511) // 512
        for i in range(ms):
            fat.append(END if i == ms - 1 else len(fat) + 1)
        data_start = 0
    else:
        n = (size + 511) // 512
        data_start = len(fat)
        for i in range(n):
            fat.append(END if i == n - 1 else len(fat) + 1)
    sectors = len(fat)
    fat += [FREE] * (128 - len(fat))
    header = signature + bytes(16) + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6)
    header += struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, 2 if mini else END, 1 if mini else 0, END, 0)
    header += struct.pack("<I", 0) + struct.pack("<I", FREE) * 108
    body = bytearray(sectors * 512)
    body[0:512] = struct.pack("<128I", *fat)
    root = entry("Root Entry", 5, 1, FREE, 3 if mini else END, ((size + 63) // 64) * 64 if mini else 0)
    pkg = entry("Package", 2, FREE, FREE, 0 if mini else data_start, size)
    body[512:1024] = root + pkg + entry("", 0, FREE, FREE, 0, 0) * 2
    if mini:
        mf = [i + 1 if i + 1 < n else (END if i + 1 == n else FREE) for i in range(128)]
        body[1024:1536] = struct.pack("<128I", *mf)
        body[1536:1536 + size] = stream
    else:
        off = data_start * 512
        body[off:off + size] = stream
    return header + bytes(body)


SEEDS = {
    "mini_stream": compound(b"PK\x03\x04" + bytes(range(200))),
    "regular_stream": compound(bytes((i * 7) & 0xFF for i in range(5000))),
    "wrong_signature": compound(b"abc", signature=bytes(8)),
    "empty": b"",
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
