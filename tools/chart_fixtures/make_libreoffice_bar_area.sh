#!/bin/sh
# Writes tests/fixtures/chart/libreoffice_bar_area.xlsx: the openpyxl bar and area
# fixture opened and saved again by LibreOffice headless, so that its chart parts
# are in LibreOffice's own forms. Run by hand.
set -e
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../tests/fixtures/chart"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixtures/openpyxl_bar_area.xlsx" "$work/libreoffice_bar_area.xlsx"
mkdir "$work/out"
soffice -env:UserInstallation="file://$work/profile" --headless --calc \
    --convert-to xlsx:"Calc MS Excel 2007 XML" --outdir "$work/out" "$work/libreoffice_bar_area.xlsx"
cp "$work/out/libreoffice_bar_area.xlsx" "$fixtures/libreoffice_bar_area.xlsx"
echo "$fixtures/libreoffice_bar_area.xlsx"
