/*
 * Shows the active sheet as a grid of one, two or four panes and handles its selection, scrolling,
 * header sizes, pinch zoom and rendering to pictures and print. rebuildPanes() decides which
 * columns and rows belong to which pane, layoutPanes() then gives the panes their rectangles, and
 * painting, hit testing and cell positions read that cached geometry. A changed freeze or active
 * sheet therefore needs rebuild(), while changed sizes or zoom need only refresh(). Scroll
 * positions live in the sheet's header models, so scrolling writes there first and lays out the
 * affected panes afterwards. Pane 0 is the scrolling part in every arrangement.
 */
#include "ui/sheetview/sheet_view.h"

#include "core/number/number_helpers.h"
#include "core/ui/touch_screen.h"
#include "sheet/workbook/workbook.h"
#include "ui/sheetview/editors/command_control.h"
#include "ui/sheetview/editors/comment_view.h"
#include "ui/sheetview/editors/inplace_editors.h"
#include "ui/sheetview/painting/grid_painter.h"
#include "ui/sheetview/sheetview_resources.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScroller>
#include <QTimer>

namespace KS {

namespace {

// Packed addresses only hold the grid's rows and columns.
CellAddress packClamped(int column, int row)
{
    // Out-of-range input is pinned to the nearest edge instead of being rejected: column 0, row 0
    // becomes column 1, row 1.
    return makeCellAddress(qBound(1, column, kMaxColumn), qBound(1, row, kMaxRow));
}

} // namespace

CSheetView::CSheetView(CWorkbook* workbook, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_workbook(workbook)
{
    initSheetViewResources();
    // Without tracking, Qt sends move events only while a button is held, so hovering would go
    // unnoticed.
    setMouseTracking(true);
    // Qt does not clear the background before a paint event, so painting has to cover the whole
    // view itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    if (KSUI::hasTouchScreen()) {
        grabGesture(Qt::PinchGesture);
        grabGesture(Qt::TapGesture);
        grabGesture(Qt::TapAndHoldGesture);
        QScroller::grabGesture(this, QScroller::TouchGesture);
        // Elapsed time is undefined on a clock that was not started; it runs only where touch
        // gestures are grabbed.
        m_tapClock.start();
    }
    m_commentPopup = new CCommentView(this);
    m_autoScrollTimer = new QTimer(this);
    m_autoScrollTimer->setInterval(10);
    m_autoScrollTimer->setTimerType(Qt::CoarseTimer);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &CSheetView::onAutoScroll);
    createEditors();
    // Only the limits of the panes are set here. Their rectangles come with the first layout,
    // normally from the resize event.
    rebuildPanes();
}

CSheetView::~CSheetView() = default;

// Looks the sheet up on each call, so the view keeps no sheet pointer that could go stale. Null
// means no workbook or an active index outside the workbook's sheets; callers have to test for it.
CSheet* CSheetView::activeSheet() const
{
    if (!m_workbook)
        return nullptr;
    const int index = m_workbook->activeSheetIndex();
    if (index < 0 || index >= m_workbook->sheetCount())
        return nullptr;
    return m_workbook->sheet(index);
}

// Keeps the pane limits and recomputes only rectangles and visible cells. After a change of frozen
// rows or columns use rebuild(), as the old limits would still apply here.
void CSheetView::refresh()
{
    layoutPanes(currentArea());
    update();
}

void CSheetView::rebuild()
{
    rebuildPanes();
    layoutPanes(currentArea());
    update();
}

QRect CSheetView::currentArea() const
{
    // Before the first resize event the widget's own rectangle stands in.
    return m_viewRect.right() < 0 ? QRect(0, 0, width(), height()) : m_viewRect;
}

