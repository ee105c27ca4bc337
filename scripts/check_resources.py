#!/usr/bin/python3
"""Fails on a Qt resource path that two .qrc files under src/ give different
content, and on a ":/..." path written in the code under src/ that no .qrc holds.

Every library registers its own .qrc and all of them end in one resource tree:
a path named twice with two different files shows whichever library registered
first, so the picture would depend on link and start-up order. The same path
with the same bytes is harmless and allowed.

A path is the qresource prefix joined to the file's alias, or to the file name
as written when there is no alias; files are compared by their bytes.

A path the code names but no .qrc holds shows as a blank picture at run time,
with no error anywhere. Paths built at run time are left out: a literal ending
in "/" or holding "%" (completed by concatenation or arg()), a folder some
held path lies in, and the folders the build fills (translations, qt).

Usage: check_resources.py <repository root>. Prints one block per clashing path,
one line per missing one, and exits 1 when there is any.
"""

import hashlib
import os
import re
import sys
import xml.etree.ElementTree as ET


def resource_path(prefix, name):
    return "/" + "/".join(part for part in (prefix + "/" + name).split("/") if part)


def entries(qrc):
    """Yields (resource path, file on disk) for each file of a .qrc."""
    root = ET.parse(qrc).getroot()
    folder = os.path.dirname(qrc)
    for block in root.iter("qresource"):
        prefix = block.get("prefix", "/")
        for item in block.iter("file"):
            written = (item.text or "").strip()
            yield resource_path(prefix, item.get("alias") or written), os.path.normpath(os.path.join(folder, written))


def digest(path, cache):
    if path not in cache:
        try:
            with open(path, "rb") as f:
                cache[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            # A missing file is rcc's error to report; here it only must not match another.
            cache[path] = "missing:" + path
    return cache[path]


def clashes(repo):
    seen = {}  # resource path -> {digest: [(qrc, file)]}
    cache = {}
    for folder, dirs, files in os.walk(os.path.join(repo, "src")):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".qrc"):
                continue
            qrc = os.path.join(folder, name)
            for path, file in entries(qrc):
                seen.setdefault(path, {}).setdefault(digest(file, cache), []).append(
                    (os.path.relpath(qrc, repo), os.path.relpath(file, repo)))
    return {path: by for path, by in sorted(seen.items()) if len(by) > 1}


GENERATED_FOLDERS = ("translations", "qt")
LITERAL = re.compile(r'":(/[^"]*)"')


def held_paths(repo):
    held = set()
    for folder, dirs, files in os.walk(os.path.join(repo, "src")):
        for name in files:
            if name.endswith(".qrc"):
                held.update(path for path, _ in entries(os.path.join(folder, name)))
    return held


def missing(repo):
    """Yields (source file, resource path) for each path the code names that no .qrc holds."""
    held = held_paths(repo)
    folders = {"/".join(path.split("/")[:i]) for path in held for i in range(2, path.count("/") + 1)}
    for folder, dirs, files in os.walk(os.path.join(repo, "src")):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            source = os.path.join(folder, name)
            with open(source, encoding="utf-8", errors="replace") as f:
                code = "\n".join(line for line in f if not line.lstrip().startswith("//"))
            for path in sorted(set(LITERAL.findall(code))):
                if path.endswith("/") or "%" in path or path.split("/")[1] in GENERATED_FOLDERS:
                    continue
                if path not in held and path not in folders:
                    yield os.path.relpath(source, repo), path


def main():
    if len(sys.argv) != 2:
        print("Usage: check_resources.py <repository root>")
        return 2
    found = clashes(sys.argv[1])
    for path, by in found.items():
        print(":%s is defined with %d different files:" % (path, len(by)))
        for places in by.values():
            for qrc, file in places:
                print("    %s: %s" % (qrc, file))
    absent = list(missing(sys.argv[1]))
    for source, path in absent:
        print("%s names :%s, which no .qrc holds" % (source, path))
    return 1 if found or absent else 0


if __name__ == "__main__":
    sys.exit(main())
