// Mouse, keyboard, wheel and touch input of the grid: selection, current-cell
// movement, scrolling, zoom, header resizing, auto-fit and outline buttons.
#include "core/number/units.h"
#include "core/ui/touch_screen.h"
#include "sheet/condfmt/conditional_icon_painter.h"
#include "sheet/drawing/base_drawing.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/store/pivot_cell_info.h"
#include "sheet/style/cell_brushes.h"
#include "sheet/workbook/workbook.h"
#include "ui/kit/text/safe_html.h"
#include "ui/sheetview/editors/comment_view.h"
#include "ui/sheetview/editors/inplace_editors.h"
#include "ui/sheetview/painting/fit_text_width.h"
#include "ui/sheetview/sheet_view.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScroller>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>
#include <memory>

namespace KS {

namespace {

// Bits of m_mouseMode, which says what a held button or the Shift key is doing. The columns and
// rows bits only name the axis of a resize or outline action. controlClick writes 0x040 and 0x010
// as plain numbers, so the values must stay in step with it.
constexpr int kModeResize = 0x001;
constexpr int kModeColumns = 0x002;
constexpr int kModeRows = 0x004;
constexpr int kModeExtend = 0x010;
constexpr int kModeOutline = 0x020;
constexpr int kModeThumb = 0x040;
constexpr int kModeHandle = 0x080;
constexpr int kModeMenu = 0x100;

int gridBound(bool rows)
{
    return rows ? kMaxRow : kMaxColumn;
}

} // namespace

void CSheetView::setOwnCursor(Qt::CursorShape shape)
{
    // Only the widget's own cursor changes; an application override stays.
    setCursor(shape);
}

// Starts mouse actions. The right button is left to contextMenuEvent, and presses that Qt
// synthesizes from touch are ignored because taps arrive as gestures in event(). An open edit is
// committed first, and a refusal swallows the click so that the editor keeps the focus.
void CSheetView::mousePressEvent(QMouseEvent* event)
{
    if (inputBlocked())
        return;
    if (event->button() == Qt::RightButton)
        return;
    if (m_commentPopup)
        m_commentPopup->hide();
    if ((m_mouseMode & kModeHandle) || event->source() != Qt::MouseEventNotSynthesized || m_scrolling) {
        event->ignore();
        return;
    }
    m_resizing = false;
    bool pageFilter = false;
    CellAddress committedCell = 0;
    if (isEditorOpen()) {
        pageFilter = m_currentEditor == m_pageFilterEditor;
        committedCell = m_editingCell;
        if (!commitEditing())
            return;
    }
    // The hit test follows the commit, since commitEditing lays out the panes again and cells may
    // have moved.
    HitTestResult hit;
    const int flags = hitTest(event->pos().x(), event->pos().y(), hit);
    // The second click on the button only closes its popup.
    if (pageFilter && (flags & HitTestResult::HitPivotButton) && hit.column > 0 && hit.row > 0 &&
        makeCellAddress(hit.column, hit.row) == committedCell)
        return;
    // The press point is the origin for a resize drag, for the menu posted on release and for
    // touchTap's double-tap test.
    m_pressPoint = event->pos();
    dispatchHit(flags, hit, event->modifiers(), event->button() == Qt::LeftButton, false);
}

// Turns a hit into an action, for mouse and touch alike. The order decides: outline buttons,
// resize handles and picture buttons come first and leave the selection alone, then Shift extends,
// and only then is a cell selected and its control operated.
void CSheetView::dispatchHit(int flags, const HitTestResult& hit, Qt::KeyboardModifiers modifiers,
                             bool leftButton, bool touch)
{
    CSheet* sheet = activeSheet();
    if (!flags || !sheet)
        return;
    if (flags & HitTestResult::HitOutlineButton) {
        if (hit.item == 0)
            return;
        // The button is only remembered here and runs on release. A positive column means a button
        // on the column axis. The item is kept in m_resizeIndex, where a negative number stands
        // for a level button.
        m_mouseMode = hit.column > 0 ? kModeOutline | kModeColumns : kModeOutline | kModeRows;
        m_resizeIndex = hit.item;
        return;
    }
    if (flags & HitTestResult::HitResizeHandle) {
        m_resizeIsRow = flags & HitTestResult::HitRowHeader;
        m_resizeIndex = m_resizeIsRow ? hit.row : hit.column;
        if (!m_resizeIsRow && sheet->allowResizeColumns)
            m_mouseMode = kModeResize | kModeColumns;
        else if (m_resizeIsRow && sheet->allowResizeRows)
            m_mouseMode = kModeResize | kModeRows;
        const CHeaderModel& model = m_resizeIsRow ? sheet->rows() : sheet->columns();
        // The start size is in zoomed pixels, the same unit as the pointer's movement; the release
        // converts it back. If the sheet forbids resizing on this axis, no mode is armed.
        m_resizeStartSize = model.pixelSize(m_resizeIndex);
        return;
    }
    if (CBaseDrawing* drawing = actionDrawing(flags, hit)) {
        // A picture button acts and leaves the selection alone; its action may
        // switch the sheet or close the page, so nothing of ours is used after it.
        setOwnCursor(Qt::ArrowCursor);
        m_mouseMode = 0;
        drawing->clicked();
        return;
    }
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (modifiers & Qt::ShiftModifier) {
        if (!(flags & HitTestResult::HitCell))
            return;
        // The fixed corner is the anchor of a running extension, otherwise the current cell, and
        // the clicked cell itself if neither is set.
        const CellAddress other = (m_mouseMode & kModeExtend) ? m_extendAnchor : m_currentCell;
        const int oc = other ? cellColumn(other) : hit.column, orow = other ? cellRow(other) : hit.row;
        setSelection(hit.column, hit.row, oc, orow, ctrl, true, !(m_mouseMode & kModeExtend), true);
        return;
    }
    // After a tap and hold, a press inside the first range keeps the selection, so that the menu
    // applies to all of it.
    if ((m_mouseMode & kModeMenu) && !sheet->selection().ranges().empty() &&
        rangeHolds(sheet->selection().ranges().front(), hit.column, hit.row))
        return;
    if (!(flags & HitTestResult::HitCell))
        return;
    // Only a left mouse press arms drag selection, and only if the workbook's selection mode is
    // not 0. Taps leave the mode as it is.
    if (leftButton && !touch)
        m_mouseMode = (m_workbook && m_workbook->selectionMode() != 0) ? kModeExtend : 0;
    m_clickAnchor = makeCellAddress(hit.column, hit.row);
    setSelection(hit.column, hit.row, hit.column, hit.row, ctrl, false, false, true);
    const CSelection& selection = sheet->selection();
    if (selection.ranges().empty())
        return;
    const CellRange range = selection.ranges().back();
    CellRange area;
    // A range that is exactly one merged area counts as one cell. Controls react only if it is the
    // sole range, so a Ctrl+click that adds a second range does not operate them.
    const bool oneCell =
        range.first == range.last || (sheet->store().mergedCells.findAt(range.first, area) && area == range);
    if (!oneCell || selection.ranges().size() != 1)
        return;
    m_currentCell = selection.currentCell();
    if (flags & (HitTestResult::HitDropDown | HitTestResult::HitRadioItem | HitTestResult::HitAttachment |
                 HitTestResult::HitCheckBox | HitTestResult::HitHyperlink | HitTestResult::HitScrollBar |
                 HitTestResult::HitPivotButton))
        controlClick(flags, hit, touch);
}

// Stretches the last range from the click anchor to the given cell and leaves the others alone, so
// earlier Ctrl selections survive. Anchor column 5, row 8 dragged to column 2, row 10 gives
// columns 2 to 5, rows 8 to 10. The range then grows to hold merged areas whole.
void CSheetView::dragSelectTo(int column, int row)
{
    CSheet* sheet = activeSheet();
    if (!sheet || sheet->selection().ranges().empty() || m_clickAnchor == 0)
        return;
    column = qBound(1, column, kMaxColumn);
    row = qBound(1, row, kMaxRow);
    const int ac = cellColumn(m_clickAnchor), ar = cellRow(m_clickAnchor);
    CellRange range = makeRange(qMin(ac, column), qMin(ar, row), qMax(ac, column), qMax(ar, row));
    range = sheet->store().mergedCells.expandRange(range);
    CSelection& selection = sheet->selection();
    std::vector<CellRange> ranges = selection.ranges();
    ranges.back() = range;
    selection.clear();
    for (const CellRange& r : ranges)
        selection.appendRange(r);
    selection.updateKind();
    refreshSelectionFlags();
    update();
    // False marks a selection still being dragged; mouseReleaseEvent reports the same change with
    // true at the end.
    if (m_workbook)
        m_workbook->activeSheetChanged(sheet, false);
}

// Sets the tooltip, comment popup and cursor for what lies under the pointer. It relies on
// mouseMoveEvent, which has checked the sheet, emptied the tooltip and set the arrow cursor just
// before.
void CSheetView::updateHover(int flags, const HitTestResult& hit, Qt::MouseButtons buttons)
{
    CSheet* sheet = activeSheet();
    const bool header = flags & (HitTestResult::HitRowHeader | HitTestResult::HitColumnHeader);
    if (buttons == Qt::NoButton && (flags & HitTestResult::HitCell) && !header) {
        const Cell cell = sheet->cell(hit.column, hit.row);
        // A comment takes precedence over a tooltip: the tip is hidden and the cell branch ends
        // before another can be set.
        if (cell.comment() && m_commentPopup) {
            QToolTip::hideText();
            setToolTip(QString());
            // Moves inside the same cell keep the popup as it is.
            if (m_commentPopup->isVisible() && m_commentCell == cell.address)
                return;
            const int pane = paneIndexOf(hit.column, hit.row);
            const CellPaintRecord* r =
                pane >= 0 ? m_panes[size_t(pane)].findCell(hit.column, hit.row) : nullptr;
            if (r) {
                m_commentCell = cell.address;
                m_commentPopup->showComment(*cell.comment(), r->cellRect);
            }
            return;
        }
        if (m_commentPopup)
            m_commentPopup->hide();
        QString tip;
        // Pivot headers show their hint. Other cells get a tip only if their text is cut off on
        // screen, and then it is the full text.
        if (const CPivotCellInfo* pivot = cell.pivotHeader())
            tip = pivot->hintText(sheet, hit.column, hit.row);
        else if (!cell.value().isEmpty()) {
            const int pane = paneIndexOf(hit.column, hit.row);
            if (pane >= 0 && m_panes[size_t(pane)].isTextCutOff(hit.column, hit.row)) {
                if (const CellPaintRecord* r = m_panes[size_t(pane)].findCell(hit.column, hit.row))
                    tip = KSUI::plainTextTip(r->text);
            }
        }
        setToolTip(tip);
    }
    const bool dragging = m_mouseMode & (kModeExtend | kModeHandle);
    if (!dragging && (flags & (HitTestResult::HitHyperlink | HitTestResult::HitAttachment)))
        setOwnCursor(Qt::PointingHandCursor);
    if (header && !dragging) {
        const bool rowBoundary =
            (flags & HitTestResult::HitResizeHandle) && (flags & HitTestResult::HitRowHeader);
        const bool columnBoundary =
            (flags & HitTestResult::HitResizeHandle) && (flags & HitTestResult::HitColumnHeader);
        if (columnBoundary && sheet->allowResizeColumns)
            setOwnCursor(Qt::SplitHCursor);
        else if (rowBoundary && sheet->allowResizeRows)
            setOwnCursor(Qt::SplitVCursor);
        else
            setOwnCursor(Qt::ArrowCursor);
    }
    // This runs last, so the tip of a drawing replaces the one set for the cell beneath it.
    if ((flags & HitTestResult::HitDrawing) && !dragging && hit.drawing >= 0 &&
        hit.drawing < sheet->drawingCount()) {
        setToolTip(KSUI::plainTextTip(sheet->drawingAt(hit.drawing)->toolTipText(hit.pointX, hit.pointY)));
        if (actionDrawing(flags, hit))
            setOwnCursor(Qt::PointingHandCursor);
    }
}

CBaseDrawing* CSheetView::actionDrawing(int flags, const HitTestResult& hit) const
{
    CSheet* sheet = activeSheet();
    if (!sheet || !(flags & HitTestResult::HitDrawing) || hit.drawing < 0 ||
        hit.drawing >= sheet->drawingCount())
        return nullptr;
    // The drawing's name is its link: a named picture is a button.
    CBaseDrawing* drawing = sheet->drawingAt(hit.drawing);
    return drawing->name().isEmpty() ? nullptr : drawing;
}

void CSheetView::mouseMoveEvent(QMouseEvent* event)
{
    CSheet* sheet = activeSheet();
    if (inputBlocked() || m_scrolling || !sheet) {
        event->ignore();
        return;
    }
    // The tests below run from specific to general: drags that left the widget, moves to ignore,
    // thumb, resize, selection and finally hovering.
    const bool buttonHeld = event->buttons() & (Qt::LeftButton | Qt::RightButton);
    const QRect global(mapToGlobal(QPoint(0, 0)), size());
    if ((m_mouseMode & kModeExtend) && buttonHeld && !global.contains(event->globalPos())) {
        // The timer is started only if it is idle, since starting it again on each move would keep
        // postponing its tick. While the pointer is outside, onAutoScroll does the selecting.
        if (!m_autoScrollTimer->isActive()) {
            m_autoScrolling = true;
            m_autoScrollTimer->start();
        }
        return;
    }
    const int dragBits = kModeResize | kModeExtend | kModeThumb | kModeHandle;
    if (buttonHeld && !(m_mouseMode & dragBits))
        return;
    // Shift on the keyboard also sets the extend bit. Without a held button the mouse must not
    // change that selection.
    if ((m_mouseMode & (kModeExtend | kModeHandle)) && !buttonHeld)
        return;
    if ((m_mouseMode & kModeThumb) && (event->buttons() & Qt::LeftButton)) {
        if (m_dragBarState && m_workbook)
            scrollBarInput(m_dragBarCell, 1, *m_dragBarState,
                           scrollBarFraction(m_dragBarGeometry, event->pos()));
        return;
    }
    HitTestResult hit;
    const int flags = hitTest(event->pos().x(), event->pos().y(), hit);
    if (flags) {
        setToolTip(QString());
        setOwnCursor(Qt::ArrowCursor);
    }
    if ((m_mouseMode & kModeResize) && (event->buttons() & Qt::LeftButton)) {
        // Set only by a real move, so a press and release on a boundary leaves the size alone and
        // a double click can still auto-fit.
        m_resizing = true;
        const int delta =
            m_resizeIsRow ? event->pos().y() - m_pressPoint.y() : event->pos().x() - m_pressPoint.x();
        // For a start size of 64 and a move of 30 pixels this gives 95. Results below 5 become 4,
        // so a drag cannot shrink the entry to nothing. The model is not changed until the
        // release; until then only the guide is redrawn.
        m_resizeNewSize = m_resizeStartSize + delta + 1;
        if (m_resizeNewSize < 5)
            m_resizeNewSize = 4;
        m_resizeGuide = event->pos();
        repaint();
        return;
    }
    if (m_mouseMode & (kModeExtend | kModeHandle)) {
        if ((flags & HitTestResult::HitCell) && hit.column > 0 && hit.row > 0) {
            // Over a cell the selection follows at once. Over a header or other non-cell part of
            // the widget the timer takes over and scrolls.
            dragSelectTo(hit.column, hit.row);
        } else if (!m_autoScrollTimer->isActive()) {
            m_autoScrolling = true;
            m_autoScrollTimer->start();
        }
        return;
    }
    if (flags)
        updateHover(flags, hit, event->buttons());
}

void CSheetView::stopAutoScroll()
{
    if (m_autoScrollTimer)
        m_autoScrollTimer->stop();
    m_autoScrolling = false;
}

// A hidden grid might not receive the release that ends a drag, so the timer is stopped here.
void CSheetView::hideEvent(QHideEvent* event)
{
    stopAutoScroll();
    QWidget::hideEvent(event);
}

// One timer tick of a drag selection beyond the cells: finds the entry under the pointer on each
// axis, extends the selection to it and scrolls there. The button and mode are checked again on
// each tick, because the drag may have ended without this widget noticing.
void CSheetView::onAutoScroll()
{
    CSheet* sheet = activeSheet();
    if (!sheet || !(QGuiApplication::mouseButtons() & Qt::LeftButton) || !(m_mouseMode & kModeExtend) ||
        m_clickAnchor == 0 || m_panes.empty()) {
        stopAutoScroll();
        return;
    }
    const QPoint cursor = QCursor::pos();
    QRect cells(mapToGlobal(QPoint(0, 0)), size());
    const CHeaderModel& cols = sheet->columns();
    const CHeaderModel& rows = sheet->rows();
    // Entry 0 is the header. Its size is taken off, so a pointer over the headers counts as
    // outside the cells and scrolls back.
    cells.setLeft(cells.left() + (cols.entry(0).isHidden() ? 0 : cols.entry(0).size));
    cells.setTop(cells.top() + (rows.entry(0).isHidden() ? 0 : rows.entry(0).size));
    // Back over the cells, mouseMoveEvent follows the pointer itself.
    if (cells.contains(cursor)) {
        stopAutoScroll();
        return;
    }
    const int index = paneIndexOf(cellColumn(m_clickAnchor), cellRow(m_clickAnchor));
    const SheetPane& pane = m_panes[size_t(qMax(0, index))];
    // The entry under the cursor, walked from the first scrolled one; bounded by the grid.
    auto target = [&](const CHeaderModel& model, int distanceFar, int distanceNear, int lastFull, int limit,
                      int& step) {
        int entry = model.firstScrollableIndex();
        step = 0;
        // The pointer is past the far edge: sizes are summed from the last full entry until they
        // cover the distance. With entry 20 last, 20-pixel entries and a distance of 50, the sums
        // 20, 40 and 60 end at entry 23, a step of 3.
        if (distanceFar > 0) {
            int sum = 0, i = lastFull;
            while (i < limit && sum < distanceFar) {
                i = model.nextVisible(i, 1, 1);
                sum += model.pixelSize(i);
            }
            entry = i;
            // The step is at least 1, so a partly visible last entry still scrolls fully into
            // view.
            step = qMax(1, entry - lastFull);
        } else if (distanceNear > 0) {
            // The near side walks back from the first scrolled entry: with entry 10 first,
            // 20-pixel entries and a distance of 30 it ends at entry 8, a step of -2.
            int sum = 0, i = entry;
            while (i > 1 && sum < distanceNear) {
                i = model.nextVisible(i, 1, -1);
                sum += model.pixelSize(i);
            }
            step = i - entry;
            entry = i;
        } else {
            // Zero says that the pointer is within the cells on this axis, so it does not scroll
            // and its entry comes from the hit test below.
            step = 0;
            entry = 0;
        }
        return entry;
    };
    int columnStep = 0, rowStep = 0;
    const QPoint local = mapFromGlobal(cursor);
    int column = target(cols, cursor.x() - cells.right(), cells.left() - cursor.x(),
                        pane.lastFullyVisibleColumn, kMaxColumn, columnStep);
    int row = target(rows, cursor.y() - cells.bottom(), cells.top() - cursor.y(), pane.lastFullyVisibleRow,
                     kMaxRow, rowStep);
    if (column == 0 || row == 0) {
        HitTestResult hit;
        // The pointer may be outside on the other axis, so it is clamped into the widget before
        // the hit test. If that still finds no cell, the anchor's column or row is kept.
        hitTest(qBound(0, local.x(), width() - 1), qBound(0, local.y(), height() - 1), hit);
        if (column == 0)
            column = hit.column > 0 ? hit.column : cellColumn(m_clickAnchor);
        if (row == 0)
            row = hit.row > 0 ? hit.row : cellRow(m_clickAnchor);
    }
    dragSelectTo(column, row);
    if (columnStep)
        scrollColumns(columnStep);
    if (rowStep)
        scrollRows(rowStep);
}

// Finishes what the press armed: a menu, a selection, an outline button or a resize. The mode bits
// are cleared at the end, so each press starts afresh.
void CSheetView::mouseReleaseEvent(QMouseEvent* event)
{
    CSheet* sheet = activeSheet();
    if (inputBlocked() || event->button() == Qt::RightButton || !sheet)
        return;
    m_mouseMode &= ~kModeHandle;
    if (m_mouseMode & kModeMenu) {
        m_mouseMode &= ~kModeMenu;
        // The menu event is posted, not sent, so it opens only after this release has been
        // handled. It uses the press point, where the hold began.
        QApplication::postEvent(
            this, new QContextMenuEvent(QContextMenuEvent::Mouse, m_pressPoint, mapToGlobal(m_pressPoint)));
        return;
    }
    if (m_mouseMode & (kModeExtend | kModeHandle)) {
        stopAutoScroll();
        refreshSelectionFlags();
        update();
        if (m_workbook)
            m_workbook->activeSheetChanged(sheet, true);
    }
    if ((m_mouseMode & kModeOutline) && (m_mouseMode & (kModeColumns | kModeRows))) {
        runOutline(m_mouseMode & kModeRows, m_resizeIndex);
        afterOutline();
        m_mouseMode = 0;
        m_resizeIndex = -1;
        return;
    }
    if ((m_mouseMode & kModeResize) && m_resizing && m_resizeIndex >= 0) {
        CHeaderModel& model = m_resizeIsRow ? sheet->rows() : sheet->columns();
        // The workbook is told before the size changes, so it can still read the old one from the
        // model.
        if (m_workbook)
            m_workbook->headerItemChanged(&model, m_resizeIndex);
        // The dragged size is in zoomed pixels, while the model stores sizes at 100 percent: 95
        // pixels at 150 percent are stored as 63, as the division drops the remainder.
        const int size = m_resizeNewSize * 100 / sheet->zoomPercent();
        model.setSize(m_resizeIndex, size);
        if (m_resizeIsRow) {
            // A row height set by hand stops being an automatic one; autoFitRow turns that on
            // again.
            model.setAutoSize(m_resizeIndex, false);
            emit rowHeaderResized(m_resizeIndex, size);
        } else {
            emit colHeaderResized(m_resizeIndex, size);
        }
        setOwnCursor(Qt::ArrowCursor);
        layoutPanes(currentArea());
        update();
        refreshScrollBars();
    }
    m_resizing = false;
    m_resizeIndex = -1;
    m_mouseMode = 0;
}

// Visibility or sizes of entries have changed, which can alter the panes themselves, so they are
// rebuilt before the layout. Auto-fit by double click uses it too.
void CSheetView::afterOutline()
{
    CSheet* sheet = activeSheet();
    rebuildPanes();
    layoutPanes(currentArea());
    update();
    refreshScrollBars();
    if (sheet && m_workbook)
        m_workbook->setChartsDirty();
}

// Applies an outline button. A positive index is the entry that carries the button, which stands
// right after its group; a negative one is a level button for the whole axis, with -2 meaning
// level 2.
void CSheetView::runOutline(bool rowsAxis, int index)
{
    CSheet* sheet = activeSheet();
    if (!sheet)
        return;
    CHeaderModel& model = rowsAxis ? sheet->rows() : sheet->columns();
    if (m_workbook)
        m_workbook->headerChanged(&model);
    auto level = [&](int i) { return int(model.entry(i).outlineLevel); };
    auto show = [&](int i) {
        const HeaderEntry& e = model.entry(i);
        // This must be read before setVisible changes the entry. An entry that was hidden or had
        // size 0 comes back at the default size, so that it can be seen.
        const bool needsSize = (e.flags & HeaderEntry::Hidden) || e.size == 0;
        model.setVisible(i, true);
        if (needsSize)
            model.setSize(i, model.defaultSize());
    };
    // A level button shows the entries below the wanted level and hides the rest. For -2, level 1
    // is shown, level 2 and deeper are hidden, and the entry after each hidden run is marked
    // collapsed.
    if (index < 0) {
        const int wanted = -index;
        // Only stored entries can carry a level or the collapsed bit.
        const int end = model.storedCount();
        for (int i = 1; i < end; ++i) {
            const HeaderEntry& e = model.entry(i);
            // Entries without a level or collapsed mark take no part, so a row hidden for another
            // reason is not brought back.
            if (e.outlineLevel == 0 && !(e.flags & HeaderEntry::Collapsed))
                continue;
            if (level(i) < wanted) {
                show(i);
                model.setCollapsed(i, level(i - 1) >= wanted);
            } else {
                model.setVisible(i, false);
                // The entry that ends the run may have level 0 or lie beyond the stored ones,
                // where the loop would pass it by, so it is marked from here.
                if (level(i + 1) < wanted)
                    model.setCollapsed(i + 1, true);
            }
        }
        return;
    }
    const int b = index;
    const bool collapsing = !model.isCollapsed(b);
    model.setCollapsed(b, collapsing);
    // The group's level is that of the entry just before the button. Collapsing hides the entries
    // before it down to the first with a lower level: with levels 1, 2, 2, 1 in rows 2 to 5 and
    // the button on row 6, all four go.
    const int g = level(b - 1);
    if (collapsing) {
        for (int i = b - 1; i >= 1 && level(i) >= g; --i)
            model.setVisible(i, false);
        return;
    }
    int i = b - 1;
    while (i >= 1 && level(i) >= g) {
        show(i);
        // A nested group that is collapsed stays closed: its button entry is shown and the deeper
        // entries before it are skipped. In the same example, with row 5 collapsed, rows 5 and 2
        // appear while 4 and 3 stay hidden.
        if (model.isCollapsed(i)) {
            int j = i - 1;
            while (j >= 1 && level(j) > g)
                --j;
            i = j;
            continue;
        }
        --i;
    }
}

void CSheetView::mouseDoubleClickEvent(QMouseEvent* event)
{
    CSheet* sheet = activeSheet();
    // The press before a double click arms the resize on a boundary; only a
    // resize being dragged (or a thumb drag) keeps the double click out.
    if (inputBlocked() || !sheet || event->source() != Qt::MouseEventNotSynthesized ||
        ((m_mouseMode & kModeResize) && m_resizing) || (m_mouseMode & kModeThumb))
        return;
    HitTestResult hit;
    const int flags = hitTest(event->pos().x(), event->pos().y(), hit);
    // The flags must match exactly, so auto-fit runs only on a boundary with no other hit reported
    // there.
    if (flags == (HitTestResult::HitRowHeader | HitTestResult::HitResizeHandle) ||
        flags == (HitTestResult::HitColumnHeader | HitTestResult::HitResizeHandle)) {
        if (flags & HitTestResult::HitRowHeader)
            autoFitRow(hit.row);
        else
            autoFitColumn(hit.column);
        // The first press armed a resize; without this, a small move before the release would
        // start dragging.
        m_mouseMode &= ~kModeResize;
        afterOutline();
        return;
    }
    if (flags & HitTestResult::HitScrollBar) {
        // Qt sends a double click in place of the second press, so it is handled as another click
        // here and fast clicking on a scroll bar loses no step. The thumb, part 1, is left out.
        if (hit.item != 1) {
            m_pressPoint = event->pos();
            controlClick(flags, hit, false);
        }
        return;
    }
    if (!(m_mouseMode & (kModeColumns | kModeRows | 0x008 | kModeExtend)) &&
        (flags & HitTestResult::HitCell)) {
        // The edit opens with the cell's own text. For a date, the focus goes to the calendar, so
        // the keys work there rather than in the field.
        if (startEditing(QString(), true) && m_currentEditor == m_dateEditor &&
            m_dateEditor->calendarWidget())
            m_dateEditor->calendarWidget()->setFocus();
    }
}

// Sets the column to its widest text, at most half the primary screen's width, or 512 pixels
// without a screen. Measuring is done in zoomed pixels and converted at the end. A hidden column
// is left alone.
void CSheetView::autoFitColumn(int column)
{
    CSheet* sheet = activeSheet();
    if (!sheet || !sheet->columns().entry(column).isVisible())
        return;
    const int last = sheet->maxContentRow();
    QScreen* screen = QGuiApplication::primaryScreen();
    const int cap = screen ? screen->geometry().width() / 2 : 512;
    const int margin = 2 * scaleFrom96Dpi(3);
    const int columnWidth = sheet->columns().pixelSize(column);
    const CHeaderModel& rows = sheet->rows();
    const CCellStore& store = sheet->store();
    // Laying out a text is what costs. Each style gets its metrics once; a
    // single-line text whose summed glyph width cannot beat the widest so far
    // is not laid out at all, and each other (style, text) pair only once.
    auto fit = [&](bool quick, bool& contradicted) {
        // These caches last for one pass only, as they are keyed by style pointers. widthsOfFont
        // owns the tables, and the raw pointers in widthsOfStyle stay valid because the tables sit
        // behind shared pointers.
        QHash<QFont, std::shared_ptr<FitTextWidth>> widthsOfFont;
        QHash<const CellStyle*, FitTextWidth*> widthsOfStyle;
        QHash<QPair<const CellStyle*, QString>, int> measured;
        const CellStyle* lastStyle = nullptr;
        FitTextWidth* widths = nullptr;
        // -2 means that no visible cell had content, which later gives the default width. Rotated
        // cells count as -1 and merged ones as 0; if nothing wider turns up, the column keeps its
        // width, because only sizes above 0 are stored.
        int widest = -2;
        for (int row = 1; row <= last && widest <= cap; ++row) {
            if (store.values.find(column, row).isEmpty() || !rows.entry(row).isVisible())
                continue;
            const Cell cell = sheet->cell(column, row);
            const CellStyle& style = cell.style();
            int width = 0;
            if (style.textRotation != 0) {
                width = -1;
            } else if (store.mergedCells.marker(column, row) != CMergedCells::MarkerNone) {
                width = 0;
            } else {
                // The text and font shown, after conditional formats and table styles.
                CellRenderStyle render;
                const QString text = cell.renderText(render);
                const CellStyle& shown = render.style ? *render.style : style;
                const QPair<const CellStyle*, QString> key(&shown, text);
                // Neighbouring rows mostly share a style.
                if (&shown != lastStyle) {
                    FitTextWidth*& ofStyle = widthsOfStyle[&shown];
                    if (!ofStyle) {
                        // Styles that differ in colours or borders share their font's table.
                        const QFont font = zoomedFont(shown.font, sheet->zoomPercent());
                        std::shared_ptr<FitTextWidth>& made = widthsOfFont[font];
                        if (!made)
                            made = std::make_shared<FitTextWidth>(font);
                        ofStyle = made.get();
                    }
                    widths = ofStyle;
                    lastStyle = &shown;
                }
                int icon = 0;
                if (render.flags & CellRenderStyle::HasIcon)
                    conditionalIconRect(render, QRect(0, 0, columnWidth, rows.pixelSize(row)), icon,
                                        widths->metrics().height(), sheet->zoomPercent());
                // Wrapped text is not summed, since its width depends on the line breaks; -1 means
                // that there is no sum and the text must be laid out.
                const int summed = quick && !shown.wrapText ? widths->quickWidth(text) : -1;
                // With widest at 80 and a margin of 6, a sum of 70 gives 76 and is skipped, while
                // 78 gives 84 and is measured in full.
                if (summed >= 0 && icon + summed + margin <= widest)
                    continue;
                const auto known = measured.constFind(key);
                int textWidth = 0;
                if (known != measured.constEnd()) {
                    textWidth = *known;
                } else {
                    // Wrapped text is laid out at the column's present width, so the result
                    // depends on that width. The very tall rectangle only keeps height from
                    // limiting the layout.
                    const QRect bounds =
                        shown.wrapText ? widths->metrics().boundingRect(QRect(0, 0, columnWidth, 1 << 20),
                                                                        Qt::TextWordWrap, text)
                                       : widths->metrics().boundingRect(text);
                    textWidth = bounds.width();
                    measured.insert(key, textWidth);
                }
                // The sums must agree with the layout wherever they are checked;
                // one that does not means the font is not what the table assumes.
                if (summed >= 0 && summed != textWidth) {
                    // One mismatch discards the whole pass, because texts skipped earlier may have
                    // been judged by the same wrong sums. The caller then runs again without sums.
                    contradicted = true;
                    return -2;
                }
                width = icon + textWidth + margin;
            }
            widest = qMax(widest, width);
        }
        return widest;
    };
    bool contradicted = false;
    int widest = fit(true, contradicted);
    if (contradicted)
        widest = fit(false, contradicted);
    // For example, 90 pixels at 150 percent are stored as 60. The cap also applies to the default
    // width.
    const int size = qMin(widest <= -2 ? sheet->columns().defaultPixelSize() : widest, cap);
    if (size > 0) {
        sheet->columns().setSize(column, size * 100 / sheet->zoomPercent());
        sheet->columns().setAutoSize(column, true);
    }
}

// The same idea for heights, capped at three quarters of the grid's height. Empty cells and hidden
// columns are passed over, merged cells add nothing, and rotated ones give -1. A row without
// content gets the default height.
void CSheetView::autoFitRow(int row)
{
    CSheet* sheet = activeSheet();
    if (!sheet || !sheet->rows().entry(row).isVisible())
        return;
    const int last = sheet->maxContentColumn();
    const int cap = height() * 3 / 4;
    int tallest = -2;
    const CHeaderModel& cols = sheet->columns();
    for (int column = 1; column <= last && tallest <= cap; ++column) {
        if (!cols.entry(column).isVisible())
            continue;
        const Cell cell = sheet->cell(column, row);
        if (cell.value().isEmpty())
            continue;
        const CellStyle& style = cell.style();
        CellRange area;
        int h = 0;
        if (style.textRotation != 0) {
            h = -1;
        } else if (!sheet->store().mergedCells.findAt(cell.address, area)) {
            QColor colour;
            const QString text = cell.formattedText(colour);
            const QFontMetrics metrics(zoomedFont(style.font, sheet->zoomPercent()));
            const int width = cols.pixelSize(column);
            // Wrapped text is measured at the column's present width, so column widths must be
            // settled before the row is fitted.
            h = metrics.boundingRect(QRect(0, 0, width, 1 << 20), style.wrapText ? Qt::TextWordWrap : 0, text)
                    .height();
        }
        tallest = qMax(tallest, h);
    }
    const int size = qMin(tallest <= -2 ? sheet->rows().defaultPixelSize() : tallest, cap);
    if (size > 0) {
        sheet->rows().setSize(row, size * 100 / sheet->zoomPercent());
        sheet->rows().setAutoSize(row, true);
    }
}

// Moves m_currentCell to the next or previous editable cell. It neither selects nor scrolls, which
// callers must do after a true result. If there is no such cell, it returns false and
// m_currentCell is unchanged.
bool CSheetView::tabToAnswerCell(bool backward)
{
    CSheet* sheet = activeSheet();
    if (!sheet)
        return false;
    const CellAddress from = m_currentCell ? m_currentCell : sheet->selection().currentCell();
    const Cell next = sheet->nextEditableCell(cellColumn(from), cellRow(from), backward, false);
    if (!next.sheet || next.address == 0)
        return false;
    m_currentCell = next.address;
    return true;
}

// Moves m_currentCell one visible entry in the key's direction and returns false if that leads
// nowhere. Selecting and scrolling are left to the caller. When extending, m_currentCell is the
// moving corner of the selection.
bool CSheetView::moveCurrentCell(int key, bool extending)
{
    CSheet* sheet = activeSheet();
    if (!sheet || sheet->selection().ranges().empty())
        return false;
    const CellRange range = sheet->selection().ranges().front();
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    const CHeaderModel& model = horizontal ? sheet->columns() : sheet->rows();
    auto along = [&](CellAddress a) { return horizontal ? cellColumn(a) : cellRow(a); };
    auto across = [&](CellAddress a) { return horizontal ? cellRow(a) : cellColumn(a); };
    const int bound = gridBound(!horizontal);
    int position, other;
    if (!extending) {
        // A plain move starts at the edge of the range that faces the direction, so from a merged
        // cell over columns 3 to 5, Right goes to 6 and Left to 2.
        position = forward ? along(range.last) : along(range.first);
        other = across(range.first);
    } else {
        position = along(m_currentCell);
        other = across(m_currentCell);
    }
    auto stepFrom = [&](int index) {
        const int next = model.nextVisible(index, 1, forward ? 1 : -1);
        return qBound(1, next, bound);
    };
    int next = stepFrom(position);
    if (extending) {
        // The moving edge leaves merged areas whole.
        const int low = along(range.first), high = along(range.last);
        const int a1 = across(range.first), a2 = across(range.last);
        // The strip is one entry thick and as long as the selection is across; growing it by
        // merged areas shows how far an area under the moving edge reaches.
        auto strip = [&](int p) {
            const CellRange s = horizontal ? makeRange(p, a1, p, a2) : makeRange(a1, p, a2, p);
            return sheet->store().mergedCells.expandRange(s);
        };
        const CellRange grown = strip(position);
        if (forward) {
            const int far = along(grown.last);
            // With the edge at column 4 and a merged area over 4 to 6, the next column is 7
            // instead of 5, which the area would have swallowed again. Backwards, an edge at 6
            // goes to 3.
            if (far > position)
                next = qMin(far + 1, bound);
        } else if (position == high && position > low) {
            const int near = along(grown.first);
            if (near < position)
                next = qMax(near - 1, 1);
        } else {
            const int near = along(grown.first);
            if (near < position)
                next = qMax(near - 1, 1);
        }
    }
    if (next == position)
        return false;
    m_currentCell = horizontal ? makeCellAddress(next, other) : makeCellAddress(other, next);
    return true;
}

// The order of the tests matters: popup, F2 and Delete come first, several ranges and Ctrl end the
// handling, then cell controls, the Shift extension, movement with its selection, and last the
// keys that open an editor.
void CSheetView::keyPressEvent(QKeyEvent* event)
{
    CSheet* sheet = activeSheet();
    if (inputBlocked() || m_scrolling || !sheet) {
        event->ignore();
        return;
    }
    if (isEditorOpen())
        return;
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    CSelection& selection = sheet->selection();
    const size_t rangeCount = selection.ranges().size();
    auto singleCell = [&]() {
        if (rangeCount != 1)
            return false;
        const CellRange r = selection.ranges().front();
        CellRange area;
        return r.first == r.last || (sheet->store().mergedCells.findAt(r.first, area) && area == r);
    };
    // Alt+Down opens the popup of a combo or date cell only. The key ends here either way, so it
    // does not also move the selection down.
    if (key == Qt::Key_Down && (modifiers & Qt::AltModifier) && singleCell()) {
        const CellAddress first = selection.ranges().front().first;
        const int kind = sheet->cellControlKind(cellColumn(first), cellRow(first));
        if ((kind == 2 || kind == 3) && startEditing(QString(), true))
            m_mouseMode = 0;
        return;
    }
    if (((modifiers & Qt::AltModifier) && selection.kind() == 2) || key == Qt::Key_Menu)
        return;
    if (rangeCount == 0 && key != Qt::Key_Tab && key != Qt::Key_Backtab)
        return;
    if (key == Qt::Key_F2 && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
        // Reading the first range is valid, because only Tab gets past the test above with no
        // selection.
        const CellAddress first = selection.ranges().front().first;
        if (singleCell() && sheet->cellControlKind(cellColumn(first), cellRow(first)) == 6 &&
            !sheet->isCellLocked(cellColumn(first), cellRow(first))) {
            if (m_workbook)
                m_workbook->attachmentClicked(Cell{sheet, first}, 0, -1, -1);
        } else if (startEditing(QString(), true)) {
            m_mouseMode = 0;
        }
        return;
    }
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        // Delete is handled before the test for several ranges, so it also works on a multiple
        // selection.
        if (m_workbook)
            m_workbook->clearCells(sheet);
        layoutPanes(currentArea());
        update();
        return;
    }
    if (rangeCount > 1 || key == Qt::Key_Control || (modifiers & Qt::ControlModifier))
        return;
    const bool controlKeyCandidate = key == Qt::Key_Space || key == Qt::Key_Plus || key == Qt::Key_Minus ||
                                     key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    if (rangeCount == 1 && controlKeyCandidate && controlKey(event))
        return;
    if (rangeCount == 1 &&
        (key == Qt::Key_Shift || ((modifiers & Qt::ShiftModifier) && !(m_mouseMode & kModeExtend)))) {
        // Begins a Shift extension: the range's first corner becomes the anchor and its last
        // corner the one that moves. If the workbook's selection mode is 0, the selection stays a
        // single cell. The mode lasts until Shift is released.
        const CellRange r = selection.ranges().front();
        m_extendAnchor = r.first;
        if (m_workbook && m_workbook->selectionMode() != 0) {
            m_mouseMode = kModeExtend;
            m_currentCell = r.last;
        } else {
            m_mouseMode = 0;
            m_currentCell = r.first;
        }
    }
    if (m_currentCell == 0 && rangeCount > 0)
        m_currentCell = selection.ranges().front().first;
    const bool extending = m_mouseMode & kModeExtend;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (sheet->hasComponents()) {
            if (!tabToAnswerCell(key == Qt::Key_Backtab))
                return;
        } else if (rangeCount > 0) {
            moveCurrentCell(key == Qt::Key_Tab ? Qt::Key_Right : Qt::Key_Left, false);
        } else {
            return;
        }
        ensureVisible(cellColumn(m_currentCell), cellRow(m_currentCell));
        // Shift+Tab has armed an extension above; clearing it makes Tab select a single cell in
        // both directions.
        m_mouseMode = 0;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveCurrentCell(key, extending);
        ensureVisible(cellColumn(m_currentCell), cellRow(m_currentCell));
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        if (m_panes.empty())
            return;
        // A page is the distance between the first and the last fully visible row. With rows 10 to
        // 30 in view it is 20, so row 30 moves to the top and one row stays visible from the old
        // page. The current cell moves by the same amount, clamped to the grid.
        int d = m_panes[0].lastFullyVisibleRow - sheet->rows().firstScrollableIndex();
        if (key == Qt::Key_PageUp)
            d = -d;
        // The scroll lays out what it brings into view.
        scrollRows(d);
        const int row = qBound(1, cellRow(m_currentCell) + d, kMaxRow);
        m_currentCell = makeCellAddress(cellColumn(m_currentCell), row);
        update();
        break;
    }
    case Qt::Key_Shift:
        // Shift alone only prepares the extension above and leaves the selection as it is.
        return;
    default:
        break;
    }
    const int column = cellColumn(m_currentCell), row = cellRow(m_currentCell);
    if (m_mouseMode & kModeExtend)
        setSelection(column, row, cellColumn(m_extendAnchor), cellRow(m_extendAnchor), false, false, false,
                     true);
    else
        setSelection(column, row, column, row, false, false, true, true);
    if (sheet->selection().ranges().size() != 1)
        return;
    // Starting an edit also opens the popup, unless the editor used last was the date editor.
    const bool popup = m_lastEditor != m_dateEditor;
    const QString text = event->text();
    // Qt's key codes 33 to 255 are the printable Latin-1 characters; arrows and function keys lie
    // far above. Space, code 32, is treated with Enter below and is not typed into the cell.
    if (key >= 33 && key <= 255 && !text.isEmpty()) {
        if (startEditing(text, popup)) {
            const QChar c = text.at(0);
            if (m_currentEditor == m_textEditor &&
                (c == QLatin1Char('+') || c == QLatin1Char('-') || c.isDigit())) {
                const CellAddress first = sheet->selection().ranges().front().first;
                const CNumberFormat* format = Cell{sheet, first}.numberFormat();
                const bool percent = format && format->displayKind() == 2;
                // In a percent cell a typed 5 becomes 5% with the caret before the sign, so typing
                // 2 next gives 52%.
                m_textEditor->setText(percent ? text + QLatin1Char('%') : text);
                m_textEditor->moveCursorToEnd();
                if (percent)
                    m_textEditor->moveCursor(QTextCursor::Left);
            }
            m_mouseMode = 0;
        }
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (startEditing(QString(), popup))
            m_mouseMode = 0;
    }
}

