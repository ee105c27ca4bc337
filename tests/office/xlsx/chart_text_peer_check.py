#!/usr/bin/python3
"""Prints what openpyxl reads of the titles, legends and data labels of the charts
of an XLSX file, one line per chart."""
import sys

from openpyxl import load_workbook


def title(t):
    if t is None:
        return "title=-"
    if t.tx is not None and t.tx.strRef is not None:
        return "title=ref:%s" % t.tx.strRef.f
    runs = [r.t for p in t.tx.rich.p for r in (p.r or []) if r.t] if t.tx is not None and t.tx.rich else []
    if not runs:
        return "title=auto overlay=%s" % t.overlay
    return "title=rich:%s" % "".join(runs)


def legend(l):
    if l is None:
        return "legend=-"
    manual = l.layout is not None and l.layout.manualLayout is not None
    return "legend=%s%s" % (l.legendPos, " manual" if manual else "")


def labels(d, name):
    if d is None:
        return None
    flags = [f for f in ("showVal", "showCatName", "showSerName", "showPercent") if getattr(d, f)]
    text = "%s[%s pos=%s" % (name, ",".join(flags), d.dLblPos)
    if d.separator:
        text += " sep=%r" % d.separator
    points = getattr(d, "dLbl", None) or []
    for p in points:
        text += " pt%s" % p.idx
    return text + "]"


wb = load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for chart in ws._charts:
        parts = [chart.tagname, title(chart.title), legend(chart.legend)]
        top = labels(chart.dataLabels, "dLbls")
        if top:
            parts.append(top)
        for i, s in enumerate(chart.series):
            own = labels(s.dLbls, "ser%d" % i)
            if own:
                parts.append(own)
        print(" ".join(parts))
