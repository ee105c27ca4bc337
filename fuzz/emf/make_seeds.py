#!/usr/bin/python3
"""Writes the seed corpus: one small EMF per record type the converter reads,
built field by field. Run once; the output is committed (corpus/seed_*.emf)."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")


def rec(t, body=b""):
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<II", t, 8 + len(body)) + body


def header(handles=8):
    b = struct.pack("<4i", 0, 0, 99, 99) + struct.pack("<4i", 0, 0, 999, 999)
    b += struct.pack("<4I", 0x464D4520, 0x10000, 0, 0) + struct.pack("<HH", handles, 0)
    b += struct.pack("<3I", 0, 0, 0) + struct.pack("<4i", 1000, 1000, 100, 100)
    return rec(1, b)


EOF_REC = rec(14, struct.pack("<3I", 0, 16, 20))
rect = lambda l, t, r, b: struct.pack("<4i", l, t, r, b)
pts32 = lambda ps: b"".join(struct.pack("<ii", x, y) for x, y in ps)
pts16 = lambda ps: b"".join(struct.pack("<hh", x, y) for x, y in ps)
colour = lambda r, g, b: bytes([r, g, b, 0])
xform = lambda *m: struct.pack("<6f", *m)


def dib24(w, h, px):
    row = (w * 3 + 3) // 4 * 4
    head = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, row * h, 0, 0, 0, 0)
    bits = b""
    for y in range(h - 1, -1, -1):
        line = b"".join(bytes([p & 255, (p >> 8) & 255, p >> 16]) for p in px[y * w:(y + 1) * w])
        bits += line + b"\0" * (row - len(line))
    return head, bits


def dib8(w, h, idx, table):
    row = (w + 3) // 4 * 4
    head = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, row * h, 0, 0, len(table), 0)
    head += b"".join(bytes([c & 255, (c >> 8) & 255, c >> 16, 0]) for c in table)
    bits = b""
    for y in range(h - 1, -1, -1):
        line = bytes(idx[y * w:(y + 1) * w])
        bits += line + b"\0" * (row - len(line))
    return head, bits


square = [(20, 20), (80, 20), (80, 80), (20, 80)]
pen = rec(38, struct.pack("<II", 1, 0) + struct.pack("<ii", 3, 0) + colour(255, 0, 0)) + rec(37, struct.pack("<I", 1))
brush = rec(39, struct.pack("<I", 2) + struct.pack("<I", 0) + colour(0, 128, 0) + struct.pack("<I", 0)) + rec(37, struct.pack("<I", 2))
q_head, q_bits = dib24(2, 2, [0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00])
p_head, p_bits = dib8(2, 2, [0, 1, 1, 0], [0x000000, 0xFFFFFF])


def bitblt(rop, head, bits):
    f = rect(0, 0, 0, 0) + struct.pack("<4i", 10, 10, 20, 20) + struct.pack("<I", rop) + struct.pack("<ii", 0, 0)
    f += xform(1, 0, 0, 1, 0, 0) + colour(0, 0, 0) + struct.pack("<I", 0)
    f += struct.pack("<4I", 100, len(head), 100 + len(head), len(bits))
    return f + head + bits


def stretchdibits(head, bits, usage=0):
    f = rect(0, 0, 0, 0) + struct.pack("<6i", 10, 10, 0, 0, 2, 2)
    f += struct.pack("<4I", 80, len(head), 80 + len(head), len(bits)) + struct.pack("<II", usage, 0xCC0020)
    return f + struct.pack("<ii", 40, 40) + head + bits


def text_w(s):
    enc = s.encode("utf-16-le")
    f = rect(0, 0, -1, -1) + struct.pack("<iff", 1, 1.0, 1.0)
    f += struct.pack("<iiIII", 10, 50, len(s), 76, 0) + rect(0, 0, -1, -1) + struct.pack("<I", 0)
    return f + enc


def text_a(b):
    f = rect(0, 0, -1, -1) + struct.pack("<iff", 1, 1.0, 1.0)
    f += struct.pack("<iiIII", 10, 50, len(b), 76, 0) + rect(0, 0, -1, -1) + struct.pack("<I", 0)
    return f + b


def font(ih, height, face, esc=0, charset=0):
    f = struct.pack("<I5i", ih, height, 0, esc, esc, 400) + bytes([0, 0, 0, charset, 0, 0, 0, 0])
    return rec(82, f + face.encode("utf-16-le").ljust(64, b"\0"))


seeds = {
    "frame": b"",
    "lines": rec(27, struct.pack("<ii", 0, 50)) + rec(54, struct.pack("<ii", 99, 50)),
    "poly32": rec(2, rect(0, 0, 0, 0) + struct.pack("<I", 4) + pts32(square)) + rec(3, rect(0, 0, 0, 0) + struct.pack("<I", 4) + pts32(square))
    + rec(4, rect(0, 0, 0, 0) + struct.pack("<I", 4) + pts32(square)) + rec(5, rect(0, 0, 0, 0) + struct.pack("<I", 3) + pts32(square[1:]))
    + rec(6, rect(0, 0, 0, 0) + struct.pack("<I", 2) + pts32(square[:2])),
    "poly16": b"".join(rec(t, rect(0, 0, 0, 0) + struct.pack("<I", 4) + pts16(square)) for t in (85, 86, 87, 88, 89)),
    "polypoly": b"".join(rec(t, rect(0, 0, 0, 0) + struct.pack("<IIII", 2, 8, 4, 4) + (pts16 if t > 89 else pts32)(square + [(40, 40), (60, 40), (60, 60), (40, 60)])) for t in (7, 8, 90, 91)),
    "shapes": rec(43, rect(10, 10, 40, 40)) + rec(42, rect(50, 50, 90, 90)) + rec(44, rect(10, 50, 40, 90) + struct.pack("<ii", 10, 10))
    + b"".join(rec(t, rect(10, 10, 90, 90) + struct.pack("<4i", 90, 50, 50, 10)) for t in (45, 46, 47, 55)),
    "state": rec(9, struct.pack("<ii", 1000, 1000)) + rec(10, struct.pack("<ii", 5, 5)) + rec(11, struct.pack("<ii", 500, 500)) + rec(12, struct.pack("<ii", 1, 1))
    + rec(31, struct.pack("<4i", 3, 2, 3, 2)) + rec(33) + rec(35, xform(1, 0.5, 0, 1, 10, 5)) + rec(36, xform(2, 0, 0, 2, 0, 0) + struct.pack("<I", 2))
    + rec(34, struct.pack("<i", -1)) + rec(17, struct.pack("<I", 8)) + rec(18, struct.pack("<I", 2)) + rec(19, struct.pack("<I", 2))
    + rec(22, struct.pack("<I", 0x18)) + rec(24, colour(0, 0, 255)) + rec(25, colour(255, 255, 0)) + rec(57, struct.pack("<i", 2))
    + rec(58, struct.pack("<i", 10)) + rec(13, struct.pack("<ii", 2, 2)) + rec(115, struct.pack("<I", 1)) + rec(98, struct.pack("<I", 1)) + rec(120, struct.pack("<ii", 0, 0)),
    "paths": rec(59) + rec(27, struct.pack("<ii", 20, 20)) + rec(54, struct.pack("<ii", 80, 20)) + rec(54, struct.pack("<ii", 80, 80)) + rec(61) + rec(60)
    + rec(62, rect(0, 0, 0, 0)) + rec(63, rect(0, 0, 0, 0)) + rec(64, rect(0, 0, 0, 0)) + rec(59) + rec(68) + rec(67, struct.pack("<I", 1)),
    "clip": rec(26, struct.pack("<ii", 1, 1)) + rec(28) + rec(29, rect(0, 0, 5, 5)) + rec(30, rect(0, 0, 50, 50)) + rec(75, struct.pack("<II", 0, 5)),
    "objects": rec(95, struct.pack("<5I", 3, 0, 0, 0, 0) + struct.pack("<5I", 0x2207, 2, 0, 0x00FF00, 0) + struct.pack("<3I", 2, 6, 2)) + rec(37, struct.pack("<I", 3))
    + rec(49, struct.pack("<IHH", 4, 0x300, 2) + bytes([0, 0, 0, 0, 0, 0, 255, 0])) + rec(48, struct.pack("<I", 4)) + rec(52)
    + rec(37, struct.pack("<I", 0x80000004)) + rec(37, struct.pack("<I", 0x8000000A)) + rec(40, struct.pack("<I", 3)),
    "patternbrush": rec(94, struct.pack("<6I", 5, 0, 32, len(q_head), 32 + len(q_head), len(q_bits)) + q_head + q_bits)
    + rec(93, struct.pack("<6I", 6, 1, 32, len(p_head), 32 + len(p_head), len(p_bits)) + p_head + p_bits) + rec(37, struct.pack("<I", 5)) + rec(43, rect(0, 0, 50, 50)),
    "bitmaps": rec(76, bitblt(0xCC0020, q_head, q_bits)) + rec(77, bitblt(0xCC0020, q_head, q_bits) + struct.pack("<ii", 2, 2))
    + rec(81, stretchdibits(q_head, q_bits)) + rec(81, stretchdibits(p_head, p_bits, 1))
    + rec(80, rect(0, 0, 0, 0) + struct.pack("<6i", 10, 10, 0, 0, 2, 2) + struct.pack("<4I", 76, len(q_head), 76 + len(q_head), len(q_bits)) + struct.pack("<3I", 0, 0, 2) + q_head + q_bits)
    + rec(114, rect(0, 0, 0, 0) + struct.pack("<4i", 0, 0, 50, 50) + bytes([0, 0, 128, 1]) + struct.pack("<ii", 0, 0) + xform(1, 0, 0, 1, 0, 0) + colour(0, 0, 0)
          + struct.pack("<I", 0) + struct.pack("<4I", 108, len(q_head), 108 + len(q_head), len(q_bits)) + struct.pack("<ii", 2, 2) + q_head + q_bits)
    + rec(76, rect(0, 0, 0, 0) + struct.pack("<4i", 0, 0, 9, 9) + struct.pack("<I", 0xF00021) + struct.pack("<ii", 0, 0) + xform(1, 0, 0, 1, 0, 0) + colour(0, 0, 0) + struct.pack("<5I", 0, 0, 0, 0, 0)),
    "text": font(3, -16, "DejaVu Sans", 900, 204) + rec(37, struct.pack("<I", 3)) + rec(84, text_w("Hello")) + rec(83, text_a(b"\xc0\xe9"))
    + rec(108, struct.pack("<iiIIiff", 5, 50, 2, 0x304, 1, 1.0, -1.0) + b"Hi") + rec(108, struct.pack("<iiIIiff", 5, 50, 1, 0x4, 1, -1.0, 1.0) + rect(0, 0, 0, 0) + "é".encode("utf-16-le")),
    "gradient": rec(118, rect(0, 0, 0, 0) + struct.pack("<3I", 2, 1, 0) + struct.pack("<ii4H", 0, 0, 0xFFFF, 0, 0, 0) + struct.pack("<ii4H", 99, 99, 0, 0, 0xFFFF, 0) + struct.pack("<II", 0, 1))
    + rec(118, rect(0, 0, 0, 0) + struct.pack("<3I", 3, 1, 2) + struct.pack("<ii4H", 0, 0, 0xFFFF, 0, 0, 0) * 3 + struct.pack("<3I", 0, 1, 2)),
    "emfplus": rec(70, struct.pack("<II", 20, 0x2B464D45) + struct.pack("<HHIIBBBB", 0x4009, 0, 16, 4, 0, 0, 255, 255)) + rec(70, struct.pack("<II", 0, 0)),
    "pixel": rec(15, struct.pack("<ii", 5, 5) + colour(0, 0, 255)) + rec(16, struct.pack("<I", 0)) + rec(200, b"\0" * 8),
}

os.makedirs(out, exist_ok=True)
for name, body in seeds.items():
    data = header() + pen + brush + body + EOF_REC
    with open(os.path.join(out, "seed_" + name + ".emf"), "wb") as f:
        f.write(data)
print("wrote", len(seeds), "seeds to", out)
