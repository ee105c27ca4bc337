#!/usr/bin/python3
"""Fails unless the entries of a sliced test, taken together, run each of its
rows exactly once.

A test in KS_SLICED_TESTS (tests/CMakeLists.txt) runs as n ctest entries, the
entry k started with KS_TEST_SLICE=k/n; each data function keeps only its share
of the rows (KSTest::inSlice). A data function that forgets to ask runs all of
its rows in every entry, and a test function without rows runs in every entry:
both show here as lines listed more than once. A row no entry lists is lost.

QtTest's -datatags lists the functions and rows a run would take, without
running them.

Usage: check_test_slices.py <test executable> <test name> <n>. Prints the
functions and rows that are not listed exactly once and exits 1 when there is
any.
"""

import collections
import os
import subprocess
import sys


def listed(executable, test, slice_env):
    env = dict(os.environ)
    env.pop("KS_TEST_SLICE", None)
    if slice_env:
        env["KS_TEST_SLICE"] = slice_env
    run = subprocess.run([executable, test, "-datatags"], env=env, capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        sys.exit(f"{test} -datatags with KS_TEST_SLICE={slice_env or '(none)'} failed:\n{run.stderr}")
    return collections.Counter(line for line in run.stdout.splitlines() if line.strip())


def main():
    executable, test, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    whole = listed(executable, test, None)
    parts = collections.Counter()
    for k in range(1, count + 1):
        parts += listed(executable, test, f"{k}/{count}")
    faults = []
    for line in sorted(set(whole) | set(parts)):
        if parts[line] != whole[line]:
            faults.append(f"  {line}: in {parts[line]} entries, {whole[line]} time(s) in a whole run")
    if not whole:
        faults.append("  the test lists no function")
    if faults:
        print(f"{test} as {count} entries does not run each row exactly once:")
        print("\n".join(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