// Maps the sheet's freeze to pane limits and corrects scroll positions that conflict with them. It
// computes no geometry, so a layout has to follow before the panes are used. Without a sheet the
// list is emptied, which the other methods take as nothing to show.
void CSheetView::rebuildPanes()
{
    CSheet* sheet = activeSheet();
    if (!sheet) {
        m_panes.clear();
        return;
    }
    const CHeaderModel& cols = sheet->columns();
    const CHeaderModel& rows = sheet->rows();
    // The first visible column (b) and row (c) serve as the starting limits, so hidden leading
    // entries are skipped.
    const int b = cols.nextVisible(0, 1, 1);
    const int c = rows.nextVisible(0, 1, 1);
    int lastFrozenColumn = 0, firstScrollColumn = 0, lastFrozenRow = 0, firstScrollRow = 0;
    const int fc = sheet->frozenColumnCount();
    const int fr = sheet->frozenRowCount();
    if (fc > 0) {
        // Searching back from one past the frozen count finds the last visible frozen column;
        // searching forward from the count finds the first visible one after it. With 2 frozen
        // columns and none hidden this gives 2 and 3.
        lastFrozenColumn = cols.nextVisible(fc + 1, b, -1);
        firstScrollColumn = cols.nextVisible(fc, 1, 1);
    }
    if (fr > 0) {
        lastFrozenRow = rows.nextVisible(fr + 1, c, -1);
        firstScrollRow = rows.nextVisible(fr, 1, 1);
    }
    const int kind = sheet->frozenPaneKind();
    const size_t count = kind == 0 ? 1 : kind == 3 ? 4 : 2;
    // Resizing keeps panes that already exist and copies the prototype only into added places, so
    // the limits of each pane are set anew below.
    m_panes.resize(count, SheetPane(this));
    switch (kind) {
    // The limits are first column, last column, first row, last row, then whether column and row
    // headers are shown. A last value of 0 stands for no frozen end in that direction. Headers
    // belong to the panes along the top and left edges, so each header strip is drawn once.
    case 1:
        m_panes[0].setLimits(firstScrollColumn, 0, c, 0, true, false);
        m_panes[1].setLimits(b, lastFrozenColumn, c, 0, true, true);
        break;
    case 2:
        m_panes[0].setLimits(b, 0, firstScrollRow, 0, false, true);
        m_panes[1].setLimits(b, 0, c, lastFrozenRow, true, true);
        break;
    case 3:
        m_panes[0].setLimits(firstScrollColumn, 0, firstScrollRow, 0, false, false);
        m_panes[1].setLimits(b, lastFrozenColumn, firstScrollRow, 0, false, true);
        m_panes[2].setLimits(firstScrollColumn, 0, c, lastFrozenRow, true, false);
        m_panes[3].setLimits(b, lastFrozenColumn, c, lastFrozenRow, true, true);
        break;
    default:
        m_panes[0].setLimits(b, 0, c, 0, true, true);
        break;
    }
    // A scrolling pane never starts inside the frozen part.
    if (fc > 0 && cols.firstScrollableIndex() < firstScrollColumn)
        sheet->columns().setFirstScrollableIndex(firstScrollColumn);
    if (fr > 0 && rows.firstScrollableIndex() < firstScrollRow)
        sheet->rows().setFirstScrollableIndex(firstScrollRow);
    // A position below 1 means none is set yet. With a freeze the checks above have already raised
    // it, so this matters for directions without frozen entries.
    if (cols.firstScrollableIndex() < 1)
        sheet->columns().setFirstScrollableIndex(b);
    if (rows.firstScrollableIndex() < 1)
        sheet->rows().setFirstScrollableIndex(c);
}

