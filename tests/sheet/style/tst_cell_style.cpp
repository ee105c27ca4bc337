/*
 * Checks the value types behind cell formatting: full style records, border line tables,
 * differential formats, colour resolving and sheet protection attributes. Differential formats get
 * the most attention. They are read from small XML snippets, compared and hashed by the parts
 * their mask names, then written out and read again. Colours are resolved against a palette and
 * theme that the test supplies, and most cases are table driven with the expected values beside
 * the input.
 */
#include "core/xml/xml_writer.h"
#include "sheet/io/color_reference.h"
#include "sheet/style/cell_style.h"
#include "sheet/style/differential_style.h"
#include "sheet/workbook/sheet.h"
#include "support/xml_tree.h"

#include <QtTest>

using namespace KS;

namespace {

// Returns the XML of one format without the declaration, so that tests can compare plain strings.
QString written(const CDifferentialStyle& dxf, const QString& prefix = QString())
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the buffer is read, so nothing it does on
        // destruction is missed.
        CXmlWriter writer(&buffer);
        // Has to be set before writing, as it goes in front of each element name.
        writer.prefix = prefix;
        dxf.writeXml(writer);
    }
    const QString text = QString::fromUtf8(buffer.data());
    // Skips past the two characters of the declaration's end mark. This relies on the writer
    // always putting out a declaration: without one, indexOf gives -1 and the first character
    // would be cut off.
    return text.mid(text.indexOf(QLatin1String("?>")) + 2).trimmed();
}

} // namespace

class TestCellStyle : public QObject
{
    Q_OBJECT

private slots:
    void styleEqualityAndHash();
    void borderTables_data();
    void borderTables();
    void readDifferential_data();
    void readDifferential();
    void readDifferentialColours();
    void differentialEqualityAndHash();
    void writeDifferential_data();
    void writeDifferential();
    void resolveColors_data();
    void resolveColors();
    void sheetProtection();
};

void TestCellStyle::styleEqualityAndHash()
{
    CellStyle a;
    a.fillColor = QColor(Qt::yellow);
    a.borders.left.lineStyle = BorderThin;

    // The number format id travels with a record but does not split it.
    CellStyle b = a;
    // Equal records must also hash alike, or a hashed lookup would miss the match, so both are
    // checked.
    b.numberFormatId = 14;
    QVERIFY(a == b);
    QCOMPARE(CellStyle::hash(a), CellStyle::hash(b));

    // A side laid over by a differential format is a different record.
    CellStyle c = a;
    // The differential byte is part of equality here, unlike in the comparison of two differential
    // formats.
    c.borders.left.differential = 1;
    QVERIFY(a != c);
    QVERIFY(CellStyle::hash(a) != CellStyle::hash(c));

    // The colour counts even while hasColor is clear.
    CellStyle d = a;
    d.borders.left.rgb = 0xFF00FF00;
    QVERIFY(a.borders != d.borders);

    CellStyle e = a;
    e.verticalAlignment = 0;
    QVERIFY(a != e);
    QVERIFY(CellStyle::hash(a) != CellStyle::hash(e));

    // Borders set to no line are empty, but default constructed ones are not, so the two must not
    // be used for each other.
    QVERIFY(CellBorders(BorderNoLine).isEmpty());
    QVERIFY(!CellBorders().isEmpty());
}

void TestCellStyle::borderTables_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("weight");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("extent");
    // clang-format off
    QTest::newRow("no line")          << int(BorderNoLine)       << 1.0 << 1 << 1;
    QTest::newRow("thin")             << int(BorderThin)         << 1.5 << 1 << 1;
    QTest::newRow("medium")           << int(BorderMedium)       << 2.5 << 2 << 2;
    QTest::newRow("thick")            << int(BorderThick)        << 3.0 << 3 << 2;
    QTest::newRow("double")           << int(BorderDouble)       << 3.0 << 3 << 2;
    QTest::newRow("slantDashDot")     << int(BorderSlantDashDot) << 2.0 << 2 << 2;
    // Weighs less than no line, which has a weight of 1.0.
    QTest::newRow("not set")          << int(BorderNotSet)       << 0.0 << 0 << 0;
    // Line styles outside the table, above or below it, give 0 for all three values instead of
    // indexing out of bounds.
    QTest::newRow("beyond the table") << 15                      << 0.0 << 0 << 0;
    QTest::newRow("negative")         << -3                      << 0.0 << 0 << 0;
    // clang-format on
}

