#!/usr/bin/python3
"""Makes resources/fonts/Raleway-{Regular,Bold}.ttf from the OFL Raleway package of
the npm registry (@fontsource/raleway, Latin subset). The package ships WOFF 1
files; WOFF 1 is the TrueType file with each table zlib-compressed, so the
conversion only unpacks the tables and writes the sfnt header and directory again.

Usage: tools/raleway/make_fonts.py   (needs npm; writes the fonts and OFL.txt)
"""
import io
import os
import struct
import subprocess
import sys
import tarfile
import tempfile
import zlib

PACKAGE = "@fontsource/raleway@5.3.0"
FACES = {"raleway-latin-400-normal.woff": "Raleway-Regular.ttf",
         "raleway-latin-700-normal.woff": "Raleway-Bold.ttf"}


def woff_to_sfnt(data):
    signature, flavor, _length, num_tables = struct.unpack(">4sIIH", data[:14])
    if signature != b"wOFF":
        raise ValueError("not a WOFF 1 file")
    tables = []
    for i in range(num_tables):
        tag, offset, comp_len, orig_len, checksum = struct.unpack(">4sIIII", data[44 + 20 * i:64 + 20 * i])
        raw = data[offset:offset + comp_len]
        body = raw if comp_len == orig_len else zlib.decompress(raw)
        if len(body) != orig_len:
            raise ValueError("table %r has the wrong length" % tag)
        tables.append((tag, checksum, body))
    tables.sort(key=lambda t: t[0])
    power = 1
    while power * 2 <= num_tables:
        power *= 2
    search_range = power * 16
    header = struct.pack(">IHHHH", flavor, num_tables, search_range, power.bit_length() - 1,
                         num_tables * 16 - search_range)
    offset = 12 + 16 * num_tables
    directory = b""
    bodies = b""
    for tag, checksum, body in tables:
        directory += struct.pack(">4sIII", tag, checksum, offset + len(bodies), len(body))
        bodies += body + b"\0" * ((4 - len(body) % 4) % 4)
    return header + directory + bodies


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out_dir = os.path.join(root, "resources", "fonts")
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["npm", "pack", PACKAGE, "--pack-destination", tmp], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        tgz = [f for f in os.listdir(tmp) if f.endswith(".tgz")][0]
        with tarfile.open(os.path.join(tmp, tgz)) as archive:
            for woff, ttf in FACES.items():
                data = archive.extractfile("package/files/" + woff).read()
                with open(os.path.join(out_dir, ttf), "wb") as f:
                    f.write(woff_to_sfnt(data))
            licence = archive.extractfile("package/LICENSE").read()
            with open(os.path.join(out_dir, "OFL.txt"), "wb") as f:
                f.write(licence)
    return 0


if __name__ == "__main__":
    sys.exit(main())
