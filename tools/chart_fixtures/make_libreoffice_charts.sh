#!/bin/sh
# Writes tests/fixtures/chart/libreoffice_<name>.xlsx: the openpyxl fixture
# openpyxl_<name>.xlsx opened and saved again by LibreOffice headless, so that its
# chart parts are in LibreOffice's own forms (rich titles, txPr everywhere, its
# layouts). Run by hand: make_libreoffice_charts.sh [styles|bar_area ...]
# (no argument: all five).
set -e
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../tests/fixtures/chart"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"
[ $# -gt 0 ] || set -- styles bar_area render text pie
for name in "$@"; do
  cp "$fixtures/openpyxl_$name.xlsx" "$work/libreoffice_$name.xlsx"
  soffice -env:UserInstallation="file://$work/profile" --headless --calc \
      --convert-to xlsx:"Calc MS Excel 2007 XML" --outdir "$work/out" "$work/libreoffice_$name.xlsx"
  cp "$work/out/libreoffice_$name.xlsx" "$fixtures/libreoffice_$name.xlsx"
  echo "$fixtures/libreoffice_$name.xlsx"
done
