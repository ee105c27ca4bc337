// Pixel probes of the grid painter: grid lines, headers, selection tint and
// frame, freeze lines, borders, overflow, rotated text, controls, marks and
// outline bands.

#include "support/hostile_replies.h"
#include "support/image_probes.h"
#include "ui/sheetview/grid_fixture.h"

#include "sheet/io/cell_comment.h"
#include "sheet/pivot/pivot_table.h"
#include "ui/sheetview/painting/grid_painter.h"

#include <QtTest>

using namespace KS;
using namespace GridTest;

using KSTest::inkIn;

namespace {

using PaintFixture = GridFixture;

QRgb rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

// Pixels of an area dark enough to be text.
int darkIn(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 100;
    }
    return n;
}

} // namespace

class TestGridPainter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setLogicalDpiOverride(96); }

    void gridHeadersAndTint()
    {
        PaintFixture f;
        CellStyle red = f.style();
        red.fillColor = QColor(255, 0, 0);
        applyStyle(f.sheet, 3, 3, red);
        f.view->setSelection(2, 2, 3, 4, false, true, false, false);
        const QImage image = f.shot();
        // Grid line at the left edge of column E, row 8 (x 385, y 160-179).
        QCOMPARE(image.pixel(385, 170), rgb(0xDA, 0xDC, 0xDD));
        QCOMPARE(image.pixel(400, 160), rgb(0xDA, 0xDC, 0xDD));
        // Header colour in the corner and an unselected column header.
        QCOMPARE(image.pixel(10, 10), rgb(0xE3, 0xEB, 0xF1));
        QCOMPARE(image.pixel(390, 3), rgb(0xE3, 0xEB, 0xF1));
        // Selected header: tinted header colour.
        QCOMPARE(image.pixel(135, 3), CGridPainter::selectionTint(QColor(0xE3, 0xEB, 0xF1)).rgb());
        // Current cell untinted, other selected cells tinted; a red fill mixes.
        QCOMPARE(image.pixel(150, 50), rgb(255, 255, 255));
        QCOMPARE(image.pixel(150, 75), rgb(181, 218, 255));
        QCOMPARE(image.pixel(240, 50), rgb(181, 218, 255));
        QCOMPARE(image.pixel(240, 70), rgb(181, 55, 92));
        // The frame: 3 px black around B2:C4.
        QCOMPARE(image.pixel(130, 70), rgb(0, 0, 0));
        QCOMPARE(image.pixel(299, 70), rgb(0, 0, 0));
        QCOMPARE(image.pixel(200, 99), rgb(0, 0, 0));
    }

    void noFrameForTwoRanges()
    {
        PaintFixture f;
        f.view->setSelection(2, 2, 3, 4, false, true, false, false);
        f.view->setSelection(6, 8, 6, 8, true, false, false, false);
        const QImage image = f.shot();
        QVERIFY(image.pixel(299, 70) != rgb(0, 0, 0));
        QVERIFY(image.pixel(200, 99) != rgb(0, 0, 0));
        // Both ranges still tinted.
        QCOMPARE(image.pixel(240, 50), rgb(181, 218, 255));
        QCOMPARE(image.pixel(470, 175), rgb(181, 218, 255));
    }

    void freezeLinesAcrossTheView()
    {
        PaintFixture f;
        f.sheet->setFrozenColumnCount(2);
        f.sheet->setFrozenRowCount(3);
        f.view->rebuild();
        const QImage image = f.shot();
        const int x = 45 + 2 * 85, y = 20 + 3 * 20;
        for (int probe : {5, 300, 599})
            QCOMPARE(image.pixel(x, probe), rgb(0, 0, 0));
        for (int probe : {5, 400, 799})
            QCOMPARE(image.pixel(probe, y), rgb(0, 0, 0));
    }

    void gridLinesOffAndFilledCells()
    {
        PaintFixture f;
        CellStyle fill = f.style();
        fill.fillColor = QColor(0, 128, 255);
        applyStyle(f.sheet, 3, 3, fill);
        CellStyle none = f.style();
        none.borders.top = side(BorderNotSet);
        f.sheet->cell(5, 5).setStyle(f.book.styleCache().cellStyles.intern(none));
        QImage image = f.shot();
        // No grid line around the filled cell C3 (x 215-299, y 60-79).
        QCOMPARE(image.pixel(215, 70), rgb(0, 128, 255));
        QCOMPARE(image.pixel(300, 70), rgb(255, 255, 255));
        QCOMPARE(image.pixel(250, 80), rgb(255, 255, 255));
        // A "none" top side: neither border nor grid line.
        QCOMPARE(image.pixel(420, 100), rgb(255, 255, 255));
        QCOMPARE(image.pixel(420, 120), rgb(0xDA, 0xDC, 0xDD));
        f.sheet->showGridLines = 0;
        image = f.shot();
        QCOMPARE(image.pixel(420, 120), rgb(255, 255, 255));
        QCOMPARE(image.pixel(385, 170), rgb(255, 255, 255));
    }

    void borderLines_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<int>>("column");
        // The top side of C3 (x 215-299, top y 60) probed at x 250, y 57 to 63:
        // 1 black, 0 white, -1 grid colour.
        // clang-format off
        QTest::newRow("thin")   << 1 << QList<int>{0, 0, 0, 1, 0, 0, 0};
        QTest::newRow("medium") << 2 << QList<int>{0, 0, 1, 1, 0, 0, 0};
        QTest::newRow("thick")  << 5 << QList<int>{0, 0, 1, 1, 1, 0, 0};
        QTest::newRow("double") << 6 << QList<int>{0, 0, 1, 0, 1, 0, 0};
        // clang-format on
    }

    void borderLines()
    {
        QFETCH(int, style);
        QFETCH(QList<int>, column);
        PaintFixture f;
        CellStyle s = f.style();
        s.borders.top = side(BorderLineStyle(style));
        f.sheet->cell(3, 3).setStyle(f.book.styleCache().cellStyles.intern(s));
        const QImage image = f.shot();
        for (int i = 0; i < column.size(); ++i) {
            const QRgb expected = column[i] == 1 ? rgb(0, 0, 0) : rgb(255, 255, 255);
            QCOMPARE(image.pixel(250, 57 + i), expected);
        }
    }

    void dashBrushes()
    {
        PaintFixture f;
        CellStyle s = f.style();
        s.borders.top = side(BorderDotted, 0xFFFF0000);
        f.sheet->cell(3, 3).setStyle(f.book.styleCache().cellStyles.intern(s));
        const QImage image = f.shot();
        // "11001100": two red pixels, two transparent ones over white.
        int red = 0, white = 0;
        for (int x = 220; x < 260; ++x) {
            if (image.pixel(x, 60) == rgb(255, 0, 0))
                ++red;
            else if (image.pixel(x, 60) == rgb(255, 255, 255))
                ++white;
        }
        QVERIFY(red >= 18 && red <= 22);
        QCOMPARE(red + white, 40);
    }

    void cornerJoinScreenshot()
    {
        // Boxes of double and thick borders meeting at corners; saved for a look
        // and probed where the joins must close the corner.
        PaintFixture f;
        CellStyle dbl = f.style();
        dbl.borders.left = dbl.borders.top = dbl.borders.right = dbl.borders.bottom = side(BorderDouble);
        CellStyle thick = f.style();
        thick.borders.left = thick.borders.top = thick.borders.right = thick.borders.bottom =
            side(BorderThick);
        for (int r = 2; r <= 3; ++r) {
            for (int c = 2; c <= 3; ++c)
                applyStyle(f.sheet, c, r, dbl);
        }
        for (int r = 6; r <= 7; ++r) {
            for (int c = 2; c <= 3; ++c)
                applyStyle(f.sheet, c, r, thick);
        }
        f.sheet->setZoom(200);
        const QImage image = f.shot();
        QVERIFY(image.save(screenshotDir() + "/grid_corner_joins.png"));
        // Thick corner at C7 (x 390-559 at 200 %, y 40 + 5 * 40 = 240): no white hole.
        const QPoint corner(90 + 2 * 170, 40 + 5 * 40);
        QCOMPARE(inkIn(image, QRect(corner - QPoint(1, 1), QSize(3, 3)), rgb(255, 255, 255)), 9);
    }

    void cornerJoinGolden_data()
    {
        QTest::addColumn<int>("inner");
        QTest::addColumn<int>("outer");
        // clang-format off
        QTest::newRow("double in thick") << 6 << 5;
        QTest::newRow("thick in double") << 5 << 6;
        QTest::newRow("thin in medium")  << 1 << 2;
        QTest::newRow("double in thin")  << 6 << 1;
        // clang-format on
    }

    void cornerJoinGolden()
    {
        // Borders only (headers off, no text): the picture must stay as approved,
        // give or take anti-aliasing-free rounding of a few pixels.
        QFETCH(int, inner);
        QFETCH(int, outer);
        PaintFixture f;
        f.view->resize(300, 160);
        f.sheet->showHeaders = 0;
        CellStyle s = f.style();
        for (int r = 2; r <= 5; ++r) {
            for (int c = 2; c <= 3; ++c) {
                // An outer box around inner lines.
                s.borders.left = side(BorderLineStyle(c == 2 ? outer : inner));
                s.borders.right = side(BorderLineStyle(c == 3 ? outer : inner));
                s.borders.top = side(BorderLineStyle(r == 2 ? outer : inner));
                s.borders.bottom = side(BorderLineStyle(r == 5 ? outer : inner));
                f.sheet->cell(c, r).setStyle(f.book.styleCache().cellStyles.intern(s));
            }
        }
        const QImage image = f.shot();
        const QString name = QString("corner_%1_in_%2.png").arg(inner).arg(outer);
        QVERIFY(image.save(screenshotDir() + "/grid_" + name));
        const QImage golden(QStringLiteral(KS_TEST_SUPPORT_DIR "/../fixtures/sheetview/") + name);
        QVERIFY2(!golden.isNull(),
                 qPrintable("no approved picture; the new one is in the screenshots folder"));
        QCOMPARE(golden.size(), image.size());
        int differing = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y), b = golden.pixel(x, y);
                if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 96)
                    ++differing;
            }
        }
        QVERIFY2(differing <= 20, qPrintable(QString("%1 pixels differ").arg(differing)));
    }

    void overflowStopsBeforeText()
    {
        PaintFixture f;
        setText(f.sheet, 1, 2, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
        setText(f.sheet, 4, 2, "I");
        const QImage image = f.shot();
        // Text runs through B2 and C2 with no grid line under it...
        QVERIFY(inkIn(image, QRect(135, 42, 70, 16), rgb(255, 255, 255)) > 50);
        QVERIFY(image.pixel(130, 41) != rgb(0xDA, 0xDC, 0xDD));
        // ...and leaves the last 2 px before D2 blank.
        QCOMPARE(inkIn(image, QRect(299, 41, 1, 18), rgb(255, 255, 255)), 0);
        QCOMPARE(image.pixel(300, 50), rgb(0xDA, 0xDC, 0xDD));
    }

    void rotatedText()
    {
        PaintFixture f;
        f.sheet->rows().setSize(3, 100);
        CellStyle up = f.style();
        up.textRotation = 90;
        up.verticalAlignment = 0;
        applyStyle(f.sheet, 2, 3, up);
        setText(f.sheet, 2, 3, "upwards");
        const QImage image = f.shot();
        QVERIFY(image.save(screenshotDir() + "/grid_rotated_text.png"));
        // Reading upwards from the bottom: ink spread over the cell's height, in a narrow column.
        const QRect cell(130, 60, 85, 100);
        int top = 1000, bottom = -1, left = 1000, right = -1;
        for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
            for (int x = cell.left() + 1; x < cell.right(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    top = qMin(top, y), bottom = qMax(bottom, y), left = qMin(left, x),
                    right = qMax(right, x);
                }
            }
        }
        QVERIFY(bottom - top > 40);
        QVERIFY(right - left < 25);
        // Top alignment starts the text at the cell's top; left alignment keeps it at the left.
        QVERIFY(top < cell.top() + 6);
        QVERIFY(left < cell.left() + 25);
    }

    void rotatedLinesShareOneBaseline()
    {
        CellPaintRecord r;
        r.font = QFont("DejaVu Sans", 10);
        r.text = "one\ntwo\nthree";
        r.textRect = QRect(0, 0, 200, 200);
        r.hAlign = 1;
        r.vAlign = 2;
        const std::vector<QPoint> lines = CGridPainter::layoutRotatedLines(r, 45);
        QCOMPARE(int(lines.size()), 3);
        QCOMPARE(lines[0].y(), lines[1].y());
        QCOMPARE(lines[1].y(), lines[2].y());
        const double u = QFontMetrics(r.font).lineSpacing() / std::sin(M_PI / 4);
        QVERIFY(std::abs(lines[1].x() - lines[0].x() - u) <= 1);
        QVERIFY(std::abs(lines[2].x() - lines[0].x() - 2 * u) <= 1);
    }

    void selectionTint_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("tint");
        // clang-format off
        QTest::newRow("white") << QColor(255, 255, 255) << QColor(181, 218, 255);
        QTest::newRow("red")   << QColor(255, 0, 0)     << QColor(181, 55, 92);
        QTest::newRow("black") << QColor(0, 0, 0)       << QColor(18, 55, 92);
        // clang-format on
    }

    void selectionTint()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, tint);
        QCOMPARE(CGridPainter::selectionTint(colour), tint);
    }

    void controlsAndMarks()
    {
        PaintFixture f;
        f.sheet->rows().setSize(3, 60);
        f.sheet->columns().setSize(3, 200);
        setControl(f.sheet, 2, 3, 5);
        f.book.radios[{2, 3}] = RadioGroupItems{{"One", "Two"}, 1};
        setControl(f.sheet, 3, 1, 7);
        f.book.checks[{3, 1}] = CheckBoxState{"", 1};
        setControl(f.sheet, 3, 3, 9);
        f.book.bars[{3, 3}] = ScrollBarState{0, 10, 5, 1, false};
        setControl(f.sheet, 2, 5, 6);
        setControl(f.sheet, 4, 5, 2);
        CellComment comment;
        comment.rect = QRect(0, 0, 10000, 5000);
        comment.html = "<b>note</b>";
        f.sheet->cell(2, 7).setComment(f.book.commentPool().intern(std::move(comment)));
        const QImage image = f.shot();
        QVERIFY(image.save(screenshotDir() + "/grid_controls.png"));
        const SheetPane& pane = f.view->panes()[0];
        const CellPaintRecord& radio = f.raw(2, 3);
        // Both indicators drawn, the caption of the second item too.
        QVERIFY(inkIn(image, radio.items[0], rgb(255, 255, 255)) > 10);
        QVERIFY(inkIn(image, radio.items[2], rgb(255, 255, 255)) > 10);
        QVERIFY(inkIn(image, radio.items[3], rgb(255, 255, 255)) > 5);
        // Check box indicator.
        QVERIFY(inkIn(image, f.raw(3, 1).items[0], rgb(255, 255, 255)) > 10);
        // Scroll bar: #EBEBEB inside the thumb, black arrows in the buttons.
        const ScrollBarGeometry& bar = *f.raw(3, 3).scrollBar;
        QCOMPARE(image.pixel(bar.thumb.center()), rgb(0xEB, 0xEB, 0xEB));
        QCOMPARE(image.pixel(bar.firstButton.center()), rgb(0, 0, 0));
        QCOMPARE(image.pixel(bar.secondButton.center()), rgb(0, 0, 0));
        // Attachment: painted by the workbook.
        QVERIFY(f.book.controlPaints > 0);
        QCOMPARE(image.pixel(f.raw(2, 5).cellRect.center()), rgb(0, 0x80, 0));
        // Comment mark: red triangle at the top-right corner of B7 (x 130-214, y 180).
        const QRect b7 = f.raw(2, 7).cellRect;
        QCOMPARE(image.pixel(b7.right() - 1, b7.top() + 1), rgb(255, 0, 0));
        QVERIFY(image.pixel(b7.right() - 8, b7.top() + 1) != rgb(255, 0, 0));
        Q_UNUSED(pane);
    }

    void scrollBarArrowsFollowZoom()
    {
        auto arrowInk = [](int zoom, bool vertical) {
            PaintFixture f;
            f.sheet->columns().setSize(2, 200);
            f.sheet->rows().setSize(2, 100);
            setControl(f.sheet, 2, 2, 9);
            f.book.bars[{2, 2}] = ScrollBarState{0, 10, 5, 1, vertical};
            f.sheet->setZoom(zoom);
            const QImage image = f.shot();
            const QRect button = f.raw(2, 2).scrollBar->firstButton.adjusted(1, 1, -1, -1);
            int n = 0, minY = 10000, maxY = -1;
            for (int y = button.top(); y <= button.bottom(); ++y) {
                for (int x = button.left(); x <= button.right(); ++x) {
                    if (image.pixel(x, y) == qRgb(0, 0, 0))
                        ++n, minY = qMin(minY, y), maxY = qMax(maxY, y);
                }
            }
            return std::make_pair(n, maxY - minY);
        };
        const auto normal = arrowInk(100, false);
        const auto doubled = arrowInk(200, false);
        QVERIFY(doubled.first >= 3 * normal.first);
        // A vertical bar's arrow points up: wider than tall.
        const auto up = arrowInk(100, true);
        QVERIFY(up.second <= 6);
    }

    void outlineBands()
    {
        PaintFixture f;
        for (int r = 3; r <= 5; ++r)
            f.sheet->rows().setOutlineLevel(r, 1);
        f.sheet->rows().setMaxOutlineLevel(1);
        f.sheet->columns().setOutlineLevel(2, 1);
        f.sheet->columns().setMaxOutlineLevel(1);
        f.sheet->columns().setSize(3, 6);
        const QImage image = f.shot();
        QVERIFY(image.save(screenshotDir() + "/grid_outline_bands.png"));
        const SheetPane& pane = f.view->panes()[0];
        QVERIFY(!pane.rowGutter.isEmpty());
        QVERIFY(!pane.columnGutter.isEmpty());
        // Level button boxes in #A0A0A0 with their numbers.
        const QRect level1 = pane.rowLevelButtons[0];
        QCOMPARE(image.pixel(level1.topLeft()), rgb(0xA0, 0xA0, 0xA0));
        QVERIFY(inkIn(image, level1.adjusted(2, 2, -2, -2), rgb(0xE3, 0xEB, 0xF1)) > 3);
        // The group's bar runs beside rows 3 to 5 in the row band.
        const int barX = pane.rowLevelButtons[0].center().x();
        const CellPaintRecord* row4 = pane.findCell(1, 4);
        QVERIFY(row4);
        QCOMPARE(image.pixel(barX, row4->cellRect.center().y()), rgb(0, 0, 0));
        // Headers off: bands stay, numbered buttons go.
        f.sheet->showHeaders = 0;
        const QImage plain = f.shot();
        const SheetPane& bare = f.view->panes()[0];
        QVERIFY(!bare.rowGutter.isEmpty());
        int dark = 0;
        const QRect button = bare.rowLevelButtons[0];
        for (int y = button.top(); y <= button.bottom(); ++y) {
            for (int x = button.left(); x <= button.right(); ++x)
                dark += image.valid(x, y) && plain.pixel(x, y) == rgb(0xA0, 0xA0, 0xA0) ? 1 : 0;
        }
        QCOMPARE(dark, 0);
    }

    // A table whose layout failed is covered by a grey box; once laid out it
    // shows its cells again.
    void invalidPivotTableCovered()
    {
        PaintFixture f;
        auto table = std::make_unique<CPivotTable>(f.sheet, QString());
        CPivotTable* pivot = table.get();
        pivot->location = makeRange(2, 2, 4, 6);
        QVERIFY(!pivot->layout());
        QCOMPARE(pivot->layoutError, QStringLiteral("Invalid pivot cache"));
        f.sheet->pivotTables().push_back(std::move(table));
        QImage image = f.shot();
        // B2:D6 spans x 130-384, y 40-139; its corner and its far side are grey.
        QCOMPARE(QColor(image.pixel(133, 43)), QColor(Qt::lightGray));
        QCOMPARE(QColor(image.pixel(380, 136)), QColor(Qt::lightGray));
        QCOMPARE(image.pixel(390, 136), rgb(255, 255, 255));
        // The reason is written on the box.
        QVERIFY(darkIn(image, QRect(135, 45, 245, 90)) > 20);

        pivot->layoutState = PivotLaidOut;
        image = f.shot();
        QCOMPARE(image.pixel(133, 43), rgb(255, 255, 255));
    }

    // A failed table of hundreds of thousands of rows: a paint costs what the
    // view shows, and the box, with its reason in the middle of the table, is
    // drawn wherever the view is. Columns are 85 px, rows 20 px and the headers
    // 45 x 20 px; the view starts at column H, ten rows above the table's
    // middle, so that the middle of B2:T<last> is at x 342 and about y 230.
    void invalidPivotTableCostsWhatIsVisible_data()
    {
        QTest::addColumn<int>("lastRow");
        QTest::newRow("B2:T1000") << 1000;
        QTest::newRow("B2:T50000") << 50000;
        QTest::newRow("B2:T200000") << 200000;
    }

    void invalidPivotTableCostsWhatIsVisible()
    {
        QFETCH(int, lastRow);
        PaintFixture f;
        auto table = std::make_unique<CPivotTable>(f.sheet, QString());
        table->location = makeRange(2, 2, 20, lastRow);
        QVERIFY(!table->layout());
        f.sheet->pivotTables().push_back(std::move(table));
        f.sheet->columns().setFirstScrollableIndex(8);
        f.sheet->rows().setFirstScrollableIndex(2 + (lastRow - 1) / 2 - 10);
        f.shot(); // fonts and glyphs cached once
        KSTest::MemoryPeak peak;
        QVERIFY(peak.start());
        const QImage image = f.shot();
        // The view's own picture is 800 x 600 x 4 bytes, made and converted
        // (about 6 MiB); a box of the table's size would be 129 MB at B2:T1000.
        QVERIFY2(peak.growth() < 16 * 1024 * 1024, qPrintable(QString::number(peak.growth())));
        // The whole content is the box; its reason is written in its middle.
        for (const QPoint& p : {QPoint(48, 23), QPoint(797, 23), QPoint(48, 597), QPoint(797, 597)})
            QCOMPARE(QColor(image.pixel(p)), QColor(Qt::lightGray));
        QVERIFY(darkIn(image, QRect(342 - 100, 230 - 20, 200, 40)) > 20);
        QCOMPARE(inkIn(image, QRect(50, 300, 740, 290), QColor(Qt::lightGray).rgb()), 0);
    }

    void pivotPictureByResolution_data()
    {
        QTest::addColumn<bool>("filter");
        QTest::addColumn<int>("sort");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("index");
        // clang-format off
        QTest::newRow("plain at 96")          << false << 0 << 96.0  << 0;
        QTest::newRow("filter ZA at 96")      << true  << 2 << 96.0  << 5;
        QTest::newRow("filter ZA at 144")     << true  << 2 << 144.0 << 11;
        QTest::newRow("combo AZ at 97")       << false << 1 << 97.0  << 7;
        QTest::newRow("plain at 72")          << false << 0 << 72.0  << 0;
        // clang-format on
    }

    void pivotPictureByResolution()
    {
        QFETCH(bool, filter);
        QFETCH(int, sort);
        QFETCH(double, dpi);
        QFETCH(int, index);
        QCOMPARE(CGridPainter::pivotPixmapIndex(filter, sort, CGridPainter::usesLargePivotPixmaps(dpi)),
                 index);
        PaintFixture f; // registers the pictures
        QCOMPARE(QPixmap(":/images/PivotFilterZA17", "BMP").size(), QSize(17, 17));
        QCOMPARE(QPixmap(":/images/PivotFilterZA34", "BMP").size(), QSize(34, 34));
    }
};

QTEST_MAIN(TestGridPainter)
#include "tst_grid_painter.moc"