void TestCellStyle::borderTables()
{
    QFETCH(int, style);
    QFETCH(double, weight);
    QFETCH(int, width);
    QFETCH(int, extent);
    QCOMPARE(borderLineWeight(style), weight);
    QCOMPARE(borderLineWidth(style), width);
    QCOMPARE(borderLineExtent(style), extent);

    // A thin line weighs 1.5 and the comparison is strict, so thin against thin is not thicker,
    // while medium with 2.5 is.
    BorderSide thin;
    thin.lineStyle = BorderThin;
    BorderSide side;
    side.lineStyle = qint8(style);
    QCOMPARE(isThickerBorder(side, thin), weight > 1.5);
}

void TestCellStyle::readDifferential_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<uint>("mask");
    QTest::addColumn<uint>("fontFlags");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<QString>("sides"); // line styles left, top, right, bottom

    // clang-format off
    QTest::newRow("empty left side")                << "<dxf><border><left/></border></dxf>"                                                                                                << uint(DxfLeftBorder)                      << 0u                             << 0  << "0,14,14,14";
    // An empty border element sets no mask bit, yet it still changes all four sides to 14. Without
    // any border element, as in the next row, they keep their initial 0.
    QTest::newRow("empty border")                   << "<dxf><border/></dxf>"                                                                                                               << 0u                                       << 0u                             << 0  << "14,14,14,14";
    QTest::newRow("no border")                      << "<dxf/>"                                                                                                                             << 0u                                       << 0u                             << 0  << "0,0,0,0";
    // A bold element that is switched off counts as not given: neither the mask nor the flags
    // change.
    QTest::newRow("bold off")                       << "<dxf><font><b val=\"0\"/></font></dxf>"                                                                                             << 0u                                       << 0u                             << 0  << "0,0,0,0";
    // Bold and italic share one mask bit, and the font flags tell which of them is on.
    QTest::newRow("bold")                           << "<dxf><font><b/></font></dxf>"                                                                                                       << uint(DxfBoldItalic)                      << uint(DxfBold)                  << 0  << "0,0,0,0";
    // Both "true" and "1" switch a font property on. Underline and strike share a mask bit in the
    // same way as bold and italic.
    QTest::newRow("italic and strike")              << "<dxf><font><i val=\"true\"/><strike val=\"1\"/></font></dxf>"                                                                       << uint(DxfBoldItalic | DxfUnderlineStrike) << uint(DxfItalic | DxfStrikeOut) << 0  << "0,0,0,0";
    QTest::newRow("pattern and colours")            << "<dxf><fill><patternFill patternType=\"darkGrid\"><fgColor rgb=\"FF112233\"/><bgColor rgb=\"FF445566\"/></patternFill></fill></dxf>" << uint(DxfAnyFill)                         << 0u                             << 10 << "0,0,0,0";
    // With no patternType only the colour counts as given, so the pattern bit stays out of the
    // mask.
    QTest::newRow("pattern none with colour")       << "<dxf><fill><patternFill><bgColor rgb=\"FF445566\"/></patternFill></fill></dxf>"                                                     << uint(DxfFillColor)                       << 0u                             << 0  << "0,0,0,0";
    // A gradient adds nothing to the format, and it must not stop the reader from going on to the
    // font.
    QTest::newRow("gradient fill, font still read") << "<dxf><fill><gradientFill/></fill><font><u/></font></dxf>"                                                                           << uint(DxfUnderlineStrike)                 << uint(DxfUnderline)             << 0  << "0,0,0,0";
    // Inner lines are folded onto the sides: horizontal sets top and bottom to thin (1), vertical
    // sets left and right to dashed (3).
    QTest::newRow("inner lines")                    << "<dxf><border><horizontal style=\"thin\"/><vertical style=\"dashed\"/></border></dxf>"                                               << uint(DxfAnyBorder)                       << 0u                             << 0  << "3,1,3,1";
    // Style "none" leaves the left side out of the mask. An unknown style still counts as given
    // but reads as 0, and the right side, which is absent, stays at 14.
    QTest::newRow("none side and unknown style")    << "<dxf><border><left style=\"none\"/><top style=\"wavy\"/><bottom style=\"thick\"/></border></dxf>"                                   << uint(DxfTopBorder | DxfBottomBorder)     << 0u                             << 0  << "14,0,14,5";
    // clang-format on
}

