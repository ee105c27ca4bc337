#!/usr/bin/env python3
"""The tests of a folder share one executable. A class that two test files define
outside an anonymous namespace is one class to the linker: its inline members and
vtable are taken from one file and silently used by the other. This check lists
such classes: types defined in a test .cpp whose weak symbols (inline members,
vtables, typeinfo) are defined by more than one object file of an executable.

usage: check_test_odr.py <source dir> <build dir>"""
import collections
import pathlib
import re
import subprocess
import sys

src, build = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])

# Types defined in test sources (a forward declaration ends with ';').
defined = set()
for cpp in (src / "tests").rglob("*.cpp"):
    text = cpp.read_text(errors="replace")
    for m in re.finditer(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]", text):
        defined.add(m.group(1))

# The first name of a mangled symbol: N...E nests it, TV/TI/TS are the vtable and
# typeinfo, Th/Tv thunks carry an offset first.
FIRST = re.compile(r"^_Z(?:T[VIS]|Th n?\d+_|Tv n?\d+_n?\d+_)?N?[VKrO]*(\d+)".replace(" ", ""))


def first_name(symbol):
    m = FIRST.match(symbol)
    if not m:
        return None
    start = m.end()
    return symbol[start:start + int(m.group(1))]


problems = []
for objdir in build.glob("tests/**/CMakeFiles/*_tests.dir"):
    objs = [o for o in objdir.rglob("*.o")
            if "autogen" not in str(o.relative_to(objdir)) and not o.name.startswith("test_main")]
    if not objs:
        continue
    owners = collections.defaultdict(set)
    out = subprocess.run(["nm", "-A", "--defined-only", *map(str, objs)],
                         capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        file, _, rest = line.rpartition(":")
        parts = rest.split(" ")
        if len(parts) < 3 or parts[1] not in ("W", "V", "u"):
            continue
        name = first_name(parts[2])
        if name in defined:
            owners[name].add(pathlib.Path(file).name)
    for name, files in sorted(owners.items()):
        if len(files) > 1:
            problems.append(f"{objdir.name}: {name} defined in {', '.join(sorted(files))}")

if problems:
    print("Classes defined in several test files of one executable (put them in an "
          "anonymous namespace or rename them):")
    print("\n".join(problems))
    sys.exit(1)
print("no class is defined by two test files of one executable")