// Splits the rectangle among the panes and remembers it for later layouts, even when there is no
// sheet. It requests no repaint; callers that want one call update() themselves.
void CSheetView::layoutPanes(const QRect& rect)
{
    m_viewRect = rect;
    CSheet* sheet = activeSheet();
    if (!sheet || m_panes.empty())
        return;
    const CHeaderModel& cols = sheet->columns();
    const CHeaderModel& rows = sheet->rows();
    const int kind = sheet->frozenPaneKind();
    // Adds up what stands left of the scrolling part: the outline gutter if rows are grouped, the
    // header band, whose size is stored at index 0, and the frozen columns. The height below is
    // built the same way.
    auto frozenWidth = [&](const SheetPane& p) {
        int w = 0;
        if (p.showRowHeader && rows.maxOutlineLevel() > 0)
            w += rows.outlineGutterWidth();
        if (sheet->showHeaders && p.showRowHeader)
            w += cols.pixelSize(0);
        return w + cols.sizeBetween(1, sheet->frozenColumnCount());
    };
    auto frozenHeight = [&](const SheetPane& p) {
        int h = 0;
        if (p.showColumnHeader && cols.maxOutlineLevel() > 0)
            h += cols.outlineGutterWidth();
        if (sheet->showHeaders && p.showColumnHeader)
            h += rows.pixelSize(0);
        return h + rows.sizeBetween(1, sheet->frozenRowCount());
    };
    const int x1 = rect.left(), y1 = rect.top(), x2 = rect.right(), y2 = rect.bottom();
    auto corners = [](int a, int b, int c, int d) { return QRect(QPoint(a, b), QPoint(c, d)); };
    // The pane count is checked along with the kind because the sheet's freeze may have changed
    // since the last rebuildPanes(). On a mismatch pane 0 simply takes the whole rectangle.
    if (kind == 1 && m_panes.size() == 2) {
        const int w = frozenWidth(m_panes[1]);
        // QRect corners are inclusive, hence the minus 1. With x1 = 0, a 40 pixel header and two
        // frozen columns of 72 pixels, w is 184: the frozen pane covers x 0 to 183 and the
        // scrolling one starts at 184.
        m_panes[1].setRect(corners(x1, y1, x1 + w - 1, y2), sheet);
        m_panes[0].setRect(corners(x1 + w, y1, x2, y2), sheet);
    } else if (kind == 2 && m_panes.size() == 2) {
        const int h = frozenHeight(m_panes[1]);
        m_panes[1].setRect(corners(x1, y1, x2, y1 + h - 1), sheet);
        m_panes[0].setRect(corners(x1, y1 + h, x2, y2), sheet);
    } else if (kind == 3 && m_panes.size() == 4) {
        const int w = frozenWidth(m_panes[3]);
        const int h = frozenHeight(m_panes[3]);
        m_panes[3].setRect(corners(x1, y1, x1 + w - 1, y1 + h - 1), sheet);
        m_panes[1].setRect(corners(x1, y1 + h, x1 + w - 1, y2), sheet);
        m_panes[2].setRect(corners(x1 + w, y1, x2, y1 + h - 1), sheet);
        m_panes[0].setRect(corners(x1 + w, y1 + h, x2, y2), sheet);
    } else {
        m_panes[0].setRect(rect, sheet);
    }
    // The bubble is placed from the cell rectangles the panes have just computed, so this has to
    // come last.
    updateCommandBubble();
}

// Recomputes only panes that move in the given direction and leaves their outer rectangles alone.
// Frozen parts keep their layout, which makes this cheaper than layoutPanes(), but it is not
// enough when a size or the freeze has changed.
void CSheetView::layoutScrollingPanes(bool horizontal, bool vertical)
{
    CSheet* sheet = activeSheet();
    for (SheetPane& pane : m_panes) {
        if ((horizontal && pane.scrollsHorizontally()) || (vertical && pane.scrollsVertically()))
            pane.setRect(pane.rect, sheet, true);
    }
}

void CSheetView::refreshScrollBars()
{
    if (m_frame)
        m_frame->updateScrollBars();
}

void CSheetView::resizeEvent(QResizeEvent*)
{
    if (isLocked())
        return;
    layoutPanes(QRect(0, 0, width(), height()));
}

// Tells which pane a cell belongs to, whether or not it is scrolled into view. Returns -1 for
// header positions (column or row 0), without a sheet or before panes exist, so test the result
// before using it as an index.
int CSheetView::paneIndexOf(int column, int row) const
{
    CSheet* sheet = activeSheet();
    if (column < 1 || row < 1 || !sheet || m_panes.empty())
        return -1;
    switch (sheet->frozenPaneKind()) {
    case 1:
        return column < m_panes[0].firstColumn ? 1 : 0;
    case 2:
        return row < m_panes[0].firstRow ? 1 : 0;
    case 3:
        if (m_panes.size() < 4)
            return 0;
        // With 2 columns and 3 rows frozen, column 4, row 2 fails both tests and lies right of
        // column 2, so it is in pane 2; column 1, row 10 ends up in pane 1.
        if (column >= m_panes[0].firstColumn && row >= m_panes[0].firstRow)
            return 0;
        if (column <= m_panes[3].lastColumn && row <= m_panes[3].lastRow)
            return 3;
        return column > m_panes[1].lastColumn ? 2 : 1;
    default:
        return 0;
    }
}

