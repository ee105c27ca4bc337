// Pictures in drawing parts: anchors read over hidden and resized columns and
// rows, markers written back, media parts, EMF kept as bytes, and a written
// picture opened by openpyxl.
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "office/office.h"
#include "office/xlsx/xlsx_reader.h"
#include "office/xlsx/xlsx_writer.h"
#include "sheet/drawing/base_image.h"
#include "sheet/store/header_model.h"
#include "sheet/value/a1_reference.h"
#include "xlsx_test_package.h"

#include "support/python_peer.h"
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>

using namespace KSTest;

namespace {

// Relationship types after the common prefix `relationship` adds.
const char* const kImageRel = "image";
// The short names go through relationship(), which adds the common prefix, when a package is built
// by hand.
const char* const kDrawingRel = "drawing";
const char* const kChartRel = "chart";
// Full type address, needed where the test searches the raw text of a relationship part that the
// writer produced.
const char* const kImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// Four by three pixels, with unequal sides, so a swapped width and height would show in the size
// checks. One flat colour per picture makes two pictures equal exactly when their colours are.
QImage smallImage(QRgb colour)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Encodes in memory, through a buffer that writes into bytes. The result of save is not checked,
// so a format without an encoder would give an empty or useless array; the callers here ask for
// PNG.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Wraps the markers and one picture into a complete anchor element. The closing tag is chosen from
// the start of anchorStart, so an opening tag with attributes such as editAs still closes
// properly, and whatever does not begin with "<xdr:one" closes as a two-cell anchor. For a
// one-cell anchor the caller appends the ext element to markers. The embed id is looked up in the
// relationships of the drawing part.
QByteArray picAnchor(const QByteArray& anchorStart, const QByteArray& markers,
                     const QByteArray& embed = "rId1")
{
    return anchorStart + markers + "<xdr:pic><xdr:blipFill><a:blip r:embed=\"" + embed +
           "\"/></xdr:blipFill></xdr:pic><xdr:clientData/>" +
           (anchorStart.startsWith("<xdr:one") ? "</xdr:oneCellAnchor>" : "</xdr:twoCellAnchor>");
}

// Column and row count from zero here, as in the file format, so marker("from", 1, 0, 2, 0) names
// B3. Offsets are in EMU. The name stands in both the opening and the closing tag, and a single
// arg call replaces both places.
QByteArray marker(const char* name, int col, int colOff, int row, int rowOff)
{
    return QStringLiteral("<xdr:%1><xdr:col>%2</xdr:col><xdr:colOff>%3</xdr:colOff><xdr:row>%4</xdr:row>"
                          "<xdr:rowOff>%5</xdr:rowOff></xdr:%1>")
        .arg(QLatin1String(name))
        .arg(col)
        .arg(colOff)
        .arg(row)
        .arg(rowOff)
        .toUtf8();
}

// A package whose first sheet has a drawing part with `anchors`; column C is
// hidden and row 2 is hidden.
PackageBuilder drawingPackage(const QByteArray& anchors, const QByteArray& drawingRels)
{
    // The parts form a chain: sheet1.xml names rId1, its relationship part leads to drawing1.xml,
    // and the drawing's own relationship part leads on to the media. Ids are local to each
    // relationship part, so rId1 of the sheet and rId1 of the drawing do not clash. The root
    // element declares the prefixes xdr, a and r that the anchor fragments use undeclared.
    PackageBuilder package = xlsxPackage({QByteArray()});
    package.add(QStringLiteral("xl/worksheets/sheet1.xml"),
                sheetXml(QByteArray("<row r=\"2\" hidden=\"1\"/>"),
                         "<cols><col min=\"3\" max=\"3\" width=\"9\" hidden=\"1\" customWidth=\"1\"/></cols>",
                         QByteArray("<drawing r:id=\"rId1\"/>")));
    package.add(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
                relsPart(relationship(QStringLiteral("rId1"), QLatin1String(kDrawingRel),
                                      QStringLiteral("../drawings/drawing1.xml"))));
    package.add(QStringLiteral("xl/drawings/drawing1.xml"),
                "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
                    anchors + "</xdr:wsDr>");
    package.add(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"), relsPart(drawingRels));
    package.add(QStringLiteral("xl/media/image1.png"), encoded(smallImage(qRgb(255, 0, 0)), "png"));
    // The PNG part is in the package even when drawingRels does not name it, so a test can refer
    // to it from another part, as the chart test does.
    return package;
}

// Matches the default embed id of picAnchor, so an anchor built without an id shows the red
// picture of drawingPackage.
QByteArray pngRelationship()
{
    return relationship(QStringLiteral("rId1"), QLatin1String(kImageRel),
                        QStringLiteral("../media/image1.png"));
}

// Puts the whole anchor into one line, so that a test row can compare every value at once. A cell
// of 0 means there is none and prints as "-", which is why an anchor at A1 without an end cell
// reads "A1--": the separator followed by the dash.
QString anchorText(const KS::CBaseDrawing* d)
{
    const KS::DrawingAnchor& a = d->anchor();
    return QStringLiteral("%1 %2-%3 from %4,%5 to %6,%7 size %8x%9 z%10")
        .arg(KS::DrawingAnchor::kindName(a.kind))
        .arg(a.from ? KS::cellAddressText(a.from, false, false) : QStringLiteral("-"))
        .arg(a.to ? KS::cellAddressText(a.to, false, false) : QStringLiteral("-"))
        .arg(a.fromColumnOffset)
        .arg(a.fromRowOffset)
        .arg(a.toColumnOffset)
        .arg(a.toRowOffset)
        .arg(a.width)
        .arg(a.height)
        .arg(d->zOrder());
}

// Order is column, column offset, row, row offset, all as the writer holds them; column and row
// count from zero, so B2 without offsets is "1,0,1,0".
QString markerText(const KS::DrawingMarker& m)
{
    return QStringLiteral("%1,%2,%3,%4").arg(m.column).arg(m.columnOffset).arg(m.row).arg(m.rowOffset);
}

// Returns an empty string when the save fails, and messages is then left untouched, so callers
// check the path before they open it. The file name is fixed: a second save into the same
// directory would use the same path. The directory must outlive every use of the path, because
// QTemporaryDir deletes its contents when it is destroyed.
QString saveToTemp(KS::CWorkbook& workbook, const QTemporaryDir& dir, QStringList* messages = nullptr)
{
    const QString path = dir.filePath(QStringLiteral("drawing.xlsx"));
    KS::CXLSXWriter writer(&workbook, nullptr);
    if (writer.saveToFile(path) != 0)
        return QString();
    if (messages)
        *messages = writer.messages;
    return path;
}

// The picture has to be pushed into the sheet's list by hand; createDrawing is followed here by
// that step in each use. List position and z order are set independently, so callers pass z in the
// order in which they add the pictures.
KS::CBaseImage* addPicture(KS::CSheet* sheet, const KS::DrawingAnchor& anchor, const QImage& image,
                           const QString& format, int z)
{
    KS::CBaseImage* picture = sheet->createDrawing();
    picture->setAnchor(anchor);
    picture->setImage(image, format);
    picture->setZOrder(z);
    sheet->pictures().push_back(picture);
    return picture;
}

// Width and height are in EMU, not pixels. The end cell stays unset; the writer works it out from
// the size and the sheet's columns and rows.
KS::DrawingAnchor oneCell(const char* a1, int width, int height)
{
    KS::DrawingAnchor a;
    a.kind = KS::DrawingAnchor::OneCell;
    a.from = at(a1);
    a.width = width;
    a.height = height;
    return a;
}

} // namespace

// Qt Test runs initTestCase before the other slots, and a slot ending in _data supplies the rows
// for the slot of the same name. The tests share the DPI, the language and the installed services
// set up there, while workbooks and temporary directories are local to each test.
class TestXlsxDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readAnchors_data();
    void readAnchors();
    void chartPartIsDroppedWithItsPicturesGathered();
    void writtenMarkers_data();
    void writtenMarkers();
    void mediaPartsAndRelationships();
    void readWriteReadKeepsPictures();
    void emfKeepsItsBytes();
    void openpyxlOpensWrittenPicture();
};