// Takes a Tab press for whichever grid the receiver belongs to. The grid itself handles it as a
// normal key, and an open editor, or a child inside it, goes through editorKey. False means that
// the widget is no part of a grid's open editor and the key is still free.
bool CSheetView::routeTabKey(QObject* receiver, QKeyEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget)
        return false;
    if (auto* grid = qobject_cast<CSheetView*>(widget)) {
        grid->keyPressEvent(event);
        return true;
    }
    // An open editor, or a child of it such as a combo's line edit.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        auto* grid = qobject_cast<CSheetView*>(w->parentWidget());
        if (grid && grid->m_currentEditor && grid->m_currentEditor->widget() == w && w->isVisible())
            return grid->editorKey(event);
    }
    return false;
}

// Ends the extension that Shift began, so the next arrow key moves a single cell again.
void CSheetView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift)
        m_mouseMode = 0;
    QWidget::keyReleaseEvent(event);
}

void CSheetView::wheelEvent(QWheelEvent* event)
{
    CSheet* sheet = activeSheet();
    if (inputBlocked() || m_scrolling || !sheet) {
        event->ignore();
        return;
    }
    // X11 wheels send no phase; they count as updates.
    if (event->phase() != Qt::ScrollUpdate && event->phase() != Qt::NoScrollPhase) {
        QWidget::wheelEvent(event);
        return;
    }
    // The editor was placed on its cell's rectangle when it opened, so the grid neither scrolls
    // nor zooms beneath it.
    if (isEditorOpen())
        return;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        if (m_commentPopup)
            m_commentPopup->hide();
        const int zoom = sheet->zoomPercent() + (delta > 0 ? 15 : -15);
        // A step that would leave 25 to 400 percent is dropped, not clamped: from 390 a further 15
        // would be 405, so the zoom stays at 390.
        if (zoom >= 25 && zoom <= 400)
            sheet->setZoom(zoom);
        if (m_workbook)
            m_workbook->notifyChanged();
        layoutPanes(currentArea());
        update();
        return;
    }
    // The scroll lays out what it brings into view.
    scrollRows(delta <= 0 ? 1 : -1);
}

