#!/usr/bin/python3
"""Prints what openpyxl reads of the line, radar and scatter charts of an XLSX file,
one line per chart: kind, grouping or style, the group's marker and smooth flags,
drop and high-low lines, then per series its references, marker symbol and smooth flag."""
import sys

from openpyxl import load_workbook


def ref(holder):
    if holder is None:
        return "-"
    for name in ("strRef", "numRef"):
        r = getattr(holder, name, None)
        if r is not None and r.f:
            return r.f.replace("'", "")
    return "-"


def flag(value):
    return "-" if value is None else str(bool(value)).lower()


wb = load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for chart in ws._charts:
        kind = chart.tagname
        parts = [kind]
        if kind == "lineChart":
            parts += [chart.grouping, "marker=" + flag(chart.marker), "smooth=" + flag(chart.smooth),
                      "drop=" + flag(chart.dropLines is not None), "hiLow=" + flag(chart.hiLowLines is not None)]
        elif kind == "radarChart":
            parts.append(chart.type)
        elif kind == "scatterChart":
            parts.append(chart.scatterStyle)
        for s in chart.series:
            if kind == "scatterChart":
                data = "%s|%s|%s" % (ref(s.tx), ref(s.xVal), ref(s.yVal))
            else:
                data = "%s|%s|%s" % (ref(s.tx), ref(s.cat), ref(s.val))
            symbol = s.marker.symbol if s.marker is not None else "-"
            parts.append("ser[%s %s smooth=%s]" % (data, symbol, flag(s.smooth)))
        print(" ".join(parts))
