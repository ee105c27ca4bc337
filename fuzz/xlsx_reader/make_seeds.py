#!/usr/bin/python3
"""Writes the seed packages of the XLSX reader harness into corpus/.

Run once by hand; the output is committed. Each seed exercises one area of the
reader so mutations start from every path: shared strings, styles and theme,
formulas, merges and views, comments with their VML box, odd targets.
"""
import base64
import os
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"


def rels(items):
    body = "".join('<Relationship Id="%s" Type="%s/%s" Target="%s"/>' % i for i in items)
    return '<Relationships xmlns="%s">%s</Relationships>' % (PKG, body)


def workbook(names, extra=""):
    sheets = "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1) for i, n in enumerate(names))
    return '<workbook xmlns="%s" xmlns:r="%s"><sheets>%s</sheets>%s</workbook>' % (MAIN, REL, sheets, extra)


def sheet(data, before="", after=""):
    return '<worksheet xmlns="%s" xmlns:r="%s">%s<sheetData>%s</sheetData>%s</worksheet>' % (MAIN, REL, before, data, after)


STYLES = ('<styleSheet xmlns="%s"><numFmts><numFmt numFmtId="164" formatCode="#,##0.00;[Red]-0.0"/></numFmts>'
          '<fonts><font><b/><sz val="11"/><color theme="1" tint="-0.25"/><name val="Calibri"/></font>'
          '<font><i/><u val="double"/><color indexed="10"/></font></fonts>'
          '<fills><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>'
          '<fill><patternFill patternType="solid"><fgColor theme="4"/></patternFill></fill></fills>'
          '<borders><border><left/><right/><top/><bottom/></border>'
          '<border><left style="thick"><color rgb="FFFF0000"/></left><right style="thin"/><top/><bottom/></border></borders>'
          '<cellStyleXfs><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
          '<cellXfs><xf/><xf numFmtId="164" fontId="1" fillId="2" borderId="1" applyNumberFormat="1" applyFont="1" '
          'applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" textRotation="135"/></xf>'
          '<xf numFmtId="49" quotePrefix="1" applyNumberFormat="1"/></cellXfs>'
          '<cellStyles><cellStyle name="Normal" xfId="0"/></cellStyles>'
          '<dxfs><dxf><font><b/></font></dxf></dxfs>'
          '<colors><indexedColors>' + '<rgbColor rgb="FF102030"/>' * 12 + '</indexedColors></colors></styleSheet>') % MAIN

THEME = ('<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:themeElements><a:clrScheme name="s">'
         '<a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1>'
         '<a:dk2><a:srgbClr val="44546A"/></a:dk2><a:lt2><a:srgbClr val="E7E6E6"/></a:lt2>'
         '<a:accent1><a:srgbClr val="4472C4"/></a:accent1></a:clrScheme></a:themeElements></a:theme>')

SST = ('<sst xmlns="%s"><si><t>alpha</t></si><si><r><t>be</t></r><r><rPr><b/></rPr><t>ta</t></r></si>'
       '<si><t>0012</t></si><si><t>=A1</t></si></sst>') % MAIN

COMMENTS = ('<comments xmlns="%s"><authors><author>a</author></authors><commentList>'
            '<comment ref="B2" authorId="0"><text><r><rPr><b/><sz val="9"/><color indexed="81"/><rFont val="Tahoma"/></rPr>'
            '<t>Note</t></r><t xml:space="preserve"> more</t></text></comment></commentList></comments>') % MAIN

VML = ('<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
       'xmlns:x="urn:schemas-microsoft-com:office:excel"><v:shape id="_x0000_s1025" type="#_x0000_t202" '
       "style='position:absolute;margin-left:59.25pt;margin-top:1.5pt;width:108pt;height:59.25pt' fillcolor=\"#ffffe1\">"
       '<v:fill opacity="32768f"/><x:ClientData ObjectType="Note"><x:Row>1</x:Row><x:Column>1</x:Column>'
       '<x:TextHAlign>Center</x:TextHAlign></x:ClientData></v:shape></xml>')


def write(name, parts):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", name)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for part_name, text in parts:
            z.writestr(part_name, text)


