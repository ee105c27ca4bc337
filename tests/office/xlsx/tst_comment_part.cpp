// The comments part and its VML drawing: the text and shapes as written, the
// note shapes as read back.
#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "office/xlsx/comment_xml.h"
#include "sheet/io/comment_records.h"
#include "sheet/workbook/workbook.h"
#include "support/package_builder.h"
#include "support/xml_tree.h"

#include <QBuffer>
#include <QtTest>
#include <quazip/quazip.h>

using KS::CellComment;
using KS::CommentRun;
using KSTest::comment;
using KSTest::run;

namespace {

// Puts the VML text into an in-memory zip as its one part, opens that zip and hands it to
// KS::readCommentShapes, so the tests go through the same path lookup and parsing as a real
// package. A shape the reader drops is simply absent from the result, which the skip test relies
// on.
KS::CommentShapes readShapes(const QByteArray& vml)
{
    KSTest::PackageBuilder package;
    package.add(QStringLiteral("xl/drawings/vmlDrawing1.vml"), vml);
    // The array needs a name of its own because QBuffer keeps a pointer to it, and QuaZip in turn
    // reads through the buffer. It is declared first so that it outlives both.
    QByteArray bytes = package.bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdUnzip);
    KS::CommentShapes shapes;
    QVector<QColor> palette(56, QColor(Qt::black));
    // A colour index in brackets counts from 8 here, so index 10 lands on entry 10 - 8 = 2. That
    // entry is red and the other 55 are black, so the "palette index" row can tell a right lookup
    // from one that is off by some places.
    palette[10 - 8] = QColor(Qt::red);
    KS::readCommentShapes(&zip, QStringLiteral("xl/drawings/vmlDrawing1.vml"), shapes, palette);
    return shapes;
}