void TestXlsxDrawing::initTestCase()
{
    // 128 DPI: 64 pixels are 457200 EMU, 20 pixels 142875 EMU.
    KS::setLogicalDpiOverride(128);
    // The expected log lines are compared as English text, so the language must be fixed before a
    // package is read.
    QVERIFY(KS::CLocalization::instance().setLanguageExact("en"));
    KS::installOfficeServices();
}

// Each row gives the anchors' XML, the pictures expected from it in the form of anchorText, and
// the expected warnings. An empty picture list with an empty log means the anchor is skipped
// silently.
void TestXlsxDrawing::readAnchors_data()
{
    QTest::addColumn<QByteArray>("anchors");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QStringList>("log");
    const QByteArray two = "<xdr:twoCellAnchor>";
    const QByteArray twoAbs = "<xdr:twoCellAnchor editAs=\"absolute\">";
    const QByteArray twoOne = "<xdr:twoCellAnchor editAs=\"oneCell\">";
    const QByteArray one = "<xdr:oneCellAnchor>";
    // The package's default columns are 113 pixels (807243 EMU, C hidden), its rows 26
    // pixels (185737 EMU, row 2 hidden); the grid ends at FAM1048575.
    // clang-format off
    QTest::newRow("two-cell without editAs") << picAnchor(two, marker("from", 1, 0, 2, 0) + marker("to", 3, 10, 5, 20)) << QStringList{"twoCell B3-D6 from 0,0 to 10,20 size 0x0 z0"} << QStringList{};
    // The offset of 2000000 EMU is wider than column A, so it is cut to that column's 113 pixels:
    // 113 * 7143.75 gives 807243 with the fraction dropped.
    QTest::newRow("from offset cut to its column") << picAnchor(two, marker("from", 0, 2000000, 0, 0) + marker("to", 3, 0, 5, 0)) << QStringList{"twoCell A1-D6 from 807243,0 to 0,0 size 0x0 z0"} << QStringList{};
    // The size is measured between the two markers and hidden headers add nothing. Columns B and D
    // make 226 pixels, 1614487.5 EMU, rounded up to 1614488; rows 1 and 3 make 52 pixels, 371475
    // EMU. The end cell E4 is kept beside the size.
    QTest::newRow("one-cell over a hidden column") << picAnchor(twoOne, marker("from", 1, 0, 0, 0) + marker("to", 4, 0, 3, 0)) << QStringList{"oneCell B1-E4 from 0,0 to 0,0 size 1614488x371475 z0"} << QStringList{};
    // The position becomes a distance from the sheet's corner: column A alone gives 807243. The
    // marker's own 7143 EMU fall just short of one pixel (7143.75) and show neither in the
    // position nor in the width, which is still that of B and D.
    QTest::newRow("absolute over hidden column and row") << picAnchor(twoAbs, marker("from", 1, 7143, 0, 0) + marker("to", 4, 0, 3, 0)) << QStringList{"absolute B1-E4 from 807243,0 to 0,0 size 1614488x371475 z0"} << QStringList{};
    // Both markers sit at A1, so the first anchor has no extent and gives no picture. It still
    // uses up z order 0, and the one-cell picture after it is z1.
    QTest::newRow("empty absolute keeps its number") << picAnchor(twoAbs, marker("from", 0, 0, 0, 0) + marker("to", 0, 0, 0, 0)) + picAnchor(one, marker("from", 0, 0, 0, 0) + "<xdr:ext cx=\"100\" cy=\"200\"/>") << QStringList{"oneCell A1-- from 0,0 to 0,0 size 100x200 z1"} << QStringList{};
    // Without an ext element a one-cell anchor has no size, so no picture results and no warning
    // is logged.
    QTest::newRow("one-cell without ext") << picAnchor(one, marker("from", 0, 0, 0, 0)) << QStringList{} << QStringList{};
    // Unlike the empty anchor above, this element takes no number: the picture that follows is
    // still z0.
    QTest::newRow("absolute element ignored") << "<xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"5\" cy=\"5\"/></xdr:absoluteAnchor>" + picAnchor(one, marker("from", 0, 0, 0, 0) + "<xdr:ext cx=\"1\" cy=\"1\"/>") << QStringList{"oneCell A1-- from 0,0 to 0,0 size 1x1 z0"} << QStringList{};
    // FAM is column 4095 (6 * 676 + 1 * 26 + 13). Both coordinates are clamped and the picture is
    // kept, with no warning.
    QTest::newRow("past the grid is clamped") << picAnchor(one, marker("from", 99999, 0, 9999999, 0) + "<xdr:ext cx=\"1\" cy=\"1\"/>") << QStringList{"oneCell FAM1048575-- from 0,0 to 0,0 size 1x1 z0"} << QStringList{};
    // Too large is clamped, but below zero is refused: the picture is dropped and the warning
    // names the marker at fault.
    QTest::newRow("negative from") << picAnchor(two, marker("from", -1, 0, 0, 0) + marker("to", 1, 0, 1, 0)) << QStringList{} << QStringList{"1 Invalid position from"};
    // A column that is not a number drops the picture just as a negative one does, here reported
    // for the end marker.
    QTest::newRow("non-numeric to") << picAnchor(two, marker("from", 0, 0, 0, 0) + "<xdr:to><xdr:col>x</xdr:col><xdr:row>1</xdr:row></xdr:to>") << QStringList{} << QStringList{"1 Invalid position to"};
    // The relationship rId2 exists but its target is not in the package; the warning gives the
    // resolved part name, not the relative target.
    QTest::newRow("missing picture part") << picAnchor(one, marker("from", 0, 0, 0, 0) + "<xdr:ext cx=\"1\" cy=\"1\"/>", "rId2") << QStringList{} << QStringList{"1 Cannot load image xl/media/missing.png"};
    // The SVG part is present in the package, and the reader refuses it with the same message as
    // for a missing part.
    QTest::newRow("svg refused") << picAnchor(one, marker("from", 0, 0, 0, 0) + "<xdr:ext cx=\"1\" cy=\"1\"/>", "rId3") << QStringList{} << QStringList{"1 Cannot load image xl/media/image1.svg"};
    // clang-format on
}