void TestCellStyle::readDifferential()
{
    QFETCH(QString, xml);
    QFETCH(uint, mask);
    QFETCH(uint, fontFlags);
    QFETCH(int, pattern);
    QFETCH(QString, sides);

    const auto element = KSTest::parseTree(xml.toUtf8().constData());
    const auto dxf = CDifferentialStyle::create(*element);
    QCOMPARE(dxf->mask, quint32(mask));
    QCOMPARE(dxf->fontFlags, quint32(fontFlags));
    QCOMPARE(int(dxf->pattern), pattern);
    // Joined into one string so that a failure shows all four sides at once.
    const QString got = QStringLiteral("%1,%2,%3,%4")
                            .arg(dxf->borders.left.lineStyle)
                            .arg(dxf->borders.top.lineStyle)
                            .arg(dxf->borders.right.lineStyle)
                            .arg(dxf->borders.bottom.lineStyle);
    QCOMPARE(got, sides);
}

void TestCellStyle::readDifferentialColours()
{
    const auto element =
        KSTest::parseTree("<dxf><font><color theme=\"1\"/></font>"
                          "<fill><patternFill patternType=\"solid\"><bgColor indexed=\"10\"/>"
                          "</patternFill></fill>"
                          "<border><left style=\"thin\"><color rgb=\"FF00FF00\"/></left>"
                          "<right style=\"thin\"><color auto=\"1\"/></right></border></dxf>");
    // Without a workbook theme and indexed colours come out invalid, but the
    // font colour still counts as given.
    const auto bare = CDifferentialStyle::create(*element);
    // Literal bits pin the numeric values of the mask, which a comparison with the enum names
    // would not.
    QCOMPARE(bare->mask, quint32(0x1 | 0x8 | 0x20 | 0x80 | 0x100));
    QVERIFY(!bare->fontColor.isValid());
    QVERIFY(!bare->fillColor.isValid());

    // Indexed colours start at 8, so indexed 10 picks palette entry 10 - 8 = 2. Theme numbers
    // index their table directly.
    QVector<QColor> palette(56);
    palette[2] = QColor(Qt::red);
    QVector<QColor> theme(12);
    theme[1] = QColor(Qt::blue);
    CDifferentialStyle dxf;
    dxf.readXml(*element, palette, theme);
    QCOMPARE(dxf.fontColor, QColor(Qt::blue));
    QCOMPARE(dxf.fillColor, QColor(Qt::red));
    // A solid fill is stored as pattern 0 with its colour taken from bgColor.
    QCOMPARE(int(dxf.pattern), 0);
    QCOMPARE(dxf.borders.left.rgb, 0xFF00FF00u);
    QCOMPARE(int(dxf.borders.left.hasColor), 1);
    // An automatic colour leaves hasColor clear, so the side has a line but no colour of its own.
    QCOMPARE(int(dxf.borders.right.hasColor), 0);
}

