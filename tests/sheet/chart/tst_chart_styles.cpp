// Fills, lines, shape properties and fonts of chart parts: read from DrawingML,
// written back unchanged, turned into brushes, pens and fonts. The chart parts
// of tests/fixtures/chart were made by tools/chart_fixtures (openpyxl, LibreOffice).

#include "core/number/units.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_layout.h"
#include "sheet/chart/chart_text.h"
#include "sheet/chart/shape_properties.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "chart_test_xml.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtTest>

using namespace KS;

namespace {

// Writes one fill on its own under the "a" prefix. The chart is optional and goes straight to the
// fill's writer. Without it a picture fill has no saving state to consult, so pictureFills passes
// a chart that is in the middle of saving.
QByteArray writtenFill(const CShapeFillStyle& fill, const CChart* chart = nullptr)
{
    return writeFragment([&](CXmlWriter& w) { fill.writeXml(w, chart); }, QStringLiteral("a"));
}

// The prefix is "c" because the spPr element belongs to the chart namespace, while its children
// are written with "a". Properties with nothing to write give an empty array, not an empty
// element, and the "empty spPr" row and defaults() both rely on that.
QByteArray writtenProperties(const CShapeProperties& properties, const CChart* chart = nullptr)
{
    return writeFragment([&](CXmlWriter& w) { properties.writeXml(w, chart); }, QStringLiteral("c"));
}

// Reads the outermost element of the fragment into a fresh object, so nothing carries over between
// calls. The book may be null, and the rows of lines_data are read that way.
CShapeProperties readProperties(const QByteArray& spPr, CWorkbook* book = nullptr)
{
    CShapeProperties properties;
    properties.readXml(firstElement(spPr), book);
    return properties;
}

// Paints on opaque white, so a translucent brush shows up as a blend with white, and a pixel the
// brush does not reach stays white.
QImage paintBrush(const QBrush& brush, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels. Without this fill the translucent checks would blend
    // with random data.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, w, h), brush);
    // Painting has to finish before the image is handed to the caller, because the painter still
    // refers to it.
    painter.end();
    return image;
}

// Round trip of every element of that name in a chart part: what is read and
// written back reads and writes again to the same text.
template <typename Read, typename Write>
int roundTripAll(const CSAXElement& root, const char* name, Read read, Write write,
                 QByteArray* firstText = nullptr)
{
    // Compares the first written text with the second, not with the source, since writing
    // normalises: it adds defaults, reorders attributes and drops what is not kept. The result is
    // the number of elements checked, or -1 at the first failure. Comparing it with an expected
    // count therefore catches both a mismatch and an element that was not found.
    int count = 0;
    for (const CSAXElement* element : elementsNamed(root, name)) {
        const QByteArray first = write(read(*element));
        const auto again = parseFragment(first);
        // An element that writes nothing also ends here, because there is no child left to read
        // again. An empty spPr in a chart part would therefore give -1 and not be counted as a
        // success.
        if (!again || again->children.empty()) {
            qWarning() << "not well-formed:" << first;
            return -1;
        }
        const QByteArray second = write(read(*again->children.front()));
        if (first != second) {
            qWarning() << first << "\n" << second;
            return -1;
        }
        // Only the first element's text is handed out, and only once it has passed the comparison.
        // With no matching element the caller's text keeps its former value.
        if (firstText && count == 0)
            *firstText = first;
        ++count;
    }
    return count;
}

} // namespace

// Most checks come in pairs: a "_data" slot fills a table, and the slot of the same name runs once
// for each row. QCOMPARE and QVERIFY return from the slot when they fail, so later checks in it
// are skipped. Each slot builds its own books, charts and styles, and the logical DPI override is
// the one setting that outlives a slot.
class TestChartStyles : public QObject
{
    Q_OBJECT

private slots:
    // Pixel sizes depend on the logical DPI, so it is fixed here and the expected numbers hold on
    // every screen. At 96 DPI one point is 96 / 72 = 1.33 pixels.
    void initTestCase() { setLogicalDpiOverride(96); }
    // Runs after each slot and each data row, even one that failed halfway. It undoes the 128 DPI
    // that patternPresets and penStyles set, which would otherwise change the sizes in later
    // tests.
    void cleanup() { setLogicalDpiOverride(96); }