// Feeds the anchors through a whole package read and compares the pictures as text, then the
// warnings. A bad anchor must not fail the read: the result stays 0 in every row.
void TestXlsxDrawing::readAnchors()
{
    QFETCH(QByteArray, anchors);
    QFETCH(QStringList, pictures);
    QFETCH(QStringList, log);
    // All three relationships are offered to every row; the embed id in the row's anchors decides
    // which one is used. rId1 is the good picture, rId2 has no part behind it and rId3 is an SVG.
    const QByteArray rels =
        pngRelationship() +
        relationship(QStringLiteral("rId2"), QLatin1String(kImageRel),
                     QStringLiteral("../media/missing.png")) +
        relationship(QStringLiteral("rId3"), QLatin1String(kImageRel), QStringLiteral("../media/image1.svg"));
    PackageBuilder package = drawingPackage(anchors, rels);
    package.add(QStringLiteral("xl/media/image1.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    KS::CSheet* sheet = workbook.sheet(0);
    // Columns and rows count from one here, so 3 is column C. These four checks guard the
    // assumptions behind the expected numbers: with other default sizes or visibility the EMU
    // figures in the rows would no longer hold.
    QVERIFY(sheet->columns().entry(3).isHidden());
    QVERIFY(sheet->rows().entry(2).isHidden());
    QCOMPARE(sheet->columns().defaultSize(), 113);
    QCOMPARE(sheet->rows().defaultSize(), 26);
    QStringList read;
    for (const KS::CBaseImage* p : sheet->pictures()) {
        read << anchorText(p);
        // Every row that yields a picture uses image1.png, so size and format are the same for all
        // of them.
        QCOMPARE(p->image().size(), QSize(4, 3));
        QCOMPARE(p->imageFormat(), QStringLiteral("png"));
    }
    QCOMPARE(read, pictures);
    QStringList warnings;
    for (const QString& line : workbook.lines) {
        // Warnings are the lines starting with "1 ". Those about shared strings are left out, as
        // they have nothing to do with the drawing under test.
        if (line.startsWith(QLatin1String("1 ")) && !line.contains(QLatin1String("Shared Strings")))
            warnings << line;
    }
    QCOMPARE(warnings, log);
}

// The chart part is an empty chartSpace, which the reader rejects as invalid. Its relationship
// part names one good and one broken picture, and the warning about the broken one proves that the
// chart's pictures are loaded even though the chart is then dropped. The good one must not end up
// among the sheet's pictures.
void TestXlsxDrawing::chartPartIsDroppedWithItsPicturesGathered()
{
    // Another prefix than "a" for DrawingML still names a chart.
    const QByteArray frame =
        "<xdr:oneCellAnchor>" + marker("from", 0, 0, 0, 0) +
        "<xdr:ext cx=\"10\" cy=\"10\"/><xdr:graphicFrame macro=\"\"><d:graphic "
        "xmlns:d=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><d:graphicData>"
        "<k:chart xmlns:k=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
        "r:id=\"rId2\"/></d:graphicData></d:graphic></xdr:graphicFrame><xdr:clientData/>"
        "</xdr:oneCellAnchor>";
    // The drawing's relationships hold just the chart, as rId2, the id that the graphic frame
    // refers to.
    PackageBuilder package =
        drawingPackage(frame, relationship(QStringLiteral("rId2"), QLatin1String(kChartRel),
                                           QStringLiteral("../charts/chart1.xml")));
    package.add(QStringLiteral("xl/charts/chart1.xml"),
                "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"/>");
    package.add(QStringLiteral("xl/charts/_rels/chart1.xml.rels"),
                relsPart(relationship(QStringLiteral("rId7"), QLatin1String(kImageRel),
                                      QStringLiteral("../media/image1.png")) +
                         relationship(QStringLiteral("rId8"), QLatin1String(kImageRel),
                                      QStringLiteral("../media/broken.png"))));
    package.add(QStringLiteral("xl/media/broken.png"), "not a picture");
    // The order of the two warnings is not checked, only that both are there. A part that exists
    // but cannot be decoded is reported as "Unsupported file format", unlike a missing part, which
    // gives "Cannot load image".
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QVERIFY(workbook.sheet(0)->charts().empty());
    QVERIFY(workbook.sheet(0)->pictures().empty());
    QVERIFY2(workbook.lines.contains(QStringLiteral("1 Unsupported file format xl/media/broken.png")),
             qPrintable(workbook.lines.join('\n')));
    QVERIFY2(workbook.lines.contains(QStringLiteral("1 Invalid chart(xl/charts/chart1.xml)")),
             qPrintable(workbook.lines.join('\n')));
}

// The expected text holds both markers, from and to, as printed by markerText. An end that falls
// exactly on a cell border belongs to the next cell with offset 0, not to the end of the cell
// before.
void TestXlsxDrawing::writtenMarkers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QList<int>>("numbers"); // from x, from y, to x, to y, width, height
    QTest::addColumn<QString>("sizes");      // "B=100 C=hidden 3=hidden"
    QTest::addColumn<QString>("expected");
    // Columns 64 pixels, rows 20 pixels; 8 pixels are 57150 EMU, 64 are 457200.
    const int absolute = KS::DrawingAnchor::Absolute, oneCell = KS::DrawingAnchor::OneCell,
              twoCell = KS::DrawingAnchor::TwoCell;
    // clang-format off
    QTest::newRow("one-cell at B2, one inch")      << oneCell  << "B2" << ""   << QList<int>{0, 0, 0, 0, 914400, 914400}      << ""         << "1,0,1,0 3,0,7,57150";
    // The anchor's own cells and offsets are written unchanged; a column B of 300 pixels makes no
    // difference, and the size of 0 is not used.
    QTest::newRow("two-cell as held")              << twoCell  << "B2" << "D9" << QList<int>{10, 20, 30, 40, 0, 0}            << "B=300"    << "1,10,1,20 3,30,8,40";
    // 64 by 20 pixels fill exactly A1, so the end is the corner of B2.
    QTest::newRow("absolute at the corner")        << absolute << ""   << ""   << QList<int>{0, 0, 0, 0, 457200, 142875}      << ""         << "0,0,0,0 1,0,1,0";
    // The position of 64 pixels uses up column A, and hidden B has no width, so the picture starts
    // in C (2) and ends at D (3).
    QTest::newRow("absolute over a hidden column") << absolute << ""   << ""   << QList<int>{457200, 0, 0, 0, 457200, 142875} << "B=hidden" << "2,0,0,0 3,0,1,0";
    // Of the 128 pixels, column A takes 64 and the other 64 lie inside B, which is 100 wide:
    // column 1, offset 457200.
    QTest::newRow("one-cell over a wide column")   << oneCell  << "A1" << ""   << QList<int>{0, 0, 0, 0, 914400, 142875}      << "B=100"    << "0,0,0,0 1,457200,1,0";
    // The height is 40 pixels: row 1 takes 20, hidden row 2 none and row 3 the other 20, so the
    // end is at the top of row 4, index 3.
    QTest::newRow("one-cell over a hidden row")    << oneCell  << "A1" << ""   << QList<int>{0, 0, 0, 0, 457200, 285750}      << "2=hidden" << "0,0,0,0 1,0,3,0";
    // clang-format on
}

// Calls anchorMarkers directly and saves no file, so a wrong number points at the conversion
// itself and not at the XML around it.
void TestXlsxDrawing::writtenMarkers()
{
    QFETCH(int, kind);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QList<int>, numbers);
    QFETCH(QString, sizes);
    QFETCH(QString, expected);
    LoggingWorkbook workbook;
    KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("S"), 0);
    sheet->columns().setDefaultSize(64);
    sheet->rows().setDefaultSize(20);
    // A name starting with a digit is a row, otherwise it is a column given by one letter: "B=100"
    // sets column 2 to 100 pixels and "3=hidden" hides row 3. An empty text gives no items,
    // because empty parts are skipped.
    for (const QString& item : sizes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList kv = item.split(QLatin1Char('='));
        const bool isRow = kv[0][0].isDigit();
        KS::CHeaderModel& header = isRow ? sheet->rows() : sheet->columns();
        const int index = isRow ? kv[0].toInt() : kv[0][0].unicode() - 'A' + 1;
        if (kv[1] == QLatin1String("hidden"))
            header.setVisible(index, false);
        else
            header.setSize(index, kv[1].toInt());
    }
    KS::DrawingAnchor a;
    a.kind = quint8(kind);
    // Address 0 stands for no cell: an absolute anchor has neither, and a one-cell anchor has no
    // end.
    a.from = from.isEmpty() ? 0 : at(from.toLatin1().constData());
    a.to = to.isEmpty() ? 0 : at(to.toLatin1().constData());
    a.fromColumnOffset = numbers[0];
    a.fromRowOffset = numbers[1];
    a.toColumnOffset = numbers[2];
    a.toRowOffset = numbers[3];
    a.width = numbers[4];
    a.height = numbers[5];
    KS::CBaseImage* picture = addPicture(sheet, a, smallImage(qRgb(1, 2, 3)), QStringLiteral("png"), 0);
    KS::CXLSXWriter writer(&workbook, nullptr);
    const auto markers = writer.anchorMarkers(*picture);
    QCOMPARE(markerText(markers.first) + QLatin1Char(' ') + markerText(markers.second), expected);
}