// Handles a finished tap: the first one acts like a click, and a second one within 200
// milliseconds and 14 pixels opens the editor on the cell the first selected. As elsewhere, a
// refused commit keeps the editor and drops the tap.
void CSheetView::touchTap(const QPoint& point)
{
    if (inputBlocked())
        return;
    if (isEditorOpen() && !commitEditing())
        return;
    m_mouseMode &= ~(kModeHandle | kModeExtend);
    // The old point is kept for comparison. Only a first tap replaces it, so the distance is
    // measured from there, while the clock restarts with each tap.
    const QPoint previous = m_pressPoint;
    const bool firstTap = !m_tapClock.isValid() || m_tapClock.elapsed() >= 200 ||
                          (point - previous).manhattanLength() > 14 ||
                          std::hypot(double(point.x() - previous.x()), double(point.y() - previous.y())) > 14;
    m_tapClock.restart();
    HitTestResult hit;
    const int flags = hitTest(point.x(), point.y(), hit);
    if (firstTap) {
        m_pressPoint = point;
        dispatchHit(flags, hit, Qt::NoModifier, false, true);
        return;
    }
    startEditing(QString(), true);
}

// The menu does not open yet: mouseReleaseEvent sees this bit and posts it, and dispatchHit uses
// it to keep the selection.
void CSheetView::touchTapAndHold()
{
    m_mouseMode |= kModeMenu;
}

