/*
 * Checks the conversions between pixels, EMU, points and sizes designed at 96 DPI, and the guard
 * that shows a wait cursor. The DPI override is state shared by the whole process: slots that
 * expect fixed numbers pin it first, and cleanup, which Qt Test runs after each data row too, puts
 * it back to 0 so that the screen's own DPI counts again. The cursor slot works on Qt's stack of
 * override cursors and has to leave it empty.
 */
#include "core/number/units.h"
#include "core/ui/wait_cursor.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

class TestUnits : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { KS::setLogicalDpiOverride(0); }

    void conversionsAtPinnedDpi_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("inchInPixels");
        QTest::addColumn<int>("width1200");
        QTest::addColumn<double>("ten");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("box");
        // Ten pixels at 72 DPI brought to the pinned one: 10 * 96 / 72 = 13.33 gives 13, and 10 *
        // 144 / 72 gives exactly 20.
        QTest::addColumn<int>("tenAt72");
        // Sizes designed at 96 DPI: a 1,200 x 640 window, a 100 x 50 box.
        // clang-format off
        QTest::newRow("96 dpi, sizes as designed") << 96.0  << 96  << 1200 << 10.0 << QSize(1200, 640) << QSize(100, 50) << 13;
        QTest::newRow("144 dpi, half as large")    << 144.0 << 144 << 1800 << 15.0 << QSize(1800, 960) << QSize(150, 75) << 20;
        // clang-format on
    }
    void conversionsAtPinnedDpi()
    {
        QFETCH(double, dpi);
        KS::setLogicalDpiOverride(dpi);
        QCOMPARE(KS::logicalDpiX(), dpi);
        QCOMPARE(KS::logicalDpiY(), dpi);
        QCOMPARE(KS::effectiveDpiY(), dpi);
        // One inch of EMU is one inch of pixels.
        QTEST(KS::emuToPixels(914400), "inchInPixels");
        QCOMPARE(KS::pixelsToEmu(dpi), 914400);
        QCOMPARE(KS::pointsToPixels(72), dpi);
        QCOMPARE(KS::pixelsToPoints(dpi), 72.0);
        QTEST(KS::scaleFrom96Dpi(1200), "width1200");
        QTEST(KS::scaleFrom96DpiF(10.0), "ten");
        QTEST(KS::scaleSizeFrom96Dpi(1200, 640), "window");
        QTEST(KS::scaleSizeFrom96Dpi(QSize(100, 50)), "box");
        // A source DPI of zero or less leaves the value unscaled, whatever DPI is pinned.
        QCOMPARE(KS::scaleFromDpi(10, 0), 10);
        QCOMPARE(KS::scaleFromDpi(10, -5), 10);
        QTEST(KS::scaleFromDpi(10, 72), "tenAt72");
    }

    void designSizesUnchangedAt96()
    {
        KS::setLogicalDpiOverride(96);
        QCOMPARE(KS::scaleSizeFrom96Dpi(1200, 640), QSize(1200, 640));
        QCOMPARE(KS::scaleFromDpi(10, 72), 13);
        // 1 pt = 12,700 EMU; truncation, not rounding.
        QCOMPARE(KS::emuToPixels(12700), 1);
        // At 96 DPI a pixel is 914400 / 96 = 9525 EMU, so 9524 falls one short of a whole pixel.
        QCOMPARE(KS::emuToPixels(9524), 0);
        QCOMPARE(KS::pointsToPixelsAt96Dpi(12), 16.0);
        QCOMPARE(KS::pixelsToPointsAt96Dpi(16), 12.0);
    }

    void hostileEmuStaysInRange()
    {
        KS::setLogicalDpiOverride(96);
        // Converting an out-of-range double to int is undefined in C++, so the result has to be
        // clamped first; NaN has no nearest bound and becomes 0.
        QCOMPARE(KS::emuToPixels(1e300), std::numeric_limits<int>::max());
        QCOMPARE(KS::pixelsToEmu(-1e300), std::numeric_limits<int>::min());
        QCOMPARE(KS::emuToPixels(std::numeric_limits<double>::quiet_NaN()), 0);
    }

    void screenDpiWhenNotPinned()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QCOMPARE(KS::logicalDpiY(), screen->logicalDotsPerInchY());
        QCOMPARE(KS::effectiveDpiY(), screen->logicalDotsPerInchY());
        QCOMPARE(KS::primaryScreenSize(), screen->size());
    }

    void waitCursorPopsWhatItPushed()
    {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        {
            KSUI::CWaitCursor guard;
            guard.show();
            // A second show must not push a second cursor: the single restore below already brings
            // the busy one back.
            guard.show();
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            guard.restore();
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
            guard.restore();
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);

            KSUI::CWaitCursor outer;
            outer.show();
            {
                KSUI::CWaitCursor inner;
                inner.show();
                KSUI::CWaitCursor idle; // never shown: pops nothing
            }
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // Nobody restored outer by hand; its destructor did.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(TestUnits)
#include "tst_units.moc"
