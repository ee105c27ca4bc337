#!/usr/bin/env bash
# Rebuilds examples/sample.qstx and the seeds of the package fuzz harness with the package builder of the tests (a test
# build must exist: build/test, or the folder given as the first argument).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build/test}"
cmake --build "$build" --target sample_qstx
ASAN_OPTIONS=detect_leaks=0 "$build/bin/sample_qstx" "$here/../../examples/sample.qstx"
ASAN_OPTIONS=detect_leaks=0 "$build/bin/sample_qstx" --fuzz-seeds "$here/../../fuzz/qst_package/corpus"
