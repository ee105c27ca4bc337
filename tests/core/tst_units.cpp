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
        QTest::newRow("96") << 96.0;
        QTest::newRow("144") << 144.0;
    }
    void conversionsAtPinnedDpi()
    {
        QFETCH(double, dpi);
        KS::setLogicalDpiOverride(dpi);
        const double f = dpi / 96.0;
        QCOMPARE(KS::logicalDpiX(), dpi);
        QCOMPARE(KS::logicalDpiY(), dpi);
        QCOMPARE(KS::effectiveDpiY(), dpi);
        // One inch of EMU is one inch of pixels.
        QCOMPARE(KS::emuToPixels(914400), int(dpi));
        QCOMPARE(KS::pixelsToEmu(dpi), 914400);
        QCOMPARE(KS::pointsToPixels(72), dpi);
        QCOMPARE(KS::pixelsToPoints(dpi), 72.0);
        QCOMPARE(KS::scaleFrom96Dpi(1200), int(1200 * f));
        QCOMPARE(KS::scaleFrom96DpiF(10.0), 10.0 * f);
        QCOMPARE(KS::scaleSizeFrom96Dpi(1200, 640), QSize(int(1200 * f), int(640 * f)));
        QCOMPARE(KS::scaleSizeFrom96Dpi(QSize(100, 50)), QSize(int(100 * f), int(50 * f)));
        QCOMPARE(KS::scaleFromDpi(10, 0), 10);
        QCOMPARE(KS::scaleFromDpi(10, -5), 10);
        QCOMPARE(KS::scaleFromDpi(10, 72), int(dpi * 10 / 72));
    }

    void designSizesUnchangedAt96()
    {
        KS::setLogicalDpiOverride(96);
        QCOMPARE(KS::scaleSizeFrom96Dpi(1200, 640), QSize(1200, 640));
        QCOMPARE(KS::scaleFromDpi(10, 72), 13);
        // 1 pt = 12,700 EMU; truncation, not rounding.
        QCOMPARE(KS::emuToPixels(12700), 1);
        QCOMPARE(KS::emuToPixels(9524), 0);
        QCOMPARE(KS::pointsToPixelsAt96Dpi(12), 16.0);
        QCOMPARE(KS::pixelsToPointsAt96Dpi(16), 12.0);
    }

    void hostileEmuStaysInRange()
    {
        KS::setLogicalDpiOverride(96);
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
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(TestUnits)
#include "tst_units.moc"
