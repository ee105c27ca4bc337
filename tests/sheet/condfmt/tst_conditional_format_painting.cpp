// Icon placement, icon pictures and data bars painted into images.
#include "core/number/units.h"
#include "sheet/condfmt/conditional_icon_painter.h"
#include "sheet/condfmt/mfc_icon_set.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/style/cell_style.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

using namespace KS;

namespace {

// QRect's right() and bottom() name the last pixel inside, so "3,6-14,17" stands for a rectangle
// of 12 by 12 pixels. As text, a failed comparison shows both corners at once.
QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2-%3,%4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

QImage blank()
{
    QImage image(120, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// barEnd and axisPosition are percentages of the bar box: with 100 pixels starting at x 2, a
// barEnd of 50 fills x 2 to 51. Fill, border and axis get distinct opaque colours so that probe()
// can tell them apart by exact pixel value.
QImage paintedBar(double barEnd, double axisPosition, quint8 flags)
{
    DataBarGeometry bar;
    bar.barEnd = barEnd;
    bar.axisPosition = axisPosition;
    bar.fillColor = 0xFFFF0000;
    bar.borderColor = 0xFF000000;
    bar.axisColor = 0xFF0000FF;
    bar.flags = flags;
    QImage image = blank();
    QPainter painter(&image);
    // Cell 0..104 wide: a bar box of 100 pixels from x 2 to 101, y 2 to 17.
    paintDataBar(painter, QRect(0, 0, 105, 20), bar);
    return image;
}

// "r" red, "w" white, "k" black, "b" blue, "?" anything else, at each x of row y.
QString probe(const QImage& image, const QList<int>& xs, int y = 10)
{
    // Pixels are matched exactly, so a blended edge or a gradient gives "?" and fails a row that
    // expects a plain letter.
    QString out;
    for (int x : xs) {
        const QRgb p = image.pixel(x, y);
        out += p == 0xFFFF0000   ? 'r'
               : p == 0xFFFFFFFF ? 'w'
               : p == 0xFF000000 ? 'k'
               : p == 0xFF0000FF ? 'b'
                                 : '?';
    }
    return out;
}

// Scans the full height, because a dashed line shows its own colour in some rows and the
// background in others, which a probe at one y cannot tell.
bool columnHas(const QImage& image, int x, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) == colour)
            return true;
    }
    return false;
}

} // namespace

// The tests go from geometry to pixels: iconRect() checks the rectangle and the text indent alone,
// the next two draw icons into such rectangles, and the last two paint data bars from geometry
// filled in by hand, without any rule.
class TestConditionalFormatPainting : public QObject
{
    Q_OBJECT

private slots:
    // The expected rectangles are fixed pixel numbers, so the DPI is pinned here; QtTest runs
    // initTestCase() before the other tests.
    void initTestCase() { setLogicalDpiOverride(96); }

