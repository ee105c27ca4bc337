// Cell texts drawn from the shaped lines kept between paints give the same
// pixels as drawText, before and after edits, and the widths the layout keeps
// are the font metrics' own.

#include "ui/sheetview/grid_fixture.h"

#include "ui/sheetview/painting/cell_text_runs.h"
#include "ui/sheetview/painting/grid_painter.h"

#include <QBackingStore>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QtTest>
#include <algorithm>

using namespace KS;
using namespace GridTest;

namespace {

// The view painted once from the kept lines and once through drawText alone.
struct TwoPaints
{
    QImage kept;
    QImage drawn;
};

TwoPaints paintBothWays(GridFixture& f, const QPoint& offset = QPoint())
{
    f.view->refresh();
    const QRect area(QPoint(0, 0), f.view->size());
    TwoPaints both{QImage(area.size(), QImage::Format_RGB32), QImage(area.size(), QImage::Format_RGB32)};
    for (QImage* image : {&both.kept, &both.drawn}) {
        image->fill(Qt::white);
        CGridPainter painter(image, &f.book);
        if (image == &both.drawn)
            painter.setTextRuns(nullptr);
        painter.translate(offset);
        painter.paintView(*f.view, f.sheet, area);
    }
    return both;
}

// Cells of every alignment, overflowing, clipped and blocked, in several
// fonts, colours and scripts; tabs, bidi and decorated fonts take drawText.
void fillSheet(GridFixture& f)
{
    const QStringList texts = {"Text 12",
                               "a long text that overflows into the next cells",
                               "Ünïcödé çàfé ñ",
                               "fi ffl AV To Wa",
                               "  leading",
                               "trailing  ",
                               "tab\there",
                               "שלום עולם",
                               "مرحبا",
                               "x",
                               "WWWWWWWWWWWWWWWW",
                               "(1,234.50)"};
    int row = 1;
    for (int h = 0; h <= 3; ++h) {
        for (int v = 0; v <= 2; ++v) {
            CellStyle style = f.style();
            style.horizontalAlignment = qint8(h);
            style.verticalAlignment = qint8(v);
            if (v == 1)
                style.font.setBold(true);
            if (h == 2)
                style.font.setItalic(true);
            if (h == 3 && v == 2)
                style.font.setUnderline(true);
            if (h == 1 && v == 0)
                style.textColor = QColor(0x20, 0x60, 0xC0);
            if (h == 0 && v == 2)
                style.font.setPointSizeF(7);
            if (h == 3 && v == 0)
                style.font.setPointSizeF(16);
            for (int c = 1; c <= 12; ++c) {
                if ((c + row) % 4 == 0)
                    continue;
                applyStyle(f.sheet, c, row, style);
                setText(f.sheet, c, row, texts[(c + row) % texts.size()]);
            }
            setNumber(f.sheet, 13, row, row * 1234.5678);
            applyStyle(f.sheet, 13, row, style);
            ++row;
        }
    }
    // A short row clips the text vertically; narrow columns clip it sideways,
    // down to text rectangles narrower than the cell margins.
    f.sheet->rows().setSize(4, 6);
    f.sheet->columns().setSize(5, 9);
    f.sheet->columns().setSize(6, 3);
    f.sheet->columns().setSize(7, 2);
    // Among them a merged area, controls, a wrapped and a rotated text (drawn
    // by drawText) and a selection tint.
    setText(f.sheet, 2, 14, "merged across three columns and two rows");
    f.sheet->store().mergedCells.add(makeRange(2, 14, 4, 15));
    setControl(f.sheet, 9, 2, 2);
    setControl(f.sheet, 10, 3, 4);
    CellStyle wrapped = f.style();
    wrapped.wrapText = 1;
    applyStyle(f.sheet, 11, 4, wrapped);
    setText(f.sheet, 11, 4, "wrapped over lines");
    CellStyle rotated = f.style();
    rotated.textRotation = 30;
    applyStyle(f.sheet, 12, 5, rotated);
    setText(f.sheet, 12, 5, "slanted");
    f.view->setSelection(1, 1, 3, 3, false, true, false, false);
}

// Largest difference of one colour channel between two images of one size,
// and how many pixels differ at all.
struct Difference
{
    int largest = 0;
    int pixels = 0;
};

Difference difference(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (pa[x] == pb[x])
                continue;
            ++d.pixels;
            d.largest = std::max({d.largest, qAbs(qRed(pa[x]) - qRed(pb[x])),
                                  qAbs(qGreen(pa[x]) - qGreen(pb[x])), qAbs(qBlue(pa[x]) - qBlue(pb[x]))});
        }
    }
    return d;
}

} // namespace

class TestGridTextRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setLogicalDpiOverride(96); }

    void samePixelsAsDrawText_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("frozenColumns");
        QTest::addColumn<int>("frozenRows");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("zoom 100") << 100 << 0 << 0 << QPoint();
        QTest::newRow("zoom 25") << 25 << 0 << 0 << QPoint();
        QTest::newRow("zoom 75") << 75 << 0 << 0 << QPoint();
        QTest::newRow("zoom 150, four panes") << 150 << 2 << 3 << QPoint();
        QTest::newRow("zoom 400") << 400 << 0 << 0 << QPoint();
        QTest::newRow("moved by whole pixels") << 100 << 1 << 1 << QPoint(7, -3);
    }

    void samePixelsAsDrawText()
    {
        QFETCH(int, zoom);
        QFETCH(int, frozenColumns);
        QFETCH(int, frozenRows);
        QFETCH(QPoint, offset);
        GridFixture f;
        fillSheet(f);
        f.sheet->setZoom(zoom);
        f.sheet->setFrozenColumnCount(frozenColumns);
        f.sheet->setFrozenRowCount(frozenRows);
        f.view->rebuild();
        CCellTextRuns::instance()->clear();
        const TwoPaints both = paintBothWays(f, offset);
        // The kept lines were used, and drew what drawText draws.
        QVERIFY(CCellTextRuns::instance()->size() > 0);
        // Where glyphs of tiny texts overlap, their coverage is blended once
        // instead of glyph after glyph: a level apart at most.
        const Difference d = difference(both.kept, both.drawn);
        QVERIFY2(d.largest <= 1, qPrintable(QString::number(d.largest)));
        // Painting again from the warm cache changes nothing.
        QCOMPARE(paintBothWays(f, offset).kept, both.kept);
    }

    void editsFindNewLines()
    {
        GridFixture f;
        fillSheet(f);
        const QImage before = paintBothWays(f).kept;

        setText(f.sheet, 1, 2, "changed text, longer than before");
        setNumber(f.sheet, 13, 5, -0.25);
        CellStyle bold = f.style();
        bold.font.setBold(true);
        bold.font.setPointSizeF(12);
        applyStyle(f.sheet, 2, 3, bold);
        TwoPaints both = paintBothWays(f);
        QVERIFY(both.kept != before);
        QCOMPARE(both.kept, both.drawn);

        f.sheet->setZoom(130);
        f.view->rebuild();
        both = paintBothWays(f);
        QCOMPARE(both.kept, both.drawn);
    }

    // On screen the texts go straight into the window's image and match
    // the engine's own drawing of them.
    void windowPaintMatchesTheEngine()
    {
        GridFixture f;
        fillSheet(f);
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        CCellTextRuns::instance()->clear();
        f.view->refresh();
        f.view->repaint();
        QVERIFY(CCellTextRuns::instance()->maskBytes() > 0);
        QBackingStore* store = f.view->backingStore();
        QVERIFY(store && store->paintDevice()->devType() == QInternal::Image);
        const QImage& window = *static_cast<QImage*>(store->paintDevice());
        const QPoint at = f.view->mapTo(f.view->window(), QPoint(0, 0));
        const QImage shown = window.copy(QRect(at, f.view->size())).convertToFormat(QImage::Format_RGB32);
        // A pixmap's painter draws the glyphs through the engine.
        const QImage drawn = f.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), drawn.size());
        QVERIFY(difference(shown, drawn).largest <= 1);
    }

    // A paint limited to a region by its device (a window's exposed part)
    // writes no text, fill or grid line outside it.
    void textsStayInsideTheSystemClip()
    {
        GridFixture f;
        fillSheet(f);
        f.view->refresh();
        const QRect area(QPoint(0, 0), f.view->size());
        QImage before(area.size(), QImage::Format_RGB32);
        before.fill(Qt::white);
        {
            CGridPainter painter(&before, &f.book);
            painter.paintView(*f.view, f.sheet, area);
        }
        setText(f.sheet, 1, 2, "WWWWWWWWWWWWWWWWWWWWWWWW");
        CellStyle filled = f.style();
        filled.fillColor = QColor(0xFF, 0xC0, 0x00);
        applyStyle(f.sheet, 1, 2, filled);
        f.view->refresh();
        const QRect cell = f.raw(1, 2).cellRect;
        QVERIFY(!cell.isEmpty());
        const QRegion outside = QRegion(area) - QRegion(cell.adjusted(0, 0, 200, 0));
        QImage kept = before.copy();
        QImage drawn = before.copy();
        for (QImage* image : {&kept, &drawn}) {
            image->paintEngine()->setSystemClip(outside);
            CGridPainter painter(image, &f.book);
            if (image == &drawn)
                painter.setTextRuns(nullptr);
            painter.paintView(*f.view, f.sheet, area);
        }
        QCOMPARE(kept.copy(cell), before.copy(cell));
        QVERIFY(difference(kept, drawn).largest <= 1);
    }

    void keptWidthsAreTheFontMetrics()
    {
        GridFixture f;
        fillSheet(f);
        f.view->refresh();
        setText(f.sheet, 2, 2, "Text 12 and more");
        f.view->refresh();
        int measured = 0;
        const SheetPane& pane = f.pane();
        for (int mr = 1; mr < pane.rowCount; ++mr) {
            for (int mc = 1; mc < pane.columnCount; ++mc) {
                const CellPaintRecord& r = *pane.record(mc, mr);
                if (r.text.isEmpty() || r.merged)
                    continue;
                QCOMPARE(r.textWidth, QFontMetrics(r.font).horizontalAdvance(r.text));
                ++measured;
            }
        }
        QVERIFY(measured > 50);
    }
};

QTEST_MAIN(TestGridTextRuns)
#include "tst_grid_text_runs.moc"