def base(names, sheets, wb_extra="", wb_rels_extra=()):
    parts = [("xl/workbook.xml", workbook(names, wb_extra)),
             ("xl/_rels/workbook.xml.rels",
              rels([("rId%d" % (i + 1), REL, "worksheet", "worksheets/sheet%d.xml" % (i + 1)) for i in range(len(names))]
                   + list(wb_rels_extra))),
             ("xl/styles.xml", STYLES), ("xl/theme/theme1.xml", THEME), ("xl/sharedStrings.xml", SST)]
    for i, s in enumerate(sheets):
        parts.append(("xl/worksheets/sheet%d.xml" % (i + 1), s))
    return parts


def rels_item(i, t, target):
    return ("rId%d" % i, REL, t, target)


def dimension_short_of_rows():
    # 2,000 styled rows under a dimension that names 1,000: the row scanner
    # projects the values map from the dimension, the XML road does not, so
    # the two maps end at different sizes (and visiting orders).
    cell = '<c r="%s%d" s="%d"><v>%d</v></c>'
    rows = "".join('<row r="%d">%s%s</row>' % (r, cell % ("A", r, 1 + r % 2, r * 10), cell % ("B", r, 2 - r % 2, r * 10 + 1))
                   for r in range(1, 2001))
    write("dimension_short_of_rows.xlsx", base(["D"], [sheet(rows, '<dimension ref="A1:B1000"/>')]))


def main():
    write("values.xlsx", base(["Data", "Other"], [
        sheet('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s" s="2"><v>1</v></c><c r="C1" t="b"><v>1</v></c>'
              '<c r="D1" t="e"><v>#N/A</v></c><c r="E1" t="d"><v>2020-01-01T12:00:00</v></c></row>'
              '<row r="2" ht="20" customHeight="1" thickBot="1"><c r="A2" s="1"><v>45123.5</v></c>'
              '<c r="B2" t="inlineStr"><is><t>inline</t></is></c><c><v>7</v></c></row>'),
        sheet('<row><c t="s"><v>3</v></c></row>')], '<bookViews><workbookView activeTab="1"/></bookViews>'
              '<definedNames><definedName name="N">Data!$A$1:$B$2</definedName>'
              '<definedName name="L" localSheetId="1">Other!$A$1</definedName></definedNames><oleSize ref="A1:C3"/>'))
    write("formulas.xlsx", base(["F"], [
        sheet('<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f>A1*2</f><v>2</v></c></row>'
              '<row r="2"><c r="B2"><f t="shared" ref="B2:B4" si="0">A1+1</f><v>2</v></c></row>'
              '<row r="3"><c r="B3"><f t="shared" si="0"/><v>2</v></c><c r="C3" s="2"><f>B3</f></c></row>'
              '<row r="4"><c r="B4"><f t="shared" si="7"/></c><c r="C4"><f t="array" ref="C4:C5">SUM(A1:A3)</f></c></row>')]))
    write("layout.xlsx", base(["L"], [
        sheet('<row r="1" hidden="1" outlineLevel="1"><c r="A1" s="1"/><c r="B1" s="1"/></row>',
              '<sheetPr><tabColor theme="4" tint="0.4"/></sheetPr><sheetViews><sheetView zoomScale="150" '
              'topLeftCell="C5"><pane xSplit="2" ySplit="3" state="frozen"/></sheetView></sheetViews>'
              '<sheetFormatPr defaultRowHeight="15" baseColWidth="10"/><cols><col min="1" max="3" width="12.5" '
              'hidden="1"/><col min="16000" max="16384" width="3"/></cols>',
              '<mergeCells><mergeCell ref="A1:B2"/><mergeCell ref="Z9"/></mergeCells>'
              '<conditionalFormatting sqref="A1"><cfRule type="cellIs" dxfId="0" operator="equal"><formula>1</formula>'
              '</cfRule></conditionalFormatting>')]))
    comments = base(["C"], [sheet('<row r="2"><c r="B2"><v>1</v></c></row>', "", '<legacyDrawing r:id="rId2"/>')])
    comments += [("xl/worksheets/_rels/sheet1.xml.rels",
                  rels([rels_item(1, "comments", "../comments1.xml"), rels_item(2, "vmlDrawing", "/xl/drawings/v1.vml")])),
                 ("xl/comments1.xml", COMMENTS), ("xl/drawings/v1.vml", VML)]
    write("comments.xlsx", comments)
    write("targets.xlsx", [("xl/workbook.xml", workbook(["A", "B"])),
                           ("xl/_rels/workbook.xml.rels", rels([rels_item(1, "worksheet", "../../../x/s.xml"),
                                                               rels_item(2, "worksheet", "/xl/s2.xml")])),
                           ("xl/styles.xml", STYLES), ("x/s.xml", sheet('<row r="1"><c r="A1"><v>1</v></c></row>')),
                           ("xl/s2.xml", sheet(''))])
    write("dtd.xlsx", base(["D"], ['<?xml version="1.0"?><!DOCTYPE w [<!ENTITY e "x">]>' + sheet('')]))
    write("drawing.xlsx", drawing_parts())
    dimension_short_of_rows()