// Wraps one v:shape in a root element that declares the v and x prefixes. Both arguments go in
// verbatim, so callers bring their own quotes and escaping, and an o: attribute would need its
// namespace declared here first.
QByteArray vmlShape(const QByteArray& attributes, const QByteArray& inner)
{
    return "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
           "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><v:shape " +
           attributes + ">" + inner + "</v:shape></xml>";
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// _data, which supplies its rows. Cells are keyed as (row << 12) | column, both counted from one,
// while x:Row and x:Column in the VML count from zero. C5 is therefore (5 << 12) | 3 = 20483 as a
// key, but Row 4 and Column 2 in the text.
class TestCommentPart : public QObject
{
    Q_OBJECT

private slots:
    void writtenCommentText();
    void writtenVmlDrawing();
    void sheetCommentsArePartAndDrawing();
    void vmlShapeFields_data();
    void vmlShapeFields();
    void vmlShapeIsSkippedWithoutItsData_data();
    void vmlShapeIsSkippedWithoutItsData();
    void vmlPixelLengths();
    void vmlWriteReadRoundTrip();
};

// The number after the text holds the font flags: 15 gives b, i, strike and u together, while 1 in
// sheetCommentsArePartAndDrawing gives b alone. The CR LF pair comes out as one &#10;, and
// xml:space keeps the leading blank of the second run. That run sets nothing but its text, so it
// shows what the defaults look like: size 0, black and an empty font name.
void TestCommentPart::writtenCommentText()
{
    const CellComment c =
        comment({run(QStringLiteral("a\r\nb"), 15, QStringLiteral("Tahoma"), 9, QColor(0x12, 0xab, 0xef)),
                 run(QStringLiteral(" x"))});
    const QByteArray xml =
        KSTest::writtenXml([&](KS::CXmlWriter& writer) { KS::writeCommentText(writer, c); });
    QVERIFY2(
        xml.endsWith(
            "<text><r><rPr><b/><i/><strike/><u/><sz val=\"9\"/><color rgb=\"12ABEF\"/><rFont val=\"Tahoma\"/>"
            "</rPr><t xml:space=\"preserve\">a&#10;b</t></r><r><rPr><sz val=\"0\"/><color rgb=\"000000\"/>"
            "<rFont val=\"\"/></rPr><t xml:space=\"preserve\"> x</t></r></text>"),
        xml.constData());
}

// Two shapes cover the two forms the output takes. The first has no inset, which gives
// o:insetmode="auto", and an opaque fill, which gives no opacity attribute. The second has both
// set and so carries inset and opacity values. The comparison is on exact text, blanks included,
// so a harmless change of spacing in the writer also shows up here.
void TestCommentPart::writtenVmlDrawing()
{
    KS::CVmlCommentDrawing drawing;
    CellComment plain = comment({});
    drawing.appendShape(1025, (5 << 12) | 3, plain); // C5
    CellComment aligned = comment({}, 0x21);
    // The inset is kept in hundredths of a point, with the right and bottom distances in the width
    // and height of the rectangle. QRect counts both corners as inside, so the width is 449 - 100
    // + 1 = 350 and the height 599 - 200 + 1 = 400, which gives "1pt,2pt,3.5pt,4pt".
    aligned.inset = QRect(QPoint(100, 200), QPoint(449, 599));
    // 51 of 255 is exactly 0.2, so the expected opacity has no rounding in it.
    aligned.fillColor.setAlpha(51);
    drawing.appendShape(1026, (1 << 12) | 1, aligned);
    const QByteArray bytes = drawing.finish();
    // A second finish() has to return the same bytes and must not close the root element again.
    QCOMPARE(drawing.finish(), bytes);
    const QByteArray expected =
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap "
        "v:ext=\"edit\" "
        "data=\"1\"/></o:shapelayout><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
        "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" "
        "o:connecttype=\"rect\"/></v:shapetype>"
        "<v:shape id=\"_x0000_s1025\" type=\"#_x0000_t202\" "
        "style='position:absolute;margin-left:59.25pt;margin-top:1.5pt;"
        "width:108pt;height:59.25pt;z-index:3;mso-wrap-style:tight;visibility:hidden' fillcolor=\"#ffffe1\" "
        "o:insetmode=\"auto\"><v:fill  color2=\"#ffffe1\"/><v:shadow on=\"t\" color=\"black\" "
        "obscured=\"t\"/>"
        "<v:path o:connecttype=\"none\"/><v:textbox style='mso-direction-alt:auto' > <div "
        "style='text-align:left'></div>"
        "</v:textbox><x:ClientData ObjectType=\"Note\"> <x:MoveWithCells/> <x:SizeWithCells/> "
        "<x:AutoFill>False</x:AutoFill>"
        "<x:TextHAlign>Left</x:TextHAlign><x:TextVAlign>Top</x:TextVAlign> <x:Row>4</x:Row> "
        "<x:Column>2</x:Column>"
        "<x:Visible/></x:ClientData></v:shape>"
        "<v:shape id=\"_x0000_s1026\" type=\"#_x0000_t202\" "
        "style='position:absolute;margin-left:59.25pt;margin-top:1.5pt;"
        "width:108pt;height:59.25pt;z-index:3;mso-wrap-style:tight;visibility:hidden' fillcolor=\"#ffffe1\" >"
        "<v:fill opacity=\"0.2\" color2=\"#ffffe1\"/><v:shadow on=\"t\" color=\"black\" obscured=\"t\"/>"
        "<v:path o:connecttype=\"none\"/><v:textbox style='mso-direction-alt:auto' "
        "inset=\"1pt,2pt,3.5pt,4pt\"> "
        "<div style='text-align:left'></div></v:textbox><x:ClientData ObjectType=\"Note\"> "
        "<x:MoveWithCells/> "
        "<x:SizeWithCells/> <x:AutoFill>False</x:AutoFill> <x:Row>0</x:Row> "
        "<x:Column>0</x:Column><x:Visible/>"
        "</x:ClientData></v:shape></xml>";
    // Compared tag by tag, so that a difference shows where it is.
    QCOMPARE(QString::fromUtf8(bytes).split(QLatin1Char('<')),
             QString::fromUtf8(expected).split(QLatin1Char('<')));
}

// The cells are filled in the order C5, A2 but must come out as A2, C5 in both outputs, with shape
// ids counting up from 1025. Both cells share one interned note, so the same text appears twice in
// the part.
void TestCommentPart::sheetCommentsArePartAndDrawing()
{
    KS::CWorkbook workbook(QStringLiteral("en-US"));
    KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("S"), -1);
    QByteArray part;
    QByteArray drawing;
    // A sheet without comments makes the function return false, which tells the caller that there
    // is nothing to store.
    QVERIFY(!KS::writeSheetComments(*sheet, part, drawing));
    const CellComment* note =
        workbook.commentPool().intern(comment({run(QStringLiteral("n"), 1, QStringLiteral("Tahoma"), 9)}));
    // The column comes first in cell(), so (3, 5) is C5 and (1, 2) below is A2.
    sheet->cell(3, 5).setComment(note);
    sheet->cell(1, 2).setComment(note);
    QVERIFY(KS::writeSheetComments(*sheet, part, drawing));
    // From here on this name hides KSTest::run, so the note has to be built above it.
    const QByteArray run =
        "<text><r><rPr><b/><sz val=\"9\"/><color rgb=\"000000\"/><rFont val=\"Tahoma\"/></rPr>"
        "<t xml:space=\"preserve\">n</t></r></text>";
    QVERIFY2(part.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"),
             part.constData());
    QVERIFY2(part.contains(
                 "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors>"
                 "<author>KS</author></authors><commentList><comment ref=\"A2\" authorId=\"0\">" +
                 run + "</comment><comment ref=\"C5\" authorId=\"0\">" + run +
                 "</comment></commentList></comments>"),
             part.constData());
    QVERIFY(drawing.contains("_x0000_s1025") && drawing.contains("_x0000_s1026"));
    // The rows count from zero in the drawing: A2 gives 1 and C5 gives 4.
    QVERIFY(drawing.indexOf("<x:Row>1</x:Row>") < drawing.indexOf("<x:Row>4</x:Row>"));
    QVERIFY(drawing.endsWith("</xml>"));
}

