// The workbook frame: update lock, scroll-bar ranges and slider mapping, the
// sheet tabs and their menu, and the zoom bar; screenshots of each.

#include "input_fixture.h"
#include "ui/sheetview/sheetview.h"
#include "ui/sheetview/zoom_trackbar.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>

using namespace GridTest;

namespace {

// A failed QVERIFY here returns only from this helper. The test is marked as failed but its
// remaining lines still run.
void saveShot(QWidget* w, const QString& name)
{
    QVERIFY(w->grab().save(screenshotDir() + "/" + name));
}

// Adds a star to an entry whose font weight is exactly 75, which is QFont::Bold on the 0 to 99
// scale. One string comparison then checks order, labels and which sheet the menu shows in bold.
QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text() + (a->font().weight() == 75 ? "*" : "");
    return texts;
}

QStringList tabNames(CWorkbookView* frame)
{
    QStringList names;
    for (const auto& tab : frame->tabBar()->strip()->tabs())
        names << tab.sheet->name();
    return names;
}

} // namespace

// Most tests build a new FrameFixture, change its book or sheet, then call the frame's own
// handlers and read back the sheet, the tabs or the bars. Each fixture is local to its test, so no
// sheet, zoom or scroll state passes from one test to the next.
class TestWorkbookFrame : public QObject
{
    Q_OBJECT

private slots:
    // installSheetView() has to run before createView(), since it supplies the factory that makes
    // the view a CWorkbookView.
    void factoryInstallsTheFrame()
    {
        installSheetView();
        CWorkbook book;
        book.insertSheet("One", -1);
        IWorkbookView* view = book.createView(nullptr);
        auto* frame = dynamic_cast<CWorkbookView*>(view);
        QVERIFY(frame);
        QVERIFY(!frame->isVisible());
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(frame->sheetView()->frame(), static_cast<ISheetViewFrame*>(frame));
        // The test deletes the view itself, while the book declared above it is still alive.
        delete frame;
    }

    // The lock is a count: two begins give 2, the first end leaves 1 and the frame stays disabled,
    // the second gives 0 and enables it. While it is held, commitOpenEditor() reports false even
    // though no editor was opened.
    void nestedUpdateLock()
    {
        FrameFixture f;
        f.frame->beginUpdate();
        f.frame->beginUpdate();
        QVERIFY(!f.frame->isEnabled());
        QVERIFY(!f.frame->commitOpenEditor());
        f.frame->endUpdate();
        QCOMPARE(f.frame->updateLockCount(), 1);
        QVERIFY(!f.frame->isEnabled());
        f.frame->endUpdate();
        QCOMPARE(f.frame->updateLockCount(), 0);
        QVERIFY(f.frame->isEnabled());
        QVERIFY(f.frame->tabBar()->isEnabled());
        // One endUpdate() too many leaves the count at 0 instead of taking it to -1, so the next
        // beginUpdate() still locks.
        f.frame->endUpdate();
        QCOMPARE(f.frame->updateLockCount(), 0);
        QVERIFY(f.frame->commitOpenEditor());
    }

    // Bar values are pixel offsets from the top of the sheet. Text in row 1048575 makes 1048575
    // rows of 20 pixels, and the maximum is that height less one page, so the last row ends at the
    // bottom of the view.
    void verticalRangeOnTallSheet()
    {
        FrameFixture f;
        setText(f.sheet, 1, 1048575, "last");
        f.frame->updateScrollBars();
        QScrollBar* bar = f.frame->verticalBar();
        const int row = f.sheet->rows().pixelSize(1);
        QCOMPARE(row, 20);
        const int page = f.view()->height();
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 20 * 1048575 - page);
        QCOMPARE(bar->pageStep(), page);
        QCOMPARE(bar->value(), 0);

