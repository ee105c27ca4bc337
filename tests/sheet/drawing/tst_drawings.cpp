#include "core/number/units.h"
#include "sheet/chart/chart.h"
#include "sheet/drawing/base_image.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "sheet/a1_test_refs.h"

#include <QPainter>
#include <QtTest>

using namespace KS;

namespace {

// An inch is 914400 EMU, so at 96 DPI one pixel is 914400 / 96 = 9525. The value matches pixels
// only while the DPI override set in initTestCase is in force.
constexpr int kEmuPerPixel = 9525; // at 96 DPI

// Bytes starting "EMF" convert to a small red square; anything else is refused.
bool fakeEmfToSvg(const QByteArray& emf, QByteArray* svg)
{
    // On refusal the output is left unwritten, so a caller may read it only after a true result.
    if (!emf.startsWith("EMF"))
        return false;
    *svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
           "<rect width='10' height='10' fill='#ff0000'/></svg>";
    return true;
}

// Passing no end cell leaves the anchor's end at 0. Offsets and sizes keep the anchor's defaults,
// so callers that need an extent set width and height themselves.
DrawingAnchor cellAnchor(quint8 kind, const char* from, const char* to = nullptr)
{
    DrawingAnchor a;
    a.kind = kind;
    a.from = cellAt(QString::fromLatin1(from));
    a.to = to ? cellAt(QString::fromLatin1(to)) : 0;
    return a;
}

// Paints the picture over the whole 20 x 20 canvas, so (10, 10) is near the centre and (0, 0) is a
// corner. The white fill matters because tests treat any other colour as proof that something was
// drawn.
QImage paintedOn(CBaseImage& picture)
{
    QImage canvas(20, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture.paint(&painter, QRect(0, 0, 20, 20));
    // Painting is finished before the image is handed back, so the painter is no longer active on
    // the canvas.
    painter.end();
    return canvas;
}

} // namespace

class TestDrawings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setLogicalDpiOverride(96);
        // Starts from the services already installed and swaps one member, so the others survive
        // the reinstall.
        CWorkbook::Services services = CWorkbook::services();
        services.emfToSvg = fakeEmfToSvg;
        CWorkbook::installServices(services);
    }

    void newPicture()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        // The picture is not put on the sheet's list, so the test owns it. Being declared after
        // the workbook, it is destroyed before the workbook and its sheet.
        std::unique_ptr<CBaseImage> p(s->createDrawing());
        const DrawingAnchor& a = p->anchor();
        QCOMPARE(int(a.kind), int(DrawingAnchor::Absolute));
        // The OR of the two cells is 0 only when both are 0.
        QCOMPARE(a.from | a.to, 0u);
        QCOMPARE(a.fromColumnOffset + a.fromRowOffset + a.width + a.height, 0);
        QVERIFY(p->isVisible());
        QCOMPARE(p->zOrder(), 0);
        QVERIFY(p->name().isEmpty());
        QVERIFY(p->image().isNull());
        QVERIFY(!p->svgRenderer());
        QVERIFY(p->imageFormat().isEmpty());
        QVERIFY(!p->isVector());
    }

    void kindNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        // clang-format off
        QTest::newRow("one cell")                   << "oneCell"  << int(DrawingAnchor::OneCell);
        QTest::newRow("two cells")                  << "twoCell"  << int(DrawingAnchor::TwoCell);
        QTest::newRow("absolute")                   << "absolute" << int(DrawingAnchor::Absolute);
        QTest::newRow("empty reads as two cells")   << ""         << int(DrawingAnchor::TwoCell);
        QTest::newRow("unknown reads as two cells") << "anchor"   << int(DrawingAnchor::TwoCell);
        // clang-format on
    }

    void kindNames()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(DrawingAnchor::kindFromName(name)), kind);
        QCOMPARE(DrawingAnchor::kindName(DrawingAnchor::TwoCell), QStringLiteral("twoCell"));
        // A kind number out of range is written as absolute.
        QCOMPARE(DrawingAnchor::kindName(7), QStringLiteral("absolute"));
    }

    void vectorThenRaster()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        std::unique_ptr<CBaseImage> p(s->createDrawing());
        QVERIFY(p->setImageData("EMF picture"));
        QVERIFY(p->isVector());
        QCOMPARE(p->imageFormat(), QStringLiteral("emf"));
        QCOMPARE(paintedOn(*p).pixelColor(10, 10), QColor(Qt::red));

        QImage blue(4, 4, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        // Setting a raster image has to drop the earlier vector state, or the red square would
        // still be painted. The format name is given in upper case and comes back in lower case.
        p->setImage(blue, QStringLiteral("PNG"));
        QVERIFY(!p->isVector());
        QVERIFY(!p->svgRenderer());
        QCOMPARE(p->imageFormat(), QStringLiteral("png"));
        QCOMPARE(paintedOn(*p).pixelColor(10, 10), QColor(Qt::blue));
    }

    // Bytes that cannot be shown are kept for saving and shown as a placeholder.
    void unreadableBytesAreKept()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        std::unique_ptr<CBaseImage> p(s->createDrawing());
        // A false result does not mean the picture is unchanged: the bytes stay readable through
        // imageData, and the format is still reported as emf.
        QVERIFY(!p->setImageData("not a picture"));
        QVERIFY(!p->isVector());
        QVERIFY(!p->svgRenderer());
        QCOMPARE(p->imageData(), QByteArray("not a picture"));
        QCOMPARE(p->imageFormat(), QStringLiteral("emf"));
        QVERIFY(p->showsPlaceholder());
        const QImage painted = paintedOn(*p);
        QVERIFY(painted.pixelColor(0, 0) != QColor(Qt::white));   // the frame
        QVERIFY(painted.pixelColor(10, 10) != QColor(Qt::white)); // the cross
    }

    void copiedSheetKeepsVectorPicture()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        CBaseImage* p = s->createDrawing();
        s->pictures().push_back(p);
        QVERIFY(p->setImageData("EMF bytes"));
        p->setAnchor(cellAnchor(DrawingAnchor::TwoCell, "B2", "D5"));
        p->setZOrder(4);
        p->setName(QStringLiteral("Logo"));
        CSheet* copy = book.insertSheet("Copy", -1);
        copy->copyFrom(*s, nullptr, false);
        const CBaseImage* c = copy->pictures().front();
        QVERIFY(c->isVector());
        QCOMPARE(c->imageData(), QByteArray("EMF bytes"));
        // Compares pointers, so the copy must share the renderer of the source picture instead of
        // parsing the bytes again.
        QCOMPARE(c->svgRenderer(), p->svgRenderer());
        QCOMPARE(c->anchor().to, cellAt("D5"));
        QCOMPARE(c->zOrder(), 4);
        QCOMPARE(c->name(), QStringLiteral("Logo"));
    }

    void sortedByZOrder()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        for (int z : {3, 1}) {
            s->pictures().push_back(s->createDrawing());
            s->pictures().back()->setZOrder(z);
        }
        s->charts().push_back(new CChart(s));
        s->charts().back()->setZOrder(2);
        QCOMPARE(s->drawingCount(), 3);
        // drawingAt does not follow z-order: the pictures take indexes 0 and 1 and the chart comes
        // after them at 2. By depth, index 2 would be the picture with z 3.
        QCOMPARE(s->drawingAt(2), static_cast<CBaseDrawing*>(s->charts().front()));
        QList<int> order;
        for (const CBaseDrawing* d : s->drawings())
            order << d->zOrder();
        QCOMPARE(order, (QList<int>{1, 2, 3}));
    }

    // Columns are 85 px, rows 20 px, the header strips 45 x 20 px.
    void rectangles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The six numbers are pixels at zoom 100; rectangles() turns them into EMU before filling
        // the anchor.
        QTest::addColumn<QList<int>>("offsets"); // from x, from y, to x, to y, width, height in px
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("headers");
        QTest::addColumn<bool>("unzoomed");
        // A QRect built from two points includes both corners. An absolute anchor 20 px wide
        // therefore spans 55 to 75, which is 21 px, while a one-cell anchor 30 px wide spans 170
        // to 199, exactly 30.
        QTest::addColumn<QRect>("expected");
        using L = QList<int>;
        // clang-format off
        QTest::newRow("absolute, headers")    << 0 << ""   << ""   << L{10, 5, 0, 0, 20, 10} << 100 << true  << false << QRect(QPoint(55, 25), QPoint(75, 35));
        // The 21 x 11 px rectangle of zoom 100 doubles to 42 x 22, hence 20 to 61 and 10 to 31.
        QTest::newRow("absolute, zoom 200")   << 0 << ""   << ""   << L{10, 5, 0, 0, 20, 10} << 200 << false << false << QRect(QPoint(20, 10), QPoint(61, 31));
        QTest::newRow("one cell C3")          << 1 << "C3" << ""   << L{0, 0, 0, 0, 30, 15}  << 100 << false << false << QRect(QPoint(170, 40), QPoint(199, 54));
        QTest::newRow("one cell C3, headers") << 1 << "C3" << ""   << L{0, 0, 0, 0, 30, 15}  << 100 << true  << false << QRect(QPoint(215, 60), QPoint(244, 74));
        // Each column is rounded on its own: 85 px at half size becomes 43, so the left edge is 43
        // + 43 + 2 = 88. Scaling the sum, 174 / 2, would give 87.
        QTest::newRow("one cell C3, zoom 50") << 1 << "C3" << ""   << L{4, 2, 0, 0, 30, 16}  << 50  << false << false << QRect(QPoint(88, 21), QPoint(102, 28));
        // The zoom of 150 must have no effect here, so the result equals the next row's. Left is
        // 85 + 10 and right is 85 + 30 - 1 = 114. With equal row offsets the height is 0, which
        // puts the bottom one above the top.
        QTest::newRow("B2:B2 unzoomed")       << 2 << "B2" << "B2" << L{10, 0, 30, 0, 0, 0}  << 150 << false << true  << QRect(QPoint(95, 20), QPoint(114, 19));
        QTest::newRow("B2:B2 zoom 100")       << 2 << "B2" << "B2" << L{10, 0, 30, 0, 0, 0}  << 100 << false << false << QRect(QPoint(95, 20), QPoint(114, 19));
        // The end cell is measured from its own top left: D starts at 3 x 85 = 255, so right is
        // 255 + 10 - 1 = 264, and row 4 starts at 60, so bottom is 59.
        QTest::newRow("B2:D4")                << 2 << "B2" << "D4" << L{5, 0, 10, 0, 0, 0}   << 100 << false << false << QRect(QPoint(90, 20), QPoint(264, 59));
        // clang-format on
    }

    void rectangles()
    {
        QFETCH(int, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<int>, offsets);
        QFETCH(int, zoom);
        QFETCH(bool, headers);
        QFETCH(bool, unzoomed);
        QFETCH(QRect, expected);
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        s->setZoom(zoom);
        s->showHeaders = headers;
        DrawingAnchor a;
        a.kind = quint8(kind);
        a.from = from.isEmpty() ? 0 : cellAt(from);
        a.to = to.isEmpty() ? 0 : cellAt(to);
        a.fromColumnOffset = offsets[0] * kEmuPerPixel;
        a.fromRowOffset = offsets[1] * kEmuPerPixel;
        a.toColumnOffset = offsets[2] * kEmuPerPixel;
        a.toRowOffset = offsets[3] * kEmuPerPixel;
        a.width = offsets[4] * kEmuPerPixel;
        a.height = offsets[5] * kEmuPerPixel;
        std::unique_ptr<CBaseImage> p(s->createDrawing());
        p->setAnchor(a);
        QCOMPARE(s->drawingRect(p.get(), unzoomed), expected);
    }

    void usedExtentCountsVisibleDrawings()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        s->showHeaders = 0;
        CBaseImage* p = s->createDrawing();
        s->pictures().push_back(p);
        DrawingAnchor a = cellAnchor(DrawingAnchor::OneCell, "A10");
        // Column A is 85 px wide, so the picture reaches 15 px into B and the last used column is
        // 2.
        a.width = 100 * kEmuPerPixel; // into column B
        // Three rows of 20 px are filled exactly, so row 13 must not be counted.
        a.height = 60 * kEmuPerPixel; // rows 10 to 12
        p->setAnchor(a);
        QCOMPARE(s->maxUsedRowWithDrawings(), 12);
        QCOMPARE(s->maxUsedColumnWithDrawings(), 2);
        // The sheet has no cell content, so hiding its one drawing brings the used extent back to
        // 0.
        p->setVisible(false);
        QCOMPARE(s->maxUsedRowWithDrawings(), 0);
    }
};

// The Q_OBJECT class is declared in a source file, so its generated moc code has to be included
// after the class for the program to link.
QTEST_MAIN(TestDrawings)
#include "tst_drawings.moc"