// Five pictures give five relationships but four media parts. Formats are given in mixed spellings
// on purpose: "jpeg" is stored with the extension jpg, and "PNG" must still find the part already
// written for "png".
void TestXlsxDrawing::mediaPartsAndRelationships()
{
    LoggingWorkbook workbook;
    KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("S"), 0);
    const QImage red = smallImage(qRgb(255, 0, 0));
    addPicture(sheet, oneCell("A1", 100000, 100000), red, QStringLiteral("png"), 0);
    addPicture(sheet, oneCell("B1", 100000, 100000), smallImage(qRgb(0, 255, 0)), QStringLiteral("jpeg"), 1);
    addPicture(sheet, oneCell("C1", 100000, 100000), red, QStringLiteral("PNG"), 2);
    addPicture(sheet, oneCell("D1", 100000, 100000), smallImage(qRgb(0, 0, 255)), QStringLiteral("bmp"), 3);
    addPicture(sheet, oneCell("E1", 100000, 100000), smallImage(qRgb(9, 9, 9)), QStringLiteral("gif"), 4);
    QTemporaryDir dir;
    const QString path = saveToTemp(workbook, dir);
    QVERIFY(!path.isEmpty());
    // zipEntries gives a QMap, so its keys come sorted by name and the media list can be compared
    // in a fixed order.
    const QMap<QString, QByteArray> entries = zipEntries(path);
    QStringList media;
    for (const QString& name : entries.keys()) {
        if (name.startsWith(QLatin1String("xl/media/")))
            media << name;
    }
    // The repeated red picture shares image1; bmp, and gif (no encoder here), are stored as PNG.
    QCOMPARE(media, (QStringList{"xl/media/image1.png", "xl/media/image2.jpg", "xl/media/image3.png",
                                 "xl/media/image4.png"}));
    // The content has to match the extension: a JPEG file begins with FF D8 and a PNG file with 89
    // followed by "PNG". The second check shows that the bmp picture was really converted and not
    // just renamed.
    QVERIFY(entries.value(QStringLiteral("xl/media/image2.jpg")).startsWith("\xFF\xD8"));
    QVERIFY(entries.value(QStringLiteral("xl/media/image3.png")).startsWith("\x89PNG"));
    const QString rels =
        QString::fromUtf8(entries.value(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels")));
    // Relationship ids follow the pictures, not the parts: rId3 points back to image1.png, and the
    // numbering of the parts goes on with image3.png for rId4.
    for (const char* expected : {"Id=\"rId1\" Type=\"%1\" Target=\"../media/image1.png\"",
                                 "Id=\"rId2\" Type=\"%1\" Target=\"../media/image2.jpg\"",
                                 "Id=\"rId3\" Type=\"%1\" Target=\"../media/image1.png\"",
                                 "Id=\"rId4\" Type=\"%1\" Target=\"../media/image3.png\"",
                                 "Id=\"rId5\" Type=\"%1\" Target=\"../media/image4.png\""})
        QVERIFY2(rels.contains(QString::fromLatin1(expected).arg(QLatin1String(kImageType))),
                 qPrintable(rels));
    const QString drawing = QString::fromUtf8(entries.value(QStringLiteral("xl/drawings/drawing1.xml")));
    QVERIFY(drawing.contains(QLatin1String("<xdr:cNvPr id=\"3\" name=\"Image 3\"/>")));
    QVERIFY(drawing.contains(QLatin1String("<a:blip xmlns:r=")));
    QVERIFY(drawing.contains(QLatin1String("r:embed=\"rId3\"")));
    // Readers find a part's type in this list, and the sheet needs the drawing element below to
    // reach the drawing part at all.
    const QString types = QString::fromUtf8(entries.value(QStringLiteral("[Content_Types].xml")));
    QVERIFY(types.contains(
        QLatin1String("<Override PartName=\"/xl/drawings/drawing1.xml\" "
                      "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>")));
    QVERIFY(QString::fromUtf8(entries.value(QStringLiteral("xl/worksheets/sheet1.xml")))
                .contains(QLatin1String("<drawing r:id=\"rId1\"/>")));
}

// Writes one anchor of each kind over a wide column B and a hidden row 3, reads it back and
// compares, then repeats the trip with the workbook just read. The second pass must change
// nothing, which would reveal offsets that drift by rounding.
void TestXlsxDrawing::readWriteReadKeepsPictures()
{
    LoggingWorkbook workbook;
    KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("S"), 0);
    sheet->columns().setDefaultSize(64);
    sheet->rows().setDefaultSize(20);
    sheet->columns().setSize(2, 100);
    sheet->rows().setVisible(3, false);
    KS::DrawingAnchor two;
    two.kind = KS::DrawingAnchor::TwoCell;
    two.from = at("B2");
    two.to = at("D5");
    // 57150 EMU are 8 pixels. 7143 is one pixel cut to a whole number, and it must come back as
    // 7143.
    two.fromColumnOffset = 57150;
    two.toRowOffset = 7143;
    KS::DrawingAnchor absolute;
    absolute.kind = KS::DrawingAnchor::Absolute;
    absolute.fromColumnOffset = 457200;
    absolute.fromRowOffset = 142875;
    absolute.width = 914400;
    absolute.height = 285750;
    addPicture(sheet, two, smallImage(qRgb(255, 0, 0)), QStringLiteral("png"), 0);
    addPicture(sheet, oneCell("C3", 457200, 142875), smallImage(qRgb(0, 0, 255)), QStringLiteral("jpg"), 1);
    addPicture(sheet, absolute, smallImage(qRgb(0, 255, 0)), QStringLiteral("gif"), 2);
    QTemporaryDir dir;
    const QString path = saveToTemp(workbook, dir);
    QVERIFY(!path.isEmpty());

    // The one-cell and absolute anchors come back with cells they did not hold before. C3 spans
    // column C and, with row 3 hidden, row 4, so it ends at D5. The absolute one starts at B2,
    // takes the 100 pixels of B and 28 of C (200025 EMU), and ends at C5. Its gif format returns
    // as png.
    LoggingWorkbook first;
    KS::CXLSXReader reader(&first);
    QCOMPARE(reader.read(path, KS::CXLSXReader::ReadWorkbook), 0);
    QStringList once;
    for (const KS::CBaseImage* p : first.sheet(0)->pictures())
        once << anchorText(p) + QLatin1Char(' ') + p->imageFormat();
    // clang-format off
    const QStringList expected = {
        "twoCell B2-D5 from 57150,0 to 0,7143 size 0x0 z0 png",
        "oneCell C3-D5 from 0,0 to 0,0 size 457200x142875 z1 jpg",
        "absolute B2-C5 from 457200,142875 to 200025,0 size 914400x285750 z2 png",
    };
    // clang-format on
    QCOMPARE(once, expected);
    // Pixels are compared for the PNG picture, as PNG is lossless; JPEG would not promise equal
    // colours.
    QCOMPARE(first.sheet(0)->pictures()[0]->image(), smallImage(qRgb(255, 0, 0)));

    const QString again = dir.filePath(QStringLiteral("again.xlsx"));
    KS::CXLSXWriter writer(&first, nullptr);
    QCOMPARE(writer.saveToFile(again), 0);
    LoggingWorkbook second;
    KS::CXLSXReader secondReader(&second);
    QCOMPARE(secondReader.read(again, KS::CXLSXReader::ReadWorkbook), 0);
    QStringList twice;
    for (const KS::CBaseImage* p : second.sheet(0)->pictures())
        twice << anchorText(p) + QLatin1Char(' ') + p->imageFormat();
    QCOMPARE(twice, once);
}

