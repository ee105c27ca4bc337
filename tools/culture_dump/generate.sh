#!/usr/bin/env bash
# Rebuilds the culture table from the ICU data of this machine (libicu-dev).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../../src/sheet/numfmt/culture_dump.xml"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -O1 -fPIC "$here/culture_dump.cpp" -o "$tmp/culture_dump" \
  $(pkg-config --cflags --libs Qt5Core icu-i18n icu-uc)
"$tmp/culture_dump" "$out"
