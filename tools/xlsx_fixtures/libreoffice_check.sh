#!/usr/bin/env bash
# Has LibreOffice headless read the packages our writer made of the reading
# fixtures: each is converted to CSV (first sheet) and to ODS, and the CSV must
# equal the one LibreOffice makes of the original fixture. Run by hand before
# closing a change to the writer; CI runs no LibreOffice.
#
#   tools/xlsx_fixtures/libreoffice_check.sh build/test
set -euo pipefail
build=${1:-build/test}
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
KS_KEEP_WRITTEN="$work" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  "$build/tests/office_tests" office_tst_xlsx_writer roundTripOfFixtures > /dev/null
status=0
for name in openpyxl libreoffice gnumeric; do
  mkdir -p "$work/$name/original" "$work/$name/ours"
  cp "$here/tests/fixtures/xlsx/$name.xlsx" "$work/$name/original/book.xlsx"
  cp "$work/rewritten_$name.xlsx" "$work/$name/ours/book.xlsx"
  for side in original ours; do
    (cd "$work/$name/$side" &&
     soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
       --convert-to csv book.xlsx > /dev/null 2>&1 &&
     soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
       --convert-to ods book.xlsx > /dev/null 2>&1)
  done
  if [ ! -s "$work/$name/ours/book.ods" ]; then
    echo "$name: LibreOffice made no ODS of our file"; status=1
  elif cmp -s "$work/$name/original/book.csv" "$work/$name/ours/book.csv"; then
    echo "$name: same values ($(wc -l < "$work/$name/ours/book.csv") CSV lines), ODS written"
  else
    echo "$name: values differ"; diff "$work/$name/original/book.csv" "$work/$name/ours/book.csv" || true
    status=1
  fi
done
exit $status
