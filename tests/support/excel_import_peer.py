"""Workbooks for the Excel import tests, written and edited by openpyxl.

build SPEC OUT: SPEC is JSON {"sheets": [{"name": str, "cells": {"A1": value}}],
  "names": [[name, reference, local sheet index or null]]}.
edit IN OPS OUT: OPS is a JSON list of operations, applied in order:
  ["set", sheet, cell, value]      write a value (null empties the cell)
  ["clear_row", sheet, row]        empty every cell of a row
  ["move_name", name, rows]        move a defined name's reference down by rows
  ["delete_name", name]
  ["set_name", name, value]        write a value in the cell a defined name designates
rows SHEET FIRST LAST OUT: a sheet of one column holding FIRST..LAST, as a
  stream, with a defined name on its first cell.
"""

import json
import re
import sys

import openpyxl
from openpyxl.workbook.defined_name import DefinedName


def build(spec_path, out):
    with open(spec_path, encoding="utf-8") as f:
        spec = json.load(f)
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for sheet in spec["sheets"]:
        ws = wb.create_sheet(sheet["name"])
        for ref, value in sheet.get("cells", {}).items():
            ws[ref] = value
    for name, ref, local in spec.get("names", []):
        if local is None:
            wb.defined_names.append(DefinedName(name, attr_text=ref))
        else:
            wb.defined_names.append(DefinedName(name, attr_text=ref, localSheetId=local))
    wb.save(out)


def shift(ref, rows):
    return re.sub(r"\$?([A-Z]+)\$?(\d+)", lambda m: "$%s$%d" % (m.group(1), int(m.group(2)) + rows), ref)


def edit(path, ops_path, out):
    with open(ops_path, encoding="utf-8") as f:
        ops = json.load(f)
    wb = openpyxl.load_workbook(path)
    for op in ops:
        kind = op[0]
        if kind == "set":
            wb[op[1]][op[2]] = op[3]
        elif kind == "clear_row":
            ws = wb[op[1]]
            for cell in ws[op[2]]:
                cell.value = None
        elif kind == "move_name":
            for dn in wb.defined_names.definedName:
                if dn.name == op[1]:
                    sheet, _, ref = dn.attr_text.rpartition("!")
                    dn.attr_text = sheet + "!" + shift(ref, op[2])
        elif kind == "set_name":
            for dn in wb.defined_names.definedName:
                if dn.name == op[1]:
                    for title, ref in dn.destinations:
                        wb[title][ref.replace("$", "")] = op[2]
        elif kind == "delete_name":
            wb.defined_names.definedName = [dn for dn in wb.defined_names.definedName if dn.name != op[1]]
        else:
            raise SystemExit("unknown operation " + kind)
    wb.save(out)


def rows(sheet, first, last, out):
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet(sheet)
    for n in range(int(first), int(last) + 1):
        ws.append([n])
    wb.defined_names.append(DefinedName("Head", attr_text="%s!$A$1" % sheet))
    wb.save(out)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "build":
        build(sys.argv[2], sys.argv[3])
    elif command == "edit":
        edit(sys.argv[2], sys.argv[3], sys.argv[4])
    elif command == "rows":
        rows(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
    else:
        raise SystemExit("unknown command " + command)