// In the rows that start with "x;", that entry takes the first place in the style. The reader does
// not find a width standing there, as the "key first" row of the skip test shows.
void TestCommentPart::vmlShapeFields_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QByteArray>("inner");
    // An invalid QColor as the expected value means that the reader must give an invalid colour
    // too, not fall back to the default fill.
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<int>("alignment");
    const int leftTop = Qt::AlignLeft | Qt::AlignTop, centreBottom = Qt::AlignHCenter | Qt::AlignBottom,
              rightCentre = Qt::AlignRight | Qt::AlignVCenter;
    // clang-format off
    QTest::newRow("defaults")       << QByteArray("style='margin-left:1pt;width:2pt;height:3pt'")                     << QByteArray()                                                                         << QColor("#ffffe1")          << leftTop;
    QTest::newRow("centre bottom")  << QByteArray("style='x;width:2pt;height:3pt' fillcolor=\"#00ff00\"")             << QByteArray("<x:TextHAlign>Center</x:TextHAlign><x:TextVAlign>Bottom</x:TextVAlign>") << QColor(0, 255, 0)          << centreBottom;
    QTest::newRow("right centre")   << QByteArray("style='x;width:2pt;height:3pt' fillcolor=\"red\"")                 << QByteArray("<x:TextHAlign>Right</x:TextHAlign><x:TextVAlign>Center</x:TextVAlign>")  << QColor(255, 0, 0)          << rightCentre;
    // The bracketed index wins over the colour written before it: the result is the red palette
    // entry, not #abc.
    QTest::newRow("palette index")  << QByteArray("style='x;width:2pt;height:3pt' fillcolor=\"#abc [10]\"")           << QByteArray()                                                                         << QColor(Qt::red)            << leftTop;
    // Index 80 would be entry 72 of a palette that has 56, so the result is the default fill.
    QTest::newRow("system colour")  << QByteArray("style='x;width:2pt;height:3pt' fillcolor=\"infoBackground [80]\"") << QByteArray()                                                                         << QColor("#ffffe1")          << leftTop;
    QTest::newRow("bad colour")     << QByteArray("style='x;width:2pt;height:3pt' fillcolor=\"nonsense\"")            << QByteArray()                                                                         << QColor()                   << leftTop;
    // 0.5 * 255 is 127.5, and the expected 127 shows that the alpha is cut off, not rounded up.
    QTest::newRow("opacity 0.5")    << QByteArray("style='x;width:2pt;height:3pt'")                                   << QByteArray("<v:fill opacity=\"0.5\"/>")                                              << QColor(255, 255, 225, 127) << leftTop;
    // The suffix f marks a fraction of 65536, so 32768f is 0.5 and must give the same alpha as the
    // row above.
    QTest::newRow("opacity 32768f") << QByteArray("style='x;width:2pt;height:3pt'")                                   << QByteArray("<v:fill opacity=\"32768f\"/>")                                           << QColor(255, 255, 225, 127) << leftTop;
    QTest::newRow("opacity 1")      << QByteArray("style='x;width:2pt;height:3pt'")                                   << QByteArray("<v:fill opacity=\"1\"/>")                                                << QColor(255, 255, 225, 255) << leftTop;
    // clang-format on
}

void TestCommentPart::vmlShapeFields()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QByteArray, inner);
    QFETCH(QColor, fill);
    QFETCH(int, alignment);
    // The row's inner markup stands directly under the shape, where v:fill belongs. The alignment
    // elements count only inside x:ClientData, so rows that have them get the markup a second time
    // in there.
    const KS::CommentShapes shapes =
        readShapes(vmlShape(attributes, inner + "<x:ClientData ObjectType=\"Note\">" +
                                            (inner.contains("TextHAlign") ? inner : QByteArray()) +
                                            "<x:Row>4</x:Row><x:Column>2</x:Column></x:ClientData>"));
    // The size is checked first because value() returns a default shape for a missing key, and the
    // field checks below would then compare against that.
    QCOMPARE(shapes.size(), 1);
    const KS::CommentShape& shape = shapes.value((5 << 12) | 3);
    QCOMPARE(shape.fillColor.isValid(), fill.isValid());
    if (fill.isValid())
        QCOMPARE(shape.fillColor.rgba(), fill.rgba());
    QCOMPARE(shape.alignment, alignment);
    QVERIFY(shape.inset.isNull());
}