# A 1x1 PNG, used by the pictures of the drawing seed.
PNG = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==")


def marker(name, col, col_off, row, row_off):
    return ("<xdr:%s><xdr:col>%d</xdr:col><xdr:colOff>%d</xdr:colOff><xdr:row>%d</xdr:row>"
            "<xdr:rowOff>%d</xdr:rowOff></xdr:%s>") % (name, col, col_off, row, row_off, name)


def drawing_parts():
    pic = ('<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="1" name="Image 1"/><xdr:cNvPicPr/></xdr:nvPicPr>'
           '<xdr:blipFill><a:blip r:embed="%s"/></xdr:blipFill></xdr:pic><xdr:clientData/>')
    frame = ('<xdr:graphicFrame macro=""><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/'
             '2006/chart"><c:chart xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" r:id="rId3"/>'
             '</a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/>')
    drawing = ('<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
               'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
               'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
               '<xdr:twoCellAnchor>' + marker("from", 1, 0, 2, 0) + marker("to", 3, 9525, 5, 0) + pic % "rId1" +
               '</xdr:twoCellAnchor><xdr:twoCellAnchor editAs="absolute">' + marker("from", 0, 2000000, 0, 0) +
               marker("to", 4, 0, 4, 0) + pic % "rId2" + '</xdr:twoCellAnchor><xdr:oneCellAnchor>' +
               marker("from", 2, 0, 1, 0) + '<xdr:ext cx="914400" cy="457200"/>' + pic % "rId1" +
               '</xdr:oneCellAnchor><xdr:oneCellAnchor>' + marker("from", 0, 0, 0, 0) +
               '<xdr:ext cx="10" cy="10"/>' + frame + '</xdr:oneCellAnchor>'
               '<xdr:absoluteAnchor><xdr:pos x="0" y="0"/><xdr:ext cx="5" cy="5"/></xdr:absoluteAnchor></xdr:wsDr>')
    parts = base(["P"], [sheet('<row r="2" hidden="1"/>', '<cols><col min="2" max="2" width="3" hidden="1" '
                                                         'customWidth="1"/></cols>', '<drawing r:id="rId1"/>')])
    parts += [("xl/worksheets/_rels/sheet1.xml.rels", rels([rels_item(1, "drawing", "../drawings/drawing1.xml")])),
              ("xl/drawings/drawing1.xml", drawing),
              ("xl/drawings/_rels/drawing1.xml.rels",
               rels([rels_item(1, "image", "../media/image1.png"), rels_item(2, "image", "../media/image2.emf"),
                     rels_item(3, "chart", "../charts/chart1.xml")])),
              ("xl/media/image1.png", PNG), ("xl/media/image2.emf", b"\x01\x00\x00\x00" + b"\x00" * 84),
              ("xl/charts/chart1.xml", '<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart"/>'),
              ("xl/charts/_rels/chart1.xml.rels", rels([rels_item(1, "image", "../media/image1.png")]))]
    return parts


if __name__ == "__main__":
    main()
