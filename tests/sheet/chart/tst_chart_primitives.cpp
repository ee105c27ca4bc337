// The chart painting primitives, painted into images and checked by pixel probes.

#include "core/number/units.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_paint_context.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QLine>
#include <QPainter>
#include <QtMath>
#include <QtTest>

using namespace KS;

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

std::shared_ptr<CSolidFill> solid(QRgb rgb)
{
    return std::make_shared<CSolidFill>(QColor(rgb));
}

std::shared_ptr<CShapeLineStyle> lineOf(int emu)
{
    auto line = std::make_shared<CShapeLineStyle>();
    line->width = emu;
    return line;
}

// A chart and an image to paint on, with the context begun on it.
struct Canvas
{
    explicit Canvas(int w = 100, int h = 100) : image(w, h, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        sheet = book.insertSheet("S", -1);
        chart = std::make_unique<CChart>(sheet);
        painter.begin(&image);
        chart->paintContext.begin(&painter);
    }
    ChartPaintContext& context() { return chart->paintContext; }
    QImage finish()
    {
        chart->paintContext.end();
        painter.end();
        return image;
    }

    CWorkbook book;
    CSheet* sheet = nullptr;
    std::unique_ptr<CChart> chart;
    QImage image;
    QPainter painter;
};

bool painted(const QImage& image, int x, int y)
{
    return image.pixel(x, y) != kWhite;
}

int countPainted(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += painted(image, x, y);
    return n;
}

