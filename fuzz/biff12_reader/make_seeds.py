#!/usr/bin/python3
"""Writes the seed packages of the XLSB clipboard reader harness into corpus/.

Run once by hand; the output is committed. BIFF12 records are written by hand
(type and size as 7-bit groups): LibreOffice reads XLSB but cannot write it.
"""
import io
import os
import struct
import zipfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def varint(v):
    out = bytearray()
    while True:
        b = v & 0x7F
        v >>= 7
        out.append(b | (0x80 if v else 0))
        if not v:
            return bytes(out)


def rec(t, body=b""):
    return varint(t) + varint(len(body)) + body


def u32(*v):
    return struct.pack("<%dI" % len(v), *v)


def ws(s):
    return u32(len(s)) + s.encode("utf-16-le")


def cell(col, style, rest):
    return u32(col, style) + rest


def package(sheets, rng, xfs, rows, styles=True):
    wb = b"".join(rec(156, u32(0, i + 1) + ws("rId%d" % (i + 1)) + ws(n)) for i, n in enumerate(sheets))
    wb += rec(549, u32(*rng))
    st = rec(626) + rec(47, bytes(16)) + rec(627) + rec(617)
    for prefix in xfs:
        st += rec(47, bytes(12) + struct.pack("<H", 0x8000 if prefix else 0) + bytes(2))
    st += rec(618)
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.bin", wb)
        if styles:
            z.writestr("xl/styles.bin", st)
        z.writestr("xl/worksheets/sheet1.bin", rows)
    return buf.getvalue()


ALL_KINDS = (
    rec(0, u32(0))
    + rec(1, cell(0, 0, b""))
    + rec(2, cell(1, 0, u32(0x25B)))
    + rec(3, cell(2, 0, b"\x2a"))
    + rec(4, cell(3, 0, b"\x01"))
    + rec(5, cell(4, 0, struct.pack("<d", 2.5)))
    + rec(6, cell(5, 1, ws("007")))
    + rec(0, u32(1))
    + rec(8, cell(0, 0, ws("f") + bytes(2)))
    + rec(9, cell(1, 0, struct.pack("<d", 4) + bytes(2)))
    + rec(10, cell(2, 0, b"\x00" + bytes(2)))
    + rec(11, cell(3, 0, b"\x07" + bytes(2)))
    + rec(62, cell(4, 0, b"\x01" + ws("rich")))
    + rec(176, u32(2, 2, 0, 1))
)

SEEDS = {
    "all_kinds": package(["Feuil1"], (0, 2, 0, 5), [False, True], ALL_KINDS),
    "two_sheets": package(["A", "B"], (0, 0, 0, 0), [], b""),
    "range_overflow": package(["A"], (0, 0, 0, 4095), [], b""),
    "cell_overflow": package(["A"], (0, 0, 0, 0), [], rec(0, u32(0)) + rec(5, cell(4095, 0, bytes(8)))),
    "no_styles": package(["A"], (0, 0, 0, 0), [], ALL_KINDS, styles=False),
    "not_zip": b"PK\x03\x04 not really",
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
