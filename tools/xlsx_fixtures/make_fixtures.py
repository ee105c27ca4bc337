#!/usr/bin/python3
"""Makes the real-file fixtures of the XLSX reader tests, once, by hand.

1. openpyxl writes openpyxl.xlsx (two sheets: values of every kind, formulas,
   a shared-formula-like column, merges, defined names, a hidden sheet, styles).
2. LibreOffice (soffice --headless) and Gnumeric (ssconvert) each read that file
   and write it again in their own way: libreoffice.xlsx and gnumeric.xlsx.
3. Each producer then reports what it reads in the file it made, as one fact a
   line (sheets, cell values, formulas, merges, names): openpyxl through
   load_workbook, LibreOffice through its flat ODS export, Gnumeric through its
   own XML export. These reports are committed as <file>.expected.txt and the
   test checks that our reading of each file gives the same facts.

Needs /usr/bin/python3 with python3-openpyxl, libreoffice-calc and gnumeric;
none of them is needed to build or test.

    /usr/bin/python3 tools/xlsx_fixtures/make_fixtures.py tests/fixtures/xlsx
"""
import datetime
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.comments import Comment
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.workbook.defined_name import DefinedName


def number_text(x):
    """Numbers as the tests print them: up to 15 significant digits."""
    text = "%.15g" % x
    return text


def make_openpyxl(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws["A1"] = "Label"
    ws["B1"] = "Amount"
    rows = [("alpha", 1.5), ("beta", 2.25), ("gamma", -3), ("delta", 1234567.125)]
    for i, (label, amount) in enumerate(rows, start=2):
        ws.cell(row=i, column=1, value=label)
        ws.cell(row=i, column=2, value=amount)
        ws.cell(row=i, column=3, value="=B%d*2" % i)
    ws["B6"] = "=SUM(B2:B5)"
    ws["C6"] = "=IF(B6>0,\"positive\",\"negative\")"
    ws["A7"] = True
    ws["B7"] = datetime.datetime(2024, 2, 29, 12, 30)
    ws["B7"].number_format = "yyyy-mm-dd hh:mm"
    ws["C7"] = "0012"
    ws["D7"] = "=Other!A1&\" more\""
    ws["A8"] = "merged"
    ws.merge_cells("A8:C9")
    ws["A1"].font = Font(bold=True, color="FF0000")
    ws["B1"].fill = PatternFill("solid", fgColor="FFFF00")
    ws["B2"].border = Border(right=Side(style="thick"))
    ws["C2"].border = Border(left=Side(style="thin"))
    ws["A2"].alignment = Alignment(horizontal="center", text_rotation=45)
    ws["B2"].number_format = "#,##0.00"
    ws["A1"].comment = Comment("Header note", "fixture")
    ws.column_dimensions["A"].width = 20
    ws.row_dimensions[1].height = 30
    ws.freeze_panes = "B2"
    other = wb.create_sheet("Other")
    other["A1"] = "from other"
    other["A2"] = 42
    hidden = wb.create_sheet("Hidden")
    hidden["A1"] = 1
    hidden.sheet_state = "hidden"
    wb.defined_names.append(DefinedName("Amounts", attr_text="Data!$B$2:$B$5"))
    wb.save(path)


# --- reports -----------------------------------------------------------------

def report_openpyxl(path):
    wb = openpyxl.load_workbook(path)
    lines = []
    for ws in wb.worksheets:
        lines.append("sheet %s %s" % (ws.title, ws.sheet_state))
        for row in ws.iter_rows():
            for c in row:
                v = c.value
                if v is None:
                    continue
                ref = "%s!%s" % (ws.title, c.coordinate)
                if isinstance(v, str) and v.startswith("=") and c.data_type == "f":
                    lines.append("formula %s %s" % (ref, v))
                elif isinstance(v, bool):
                    lines.append("boolean %s %s" % (ref, "TRUE" if v else "FALSE"))
                elif isinstance(v, (int, float)):
                    lines.append("number %s %s" % (ref, number_text(v)))
                elif isinstance(v, datetime.datetime):
                    serial = (v - datetime.datetime(1899, 12, 30)).total_seconds() / 86400
                    lines.append("number %s %s" % (ref, number_text(serial)))
                else:
                    lines.append("string %s %s" % (ref, v))
        for m in ws.merged_cells.ranges:
            lines.append("merge %s!%s" % (ws.title, m.coord))
    for name in wb.defined_names.definedName:
        lines.append("name %s %s" % (name.name, name.attr_text))
    return lines


ODF = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}


