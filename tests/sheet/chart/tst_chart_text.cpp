// Chart text: text shapes and their placement, the title, the legend and data
// labels, measured with Carlito at a pinned resolution of 128 DPI.

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_data_label.h"
#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_legend.h"
#include "sheet/chart/chart_paint_context.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_shape.h"
#include "sheet/chart/chart_text_shape.h"
#include "sheet/chart/chart_title.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "chart_test_xml.h"
#include "sheet/recalc_test_support.h"

#include <QBuffer>
#include <QPainter>
#include <QtTest>

using namespace KS;

namespace {

// A data label's position by its name in the chart part, written out here; a
// name that is none of them stands for a position not given.
int labelPosition(const char* name)
{
    // The array order is the numbering: the index of the match is returned, so "ctr" gives 2,
    // "inBase" 3, "inEnd" 4 and "outEnd" 6. The rows of placeAtBar_data write these numbers
    // directly, so a reordering here has to be carried over there.
    static const char* const names[] = {"bestFit", "b", "ctr", "inBase", "inEnd", "l", "outEnd", "r", "t"};
    for (int p = 0; p < 9; ++p)
        if (qstrcmp(names[p], name) == 0)
            return p;
    // One past the last index, so it cannot collide with a named position. If a name is added,
    // this value and the loop bound both move.
    return 9;
}

// Text properties for a 10-point font; sz counts hundredths of a point. Fixtures insert this
// inside a legend or a label element so that measured sizes rest on a named font instead of the
// chart's default one.
const QByteArray kCarlito =
    "<c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"1000\"><a:latin typeface=\"Carlito\"/>"
    "</a:defRPr></a:pPr></a:p></c:txPr>";

// A chart space with one chart type on a bottom category axis (1) and a left value axis (2).
QByteArray chartSpace(const QByteArray& type, const QByteArray& inner, const QByteArray& chartHead = "",
                      const QByteArray& chartTail = "", const QByteArray& moreTypes = "")
{
    // The closing tag needs the bare element name, so anything from the first space on, such as
    // attributes, is cut off. Without a space the whole of type is the name.
    const QByteArray name = type.left(type.indexOf(' ') < 0 ? type.size() : type.indexOf(' '));
    // The order of the pieces matters: chartHead goes before the plot area, where a title belongs,
    // and chartTail after it, where a legend belongs. Text in moreTypes lands between the first
    // chart type and the axes, and has to bring its own axis ids 1 and 2 to share those axes.
    return QByteArray("<c:chartSpace") + kChartNamespaces + "><c:chart>" + chartHead +
           "<c:plotArea><c:" + type + ">" + inner + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:" + name +
           ">" + moreTypes +
           "<c:catAx><c:axId val=\"1\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx>"
           "<c:valAx><c:axId val=\"2\"/><c:axPos val=\"l\"/><c:crossAx val=\"1\"/></c:valAx></c:plotArea>" +
           chartTail + "</c:chart></c:chartSpace>";
}

// Builds one series over the categories in A2:A4. The name is a cell reference, not the name's
// text, and idx also serves as the order. Whatever is in extra is put between the name and the
// categories, the place for point formats, markers and data labels.
QByteArray ser(int idx, const char* values, const QByteArray& extra = "", const char* name = nullptr)
{
    QByteArray s = "<c:ser><c:idx val=\"" + QByteArray::number(idx) + "\"/><c:order val=\"" +
                   QByteArray::number(idx) + "\"/>";
    // With no name given the series has no text element of its own, which lets a caller pass a
    // literal one through extra, as legendAtTheBottomWraps does.
    if (name)
        s += QByteArray("<c:tx><c:strRef><c:f>") + name + "</c:f></c:strRef></c:tx>";
    return s + extra + "<c:cat><c:strRef><c:f>S!$A$2:$A$4</c:f></c:strRef></c:cat><c:val><c:numRef><c:f>" +
           values + "</c:f></c:numRef></c:val></c:ser>";
}

// Three series of three categories: North 3 7 4, South 5 2 6, West 1 4 2.
QByteArray threeSeries(const QByteArray& firstExtra = "")
{
    // The extra markup goes to North alone. A test that passes labels here therefore gets them on
    // three points, while South and West depend on the labels of the chart type, if there are
    // some.
    return ser(0, "S!$B$2:$B$4", firstExtra, "S!$B$1") + ser(1, "S!$C$2:$C$4", "", "S!$C$1") +
           ser(2, "S!$D$2:$D$4", "", "S!$D$1");
}

// Fills the table the fixtures refer to: series names in row 1, categories in column A, values in
// B2:D4. Many expected strings come straight from it, and North's sum of 14 is behind the
// percentages in doughnutAndBubbleLabels, so a changed cell shows up in several tests.
void fillData(CSheet* sheet)
{
    putAll(sheet,
           "A1=Item|B1=North|C1=South|D1=West|A2=A|B2=3|C2=5|D2=1|A3=B|B3=7|C3=2|D3=4|A4=C|B4=4|C4=6|D4=2");
}

// Parses the markup and loads it with no number format table; labelTexts calls load itself because
// its labels carry formats. A failed check in here returns from this helper only, and the calling
// test goes on with a chart that was not loaded.
void loadInto(CChart& chart, const QByteArray& xml)
{
    // The parsed tree lives just until this function returns, while the chart is used long after.
    const auto tree = parseXml(xml);
    QVERIFY(tree);
    chart.load(*tree, nullptr);
}

// Writes the chart into memory, so that a test can search the markup for the order of elements or
// compare two saves byte for byte.
QByteArray saved(CChart& chart)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // A QBuffer has to be open for writing before save is given it; the bytes then collect in the
    // array it was built on.
    buffer.open(QIODevice::WriteOnly);
    chart.save(&buffer, nullptr, 1);
    return bytes;
}

// Collects the text shapes in the order in which the chart holds them, and tests pick labels by
// index from that order. The pointers are borrowed from chart.shapes and are good only as long as
// those shapes exist, so call this after the layout or paint whose result is wanted.
std::vector<const CTextShape*> textShapes(const CChart& chart)
{
    std::vector<const CTextShape*> list;
    for (const auto& shape : chart.shapes)
        if (const auto* text = dynamic_cast<const CTextShape*>(shape.get()))
            list.push_back(text);
    return list;
}

// Keeps the texts whose sort key is below 1300000000, the key titleText expects of the title. Data
// labels sit at 1200000000 to 1200000002 in labelTexts, so they pass and a title is dropped.
QStringList labelTextsOf(const CChart& chart)
{
    QStringList texts;
    for (const CTextShape* text : textShapes(chart))
        if (text->sortKey() < 1300000000)
            texts << text->text;
    return texts;
}

// Finds the bar of one point by the identity of its series and by its point index. It looks in the
// first chart type only, and series is the position in that type's list, not the idx of the
// markup. The result is null when no bar matches.
const CBarShape* barAt(const CChart& chart, int series, int point)
{
    // The chart type and the series have to exist: both are reached by index before the search
    // starts.
    const CChartSeries* s = chart.plotArea.chartTypes[0]->series[size_t(series)].get();
    for (const auto& shape : chart.shapes)
        if (const auto* bar = dynamic_cast<const CBarShape*>(shape.get()))
            if (bar->seriesRef == s && bar->pointIndex == point)
                return bar;
    return nullptr;
}

// Collects the leader lines in shape order. In the checks on them, points.front() is the end at
// the label and points.back() the end at the bar, slice, bubble or area.
std::vector<const CLeaderLineShape*> leaderLines(const CChart& chart)
{
    std::vector<const CLeaderLineShape*> list;
    for (const auto& shape : chart.shapes)
        if (const auto* line = dynamic_cast<const CLeaderLineShape*>(shape.get()))
            list.push_back(line);
    return list;
}

// Series labels showing values; point 1's label, when moved, is offset by fractions of the chart
// (by default a fifth to the right and up).
QByteArray valueLabels(bool movePoint1, const QByteArray& more = "", const QByteArray& x = "0.2",
                       const QByteArray& y = "-0.2")
{
    const QByteArray moved = "<c:dLbl><c:idx val=\"1\"/><c:layout><c:manualLayout><c:x val=\"" + x +
                             "\"/><c:y val=\"" + y +
                             "\"/></c:manualLayout></c:layout><c:showVal val=\"1\"/></c:dLbl>";
    // The label of the single point comes before the settings of the whole series, and more
    // follows the switch for values. It is the place where barAndAreaLeaderLines turns leader
    // lines off.
    return "<c:dLbls>" + (movePoint1 ? moved : QByteArray()) + kCarlito + "<c:showVal val=\"1\"/>" + more +
           "</c:dLbls>";
}

// A chart without axes or with two value axes, over the data of fillData.
QByteArray plainChartSpace(const QByteArray& type, const QByteArray& inner, bool valueAxes)
{
    const QByteArray name = type.left(type.indexOf(' ') < 0 ? type.size() : type.indexOf(' '));
    // Both branches also close the chart type's element, because the axis ids belong inside it and
    // the axes after it. A change to one branch that forgets the closing tag gives markup that
    // does not parse.
    const QByteArray axes =
        valueAxes ? QByteArray("<c:axId val=\"1\"/><c:axId val=\"2\"/></c:" + name +
                               "><c:valAx><c:axId val=\"1\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/>"
                               "</c:valAx><c:valAx><c:axId val=\"2\"/><c:axPos val=\"l\"/><c:crossAx "
                               "val=\"1\"/></c:valAx>")
                  : QByteArray("</c:" + name + ">");
    return QByteArray("<c:chartSpace") + kChartNamespaces + "><c:chart><c:plotArea><c:" + type + ">" + inner +
           axes + "</c:plotArea></c:chart></c:chartSpace>";
}

