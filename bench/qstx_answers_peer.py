#!/usr/bin/python3
"""Writes the peer of bench_qstx_answers: the same cells as a plain XLSX workbook.

    /usr/bin/python3 bench/qstx_answers_peer.py <output.xlsx> <lines>

Sheet "Data", rows 2 to lines + 1: a text, a number, a date, a place and a
boolean, as the questionnaire's pattern holds them.
"""
import datetime
import sys

import openpyxl


def main():
    path, lines = sys.argv[1], int(sys.argv[2])
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("Data")
    ws.append([])
    places = ["Paris", "Lyon", "Nice"]
    epoch = datetime.date(1899, 12, 30)
    for i in range(lines):
        day = epoch + datetime.timedelta(days=40000 + i % 3000)
        ws.append(["Name %d" % (i % 60), i, day, places[i % 3], i % 2 == 0])
    wb.save(path)


if __name__ == "__main__":
    main()