// Answers Qt's question whether a kinetic scroll may begin. Ignoring the event refuses it, which
// happens while an editor is open or a selection is being dragged.
bool CSheetView::scrollPrepare(QScrollPrepareEvent* event)
{
    m_scrolling = false;
    if (inputBlocked() || isEditorOpen() || (m_mouseMode & (kModeHandle | kModeExtend))) {
        event->ignore();
        return true;
    }
    if (hasPinchPreview())
        endPinchPreview();
    event->setViewportSize(QSizeF(size()));
    // The range is practically endless because only differences between positions are used. The
    // real limits are set by kineticScroll and applyKineticRemainder, which know the panes.
    event->setContentPosRange(QRectF(-5e29, -5e29, 1e30, 1e30));
    event->setContentPos(event->startPos());
    event->accept();
    m_scrollStart = event->startPos().toPoint();
    m_kineticPosition = event->startPos();
    // Whether the finger is on a cell is tested by the first scroll event, which reads this flag.
    m_scrollPrepared = true;
    return true;
}

// Turns scrolled pixels into whole entries and leaves the rest in remainder as the offset into the
// first one. With 20-pixel rows, 45 moves two rows and leaves 5; -5 moves back one row and leaves
// 15. False means that the first entry is unchanged, so the caller need not lay out again.
bool CSheetView::applyKineticRemainder(bool rows, int& remainder)
{
    CSheet* sheet = activeSheet();
    const SheetPane& pane = m_panes[size_t(m_kineticPane)];
    CHeaderModel& model = rows ? sheet->rows() : sheet->columns();
    const int floor = rows ? pane.firstRow : pane.firstColumn;
    const int bound = rows ? kMaxRow - 1 : kMaxColumn - 1;
    const int start = model.firstScrollableIndex();
    int first = start;
    // Each step moves one entry, so the walk ends within the grid.
    while (remainder > 0 && first < bound) {
        const int size = model.pixelSize(first);
        if (remainder < size)
            break;
        const int next = model.nextVisible(first, floor, 1);
        if (next == first)
            break;
        remainder -= size;
        first = next;
    }
    while (remainder < 0) {
        // There is no earlier entry in this pane, so the pixels left over are dropped and the pane
        // rests exactly at its start.
        const int previous = model.nextVisible(first, floor, -1);
        if (previous == first || previous < floor) {
            remainder = 0;
            break;
        }
        remainder += model.pixelSize(previous);
        first = previous;
    }
    if (first == start)
        return false;
    model.setFirstScrollableIndex(first);
    return true;
}