def col_letters(n):
    s = ""
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


def odf_formula(f, sheet):
    """LibreOffice's OpenFormula text back in the A1 form of the files."""
    f = f[3:] if f.startswith("of:") else f
    f = re.sub(r"\[\$?'?([^\].']*)'?\.(\$?[A-Z]+\$?\d+)(?::\.(\$?[A-Z]+\$?\d+))?\]",
               lambda m: ("%s!" % m.group(1) if m.group(1) else "") + m.group(2) + (":" + m.group(3) if m.group(3) else ""), f)
    f = re.sub(r"\[\.(\$?[A-Z]+\$?\d+)(?::\.(\$?[A-Z]+\$?\d+))?\]",
               lambda m: m.group(1) + (":" + m.group(2) if m.group(2) else ""), f)
    return f.replace(";", ",")


def soffice(work):
    # A profile of its own, so a running LibreOffice does not take the job.
    return ["soffice", "-env:UserInstallation=file://%s/profile" % work, "--headless"]


def report_libreoffice(path, work):
    subprocess.run(soffice(work) + ["--convert-to", "fods", "--outdir", work, path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    tree = ET.parse(os.path.join(work, os.path.splitext(os.path.basename(path))[0] + ".fods"))
    t = "{%s}" % ODF["table"]
    o = "{%s}" % ODF["office"]
    lines = []
    styles_hidden = set()
    for style in tree.iter("{urn:oasis:names:tc:opendocument:xmlns:style:1.0}style"):
        for props in style:
            if props.get("{%s}display" % ODF["table"]) == "false":
                styles_hidden.add(style.get("{urn:oasis:names:tc:opendocument:xmlns:style:1.0}name"))
    for table in tree.iter(t + "table"):
        name = table.get(t + "name")
        lines.append("sheet %s %s" % (name, "hidden" if table.get(t + "style-name") in styles_hidden else "visible"))
        row = 0
        for tr in table.iter(t + "table-row"):
            repeat_rows = int(tr.get(t + "number-rows-repeated", "1"))
            row += 1
            col = 0
            for tc in tr:
                if tc.tag not in (t + "table-cell", t + "covered-table-cell"):
                    continue
                repeat = int(tc.get(t + "number-columns-repeated", "1"))
                col += 1
                ref = "%s!%s%d" % (name, col_letters(col), row)
                if tc.tag == t + "table-cell":
                    formula = tc.get(t + "formula")
                    vtype = tc.get(o + "value-type")
                    if formula:
                        lines.append("formula %s %s" % (ref, odf_formula(formula, name)))
                    elif vtype in ("float", "percentage", "currency"):
                        lines.append("number %s %s" % (ref, number_text(float(tc.get(o + "value")))))
                    elif vtype == "date":
                        v = datetime.datetime.fromisoformat(tc.get(o + "date-value"))
                        serial = (v - datetime.datetime(1899, 12, 30)).total_seconds() / 86400
                        lines.append("number %s %s" % (ref, number_text(serial)))
                    elif vtype == "boolean":
                        lines.append("boolean %s %s" % (ref, "TRUE" if tc.get(o + "boolean-value") == "true" else "FALSE"))
                    elif vtype == "string":
                        # Direct paragraphs only: a comment's text sits in an annotation child.
                        text = "\n".join("".join(p.itertext()) for p in tc.findall("{%s}p" % ODF["text"]))
                        lines.append("string %s %s" % (ref, text))
                    cs = int(tc.get(t + "number-columns-spanned", "1"))
                    rs = int(tc.get(t + "number-rows-spanned", "1"))
                    if cs > 1 or rs > 1:
                        lines.append("merge %s!%s%d:%s%d" % (name, col_letters(col), row, col_letters(col + cs - 1), row + rs - 1))
                col += repeat - 1
            row += repeat_rows - 1
    for ne in tree.iter(t + "named-range"):
        ref = ne.get(t + "cell-range-address").lstrip("$")
        ref = re.sub(r"^'?([^'.]+)'?\.", r"\1!", ref).replace(":$" + ref.split(".")[0].lstrip("$") + ".", ":")
        ref = re.sub(r":\$?[^!:]*\.", ":", ref)
        lines.append("name %s %s" % (ne.get(t + "name"), ref))
    return sorted_facts(lines)


def report_gnumeric(path, work):
    out = os.path.join(work, "g.gnumeric")
    subprocess.run(["ssconvert", path, out], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    root = ET.fromstring(gzip.open(out).read())
    ns = {"gnm": "http://www.gnumeric.org/v10.dtd"}
    lines = []
    for sheet in root.iter("{%s}Sheet" % ns["gnm"]):
        name = sheet.find("gnm:Name", ns).text
        visibility = sheet.get("Visibility", "GNM_SHEET_VISIBILITY_VISIBLE")
        lines.append("sheet %s %s" % (name, "visible" if visibility.endswith("VISIBLE") and "HIDDEN" not in visibility else "hidden"))
        exprs = {}
        for cell in sheet.iter("{%s}Cell" % ns["gnm"]):
            ref = "%s!%s%d" % (name, col_letters(int(cell.get("Col")) + 1), int(cell.get("Row")) + 1)
            text = cell.text or ""
            if cell.get("ExprID") is not None and text.startswith("="):
                exprs[cell.get("ExprID")] = (int(cell.get("Col")), int(cell.get("Row")), text)
            if text.startswith("="):
                lines.append("formula %s %s" % (ref, upper_functions(text)))
                continue
            if cell.get("ExprID") is not None:
                col0, row0, master = exprs[cell.get("ExprID")]
                moved = shift_references(master, int(cell.get("Col")) - col0, int(cell.get("Row")) - row0)
                lines.append("formula %s %s" % (ref, upper_functions(moved)))
                continue
            vtype = cell.get("ValueType")
            if vtype == "40":
                lines.append("number %s %s" % (ref, number_text(float(text))))
            elif vtype == "20":
                lines.append("boolean %s %s" % (ref, text.upper()))
            elif vtype == "60":
                lines.append("string %s %s" % (ref, text))
        for merge in sheet.iter("{%s}Merge" % ns["gnm"]):
            lines.append("merge %s!%s" % (name, merge.text))
    names = root.find("gnm:Names", ns)
    for n in (names if names is not None else []):
        v = n.find("gnm:value", ns)
        nm = n.find("gnm:name", ns)
        if v is not None and nm is not None and not nm.text.startswith("Print_"):
            lines.append("name %s %s" % (nm.text, v.text))
    return sorted_facts(lines)


def col_number(letters):
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - 64
    return n


def shift_references(formula, dc, dr):
    """Relative A1 references moved by dc columns and dr rows (text outside quotes)."""
    parts = formula.split('"')
    for i in range(0, len(parts), 2):
        parts[i] = re.sub(r"(?<![A-Za-z_!$])(\$?)([A-Z]{1,3})(\$?)(\d+)(?![\d(])",
                          lambda m: m.group(1) + (m.group(2) if m.group(1) else col_letters(col_number(m.group(2)) + dc))
                          + m.group(3) + (m.group(4) if m.group(3) else str(int(m.group(4)) + dr)), parts[i])
    return '"'.join(parts)


def upper_functions(formula):
    """Gnumeric keeps function names in lower case; files and the other producers use upper case."""
    parts = formula.split('"')
    for i in range(0, len(parts), 2):
        parts[i] = re.sub(r"([A-Za-z][A-Za-z0-9.]*)\(", lambda m: m.group(1).upper() + "(", parts[i])
    return '"'.join(parts)


def sorted_facts(lines):
    sheets = [l for l in lines if l.startswith("sheet ")]
    return sheets + sorted(l for l in lines if not l.startswith("sheet "))


def write_report(path, lines, producer):
    with open(path + ".expected.txt", "w", encoding="utf-8") as f:
        f.write("# What %s reads in %s, one fact a line.\n" % (producer, os.path.basename(path)))
        for line in lines:
            f.write(line.replace("\n", "\\n") + "\n")


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/xlsx"
    os.makedirs(target, exist_ok=True)
    work = tempfile.mkdtemp()
    try:
        source = os.path.join(target, "openpyxl.xlsx")
        make_openpyxl(source)
        write_report(source, sorted_facts(report_openpyxl(source)), "openpyxl")

        subprocess.run(soffice(work) + ["--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", work, source],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        lo = os.path.join(target, "libreoffice.xlsx")
        shutil.copy(os.path.join(work, "openpyxl.xlsx"), lo)
        write_report(lo, report_libreoffice(lo, work), "LibreOffice")

        gn = os.path.join(target, "gnumeric.xlsx")
        subprocess.run(["ssconvert", "--export-type=Gnumeric_Excel:xlsx2", source, gn],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        write_report(gn, report_gnumeric(gn, work), "Gnumeric")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
