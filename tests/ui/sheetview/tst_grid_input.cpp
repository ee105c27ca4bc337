// Mouse, keyboard, wheel and touch input of the grid, asserted on the sheet's
// state (selection, current cell, scroll position, zoom, sizes), not on pixels.

#include "input_fixture.h"
#include "sheet/drawing/base_image.h"

#include <QScrollEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using namespace GridTest;

namespace {

// The leading letters are read as a base-26 number with A as 1, and the rest as the row. For
// "AB12", A gives 1 and B gives 1 * 26 + 2 = 28, so the result is column 28, row 12. The text is
// not validated: without digits the row comes out as 0.
CellAddress at(const QString& a1)
{
    int column = 0, i = 0;
    for (; i < a1.size() && a1.at(i).isLetter(); ++i)
        column = column * 26 + (a1.at(i).toUpper().unicode() - 'A' + 1);
    return makeCellAddress(column, a1.mid(i).toInt());
}

// A text without a colon splits into one item, which is then both front and back, so "B2" gives a
// one-cell range. The corners are used in the order written, so the top-left one has to come
// first.
CellRange area(const QString& text)
{
    const QStringList ends = text.split(QLatin1Char(':'));
    return CellRange{at(ends.front()), at(ends.back())};
}

// "Right,Shift+Down,Tab": one key press per item, with its modifiers.
void typeKeys(FrameFixture& f, const QString& keys)
{
    // A name missing from this table looks up as 0 and is sent as key 0 without an error, so a new
    // key in a test row needs an entry here first. "Shift" is the key pressed by itself, unlike
    // the "Shift+" prefix below.
    static const QHash<QString, int> names = {
        {"Left", Qt::Key_Left},         {"Right", Qt::Key_Right},   {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down},         {"Tab", Qt::Key_Tab},       {"Backtab", Qt::Key_Backtab},
        {"PageDown", Qt::Key_PageDown}, {"PageUp", Qt::Key_PageUp}, {"Shift", Qt::Key_Shift},
        {"Delete", Qt::Key_Delete},     {"Return", Qt::Key_Return}};
    for (const QString& item : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        Qt::KeyboardModifiers modifiers;
        QString name = item;
        // A bare "Shift" does not match because of the plus sign. It goes through the table as a
        // key of its own, with no modifier set.
        if (name.startsWith(QLatin1String("Shift+"))) {
            modifiers |= Qt::ShiftModifier;
            name = name.mid(6);
        }
        // This item sends a key release and no press. It goes directly to the view and skips the
        // table lookup, where it would be unknown.
        if (name == QLatin1String("ReleaseShift")) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
            QApplication::sendEvent(f.view(), &release);
            continue;
        }
        f.key(names.value(name), modifiers);
    }
}

// The event is delivered before the function returns, so the caller can check the view's state on
// the next line. Pass in buttons what is held after the event: the left button for a press or a
// drag, none for a release or a hover.
void sendMouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt expects a move to name no button as its cause; a held button shows up in the buttons
    // argument instead.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(w, &event);
}

// A delta of 120 is one notch of an ordinary wheel, and a negative one turns towards the user. The
// pixel delta is left empty, so the view has the angle delta to go by. The position is fixed, so
// the view must be large enough to have cells at 200, 200.
void sendWheel(QWidget* w, int delta, Qt::KeyboardModifiers modifiers,
               Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    const QPoint pos(200, 200);
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, phase,
                      false);
    QApplication::sendEvent(w, &event);
}

// A picture that acts as the questionnaire's page buttons do: while the
// workbook is busy it does nothing, otherwise the next sheet becomes active.
class PageButton : public CBaseImage
{
public:
    explicit PageButton(CSheet* sheet) : CBaseImage(sheet) {}
    void clicked() override
    {
        CWorkbook* book = sheet()->workbook();
        // The return comes before the counter, so clicks tells how many clicks found the workbook
        // idle. A test that clicks with an editor open and then sees 1 therefore also proves that
        // the editor was closed before clicked() ran.
        if (book->isViewEditing() || book->updateCount() > 0)
            return;
        ++clicks;
        // On the last sheet there is no next one: the click is counted but the active sheet stays.
        const int next = book->sheetIndex(sheet()) + 1;
        if (next < book->sheetCount())
            book->setActiveSheet(book->sheet(next));
    }
    int clicks = 0;
};