        // The slider maps to whole rows.
        f.frame->rowScrollSliderMoved(20 * 500);
        // Offset 10000 has 500 whole rows above it, so row 501 comes first.
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 501);
        f.frame->rowScrollSliderMoved(20 * 1048000);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 1048001);
        // The handler was called directly rather than through the bar, so the bar is brought in
        // line with the sheet before its value is read.
        f.frame->updateScrollBars();
        QCOMPARE(bar->value(), 20 * 1048000);
        f.frame->rowScrollSliderMoved(0);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 1);

        // Into the middle of a tall row: the next row becomes the first.
        f.sheet->rows().setSize(10, 300);
        f.frame->updateScrollBars();
        // Rows 1 to 9 take 180 pixels and row 10 now spans 180 to 480. Offset 330 falls inside row
        // 10, so row 11 is expected.
        f.frame->rowScrollSliderMoved(20 * 9 + 150);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 11);
    }

    // Frozen rows count in the pixel offsets: two rows of 20 make 40 the lowest bar value, and row
    // 3 is the first that can scroll.
    void frozenRowsAndSteps()
    {
        FrameFixture f;
        f.sheet->setFrozenRowCount(2);
        f.frame->refresh();
        QScrollBar* bar = f.frame->verticalBar();
        QCOMPARE(bar->minimum(), 40);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 3);
        // Page-down on the bar moves one row, like the arrow; back stops after the frozen rows.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 4);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 5);
        // Two of the four steps go from row 5 back to row 3; the other two must change nothing.
        for (int i = 0; i < 4; ++i)
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 3);
        QCOMPARE(bar->value(), 40);
    }

    // One short text in column 2 would fit the view, yet the horizontal bar keeps a range above
    // zero. isVisible() also needs the frame itself to be on screen, so these checks rely on the
    // fixture having shown it.
    void narrowSheetStillScrolls()
    {
        FrameFixture f;
        setText(f.sheet, 2, 2, "narrow");
        f.frame->updateScrollBars();
        QScrollBar* bar = f.frame->horizontalBar();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > bar->minimum());
        // The sheet's scroll-bar setting hides a bar.
        f.sheet->scrollBars = 2;
        f.frame->updateScrollBars();
        QVERIFY(!f.frame->horizontalBar()->isVisible());
        QVERIFY(f.frame->verticalBar()->isVisible());
    }

    // Offset 800 would make row 41 the first. Row 1 after the unlock shows that a move made under
    // the lock is dropped, not kept and replayed.
    void lockedFrameIgnoresSliders()
    {
        FrameFixture f;
        f.frame->beginUpdate();
        f.frame->rowScrollSliderMoved(20 * 40);
        f.frame->endUpdate();
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 1);
    }

    void tabsAndMenu()
    {
        FrameFixture f;
        // Position -1 appends, so the tabs are expected in the order of insertion.
        CSheet* two = f.book.insertSheet("Second", -1);
        CSheet* three = f.book.insertSheet("Third sheet", -1);
        two->tabColor = Qt::black;
        three->tabColor = QColor("#ffd700");
        f.frame->rebuildTabs();
        QCOMPARE(tabNames(f.frame), (QStringList{"Sheet1", "Second", "Third sheet"}));
        QCOMPARE(menuTexts(f.frame->tabBar()->sheetMenu()),
                 (QStringList{"Sheet1*", "Second", "Third sheet"}));
        saveShot(f.frame, "workbook_frame_tabs.png");

        // An inactive tab filled black carries a white label.
        QImage strip = f.frame->tabBar()->strip()->grab().toImage();
        const QRect black = f.frame->tabBar()->strip()->tabs()[1].rect;
        // The sample is taken two pixels in from the corner, clear of the tab's edge.
        QCOMPARE(QColor(strip.pixel(black.left() + 2, black.top() + 2)), QColor(Qt::black));
        // Smoothed glyph edges blend with the black fill, so the scan along the middle of the tab
        // asks for just one pure white pixel.
        bool white = false;
        for (int x = black.left() + 2; x < black.right() - 2 && !white; ++x)
            white = QColor(strip.pixel(x, black.center().y())) == QColor(Qt::white);
        QVERIFY(white);

        // Hidden sheets have no tab and no menu entry.
        f.book.setSheetState(two, CSheet::StateHidden);
        f.frame->rebuildTabs();
        QCOMPARE(tabNames(f.frame), (QStringList{"Sheet1", "Third sheet"}));
        QCOMPARE(f.frame->tabBar()->sheetMenu()->actions().size(), 2);

        // Next and previous wrap over the visible tabs.
        f.frame->nextSheet();
        // From Sheet1 the next tab is the third sheet because the second is hidden; another step
        // wraps to Sheet1, and a step back wraps to the third again.
        QCOMPARE(f.book.activeSheet(), three);
        f.frame->nextSheet();
        QCOMPARE(f.book.activeSheet(), static_cast<CSheet*>(f.sheet));
        f.frame->previousSheet();
        QCOMPARE(f.book.activeSheet(), three);

        // A click on a tab activates its sheet; the menu does too.
        const QRect first = f.frame->tabBar()->strip()->tabs()[0].rect;
        // Tab rectangles are in the strip's own coordinates, so the click goes to the strip and
        // not to the tab bar around it.
        QTest::mouseClick(f.frame->tabBar()->strip(), Qt::LeftButton, Qt::NoModifier, first.center());
        QCOMPARE(f.book.activeSheet(), static_cast<CSheet*>(f.sheet));
        // Index 1 is the third sheet here, as the hidden one has no entry.
        f.frame->tabBar()->sheetMenu()->actions()[1]->trigger();
        QCOMPARE(f.book.activeSheet(), three);

        // Renaming widens the tab.
        const int width = f.frame->tabBar()->strip()->tabs()[1].rect.width();
        // rebuildTabs() is deliberately not called after this: the rename alone must update both
        // the tab width and the menu text, with the frame being the book's view.
        f.book.setSheetName("A much longer sheet name", three, true);
        QCOMPARE(f.book.view(), static_cast<IWorkbookView*>(f.frame));
        QVERIFY(f.frame->tabBar()->strip()->tabs()[1].rect.width() > width);
        QCOMPARE(f.frame->tabBar()->sheetMenu()->actions()[1]->text(), QString("A much longer sheet name"));
    }

    // With a single tab, next and previous both wrap back to the same sheet. After that, a refused
    // entry must hold the user on the sheet.
    void oneTabAndRefusedEditKeepSheet()
    {
        FrameFixture f;
        f.frame->nextSheet();
        f.frame->previousSheet();
        QCOMPARE(f.book.activeSheet(), static_cast<CSheet*>(f.sheet));

        CSheet* two = f.book.insertSheet("Two", -1);
        f.frame->rebuildTabs();
        ErrorBoxes boxes;
        f.view()->goToCell(2, 2);
        // The first key opens the editor and the rest go to the editor widget, giving "nope".
        // Choosing the other sheet then tries to commit it, which brings up one warning and leaves
        // both sheet and editor as they were.
        f.key(Qt::Key_N, Qt::NoModifier, "n");
        QTest::keyClicks(f.view()->textEditor(), "ope");
        f.frame->tabBar()->sheetMenu()->actions()[1]->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, 5000);
        QCOMPARE(f.book.activeSheet(), static_cast<CSheet*>(f.sheet));
        QVERIFY(f.view()->isEditorOpen());
        saveShot(f.frame, "workbook_frame_editor_open.png");
        // Escape drops the entry, so the same menu action now succeeds.
        f.key(Qt::Key_Escape);
        f.frame->tabBar()->sheetMenu()->actions()[1]->trigger();
        QCOMPARE(f.book.activeSheet(), two);
    }

    // Thirteen long tabs cannot fit in 500 pixels. Each scroll call moves to the left edge of a
    // neighbouring tab rather than by a fixed distance, and one call too many to the left stays at
    // 0.
    void tabScrollButtons()
    {
        FrameFixture f;
        for (int i = 0; i < 12; ++i)
            f.book.insertSheet(QStringLiteral("Sheet with a long name %1").arg(i), -1);
        f.frame->rebuildTabs();
        f.frame->resize(500, 300);
        // Lets the resize and layout events run before tab rectangles and button states are read.
        QCoreApplication::processEvents();
        f.frame->tabBar()->strip()->repaint();
        CWorkbookTabBar* bar = f.frame->tabBar();
        QVERIFY(bar->rightButton()->isEnabled());
        QScrollBar* h = bar->scrollArea()->horizontalScrollBar();
        QCOMPARE(h->value(), 0);
        bar->scrollRight();
        QCOMPARE(h->value(), bar->strip()->tabs()[1].rect.left());
        bar->scrollRight();
        QCOMPARE(h->value(), bar->strip()->tabs()[2].rect.left());
        bar->scrollLeft();
        QCOMPARE(h->value(), bar->strip()->tabs()[1].rect.left());
        bar->scrollLeft();
        bar->scrollLeft();
        QCOMPARE(h->value(), 0);
    }

    // The two halves of the slider have different scales. Above 0 a step adds 5 percent, so 3
    // gives 115 and 60 gives 400; below 0 it takes off 1.25, so -20 gives 75 and -3 gives 96.25,
    // shown as 96.
    void zoomMapping_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("zoom");
        // clang-format off
        QTest::newRow("middle")   <<   0 << 100;
        QTest::newRow("3")        <<   3 << 115;
        QTest::newRow("top")      <<  60 << 400;
        QTest::newRow("20")       <<  20 << 200;
        QTest::newRow("-20")      << -20 << 75;
        QTest::newRow("-40")      << -40 << 50;
        QTest::newRow("bottom")   << -60 << 25;
        QTest::newRow("-3")       <<  -3 << 96;
        // clang-format on
    }
    void zoomMapping()
    {
        QFETCH(int, value);
        FrameFixture f;
        CZoomTrackbar bar(&f.book);
        bar.slider()->setValue(value);
        // QTEST compares with the "zoom" column of the current data row.
        QTEST(f.sheet->zoomPercent(), "zoom");
        QCOMPARE(bar.zoomButton()->text(), QString::number(f.sheet->zoomPercent()) + "%");
    }

    void zoomPresetsButtonsAndSheet()
    {
        FrameFixture f;
        CZoomTrackbar bar(&f.book);
        QMenu* menu = bar.zoomButton()->menu();
        QCOMPARE(menu->actions().size(), 7);
        menu->actions()[4]->trigger(); // "75%"
        QCOMPARE(menu->actions()[4]->text(), QString("75%"));
        QCOMPARE(f.sheet->zoomPercent(), 75);
        bar.plusButton()->click();
        // 75 percent puts the slider at -20, and one click on plus moves it 3 steps to -17.
        QCOMPARE(bar.slider()->value(), -17);
        QCOMPARE(bar.plusButton()->autoRepeatDelay(), 500);
        QCOMPARE(bar.plusButton()->autoRepeatInterval(), 25);
        // From the sheet: the slider follows without setting the zoom again.
        f.sheet->setZoom(250);
        bar.updateFromSheet();
        // The inverse mapping: (250 - 100) / 5 = 30, and for 55 percent below, -45 / 1.25 = -36.
        QCOMPARE(bar.slider()->value(), 30);
        QCOMPARE(bar.zoomButton()->text(), QString("250%"));
        f.sheet->setZoom(55);
        bar.updateFromSheet();
        QCOMPARE(bar.slider()->value(), -36);
        QCOMPARE(f.sheet->zoomPercent(), 55);
        // An open editor blocks the zoom.
        f.view()->goToCell(2, 2);
        f.key(Qt::Key_Z, Qt::NoModifier, "z");
        bar.minusButton()->click();
        QCOMPARE(f.sheet->zoomPercent(), 55);
        f.key(Qt::Key_Escape);
        bar.show();
        saveShot(&bar, "zoom_trackbar.png");
    }
};

// Creates the QApplication the widgets need. The .moc include has to follow the class because
// Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TestWorkbookFrame)
#include "tst_workbook_frame.moc"