    // The second column is the normalised form, which often differs from the input. A change to
    // the writer's attribute order or defaults shows up here first.
    void fillRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("written");
        // clang-format off
        QTest::newRow("no fill")               << QByteArray("<a:noFill/>") << QByteArray("<a:noFill/>");
        // Hex digits come back in upper case, and the alpha child stays nested in its colour.
        QTest::newRow("solid with alpha")      << QByteArray("<a:solidFill><a:srgbClr val=\"ff0000\"><a:alpha val=\"50000\"/></a:srgbClr></a:solidFill>") << QByteArray("<a:solidFill><a:srgbClr val=\"FF0000\"><a:alpha val=\"50000\"/></a:srgbClr></a:solidFill>");
        // A solid fill without a colour stays a solid fill. It must not turn into noFill, which
        // would mean something else to a reader.
        QTest::newRow("solid without colour")  << QByteArray("<a:solidFill/>") << QByteArray("<a:solidFill/>");
        // Three spellings of a position meet here: 100000 is taken as it is, the bare 50 becomes
        // 50000 and "0%" becomes 0. The stops come out sorted by position although they were given
        // from last to first, and a missing flip is written as "none".
        QTest::newRow("stop positions")        << QByteArray("<a:gradFill><a:gsLst><a:gs pos=\"100000\"><a:srgbClr val=\"0000FF\"/></a:gs><a:gs pos=\"50\"><a:srgbClr val=\"00FF00\"/></a:gs><a:gs pos=\"0%\"><a:srgbClr val=\"FF0000\"/></a:gs></a:gsLst><a:lin ang=\"5400000\" scaled=\"1\"/></a:gradFill>") << QByteArray("<a:gradFill flip=\"none\"><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"FF0000\"/></a:gs><a:gs pos=\"50000\"><a:srgbClr val=\"00FF00\"/></a:gs><a:gs pos=\"100000\"><a:srgbClr val=\"0000FF\"/></a:gs></a:gsLst><a:lin ang=\"5400000\" scaled=\"1\"/></a:gradFill>");
        // With the percent sign, 50 x 1000 = 50000. No shading was given, so neither lin nor path
        // is written.
        QTest::newRow("percent stop")          << QByteArray("<a:gradFill flip=\"xy\"><a:gsLst><a:gs pos=\"50%\"><a:srgbClr val=\"00FF00\"/></a:gs></a:gsLst></a:gradFill>") << QByteArray("<a:gradFill flip=\"xy\"><a:gsLst><a:gs pos=\"50000\"><a:srgbClr val=\"00FF00\"/></a:gs></a:gsLst></a:gradFill>");
        // Positions are clamped to 100000, so 250000 neither fails nor drops the stop.
        QTest::newRow("stop out of range")     << QByteArray("<a:gradFill><a:gsLst><a:gs pos=\"250000\"><a:srgbClr val=\"00FF00\"/></a:gs></a:gsLst></a:gradFill>") << QByteArray("<a:gradFill flip=\"none\"><a:gsLst><a:gs pos=\"100000\"><a:srgbClr val=\"00FF00\"/></a:gs></a:gsLst></a:gradFill>");
        // The insets of the path survive, while a tileRect whose four sides are 0 is left out. An
        // empty stop list is still written.
        QTest::newRow("path with insets")      << QByteArray("<a:gradFill><a:gsLst/><a:path path=\"rect\"><a:fillToRect l=\"50000\" t=\"50000\" r=\"50000\" b=\"50000\"/></a:path><a:tileRect l=\"0\" t=\"0\" r=\"0\" b=\"0\"/></a:gradFill>") << QByteArray("<a:gradFill flip=\"none\"><a:gsLst/><a:path path=\"rect\"><a:fillToRect l=\"50000\" t=\"50000\" r=\"50000\" b=\"50000\"/></a:path></a:gradFill>");
        // The path replaces the linear shading read before it, so the angle is gone. The unknown
        // path name falls back to "circle".
        QTest::newRow("later shading wins")    << QByteArray("<a:gradFill><a:lin ang=\"60000\"/><a:path path=\"bogus\"/></a:gradFill>") << QByteArray("<a:gradFill flip=\"none\"><a:gsLst/><a:path path=\"circle\"/></a:gradFill>");
        QTest::newRow("pattern")               << QByteArray("<a:pattFill prst=\"dkDnDiag\"><a:fgClr><a:srgbClr val=\"C0504D\"/></a:fgClr><a:bgClr><a:srgbClr val=\"FFFFFF\"/></a:bgClr></a:pattFill>") << QByteArray("<a:pattFill prst=\"dkDnDiag\"><a:fgClr><a:srgbClr val=\"C0504D\"/></a:fgClr><a:bgClr><a:srgbClr val=\"FFFFFF\"/></a:bgClr></a:pattFill>");
        // An unknown preset becomes "horz", although presetIndex itself answers -1 for such a
        // name. Colours that were not given are not written.
        QTest::newRow("unknown pattern")       << QByteArray("<a:pattFill prst=\"fancy\"/>") << QByteArray("<a:pattFill prst=\"horz\"/>");
        // Without a book rId9 cannot be resolved. The reader still returns a fill object, but it
        // writes noFill and not a reference to a picture that is not there.
        QTest::newRow("blip without picture")  << QByteArray("<a:blipFill><a:blip r:embed=\"rId9\"/><a:stretch/></a:blipFill>") << QByteArray("<a:noFill/>");
        // clang-format on
    }
    void fillRoundTrip()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, written);
        const ShapeFillPtr fill = readShapeFill(firstElement(input), nullptr);
        QVERIFY(fill);
        QCOMPARE(writtenFill(*fill), written);
        // A group fill gives a null pointer, so callers of readShapeFill have to check the result
        // before using it.
        QVERIFY(!readShapeFill(firstElement("<a:grpFill/>"), nullptr));
    }

    // Follows a picture through both of its sources: first the package images, found by
    // relationship id, then the provider, asked by target name.
    void pictureFills()
    {
        CWorkbook book;
        QImage image(4, 2, QImage::Format_ARGB32);
        image.fill(QColor(10, 20, 30, 200));
        // 3780 dots per metre x 0.0254 = 96.01, which is read back below as 96 DPI.
        image.setDotsPerMeterX(3780); // 96 DPI
        image.setDotsPerMeterY(3780);
        // The id has to match r:embed in the fragment. The format "jpeg" checked below comes from
        // the file extension of the path.
        book.packageImages().push_back(PackageImage{"rId3", "xl/media/image1.jpeg", image});
        const ShapeFillPtr fill = readShapeFill(
            firstElement("<a:blipFill><a:blip r:embed=\"rId3\"><a:alphaModFix amt=\"150%\"/></a:blip>"
                         "<a:tile tx=\"12700\" sx=\"200000\" flip=\"y\"/></a:blipFill>"),
            &book);
        const auto* blip = dynamic_cast<const CBlipFill*>(fill.get());
        QVERIFY(blip);
        QCOMPARE(blip->image.size(), QSize(4, 2));
        QCOMPARE(blip->format, QStringLiteral("jpeg"));
        QCOMPARE(blip->alphaAmount, 100000); // clamped to the schema's range
        QCOMPARE(blip->tileScaleX, 200000);
        QCOMPARE(int(blip->flip), int(FlipY));
        QCOMPARE(blip->imageDpiX, 96);
        // 4 pixels at 96 DPI, with a logical DPI of 96 and zoom 2.0, give 4 x 2 = 8.
        QCOMPARE(blip->pictureWidth(2.0), 8);

        // The questionnaire flavour names the picture and stores nothing.
        CSheet* sheet = book.insertSheet("S", -1);
        CChart chart(sheet);
        // beginSaving and endSaving bracket the write, and in between the fill asks the chart how
        // to refer to its picture. Here the blip gets a qst child and no r:embed. The clamped
        // alpha is written as 100000, not as the 150% that was read.
        chart.beginSaving(nullptr);
        QCOMPARE(writtenFill(*fill, &chart),
                 QByteArray("<a:blipFill><a:blip><a:qst target=\"\"/><a:alphaModFix amt=\"100000\"/></a:blip>"
                            "<a:tile flip=\"y\" sx=\"200000\" tx=\"12700\"/></a:blipFill>"));
        chart.endSaving();

        // Questionnaire charts take pictures only from the host's resolver.
        QString asked;
        // The provider is set only now, so the first fill cannot have come from it. It captures
        // locals by reference, so nothing may call it after this slot returns.
        book.imageProvider = [&](const QString& target) {
            asked = target;
            return image;
        };
        const ShapeFillPtr resolved = readShapeFill(
            firstElement("<a:blipFill><a:blip><a:qst target=\"logo\"/></a:blip></a:blipFill>"), &book);
        QCOMPARE(asked, QStringLiteral("logo"));
        QVERIFY(!static_cast<const CBlipFill&>(*resolved).image.isNull());
    }

    // Stretched and tiled pictures take different routes. A stretched one narrows the caller's
    // rectangle and scales the picture to it, while a tiled one gets its scale from DPI, zoom and
    // tile scale.
    void pictureBrushes()
    {
        CBlipFill fill;
        fill.image = QImage(10, 10, QImage::Format_ARGB32);
        fill.image.fill(QColor(255, 0, 0, 200));
        fill.imageDpiX = fill.imageDpiY = 96;
        fill.stretch = true;
        // Insets are in thousandths of a percent, so each side loses a quarter of the rectangle.
        fill.fillRect.setCoords(25000, 25000, 25000, 25000);
        fill.alphaAmount = 50000;
        QRect rect(QPoint(0, 0), QPoint(99, 99));
        // brush() takes the rectangle by reference and shrinks it. The caller has to paint the
        // changed rectangle, otherwise the picture would repeat outside its insets.
        const QBrush brush = fill.brush(rect, 1.0);
        QCOMPARE(rect, QRect(QPoint(25, 25), QPoint(73, 73))); // the caller paints only the middle
        // The picture's own alpha is multiplied by the fill's amount: 200 x 50000 / 100000 = 100.
        QCOMPARE(brush.textureImage().pixelColor(0, 0).alpha(), 100);
        // QRect's right edge is inclusive, so 25 to 73 is 49 pixels wide. One more pixel is added
        // before dividing by the picture's 10 pixels.
        QCOMPARE(brush.transform().m11(), 5.0); // (49 + 1) / 10
        const QImage painted = paintBrush(brush, 100, 100);
        QCOMPARE(painted.pixelColor(50, 50).red(), 255);
        // White shows through with 255 x (1 - 100 / 255) = 155 in green. A picture painted opaque
        // would give 0.
        QVERIFY(painted.pixelColor(50, 50).green() > 100); // red over white at 100/255

        // Tiled: without a scale the picture keeps its pixel size; with 100% it follows DPI and zoom.
        CBlipFill tiled;
        tiled.image = fill.image;
        // 72 DPI differs from the logical 96 on purpose of the check: at equal values a missing
        // DPI factor would go unnoticed.
        tiled.imageDpiX = tiled.imageDpiY = 72;
        QRect any(0, 0, 9, 9);
        QCOMPARE(tiled.brush(any, 2.0).transform().m11(), 1.0);
        tiled.tileScaleX = tiled.tileScaleY = 100000;
        const QTransform t = tiled.brush(any, 2.0).transform();
        // 192 / 72 = 2.67, so a scaled tile follows the zoom, while the unscaled one above stays
        // at 1.0 at the same zoom.
        QCOMPARE(t.m11(), 96.0 * 2.0 / 72.0);
        // A fill without a picture paints nothing, so callers need no check of their own before
        // asking for a brush.
        QCOMPARE(CBlipFill().brush(any, 1.0).style(), Qt::NoBrush);
    }

    // Alpha counts only when it comes from the drawing colour. A QColor handed to the constructor
    // gives its red, green and blue alone.
    void solidFills()
    {
        const CSolidFill fromColour(QColor(0, 128, 255, 100));
        QVERIFY(!fromColour.hasTransparency()); // the QColor's alpha is dropped
        QRect r(0, 0, 9, 9);
        QCOMPARE(fromColour.brush(r, 1).color(), QColor(0, 128, 255));
        const ShapeFillPtr half = readShapeFill(
            firstElement(
                "<a:solidFill><a:srgbClr val=\"FF0000\"><a:alpha val=\"50%\"/></a:srgbClr></a:solidFill>"),
            nullptr);
        QVERIFY(half->hasTransparency());
        // Half of 255 is 127.5, and the fraction is cut off. The same truncation gives 127 for the
        // pen colour in penStyles.
        QCOMPARE(half->brush(r, 1).color().alpha(), 127);
        QVERIFY(!CSolidFill().hasTransparency());
        // No fill counts as transparent, since whatever lies behind it stays visible.
        QVERIFY(CNoFill().hasTransparency());
        QCOMPARE(CNoFill().brush(r, 1).style(), Qt::NoBrush);
    }

    void themeColours()
    {
        CWorkbook book;
        CDrawingColor accent;
        accent.setRgb(0x44, 0x72, 0xC4);
        // Slot 4 is the one "accent1" resolves to. The book has to be given to the reader, because
        // brush() has no parameter for it.
        book.setThemeColor(4, accent);
        const ShapeFillPtr fill =
            readShapeFill(firstElement("<a:solidFill><a:schemeClr val=\"accent1\"/></a:solidFill>"), &book);
        QRect r(0, 0, 9, 9);
        QCOMPARE(fill->brush(r, 1).color(), QColor(0x44, 0x72, 0xC4));
    }

    // Angles are in 60000ths of a degree and run clockwise from left to right, so 5400000 is 90
    // degrees and points down. The sample points lie one pixel inside the edge, where the colour
    // is almost that of the end stop.
    void linearGradients_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QPoint>("red");  // where the first stop shows
        QTest::addColumn<QPoint>("blue"); // where the last stop shows
        // clang-format off
        QTest::newRow("0 left to right")     << 0        << QPoint(1, 50)  << QPoint(98, 50);
        QTest::newRow("90 top to bottom")    << 5400000  << QPoint(50, 1)  << QPoint(50, 98);
        QTest::newRow("180 right to left")   << 10800000 << QPoint(98, 50) << QPoint(1, 50);
        QTest::newRow("270 bottom to top")   << 16200000 << QPoint(50, 98) << QPoint(50, 1);
        // A negative angle lands at the same points as -90 + 360 = 270 degrees.
        QTest::newRow("-90 from bottom left")<< -5400000 << QPoint(50, 98) << QPoint(50, 1);
        // clang-format on
    }
    void linearGradients()
    {
        QFETCH(int, angle);
        QFETCH(QPoint, red);
        QFETCH(QPoint, blue);
        CGradientFill fill;
        fill.shading = CGradientFill::ShadingLinear;
        fill.angle = angle;
        fill.stops.push_back({CDrawingColor(), 0});
        fill.stops.push_back({CDrawingColor(), 100000});
        fill.stops[0].color.setRgb(255, 0, 0);
        fill.stops[1].color.setRgb(0, 0, 255);
        // brush() needs a named rectangle, since it may change the one it is given.
        QRect rect(QPoint(0, 0), QPoint(99, 99));
        const QImage image = paintBrush(fill.brush(rect, 1), 100, 100);
        // One pixel inside the edge about 1.5% of the way is covered, so red is near 251. The
        // limit of 240 leaves room for rounding but not for a reversed direction.
        QVERIFY2(image.pixelColor(red).red() > 240, qPrintable(image.pixelColor(red).name()));
        QVERIFY2(image.pixelColor(blue).blue() > 240, qPrintable(image.pixelColor(blue).name()));
    }

    // Covers the cases where a gradient does not become a linear one: too few stops, a rectangular
    // path, a circular path and a rectangle too narrow to paint.
    void otherGradients()
    {
        CGradientFill fill;
        fill.stops.push_back({CDrawingColor(), 0});
        QRect rect(QPoint(0, 0), QPoint(99, 99));
        QCOMPARE(fill.brush(rect, 1).style(), Qt::NoBrush); // one stop paints nothing
        fill.stops.push_back({CDrawingColor(), 100000});
        fill.stops[0].color.setRgb(0, 255, 0);
        fill.stops[1].color.setRgb(0, 0, 255);
        fill.shading = CGradientFill::ShadingPath;
        fill.pathShape = CGradientFill::PathRect;
        const QBrush solid = fill.brush(rect, 1);
        // A rectangular path is not drawn as a gradient. It is replaced by one flat colour.
        QCOMPARE(solid.style(), Qt::SolidPattern);
        QCOMPARE(solid.color(), QColor(0, 255, 0)); // the lowest stop
        fill.pathShape = CGradientFill::PathCircle;
        // The first stop sits in the centre and the last one towards the corners, so the middle is
        // green and the corner blue.
        const QImage radial = paintBrush(fill.brush(rect, 1), 100, 100);
        QVERIFY(radial.pixelColor(50, 50).green() > 240);
        QVERIFY(radial.pixelColor(1, 1).blue() > 200);
        // A rectangle one pixel wide gives no brush, although the same fill painted the larger one
        // just before.
        QRect tiny(0, 0, 1, 50);
        QCOMPARE(fill.brush(tiny, 1).style(), Qt::NoBrush);
        QVERIFY(!fill.hasTransparency());
        // One translucent stop is enough to make the whole gradient count as transparent.
        fill.stops[1].color.alpha = 40000;
        QVERIFY(fill.hasTransparency());
    }

    // Goes through each preset and compares its texture pixel by pixel with the bit table, so the
    // painting code and the table cannot drift apart.
    void patternPresets()
    {
        QCOMPARE(CPatternFill::presetIndex(QStringLiteral("lgGrid")), 53);
        QCOMPARE(CPatternFill::presetIndex(QStringLiteral("nope")), -1);
        QCOMPARE(CPatternFill::presetName(36), QStringLiteral("zigZag"));
        CPatternFill fill;
        fill.foreground.setRgb(255, 0, 0);
        fill.foreground.alpha = 10000; // painted opaque
        fill.background.setRgb(255, 255, 255);
        QRect any(0, 0, 9, 9);
        for (int preset = 0; preset < CPatternFill::presetCount; ++preset) {
            fill.preset = quint8(preset);
            // Brought to one format, so that each pixel can be compared with a qRgb value, which
            // always has full alpha.
            const QImage texture = fill.brush(any, 1).textureImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(texture.size(), QSize(8, 8));
            const quint8* bits = CPatternFill::presetBits(preset);
            for (int row = 0; row < 8; ++row)
                for (int column = 0; column < 8; ++column) {
                    // The highest bit is the leftmost column. A row of 0xFE therefore paints
                    // columns 0 to 6 in the foreground and leaves column 7 in the background.
                    const bool set = (bits[row] >> (7 - column)) & 1;
                    QCOMPARE(texture.pixel(column, row), set ? qRgb(255, 0, 0) : qRgb(255, 255, 255));
                }
        }
        // Spot checks against the table: "cross" top row full, "solidDmnd" centre row.
        QCOMPARE(int(CPatternFill::presetBits(4)[0]), 0xFF);
        QCOMPARE(int(CPatternFill::presetBits(52)[3]), 0xFE);
        // memcmp gives 0 for equal bytes: presets 53 and 4 have different names but share one
        // picture.
        QCOMPARE(std::memcmp(CPatternFill::presetBits(53), CPatternFill::presetBits(4), 8), 0);

        setLogicalDpiOverride(128); // trunc(8 x 128 / 96) = 10 pixels a tile
        fill.preset = 0;
        QCOMPARE(fill.brush(any, 1).textureImage().size(), QSize(10, 10));
    }

    // A line that was read always writes its dash, "solid" if none was given, and its children
    // come in the order fill, dash, join, ends.
    void lines_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("written");
        // clang-format off
        QTest::newRow("solid fill in line")  << QByteArray("<c:spPr><a:ln><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></a:ln></c:spPr>") << QByteArray("<c:spPr><a:ln><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill><a:prstDash val=\"solid\"/></a:ln></c:spPr>");
        // An unknown cap becomes "rnd", whereas a missing one is not written at all. The missing
        // cmpd is left out in the same way.
        QTest::newRow("odd cap, no cmpd")    << QByteArray("<c:spPr><a:ln w=\"9525\" cap=\"odd\" algn=\"in\"><a:prstDash val=\"sysDot\"/><a:miter lim=\"800000\"/></a:ln></c:spPr>") << QByteArray("<c:spPr><a:ln w=\"9525\" cap=\"rnd\" algn=\"in\"><a:prstDash val=\"sysDot\"/><a:miter lim=\"800000\"/></a:ln></c:spPr>");
        // The length "med" and an end of type "none" are left out when written, while the width
        // "lg" is kept. The head's attributes come out as type, then w.
        QTest::newRow("compound and ends")   << QByteArray("<c:spPr><a:ln cmpd=\"tri\"><a:bevel/><a:headEnd type=\"arrow\" len=\"med\" w=\"lg\"/><a:tailEnd type=\"none\"/></a:ln></c:spPr>") << QByteArray("<c:spPr><a:ln cmpd=\"tri\"><a:prstDash val=\"solid\"/><a:bevel/><a:headEnd type=\"arrow\" w=\"lg\"/></a:ln></c:spPr>");
        QTest::newRow("no fill in line")     << QByteArray("<c:spPr><a:ln w=\"12700\"><a:noFill/><a:round/></a:ln></c:spPr>") << QByteArray("<c:spPr><a:ln w=\"12700\"><a:noFill/><a:prstDash val=\"solid\"/><a:round/></a:ln></c:spPr>");
        // Among fills in spPr the first one stays, unlike the shadings within a gradient, where
        // the last one counts. The geometry is not kept.
        QTest::newRow("first fill wins")     << QByteArray("<c:spPr><a:solidFill><a:srgbClr val=\"111111\"/></a:solidFill><a:gradFill/><a:prstGeom prst=\"rect\"/></c:spPr>") << QByteArray("<c:spPr><a:solidFill><a:srgbClr val=\"111111\"/></a:solidFill></c:spPr>");
        // The width is clamped to 20116800, which at 12700 units a point is 1584 points.
        QTest::newRow("width clamped")       << QByteArray("<c:spPr><a:ln w=\"99999999\"/></c:spPr>") << QByteArray("<c:spPr><a:ln w=\"20116800\"><a:prstDash val=\"solid\"/></a:ln></c:spPr>");
        QTest::newRow("empty spPr")          << QByteArray("<c:spPr/>") << QByteArray("");
        // clang-format on
    }
    void lines()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, written);
        QCOMPARE(writtenProperties(readProperties(input)), written);
    }

    void lineParts()
    {
        const CShapeProperties p = readProperties("<c:spPr><a:ln w=\"12700\"><a:solidFill><a:srgbClr "
                                                  "val=\"FF0000\"/></a:solidFill></a:ln></c:spPr>");
        // The fill inside "ln" goes to lineFill and must not be mistaken for the fill of the
        // shape, which stays null.
        QVERIFY(p.line && p.lineFill && !p.fill);
        QVERIFY(dynamic_cast<const CSolidFill*>(p.lineFill.get()));
        // The line style holds the colour a second time, and linePen paints from that copy. Code
        // that changes a line's colour has to keep both in step.
        CDrawingColor embedded = p.line->fill.color;
        QCOMPARE(embedded.toQColor(), QColor(255, 0, 0));

        // A line fill without a line style writes "ln" holding only the fill.
        CShapeProperties onlyFill;
        onlyFill.lineFill = std::make_shared<CSolidFill>(QColor(0, 0, 255));
        QCOMPARE(writtenProperties(onlyFill),
                 QByteArray(
                     "<c:spPr><a:ln><a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill></a:ln></c:spPr>"));
    }

    // Defaults fill in only the parts that are missing, and each one is flagged. The flags are
    // what keeps them out of the written file.
    void defaults()
    {
        CShapeProperties p;
        // The arguments are fill colour, line colour and width in points. An invalid QColor asks
        // for no fill, and 2.5 x 12700 = 31750.
        p.ensureDefaults(QColor(10, 20, 30, 128), QColor(), 2.5);
        QVERIFY(p.fillIsDefault && p.lineFillIsDefault && p.lineIsDefault);
        QVERIFY(p.lineFill->isNoFill());
        QCOMPARE(p.line->width, 31750);
        QRect r(0, 0, 9, 9);
        QCOMPARE(p.fill->brush(r, 1).color(), QColor(10, 20, 30)); // opaque
        QCOMPARE(writtenProperties(p), QByteArray());              // defaults are never written

        CShapeProperties read = readProperties("<c:spPr><a:ln w=\"6350\"/></c:spPr>");
        // Taking the default would have set the width to 3 x 12700 = 38100. The shape fill was
        // missing, so that part alone is flagged as a default.
        read.ensureDefaults(QColor(), QColor(Qt::black), 3);
        QCOMPARE(read.line->width, 6350); // a part already there is left alone
        QVERIFY(!read.lineIsDefault && read.fillIsDefault);

        const auto copy = read.clone();
        // A change made through the copy's line would show in the original too. To change just one
        // of them, give it a new style object.
        QCOMPARE(copy->line.get(), read.line.get()); // styles are shared, not duplicated
        QVERIFY(copy->fillIsDefault);
        // The flags have to be cleared with the parts. A flag left over would keep a fill set
        // later from being written.
        p.clear();
        QVERIFY(p.isEmpty() && !p.fillIsDefault);

        CObjectWithOptionalShapeProperties owner;
        // Without shape properties the accessors answer null, so they can be asked without a check
        // beforehand.
        QVERIFY(!owner.fillStyle() && !owner.lineStyle() && !owner.lineFillStyle());
        owner.shapeProperties = read.clone();
        QCOMPARE(owner.lineStyle().get(), read.line.get());
    }

    // The expected width is points x 96 / 72 x zoom with the fraction cut off: one point gives
    // 1.33, so 1, and at zoom 2 it gives 2.67, so 2.
    void pens_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("provider");
        QTest::addColumn<double>("pixels");
        // clang-format off
        QTest::newRow("1 pt")                 << 12700 << 1.0 << false << 1.0;
        QTest::newRow("1 pt at zoom 2")       << 12700 << 2.0 << false << 2.0;
        QTest::newRow("3 pt at zoom 1.5")     << 38100 << 1.5 << false << 6.0;
        // Far less than a pixel, but a line that is present never becomes thinner than 1.
        QTest::newRow("tiny becomes 1")       << 100   << 0.5 << false << 1.0;
        // A width of 0 means "not set" and gives one pixel times the zoom. It does not reach Qt as
        // 0, which would be a hairline that ignores scaling.
        QTest::newRow("unset, no provider")   << 0     << 3.0 << false << 3.0;
        QTest::newRow("unset, chart default") << 0     << 4.0 << true  << 4.0;
        // clang-format on
    }
    void pens()
    {
        QFETCH(int, width);
        QFETCH(double, zoom);
        QFETCH(bool, provider);
        QFETCH(double, pixels);
        CWorkbook book;
        // The chart is declared after the book, so it is destroyed first, while its sheet still
        // exists.
        CChart chart(book.insertSheet("S", -1));
        CShapeLineStyle line;
        line.width = width;
        QCOMPARE(linePen(line, provider ? &chart : nullptr, zoom).widthF(), pixels);
    }

    // Each property is looked up in the line first, then in the provider if there is one, and last
    // in a fixed default.
    void penStyles()
    {
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1)); // default cap: flat
        CShapeLineStyle line;
        QCOMPARE(linePen(line, nullptr, 1).capStyle(), Qt::SquareCap);
        QCOMPARE(linePen(line, &chart, 1).capStyle(), Qt::FlatCap);
        QCOMPARE(linePen(line, nullptr, 1).joinStyle(), Qt::RoundJoin);
        // A cap set in the line wins over the chart's flat default.
        line.cap = 2;
        QCOMPARE(linePen(line, &chart, 1).capStyle(), Qt::RoundCap);
        line.join = 1;
        line.miterLimit = 800000;
        QPen pen = linePen(line, nullptr, 1);
        QCOMPARE(pen.joinStyle(), Qt::MiterJoin);
        // The limit is stored in thousandths of a percent: 800000 / 100000 = 8.0.
        QCOMPARE(pen.miterLimit(), 8.0);
        line.join = 3;
        QCOMPARE(linePen(line, nullptr, 1).joinStyle(), Qt::BevelJoin);
        // Indexed by the line's dash number. The eleven presets share five Qt styles, so 2, 3 and
        // 7 all become DashLine. A new preset needs an entry here and a higher loop limit below.
        const Qt::PenStyle dashes[] = {Qt::SolidLine,   Qt::DotLine,     Qt::DashLine,       Qt::DashLine,
                                       Qt::DashDotLine, Qt::DashDotLine, Qt::DashDotDotLine, Qt::DashLine,
                                       Qt::DotLine,     Qt::DashDotLine, Qt::DashDotDotLine};
        for (int dash = 0; dash <= 10; ++dash) {
            line.dash = quint8(dash);
            QCOMPARE(linePen(line, nullptr, 1).style(), dashes[dash]);
        }
        // The pen takes its colour from the fill embedded in the line style, not from a separate
        // lineFill.
        line.fill.color.setRgb(0, 0, 255);
        line.fill.color.alpha = 50000;
        QCOMPARE(linePen(line, nullptr, 1).color(), QColor(0, 0, 255, 127));
        setLogicalDpiOverride(128);
        line.width = 38100; // 3 pt = 5.33 pixels at 128 DPI
        QCOMPARE(linePen(line, nullptr, 1).widthF(), 5.0);
    }

    // Sizes are in hundredths of a point. What the input leaves out comes from the font built in
    // fonts(): size 1000, Calibri, charset and pitch 0. The language is not kept.
    void fonts_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("written");
        // clang-format off
        QTest::newRow("lang only")           << QByteArray("<c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr lang=\"fr-FR\"/></a:pPr></a:p></c:txPr>") << QByteArray("<c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"1000\" strike=\"noStrike\"><a:latin typeface=\"Calibri\" charset=\"0\" pitchFamily=\"0\"/></a:defRPr></a:pPr></a:p></c:txPr>");
        // Double underline and double strike are reduced to single ones, "true" becomes 1, and the
        // theme font "+mn-lt" is written under its resolved name.
        QTest::newRow("rotation kept")       << QByteArray("<c:txPr><a:bodyPr rot=\"-5400000\"/><a:p><a:pPr><a:defRPr sz=\"900\" b=\"1\" i=\"true\" u=\"dbl\" strike=\"dblStrike\"><a:solidFill><a:srgbClr val=\"1F497D\"/></a:solidFill><a:latin typeface=\"+mn-lt\" charset=\"-128\" pitchFamily=\"34\"/></a:defRPr></a:pPr></a:p></c:txPr>") << QByteArray("<c:txPr><a:bodyPr rot=\"-5400000\"/><a:p><a:pPr><a:defRPr sz=\"900\" b=\"1\" i=\"1\" u=\"sng\" strike=\"sngStrike\"><a:solidFill><a:srgbClr val=\"1F497D\"/></a:solidFill><a:latin typeface=\"Calibri\" charset=\"-128\" pitchFamily=\"34\"/></a:defRPr></a:pPr></a:p></c:txPr>");
        // 30000000 / 60000 = 500 degrees. Such a rotation is dropped, not wrapped round to 140.
        QTest::newRow("rotation past 360")   << QByteArray("<c:txPr><a:bodyPr rot=\"30000000\"/><a:p><a:pPr><a:defRPr sz=\"1200\"><a:latin typeface=\"Carlito\"/></a:defRPr></a:pPr></a:p></c:txPr>") << QByteArray("<c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"1200\" strike=\"noStrike\"><a:latin typeface=\"Carlito\" charset=\"0\" pitchFamily=\"0\"/></a:defRPr></a:pPr></a:p></c:txPr>");
        // No underline leaves the attribute out, but strike is written in either state. A missing
        // bodyPr is added.
        QTest::newRow("underline none")      << QByteArray("<c:txPr><a:p><a:pPr><a:defRPr u=\"none\" strike=\"noStrike\"/></a:pPr></a:p></c:txPr>") << QByteArray("<c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"1000\" strike=\"noStrike\"><a:latin typeface=\"Calibri\" charset=\"0\" pitchFamily=\"0\"/></a:defRPr></a:pPr></a:p></c:txPr>");
        // clang-format on
    }
    void fonts()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, written);
        CChartFont font(1000);
        font.readTextProperties(firstElement(input), nullptr);
        QCOMPARE(writeFragment([&](CXmlWriter& w) { font.writeTextProperties(w); }, QStringLiteral("c")),
                 written);
    }

    void fontFlagsAndQFont()
    {
        CChartFont font(1800);
        // The result says whether the element held anything the font uses. The language alone does
        // not count, and richTexts depends on this to leave a font alone.
        QVERIFY(!font.readRunProperties(firstElement("<a:rPr lang=\"en-US\"/>"), nullptr));
        QVERIFY(!font.readRunProperties(firstElement("<a:rPr/>"), nullptr));
        QVERIFY(font.readRunProperties(
            firstElement("<a:defRPr sz=\"1200\" b=\"1\" i=\"1\" u=\"sng\" strike=\"sngStrike\"/>"), nullptr));
        // 0x1E has four bits set, one for each of the four attributes read.
        QCOMPARE(int(font.flags), 0x1E);
        // A run's "sz" alone clears what the paragraph defaults set.
        QVERIFY(font.readRunProperties(firstElement("<a:rPr sz=\"1400\"/>"), nullptr));
        QCOMPARE(int(font.flags), 0);
        QCOMPARE(font.size, 1400);

        font.flags =
            CChartFont::Bold | CChartFont::Italic | CChartFont::Underline | CChartFont::StrikeThrough;
        font.typeface = QStringLiteral("Carlito");
        const QFont f = font.font(1.5);
        QCOMPARE(f.family(), QStringLiteral("Carlito"));
        // 14 x 4 / 3 x 1.5 = 28. The factor 4 / 3 is 96 / 72, the logical DPI over points per
        // inch.
        QCOMPARE(f.pointSizeF(), 14 * 4.0 / 3.0 * 1.5);
        // 75 and 50 are bold and normal on the weight scale of Qt 5. Qt 6 uses 700 and 400, so
        // these numbers are tied to the Qt version.
        QCOMPARE(f.weight(), 75);
        QVERIFY(f.italic() && f.underline() && f.strikeOut());
        QCOMPARE(CChartFont(1000).font(1).weight(), 50);
        // QFontInfo describes the font really used, not the one asked for, so this check needs
        // Carlito installed on the machine.
        QVERIFY(QFontInfo(f).family().contains(QStringLiteral("Carlito")));
    }

    void richTexts()
    {
        // Paragraphs are joined by a line feed and runs directly, while the field and the break
        // add nothing: "A", then "B" and "C" give "A\nBC".
        CRichText rich;
        rich.readXml(
            firstElement("<c:rich><a:bodyPr/><a:p><a:pPr><a:defRPr b=\"1\" sz=\"1400\"/></a:pPr>"
                         "<a:r><a:rPr lang=\"en-US\"/><a:t>A</a:t></a:r><a:fld><a:t>x</a:t></a:fld></a:p>"
                         "<a:p><a:r><a:t>B</a:t></a:r><a:br/><a:r><a:t>C</a:t></a:r></a:p></c:rich>"),
            nullptr, 1800);
        QCOMPARE(rich.text, QStringLiteral("A\nBC"));
        QVERIFY(rich.font);
        QVERIFY(rich.font->hasFlag(CChartFont::Bold)); // the run's "lang" overrides nothing
        // The 1800 passed in is only the starting size, and the paragraph's own 1400 replaces it.
        QCOMPARE(rich.font->size, 1400);
        // All text goes into a single run with one font. The line feed is written as a character
        // reference, so the paragraph break survives as text.
        QCOMPARE(
            writeFragment([&](CXmlWriter& w) { rich.writeXml(w, false); }, QStringLiteral("c")),
            QByteArray(
                "<c:rich><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr sz=\"1400\" b=\"1\" strike=\"noStrike\">"
                "<a:latin typeface=\"Calibri\" charset=\"0\" pitchFamily=\"0\"/></a:rPr>"
                "<a:t>A&#10;BC</a:t></a:r></a:p></c:rich>"));
        // With true the same content is written in the questionnaire form, with the font in a txPr
        // of its own.
        QVERIFY(writeFragment([&](CXmlWriter& w) { rich.writeXml(w, true); }, QStringLiteral("c"))
                    .startsWith("<c:rich><c:qst><c:txPr><a:bodyPr/>"));

        CRichText plain;
        plain.readXml(
            firstElement(
                "<c:rich><a:bodyPr/><a:p><a:r><a:rPr lang=\"en-US\"/><a:t>T</a:t></a:r></a:p></c:rich>"),
            nullptr, 1800);
        QVERIFY(!plain.font); // only "lang": no font
        CRichText empty;
        empty.readXml(
            firstElement("<c:rich><a:p><a:pPr/></a:p><a:p><a:r><a:t>late</a:t></a:r></a:p></c:rich>"),
            nullptr, 1800);
        QVERIFY(empty.text.isEmpty()); // the first paragraph has no run

        // In the questionnaire form the text comes from c:t and the font from txPr. The rotation
        // of 60000 is one degree.
        CRichText qst;
        qst.readXml(
            firstElement(
                "<c:rich><c:qst><c:txPr><a:bodyPr rot=\"60000\"/></c:txPr><c:t>Title</c:t></c:qst></c:rich>"),
            nullptr, 1800);
        QCOMPARE(qst.text, QStringLiteral("Title"));
        QCOMPARE(qst.font->rotation, 60000);
    }

    // Every spPr, txPr, rich, layout and scaling of the committed chart parts
    // reads, writes and reads again to the same text, with the prefixes in place.
    void fixtureRoundTrips_data()
    {
        // The numbers are how many elements of each kind the chart part holds. Regenerating a
        // fixture can change them, and then this table has to follow.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("shapeProperties");
        QTest::addColumn<int>("textProperties");
        QTest::addColumn<int>("richTexts");
        QTest::addColumn<int>("layouts");
        QTest::addColumn<int>("scalings");
        // clang-format off
        QTest::newRow("openpyxl")    << chartFixture("openpyxl_styles.xlsx")    << 3  << 1 << 1 << 2 << 2;
        // With no layout in this part, the layout check passes with a count of 0 and compares
        // nothing.
        QTest::newRow("libreoffice") << chartFixture("libreoffice_styles.xlsx") << 9  << 5 << 1 << 0 << 2;
        // clang-format on
    }
    void fixtureRoundTrips()
    {
        QFETCH(QString, file);
        QFETCH(int, shapeProperties);
        QFETCH(int, textProperties);
        QFETCH(int, richTexts);
        QFETCH(int, layouts);
        QFETCH(int, scalings);
        const QByteArray part = zipEntry(file, QStringLiteral("xl/charts/chart1.xml"));
        // A missing fixture or entry stops here, before the parser sees any data.
        QVERIFY(!part.isEmpty());
        const auto root = parseXml(part);
        QVERIFY(root);
        CWorkbook book;
        std::vector<std::shared_ptr<void>> keep;

        QByteArray first;
        // Each read builds a new object, so nothing left from one element can hide a part lost in
        // the next. Both reads use the same book, so theme references resolve alike.
        QCOMPARE(roundTripAll(
                     *root, "spPr",
                     [&](const CSAXElement& e) {
                         auto p = std::make_shared<CShapeProperties>();
                         p->readXml(e, &book);
                         return p;
                     },
                     [](const std::shared_ptr<CShapeProperties>& p) { return writtenProperties(*p); },
                     &first),
                 shapeProperties);
        // A prefix that is wrong in both writes would still compare equal, so the text itself is
        // checked as well.
        QVERIFY(first.startsWith("<c:spPr><a:"));
        QCOMPARE(roundTripAll(
                     *root, "txPr",
                     [&](const CSAXElement& e) {
                         auto f = std::make_shared<CChartFont>(1000);
                         f->readTextProperties(e, &book);
                         return f;
                     },
                     [](const std::shared_ptr<CChartFont>& f) {
                         return writeFragment([&](CXmlWriter& w) { f->writeTextProperties(w); },
                                              QStringLiteral("c"));
                     },
                     &first),
                 textProperties);
        QVERIFY(first.startsWith("<c:txPr><a:bodyPr"));
        QCOMPARE(roundTripAll(
                     *root, "rich",
                     [&](const CSAXElement& e) {
                         auto r = std::make_shared<CRichText>();
                         r->readXml(e, &book, 1800);
                         return r;
                     },
                     [](const std::shared_ptr<CRichText>& r) {
                         return writeFragment([&](CXmlWriter& w) { r->writeXml(w, false); },
                                              QStringLiteral("c"));
                     },
                     &first),
                 richTexts);
        QVERIFY(first.contains("<a:t>Sales&#10;by region</a:t>"));
        QCOMPARE(roundTripAll(
                     *root, "manualLayout",
                     [](const CSAXElement& e) {
                         // Written back inside its "layout".
                         const CSAXElement* manual = e.findChild(QStringLiteral("manualLayout"));
                         ChartManualLayout l;
                         // The two passes get different elements: the first is the manualLayout
                         // itself, which has no such child, and the second is the layout wrapped
                         // around it.
                         l.readXml(manual ? *manual : e);
                         return l;
                     },
                     [](const ChartManualLayout& l) {
                         return writeFragment([&](CXmlWriter& w) { l.writeXml(w); }, QStringLiteral("c"));
                     }),
                 layouts);
        QCOMPARE(roundTripAll(
                     *root, "scaling",
                     [](const CSAXElement& e) {
                         ChartAxisScaling s;
                         s.readXml(e);
                         return s;
                     },
                     [](const ChartAxisScaling& s) {
                         return writeFragment([&](CXmlWriter& w) { s.writeXml(w, false); },
                                              QStringLiteral("c"));
                     }),
                 scalings);
    }

    // What the openpyxl part says, as read.
    void fixtureValues()
    {
        const auto root = parseXml(zipEntry(chartFixture("openpyxl_styles.xlsx"), "xl/charts/chart1.xml"));
        QVERIFY(root);
        // The pointers lead into the parsed tree, so root has to outlive them. The indexes 0 to 2
        // rest on document order and on the three spPr elements that the round trip test counts.
        const auto shapes = elementsNamed(*root, "spPr");
        CShapeProperties first;
        first.readXml(*shapes[0], nullptr);
        QCOMPARE(first.line->width, 25400);
        // By the numbers used in penStyles, cap 2 is round and dash 2 is painted as DashLine. The
        // width of 25400 is two points.
        QCOMPARE(int(first.line->cap), 2);
        QCOMPARE(int(first.line->dash), 2);
        CShapeProperties second;
        second.readXml(*shapes[1], nullptr);
        const auto* pattern = dynamic_cast<const CPatternFill*>(second.fill.get());
        QVERIFY(pattern);
        QCOMPARE(CPatternFill::presetName(pattern->preset), QStringLiteral("dkDnDiag"));
        CShapeProperties plot;
        plot.readXml(*shapes[2], nullptr);
        const auto* gradient = dynamic_cast<const CGradientFill*>(plot.fill.get());
        QVERIFY(gradient);
        QCOMPARE(int(gradient->stops.size()), 3);
        QCOMPARE(gradient->angle, 5400000);

        CChartFont axisFont(1000);
        // The list is temporary, but the element it points to belongs to root and stays valid.
        axisFont.readTextProperties(*elementsNamed(*root, "txPr")[0], nullptr);
        QCOMPARE(axisFont.rotation, -5400000);
        // That a rotation was given is recorded in a flag of its own, next to the value.
        QVERIFY(axisFont.hasFlag(CChartFont::RotationGiven));
        QVERIFY(axisFont.hasFlag(CChartFont::Underline) && axisFont.hasFlag(CChartFont::StrikeThrough));
        QCOMPARE(axisFont.typeface, QStringLiteral("Calibri")); // "+mn-lt"
        QCOMPARE(int(axisFont.charset), -128);
    }
};

// Supplies main() with the application object that fonts and painting need. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestChartStyles)
#include "tst_chart_styles.moc"