// Paints the chart at scale 1 into an image of the given size. Tests use it in place of layoutInto
// as well: they read shapes, the legend or the title afterwards without another layout call, and
// some of them ignore the returned image.
QImage painted(CChart& chart, const QSize& size = QSize(400, 300))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    chart.paint(&painter, QRect(QPoint(0, 0), size), 1.0);
    // The painter still has the image as its device, so it is ended before the image is handed
    // out.
    painter.end();
    return image;
}

// A text shape of the chart with a 10-point Carlito font.
std::unique_ptr<CTextShape> carlitoShape(CChart* chart, const QString& text)
{
    CChartFont font(1000);
    font.typeface = QStringLiteral("Carlito");
    // The null after the number stands for the box's shape properties, which emptyTextPaintsItsBox
    // passes. Shapes made here therefore have no box formatting and no manual layout, and the
    // placement tests see text and margins alone.
    auto shape = std::make_unique<CTextShape>(chart, &font, 1000, nullptr, nullptr);
    shape->text = text;
    return shape;
}

} // namespace

// Qt Test runs the private slots in order, and a slot whose name ends in _data supplies the rows
// for the one named without it. The tests build their own workbook and charts; what they share is
// the resolution and the language set in initTestCase. The workbook is declared before the charts
// on its sheets, so that it is destroyed after them.
class TestChartText : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the other slots. Both settings are global to the process, and the expected
    // numbers and default titles below rely on them.
    void initTestCase()
    {
        // 128 is 4/3 of 96, so a length of 4 at 96 DPI becomes 16/3 here, the margin used in the
        // placement tests. The fractions make a missing conversion visible, which a resolution of
        // 96 would hide.
        setLogicalDpiOverride(128);
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    // ---- text shapes

    void measureAddsTheMargins()
    {
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        auto shape = carlitoShape(&chart, QStringLiteral("Label"));
        // The limits are far larger than the word, so it stays on one line and the result is the
        // plain text size plus margins.
        const QSizeF size = shape->measure(500, 500);
        CChartFont font(1000);
        font.typeface = QStringLiteral("Carlito");
        // The expected size is measured anew with the same font, alignment and wrapping flags.
        // Other flags could give another rectangle and the exact comparisons below would not hold.
        const QRectF text = QFontMetricsF(font.font(1.0))
                                .boundingRect(QRectF(0, 0, 500, 500), Qt::AlignCenter | Qt::TextWrapAnywhere,
                                              QStringLiteral("Label"));
        // 4 points of margin on every side at 128 DPI: 16/3 pixels.
        QCOMPARE(size.width(), text.width() + 32.0 / 3);
        QCOMPARE(size.height(), text.height() + 32.0 / 3);
        // At a zoom of 2 the font and the margins double.
        chart.zoom = 2;
        // Measured again with the font at zoom 2 and not taken as twice the first width, since
        // glyph widths need not scale exactly. Only the margins are doubled by arithmetic: 32/3
        // for two sides becomes 64/3.
        const QRectF zoomed =
            QFontMetricsF(font.font(2.0))
                .boundingRect(QRectF(0, 0, 500, 500), Qt::AlignCenter | Qt::TextWrapAnywhere,
                              QStringLiteral("Label"));
        QCOMPARE(shape->measure(500, 500), QSizeF(zoomed.width() + 64.0 / 3, zoomed.height() + 64.0 / 3));
        // Guards the comparison above: had the zoom no effect on the font, both measurements could
        // agree and still be wrong. The bound is 1.8 and not 2 to leave room for rounded glyph
        // widths.
        QVERIFY(zoomed.width() > 1.8 * text.width());
        // The next check compares with the size taken at zoom 1, so the zoom has to be put back
        // first.
        chart.zoom = 1;
        // A limit narrower than the text wraps it anywhere: the box gets taller.
        QVERIFY(shape->measure(12, 500).height() > size.height());
        // Text may stand outside the plot area, as titles and legends do, so it must not be
        // clipped to it.
        QVERIFY(!shape->clipToPlotArea());
        // Even a rectangle that covers the shape entirely does not count as a hit.
        QVERIFY(!shape->intersects(QRectF(-1000, -1000, 3000, 3000), 0));
    }

    // The rows combine two factors per axis, so that the expected corner can follow whatever size
    // the font gives. The default is "r" throughout; a row that names another position shows that
    // the default is then ignored.
    void placeAtPoint_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("defaultPosition");
        // The expected corner as multiples of (w, h) and of (d + margin) from the point.
        QTest::addColumn<QPointF>("sizeFactors");
        // One unit of offset is the distance to the point plus the margin, 3 + 16/3 = 25/3 pixels
        // in the test below.
        QTest::addColumn<QPointF>("offsetFactors");
        // clang-format off
        QTest::newRow("not set, right")  << labelPosition("")        << labelPosition("r") << QPointF(0, -0.5)   << QPointF(1, 0);
        // Below the point: the left edge is 100 - w/2, which centres the box, and the top edge is
        // 80 + 25/3.
        QTest::newRow("bottom")          << labelPosition("b")       << labelPosition("r") << QPointF(-0.5, 0)   << QPointF(0, 1);
        QTest::newRow("centred")         << labelPosition("ctr")     << labelPosition("r") << QPointF(-0.5, -0.5) << QPointF(0, 0);
        QTest::newRow("left")            << labelPosition("l")       << labelPosition("r") << QPointF(-1, -0.5)  << QPointF(-1, 0);
        QTest::newRow("top")             << labelPosition("t")       << labelPosition("r") << QPointF(-0.5, -1)  << QPointF(0, -1);
        // This row and the two after it name positions that placeAtPoint does not tell apart: the
        // box's top left corner lands on the point itself, with neither distance nor margin added,
        // and the default is not used in their place.
        QTest::newRow("outEnd on point") << labelPosition("outEnd")  << labelPosition("r") << QPointF(0, 0)      << QPointF(0, 0);
        QTest::newRow("bestFit")         << labelPosition("bestFit") << labelPosition("r") << QPointF(0, 0)      << QPointF(0, 0);
        QTest::newRow("inBase")          << labelPosition("inBase")  << labelPosition("r") << QPointF(0, 0)      << QPointF(0, 0);
        // clang-format on
    }

    void placeAtPoint()
    {
        QFETCH(int, position);
        QFETCH(int, defaultPosition);
        QFETCH(QPointF, sizeFactors);
        QFETCH(QPointF, offsetFactors);
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        auto shape = carlitoShape(&chart, QStringLiteral("12.5"));
        shape->position = quint8(position);
        // The limits are the ones given to placeAtPoint below. With others the text could wrap
        // differently, and the size would not match the placed box.
        const QSizeF size = shape->measure(200, 100);
        shape->placeAtPoint(100, 80, QSizeF(200, 100), defaultPosition, 3.0);
        // The gap is made of the distance passed to placeAtPoint and one margin.
        const double reach = 3.0 + 16.0 / 3;
        QCOMPARE(shape->box.size(), size);
        QCOMPARE(shape->box.left(), 100 + sizeFactors.x() * size.width() + offsetFactors.x() * reach);
        QCOMPARE(shape->box.top(), 80 + sizeFactors.y() * size.height() + offsetFactors.y() * reach);
    }

    // The positions are the numbers labelPosition would return: 6 outEnd, 4 inEnd, 3 inBase, 2 ctr
    // and 0 bestFit. The direction of a bar is carried by the sign of its width or height, so the
    // rectangles are deliberately not normalised.
    void placeAtBar_data()
    {
        QTest::addColumn<QRectF>("bar");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("horizontal");
        // The expected centre as the bar's point plus multiples of (w, h) and the margin.
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<QPointF>("sizeFactors");
        QTest::addColumn<QPointF>("marginFactors");
        // clang-format off
        QTest::newRow("column outEnd")        << QRectF(100, 50, 20, 80)  << 6 << false << QPointF(110, 50)  << QPointF(0, -0.5) << QPointF(0, -1);
        // With a height of -80 the rectangle runs from y = 130 to y = 50, and top() is still the
        // value end. The label goes beyond that end on the lower side: its centre is at 130 + h/2
        // + 16/3. For the upright column above it is 50 - h/2 - 16/3.
        QTest::newRow("column growing down")  << QRectF(100, 130, 20, -80) << 6 << false << QPointF(110, 130) << QPointF(0, 0.5)  << QPointF(0, 1);
        QTest::newRow("column inEnd")         << QRectF(100, 50, 20, 80)  << 4 << false << QPointF(110, 50)  << QPointF(0, 0.5)  << QPointF(0, 1);
        // The base is at 50 + 80 = 130 and the label stays inside the column, so its centre is at
        // 130 - h/2 - 16/3.
        QTest::newRow("column inBase")        << QRectF(100, 50, 20, 80)  << 3 << false << QPointF(110, 130) << QPointF(0, -0.5) << QPointF(0, -1);
        QTest::newRow("column ctr")           << QRectF(100, 50, 20, 80)  << 2 << false << QPointF(110, 90)  << QPointF(0, 0)    << QPointF(0, 0);
        // Best fit on a column puts the label beside it: the centre is w/2 + 16/3 to the right of
        // the edge at x = 120, at half the column's height.
        QTest::newRow("column bestFit")       << QRectF(100, 50, 20, 80)  << 0 << false << QPointF(120, 90)  << QPointF(0.5, 0)  << QPointF(1, 0);
        QTest::newRow("bar outEnd")           << QRectF(100, 50, 80, 20)  << 6 << true  << QPointF(180, 60)  << QPointF(0.5, 0)  << QPointF(1, 0);
        // A width of -80 from x = 180 puts right() at 100, the value end. The label lies to the
        // left of it, centred at 100 - w/2 - 16/3.
        QTest::newRow("bar growing left")     << QRectF(180, 50, -80, 20) << 6 << true  << QPointF(100, 60)  << QPointF(-0.5, 0) << QPointF(-1, 0);
        // For a horizontal bar the base is its left edge, and the label starts one margin inside
        // it.
        QTest::newRow("bar inBase")           << QRectF(100, 50, 80, 20)  << 3 << true  << QPointF(100, 60)  << QPointF(0.5, 0)  << QPointF(1, 0);
        QTest::newRow("bar inEnd")            << QRectF(100, 50, 80, 20)  << 4 << true  << QPointF(180, 60)  << QPointF(-0.5, 0) << QPointF(-1, 0);
        // clang-format on
    }

    void placeAtBar()
    {
        QFETCH(QRectF, bar);
        QFETCH(int, position);
        QFETCH(bool, horizontal);
        QFETCH(QPointF, anchor);
        QFETCH(QPointF, sizeFactors);
        QFETCH(QPointF, marginFactors);
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        auto shape = carlitoShape(&chart, QStringLiteral("42"));
        const QSizeF size = shape->measure(200, 100);
        shape->placeAtBar(bar, QSizeF(200, 100), position, horizontal);
        const double mg = 16.0 / 3;
        QCOMPARE(shape->box.size(), size);
        // The centre is compared, not a corner, because the anchors are midpoints of the bar's
        // edges or of the bar; a corner would bring half the box size into each row.
        QCOMPARE(shape->box.center().x(),
                 anchor.x() + sizeFactors.x() * size.width() + marginFactors.x() * mg);
        QCOMPARE(shape->box.center().y(),
                 anchor.y() + sizeFactors.y() * size.height() + marginFactors.y() * mg);
    }

    void manualLayoutMovesTheBox()
    {
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        // Just the x mode is set to edge. The y mode keeps its default, so one call shows both
        // ways of reading a fraction.
        ChartManualLayout layout;
        layout.x = 0.1;
        layout.y = 0.25;
        layout.xMode = 1; // edge: from the area's left
        CChartFont font(1000);
        CTextShape shape(&chart, &font, 1000, nullptr, nullptr, nullptr, &layout);
        // In x the fraction replaces the position: 0.1 * 400 = 40, whatever the box had. In y it
        // is added to the position: 40.6 + 0.25 * 200 = 90.6, which ends up on the whole pixel 91.
        // The size of 50 x 20 is kept.
        const QRectF moved = shape.applyManualLayout(QRect(0, 0, 400, 200), QRectF(30.4, 40.6, 50, 20));
        QCOMPARE(moved, QRectF(40, 91, 50, 20));
        // Without a layout the box comes back untouched, fractions included; the move to whole
        // pixels belongs to the layout.
        CTextShape plain(&chart, &font, 1000, nullptr, nullptr, nullptr, nullptr);
        QCOMPARE(plain.applyManualLayout(QRect(0, 0, 400, 200), QRectF(30.4, 40.6, 50, 20)),
                 QRectF(30.4, 40.6, 50, 20));
    }

    // No font and no text are given here, and the fill still has to appear: painting must not stop
    // early just because there is nothing to write.
    void emptyTextPaintsItsBox()
    {
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        CShapeProperties box;
        box.fill = std::make_shared<CSolidFill>(QColor(255, 0, 0));
        CTextShape shape(&chart, nullptr, 1000, &box, nullptr);
        // The box is set by hand, as no placement runs in this test.
        shape.box = QRectF(10, 10, 30, 20);
        QImage image(60, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The shape draws through the chart's paint context, so that has to be begun on the
        // painter before the call, and ended before the painter is.
        chart.paintContext.begin(&painter);
        shape.paint(chart.paintContext);
        chart.paintContext.end();
        painter.end();
        QVERIFY(shape.painted);
        // (25, 20) is the middle of the box, which reaches from 10 to 40 across and from 10 to 30
        // down. (45, 20) is to the right of it and keeps the background, so the fill does not
        // spill over.
        QCOMPARE(image.pixelColor(25, 20), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(45, 20), QColor(Qt::white));
    }

    // ---- title

    void titleReadAndWritten_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<QByteArray>("written");
        // clang-format off
        QTest::newRow("no overlay")      << QByteArray("<c:title/>") << false << QByteArray("<c:title><c:overlay val=\"0\"/></c:title>");
        // An overlay element without a value counts as switched on, and it is written back with
        // the value spelled out. A missing element means off, as the row above shows.
        QTest::newRow("overlay no val")  << QByteArray("<c:title><c:overlay/></c:title>") << true << QByteArray("<c:title><c:overlay val=\"1\"/></c:title>");
        // The children may be read in another order than they are written: the text goes before
        // the overlay on the way out. The sheet name also comes back in quotes.
        QTest::newRow("reference first") << QByteArray("<c:title><c:overlay val=\"0\"/><c:tx><c:strRef><c:f>S!$F$1</c:f></c:strRef></c:tx></c:title>") << false << QByteArray("<c:title><c:tx><c:strRef><c:f>'S'!$F$1</c:f></c:strRef></c:tx><c:overlay val=\"0\"/></c:title>");
        // clang-format on
    }

    void titleReadAndWritten()
    {
        QFETCH(QByteArray, element);
        QFETCH(bool, overlay);
        QFETCH(QByteArray, written);
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        ChartTitle title(&chart);
        title.readTitle(firstElement(element));
        QCOMPARE(title.overlay, overlay);
        QCOMPARE(writeFragment([&](CXmlWriter& w) { title.writeTitle(w); }, QStringLiteral("c")), written);
    }

    // The rows cover where a title takes its text from. Its own text or reference comes first; a
    // bare title takes the first series' name, provided the chart has one chart type; otherwise
    // the default text of the current language is used.
    void titleText_data()
    {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("series");
        QTest::addColumn<bool>("twoTypes");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        const QByteArray rich = "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Sales</a:t></a:r></a:p></"
                                "c:rich></c:tx></c:title>";
        const QByteArray reference = "<c:title><c:tx><c:strRef><c:f>S!$F$1</c:f></c:strRef></c:tx></c:title>";
        const QByteArray bare = "<c:title/>";
        const QByteArray one = ser(0, "S!$B$2:$B$4", "", "S!$B$1");
        // clang-format off
        QTest::newRow("rich")              << rich      << one         << false << "en" << "Sales";
        QTest::newRow("reference")         << reference << one         << false << "en" << "Heading";
        QTest::newRow("one series")        << bare      << one         << false << "en" << "North";
        QTest::newRow("first of several")  << bare      << threeSeries() << false << "en" << "North";
        // The bar chart alone would give "North". The second chart type is what makes the title
        // fall back to the default text.
        QTest::newRow("two chart types")   << bare      << one         << true  << "en" << "Chart Title";
        QTest::newRow("no series")         << bare      << QByteArray() << false << "en" << "Chart Title";
        QTest::newRow("French default")    << bare      << QByteArray() << false << "fr" << "Titre du graphique";
        // clang-format on
    }

    void titleText()
    {
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, series);
        QFETCH(bool, twoTypes);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // Set before the chart is built and laid out, so that the default title is looked up in
        // the row's language.
        QVERIFY(CLocalization::instance().setLanguageExact(language));
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        putAll(sheet, "F1=Heading");
        CChart chart(sheet);
        // The second type is an area chart on the same two axes. Its series has idx 5, so it does
        // not clash with the indices 0 to 2 of the bars.
        const QByteArray second = twoTypes ? QByteArray("<c:areaChart>") + ser(5, "S!$C$2:$C$4") +
                                                 "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:areaChart>"
                                           : QByteArray();
        loadInto(chart, chartSpace("barChart", "<c:barDir val=\"col\"/>" + series, title, "", second));
        QVERIFY(chart.title);
        chart.layoutInto(QRect(0, 0, 399, 299));
        const std::vector<const CTextShape*> texts = textShapes(chart);
        QVERIFY(!texts.empty());
        // The title is the last text shape, because its sort key lies above those of the data
        // labels. Other tests rely on that as well when they take the last one.
        QCOMPARE(texts.back()->text, expected);
        QCOMPARE(texts.back()->sortKey(), qint64(1300000000));
        // Puts back the language that initTestCase chose, which the rest of the tests expect.
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    void titleRectangle()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        CChart chart(sheet);
        loadInto(
            chart,
            chartSpace("barChart", "<c:barDir val=\"col\"/>",
                       "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Sales</a:t></a:r></a:p></c:rich>"
                       "</c:tx><c:overlay val=\"0\"/></c:title>"));
        // The area is 400 x 300 but does not start at the origin, so a title rectangle that forgot
        // the offset of (10, 20) would fail the checks below.
        chart.layoutInto(QRect(QPoint(10, 20), QPoint(409, 319)));
        // The argument says whether a manual layout is to be honoured. With false the automatic
        // place is returned, even after a layout has been set, as the last part of this test uses.
        const QRect r = chart.title->titleRect(false);
        // Centred at the top of the drawing area.
        QCOMPARE(r.top(), 20);
        // The gaps on both sides have to be equal. 409 is the last column that belongs to the
        // area, since QRect counts its right edge as inside.
        QCOMPARE(r.left() - 10, 409 - r.right());
        QVERIFY(r.width() > 30 && r.height() > 20);
        // The plot area starts below the title.
        QVERIFY(chart.plotArea.plotRect.top() > r.bottom());

        // A manual layout without a size keeps its position and takes the measured size.
        chart.title->manualLayout = std::make_unique<ChartManualLayout>();
        // Edge mode in both directions, so the fractions give a position in the chart and not a
        // shift of the automatic place.
        chart.title->manualLayout->xMode = chart.title->manualLayout->yMode = 1;
        chart.title->manualLayout->x = 0.5;
        chart.title->manualLayout->y = 0.1;
        const QRect placed = chart.title->titleRect(true);
        // 10 + 0.5 * 400 = 210 and 20 + 0.1 * 300 = 50: fractions of the area, counted from its
        // corner.
        QCOMPARE(placed.topLeft(), QPoint(210, 50));
        QCOMPARE(placed.size(), r.size());

        // Wider than the chart: the left edge moves out by half the excess.
        chart.layoutInto(QRect(0, 0, 19, 299));
        const QRect wide = chart.title->titleRect(false);
        QVERIFY(wide.left() < 0);
        // The area's last column is 18. The title hangs over by -left on one side and by right -
        // 18 on the other, and the two may differ by one pixel when the excess is odd.
        QVERIFY(qAbs(-wide.left() - (wide.right() - 18)) <= 1);
    }

    void titlePaintsAboveThePlot()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        CChart chart(sheet);
        loadInto(
            chart,
            chartSpace("barChart", "<c:barDir val=\"col\"/>" + threeSeries(),
                       "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"1800\">"
                       "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:latin typeface=\"Carlito\"/>"
                       "</a:defRPr></a:pPr><a:r><a:t>Sales</a:t></a:r></a:p></c:rich></c:tx></c:title>"));
        const QImage image = painted(chart);
        const QRect r = chart.title->titleRect(false);
        int red = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                // The limits are loose, because the edges of glyphs are blended with the
                // background and only their cores come close to pure red.
                red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
            }
        // Only pixels in the title's rectangle are counted, and the last check shows that the plot
        // starts below it, so bars cannot add to the number.
        QVERIFY(red > 20);
        QVERIFY(textShapes(chart).back()->painted);
        QVERIFY(r.bottom() < chart.plotArea.plotRect.top());
    }

    // The two charts differ in the overlay element alone, so the difference between their plot
    // areas is the room reserved for the title.
    void overlayingTitleTakesNoRoom()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        CChart below(sheet), over(sheet);
        loadInto(below, chartSpace("barChart", "<c:barDir val=\"col\"/>", "<c:title/>"));
        loadInto(over, chartSpace("barChart", "<c:barDir val=\"col\"/>", "<c:title><c:overlay/></c:title>"));
        below.layoutInto(QRect(0, 0, 399, 299));
        over.layoutInto(QRect(0, 0, 399, 299));
        QVERIFY(over.plotArea.plotRect.top() < below.plotArea.plotRect.top());
    }

    // ---- legend

    void legendReadAndWritten_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<QByteArray>("written");
        // clang-format off
        QTest::newRow("empty")          << QByteArray("<c:legend/>") << 1 << false << QByteArray("<c:legend><c:legendPos val=\"tr\"/><c:overlay val=\"0\"/></c:legend>");
        // A position that is not recognised is handled like a missing one: it becomes 1, the top
        // right corner, and is written as "tr".
        QTest::newRow("unknown")        << QByteArray("<c:legend><c:legendPos val=\"x\"/></c:legend>") << 1 << false << QByteArray("<c:legend><c:legendPos val=\"tr\"/><c:overlay val=\"0\"/></c:legend>");
        // The overlay stands before the position here, and both are still read. Writing puts the
        // position first.
        QTest::newRow("bottom overlay") << QByteArray("<c:legend><c:overlay/><c:legendPos val=\"b\"/></c:legend>") << 0 << true << QByteArray("<c:legend><c:legendPos val=\"b\"/><c:overlay val=\"1\"/></c:legend>");
        // The layout gives x alone, and nothing else is added to it when it is written. The rows
        // together number the positions 0 for bottom, 1 for top right and 2 for left.
        QTest::newRow("layout and box") << QByteArray("<c:legend><c:legendPos val=\"l\"/><c:layout><c:manualLayout><c:x val=\"0.5\"/></c:manualLayout></c:layout><c:spPr><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></c:spPr></c:legend>") << 2 << false << QByteArray("<c:legend><c:legendPos val=\"l\"/><c:layout><c:manualLayout><c:x val=\"0.5\"/></c:manualLayout></c:layout><c:overlay val=\"0\"/><c:spPr><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></c:spPr></c:legend>");
        // clang-format on
    }

    void legendReadAndWritten()
    {
        QFETCH(QByteArray, element);
        QFETCH(int, position);
        QFETCH(bool, overlay);
        QFETCH(QByteArray, written);
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        CLegend legend(&chart);
        legend.readXml(firstElement(element));
        QCOMPARE(int(legend.position), position);
        QCOMPARE(legend.overlay, overlay);
        const QByteArray out = writeFragment([&](CXmlWriter& w) { legend.writeXml(w); }, QStringLiteral("c"));
        QCOMPARE(out, written);
        // A copied chart keeps the legend's box.
        const auto copy = legend.clone(&chart);
        // The copy is compared by its written form, which covers position, overlay, layout and box
        // in one check.
        QCOMPARE(writeFragment([&](CXmlWriter& w) { copy->writeXml(w); }, QStringLiteral("c")), written);
    }

    void legendOnTheRight()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        // Row 4 stays empty in both columns. That does not matter here, since the test looks at
        // the number, place and text of the legend entries, which come from the names in row 1.
        putAll(sheet, "E1=East|F1=Centre|E2=2|F2=3");
        CChart chart(sheet);
        loadInto(chart,
                 chartSpace("barChart",
                            "<c:barDir val=\"col\"/>" + threeSeries() + ser(3, "S!$E$2:$E$4", "", "S!$E$1") +
                                ser(4, "S!$F$2:$F$4", "", "S!$F$1"),
                            "", "<c:legend><c:legendPos val=\"r\"/>" + kCarlito + "</c:legend>"));
        chart.layoutInto(QRect(0, 0, 399, 299));
        const CLegend& legend = *chart.legend;
        QCOMPARE(int(legend.entries.size()), 5);
        const QRect& r = legend.rect;
        // The inner area is the space that legend and plot area share; the legend is measured
        // against it and not against the chart's outer edge.
        const QRect& area = chart.plotArea.innerArea;
        QCOMPARE(r.right(), area.right());
        // Centred vertically in the offered area, one entry per row.
        QVERIFY(qAbs((r.top() - area.top()) - (area.bottom() - r.bottom())) <= 1);
        for (int i = 1; i < 5; ++i) {
            // A single column: the rows have the same x and strictly growing y, so no two of them
            // overlap in a shared row.
            QCOMPARE(legend.entries[size_t(i)].rect.x(), legend.entries[0].rect.x());
            QVERIFY(legend.entries[size_t(i)].rect.y() > legend.entries[size_t(i) - 1].rect.y());
        }
        QCOMPARE(legend.entries[4].text, QStringLiteral("Centre"));
        // Keys 8 pixels at 96 DPI: 32/3 at 128; margin 3.5 at 96 DPI.
        QCOMPARE(legend.keyHeight, 32.0 / 3);
        QCOMPARE(legend.keyWidth, 32.0 / 3);
        QCOMPARE(legend.margin, 3.5 * 4 / 3);
        // The plot area stays left of the legend.
        QVERIFY(chart.plotArea.plotRect.right() < r.left());
    }

    void legendAtTheBottomWraps()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        CChart chart(sheet);
        QByteArray series;
        // Twelve series over the same values, because only the names matter. They are literal
        // texts passed through extra, long enough that the entries cannot stand in one row of a
        // chart about 400 pixels wide.
        for (int i = 0; i < 12; ++i)
            series += ser(i, "S!$B$2:$B$4",
                          "<c:tx><c:v>Long series name " + QByteArray::number(i) + "</c:v></c:tx>");
        loadInto(chart, chartSpace("barChart", "<c:barDir val=\"col\"/>" + series, "",
                                   "<c:legend><c:legendPos val=\"b\"/>" + kCarlito + "</c:legend>"));
        chart.layoutInto(QRect(0, 0, 399, 299));
        const CLegend& legend = *chart.legend;
        const QRect& area = chart.plotArea.innerArea;
        QCOMPARE(legend.rect.bottom(), area.bottom());
        // A legend at the bottom may take up to half of the height, so that the plot keeps room;
        // the extra pixel allows for rounding.
        QVERIFY(legend.rect.height() <= area.height() / 2 + 1);
        // Several entries share the first row.
        QCOMPARE(legend.entries[1].rect.y(), legend.entries[0].rect.y());
        QVERIFY(legend.entries[1].rect.x() > legend.entries[0].rect.x());
        QVERIFY(chart.plotArea.plotRect.bottom() < legend.rect.top());
        // Entries beyond the rows that fit are left unpainted.
        int placed = 0;
        // How many rows fit depends on the font's metrics, so the test asks just for more than one
        // placed entry and not for a fixed number.
        for (const CLegendEntry& entry : legend.entries)
            placed += entry.placed ? 1 : 0;
        QVERIFY(placed > 1);
    }

    void legendOrder_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("expected");
        // clang-format off
        QTest::newRow("clustered columns") << QByteArray("<c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>") << QStringList{"North", "South", "West"};
        // The first series is at the bottom of a stack of columns, so the list is turned round:
        // read from top to bottom it follows the stack, with West first.
        QTest::newRow("stacked columns")   << QByteArray("<c:barDir val=\"col\"/><c:grouping val=\"stacked\"/>")   << QStringList{"West", "South", "North"};
        // Stacked bars grow sideways and have no top series, so the legend keeps the order of the
        // series.
        QTest::newRow("stacked bars")      << QByteArray("<c:barDir val=\"bar\"/><c:grouping val=\"stacked\"/>")   << QStringList{"North", "South", "West"};
        // With colours varied by point the entries are the categories, which is why this row is
        // run with one series.
        QTest::newRow("vary colours")      << QByteArray("<c:barDir val=\"col\"/><c:varyColors val=\"1\"/>")      << QStringList{"A", "B", "C"};
        // clang-format on
    }

    void legendOrder()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, expected);
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        CChart chart(sheet);
        // The row with varied colours needs a chart of one series, and it is recognised by its
        // settings. A new row that uses that setting gets the single series too.
        const QByteArray series =
            settings.contains("varyColors") ? ser(0, "S!$B$2:$B$4", "", "S!$B$1") : threeSeries();
        loadInto(chart, chartSpace("barChart", settings + series, "", "<c:legend/>"));
        chart.layoutInto(QRect(0, 0, 399, 299));
        QStringList texts;
        for (const CLegendEntry& entry : chart.legend->entries)
            texts << entry.text;
        QCOMPARE(texts, expected);
    }

    void legendWithManualLayout()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        CChart chart(sheet);
        loadInto(
            chart,
            chartSpace("barChart", "<c:barDir val=\"col\"/>" + threeSeries(), "",
                       "<c:legend><c:legendPos val=\"r\"/><c:layout><c:manualLayout>"
                       "<c:xMode val=\"edge\"/><c:yMode val=\"edge\"/><c:x val=\"0.05\"/><c:y val=\"0.7\"/>"
                       "<c:w val=\"0.4\"/><c:h val=\"0.25\"/></c:manualLayout></c:layout>" +
                           kCarlito + "</c:legend>"));
        chart.layoutInto(QRect(0, 0, 400, 300));
        // 5 % and 70 % of a 400 x 300 chart, 40 % wide and 25 % high.
        QCOMPARE(chart.legend->rect, QRect(QPoint(20, 210), QPoint(180, 285)));
        // It floats over the plot area, which keeps the room it has without a legend.
        CChart bare(sheet);
        loadInto(bare, chartSpace("barChart", "<c:barDir val=\"col\"/>" + threeSeries()));
        bare.layoutInto(QRect(0, 0, 400, 300));
        // The chart without a legend sets the measure: equal plot areas mean that a legend placed
        // by hand takes no room away, even though its overlay is not switched on.
        QCOMPARE(chart.plotArea.plotRect, bare.plotArea.plotRect);
        for (const CLegendEntry& entry : chart.legend->entries) {
            // The given size is large enough for three entries, so none may be left out, and each
            // has to start inside the rectangle.
            QVERIFY(entry.placed);
            QVERIFY(chart.legend->rect.contains(entry.rect.topLeft().toPoint()));
        }
    }

    void legendKeysPaintInSeriesColours()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        CChart chart(sheet);
        loadInto(chart, chartSpace("barChart", "<c:barDir val=\"col\"/>" + threeSeries(), "",
                                   "<c:legend><c:legendPos val=\"r\"/>" + kCarlito + "</c:legend>"));
        const QImage image = painted(chart);
        const CLegend& legend = *chart.legend;
        QCOMPARE(int(legend.entries.size()), 3);
        for (int i = 0; i < 3; ++i) {
            const CLegendEntry& entry = legend.entries[size_t(i)];
            // The middle of the colour key: past the margin, then half a key to the right, and
            // half a line down. With the sizes checked in legendOnTheRight that is 14/3 + 16/3 =
            // 10 pixels from the entry's left edge.
            const QPoint key(qRound(entry.rect.x() + legend.margin + legend.keyHeight / 2),
                             qRound(entry.rect.y() + legend.lineHeight / 2));
            // A series with one colour for its points uses the automatic colour of index 0; the
            // chart with varied colours below asks for the colour of each point instead.
            const QColor expected = chart.plotArea.chartTypes[0]->series[size_t(i)]->automaticColor(0);
            QCOMPARE(image.pixelColor(key), expected);
        }
        // A chart type that varies colours by point lists its categories in the point colours.
        CChart varied(sheet);
        loadInto(varied, chartSpace("barChart",
                                    "<c:barDir val=\"col\"/><c:varyColors val=\"1\"/>" +
                                        ser(0, "S!$B$2:$B$4", "", "S!$B$1"),
                                    "", "<c:legend><c:legendPos val=\"r\"/>" + kCarlito + "</c:legend>"));
        const QImage categories = painted(varied);
        const CLegend& perPoint = *varied.legend;
        QCOMPARE(int(perPoint.entries.size()), 3);
        // Gathers the painted colours. Without it the comparison with automaticColor would also
        // pass if the three points shared one colour.
        QSet<QRgb> colours;
        for (int i = 0; i < 3; ++i) {
            const CLegendEntry& entry = perPoint.entries[size_t(i)];
            const QPoint key(qRound(entry.rect.x() + perPoint.margin + perPoint.keyHeight / 2),
                             qRound(entry.rect.y() + perPoint.lineHeight / 2));
            QCOMPARE(categories.pixelColor(key), varied.plotArea.chartTypes[0]->series[0]->automaticColor(i));
            colours.insert(categories.pixel(key));
        }
        QCOMPARE(colours.size(), 3);
        // The legend paints nothing without entries.
        CChart empty(sheet);
        loadInto(empty, chartSpace("barChart", "<c:barDir val=\"col\"/>", "", "<c:legend/>"));
        painted(empty);
        // No series means no entries, and the legend then shrinks to one pixel at the origin
        // instead of keeping a margin or a frame.
        QCOMPARE(empty.legend->rect, QRect(0, 0, 1, 1));
    }

    void legendKeysFollowPointsAndMarkers()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        // A per-category legend shows a point's own fill.
        const QByteArray redPoint =
            "<c:dPt><c:idx val=\"1\"/><c:spPr><a:solidFill><a:srgbClr val=\"FF0000\"/>"
            "</a:solidFill></c:spPr></c:dPt>";
        // The red fill belongs to the point with idx 1, so it must show in the second entry's key
        // in place of the automatic colour.
        CChart varied(sheet);
        loadInto(varied, chartSpace("barChart",
                                    "<c:barDir val=\"col\"/><c:varyColors val=\"1\"/>" +
                                        ser(0, "S!$B$2:$B$4", redPoint, "S!$B$1"),
                                    "", "<c:legend><c:legendPos val=\"r\"/>" + kCarlito + "</c:legend>"));
        const QImage image = painted(varied);
        const CLegend& legend = *varied.legend;
        QCOMPARE(int(legend.entries.size()), 3);
        const CLegendEntry& entry = legend.entries[1];
        const QPoint key(qRound(entry.rect.x() + legend.margin + legend.keyHeight / 2),
                         qRound(entry.rect.y() + legend.lineHeight / 2));
        // Exact equality is possible because the sample is taken from the middle of the filled
        // key, away from its blended edge.
        QCOMPARE(image.pixelColor(key), QColor(255, 0, 0));
        QCOMPARE(legend.entries[0].markerSymbol, quint8(MarkerNone));

        // Keys of series with markers carry the series' symbol, or the automatic one by idx.
        const QByteArray star = "<c:marker><c:symbol val=\"star\"/></c:marker>";
        // A marker element with a size but no symbol: the series has markers, and their symbol is
        // left to the automatic choice.
        const QByteArray automatic = "<c:marker><c:size val=\"7\"/></c:marker>";
        CChart marked(sheet);
        // One series for each case: North without a marker element, South with an automatic
        // symbol, West with a star of its own.
        loadInto(marked, chartSpace("barChart",
                                    "<c:barDir val=\"col\"/>" + ser(0, "S!$B$2:$B$4", "", "S!$B$1") +
                                        ser(1, "S!$C$2:$C$4", automatic, "S!$C$1") +
                                        ser(2, "S!$D$2:$D$4", star, "S!$D$1"),
                                    "", "<c:legend><c:legendPos val=\"r\"/>" + kCarlito + "</c:legend>"));
        painted(marked);
        QCOMPARE(int(marked.legend->entries.size()), 3);
        QCOMPARE(marked.legend->entries[0].markerSymbol, quint8(MarkerNone));
        // The automatic symbol follows the idx of the series, and idx 1 gives the square.
        QCOMPARE(marked.legend->entries[1].markerSymbol, quint8(MarkerSquare));
        QCOMPARE(marked.legend->entries[2].markerSymbol, quint8(MarkerStar));
        // The marker has no formatting of its own in the markup, and the entry has to carry that
        // on so that the key is filled with the default colour.
        QVERIFY(marked.legend->entries[1].markerStyle.fillIsDefault);
    }

    // ---- data labels

    void labelOptionsRead_data()
    {
        QTest::addColumn<QByteArray>("element");
        // Tells whether the element settles what is shown. Labels that do not decide leave the
        // choice to the level above, as the row "series options pass on" in labelTexts_data shows.
        QTest::addColumn<bool>("decides");
        // As soon as one thing to show is given, the written form lists six switches and sets
        // those not mentioned to 0. If none is given, none is written.
        QTest::addColumn<QByteArray>("written");
        // clang-format off
        QTest::newRow("show value no val")  << QByteArray("<c:dLbls><c:showVal/></c:dLbls>") << true << QByteArray("<c:dLbls><c:showLegendKey val=\"0\"/><c:showVal val=\"1\"/><c:showCatName val=\"0\"/><c:showSerName val=\"0\"/><c:showPercent val=\"0\"/><c:showBubbleSize val=\"0\"/><c:leaderLines/></c:dLbls>");
        // A position alone does not decide, so no switches are written; adding them would turn the
        // labels off for a series that should inherit them.
        QTest::newRow("position only")      << QByteArray("<c:dLbls><c:dLblPos val=\"inEnd\"/><c:showLeaderLines val=\"0\"/></c:dLbls>") << false << QByteArray("<c:dLbls><c:dLblPos val=\"inEnd\"/><c:showLeaderLines val=\"0\"/></c:dLbls>");
        // A position that is not recognised is still written, but with an empty value.
        QTest::newRow("unknown position")   << QByteArray("<c:dLbls><c:dLblPos val=\"up\"/><c:showLeaderLines val=\"0\"/></c:dLbls>") << false << QByteArray("<c:dLbls><c:dLblPos val=\"\"/><c:showLeaderLines val=\"0\"/></c:dLbls>");
        // A deletion counts as a decision, and it is written alone, without switches or leader
        // line settings.
        QTest::newRow("deleted")            << QByteArray("<c:dLbls><c:delete val=\"1\"/></c:dLbls>") << true << QByteArray("<c:dLbls><c:delete val=\"1\"/></c:dLbls>");
        // Leader lines found in an extension are written back into one, not as a plain element.
        // The extension gets the writer's own identifier in place of the one that was read.
        QTest::newRow("leader lines in ext") << QByteArray("<c:dLbls><c:showVal val=\"1\"/><c:extLst><c:ext uri=\"x\"><c15:leaderLines xmlns:c15=\"http://schemas.microsoft.com/office/drawing/2012/chart\"/></c:ext></c:extLst></c:dLbls>") << true << QByteArray("<c:dLbls><c:showLegendKey val=\"0\"/><c:showVal val=\"1\"/><c:showCatName val=\"0\"/><c:showSerName val=\"0\"/><c:showPercent val=\"0\"/><c:showBubbleSize val=\"0\"/><c:extLst><c:ext uri=\"{CE6537A1-D6FC-4f65-9D91-7224C49458BB}\" xmlns:c15=\"http://schemas.microsoft.com/office/drawing/2012/chart\"><c15:showLeaderLines val=\"1\"/><c15:leaderLines/></c:ext></c:extLst></c:dLbls>");
        // clang-format on
    }

    void labelOptionsRead()
    {
        QFETCH(QByteArray, element);
        QFETCH(bool, decides);
        QFETCH(QByteArray, written);
        CWorkbook book;
        CChart chart(book.insertSheet("S", -1));
        CBarChart type(&chart, 0);
        CDataLabels labels(&type, false);
        // The labels are read on their own, without loading a chart; the chart type exists only to
        // be their owner.
        labels.readXml(firstElement(element));
        QCOMPARE(labels.options.decides(), decides);
        QCOMPARE(writeFragment([&](CXmlWriter& w) { labels.writeXml(w); }, QStringLiteral("c")), written);
    }

    void labelTexts_data()
    {
        QTest::addColumn<QByteArray>("typeLabels");
        QTest::addColumn<QByteArray>("seriesLabels");
        QTest::addColumn<QStringList>("expected");
        const QByteArray values = "<c:dLbls><c:showVal val=\"1\"/></c:dLbls>";
        // clang-format off
        QTest::newRow("values only")            << values << QByteArray() << QStringList{"3", "7", "4", "5", "2", "6", "1", "4", "2"};
        // Charts have no labels unless some level asks for them.
        QTest::newRow("no labels")              << QByteArray() << QByteArray() << QStringList{};
        // The parts come in a fixed order, series name, category, value, although the markup names
        // the category first. The given separator stands between them as it is, space included.
        QTest::newRow("names joined")           << QByteArray("<c:dLbls><c:showCatName val=\"1\"/><c:showSerName val=\"1\"/><c:showVal val=\"1\"/><c:separator>; </c:separator></c:dLbls>") << QByteArray() << QStringList{"North; A; 3", "North; B; 7", "North; C; 4", "South; A; 5", "South; B; 2", "South; C; 6", "West; A; 1", "West; B; 4", "West; C; 2"};
        // Without a separator of its own a label joins its parts with a comma and a space.
        QTest::newRow("default separator")      << QByteArray("<c:dLbls><c:showCatName val=\"1\"/><c:showVal val=\"1\"/></c:dLbls>") << QByteArray() << QStringList{"A, 3", "B, 7", "C, 4", "A, 5", "B, 2", "C, 6", "A, 1", "B, 4", "C, 2"};
        // The series' labels replace those of the chart type as a whole: North shows its name and
        // no longer its value. South and West have none of their own and keep the type's values.
        QTest::newRow("series level wins")      << values << QByteArray("<c:dLbls><c:showSerName val=\"1\"/></c:dLbls>") << QStringList{"North", "North", "North", "5", "2", "6", "1", "4", "2"};
        // The series sets a position but nothing to show, so it does not decide and the values of
        // the chart type remain.
        QTest::newRow("series options pass on") << values << QByteArray("<c:dLbls><c:dLblPos val=\"ctr\"/></c:dLbls>") << QStringList{"3", "7", "4", "5", "2", "6", "1", "4", "2"};
        // Deleting one point's label removes the 7 of North and leaves no empty text in its place,
        // so eight labels remain.
        QTest::newRow("point deleted")          << values << QByteArray("<c:dLbls><c:dLbl><c:idx val=\"1\"/><c:delete val=\"1\"/></c:dLbl><c:showVal val=\"1\"/></c:dLbls>") << QStringList{"3", "4", "5", "2", "6", "1", "4", "2"};
        // The point's own text takes the place of the value 4. The series has no switches of its
        // own, and its two other points still get the values of the chart type.
        QTest::newRow("point rich text")        << values << QByteArray("<c:dLbls><c:dLbl><c:idx val=\"2\"/><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Peak</a:t></a:r></a:p></c:rich></c:tx><c:showVal val=\"1\"/></c:dLbl></c:dLbls>") << QStringList{"3", "7", "Peak", "5", "2", "6", "1", "4", "2"};
        // The closest format wins: point 1 uses its own 0.0 and shows 7.0, the others use the
        // series' 0.00. The chart type has no labels here, so South and West stay without.
        QTest::newRow("label number format")    << QByteArray() << QByteArray("<c:dLbls><c:dLbl><c:idx val=\"1\"/><c:numFmt formatCode=\"0.0\" sourceLinked=\"0\"/><c:showVal val=\"1\"/></c:dLbl><c:numFmt formatCode=\"0.00\" sourceLinked=\"0\"/><c:showVal val=\"1\"/></c:dLbls>") << QStringList{"3.00", "7.0", "4.00"};
        // A bar is no share of a whole, so its percentage is 0 even though the value is 3. The
        // slices in doughnutAndBubbleLabels get real shares. The other points have no label,
        // because only point 0 asks for one.
        QTest::newRow("percent of a point")     << QByteArray() << QByteArray("<c:dLbls><c:dLbl><c:idx val=\"0\"/><c:showPercent val=\"1\"/></c:dLbl></c:dLbls>") << QStringList{"0%"};
        // clang-format on
    }

    void labelTexts()
    {
        QFETCH(QByteArray, typeLabels);
        QFETCH(QByteArray, seriesLabels);
        QFETCH(QStringList, expected);
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        CChart chart(sheet);
        // Label number formats are read in en-US conventions, as from a package.
        CNumberFormatTable english(&book, QStringLiteral("en-US"));
        // The series' labels go to North and the type's labels after the last series, so that both
        // levels meet in one chart.
        const auto tree = parseXml(
            chartSpace("barChart", "<c:barDir val=\"col\"/>" + threeSeries(seriesLabels) + typeLabels));
        QVERIFY(tree);
        chart.load(*tree, &english);
        chart.layoutInto(QRect(0, 0, 399, 299));
        QCOMPARE(labelTextsOf(chart), expected);
        // The keys keep labels below the title's 1300000000. labelTextsOf separates the two by
        // that limit, so a label outside this range would drop out of the expected texts or bring
        // the title in.
        for (const CTextShape* text : textShapes(chart))
            QVERIFY(text->sortKey() >= 1200000000 && text->sortKey() <= 1200000002);
    }

    void barLabelsSitAgainstTheirBars()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        const QByteArray labels = "<c:dLbls>" + kCarlito + "<c:showVal val=\"1\"/></c:dLbls>";
        CChart clustered(sheet), stacked(sheet);
        loadInto(clustered, chartSpace("barChart", "<c:barDir val=\"col\"/>" + threeSeries() + labels));
        loadInto(stacked, chartSpace("barChart", "<c:barDir val=\"col\"/><c:grouping val=\"stacked\"/>"
                                                 "<c:overlap val=\"100\"/>" +
                                                     threeSeries() + labels));
        // The clustered chart is painted for its pixels. The stacked one is painted as well, but
        // only its shapes are looked at.
        const QImage image = painted(clustered);
        painted(stacked);
        const std::vector<const CTextShape*> above = textShapes(clustered);
        QCOMPARE(int(above.size()), 9);
        // Clustered: above the bar's top, centred on it, painted in black.
        const CBarShape* bar = barAt(clustered, 0, 1);
        QVERIFY(bar);
        // In a clustered chart the labels run series by series, so index 1 is North's second
        // point, the bar with the value 7.
        const CTextShape* label = above[1];
        QCOMPARE(label->text, QStringLiteral("7"));
        // The box ends one margin above the bar, so adding 16/3 to its lower edge has to give the
        // bar's top after rounding.
        QCOMPARE(qRound(label->box.bottom() + 16.0 / 3), bar->rect.top());
        QVERIFY(qAbs(label->box.center().x() - (bar->rect.left() + bar->rect.width() / 2.0)) <= 0.5);
        QVERIFY(label->painted);
        bool dark = false;
        // Looks for a first dark pixel and stops there. The box lies above the bar, so darkness in
        // it comes from the text.
        const QRect box = label->boxRect();
        for (int x = box.left(); x <= box.right() && !dark; ++x)
            for (int y = box.top(); y <= box.bottom() && !dark; ++y)
                dark = image.pixelColor(x, y).lightness() < 100;
        QVERIFY(dark);
        // Stacked: in the middle of the segment.
        const CBarShape* segment = barAt(stacked, 1, 0);
        // In a stacked chart the labels run category by category: index 1 is South's 5 in category
        // A, not North's 7 as in the clustered chart. That is why the segment above is the one of
        // series 1 and point 0.
        const CTextShape* middle = textShapes(stacked)[1];
        QCOMPARE(middle->text, QStringLiteral("5"));
        QVERIFY(qAbs(middle->box.center().y() - (segment->rect.top() + segment->rect.height() / 2.0)) <= 1);
    }

    // Bars and labels are painted in the order of their sort keys, and a label in the middle of a
    // segment would vanish if its bar were painted after it.
    void labelOverABarPaintsOnTop()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        CChart stacked(sheet);
        loadInto(stacked, chartSpace("barChart", "<c:barDir val=\"col\"/><c:grouping val=\"stacked\"/>"
                                                 "<c:overlap val=\"100\"/>" +
                                                     threeSeries(valueLabels(false))));
        const QImage image = painted(stacked);
        const CBarShape* segment = barAt(stacked, 0, 1);
        // Only North has labels here, so the second one belongs to its second category, the
        // segment fetched above.
        const CTextShape* label = textShapes(stacked)[1];
        QCOMPARE(label->text, QStringLiteral("7"));
        const QRect box = label->boxRect();
        // The whole box has to lie on the segment; otherwise dark pixels beside the bar could be
        // counted as text on top of it.
        QVERIFY(segment->rect.contains(box));
        // The segment's colour is mid-light; black glyph ink inside it means the label came last.
        QVERIFY(image.pixelColor(segment->rect.left() + 1, segment->rect.bottom() - 1).lightness() > 80);
        // The limit of 40 is well below the 80 that the segment's own colour has to exceed, so the
        // bar cannot be counted as ink.
        int ink = 0;
        for (int x = box.left(); x <= box.right(); ++x)
            for (int y = box.top(); y <= box.bottom(); ++y)
                ink += image.pixelColor(x, y).lightness() < 40 ? 1 : 0;
        QVERIFY(ink > 0);
    }

    void barAndAreaLeaderLines()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        // Labels at their place need no leader; without leader lines a moved label gets none.
        CChart inPlace(sheet), switchedOff(sheet);
        // Labels on North only, none of them moved.
        loadInto(inPlace,
                 chartSpace("barChart", "<c:barDir val=\"col\"/>" + threeSeries(valueLabels(false))));
        // The same labels with point 1 moved, and leader lines switched off through the extra
        // markup.
        loadInto(
            switchedOff,
            chartSpace("barChart", "<c:barDir val=\"col\"/>" +
                                       threeSeries(valueLabels(true, "<c:showLeaderLines val=\"0\"/>"))));
        inPlace.layoutInto(QRect(0, 0, 399, 299));
        switchedOff.layoutInto(QRect(0, 0, 399, 299));
        // Three texts show that the labels are there, so the missing leader lines are not due to
        // missing labels.
        QCOMPARE(int(textShapes(inPlace).size()), 3);
        QVERIFY(leaderLines(inPlace).empty());
        QVERIFY(leaderLines(switchedOff).empty());

        // A clustered bar's moved label: the leader runs from the top of the bar and paints over everything.
        CChart clustered(sheet);
        loadInto(clustered,
                 chartSpace("barChart", "<c:barDir val=\"col\"/>" + threeSeries(valueLabels(true))));
        const QImage image = painted(clustered);
        auto lines = leaderLines(clustered);
        QCOMPARE(int(lines.size()), 1);
        const CBarShape* bar = barAt(clustered, 0, 1);
        // The last point is the end at the bar: the middle of its top edge.
        QCOMPARE(lines[0]->points.back(), QPointF(bar->rect.left() + bar->rect.width() / 2, bar->rect.top()));
        QVERIFY(lines[0]->painted);
        // Dark grey ink on the line's middle.
        const QPointF mid = (lines[0]->points.front() + lines[0]->points.back()) / 2;
        // A thin slanted line is blended over neighbouring pixels, so the nine pixels around its
        // middle are searched and one that is darker than the background is enough.
        bool grey = false;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                grey = grey || image.pixelColor(qRound(mid.x()) + dx, qRound(mid.y()) + dy).lightness() < 200;
        QVERIFY(grey);
        const CTextShape* label = textShapes(clustered)[1];
        QCOMPARE(label->text, QStringLiteral("7"));
        // Moved by a fifth of the chart's width, the label is clear of the bar, and the line has a
        // real distance to cross.
        QVERIFY(label->box.left() > bar->rect.right());
        // The label is higher than the bar's top, so the line meets it at its lower edge.
        QCOMPARE(lines[0]->points.front().y(), label->box.bottom());
        // A higher key is painted later, so the line is drawn after the labels and also after the
        // bars beneath them.
        QVERIFY(lines[0]->sortKey() > label->sortKey());

        // The top series of a stack leads from the stack's top; a middle one from its sides.
        CChart stacked(sheet);
        const QByteArray stack =
            "<c:barDir val=\"col\"/><c:grouping val=\"stacked\"/><c:overlap val=\"100\"/>";
        // North has no labels. South, in the middle of the stack, has its label moved to the right
        // and up; West, at the top, has it moved straight up. Two moved labels, hence two lines.
        loadInto(stacked,
                 chartSpace("barChart", stack + ser(0, "S!$B$2:$B$4") +
                                            ser(1, "S!$C$2:$C$4", valueLabels(true)) +
                                            ser(2, "S!$D$2:$D$4", valueLabels(true, "", "0", "-0.2"))));
        stacked.layoutInto(QRect(0, 0, 399, 299));
        lines = leaderLines(stacked);
        QCOMPARE(int(lines.size()), 2);
        const CBarShape* middle = barAt(stacked, 1, 1);
        const CBarShape* top = barAt(stacked, 2, 1);
        // The label is to the right of the stack, so the line starts at the right edge of the
        // segment, halfway up. The segment's top is covered by West's bar and cannot be the start.
        QCOMPARE(lines[0]->points.back(),
                 QPointF(middle->rect.right(), middle->rect.bottom() - (middle->rect.height()) / 2));
        // Nothing stands on the top segment, so its line starts from the middle of its upper edge,
        // as with a clustered bar.
        QCOMPARE(lines[1]->points.back(), QPointF(top->rect.left() + top->rect.width() / 2, top->rect.top()));

        // An area label moved off its band leads from the area's edge above the point.
        CChart area(sheet);
        loadInto(area, chartSpace("areaChart", threeSeries(valueLabels(true))));
        area.layoutInto(QRect(0, 0, 399, 299));
        lines = leaderLines(area);
        QCOMPARE(int(lines.size()), 1);
        // The first shape has to be North's area, the series with the labels; the cast checks that
        // it is a polygon.
        const auto* polygon = dynamic_cast<const CPolygonShape*>(area.shapes[0].get());
        QVERIFY(polygon);
        // The moved label belongs to data point 1, and that point is found at index 2 of the
        // polygon, so the outline's indices are one ahead of the data's.
        QCOMPARE(lines[0]->points.back(), polygon->pointAt(2));
    }

    void doughnutAndBubbleLabels()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        const QByteArray percent = "<c:dLbls>" + kCarlito + "<c:showPercent val=\"1\"/></c:dLbls>";
        CChart doughnut(sheet);
        loadInto(doughnut, plainChartSpace("doughnutChart", ser(0, "S!$B$2:$B$4", percent), false));
        doughnut.layoutInto(QRect(0, 0, 399, 299));
        // North's sum is 3 + 7 + 4 = 14: 3/14 = 21.4 %, 7/14 = 50 % and 4/14 = 28.6 %, each
        // rounded to a whole percent.
        QCOMPARE(labelTextsOf(doughnut), QStringList({"21%", "50%", "29%"}));
        QVERIFY(leaderLines(doughnut).empty());
        // Each label sits on the middle of its segment's ring.
        std::vector<const CDoughnutShape*> slices;
        for (const auto& shape : doughnut.shapes)
            if (const auto* slice = dynamic_cast<const CDoughnutShape*>(shape.get()))
                slices.push_back(slice);
        QCOMPARE(int(slices.size()), 3);
        // Labels and slices are both in the order of the points, so equal indices belong together.
        for (size_t i = 0; i < 3; ++i) {
            const QPointF c = textShapes(doughnut)[i]->box.center();
            // Starts with an index no slice has, so that the check below passes only if hitTest
            // really sets it.
            int point = -1;
            QVERIFY(slices[i]->hitTest(qRound(c.x()), qRound(c.y()), point));
            QCOMPARE(point, int(i));
        }

        // Moved well away, a doughnut label leads from the middle of the ring.
        const QByteArray moved = "<c:dLbls><c:dLbl><c:idx val=\"1\"/><c:layout><c:manualLayout><c:x "
                                 "val=\"0.4\"/><c:y val=\"0\"/></c:manualLayout></c:layout><c:showPercent "
                                 "val=\"1\"/></c:dLbl>" +
                                 kCarlito + "<c:showPercent val=\"1\"/></c:dLbls>";
        CChart away(sheet);
        loadInto(away, plainChartSpace("doughnutChart", ser(0, "S!$B$2:$B$4", moved), false));
        away.layoutInto(QRect(0, 0, 399, 299));
        const auto lines = leaderLines(away);
        QCOMPARE(int(lines.size()), 1);
        const CDoughnutShape* slice = nullptr;
        for (const auto& shape : away.shapes)
            if (const auto* s = dynamic_cast<const CDoughnutShape*>(shape.get()); s && s->pointIndex == 1)
                slice = s;
        QVERIFY(slice);
        const QPointF centre = slice->outerRect.center();
        const QPointF from = lines[0]->points.back();
        // The line's end is judged by its distance from the centre alone, which holds for whatever
        // angle the slice has.
        const double distance = std::hypot(from.x() - centre.x(), from.y() - centre.y());
        // The middle of the ring is the mean of the two radii. With widths in place of radii that
        // is (outer / 2 + inner / 2) / 2, a quarter of their sum.
        QVERIFY(qAbs(distance - (slice->outerRect.width() + slice->innerRect.width()) / 4) < 0.01);

        // Bubble labels sit right of their bubbles; a moved one leads from the centre.
        const QByteArray sizes = "<c:dLbls><c:dLbl><c:idx val=\"1\"/><c:layout><c:manualLayout><c:x "
                                 "val=\"0\"/><c:y val=\"0.3\"/></c:manualLayout></c:layout>"
                                 "<c:showBubbleSize val=\"1\"/></c:dLbl>" +
                                 kCarlito + "<c:showBubbleSize val=\"1\"/></c:dLbls>";
        // Written out by hand because ser() makes categories and values, while a bubble series has
        // y values and sizes. The y values come from column B and the sizes from column C, so the
        // labels below read 5, 2 and 6.
        const QByteArray bubbleSeries =
            "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/>" + sizes +
            "<c:yVal><c:numRef><c:f>S!$B$2:$B$4</c:f></c:numRef></c:yVal>"
            "<c:bubbleSize><c:numRef><c:f>S!$C$2:$C$4</c:f></c:numRef></c:bubbleSize>"
            "</c:ser>";
        CChart bubbles(sheet);
        loadInto(bubbles, plainChartSpace("bubbleChart", bubbleSeries, true));
        bubbles.layoutInto(QRect(0, 0, 399, 299));
        QCOMPARE(labelTextsOf(bubbles), QStringList({"5", "2", "6"}));
        std::vector<const CBubbleShape*> circles;
        for (const auto& shape : bubbles.shapes)
            if (const auto* b = dynamic_cast<const CBubbleShape*>(shape.get()))
                circles.push_back(b);
        QCOMPARE(int(circles.size()), 3);
        const CTextShape* first = textShapes(bubbles)[0];
        // The label starts to the right of the circle's edge, not merely of its centre, and the
        // next check puts it at the height of the centre.
        QVERIFY(first->box.left() > circles[0]->centreX + circles[0]->radius);
        QVERIFY(qAbs(first->box.center().y() - circles[0]->centreY) <= 1);
        const auto bubbleLines = leaderLines(bubbles);
        QCOMPARE(int(bubbleLines.size()), 1);
        // Only the second label was moved, downwards by 0.3 of the height, and its line ends in
        // the middle of that bubble.
        QCOMPARE(bubbleLines[0]->points.back(), QPointF(circles[1]->centreX, circles[1]->centreY));
    }

    void labelsStayInsideTheChart()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        const QByteArray labels = "<c:dLbls>" + kCarlito + "<c:showVal val=\"1\"/></c:dLbls>";
        // The value axis ends at the tallest bar: its label would stick out above the chart.
        const auto fixedMaximum = [](QByteArray xml) {
            // Only the value axis of chartSpace stands on the left, so the replacement gives the
            // maximum of 7 to that axis alone. The markup is taken by value, because replace
            // changes it in place.
            return xml.replace("<c:axPos val=\"l\"/>",
                               "<c:scaling><c:max val=\"7\"/></c:scaling><c:axPos val=\"l\"/>");
        };
        CChart plain(sheet), labelled(sheet);
        loadInto(plain, fixedMaximum(chartSpace("barChart", "<c:barDir val=\"col\"/>" + threeSeries())));
        loadInto(labelled,
                 fixedMaximum(chartSpace("barChart", "<c:barDir val=\"col\"/>" + threeSeries() + labels)));
        plain.layoutInto(QRect(0, 0, 399, 299));
        labelled.layoutInto(QRect(0, 0, 399, 299));
        // Both charts have the same axis and the same bars, so the lower top edge of the plot can
        // only come from the labels.
        QVERIFY(labelled.plotArea.plotRect.top() > plain.plotArea.plotRect.top());
        const CTextShape* tallest = textShapes(labelled)[1];
        QCOMPARE(tallest->text, QStringLiteral("7"));
        // The plot gives way by just what is needed: the label of the tallest bar touches the
        // upper edge of the inner area, neither crossing it nor leaving a gap.
        QCOMPARE(tallest->boxRect().top(), labelled.plotArea.innerArea.top());
    }

    void labelsSaveAndCopy()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        fillData(sheet);
        CChart chart(sheet);
        // The label of point 1 takes its text from a cell, so that the copy further down has a
        // reference that a sheet's new name must reach.
        const QByteArray point =
            "<c:dLbls><c:dLbl><c:idx val=\"1\"/><c:tx><c:strRef><c:f>S!$A$1</c:f></c:strRef></c:tx>"
            "<c:showVal val=\"1\"/></c:dLbl><c:showVal val=\"1\"/></c:dLbls>";
        // Title, series labels, labels of the chart type and legend are put in one chart, so that
        // a single save shows their order.
        loadInto(chart, chartSpace("barChart",
                                   "<c:barDir val=\"col\"/>" + threeSeries(point) +
                                       "<c:dLbls><c:showCatName val=\"1\"/></c:dLbls>",
                                   "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Sales</a:t></a:r></"
                                   "a:p></c:rich></c:tx></c:title>",
                                   "<c:legend><c:legendPos val=\"b\"/></c:legend>"));
        const QByteArray xml = saved(chart);
        const auto root = parseXml(xml);
        QVERIFY(root);
        // Series labels before the categories; the chart type's after the series, before gapWidth.
        QVERIFY(xml.indexOf("<c:dLbls><c:dLbl><c:idx val=\"1\"/>") < xml.indexOf("<c:cat>"));
        // The last label element is that of the chart type; the series' labels come earlier. It
        // has to follow the end of the last series.
        QVERIFY(xml.lastIndexOf("<c:dLbls>") > xml.lastIndexOf("</c:ser>"));
        QVERIFY(xml.indexOf("<c:title>") < xml.indexOf("<c:autoTitleDeleted"));
        QVERIFY(xml.indexOf("<c:legend>") > xml.indexOf("</c:plotArea>"));

        CChart again(sheet);
        // Loads what was just written, so that the checks below cover reading and writing
        // together.
        again.load(*root, nullptr);
        QVERIFY(again.title && again.legend);
        QCOMPARE(int(again.legend->position), int(CLegend::Bottom));
        const CChartSeries& first = *again.plotArea.chartTypes[0]->series[0];
        // Makes sure that the point's label survived before the code below follows the pointers to
        // it.
        QVERIFY(first.dataLabels && first.dataLabels->pointLabel(1));
        // The second save has to be identical to the first: whatever is written is also read back,
        // and nothing is added on the way.
        QCOMPARE(saved(again), xml);

        // A copy follows sheet renames in its own point labels.
        std::unique_ptr<CChart> copy(again.clone(sheet));
        // The name is changed in the copy only; the workbook's sheet is still called S.
        copy->renameSheet(QStringLiteral("S"), QStringLiteral("T"));
        const CDataLabel* label = copy->plotArea.chartTypes[0]->series[0]->dataLabels->pointLabel(1);
        QCOMPARE(label->text.textReference.formulaText(nullptr), QStringLiteral("T!$A$1"));
        // The chart that was copied keeps its reference, which shows that the copy has point
        // labels of its own and does not share them.
        QCOMPARE(first.dataLabels->pointLabel(1)->text.textReference.formulaText(nullptr),
                 QStringLiteral("'S'!$A$1"));
        QVERIFY(copy->legend && copy->legend->position == CLegend::Bottom);
    }
};

// Provides main with an application object, which Qt needs before fonts can be measured. The
// include after it brings in the code moc generates for this class, necessary because the class is
// defined in a source file and not in a header.
QTEST_MAIN(TestChartText)
#include "tst_chart_text.moc"