// A 100 x 50 picture with its top-left corner on D5, on a second-sheet workbook.
PageButton* placeButton(FrameFixture& f, const QString& name)
{
    // The new sheet has to come after f.sheet, because PageButton activates the sheet at its own
    // index plus one.
    f.book.insertSheet("Sheet2", -1);
    auto* picture = new PageButton(f.sheet);
    DrawingAnchor anchor;
    anchor.kind = DrawingAnchor::OneCell;
    anchor.from = makeCellAddress(4, 5);
    // The factor 9525 turns pixels into the anchor's units, so the width is 952,500 and the height
    // below 476,250.
    anchor.width = 100 * 9525;
    anchor.height = 50 * 9525;
    picture->setAnchor(anchor);
    // The name decides how the view treats the picture: with a name it reacts like a link, with an
    // empty one clicks go to the cells beneath.
    picture->setName(name);
    f.sheet->pictures().push_back(picture);
    // The picture was put straight into the sheet's list, so the view is refreshed before the
    // first click or hover is aimed at it.
    f.view()->refresh();
    return picture;
}

} // namespace

// Qt Test runs the private slots and calls a function once for each row of its _data partner. The
// fixture is built inside the test function, so selection, zoom and scroll position start afresh
// for each row.
class TestGridInput : public QObject
{
    Q_OBJECT

private slots:
    // The keys column uses the notation of typeKeys, and merge may be empty for a sheet without
    // merged cells. selection is the text of the selected ranges, while current is the one cell
    // from which the next key moves.
    void keyNavigation_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("merge");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("current");
        // clang-format off
        QTest::newRow("right")                    << 2 << ""      << "B2" << "Right"                      << "C2"    << "C2";
        QTest::newRow("right then down")          << 2 << ""      << "B2" << "Right,Down"                 << "C3"    << "C3";
        // Both keys push against an edge, Left against column A and Up against row 1, and neither
        // may wrap round or clear the selection.
        QTest::newRow("left at column A")         << 2 << ""      << "A1" << "Left,Up"                    << "A1"    << "A1";
        // The move starts from the edge of the merged area, not from the current cell: one Down
        // from B2 passes row 3 and lands on B4.
        QTest::newRow("down leaves merged area")  << 2 << "B2:C3" << "B2" << "Down"                       << "B4"    << "B4";
        QTest::newRow("right leaves merged area") << 2 << "B2:C3" << "B2" << "Right"                      << "D2"    << "D2";
        // The first Up goes from B5 to B4 and the second enters the area at B3. The whole area is
        // selected, but the current cell stays where it was entered and is not moved to the corner
        // B2.
        QTest::newRow("up into merged area")      << 2 << "B2:C3" << "B5" << "Up,Up"                      << "B2:C3" << "B3";
        QTest::newRow("shift extends")            << 2 << ""      << "B2" << "Shift+Right,Shift+Down"     << "B2:C3" << "C3";
        // In mode 1 the Shift key is pressed by itself before the arrows, as a keyboard does it.
        // Two steps down from B2 then give B2:B4.
        QTest::newRow("shift key then arrows")    << 1 << ""      << "B2" << "Shift,Shift+Down,Shift+Down" << "B2:B4" << "B4";
        QTest::newRow("shift in mode 0 moves")    << 0 << ""      << "B2" << "Shift+Right"                << "C2"    << "C2";
        // The selection reaches row 3 although the current cell stays in row 2, because a
        // selection that touches D2:E3 has to cover it whole. The second step leaves the area at
        // its right edge, for F2.
        QTest::newRow("extend over merged area")  << 2 << "D2:E3" << "C2" << "Shift+Right,Shift+Right"    << "C2:F3" << "F2";
        // Two steps out and two steps back must end on the single cell B2. Row 3, taken in for the
        // merged area, has to be dropped again.
        QTest::newRow("shrink past merged area")  << 2 << "C2:D3" << "B2" << "Shift+Right,Shift+Right,Shift+Left,Shift+Left" << "B2" << "B2";
        // The plain Right moves on from C2, the end of the extended selection, and not from its
        // start B2, so it lands on D2.
        QTest::newRow("released shift moves")     << 2 << ""      << "B2" << "Shift+Right,ReleaseShift,Right" << "D2" << "D2";
        QTest::newRow("tab and backtab")          << 2 << ""      << "B2" << "Tab,Tab,Backtab"            << "C2"    << "C2";
        // clang-format on
    }
    void keyNavigation()
    {
        QFETCH(int, mode);
        QFETCH(QString, merge);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        FrameFixture f;
        f.book.setSelectionMode(mode);
        // The merged area is written straight into the store, so the view has to be rebuilt before
        // it is asked to move among the cells.
        if (!merge.isEmpty())
            f.sheet->store().mergedCells.add(area(merge));
        f.view()->rebuild();
        const CellAddress s = at(start);
        QVERIFY(f.view()->goToCell(cellColumn(s), cellRow(s)));
        typeKeys(f, keys);
        // QTEST compares the value with the data column of the given name, which is why selection
        // and current are not fetched above.
        QTEST(f.selection(), "selection");
        QTEST(f.current(), "current");
    }

    // With answer cells on the sheet, Tab goes from one to the next instead of to the neighbouring
    // cell.
    void tabOverAnswerCells()
    {
        FrameFixture f;
        f.sheet->components = true;
        // The pairs are column first, then row: B2, D2 and B4.
        f.sheet->answers = {{2, 2}, {4, 2}, {2, 4}};
        setText(f.sheet, 5, 5, "end of the used area");
        f.view()->goToCell(2, 2);
        QStringList visited;
        for (int i = 0; i < 4; ++i) {
            f.key(Qt::Key_Tab);
            visited << f.selection();
        }
        // The order is by row and then by column: from B2 to D2, down to B4, then round to B2 and
        // on to D2 again. The fourth press shows that the round can be repeated.
        QCOMPARE(visited, (QStringList{"D2", "B4", "B2", "D2"}));
        f.key(Qt::Key_Backtab);
        QCOMPARE(f.selection(), QString("B2"));
    }

    // While two separate ranges are selected, arrows, Return and typed characters must neither
    // move the selection nor open the editor. The selection mode is left as the fixture sets it,
    // and it has to be one in which Ctrl+click adds a range.
    void keysWithTwoRanges()
    {
        FrameFixture f;
        setText(f.sheet, 2, 2, "x");
        f.click(2, 2);
        f.click(4, 4, Qt::ControlModifier);
        QCOMPARE(f.selection(), QString("B2,D4"));
        typeKeys(f, "Right,Down,Return");
        // With a single cell selected a typed letter opens the editor, as kineticScroll uses it,
        // so this key would show up in the check on the editor below.
        f.key(Qt::Key_A, Qt::NoModifier, "a");
        QCOMPARE(f.selection(), QString("B2,D4"));
        QVERIFY(!f.view()->isEditorOpen());
        // Delete still clears both ranges.
        f.key(Qt::Key_Delete);
        QVERIFY(f.sheet->cell(2, 2).value().isEmpty());
    }

    void pageKeys()
    {
        FrameFixture f;
        const int first = f.sheet->rows().firstScrollableIndex();
        QCOMPARE(first, 1);
        f.view()->goToCell(1, 1);
        // A page is the distance from the first row to the last fully visible one, so that row
        // becomes the first after Page Down. If row 25 is the last one fully in view, the page is
        // 24 and the view then starts at 1 + 24 = 25.
        const int page = f.view()->panes()[0].lastFullyVisibleRow - 1;
        // A very low window would make the page too short for the checks below to mean much. The
        // last one needs a page of at least 6 to run into the limit.
        QVERIFY(page > 5);
        f.key(Qt::Key_PageDown);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 1 + page);
        // The current cell moves by the same number of rows as the view, so it keeps its place on
        // the screen.
        QCOMPARE(cellRow(f.view()->currentCell()), 1 + page);
        f.key(Qt::Key_PageUp);
        QCOMPARE(f.sheet->rows().firstScrollableIndex(), 1);
        QCOMPARE(f.current(), QString("A1"));

        // At the last rows the current row stops at 1,048,575.
        f.view()->goToCell(1, 1048570);
        // From row 1,048,570 a page of 6 rows or more would lead to 1,048,576 or beyond, so it is
        // the stop that decides the row here.
        f.key(Qt::Key_PageDown);
        QCOMPARE(f.current(), QString("A1048575"));
        QCOMPARE(f.selection(), QString("A1048575"));
    }

    // In the clicks column a leading + stands for Shift and ^ for Ctrl. The merged area B3:C4
    // exists in all of the rows, not just in the one that names it.
    void mouseSelection_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("selection");
        // clang-format off
        QTest::newRow("click")                   << 2 << "B2"                  << "B2";
        // B3:C4 lies wholly inside B2:D4, so the merged area does not enlarge the result.
        QTest::newRow("shift click extends")     << 2 << "B2,+D4"              << "B2:D4";
        QTest::newRow("ctrl click adds mode 2")  << 2 << "B2,^D4"              << "B2,D4";
        // In mode 1 a Ctrl+click does not add a range but replaces the selection, as a plain click
        // would.
        QTest::newRow("ctrl click mode 1")       << 1 << "B2,^D4"              << "D4";
        // A second click on the same cell must neither list B2 twice nor take it out of the
        // selection.
        QTest::newRow("ctrl click same cell")    << 2 << "B2,^B2"              << "B2";
        QTest::newRow("click merged cell")       << 2 << "C4"                  << "B3:C4";
        // clang-format on
    }
    void mouseSelection()
    {
        QFETCH(int, mode);
        QFETCH(QString, clicks);
        FrameFixture f;
        f.book.setSelectionMode(mode);
        f.sheet->store().mergedCells.add(area("B3:C4"));
        f.view()->rebuild();
        // The loop variable is a copy because the prefix is cut off it below, before the rest is
        // read as an address.
        for (QString click : clicks.split(QLatin1Char(','))) {
            Qt::KeyboardModifiers modifiers;
            if (click.startsWith('+'))
                modifiers = Qt::ShiftModifier;
            else if (click.startsWith('^'))
                modifiers = Qt::ControlModifier;
            if (modifiers)
                click = click.mid(1);
            const CellAddress a = at(click);
            f.click(cellColumn(a), cellRow(a), modifiers);
        }
        QTEST(f.selection(), "selection");
    }

    void headersSelectNothing()
    {
        FrameFixture f;
        f.click(3, 3);
        const SheetPane& pane = f.view()->panes()[0];
        // Each point takes one coordinate from a cell and the other from the middle of the header:
        // here the x of column D at the height of the column header, below the y of row 5 within
        // the row header.
        const QPoint columnHeader(f.cellCentre(4, 2).x(), pane.rect.top() + pane.columnHeaderHeight / 2);
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, columnHeader);
        const QPoint rowHeader(pane.rect.left() + pane.rowHeaderWidth / 2, f.cellCentre(2, 5).y());
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, rowHeader);
        // C3 was selected first so that a header click that cleared the selection would be noticed
        // as well as one that selected a column or row.
        QCOMPARE(f.selection(), QString("C3"));
    }

    void dragSelection_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("selection");
        QTest::newRow("mode 2 drags") << 2 << "B2:D5";
        QTest::newRow("mode 1 drags") << 1 << "B2:D5";
        // In mode 0 the same press and moves leave the selection on the pressed cell.
        QTest::newRow("mode 0 keeps one cell") << 0 << "B2";
    }
    void dragSelection()
    {
        QFETCH(int, mode);
        FrameFixture f;
        f.book.setSelectionMode(mode);
        QWidget* v = f.view();
        sendMouse(v, QEvent::MouseButtonPress, f.cellCentre(2, 2), Qt::LeftButton);
        // The stop at C4 is on the way. The final D5 shows that the selection follows the latest
        // position.
        sendMouse(v, QEvent::MouseMove, f.cellCentre(3, 4), Qt::LeftButton);
        sendMouse(v, QEvent::MouseMove, f.cellCentre(4, 5), Qt::LeftButton);
        // The press and the moves may have reported changes of their own. They are dropped here so
        // that what is left afterwards comes from the release.
        f.book.notifications.clear();
        sendMouse(v, QEvent::MouseButtonRelease, f.cellCentre(4, 5), Qt::NoButton);
        QTEST(f.selection(), "selection");
        QCOMPARE(f.view()->mouseMode(), 0);
        // The release of a drag must report exactly once, with true. Mode 0 has no drag to finish,
        // so nothing is claimed for it.
        if (mode != 0)
            QCOMPARE(f.book.notifications, std::vector<bool>{true});
    }

    void autoScrollStopsOnReleaseAndHide()
    {
        FrameFixture f;
        QWidget* v = f.view();
        sendMouse(v, QEvent::MouseButtonPress, f.cellCentre(2, 2), Qt::LeftButton);
        // The point lies 40 pixels under the bottom edge of the view. Holding the button there is
        // what starts the automatic scrolling.
        const QPoint below(100, v->height() + 40);
        sendMouse(v, QEvent::MouseMove, below, Qt::LeftButton);
        QVERIFY(f.view()->isAutoScrolling());
        sendMouse(v, QEvent::MouseButtonRelease, below, Qt::NoButton);
        QVERIFY(!f.view()->isAutoScrolling());

        sendMouse(v, QEvent::MouseButtonPress, f.cellCentre(2, 2), Qt::LeftButton);
        sendMouse(v, QEvent::MouseMove, below, Qt::LeftButton);
        QVERIFY(f.view()->isAutoScrolling());
        // The button is still down here and no release is sent, so hiding has to stop the
        // scrolling by itself.
        f.frame->hide();
        QVERIFY(!f.view()->isAutoScrolling());
    }

    // One notch changes the zoom by 15, and the result has to lie between 25 and 400.
    void ctrlWheelZoom_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");
        // clang-format off
        QTest::newRow("up from 100")        << 100 <<  120 << 115;
        QTest::newRow("down from 100")      << 100 << -120 << 85;
        QTest::newRow("up at 400 stays")    << 400 <<  120 << 400;
        // A step that would pass the limit is dropped, not shortened: 395 + 15 is 410, so the zoom
        // stays at 395 and does not become 400. The next row reaches 400 exactly and is accepted.
        QTest::newRow("up at 395 stays")    << 395 <<  120 << 395;
        QTest::newRow("up at 385 to 400")   << 385 <<  120 << 400;
        QTest::newRow("down at 25 stays")   <<  25 << -120 << 25;
        // 40 - 15 is exactly 25, so the lower limit itself can be reached. From 25 the step would
        // give 10 and is dropped.
        QTest::newRow("down at 40 to 25")   <<  40 << -120 << 25;
        QTest::newRow("no vertical delta")  << 100 <<    0 << 100;
        // clang-format on
    }
    void ctrlWheelZoom()
    {
        QFETCH(int, zoom);
        QFETCH(int, delta);
        FrameFixture f;
        f.sheet->setZoom(zoom);
        f.view()->rebuild();
        sendWheel(f.view(), delta, Qt::ControlModifier);
        QTEST(f.sheet->zoomPercent(), "expected");
    }

    void wheelScrollsRows()
    {
        FrameFixture f;
        CHeaderModel& rows = f.sheet->rows();
        sendWheel(f.view(), -120, Qt::NoModifier);
        QCOMPARE(rows.firstScrollableIndex(), 2);
        // A wheel event marked as an update scrolls by one row just as one without a phase does,
        // from 2 to 3.
        sendWheel(f.view(), -120, Qt::NoModifier, Qt::ScrollUpdate);
        QCOMPARE(rows.firstScrollableIndex(), 3);
        sendWheel(f.view(), 120, Qt::NoModifier);
        QCOMPARE(rows.firstScrollableIndex(), 2);
        // No vertical delta, or a phase other than an update: nothing scrolls.
        sendWheel(f.view(), 0, Qt::NoModifier);
        sendWheel(f.view(), -120, Qt::NoModifier, Qt::ScrollBegin);
        QCOMPARE(rows.firstScrollableIndex(), 2);
        // The first notch goes from row 2 to row 1 and the second has nowhere to go, so the index
        // must stay at 1.
        sendWheel(f.view(), 120, Qt::NoModifier);
        sendWheel(f.view(), 120, Qt::NoModifier);
        QCOMPARE(rows.firstScrollableIndex(), 1);
    }

    // The drag is in screen pixels, while growth is in the stored size, which does not depend on
    // the zoom.
    void headerResizeByDrag_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("drag");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("growth"); // stored size change, or -1 for the 4-pixel floor
        // clang-format off
        QTest::newRow("wider by 30")       << 100 <<   30 << true  << 31;
        // Dragging 500 pixels to the left would make the width negative, so the column stops at 4.
        QTest::newRow("floor of 4 pixels") << 100 << -500 << true  << -1;
        QTest::newRow("not allowed")       << 100 <<   30 << false << 0;
        QTest::newRow("zoom 200 halves")   << 200 <<   40 << true  << 20;
        // clang-format on
    }
    void headerResizeByDrag()
    {
        QFETCH(int, zoom);
        QFETCH(int, drag);
        QFETCH(bool, allowed);
        QFETCH(int, growth);
        FrameFixture f;
        f.sheet->setZoom(zoom);
        f.sheet->allowResizeColumns = allowed;
        f.view()->rebuild();
        // entry(2).size is the stored width without zoom. It is read before the drag, so the
        // growth can be worked out afterwards.
        const int before = f.sheet->columns().entry(2).size;
        const SheetPane& pane = f.view()->panes()[0];
        // The press is one pixel inside column 3 and resizes column 2, which ends there. That
        // pixel counts towards the new width, which is why a drag of 30 makes the column wider by
        // 31.
        const QPoint boundary(f.view()->columnX(3) + 1, pane.rect.top() + pane.columnHeaderHeight / 2);
        QWidget* v = f.view();
        sendMouse(v, QEvent::MouseButtonPress, boundary, Qt::LeftButton);
        sendMouse(v, QEvent::MouseMove, boundary + QPoint(drag, 0), Qt::LeftButton);
        sendMouse(v, QEvent::MouseButtonRelease, boundary + QPoint(drag, 0), Qt::NoButton);
        const int after = f.sheet->columns().entry(2).size;
        // At other zooms the expected width is worked out on the screen and scaled back, with
        // whole-number division. With a zoomed width of 128, a drag of 40 at 200 percent gives
        // (128 + 40 + 1) * 100 / 200 = 84, where 84.5 loses its fraction. Of growth, just the sign
        // matters then.
        if (growth < 0)
            QCOMPARE(after, 4);
        else if (zoom == 100)
            QCOMPARE(after - before, growth);
        else
            QCOMPARE(after, (f.sheet->columns().zoomedSize(before) + drag + 1) * 100 / zoom);
        QCOMPARE(f.view()->mouseMode(), 0);
        // A whole drag reports one change, however many moves it has, and a forbidden one reports
        // none.
        QCOMPARE(int(f.book.headerChanges.size()), allowed ? 1 : 0);
    }

    void autoFitByDoubleClick()
    {
        FrameFixture f;
        setText(f.sheet, 2, 3, "a rather long text that needs a wide column");
        // A second, shorter text further down must not decide the width, although it is the later
        // one in the column.
        setText(f.sheet, 2, 7, "short");
        f.view()->rebuild();
        const int before = f.sheet->columns().pixelSize(2);
        const SheetPane& pane = f.view()->panes()[0];
        const QPoint boundary(f.view()->columnX(3) + 1, pane.rect.top() + pane.columnHeaderHeight / 2);
        QTest::mouseDClick(f.view(), Qt::LeftButton, Qt::NoModifier, boundary);
        const int fitted = f.sheet->columns().pixelSize(2);
        const QFontMetrics metrics(f.sheet->cell(2, 3).style().font);
        QVERIFY2(fitted > before, qPrintable(QString::number(fitted)));
        // The text's own width is a lower bound, because the column may add some margin. It is
        // measured with the font of the cell's style, so the check does not depend on which font
        // is installed.
        QVERIFY(fitted >= metrics.horizontalAdvance("a rather long text that needs a wide column"));

        // An empty column takes the default size.
        f.sheet->columns().setSize(5, 200);
        // Column 5 holds no text. It is first widened to 200, so that a fit that did nothing would
        // be noticed.
        f.view()->autoFitColumn(5);
        QCOMPARE(f.sheet->columns().entry(5).size, f.sheet->columns().defaultSize());
    }

    void outlineButtons()
    {
        FrameFixture f;
        CHeaderModel& rows = f.sheet->rows();
        for (int r = 2; r <= 4; ++r)
            rows.setOutlineLevel(r, 1);
        // The sheet's highest level is set by hand after the rows' own levels. With one level
        // there are two buttons: the first hides the group, the second shows it.
        rows.setMaxOutlineLevel(1);
        f.view()->rebuild();
        const SheetPane& pane = f.view()->panes()[0];
        QVERIFY(pane.rowLevelButtons.size() >= 1);
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, pane.rowLevelButtons[0].center());
        for (int r = 2; r <= 4; ++r)
            QVERIFY2(rows.entry(r).isHidden(), qPrintable(QString::number(r)));
        // The collapsed mark sits on row 5, the row right after the group of 2 to 4, and not on
        // the hidden rows.
        QVERIFY(rows.isCollapsed(5));
        QCOMPARE(f.book.headerChanges2, 1);

        // The level-2 button shows every row again.
        const SheetPane& again = f.view()->panes()[0];
        // The pane is looked up again after the click, since hiding three rows changes the layout
        // and the earlier button rectangles may no longer hold.
        QVERIFY(again.rowLevelButtons.size() >= 2);
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, again.rowLevelButtons[1].center());
        for (int r = 2; r <= 4; ++r)
            QVERIFY(!rows.entry(r).isHidden());
        QVERIFY(!rows.isCollapsed(5));
    }

    void touchTaps()
    {
        FrameFixture f;
        setText(f.sheet, 3, 3, "tap");
        f.view()->rebuild();
        // Two taps at once on one place are a double tap: the editor opens.
        f.view()->touchTap(f.cellCentre(3, 3));
        QCOMPARE(f.selection(), QString("C3"));
        f.view()->touchTap(f.cellCentre(3, 3));
        QVERIFY(f.view()->isEditorOpen());
        // The editor is closed before the next taps, which check that it stays closed.
        f.key(Qt::Key_Escape);
        QVERIFY(!f.view()->isEditorOpen());

        // A second tap 20 pixels away is a new single tap.
        const QPoint p = f.cellCentre(2, 6);
        f.view()->touchTap(p);
        // Rows are 20 pixels high, so the second tap falls on the row below, B7. It is far enough
        // away not to count as the second half of a double tap.
        f.view()->touchTap(p + QPoint(0, 20));
        QVERIFY(!f.view()->isEditorOpen());
        QCOMPARE(f.selection(), QString("B7"));

        // Tap and hold: the menu opens at release, for the cell pressed.
        f.view()->touchTapAndHold();
        sendMouse(f.view(), QEvent::MouseButtonRelease, p, Qt::NoButton);
        // The menu request waits in the event queue after the release, so it is delivered by hand
        // before the menus are counted.
        QCoreApplication::sendPostedEvents(f.view(), QEvent::ContextMenu);
        QCOMPARE(f.book.menuCells.size(), size_t(1));
    }

    // The selection starts at B2, so a result of B2 means the click did not reach the cell under
    // the picture. The active sheet shows whether the picture acted.
    void drawingClicks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("activeSheet");
        QTest::addColumn<QString>("selection");
        // clang-format off
        QTest::newRow("button click acts")        << "KSImageAction_NextPage" << "click"       << 1 << "Sheet2" << "B2";
        QTest::newRow("shift click acts")         << "KSImageAction_NextPage" << "shift click" << 1 << "Sheet2" << "B2";
        QTest::newRow("ctrl click acts")          << "KSImageAction_NextPage" << "ctrl click"  << 1 << "Sheet2" << "B2";
        QTest::newRow("tap acts")                 << "KSImageAction_NextPage" << "tap"         << 1 << "Sheet2" << "B2";
        QTest::newRow("any name is a link")       << "Picture 1"              << "click"       << 1 << "Sheet2" << "B2";
        // The button is released over F8. With rows of 20 pixels its centre is 70 pixels below the
        // top of row 5, outside the 50-pixel picture, and the click counts all the same.
        QTest::newRow("press then drag")          << "KSImageAction_NextPage" << "drag"        << 1 << "Sheet2" << "B2";
        QTest::newRow("open editor committed")    << "KSImageAction_NextPage" << "edit click"  << 1 << "Sheet2" << "B2";
        // If the open editor's text is refused, the click must go no further: the picture does not
        // act and the sheet does not change.
        QTest::newRow("refused commit stops it")  << "KSImageAction_NextPage" << "refused click" << 0 << "Sheet1" << "B2";
        QTest::newRow("unnamed selects the cell") << ""                       << "click"       << 0 << "Sheet1" << "D5";
        QTest::newRow("unnamed shift click")      << ""                       << "shift click" << 0 << "Sheet1" << "B2:D5";
        // A picture without a name does not stand in the way of a drag, which selects from the
        // cell under it to F8.
        QTest::newRow("unnamed drag selects")     << ""                       << "drag"        << 0 << "Sheet1" << "D5:F8";
        QTest::newRow("beside the picture")       << "KSImageAction_NextPage" << "click beside" << 0 << "Sheet1" << "H5";
        // clang-format on
    }
    void drawingClicks()
    {
        QFETCH(QString, name);
        QFETCH(QString, gesture);
        FrameFixture f;
        f.book.setSelectionMode(2);
        PageButton* button = placeButton(f, name);
        f.click(2, 2);
        QCOMPARE(f.selection(), QString("B2"));
        QWidget* v = f.view();
        const QPoint onPicture = f.cellCentre(4, 5);
        const Qt::KeyboardModifiers modifiers = gesture == "shift click"  ? Qt::ShiftModifier
                                                : gesture == "ctrl click" ? Qt::ControlModifier
                                                                          : Qt::NoModifier;
        if (gesture == "tap") {
            f.view()->touchTap(onPicture);
        } else if (gesture == "drag") {
            sendMouse(v, QEvent::MouseButtonPress, onPicture, Qt::LeftButton);
            // On a picture without a name the press starts a cell selection, mode 0x010, and the
            // move then extends it. On a named one the mode stays 0, so the same move selects
            // nothing.
            QCOMPARE(f.view()->mouseMode(), name.isEmpty() ? 0x010 : 0);
            sendMouse(v, QEvent::MouseMove, f.cellCentre(6, 8), Qt::LeftButton);
            sendMouse(v, QEvent::MouseButtonRelease, f.cellCentre(6, 8), Qt::NoButton);
        } else if (gesture == "edit click" || gesture == "refused click") {
            f.key(Qt::Key_F2);
            QVERIFY(f.view()->isEditorOpen());
            // The test relies on "yes" being accepted and "no" being refused for the cell B2.
            f.view()->textEditor()->setText(gesture == "edit click" ? "yes" : "no");
            // The collector has to exist before the click, so that the message of a refused commit
            // is in texts when the click returns.
            ErrorBoxes boxes;
            QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, onPicture);
            QCOMPARE(f.view()->isEditorOpen(), gesture == "refused click");
            QCOMPARE(boxes.texts.size(), gesture == "refused click" ? 1 : 0);
        } else {
            const QPoint point = gesture == "click beside" ? f.cellCentre(8, 5) : onPicture;
            QTest::mouseClick(v, Qt::LeftButton, modifiers, point);
        }
        QTEST(button->clicks, "clicks");
        // The workbook and the view each keep an active sheet, and the two must agree after the
        // switch.
        QTEST(f.book.activeSheet()->name(), "activeSheet");
        QTEST(f.view()->activeSheet()->name(), "activeSheet");
        QTEST(f.selection(), "selection");
        QCOMPARE(f.view()->mouseMode(), 0);
    }

    void drawingHover_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cursor");
        QTest::newRow("button shows the hand") << "KSImageAction_NextPage" << int(Qt::PointingHandCursor);
        QTest::newRow("plain picture keeps the arrow") << "" << int(Qt::ArrowCursor);
    }
    void drawingHover()
    {
        QFETCH(QString, name);
        FrameFixture f;
        placeButton(f, name);
        // No button is held, so this is a hover and not a drag.
        sendMouse(f.view(), QEvent::MouseMove, f.cellCentre(4, 5), Qt::NoButton);
        QTEST(int(f.view()->cursor().shape()), "cursor");
        // Off the picture the arrow comes back.
        sendMouse(f.view(), QEvent::MouseMove, f.cellCentre(8, 5), Qt::NoButton);
        QCOMPARE(int(f.view()->cursor().shape()), int(Qt::ArrowCursor));
    }

    void kineticScroll()
    {
        FrameFixture f;
        CHeaderModel& rows = f.sheet->rows();
        const QPointF start = f.cellCentre(3, 5);
        // Qt's scroller sends this event to ask a widget whether it can be scrolled. The test
        // plays the scroller's part and sends the whole sequence itself: prepare, started,
        // updated, finished.
        QScrollPrepareEvent prepare(start);
        QApplication::sendEvent(f.view(), &prepare);
        QVERIFY(prepare.isAccepted());
        // The view reports the finger's starting point as the content position, so later positions
        // are distances from that point and not scroll bar values.
        QCOMPARE(prepare.contentPos(), start);
        // The offset is the total distance from the start, not the step since the last event: (5,
        // 45) followed by (60, 52) is a further 7 pixels down.
        auto scroll = [&](const QPointF& by, QScrollEvent::ScrollState state) {
            QScrollEvent event(start + by, QPointF(), state);
            QApplication::sendEvent(f.view(), &event);
        };
        scroll(QPointF(0, 0), QScrollEvent::ScrollStarted);
        QVERIFY(f.view()->isScrolling());
        // The first movement picks the vertical axis; 45 pixels are two rows of 20 and 5 over.
        scroll(QPointF(5, 45), QScrollEvent::ScrollUpdated);
        QCOMPARE(rows.firstScrollableIndex(), 3);
        // The 5 pixels sideways are ignored once the vertical axis is chosen.
        QCOMPARE(f.sheet->columns().firstScrollableIndex(), 1);
        QVERIFY(!f.frame->verticalBar()->isVisible());
        // Mouse and keys are left alone meanwhile.
        f.key(Qt::Key_Down);
        // The sideways distance, 60, is now larger than the vertical 52, but the axis chosen at
        // the start stays. Two rows take 40 of the 52 pixels, so 12 are left over and the first
        // row is still 3.
        scroll(QPointF(60, 52), QScrollEvent::ScrollUpdated);
        QCOMPARE(rows.firstScrollableIndex(), 3);
        QCOMPARE(f.sheet->columns().firstScrollableIndex(), 1);
        // Finished with 12 of the 20 pixels out: the row goes.
        scroll(QPointF(60, 52), QScrollEvent::ScrollFinished);
        QVERIFY(!f.view()->isScrolling());
        QCOMPARE(rows.firstScrollableIndex(), 4);
        QVERIFY(f.frame->verticalBar()->isVisible());

        // Back at the top, a movement towards it does nothing; a start on a header scrolls nothing.
        rows.setFirstScrollableIndex(1);
        f.view()->refresh();
        QScrollPrepareEvent again(start);
        QApplication::sendEvent(f.view(), &again);
        scroll(QPointF(0, 0), QScrollEvent::ScrollStarted);
        scroll(QPointF(0, -80), QScrollEvent::ScrollUpdated);
        QCOMPARE(rows.firstScrollableIndex(), 1);
        scroll(QPointF(0, -80), QScrollEvent::ScrollFinished);
        const SheetPane& pane = f.view()->panes()[0];
        // Two pixels below the top of the pane is inside the column header, over column C.
        QScrollPrepareEvent onHeader(QPointF(f.cellCentre(3, 5).x(), pane.rect.top() + 2));
        QApplication::sendEvent(f.view(), &onHeader);
        QScrollEvent first(onHeader.startPos() + QPointF(0, 60), QPointF(), QScrollEvent::ScrollUpdated);
        QApplication::sendEvent(f.view(), &first);
        QVERIFY(!f.view()->isScrolling());
        QCOMPARE(rows.firstScrollableIndex(), 1);

        // No scroll while an editor is open.
        f.view()->goToCell(2, 2);
        f.key(Qt::Key_E, Qt::NoModifier, "e");
        QScrollPrepareEvent editing(start);
        QApplication::sendEvent(f.view(), &editing);
        // Events start out accepted in Qt, so the view has to refuse this one expressly. Otherwise
        // the grid would move away under the open editor.
        QVERIFY(!editing.isAccepted());
        f.key(Qt::Key_Escape);
    }

    void lockedFrameDropsInput()
    {
        FrameFixture f;
        f.view()->goToCell(2, 2);
        f.frame->beginUpdate();
        f.key(Qt::Key_Right);
        // Outside the lock this notch would raise the zoom from 100 to 115.
        sendWheel(f.view(), 120, Qt::ControlModifier);
        f.frame->endUpdate();
        // The checks come after endUpdate, so they also show that the input was dropped and not
        // kept for later.
        QCOMPARE(f.selection(), QString("B2"));
        QCOMPARE(f.sheet->zoomPercent(), 100);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it has to be
// included here, after the class.
QTEST_MAIN(TestGridInput)
#include "tst_grid_input.moc"
