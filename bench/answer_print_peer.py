#!/usr/bin/python3
"""Times LibreOffice turning the cells of bench_answer_page's print sheet into a PDF.

    /usr/bin/python3 bench/answer_print_peer.py [runs]

The sheet is the benchmark's: 50 columns x 2,000 rows, the cell of column c and
row r holding the number r * 100 + c. openpyxl writes it as XLSX (A4 portrait,
1 cm margins, not timed); then `soffice --headless --convert-to pdf` converts
it, timed from the start of the command to its end. A first, untimed run makes
LibreOffice's user profile; the timed runs reuse it (the kindest case for
LibreOffice). Prints each run's wall time, the children's peak resident memory
and the PDF's page count (pdfinfo). Run by hand; CI runs none of this.
"""
import os
import re
import resource
import subprocess
import sys
import tempfile
import time

from openpyxl import Workbook

COLUMNS, ROWS = 50, 2000


def write_xlsx(path):
    book = Workbook()
    sheet = book.active
    sheet.title = "Data"
    for r in range(1, ROWS + 1):
        sheet.append([r * 100 + c for c in range(1, COLUMNS + 1)])
    sheet.page_setup.paperSize = sheet.PAPERSIZE_A4
    sheet.page_setup.orientation = "portrait"
    cm = 1 / 2.54
    sheet.page_margins.left = sheet.page_margins.right = cm
    sheet.page_margins.top = sheet.page_margins.bottom = cm
    book.save(path)


def pages(pdf):
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    match = re.search(r"Pages:\s+(\d+)", out)
    return int(match.group(1)) if match else -1


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    with tempfile.TemporaryDirectory() as work:
        xlsx = os.path.join(work, "sheet.xlsx")
        write_xlsx(xlsx)
        profile = os.path.join(work, "profile")
        for run in range(-1, runs):
            out = os.path.join(work, "out%d" % run)
            command = ["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                       "--convert-to", "pdf", "--outdir", out, xlsx]
            start = time.perf_counter()
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            elapsed = time.perf_counter() - start
            peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024.0
            pdf = os.path.join(out, "sheet.pdf")
            if run < 0:
                continue
            print("run %d: %.0f ms, peak %.1f MiB (children so far), %d pages"
                  % (run + 1, elapsed * 1000, peak, pages(pdf)))


if __name__ == "__main__":
    main()