void TestCellStyle::differentialEqualityAndHash()
{
    CDifferentialStyle a;
    // Only these two parts take part in comparing and hashing a.
    a.mask = DxfFillColor | DxfLeftBorder;
    a.fillColor = QColor(Qt::green);
    a.borders.left.lineStyle = BorderThin;

    // Parts outside the mask and the differential byte do not count.
    CDifferentialStyle b = a;
    b.fontColor = QColor(Qt::red);
    b.pattern = 7;
    b.borders.top.lineStyle = BorderThick;
    b.borders.left.differential = 1;
    QVERIFY(a == b);
    QCOMPARE(CDifferentialStyle::hash(a), CDifferentialStyle::hash(b));

    CDifferentialStyle c = a;
    // The left side is in the mask, so a difference in its colour flag counts.
    c.borders.left.hasColor = 1;
    QVERIFY(a != c);

    CDifferentialStyle d = a;
    // Changes only the mask bit and not the pattern value, so clearing it again makes the two
    // formats equal.
    d.setParts(DxfPattern, true);
    QVERIFY(a != d);
    QVERIFY(CDifferentialStyle::hash(a) != CDifferentialStyle::hash(d));
    d.setParts(DxfPattern, false);
    QVERIFY(a == d);

    // A pattern number beyond the table writes an empty name.
    CDifferentialStyle odd;
    odd.mask = DxfPattern;
    odd.pattern = 200;
    QCOMPARE(written(odd, QStringLiteral("x")),
             QStringLiteral("<x:dxf><x:fill><x:patternFill patternType=\"\"/></x:fill></x:dxf>"));

    d.fontFlags = DxfBold;
    // Clearing resets the mask and font flags but leaves the colour value behind. That is harmless
    // to comparisons, because a part outside the mask is ignored.
    d.clear();
    QCOMPARE(d.mask, 0u);
    QCOMPARE(d.fontFlags, 0u);
    QCOMPARE(d.fillColor, QColor(Qt::green));
}

void TestCellStyle::writeDifferential_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    // clang-format off
    QTest::newRow("invalid fill colour")   << "<dxf><fill><patternFill><bgColor auto=\"1\"/></patternFill></fill></dxf>" << "<dxf><fill><patternFill><bgColor auto=\"1\"/></patternFill></fill></dxf>";
    // Children are written in a fixed order whatever the input order, here bold before strike. The
    // underline that was switched off is not written at all.
    QTest::newRow("font")                  << "<dxf><font><strike/><b/><u val=\"0\"/><color rgb=\"FF102030\"/></font></dxf>" << "<dxf><font><b/><strike/><color rgb=\"FF102030\"/></font></dxf>";
    QTest::newRow("pattern")               << "<dxf><fill><patternFill patternType=\"lightUp\"><fgColor rgb=\"FFFF0000\"/></patternFill></fill></dxf>" << "<dxf><fill><patternFill patternType=\"lightUp\"><fgColor rgb=\"FFFF0000\"/></patternFill></fill></dxf>";
    // Sides come out as left, top, bottom, and the right side is left out because it was never
    // given. A side that has a line but no colour gets an automatic one, the empty left side stays
    // bare, and an empty diagonal closes the border.
    QTest::newRow("borders then diagonal") << "<dxf><border><bottom style=\"thin\"/><left/><top style=\"double\"><color rgb=\"FF00FF00\"/></top></border></dxf>" << "<dxf><border><left/><top style=\"double\"><color rgb=\"FF00FF00\"/></top><bottom style=\"thin\"><color auto=\"1\"/></bottom><diagonal/></border></dxf>";
    QTest::newRow("nothing")               << "<dxf/>" << "<dxf/>";
    // clang-format on
}

void TestCellStyle::writeDifferential()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    const auto dxf = CDifferentialStyle::create(*KSTest::parseTree(input.toUtf8().constData()));
    QCOMPARE(written(*dxf), output);

    // What was written reads back as the same format.
    const auto again = CDifferentialStyle::create(*KSTest::parseTree(output.toUtf8().constData()));
    // Equality looks only at masked parts, so the extra diagonal and automatic colour in the
    // output must not set any mask bit.
    QVERIFY(*again == *dxf);
    QCOMPARE(CDifferentialStyle::hash(*again), CDifferentialStyle::hash(*dxf));
}

