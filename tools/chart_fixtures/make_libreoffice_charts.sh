#!/bin/sh
# Writes tests/fixtures/chart/libreoffice_styles.xlsx: the openpyxl fixture opened
# and saved again by LibreOffice headless, so that its chart parts are in
# LibreOffice's own forms (rich titles, txPr everywhere, its layouts). Run by hand.
set -e
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../tests/fixtures/chart"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixtures/openpyxl_styles.xlsx" "$work/libreoffice_styles.xlsx"
mkdir "$work/out"
soffice -env:UserInstallation="file://$work/profile" --headless --calc \
    --convert-to xlsx:"Calc MS Excel 2007 XML" --outdir "$work/out" "$work/libreoffice_styles.xlsx"
cp "$work/out/libreoffice_styles.xlsx" "$fixtures/libreoffice_styles.xlsx"
echo "$fixtures/libreoffice_styles.xlsx"