// In each row one thing that a shape needs is absent or out of range, and the rest is well formed.
// A length without a unit counts as no length.
void TestCommentPart::vmlShapeIsSkippedWithoutItsData_data()
{
    QTest::addColumn<QByteArray>("shape");
    // clang-format off
    QTest::newRow("no width")        << vmlShape("style='margin-left:1pt;height:3pt'",              "<x:ClientData><x:Row>0</x:Row><x:Column>0</x:Column></x:ClientData>");
    QTest::newRow("no unit")         << vmlShape("style='x;width:2;height:3'",                      "<x:ClientData><x:Row>0</x:Row><x:Column>0</x:Column></x:ClientData>");
    QTest::newRow("key first")       << vmlShape("style='width:2pt;height:3pt'",                    "<x:ClientData><x:Row>0</x:Row><x:Column>0</x:Column></x:ClientData>");
    QTest::newRow("no client data")  << vmlShape("style='x;width:2pt;height:3pt'",                  "");
    // Counted from one this is row 1048576, or 2^20. Shifted by 12 it becomes 2^32, so the key
    // would need more than 32 bits.
    QTest::newRow("row too far")     << vmlShape("style='x;width:2pt;height:3pt'",                  "<x:ClientData><x:Row>1048575</x:Row><x:Column>0</x:Column></x:ClientData>");
    // Counted from one this is column 4096, which does not fit the 12 low bits of the key: the bit
    // would spill into the row part.
    QTest::newRow("column too far")  << vmlShape("style='x;width:2pt;height:3pt'",                  "<x:ClientData><x:Row>0</x:Row><x:Column>4095</x:Column></x:ClientData>");
    QTest::newRow("row not a number")<< vmlShape("style='x;width:2pt;height:3pt'",                  "<x:ClientData><x:Row>a</x:Row><x:Column>0</x:Column></x:ClientData>");
    // clang-format on
}

void TestCommentPart::vmlShapeIsSkippedWithoutItsData()
{
    QFETCH(QByteArray, shape);
    QVERIFY(readShapes(shape).isEmpty());
}

void TestCommentPart::vmlPixelLengths()
{
    // Writers that give pixels (openpyxl) keep their comments: 144 x 79 px is 108 x 59.25 pt.
    const KS::CommentShapes shapes = readShapes(
        vmlShape("style=\"position:absolute; margin-left:59.25pt;margin-top:1.5pt;width:144px;height:79px\"",
                 "<x:ClientData><x:Row>0</x:Row><x:Column>0</x:Column></x:ClientData>"));
    // The rectangle is in hundredths of a point. The width 144 * 0.75 = 108 pt is 10800 units, so
    // the last column inside is 5925 + 10800 - 1 = 16724; likewise the bottom is 150 + 5925 - 1 =
    // 6074.
    QCOMPARE(shapes.value((1 << 12) | 1).rect, QRect(QPoint(5925, 150), QPoint(16724, 6074)));
}

// Feeds the writer's own output to the reader, so both must agree on the namespaces, on the order
// of the style entries and on the shift between cells counted from one and from zero. The
// alignment 0x44 is Qt::AlignHCenter | Qt::AlignBottom, which differs from the left and top that
// the reader assumes when nothing is given.
void TestCommentPart::vmlWriteReadRoundTrip()
{
    KS::CVmlCommentDrawing drawing;
    CellComment c = comment({}, 0x44);
    c.fillColor = QColor(10, 20, 30);
    drawing.appendShape(1025, (7 << 12) | 2, c);
    const KS::CommentShapes shapes = readShapes(drawing.finish());
    QCOMPARE(shapes.size(), 1);
    const KS::CommentShape& shape = shapes.value((7 << 12) | 2);
    QCOMPARE(shape.rect, c.rect);
    QCOMPARE(shape.fillColor, c.fillColor);
    QCOMPARE(shape.alignment, 0x44);
}

// The class is declared in a source file, so the moc output has to be included after it; without
// that, the Q_OBJECT members would not be defined at link time.
QTEST_MAIN(TestCommentPart)
#include "tst_comment_part.moc"
