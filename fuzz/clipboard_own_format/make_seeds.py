#!/usr/bin/python3
"""Writes the seed blocks of the internal clipboard format into corpus/.

Run once by hand; the output is committed. The seeds cover every record kind
(values of each type, cell information, merges) and a few damaged blocks.
"""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def header(c1, r1, c2, r2, name):
    return struct.pack("<6i", 1, c1, r1, c2, r2, len(name)) + name.encode("utf-16-le")


def addr(col, row):
    return struct.pack("<I", row << 12 | col)


def value(col, row, vtype, kind, flags, payload):
    return b"\x01" + addr(col, row) + bytes([vtype, kind, flags, 0]) + payload


def text(s):
    return struct.pack("<i", len(s)) + s.encode("utf-16-le")


SEEDS = {
    "values": header(0, 0, 2, 1, "Feuil1")
    + value(1, 1, 1, 1, 0, b"\x01")
    + value(2, 1, 2, 2, 0, struct.pack("<d", 0.25))
    + value(3, 1, 3, 0, 1, text("007"))
    + value(1, 2, 4, 0, 0, b"\x02")
    + value(2, 2, 0, 0, 0, b""),
    "cell_info": header(0, 0, 0, 0, "S") + value(1, 1, 3, 0, 0, text("a"))
    + b"\x02" + addr(1, 1) + struct.pack("<q", 3) + b"ATT",
    "merges": header(0, 0, 3, 3, "S") + b"\x03" + addr(1, 1) + addr(2, 2) + b"\x03" + addr(3, 3) + addr(4, 4),
    "truncated": header(0, 0, 1, 1, "S") + value(1, 1, 3, 0, 0, text("abcdef"))[:-4],
    "forged_counts": header(0, 0, 0, 0, "S") + b"\x01" + addr(1, 1) + bytes([3, 0, 0, 0]) + struct.pack("<i", 0x7FFFFFFF),
    "empty": b"",
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
