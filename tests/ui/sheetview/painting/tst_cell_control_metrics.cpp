/*
 * Pins the pixel geometry of the controls drawn in cells, and the packing of status function flags
 * into bits. Expected sizes hold at 96 dpi only, so initTestCase fixes the resolution before
 * anything is measured and cleanupTestCase lifts it again.
 */
#include "core/number/units.h"
#include "sheet/value/status_function_flags.h"
#include "ui/sheetview/painting/cell_control_metrics.h"

#include <QStyle>
#include <QtTest>

using namespace KS;

class TestCellControlMetrics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void checkBoxes_data();
    void checkBoxes();
    void buttons();
    void statusFlags();
};

void TestCellControlMetrics::initTestCase()
{
    // The sizes are measured once per process: pin the resolution first.
    setLogicalDpiOverride(96);
}

// Runs after the last test, while the application object made by QTEST_MAIN still exists, so the
// style is released before the application goes.
void TestCellControlMetrics::cleanupTestCase()
{
    releaseCellPaintStyle();
    setLogicalDpiOverride(0);
}

// Each rectangle is one pixel smaller than its size and centred in the cell of checkBoxes(), x 10
// to 109 and y 20 to 39. At 100% the side is 15: left (10 + 109 - 15) / 2 = 52, top (20 + 39 - 15)
// / 2 = 22. At 150% the box is taller than the cell and is expected to stick out, not to be
// clipped.
void TestCellControlMetrics::checkBoxes_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("size");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("100%") << 100 << 16 << QRect(52, 22, 15, 15);
    QTest::newRow("50%") << 50 << 8 << QRect(56, 26, 7, 7);
    QTest::newRow("150%") << 150 << 24 << QRect(48, 18, 23, 23);
    QTest::newRow("too small") << 3 << 0 << QRect();
}

void TestCellControlMetrics::checkBoxes()
{
    QFETCH(int, zoom);
    QFETCH(int, size);
    QFETCH(QRect, rect);
    const QRect cell(QPoint(10, 20), QPoint(109, 39));
    QCOMPARE(zoomedCheckBoxSize(zoom), size);
    QCOMPARE(checkBoxRect(zoom, cell, cell, true), rect);

    // Horizontal centre from one rectangle, vertical from the other.
    const QRect column(QPoint(10, 0), QPoint(109, 1000));
    const QRect row(QPoint(0, 20), QPoint(2000, 39));
    QCOMPARE(checkBoxRect(zoom, column, row, true), rect);
    // With false the two rectangles swap roles, so swapping the arguments as well must give the
    // same box. Centring across the wrong one would put it near x 992.
    QCOMPARE(checkBoxRect(zoom, row, column, false), rect);
}

void TestCellControlMetrics::buttons()
{
    QVERIFY(cellPaintStyle());
    // Two calls must return the same pointer: the style is shared, not created per call.
    QCOMPARE(cellPaintStyle(), cellPaintStyle());
    QCOMPARE(cellPaintStyle()->objectName().toLower(), QStringLiteral("fusion"));

    QCOMPARE(outlineSignInset(100), 4);
    QCOMPARE(outlineSignInset(10), 0);

    // A short cell shrinks the drop-down button to its height minus one.
    const QRect low(QPoint(0, 0), QPoint(99, 9));
    // Both buttons end two pixels before the cell's right and bottom edges. Here the height of 10
    // gives a side of 9, so the top lands at -1, just above the cell; the 30 pixel cell below has
    // room for the full 17.
    QCOMPARE(dropDownButtonRect(low), QRect(QPoint(89, -1), QPoint(97, 7)));
    const QRect high(QPoint(0, 0), QPoint(99, 29));
    QCOMPARE(dropDownButtonRect(high), QRect(QPoint(81, 11), QPoint(97, 27)));

    QVERIFY(comboArrowWidth() > 0);
    const QRect combo = comboButtonRect(high);
    QCOMPARE(combo.right(), 99);
    QCOMPARE(combo.width(), comboArrowWidth());
    QCOMPARE(combo.top(), 0);
    QCOMPARE(combo.bottom(), 29);
    QCOMPARE(spinButtonRect(high).width(), spinButtonsWidth());
}

void TestCellControlMetrics::statusFlags()
{
    StatusFunctionFlags flags;
    QVERIFY(flags.isEmpty());
    // The value 13 sets bits 0, 2 and 3. Bit 0 is dropped on reading, which is why toBits() gives
    // back 12.
    flags.fromBits(12 | 1); // bit 0 is not a flag
    QVERIFY(flags.flags[StatusFunctionFlags::CountA]);
    QVERIFY(flags.flags[StatusFunctionFlags::Count]);
    QVERIFY(!flags.flags[StatusFunctionFlags::Average]);
    QCOMPARE(flags.toBits(), 12);
    for (int i = 0; i < 6; ++i)
        flags.set(i, true);
    // Six flags fill bits 1 to 6: 2 + 4 + 8 + 16 + 32 + 64 = 126.
    QCOMPARE(flags.toBits(), 126);
    // Reading bits replaces the earlier flags instead of adding to them.
    flags.fromBits(0);
    QVERIFY(flags.isEmpty());

    QCOMPARE(statusFunctionLabel(0), QStringLiteral("strStatusSelectionFunctionAverage"));
    QCOMPARE(statusFunctionLabel(3), QStringLiteral("strMin"));
    // Valid indexes are 0 to 5; one step outside at either end must give an empty label.
    QVERIFY(statusFunctionLabel(6).isEmpty());
    QVERIFY(statusFunctionLabel(-1).isEmpty());
}

QTEST_MAIN(TestCellControlMetrics)
#include "tst_cell_control_metrics.moc"