// The picture is set from raw bytes with setImageData, not from a QImage. The bytes must be the
// same in the package and after reading back, while the picture read is still a vector one with a
// renderer to draw it.
void TestXlsxDrawing::emfKeepsItsBytes()
{
    QFile file(QStringLiteral(KS_FIXTURES_DIR "/emf/drawing_inkscape.emf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray emf = file.readAll();
    LoggingWorkbook workbook;
    KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("S"), 0);
    KS::CBaseImage* picture = sheet->createDrawing();
    picture->setAnchor(oneCell("B2", 457200, 457200));
    QVERIFY(picture->setImageData(emf));
    sheet->pictures().push_back(picture);
    QTemporaryDir dir;
    const QString path = saveToTemp(workbook, dir);
    QVERIFY(!path.isEmpty());
    // A missing entry would give an empty array, so this also checks the part's name and its emf
    // extension.
    QCOMPARE(zipEntries(path).value(QStringLiteral("xl/media/image1.emf")), emf);

    LoggingWorkbook read;
    KS::CXLSXReader reader(&read);
    QCOMPARE(reader.read(path, KS::CXLSXReader::ReadWorkbook), 0);
    QCOMPARE(int(read.sheet(0)->pictures().size()), 1);
    const KS::CBaseImage* back = read.sheet(0)->pictures().front();
    QVERIFY(back->isVector());
    QVERIFY(back->svgRenderer());
    QCOMPARE(back->imageData(), emf);
    QCOMPARE(back->imageFormat(), QStringLiteral("emf"));
}

// An independent reader has to accept the file. Warnings are turned into errors in the script, so
// even a file that openpyxl merely complains about stops the script before it prints.
void TestXlsxDrawing::openpyxlOpensWrittenPicture()
{
    LoggingWorkbook workbook;
    KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("S"), 0);
    KS::Cell{sheet, at("A1")}.setValue(KS::CValue(QStringLiteral("x")));
    addPicture(sheet, oneCell("B2", 914400, 457200), smallImage(qRgb(255, 0, 0)), QStringLiteral("png"), 0);
    QTemporaryDir dir;
    const QString path = saveToTemp(workbook, dir);
    QVERIFY(!path.isEmpty());
    const QString script =
        QStringLiteral("import sys, warnings\n"
                       "warnings.simplefilter('error')\n"
                       "import openpyxl\n"
                       "ws = openpyxl.load_workbook(sys.argv[1])['S']\n"
                       "for image in ws._images:\n"
                       "    m = image.anchor._from\n"
                       "    print(image.format, m.col, m.row, image.width, image.height)\n");
    const KSTest::PythonRun python = KSTest::runPython({QStringLiteral("-c"), script, path});
    KS_VERIFY_PYTHON(python);
    // The anchor cell B2 prints as 1 1 because openpyxl's markers count from zero. 4 3 is the size
    // of the picture in pixels, not the 914400 by 457200 EMU it covers on the sheet.
    QCOMPARE(python.out.trimmed(), QStringLiteral("png 1 1 4 3"));
}

// The class with Q_OBJECT is declared in a source file, so its moc output must be included here,
// after the class.
QTEST_MAIN(TestXlsxDrawing)
#include "tst_xlsx_drawing.moc"
