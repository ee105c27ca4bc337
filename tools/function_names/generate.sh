#!/usr/bin/env bash
# Checks tools/function_names/rows.txt and rewrites the function table source.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -O1 -fPIC "$here/function_names.cpp" -o "$tmp/function_names" $(pkg-config --cflags --libs Qt5Core)
out="$here/../../src/sheet/formula/function_table_data.cpp"
"$tmp/function_names" "$here/rows.txt" "$out"
clang-format -i "$out"