// Any row would do for finding the pane, since panes above each other share their columns; the
// first row of pane 0 is used. A result of 0 can also mean that no pane was found.
int CSheetView::columnX(int column) const
{
    CSheet* sheet = activeSheet();
    const int index = paneIndexOf(column, m_panes.empty() ? 1 : qMax(1, m_panes[0].firstRow));
    if (!sheet || index < 0)
        return 0;
    const SheetPane& pane = m_panes[size_t(index)];
    const int origin = pane.contentOrigin.x() + pane.rowHeaderWidth;
    const int start = pane.scrollsHorizontally()
                          ? qMax(sheet->columns().firstScrollableIndex(), pane.firstColumn)
                          : pane.firstColumn;
    // Columns scrolled off to the left get a position before the origin, so frames reaching out of
    // view keep their true extent. With origin 40, first shown column 5 and widths of 72, column 7
    // is at 184 and column 3 at -104.
    if (column >= start)
        return origin + sheet->columns().sizeBetween(start, column - 1);
    return origin - sheet->columns().sizeBetween(column, start - 1);
}

// Works like columnX() for rows, measuring from below the column header and from the first shown
// row of the pane.
int CSheetView::rowY(int row) const
{
    CSheet* sheet = activeSheet();
    const int index = paneIndexOf(m_panes.empty() ? 1 : qMax(1, m_panes[0].firstColumn), row);
    if (!sheet || index < 0)
        return 0;
    const SheetPane& pane = m_panes[size_t(index)];
    const int origin = pane.contentOrigin.y() + pane.columnHeaderHeight;
    const int start =
        pane.scrollsVertically() ? qMax(sheet->rows().firstScrollableIndex(), pane.firstRow) : pane.firstRow;
    if (row >= start)
        return origin + sheet->rows().sizeBetween(start, row - 1);
    return origin - sheet->rows().sizeBetween(row, start - 1);
}

// Asks the pane under the point, then adds the touch handles of the selection. Go by the returned
// flags and not by the result: a hit on or past the grid's last column or row returns 0 although
// the result is already filled in.
int CSheetView::hitTest(int x, int y, HitTestResult& result) const
{
    result = HitTestResult();
    CSheet* sheet = activeSheet();
    if (!sheet)
        return 0;
    for (const SheetPane& pane : m_panes) {
        if (!pane.rect.contains(x, y))
            continue;
        int flags = pane.hitTest(x, y, result);
        // Handles are tested only for a single selected range, as with several it would be unclear
        // which one to resize.
        if ((flags & HitTestResult::HitCell) && KSUI::hasTouchScreen() &&
            sheet->selection().ranges().size() == 1) {
            const CellRange range = sheet->selection().ranges().front();
            const QPoint topLeft(columnX(cellColumn(range.first)), rowY(cellRow(range.first)));
            // The left edge of the next column and the top edge of the next row are the bottom
            // right corner of the range.
            const QPoint bottomRight(columnX(cellColumn(range.last) + 1), rowY(cellRow(range.last) + 1));
            auto near = [&](const QPoint& p) {
                const int dx = x - p.x(), dy = y - p.y();
                // Compares squared distances, so the reach is 14 pixels: an offset of 10 and 9
                // gives 181 and hits, 10 and 10 gives 200 and misses.
                return dx * dx + dy * dy <= 196;
            };
            // The top left handle wins when a small range puts both corners within reach. The
            // result holds the touched corner, and cornerColumn and cornerRow the opposite one.
            if (near(topLeft)) {
                flags |= HitTestResult::HitTopLeftHandle;
                result.column = cellColumn(range.first);
                result.row = cellRow(range.first);
                result.cornerColumn = cellColumn(range.last);
                result.cornerRow = cellRow(range.last);
            } else if (near(bottomRight)) {
                flags |= HitTestResult::HitBottomRightHandle;
                result.column = cellColumn(range.last);
                result.row = cellRow(range.last);
                result.cornerColumn = cellColumn(range.first);
                result.cornerRow = cellRow(range.first);
            }
        }
        if (result.column >= kMaxColumn || result.row >= kMaxRow)
            return 0;
        return flags;
    }
    return 0;
}

// Reads the pane that scrolls both ways, as of its last layout. Returns 0 if there is none or if
// not even one column and row fit completely.
CellAddress CSheetView::lastFullyVisibleCell() const
{
    for (const SheetPane& pane : m_panes) {
        if (!pane.scrollsHorizontally() || !pane.scrollsVertically())
            continue;
        const int column = qMin(pane.lastFullyVisibleColumn, kMaxColumn - 1);
        const int row = qMin(pane.lastFullyVisibleRow, kMaxRow - 1);
        if (column < 1 || row < 1)
            return 0;
        return makeCellAddress(column, row);
    }
    return 0;
}