QRect paintedBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (painted(image, x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

class TestChartPrimitives : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setLogicalDpiOverride(128); }

    void rectangles()
    {
        Canvas canvas;
        CNoFill none;
        QVERIFY(
            !canvas.context().drawRect(QRect(0, 0, 50, 50), nullptr, &none, nullptr, nullptr, false, true));
        // 3 pixels at 128 DPI: 21,432 EMU; inset, (0, 0, 99, 49) is stroked as (1, 1, 97, 47).
        const auto red = solid(kRed);
        const auto line = lineOf(21432);
        QVERIFY(canvas.context().drawRect(QRect(QPoint(0, 0), QPoint(99, 49)), nullptr, nullptr, red.get(),
                                          line.get(), false, true));
        const QImage image = canvas.finish();
        QCOMPARE(image.pixel(0, 25), kRed);
        QCOMPARE(image.pixel(2, 25), kRed);
        QCOMPARE(image.pixel(3, 25), kWhite);
        QCOMPARE(image.pixel(98, 25), kRed);
        QCOMPARE(image.pixel(99, 25), kWhite);
        QCOMPARE(image.pixel(50, 0), kRed);
        QCOMPARE(image.pixel(50, 48), kRed);
        QCOMPARE(image.pixel(50, 49), kWhite);
    }

    void fillsWithoutOutline()
    {
        Canvas canvas;
        const auto blue = solid(kBlue);
        CNoFill none;
        const auto line = lineOf(12700);
        // A no-fill line fill strokes nothing: the fill alone covers the inclusive rectangle.
        QVERIFY(canvas.context().drawRect(QRect(QPoint(10, 10), QPoint(19, 19)), nullptr, blue.get(), &none,
                                          line.get(), false, false));
        const QImage image = canvas.finish();
        QCOMPARE(image.pixel(10, 10), kBlue);
        QCOMPARE(image.pixel(19, 19), kBlue);
        QCOMPARE(image.pixel(20, 20), kWhite);
        QCOMPARE(countPainted(image), 100);
    }

    void lines()
    {
        Canvas canvas;
        const auto red = solid(kRed);
        const auto line = lineOf(7144); // 1 pixel
        QVERIFY(canvas.context().drawLine(10, 20, 90, 20, nullptr, red.get(), line.get()));
        QVERIFY(canvas.context().drawLineF(10.4, 40.5, 90, 70, nullptr, red.get(), line.get()));
        QVERIFY(!canvas.context().drawLine(0, 0, 5, 5, nullptr, nullptr, line.get()));
        const QImage image = canvas.finish();
        // Horizontal: drawn without antialiasing, one crisp row.
        QCOMPARE(image.pixel(50, 20), kRed);
        QCOMPARE(image.pixel(50, 19), kWhite);
        QCOMPARE(image.pixel(50, 21), kWhite);
        // Slanted: antialiased, so some pixels are blended.
        bool blended = false;
        for (int y = 50; y <= 62; ++y) {
            const QRgb p = image.pixel(50, y);
            blended = blended || (p != kWhite && p != kRed);
        }
        QVERIFY(blended);
    }

    void polygonsAndPaths()
    {
        Canvas canvas;
        const auto blue = solid(kBlue);
        const QPoint one[] = {{5, 5}};
        QVERIFY(!canvas.context().drawPolygon(one, 1, nullptr, blue.get(), nullptr, nullptr, QRect()));
        const QPoint triangle[] = {{10, 90}, {50, 10}, {90, 90}};
        QVERIFY(canvas.context().drawPolygon(triangle, 3, nullptr, blue.get(), nullptr, nullptr,
                                             QRect(10, 10, 81, 81)));
        QPainterPath path;
        path.addRect(0, 0, 5, 5);
        QVERIFY(!canvas.context().drawPath(path, nullptr, nullptr, nullptr, nullptr, QRect(0, 0, 5, 5)));
        const QImage image = canvas.finish();
        QCOMPARE(image.pixel(50, 70), kBlue);
        QCOMPARE(image.pixel(15, 20), kWhite);
    }

    void ellipses()
    {
        Canvas canvas;
        const auto red = solid(kRed);
        QVERIFY(
            !canvas.context().drawEllipse(QRect(10, 10, 1, 40), nullptr, red.get(), nullptr, nullptr, true));
        QVERIFY(canvas.context().drawEllipse(QRect(0, 0, 100, 100), &*canvas.chart, red.get(), nullptr,
                                             nullptr, true));
        const QImage image = canvas.finish();
        // Shaded: lighter towards the upper left, darker towards the lower right.
        const QColor light = image.pixelColor(30, 30);
        const QColor dark = image.pixelColor(75, 75);
        QVERIFY(light.green() > 100);
        QVERIFY(dark.red() < 200);
        QCOMPARE(image.pixel(2, 2), kWhite);
    }

    void markers_data()
    {
        QTest::addColumn<int>("symbol");
        QTest::addColumn<QPoint>("inside");
        QTest::addColumn<QPoint>("outside");
        // Centre (50, 50), size 7: d = 7, t = 2.
        // clang-format off
        QTest::newRow("circle")   << int(MarkerCircle)   << QPoint(50, 50) << QPoint(44, 44);
        QTest::newRow("dash")     << int(MarkerDash)     << QPoint(44, 52) << QPoint(50, 53);
        QTest::newRow("diamond")  << int(MarkerDiamond)  << QPoint(50, 45) << QPoint(45, 45);
        QTest::newRow("dot")      << int(MarkerDot)      << QPoint(56, 50) << QPoint(46, 50);
        QTest::newRow("picture")  << int(MarkerPicture)  << QPoint(44, 44) << QPoint(42, 42);
        QTest::newRow("plus")     << int(MarkerPlus)     << QPoint(50, 44) << QPoint(45, 45);
        QTest::newRow("square")   << int(MarkerSquare)   << QPoint(43, 43) << QPoint(42, 42);
        QTest::newRow("star")     << int(MarkerStar)     << QPoint(45, 45) << QPoint(47, 44);
        QTest::newRow("triangle") << int(MarkerTriangle) << QPoint(50, 55) << QPoint(44, 44);
        QTest::newRow("x")        << int(MarkerX)        << QPoint(50, 50) << QPoint(50, 44);
        // clang-format on
    }
    void markers()
    {
        QFETCH(int, symbol);
        QFETCH(QPoint, inside);
        QFETCH(QPoint, outside);
        Canvas canvas;
        const auto red = solid(kRed);
        const auto line = lineOf(7144);
        CNoFill none;
        // Plus, star and x draw their lines; the others their filled shape.
        const bool lined = symbol == MarkerPlus || symbol == MarkerStar || symbol == MarkerX;
        QVERIFY(canvas.context().drawMarker(symbol, 50, 50, nullptr,
                                            lined ? static_cast<CShapeFillStyle*>(&none) : red.get(), 7,
                                            red.get(), lined ? line.get() : nullptr, false, false));
        const QImage image = canvas.finish();
        QVERIFY2(painted(image, inside.x(), inside.y()), "inside");
        QVERIFY2(!painted(image, outside.x(), outside.y()), "outside");
        QVERIFY(paintedBounds(image).adjusted(-1, -1, 1, 1).contains(QRect(QPoint(43, 48), QPoint(57, 52))) ||
                symbol == MarkerDot);
    }

    void markerSizes()
    {
        Canvas canvas;
        const auto red = solid(kRed);
        QVERIFY(!canvas.context().drawMarker(MarkerAuto, 50, 50, nullptr, red.get(), 7, nullptr, nullptr,
                                             false, false));
        QVERIFY(!canvas.context().drawMarker(MarkerNone, 50, 50, nullptr, red.get(), 7, nullptr, nullptr,
                                             false, false));
        // Size 7: the dash is (cx - 7, cy - 2, cx + 7, cy + 2).
        QVERIFY(canvas.context().drawMarker(MarkerDash, 50, 50, nullptr, red.get(), 7, nullptr, nullptr,
                                            false, false));
        const QImage image = canvas.finish();
        QCOMPARE(paintedBounds(image), QRect(QPoint(43, 48), QPoint(57, 52)));
    }

    void pieSlices()
    {
        Canvas canvas;
        const auto red = solid(kRed);
        QVERIFY(canvas.context().drawPieSlice(QRectF(0, 0, 100, 100), nullptr, red.get(), nullptr, nullptr, 0,
                                              M_PI / 2, QRectF(0, 0, 100, 100)));
        const QImage image = canvas.finish();
        QCOMPARE(image.pixel(75, 25), kRed); // upper right quadrant: from 0 counter-clockwise
        QCOMPARE(image.pixel(25, 25), kWhite);
        QCOMPARE(image.pixel(75, 75), kWhite);
    }

    void ringSectors()
    {
        Canvas canvas;
        const auto blue = solid(kBlue);
        QVERIFY(canvas.context().drawRingSector(QRectF(25, 25, 50, 50), QRectF(0, 0, 100, 100), nullptr,
                                                blue.get(), nullptr, nullptr, 0, M_PI));
        const QImage image = canvas.finish();
        QCOMPARE(image.pixel(50, 10), kBlue);  // the upper half of the ring
        QCOMPARE(image.pixel(50, 45), kWhite); // the hole
        QCOMPARE(image.pixel(50, 90), kWhite); // the lower half
    }

    void rotatedTextBoxes()
    {
        QFont font(QStringLiteral("Carlito"));
        font.setPixelSize(14);
        QRect flat, turned;
        {
            Canvas canvas(200, 200);
            canvas.context().drawTextBox(QStringLiteral("WWWWWW"), QRectF(50, 90, 100, 20), font, Qt::black,
                                         0, 100, 100, nullptr, nullptr, nullptr);
            flat = paintedBounds(canvas.finish());
        }
        {
            Canvas canvas(200, 200);
            canvas.context().drawTextBox(QStringLiteral("WWWWWW"), QRectF(50, 90, 100, 20), font, Qt::black,
                                         5400000, 100, 100, nullptr, nullptr, nullptr);
            turned = paintedBounds(canvas.finish());
        }
        QVERIFY(flat.width() > 2 * flat.height());
        QVERIFY(turned.height() > 2 * turned.width()); // a quarter turn about the centre
        QVERIFY(qAbs(turned.center().x() - 100) <= 3 && qAbs(turned.center().y() - 100) <= 3);
    }

    void textWithBox()
    {
        Canvas canvas(200, 100);
        CShapeProperties box;
        box.fill = solid(kBlue);
        QFont font(QStringLiteral("Carlito"));
        font.setPixelSize(12);
        canvas.context().drawText(QStringLiteral("Hi"), Qt::AlignCenter, QRectF(10.4, 10.4, 60, 30), font,
                                  Qt::white, 0, 0, 0, &box);
        QFont previous(QStringLiteral("DejaVu Sans"));
        previous.setPixelSize(30);
        canvas.painter.setFont(previous);
        const QSizeF measured = canvas.context().measureText(QStringLiteral("Hello"), QRectF(0, 0, 200, 100),
                                                             font, QTextOption());
        QVERIFY(measured.width() > measured.height() && measured.height() < 20);
        QCOMPARE(canvas.painter.font().pixelSize(), 30); // the painter's font is back
        const QImage image = canvas.finish();
        QCOMPARE(image.pixel(10, 10), kBlue);
        QCOMPARE(image.pixel(69, 39), kBlue);
        QCOMPARE(image.pixel(70, 40), kWhite);
    }

    void rotatedText()
    {
        Canvas canvas(200, 200);
        QFont font(QStringLiteral("Carlito"));
        font.setPixelSize(14);
        // A quarter turn clockwise about (100, 100): the text runs downwards from there.
        canvas.context().drawText(QStringLiteral("WWWWWW"), Qt::AlignLeft | Qt::AlignTop,
                                  QRectF(0, 0, 100, 20), font, Qt::black, 100, 100, 5400000, nullptr);
        const QRect bounds = paintedBounds(canvas.finish());
        QVERIFY(bounds.height() > 2 * bounds.width());
        QVERIFY(bounds.top() >= 98 && bounds.right() <= 101);
    }

    void contextState()
    {
        Canvas canvas;
        QCOMPARE(canvas.context().device(), static_cast<QPaintDevice*>(&canvas.image));
        QVERIFY(canvas.painter.testRenderHint(QPainter::Antialiasing));
        canvas.context().clipTo(QRect(0, 0, 10, 10));
        const auto red = solid(kRed);
        canvas.context().drawRect(QRect(0, 0, 50, 50), nullptr, red.get(), nullptr, nullptr, false, false);
        canvas.context().clipOff();
        const QImage image = canvas.finish();
        QCOMPARE(image.pixel(5, 5), kRed);
        QCOMPARE(image.pixel(20, 20), kWhite);
        QVERIFY(!canvas.painter.isActive());
        QVERIFY(!canvas.chart->paintContext.painter);
    }
};

QTEST_MAIN(TestChartPrimitives)
#include "tst_chart_primitives.moc"
