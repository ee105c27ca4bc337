#!/usr/bin/python3
"""Writes the two packages that bench_xlsx_read and exceljs/read.js both read.

  mixed:  1,000,000 cells (100,000 rows x 10 columns) written by openpyxl:
          60 % numbers, 10 % dates, 5 % booleans, 25 % texts (12 % from a pool
          of 500 words, the rest distinct), texts inline as openpyxl writes them.
  shared: 1,200,000 cells (120,000 rows x 10 columns), half numbers and half
          texts in a shared-strings part of about 10 MB (a fifth of the texts
          from the pool, the rest distinct).

The cells come from the 64-bit LCG of xlsx_bench_data.h (state 0x2545F4914F6CDD1D,
times 6364136223846793005 plus 1442695040888963407, the high 31 bits used).
Usage: xlsx_read_peer_files.py <folder>; writes ks_bench_peer_mixed.xlsx and
ks_bench_peer_shared.xlsx there unless they exist.
"""
import datetime
import os
import sys
import zipfile

MASK = (1 << 64) - 1
SYLLABLES = ['ka', 'lo', 'mi', 'ne', 'ru', 'sa', 'to', 'vi', 'zo', 'be']


class Lcg:
    def __init__(self):
        self.state = 0x2545F4914F6CDD1D

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & MASK
        return self.state >> 33


def pool_word(i):
    return SYLLABLES[i % 10] + SYLLABLES[(i // 10) % 10] + SYLLABLES[(i // 100) % 10]


def write_mixed(path):
    from openpyxl import Workbook
    random = Lcg()
    book = Workbook(write_only=True)
    sheet = book.create_sheet('Data')
    epoch = datetime.datetime(1899, 12, 30)
    for r in range(1, 100001):
        row = []
        for c in range(10):
            u = random.next() % 100
            if u < 60:
                row.append((random.next() % 2000000) / 100)
            elif u < 70:
                row.append(epoch + datetime.timedelta(days=40000 + random.next() % 8000))
            elif u < 75:
                row.append(random.next() % 2 == 1)
            elif u < 87:
                row.append(pool_word(random.next() % 500))
            else:
                row.append('t%dc%d' % (r, c))
        sheet.append(row)
    book.save(path)


def column_name(c):
    return chr(ord('A') + c)


def write_shared(path):
    random = Lcg()
    index = {}
    strings = []

    def shared(text):
        i = index.get(text)
        if i is None:
            i = index[text] = len(strings)
            strings.append(text)
        return i

    parts = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
             '<dimension ref="A1:J120000"/><sheetData>']
    for r in range(1, 120001):
        cells = ['<row r="%d">' % r]
        for c in range(10):
            u = random.next() % 100
            ref = '%s%d' % (column_name(c), r)
            if u < 50:
                cells.append('<c r="%s"><v>%r</v></c>' % (ref, (random.next() % 2000000) / 100))
            else:
                if u < 60:
                    text = pool_word(random.next() % 500)
                else:
                    text = 'r%dc%d' % (r, c)
                cells.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, shared(text)))
        cells.append('</row>')
        parts.append(''.join(cells))
    parts.append('</sheetData></worksheet>')
    sst = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
           '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">'
           % (len(strings), len(strings))]
    sst.extend('<si><t>%s</t></si>' % s for s in strings)
    sst.append('</sst>')
    main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
    rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
    package_rel = 'http://schemas.openxmlformats.org/package/2006/relationships'
    ct = 'application/vnd.openxmlformats-officedocument.spreadsheetml.'
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml',
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="' + ct + 'sheet.main+xml"/>'
                   '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="' + ct + 'worksheet+xml"/>'
                   '<Override PartName="/xl/styles.xml" ContentType="' + ct + 'styles+xml"/>'
                   '<Override PartName="/xl/sharedStrings.xml" ContentType="' + ct + 'sharedStrings+xml"/>'
                   '</Types>')
        z.writestr('_rels/.rels', '<Relationships xmlns="' + package_rel + '"><Relationship Id="rId1" Type="' +
                   rel + '/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr('xl/workbook.xml', '<workbook xmlns="' + main + '" xmlns:r="' + rel + '"><sheets>'
                   '<sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>')
        z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns="' + package_rel + '">'
                   '<Relationship Id="rId1" Type="' + rel + '/worksheet" Target="worksheets/sheet1.xml"/>'
                   '<Relationship Id="rId2" Type="' + rel + '/styles" Target="styles.xml"/>'
                   '<Relationship Id="rId3" Type="' + rel + '/sharedStrings" Target="sharedStrings.xml"/>'
                   '</Relationships>')
        z.writestr('xl/styles.xml', '<styleSheet xmlns="' + main + '"><fonts count="1"><font><sz val="11"/>'
                   '<name val="Calibri"/></font></fonts><fills count="1"><fill><patternFill/></fill></fills>'
                   '<borders count="1"><border/></borders><cellStyleXfs count="1"><xf/></cellStyleXfs>'
                   '<cellXfs count="1"><xf/></cellXfs></styleSheet>')
        z.writestr('xl/sharedStrings.xml', ''.join(sst))
        z.writestr('xl/worksheets/sheet1.xml', ''.join(parts))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else '.'
    for name, writer in (('ks_bench_peer_mixed.xlsx', write_mixed), ('ks_bench_peer_shared.xlsx', write_shared)):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            writer(path + '.part')
            os.replace(path + '.part', path)
        print(path, os.path.getsize(path))


if __name__ == '__main__':
    main()