// Scrolls a cell into view by making its column or row the first one shown, and only in the
// direction where it is out of view and its pane can scroll. It does not call update(), so the
// caller has to request the repaint.
void CSheetView::ensureVisible(int column, int row)
{
    CSheet* sheet = activeSheet();
    if (!sheet || column < 1 || row < 1)
        return;
    CellRange area;
    // A merged area is judged by its top left cell, so any cell inside it leads to the same scroll
    // position.
    if (sheet->store().mergedCells.findAt(packClamped(column, row), area)) {
        column = cellColumn(area.first);
        row = cellRow(area.first);
    }
    const int index = paneIndexOf(column, row);
    if (index < 0)
        return;
    const SheetPane& pane = m_panes[size_t(index)];
    if (!pane.scrollsHorizontally() && !pane.scrollsVertically())
        return;
    const bool columnShown = pane.visibleColumns.contains(column);
    const bool rowShown = pane.visibleRows.contains(row);
    if (columnShown && rowShown)
        return;
    bool horizontal = false, vertical = false;
    if (!columnShown && pane.scrollsHorizontally()) {
        sheet->columns().setFirstScrollableIndex(column);
        horizontal = true;
    }
    if (!rowShown && pane.scrollsVertically()) {
        sheet->rows().setFirstScrollableIndex(row);
        vertical = true;
    }
    if (!horizontal && !vertical)
        return;
    layoutScrollingPanes(horizontal, vertical);
    // Hiding comes before updateCommandBubble(), which shows the bubble again if the current cell
    // is still laid out. In the reverse order the bubble would vanish on each scroll.
    hidePopups();
    refreshScrollBars();
    updateCommandBubble();
}

// Moves the first shown row or column by n visible entries, backwards for negative n, and returns
// false if nothing moved. Hidden entries do not count: 3 rows on from row 10 with row 12 hidden is
// row 14.
bool CSheetView::scrollBy(bool rows, int n)
{
    CSheet* sheet = activeSheet();
    if (!sheet || m_panes.empty() || !m_panes[0].scrollsHorizontally() || !m_panes[0].scrollsVertically())
        return false;
    CHeaderModel& model = rows ? sheet->rows() : sheet->columns();
    const int start = model.firstScrollableIndex();
    // The first entry of the scrolling pane is the lower limit, so scrolling back cannot run into
    // the frozen part.
    const int floor = rows ? m_panes[0].firstRow : m_panes[0].firstColumn;
    // Rows stop at 1,048,574, columns at 4,094: one before the grid's last.
    const int bound = rows ? kMaxRow - 1 : kMaxColumn - 1;
    int index = start;
    for (int i = 0; i < qAbs(n); ++i) {
        const int next = model.nextVisible(index, floor, n > 0 ? 1 : -1);
        // Getting the same index back means the end is reached, so large values of n stop early.
        if (next == index)
            break;
        index = next;
    }
    if (index == start || index < 1 || index > bound || index < floor)
        return false;
    model.setFirstScrollableIndex(index);
    layoutScrollingPanes(!rows, rows);
    hidePopups();
    refreshScrollBars();
    updateCommandBubble();
    update();
    return true;
}

bool CSheetView::scrollColumns(int n)
{
    return scrollBy(false, n);
}

bool CSheetView::scrollRows(int n)
{
    return scrollBy(true, n);
}

void CSheetView::hidePopups()
{
    if (m_commentPopup)
        m_commentPopup->hide();
    if (m_commandBubble)
        m_commandBubble->hide();
}

// The panes keep selection flags with their laid out cells, so a new selection needs this refresh
// but no new layout.
void CSheetView::refreshSelectionFlags()
{
    for (SheetPane& pane : m_panes)
        pane.refreshSelectionFlags();
    updateCommandBubble();
}

