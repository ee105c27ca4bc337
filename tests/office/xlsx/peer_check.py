#!/usr/bin/python3
"""What openpyxl and a package check see in a written XLSX file, one fact a line.

Run by tst_xlsx_writer under /usr/bin/python3 (Debian's python3-openpyxl).
Any warning openpyxl raises is printed as a fact, so the test fails on it.
"""
import re
import sys
import warnings
import zipfile
import posixpath
import xml.etree.ElementTree as ET

PKG_CT = "{http://schemas.openxmlformats.org/package/2006/content-types}"
PKG_REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"

# Worksheet children in the order the schema requires.
SCHEMA_ORDER = [
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
    "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
    "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
    "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing", "legacyDrawing",
    "legacyDrawingHF", "picture", "oleObjects", "controls", "webPublishItems", "tableParts", "extLst",
]


def package_facts(path):
    facts = []
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        types = ET.fromstring(z.read("[Content_Types].xml"))
        defaults = {e.get("Extension").lower() for e in types.findall(PKG_CT + "Default")}
        overrides = {e.get("PartName") for e in types.findall(PKG_CT + "Override")}
        for o in overrides:
            if o.lstrip("/") not in names:
                facts.append("override without part " + o)
        for name in sorted(names):
            if name == "[Content_Types].xml":
                continue
            ext = name.rsplit(".", 1)[-1].lower()
            if "/" + name not in overrides and ext not in defaults:
                facts.append("no content type " + name)
            if name.endswith(".rels"):
                rels = ET.fromstring(z.read(name))
                ids = [r.get("Id") for r in rels.findall(PKG_REL + "Relationship")]
                if len(ids) != len(set(ids)):
                    facts.append("duplicate ids " + name)
                folder = posixpath.dirname(posixpath.dirname(name))
                for r in rels.findall(PKG_REL + "Relationship"):
                    target = posixpath.normpath(posixpath.join(folder, r.get("Target")))
                    if target not in names:
                        facts.append("missing target %s %s" % (name, r.get("Target")))
            if name.startswith("xl/worksheets/sheet"):
                order = [c.tag.replace(MAIN, "") for c in ET.fromstring(z.read(name))]
                positions = [SCHEMA_ORDER.index(t) if t in SCHEMA_ORDER else -1 for t in order]
                if -1 in positions or positions != sorted(positions):
                    facts.append("children out of order %s %s" % (name, " ".join(order)))
    return facts


def cell_facts(ws, cell):
    c = ws[cell]
    f = c.font
    parts = ["cell %s!%s %s %r" % (ws.title, cell, c.data_type, c.value), "format " + c.number_format]
    parts.append("font %s %g%s%s" % (f.name, f.sz, " bold" if f.b else "", " italic" if f.i else ""))
    if c.fill.fill_type:
        parts.append("fill %s %s" % (c.fill.fill_type, c.fill.fgColor.rgb))
    if c.border.left.style or c.border.bottom.style:
        parts.append("border %s %s" % (c.border.left.style, c.border.bottom.style))
    if c.alignment.horizontal:
        parts.append("align " + c.alignment.horizontal)
    if c.comment:
        parts.append("comment " + c.comment.text.strip())
    return " | ".join(parts)


def main():
    path, cells = sys.argv[1], sys.argv[2:]
    facts = package_facts(path)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        import openpyxl
        wb = openpyxl.load_workbook(path)
    facts += ["warning " + str(w.message) for w in caught]
    for ws in wb.worksheets:
        facts.append("sheet %s %s freeze %s" % (ws.title, ws.sheet_state, ws.freeze_panes))
        for rng in sorted(str(r) for r in ws.merged_cells.ranges):
            facts.append("merge %s!%s" % (ws.title, rng))
        for key, dim in sorted(ws.column_dimensions.items()):
            if dim.customWidth or dim.hidden:
                facts.append("column %s!%s %s-%s width %g%s" % (ws.title, key, dim.min, dim.max, dim.width,
                                                                " hidden" if dim.hidden else ""))
        for dv in ws.data_validations.dataValidation:
            facts.append("validation %s!%s %s %s" % (ws.title, dv.sqref, dv.type, dv.formula1))
    for dn in sorted(wb.defined_names.definedName, key=lambda d: (d.name, d.localSheetId or -1)):
        if dn.name != "_xlnm.Print_Area":
            facts.append("name %s %s %s" % (dn.name, dn.localSheetId, dn.attr_text))
    for ws in wb.worksheets:
        if ws.print_area:
            facts.append("print area %s %s" % (ws.title, ws.print_area))
    for spec in cells:
        sheet, cell = spec.split("!")
        facts.append(cell_facts(wb[sheet], cell))
    print("\n".join(facts))


if __name__ == "__main__":
    main()