// Applies one step of a kinetic scroll. The first event after scrollPrepare picks the pane under
// the finger, and the whole scroll stays with it. Later steps turn the movement since the last
// event into offsets and entries.
bool CSheetView::kineticScroll(QScrollEvent* event)
{
    CSheet* sheet = activeSheet();
    if (!sheet || m_panes.empty()) {
        event->ignore();
        return true;
    }
    if (m_scrollPrepared) {
        m_scrollPrepared = false;
        HitTestResult hit;
        const int flags = hitTest(m_scrollStart.x(), m_scrollStart.y(), hit);
        // Only a plain cell starts a scroll.
        if (!(flags & HitTestResult::HitCell) ||
            (flags & (HitTestResult::HitTopLeftHandle | HitTestResult::HitBottomRightHandle))) {
            QScroller::scroller(this)->stop();
            event->ignore();
            return true;
        }
        m_kineticPane = qMax(0, paneIndexOf(hit.column, hit.row));
        // 2 means that the axis is not chosen yet; below, 1 is vertical and 0 horizontal.
        m_kineticAxis = 2;
        hidePopups();
        m_scrolling = true;
    }
    if (!m_scrolling)
        return true;
    if (event->scrollState() == QScrollEvent::ScrollFinished) {
        finishKineticScroll();
        return true;
    }
    const QPointF delta = event->contentPos() - m_kineticPosition;
    m_kineticPosition = event->contentPos();
    int dx = qRound(delta.x()), dy = qRound(delta.y());
    if (m_lockKineticAxis) {
        // The first real movement fixes the axis for the rest of the scroll: 3 across and -8 down
        // choose vertical, and a tie does as well.
        if (m_kineticAxis == 2 && (dx || dy))
            m_kineticAxis = qAbs(dy) >= qAbs(dx) ? 1 : 0;
        if (m_kineticAxis == 1)
            dx = 0;
        else if (m_kineticAxis == 0)
            dy = 0;
    }
    const SheetPane& pane = m_panes[size_t(m_kineticPane)];
    if (!pane.scrollsHorizontally())
        dx = 0;
    if (!pane.scrollsVertically())
        dy = 0;
    // At the pane's first entry with no offset left, backward movement has nowhere to go. With an
    // offset it still counts, until the entry is aligned.
    if (dx < 0 && sheet->columns().firstScrollableIndex() <= pane.firstColumn && m_kineticOffsetX == 0)
        dx = 0;
    if (dy < 0 && sheet->rows().firstScrollableIndex() <= pane.firstRow && m_kineticOffsetY == 0)
        dy = 0;
    // With no movement and no partial offset on either axis the scroller is stopped, so it does
    // not keep running against an edge.
    if (!dx && !dy) {
        if (!m_kineticOffsetX && !m_kineticOffsetY)
            QScroller::scroller(this)->stop();
        return true;
    }
    if (m_frame)
        m_frame->setScrollBarsVisible(false);
    m_kineticOffsetX += dx;
    m_kineticOffsetY += dy;
    // The offsets are passed by reference and hold the leftover pixels for the next event. The
    // panes are laid out again only if a first entry changed; otherwise a repaint is enough.
    const bool horizontal = dx && applyKineticRemainder(false, m_kineticOffsetX);
    const bool vertical = dy && applyKineticRemainder(true, m_kineticOffsetY);
    if (horizontal || vertical)
        layoutScrollingPanes(horizontal, vertical);
    update();
    return true;
}

