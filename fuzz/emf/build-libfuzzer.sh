#!/usr/bin/env bash
# Builds the libFuzzer binary of the EMF harness into the given folder.
set -euo pipefail
out=${1:?output folder}
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out/corpus"
clang++ -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
  -I"$root/src" \
  "$root/fuzz/emf/fuzz_emf.cpp" \
  "$root"/src/office/emf/*.cpp \
  "$root/src/core/number/units.cpp" "$root/src/core/number/number_helpers.cpp" \
  $(pkg-config --cflags --libs Qt5Gui Qt5Svg) \
  -o "$out/fuzz_emf"
echo "$out/fuzz_emf"