// Takes the corners in any order. Replace wins over add, and add keeps earlier ranges only in
// selection mode 2; otherwise the new range becomes the only one.
void CSheetView::setSelection(int column1, int row1, int column2, int row2, bool add, bool replace,
                              bool notifyFlag, bool notify)
{
    CSheet* sheet = activeSheet();
    if (!sheet)
        return;
    CSelection& selection = sheet->selection();
    // Sorting the corners first turns a drag from column 5, row 9 to column 2, row 3 into the
    // range from 2, 3 to 5, 9.
    CellRange range{packClamped(qMin(column1, column2), qMin(row1, row2)),
                    packClamped(qMax(column1, column2), qMax(row1, row2))};
    bool dropped = true;
    if (replace) {
        selection.clear();
    } else if (add && m_workbook && m_workbook->selectionMode() == 2) {
        dropped = false;
    } else {
        selection.clear();
    }
    // A range that cuts through merged cells grows to include them, so it can end up larger than
    // asked for.
    range = sheet->store().mergedCells.expandRange(range);
    // A range the selection already covers ends the call here, with no repaint and no
    // notification.
    if (selection.containsRange(range))
        return;
    selection.appendRange(range);
    selection.updateKind();
    // Under the frame's lock the selection is still stored; only the repaint and the notification
    // are left out.
    if (isLocked())
        return;
    refreshSelectionFlags();
    update();
    if (notify && m_workbook)
        m_workbook->activeSheetChanged(sheet, dropped || notifyFlag);
}

// Selects a single cell, moves the focus to the grid and scrolls if needed. Returns false and
// changes nothing when the cell's column or row is hidden or the view is locked.
bool CSheetView::goToCell(int column, int row)
{
    CSheet* sheet = activeSheet();
    if (!sheet || column < 1 || row < 1 || isLocked())
        return false;
    if (!sheet->columns().entry(column).isVisible() || !sheet->rows().entry(row).isVisible())
        return false;
    if (m_workbook && m_workbook->isViewEditing()) {
        if (m_currentEditor)
            m_currentEditor->widget()->hide();
        if (m_workbook->editingStateCallback)
            m_workbook->editingStateCallback(true);
    }
    setFocus();
    setSelection(column, row, column, row, false, true, true, true);
    // Read back from the selection instead of using the arguments, because clamping and merged
    // cells may have changed the range.
    m_currentCell = sheet->selection().currentCell();
    m_mouseMode = 0;
    const int index = paneIndexOf(column, row);
    // A cell that is already laid out needs no scrolling, and setSelection() has requested the
    // repaint.
    if (index >= 0 && m_panes[size_t(index)].containsCell(column, row))
        return true;
    ensureVisible(column, row);
    update();
    return true;
}

bool CSheetView::isEditorOpen() const
{
    // During a commit the editor counts as closed even while its widget is still visible.
    return m_currentEditor && m_currentEditor->widget()->isVisible() && !m_committing;
}

QWidget* CSheetView::editorWidget() const
{
    return isEditorOpen() ? m_currentEditor->widget() : nullptr;
}

void CSheetView::resizeRowHeader(int index, int size)
{
    CSheet* sheet = activeSheet();
    if (!sheet)
        return;
    // The workbook is told while the row still has its old size; the new one is set afterwards.
    if (m_workbook)
        m_workbook->headerItemChanged(&sheet->rows(), index);
    sheet->rows().setSize(index, size);
    sheet->rows().setAutoSize(index, false);
    // The full layout is needed because a frozen row's height also moves the border between the
    // panes.
    layoutPanes(currentArea());
    update();
    refreshScrollBars();
}

void CSheetView::resizeColHeader(int index, int size)
{
    CSheet* sheet = activeSheet();
    if (!sheet)
        return;
    if (m_workbook)
        m_workbook->headerItemChanged(&sheet->columns(), index);
    sheet->columns().setSize(index, size);
    layoutPanes(currentArea());
    update();
    refreshScrollBars();
}

// Shows the bubble at the current cell if that cell has actions and is laid out in its pane; in
// all other cases hides it. The bubble is created on first use, so other code has to expect a null
// pointer before that.
void CSheetView::updateCommandBubble()
{
    CSheet* sheet = activeSheet();
    if (!m_commandBubble)
        m_commandBubble = new CCommandControl(this);
    if (!sheet) {
        m_commandBubble->hide();
        return;
    }
    const CellAddress current = sheet->selection().currentCell();
    const int column = cellColumn(current), row = cellRow(current);
    const int index = paneIndexOf(column, row);
    const CellPaintRecord* record = index >= 0 ? m_panes[size_t(index)].findCell(column, row) : nullptr;
    if (record && sheet->hasCellActions(column, row)) {
        m_commandBubble->placeAt(Cell{sheet, current}, record->cellRect);
        return;
    }
    m_commandBubble->hide();
}