// Ends the scroll on whole entries, as the layout at rest has no partial offset.
void CSheetView::finishKineticScroll()
{
    CSheet* sheet = activeSheet();
    if (m_frame)
        m_frame->setScrollBarsVisible(true);
    if (sheet) {
        // More than half of the first entry scrolled out: it goes.
        auto settle = [&](CHeaderModel& model, int remainder) {
            const int first = model.firstScrollableIndex();
            // With a 20-pixel row, 12 pixels scrolled out move on to the next row, while exactly
            // 10 stay on the current one.
            if (remainder > 0 && remainder * 2 > model.pixelSize(first))
                model.setFirstScrollableIndex(model.nextVisible(first, 1, 1));
        };
        settle(sheet->columns(), m_kineticOffsetX);
        settle(sheet->rows(), m_kineticOffsetY);
    }
    // The offsets are cleared after settling, which needs them, and before the layout, which would
    // otherwise still be shifted.
    m_kineticOffsetX = m_kineticOffsetY = 0;
    layoutScrollingPanes(true, true);
    hidePopups();
    refreshScrollBars();
    updateCommandBubble();
    m_scrolling = false;
    update();
}

// Sends scroll events and gestures to their handlers and leaves the rest to QWidget. As with a
// click, an open edit is committed before a gesture acts, and a refusal uses the gesture up.
bool CSheetView::event(QEvent* event)
{
    if (event->type() == QEvent::ScrollPrepare)
        return scrollPrepare(static_cast<QScrollPrepareEvent*>(event));
    if (event->type() == QEvent::Scroll)
        return kineticScroll(static_cast<QScrollEvent*>(event));
    if (event->type() != QEvent::Gesture)
        return QWidget::event(event);
    auto* gestures = static_cast<QGestureEvent*>(event);
    if (inputBlocked())
        return true;
    if (isEditorOpen() && !commitEditing())
        return true;
    if (auto* tap = static_cast<QTapGesture*>(gestures->gesture(Qt::TapGesture))) {
        const QPoint point = mapFromGlobal(tap->hotSpot().toPoint());
        if (tap->state() == Qt::GestureStarted && !(m_mouseMode & (kModeExtend | kModeHandle))) {
            HitTestResult hit;
            const int flags = hitTest(point.x(), point.y(), hit);
            if (flags & (HitTestResult::HitTopLeftHandle | HitTestResult::HitBottomRightHandle)) {
                // A touch on a selection handle starts a drag: the corner that comes with the hit
                // becomes the fixed anchor, and dragSelectTo stretches the range from there.
                m_clickAnchor = makeCellAddress(hit.cornerColumn, hit.cornerRow);
                m_mouseMode |= kModeHandle;
            }
        } else if (tap->state() == Qt::GestureFinished) {
            touchTap(point);
        }
    }
    if (auto* hold = gestures->gesture(Qt::TapAndHoldGesture)) {
        if (hold->state() == Qt::GestureFinished)
            touchTapAndHold();
    }
    if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
        if (pinch->state() == Qt::GestureStarted)
            beginPinchPreview();
        else if (pinch->state() == Qt::GestureUpdated)
            updatePinch(pinch->scaleFactor());
        else if (pinch->state() == Qt::GestureFinished || pinch->state() == Qt::GestureCanceled)
            endPinchPreview();
    }
    return true;
}

} // namespace KS
