#!/usr/bin/python3
"""Prints what openpyxl reads of the bar and area charts of an XLSX file, one line
per chart: kind, direction, grouping, gap and overlap, series references and the
axes' ids, positions, crossings and scalings."""
import sys

from openpyxl import load_workbook


def ref(holder):
    if holder is None:
        return "-"
    for name in ("strRef", "numRef"):
        r = getattr(holder, name, None)
        if r is not None and r.f:
            return r.f
    return "-"


def axis(a):
    s = a.scaling
    return "ax%s %s cross%s min=%s max=%s unit=%s" % (
        a.axId, a.axPos, a.crossAx, s.min, s.max, getattr(a, "majorUnit", None))


wb = load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for chart in ws._charts:
        kind = chart.tagname
        parts = [kind, str(getattr(chart, "barDir", "-")), str(chart.grouping)]
        if kind == "barChart":
            parts += ["gap=%s" % chart.gapWidth, "overlap=%s" % chart.overlap]
        for s in chart.series:
            parts.append("ser[%s|%s|%s]" % (ref(s.tx), ref(s.cat), ref(s.val)))
        parts.append(axis(chart.x_axis))
        parts.append(axis(chart.y_axis))
        print(" ".join(parts))
