// The grid on a touch screen: selection handles in hit tests and paint, and the
// pinch preview. The touch device exists before anything asks for it, since the
// answer is kept for the whole run.

#include "grid_fixture.h"

#include "core/number/number_helpers.h"
#include "core/ui/touch_screen.h"
#include "ui/sheetview/editors/comment_view.h"

#include <QtTest>

using namespace KS;
using namespace GridTest;

namespace {

using TouchFixture = GridFixture;

} // namespace

class TestGridTouch : public QObject
{
    Q_OBJECT

    QTouchDevice* m_device = nullptr;

private slots:
    void initTestCase()
    {
        setLogicalDpiOverride(96);
        m_device = QTest::createTouchDevice(QTouchDevice::TouchScreen);
        QVERIFY(KSUI::hasTouchScreen());
    }

    void selectionHandles_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QPoint>("cell");
        QTest::addColumn<QPoint>("corner");
        // B2:C3 spans x 130-299, y 40-79; handles at (130, 40) and (300, 80).
        // clang-format off
        QTest::newRow("top-left")        << QPoint(131, 41)  << 0x4001 << QPoint(2, 2) << QPoint(3, 3);
        QTest::newRow("top-left 14 px")  << QPoint(144, 40)  << 0x4001 << QPoint(2, 2) << QPoint(3, 3);
        QTest::newRow("too far")         << QPoint(141, 51)  << 0x0001 << QPoint(2, 2) << QPoint(0, 0);
        QTest::newRow("bottom-right")    << QPoint(305, 85)  << 0x8001 << QPoint(3, 3) << QPoint(2, 2);
        QTest::newRow("inside")          << QPoint(200, 60)  << 0x0001 << QPoint(2, 3) << QPoint(0, 0);
        // clang-format on
    }

    void selectionHandles()
    {
        QFETCH(QPoint, point);
        QFETCH(int, flags);
        QFETCH(QPoint, cell);
        QFETCH(QPoint, corner);
        TouchFixture f;
        f.view->setSelection(2, 2, 3, 3, false, true, false, false);
        HitTestResult result;
        QCOMPARE(f.view->hitTest(point.x(), point.y(), result), flags);
        QCOMPARE(QPoint(result.column, result.row), cell);
        QCOMPARE(QPoint(result.cornerColumn, result.cornerRow), corner);
    }

    void handlesArePainted()
    {
        TouchFixture f;
        f.view->setSelection(2, 2, 3, 3, false, true, false, false);
        const QImage image = grabView(*f.view);
        QVERIFY(image.save(screenshotDir() + "/grid_touch_handles.png"));
        // A dark green frame and white circles at both corners.
        int green = 0;
        for (int y = 77; y <= 81; ++y)
            green += image.pixel(200, y) == QColor(Qt::darkGreen).rgb() ? 1 : 0;
        QCOMPARE(green, 2);
        QCOMPARE(image.pixel(130 - 4, 40), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(300 + 4, 80), qRgb(255, 255, 255));
    }

    void pinchPreview()
    {
        TouchFixture f;
        f.view->beginPinchPreview();
        QVERIFY(f.view->hasPinchPreview());
        // A step that changes nothing or leaves 25 to 400 % is refused.
        QVERIFY(!f.view->updatePinch(1.001));
        QVERIFY(!f.view->updatePinch(5.0));
        QVERIFY(f.view->updatePinch(2.0));
        QCOMPARE(f.sheet->zoomPercent(), 200);
        QCOMPARE(f.view->pinchScale(), 2.0);
        // The preview is drawn scaled: the 20 px header row now ends near y 40.
        QImage shown(800, 600, QImage::Format_RGB32);
        f.view->render(&shown);
        QCOMPARE(shown.pixel(300, 30), qRgb(0xE3, 0xEB, 0xF1));
        f.view->endPinchPreview();
        QVERIFY(!f.view->hasPinchPreview());
        QCOMPARE(f.view->panes()[0].columnHeaderHeight, 40);
    }

    // Two fingers spreading apart, through Qt's own pinch recognizer: the view
    // shows the scaled preview while they move, the zoom grows with the spread,
    // and lifting them lays the panes out at the new zoom. Pinching back in
    // zooms out again.
    void pinchGestureZooms()
    {
        TouchFixture f;
        QWidget* w = f.view.get();
        bool sawPreview = false;
        auto pinch = [&](int from, int to) {
            const QPoint centre(400, 300);
            const int steps = 10;
            QTest::touchEvent(w, m_device)
                .press(0, centre - QPoint(from, 0), w)
                .press(1, centre + QPoint(from, 0), w);
            for (int i = 1; i <= steps; ++i) {
                const int half = from + (to - from) * i / steps;
                QTest::touchEvent(w, m_device)
                    .move(0, centre - QPoint(half, 0), w)
                    .move(1, centre + QPoint(half, 0), w);
                QCoreApplication::processEvents();
                sawPreview = sawPreview || f.view->hasPinchPreview();
            }
            QTest::touchEvent(w, m_device)
                .release(0, centre - QPoint(to, 0), w)
                .release(1, centre + QPoint(to, 0), w);
            QCoreApplication::processEvents();
        };

        pinch(40, 120);
        QVERIFY(sawPreview);
        QVERIFY(!f.view->hasPinchPreview());
        const int zoomedIn = f.sheet->zoomPercent();
        QVERIFY2(zoomedIn > 150 && zoomedIn <= 400, qPrintable(QString::number(zoomedIn)));
        QCOMPARE(f.view->panes()[0].columnHeaderHeight, roundToInt(20 * zoomedIn / 100.0));
        QVERIFY(f.view->commentPopup()->isHidden());

        sawPreview = false;
        pinch(120, 40);
        QVERIFY(sawPreview);
        QVERIFY(!f.view->hasPinchPreview());
        QVERIFY2(f.sheet->zoomPercent() < zoomedIn, qPrintable(QString::number(f.sheet->zoomPercent())));
        QVERIFY(f.sheet->zoomPercent() >= 25);
    }
};

QTEST_MAIN(TestGridTouch)
#include "tst_grid_touch.moc"