void TestCellStyle::resolveColors_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected"); // #rrggbb, or empty for no colour

    // clang-format off
    QTest::newRow("indexed 8")            << "<color indexed=\"8\"/>" << "#000000";
    QTest::newRow("indexed 9")            << "<color indexed=\"9\"/>" << "#ffffff";
    // One below the first palette number.
    QTest::newRow("indexed 7")            << "<color indexed=\"7\"/>" << QString();
    // The palette has 56 entries, so 8 + 55 = 63 is the last valid number.
    QTest::newRow("indexed 64")           << "<color indexed=\"64\"/>" << QString();
    // The alpha byte is dropped and the colour comes out opaque.
    QTest::newRow("rgb alpha ignored")    << "<color rgb=\"80123456\"/>" << "#123456";
    // Text that is not hexadecimal reads as 0, which gives black and not a missing colour.
    QTest::newRow("rgb not hex")          << "<color rgb=\"zz\"/>" << "#000000";
    // An automatic colour hides an explicit rgb value and resolves to no colour.
    QTest::newRow("auto wins")            << "<color auto=\"1\" rgb=\"FFFF0000\"/>" << QString();
    QTest::newRow("theme 1")              << "<color theme=\"1\"/>" << "#0000ff";
    // The theme has entries 0 to 11, so 12 is the first number without one.
    QTest::newRow("theme past the table") << "<color theme=\"12\"/>" << QString();
    // A negative tint moves towards black: half of 255 is 127.5, which comes out as 128, or 0x80.
    QTest::newRow("darker white")         << "<color rgb=\"FFFFFFFF\" tint=\"-0.5\"/>" << "#808080";
    // A positive tint moves towards white by the same half, so black reaches the same grey.
    QTest::newRow("lighter black")        << "<color rgb=\"FF000000\" tint=\"0.5\"/>" << "#808080";
    QTest::newRow("nothing")              << "<color/>" << QString();
    // clang-format on
}

void TestCellStyle::resolveColors()
{
    QFETCH(QString, xml);
    QFETCH(QString, expected);
    // The entries not set below are invalid colours, so picking a wrong index shows up as an empty
    // result.
    QVector<QColor> palette(56);
    palette[0] = QColor(Qt::black);
    palette[1] = QColor(Qt::white);
    QVector<QColor> theme(12);
    theme[1] = QColor(Qt::blue);
    const auto element = KSTest::parseTree(xml.toUtf8().constData());
    const QColor colour = resolveColor(readColorAttributes(*element), palette, theme);
    // QColor::name() gives "#000000" for an invalid colour, so invalid has to be mapped to an
    // empty string to tell it from real black.
    QCOMPARE(colour.isValid() ? colour.name() : QString(), expected);
    if (colour.isValid())
        QCOMPARE(colour.alpha(), 255);
}

void TestCellStyle::sheetProtection()
{
    SheetProtection protection;
    // The values of a fresh object, which the first read below overwrites.
    QCOMPARE(protection.spinCount, 100000);
    QCOMPARE(protection.options, 3u);

    // Absent attributes read as 0, not as the defaults.
    protection.readXml(*KSTest::parseTree("<sheet name=\"S\"/>"));
    QCOMPARE(protection.spinCount, 0);
    QCOMPARE(protection.options, 0u);
    QVERIFY(!protection.isProtected);
    QVERIFY(protection.saltValue.isEmpty());

    // Salt and hash are kept exactly as the attribute text. The negative option value loses its
    // sign, so "-7" is stored as 7.
    protection.readXml(
        *KSTest::parseTree("<sheet saltValue=\"c2FsdA==\" hashValue=\"aGFzaA==\" spinCount=\"50\" "
                           "sheet=\"true\" sheetProtection=\"-7\"/>"));
    QCOMPARE(protection.saltValue, QStringLiteral("c2FsdA=="));
    QCOMPARE(protection.hashValue, QStringLiteral("aGFzaA=="));
    QCOMPARE(protection.spinCount, 50);
    QVERIFY(protection.isProtected);
    QCOMPARE(protection.options, 7u);
}

QTEST_MAIN(TestCellStyle)
#include "tst_cell_style.moc"
