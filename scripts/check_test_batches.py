#!/usr/bin/env python3
"""The test files of an executable are compiled four to a unit. Two files of one
unit that both define a helper of the same name (a function, constant or class
in their anonymous namespace, or a static function) either fail to compile or,
worse, a call in one resolves to the other's overload. This check lists the
names that more than one batched test file of an executable defines; a file in
KS_TESTS_ALONE (tests/CMakeLists.txt) is compiled alone and does not count.

It reads the objects of a build whose test files are compiled one by one:
  cmake -S . -B build/nobatch -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKS_UNITY=OFF
  cmake --build build/nobatch --target <folder>_tests ...
usage: check_test_batches.py <source dir> <build dir>"""
import collections
import pathlib
import re
import subprocess
import sys

src, build = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])

text = (src / "tests" / "CMakeLists.txt").read_text()
m = re.search(r"set\(KS_TESTS_ALONE\s+([^)]*)\)", text)
alone = set(m.group(1).split()) if m else set()


def internal_names(obj):
    out = subprocess.run(["nm", "-C", "--defined-only", str(obj)], capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) < 3 or parts[1] not in "tdbr":
            continue
        symbol = parts[2]
        m = re.match(r"\(anonymous namespace\)::(\w+)", symbol)
        if not m:
            m = re.match(r"([A-Za-z]\w*)(?:\(|$)", symbol)
        if not m:
            continue
        name = m.group(1)
        # Qt's own static inline helpers come from one header, included once per unit.
        if re.match(r"q[A-Z]", name) or name.startswith(("GCC_", "qt_", "ksTest")):
            continue
        if name in ("asan", "constinit", "typeinfo", "vtable", "void"):
            continue
        names.add(name)
    return names


problems = []
for objdir in build.glob("tests/**/CMakeFiles/*_tests.dir"):
    if any(objdir.rglob("unity_*_cxx.cxx.o")):
        sys.exit(f"{build}: test files are batched there; configure it with -DKS_UNITY=OFF")
    shared = collections.defaultdict(set)
    for obj in objdir.rglob("tst_*.cpp.o"):
        stem = obj.name[: -len(".cpp.o")]
        if stem in alone:
            continue
        for name in internal_names(obj):
            shared[name].add(stem)
    for name, stems in sorted(shared.items()):
        if len(stems) > 1:
            problems.append(f"{objdir.name[:-4]}: '{name}' in {', '.join(sorted(stems))}")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