// Paints the panes as last laid out; for another area call layoutPanes() first, as
// renderForPrint() does. The resize guide and kinetic scrolling state are passed on only for the
// screen.
void CSheetView::paintPanes(QPaintDevice* device, bool forPrint)
{
    CSheet* sheet = activeSheet();
    if (!sheet)
        return;
    CGridPainter painter(device, m_workbook);
    if (forPrint) {
        painter.paintViewForPrint(m_panes, sheet, m_viewRect);
        return;
    }
    if (m_resizeIndex >= 0 && m_resizing)
        painter.setResizeGuide(true, m_resizeIsRow, m_resizeIsRow ? m_resizeGuide.y() : m_resizeGuide.x());
    painter.setKineticScrolling(m_scrolling);
    painter.paintView(*this, sheet, m_viewRect);
}

void CSheetView::paintEvent(QPaintEvent*)
{
    if (!m_frame || isLocked())
        return;
    // A non-null preview is the sign that a pinch is running. The stored picture is then stretched
    // instead of painting the cells at each step.
    if (m_pinchPreview.isNull()) {
        paintPanes(this, false);
        return;
    }
    QPainter painter(this);
    const QColor background = m_workbook ? m_workbook->backgroundColor() : QColor();
    // A picture shrunk by the pinch does not cover the whole view, so the rest is filled first.
    painter.fillRect(m_viewRect, background.isValid() ? background : QColor(Qt::white));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Dividing by the device ratio gives widget units: 1600 by 1200 pixels at ratio 2 and scale
    // 1.25 are drawn as 1000 by 750.
    const QSizeF size = QSizeF(m_pinchPreview.size()) / m_pinchPreview.devicePixelRatio() * m_pinchScale;
    painter.drawPixmap(QRectF(m_viewRect.topLeft(), size), m_pinchPreview, QRectF(m_pinchPreview.rect()));
}

void CSheetView::beginPinchPreview()
{
    const qreal ratio = devicePixelRatioF();
    QPixmap preview(m_viewRect.size() * ratio);
    preview.setDevicePixelRatio(ratio);
    preview.fill(Qt::white);
    paintPanes(&preview, false);
    // Assigned only after painting is done, since from here on paint events show the picture
    // instead of the cells.
    m_pinchPreview = preview;
    m_pinchScale = 1.0;
    hidePopups();
}

bool CSheetView::updatePinch(double factor)
{
    CSheet* sheet = activeSheet();
    if (!sheet || m_pinchPreview.isNull())
        return false;
    const int zoom = roundToInt(sheet->zoomPercent() * factor);
    if (zoom == sheet->zoomPercent() || zoom < 25 || zoom > 400)
        return false;
    // The picture follows the exact factor while the sheet stores a whole percent, so the two may
    // differ slightly until endPinchPreview().
    m_pinchScale *= factor;
    sheet->setZoom(zoom);
    if (m_workbook)
        m_workbook->notifyChanged();
    update();
    return true;
}

void CSheetView::endPinchPreview()
{
    m_pinchPreview = QPixmap();
    m_pinchScale = 1.0;
    // The steps change only the zoom value, so the panes are laid out for the new zoom here, once.
    layoutPanes(currentArea());
    update();
}

// Returns the current view as a picture. A width of 1 or more sets the width in pixels and scale
// is ignored; otherwise scale applies. An 800 by 600 view at ratio 2 is painted at 1600 by 1200,
// and width 400 makes it 400 by 300.
QPixmap CSheetView::renderToPixmap(int width, double scale)
{
    qreal ratio = devicePixelRatioF();
    QPixmap pixmap(m_viewRect.size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::white);
    const bool guide = m_resizing;
    // Switched off during painting so that the guide line of a running resize does not end up in
    // the picture.
    m_resizing = false;
    paintPanes(&pixmap, false);
    m_resizing = guide;
    if (width >= 1)
        return pixmap.scaledToWidth(width, Qt::SmoothTransformation);
    return pixmap.scaled(pixmap.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void CSheetView::renderForPrint(QPaintDevice* device, const QRect& rect)
{
    CSheet* sheet = activeSheet();
    if (!sheet)
        return;
    // layoutPanes() overwrites the stored rectangle, so it is saved to bring the screen layout
    // back after printing.
    const QRect remembered = m_viewRect;
    const quint8 headers = sheet->showHeaders;
    sheet->showHeaders = 0;
    layoutPanes(rect);
    paintPanes(device, true);
    // The header setting has to be restored before the second layout, or the screen panes would be
    // measured without their headers.
    sheet->showHeaders = headers;
    layoutPanes(remembered);
}

} // namespace KS