    // Rows must stream their values in the order of the columns, so the indent comes after the
    // expected rectangle. Vertical is 0 for top, 1 for centre and 2 for bottom; horizontal is 2
    // for centre and 3 for right.
    void iconRect_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("fontHeight");
        QTest::addColumn<int>("cellHeight");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<bool>("hideValue");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("indent");
        // clang-format off
        QTest::newRow("zoom 100 bottom")          << 100 << 13 << 20 << 2 << 0 << false << "3,6-14,17"   << 13;
        // A 12-pixel icon in a cell 20 high centres at (20 - 12) / 2 = 4 and ends at 15. Bottom
        // and top placement each leave two pixel rows free, 18 and 19 below or 0 and 1 above.
        QTest::newRow("zoom 100 centre")          << 100 << 13 << 20 << 1 << 0 << false << "3,4-14,15"   << 13;
        QTest::newRow("zoom 100 top")             << 100 << 13 << 20 << 0 << 0 << false << "3,2-14,13"   << 13;
        QTest::newRow("zoom 150")                 << 150 << 13 << 20 << 2 << 0 << false << "4,5-15,16"   << 14;
        QTest::newRow("zoom 50")                  << 50  << 13 << 20 << 2 << 0 << false << "2,8-12,18"   << 11;
        // Horizontal alignment moves the icon only when the value is hidden: right aligned it ends
        // at 97 in a cell ending at 99. With the value shown, the same alignment leaves it at x 3.
        QTest::newRow("hidden value, right")      << 100 << 13 << 20 << 2 << 3 << true  << "85,6-97,17"  << 13;
        QTest::newRow("hidden value, centre")     << 100 << 13 << 20 << 2 << 2 << true  << "44,6-56,17"  << 13;
        QTest::newRow("shown value, right stays") << 100 << 13 << 20 << 2 << 3 << false << "3,6-14,17"   << 13;
        // Plain centring would give (6 - 12) / 2 = -3. The top is held at 0 instead and the icon
        // reaches down to y 11, below the cell; cutting it off is left to drawing, see
        // iconClippedToCell().
        QTest::newRow("short cell, centre")       << 100 << 13 << 6  << 1 << 0 << false << "3,0-14,11"   << 13;
        // clang-format on
    }

    void iconRect()
    {
        QFETCH(int, zoom);
        QFETCH(int, fontHeight);
        QFETCH(int, cellHeight);
        QFETCH(int, vertical);
        QFETCH(int, horizontal);
        QFETCH(bool, hideValue);
        QFETCH(QString, expected);
        QFETCH(int, indent);
        CellStyle cellStyle;
        cellStyle.verticalAlignment = qint8(vertical);
        cellStyle.horizontalAlignment = qint8(horizontal);
        CellRenderStyle style;
        // The render style holds only a pointer, so cellStyle has to outlive it.
        style.style = &cellStyle;
        style.flags = CellRenderStyle::HasIcon | (hideValue ? CellRenderStyle::HideValue : 0);
        int textIndent = 0;
        const QRect icon =
            conditionalIconRect(style, QRect(0, 0, 100, cellHeight), textIndent, fontHeight, zoom);
        QCOMPARE(rectText(icon), expected);
        QCOMPARE(textIndent, indent);

        // Without HasIcon the result is empty and the indent stays as it was. Starting from 5
        // tells an untouched indent from one reset to 0 or set to an icon's width.
        style.flags = 0;
        textIndent = 5;
        QVERIFY(
            conditionalIconRect(style, QRect(0, 0, 100, cellHeight), textIndent, fontHeight, zoom).isEmpty());
        QCOMPARE(textIndent, 5);
    }

    void everyIcon()
    {
        const ConditionalIconRendererMap& renderers = conditionalIconRenderers();
        QCOMPARE(renderers.size(), 75);
        // Compares addresses: a second call must hand out the same map, not build another one.
        QCOMPARE(&renderers, &conditionalIconRenderers());
        CellStyle cellStyle;
        for (int set = 0; set < kIconSetTypeCount; ++set) {
            // The loop goes one step past the last icon, because a position equal to iconCount()
            // is accepted input that must draw nothing.
            for (int position = 0; position <= iconCount(set); ++position) {
                CellRenderStyle style;
                style.style = &cellStyle;
                style.flags = CellRenderStyle::HasIcon;
                style.iconSet = quint8(set);
                style.iconIndex = qint8(position);
                QImage image = blank();
                QPainter painter(&image);
                const QRect cell(0, 0, 100, 20);
                int indent = 0;
                const QRect icon = conditionalIconRect(style, cell, indent, 13, 100);
                drawConditionalIcon(renderers, painter, style, icon, cell);
                // Painting has to be finished before the pixels are read back.
                painter.end();
                int inked = 0;
                for (int y = icon.top(); y <= icon.bottom(); ++y)
                    for (int x = icon.left(); x <= icon.right(); ++x)
                        inked += image.pixel(x, y) != 0xFFFFFFFF;
                const QString where = QStringLiteral("%1 %2").arg(iconSetTypeName(set)).arg(position);
                if (position == iconCount(set)) {
                    QVERIFY2(inked == 0, qPrintable(where));
                    continue;
                }
                // The key holds the set in its low byte and the position in its high byte: set 3,
                // position 1 is 3 + 256 = 259.
                QSvgRenderer* renderer = renderers.value(quint16(set + 256 * position));
                QVERIFY2(renderer && renderer->isValid(), qPrintable(where));
                // A valid renderer alone does not prove that something was painted, so a minimum
                // number of non-white pixels is asked for as well.
                QVERIFY2(inked > 20, qPrintable(where));
                // Nothing outside the icon's rectangle.
                QCOMPARE(image.pixel(icon.right() + 2, icon.top() + 5), 0xFFFFFFFFu);
            }
        }
    }

    void iconClippedToCell()
    {
        CellStyle cellStyle;
        cellStyle.verticalAlignment = 1;
        CellRenderStyle style;
        style.style = &cellStyle;
        style.flags = CellRenderStyle::HasIcon;
        style.iconSet = 3;
        style.iconIndex = 0;
        QImage image = blank();
        QPainter painter(&image);
        // The icon's rectangle covers y 0 to 11 but the cell ends at y 5. Row 3 is therefore
        // inside both, while row 8 is inside the icon and below the cell.
        const QRect cell(0, 0, 100, 6);
        int indent = 0;
        const QRect icon = conditionalIconRect(style, cell, indent, 13, 100);
        drawConditionalIcon(conditionalIconRenderers(), painter, style, icon, cell);
        painter.end();
        bool inside = false, outside = false;
        for (int x = icon.left(); x <= icon.right(); ++x) {
            inside = inside || image.pixel(x, 3) != 0xFFFFFFFF;
            outside = outside || image.pixel(x, 8) != 0xFFFFFFFF;
        }
        // Without this check, a painter that draws nothing would pass the next one.
        QVERIFY(inside);
        QVERIFY(!outside);
    }

    // Each letter of the expected text belongs to the probe at the same place in the list. In the
    // first row the fill covers x 2 to 51, so x 1 and everything from 52 on is white.
    void dataBars_data()
    {
        QTest::addColumn<double>("barEnd");
        QTest::addColumn<double>("axisPosition");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("expected");
        // Probes at x = 1, 2, 30, 51, 52, 53, 60, 77, 78, 101, 102.
        const int rtl = DataBarGeometry::RightToLeft, nonNegative = DataBarGeometry::NonNegative,
                  border = DataBarGeometry::Border, axis = DataBarGeometry::Axis;
        // clang-format off
        QTest::newRow("half, left to right")        << 50.0 << 0.0  << nonNegative                << "wrrrrwwwwww";
        // Mirrored, the bar starts at the right edge, x 101, and reaches x 51.
        QTest::newRow("half, right to left")        << 50.0 << 0.0  << (rtl | nonNegative)        << "wwwrrrrrrrw";
        // The axis stands at 2 + 50 = 52. The positive bar starts beside it at 53 and ends at 2 +
        // 75 = 77, so 78 is white again; the negative bar in the next row lies left of 52.
        QTest::newRow("axis, positive")             << 75.0 << 50.0 << (nonNegative | axis)       << "wwwwbrrrwww";
        QTest::newRow("axis, negative")             << 25.0 << 50.0 << axis                       << "wwrrbwwwwww";
        // From right to left the axis is at 101 - 50 = 51 and a positive bar grows to the left of
        // it.
        QTest::newRow("axis, positive, rtl")        << 75.0 << 50.0 << (rtl | nonNegative | axis) << "wwrbwwwwwww";
        // The border columns are x 2 and x 52, so the outline ends one pixel beyond the plain fill
        // of the first row.
        QTest::newRow("border on the outer pixels") << 50.0 << 0.0  << (nonNegative | border)     << "wkrrkwwwwww";
        QTest::newRow("end 0 draws nothing")        << 0.0  << 0.0  << (nonNegative | border)     << "wwwwwwwwwww";
        // clang-format on
    }

    void dataBars()
    {
        QFETCH(double, barEnd);
        QFETCH(double, axisPosition);
        QFETCH(int, flags);
        QFETCH(QString, expected);
        const QImage image = paintedBar(barEnd, axisPosition, quint8(flags));
        QCOMPARE(probe(image, {1, 2, 30, 51, 52, 53, 60, 77, 78, 101, 102}), expected);
        // The dashed axis line runs down its whole column, gaps included.
        if (flags & DataBarGeometry::Axis) {
            // The rows with the Axis flag share an axisPosition of 50, which is why the offset is
            // written as a constant. A row with another position would need it taken from
            // axisPosition.
            const int axisX = (flags & DataBarGeometry::RightToLeft) ? 101 - 50 : 2 + 50;
            QVERIFY(columnHas(image, axisX, 0xFF0000FF));
            QVERIFY(columnHas(image, axisX, 0xFFFFFFFF));
        }
    }

    void gradients()
    {
        // Positive: fill colour at the start, fading toward white.
        QImage positive = paintedBar(100, 0, DataBarGeometry::NonNegative | DataBarGeometry::Gradient);
        // The fill is pure red with green 0, and fading to white raises green while red stays 255.
        // Green thus measures the fade, and the margin of 100 avoids tying the test to exact
        // gradient steps.
        QVERIFY(qGreen(positive.pixel(5, 10)) + 100 < qGreen(positive.pixel(95, 10)));
        QCOMPARE(qRed(positive.pixel(5, 10)), 255);
        // Negative around an axis: white at the outer end, fill colour toward the axis.
        QImage negative = paintedBar(10, 50, DataBarGeometry::Axis | DataBarGeometry::Gradient);
        // The bar runs from about x 12 to the axis at 52, so x 14 is near its outer end and x 50
        // is next to the axis.
        QVERIFY(qGreen(negative.pixel(14, 10)) > qGreen(negative.pixel(50, 10)) + 100);
    }
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included after
// it for the test to link.
QTEST_MAIN(TestConditionalFormatPainting)
#include "tst_conditional_format_painting.moc"
