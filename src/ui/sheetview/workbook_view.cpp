/*
 * Builds the widget a workbook is shown in and keeps the grid, the scroll bars and the sheet tabs
 * in step. User scrolling goes from a bar's signal to sliderMoved() or actionTriggered(), which
 * write the first scrollable index into the sheet's header model and redraw the grid;
 * updateScrollBar() reads the model back into the bar. Tab clicks and menu picks first commit an
 * open cell editor, then ask the workbook to change sheet. Scrolling and refreshing do nothing
 * under the update lock, so the last endUpdate() rebuilds the grid and the bars.
 */
#include "ui/sheetview/workbook_view.h"

#include "core/number/units.h"
#include "core/ui/touch_screen.h"
#include "sheet/workbook/workbook.h"

#include <QContextMenuEvent>
#include <QGestureEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QSplitter>
#include <QStyle>

namespace KS {

namespace {

// The first scrolled entry after a slider position: sizes are added from the
// first entry after the frozen ones until the position is reached. A binary
// search over the model's running sums keeps this logarithmic in the rows.
int entryAtSliderPosition(const CHeaderModel& model, int start, int minimum, int value)
{
    // The answer is the lowest entry whose preceding entries, added to the minimum, reach the
    // value. With a minimum of 40, a start of 3 and entries of 20 pixels, value 75 gives entry 5,
    // since 40 + 20 + 20 is the first sum of at least 75. A value at or below the minimum gives
    // start; one beyond all entries gives the last entry.
    int low = start, high = model.count() - 1;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (qint64(minimum) + model.sizeBetween(start, mid - 1) >= value)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

bool workbookBusy(const CWorkbook* workbook)
{
    return !workbook || workbook->updateCount() > 0 || (workbook->flags() & CWorkbook::Recalculating);
}

} // namespace

CWorkbookScrollBar::CWorkbookScrollBar(Qt::Orientation orientation, CWorkbookView* frame)
    : QScrollBar(orientation, frame), m_frame(frame)
{
}

// ---- tab strip ----

CWorkbookTabWidget::CWorkbookTabWidget(CWorkbook* workbook, CWorkbookTabBar* bar)
    : QWidget(bar), m_workbook(workbook), m_bar(bar)
{
    // Size and weight must stay the same as in tabHeight(), which is static and builds its own
    // copy of this font.
    m_font = QFont(QStringLiteral("Calibri"));
    m_font.setPixelSize(12 * 4 / 3);
    m_font.setWeight(75);
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grabGesture(Qt::TapAndHoldGesture);
    setFixedSize(0, tabHeight());
}

int CWorkbookTabWidget::tabHeight()
{
    static const int height = [] {
        QFont font(QStringLiteral("Calibri"));
        font.setPixelSize(12 * 4 / 3);
        font.setWeight(75);
        return int(QFontMetrics(font).height() * 1.5);
    }();
    return height;
}

int CWorkbookTabWidget::tabWidth(const QString& name) const
{
    // Padding is one digit's width plus a pixel on each side: a 40 pixel name with an 8 pixel zero
    // makes a tab of 40 + 2 * 9 = 58.
    static const int zero = QFontMetrics(m_font).horizontalAdvance(QLatin1Char('0'));
    return QFontMetrics(m_font).horizontalAdvance(name) + 2 * (zero + 1);
}

void CWorkbookTabWidget::clearTabs()
{
    m_tabs.clear();
    setFixedSize(0, tabHeight());
}

void CWorkbookTabWidget::appendTab(CSheet* sheet)
{
    // QRect::right() is left + width - 1, so the next tab starts one pixel past it: a tab at 0 of
    // width 58 ends at 57 and its neighbour starts at 58.
    const int x = m_tabs.empty() ? 0 : m_tabs.back().rect.right() + 1;
    m_tabs.push_back(Tab{sheet, QRect(x, 0, tabWidth(sheet->name()), tabHeight())});
    setFixedSize(x + m_tabs.back().rect.width(), tabHeight());
}

void CWorkbookTabWidget::relayoutTabs()
{
    int x = 0;
    for (Tab& tab : m_tabs) {
        tab.rect = QRect(x, 0, tabWidth(tab.sheet->name()), tabHeight());
        x += tab.rect.width();
    }
    setFixedSize(x, tabHeight());
}

void CWorkbookTabWidget::renameTab(CSheet* sheet)
{
    // A hidden sheet has no tab, and its new name then leaves the layout as it is.
    if (indexOf(sheet) >= 0)
        relayoutTabs();
    update();
}

int CWorkbookTabWidget::tabAt(int x) const
{
    for (int i = 0; i < int(m_tabs.size()); ++i) {
        if (x >= m_tabs[size_t(i)].rect.left() && x <= m_tabs[size_t(i)].rect.right())
            return i;
    }
    return -1;
}

int CWorkbookTabWidget::indexOf(const CSheet* sheet) const
{
    for (int i = 0; i < int(m_tabs.size()); ++i) {
        if (m_tabs[size_t(i)].sheet == sheet)
            return i;
    }
    return -1;
}

void CWorkbookTabWidget::paintEvent(QPaintEvent*)
{
    if (workbookBusy(m_workbook))
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::lightGray);
    // The odd pen width lets the underline sit exactly on the bottom rows: with w = 3 its centre
    // is one pixel above the edge and it covers one row on either side.
    const int w = scaleFrom96Dpi(3) | 1;
    const CSheet* active = m_workbook->activeSheet();
    QFont normal = m_font;
    normal.setWeight(50);
    for (const Tab& tab : m_tabs) {
        const QRect& r = tab.rect;
        if (tab.sheet == active) {
            QLinearGradient gradient(r.topLeft(), r.bottomLeft());
            gradient.setColorAt(0, Qt::white);
            gradient.setColorAt(1,
                                tab.sheet->tabColor.isValid() ? tab.sheet->tabColor : QColor(Qt::darkGreen));
            painter.fillRect(r, gradient);
            QPen pen(Qt::black, w);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLine(QPoint(r.left() + w / 2, r.bottom() - w / 2),
                             QPoint(r.right() - w / 2, r.bottom() - w / 2));
            painter.setFont(m_font);
            painter.setPen(Qt::black);
        } else {
            const QColor fill = tab.sheet->tabColor.isValid() ? tab.sheet->tabColor : QColor(Qt::white);
            painter.fillRect(r, fill);
            // Weighted brightness of the fill, from 0 to 1, picks the text colour. Dark green (0,
            // 128, 0) gives about 0.29 and gets white text; yellow gives about 0.89 and gets
            // black.
            const double luminance = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF();
            painter.setFont(normal);
            painter.setPen(luminance < 0.5 ? Qt::white : Qt::black);
        }
        painter.drawText(r, Qt::AlignCenter, tab.sheet->name());
        painter.setPen(Qt::gray);
        painter.drawLine(r.topLeft(), r.bottomLeft());
    }
    if (!m_tabs.empty()) {
        painter.setPen(Qt::gray);
        painter.drawLine(m_tabs.back().rect.topRight(), m_tabs.back().rect.bottomRight());
    }
    // The scroll buttons get their state here, with each repaint, so they stay as they were while
    // painting is skipped.
    m_bar->updateScrollButtons();
}

void CWorkbookTabWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (workbookBusy(m_workbook) || (m_workbook->flags() & CWorkbook::ViewUpdatesSuspended))
        return;
    // When the open edit cannot be committed the click is dropped, so the sheet does not change
    // under the editor.
    if (m_bar->frame() && !m_bar->frame()->commitOpenEditor())
        return;
    const int index = tabAt(event->pos().x());
    if (index >= 0)
        m_workbook->setActiveSheet(m_tabs[size_t(index)].sheet);
    // A tap and hold only records the tab in event(); its menu opens here, on release. The range
    // check covers a strip rebuilt with fewer tabs since the hold.
    if (m_heldTab >= 0 && m_heldTab < int(m_tabs.size())) {
        m_workbook->showSheetMenu(m_tabs[size_t(m_heldTab)].sheet);
        m_heldTab = -1;
    }
}

void CWorkbookTabWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_workbook && m_workbook->updateCount() == 0) {
        const int index = tabAt(event->pos().x());
        if (index >= 0)
            m_workbook->showSheetMenu(m_tabs[size_t(index)].sheet);
    }
    QWidget::contextMenuEvent(event);
}

bool CWorkbookTabWidget::event(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (QGesture* hold = gestures->gesture(Qt::TapAndHoldGesture)) {
            // The hot spot is in global coordinates, while tabAt() expects strip coordinates.
            const QPoint point = mapFromGlobal(hold->hotSpot().toPoint());
            m_heldTab = tabAt(point.x());
        }
        return true;
    }
    return QWidget::event(event);
}

// ---- tab bar ----

CWorkbookTabBar::CWorkbookTabBar(CWorkbook* workbook, CWorkbookView* frame)
    : QWidget(frame), m_workbook(workbook), m_frame(frame)
{
    m_strip = new CWorkbookTabWidget(workbook, this);
    m_menu = new QMenu(this);
    const int height = CWorkbookTabWidget::tabHeight();
    setMaximumHeight(height);
    auto makeButton = [&](const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setMaximumSize(scaleFrom96Dpi(22), height);
        return button;
    };
    m_menuButton = makeButton(QString());
    m_menuButton->setMenu(m_menu);
    m_left = makeButton(QStringLiteral("<"));
    m_right = makeButton(QStringLiteral(">"));
    for (QPushButton* button : {m_left, m_right}) {
        // Both start disabled until a repaint of the strip finds it wider than the scroll area.
        // Auto-repeat makes a held button emit clicked again and again, so the strip moves on tab
        // by tab.
        button->setEnabled(false);
        button->setAutoRepeat(true);
    }
    connect(m_left, &QPushButton::clicked, this, &CWorkbookTabBar::scrollLeft);
    connect(m_right, &QPushButton::clicked, this, &CWorkbookTabBar::scrollRight);
    m_area = new QScrollArea(this);
    m_area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_area->setMinimumHeight(height);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidget(m_strip);
    if (KSUI::hasTouchScreen())
        QScroller::grabGesture(m_area, QScroller::LeftMouseButtonGesture);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    layout->addWidget(m_left);
    layout->addWidget(m_right);
    layout->addWidget(m_menuButton);
    layout->addWidget(m_area);
    rebuildTabs(false);
}

void CWorkbookTabBar::rebuildTabs(bool scroll)
{
    // The strip is rebuilt first because the menu is filled from its tabs and scrolling needs
    // their rectangles. A sheet with either hidden flag gets no tab, and so no menu entry.
    m_strip->clearTabs();
    for (int i = 0; m_workbook && i < m_workbook->sheetCount(); ++i) {
        CSheet* sheet = m_workbook->sheet(i);
        if (!(sheet->stateMask() & (CSheet::StateHidden | CSheet::StateHiddenByConditioning)))
            m_strip->appendTab(sheet);
    }
    rebuildMenu();
    if (scroll)
        scrollToActive();
    m_strip->update();
}

void CWorkbookTabBar::rebuildMenu()
{
    m_menu->clear();
    const CSheet* active = m_workbook ? m_workbook->activeSheet() : nullptr;
    for (const CWorkbookTabWidget::Tab& tab : m_strip->tabs()) {
        QAction* action = m_menu->addAction(tab.sheet->name());
        if (tab.sheet == active) {
            QFont bold = m_menu->font();
            bold.setWeight(75);
            action->setFont(bold);
        }
        CSheet* sheet = tab.sheet;
        connect(action, &QAction::triggered, this, [this, sheet] {
            if (m_frame && !m_frame->commitOpenEditor())
                return;
            m_workbook->setActiveSheet(sheet);
        });
    }
}

void CWorkbookTabBar::scrollToActive()
{
    const int index = m_workbook ? m_strip->indexOf(m_workbook->activeSheet()) : -1;
    if (index < 0)
        return;
    const QRect r = m_strip->tabs()[size_t(index)].rect;
    // The right edge is handled last and so wins when a tab is wider than the visible area; the 50
    // pixel margin lets part of the neighbours show.
    m_area->ensureVisible(r.left(), 0, 50, 0);
    m_area->ensureVisible(r.right(), 0, 50, 0);
}

void CWorkbookTabBar::updateScrollButtons()
{
    const bool wider = m_strip->width() > m_area->viewport()->width();
    m_left->setEnabled(wider);
    m_right->setEnabled(wider);
}

void CWorkbookTabBar::scrollLeft()
{
    // The bar's value is the strip x at the left edge of the view. A tab cut by that edge is first
    // brought fully in; only when it is already aligned does the view move one tab back. With tabs
    // starting at 0, 60 and 130, a value of 90 goes to 60, and the next click to 0.
    QScrollBar* bar = m_area->horizontalScrollBar();
    const int v = bar->value();
    if (v == 0)
        return;
    const int index = m_strip->tabAt(v);
    if (index < 0)
        return;
    const int left = m_strip->tabs()[size_t(index)].rect.left();
    if (left == v && index > 0)
        bar->setValue(m_strip->tabs()[size_t(index - 1)].rect.left());
    else
        bar->setValue(left);
}

void CWorkbookTabBar::scrollRight()
{
    QScrollBar* bar = m_area->horizontalScrollBar();
    const auto& tabs = m_strip->tabs();
    if (tabs.empty())
        return;
    const int index = m_strip->tabAt(bar->value());
    if (index == int(tabs.size()) - 1)
        return;
    // With tabs starting at 0, 60 and 130, a value of 90 goes to 130; the scroll bar cuts a target
    // beyond its maximum.
    bar->setValue(tabs[size_t(index < 0 ? 0 : index + 1)].rect.left());
}

// ---- frame ----

CWorkbookView::CWorkbookView(CWorkbook* workbook, QWidget* parent) : QWidget(parent), m_workbook(workbook)
{
    auto* layout = new QGridLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_sheetView = new CSheetView(workbook, this);
    m_sheetView->setFrame(this);
    m_sheetView->setFocusPolicy(Qt::ClickFocus);
    m_sheetView->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    layout->addWidget(m_sheetView, 0, 0);
    m_tabBar = new CWorkbookTabBar(workbook, this);
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    m_horizontal = new CWorkbookScrollBar(Qt::Horizontal, this);
    m_horizontal->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_horizontal->setMaximumHeight(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_vertical = new CWorkbookScrollBar(Qt::Vertical, this);
    layout->addWidget(m_vertical, 0, 1);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setOpaqueResize(true);
    m_splitter->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_splitter->addWidget(m_tabBar);
    m_splitter->addWidget(m_horizontal);
    m_splitter->setSizes({300, 200});
    layout->addWidget(m_splitter, 1, 0);
    // The user-driven signals are connected and valueChanged is not, so a value set by
    // updateScrollBar() does not scroll the grid. Releasing the thumb snaps it to the entry really
    // scrolled to.
    connect(m_horizontal, &QScrollBar::sliderMoved, this, &CWorkbookView::colScrollSliderMoved);
    connect(m_horizontal, &QScrollBar::actionTriggered, this, &CWorkbookView::colScrollActionTriggered);
    connect(m_horizontal, &QScrollBar::sliderReleased, this, &CWorkbookView::colScrollSliderReleased);
    connect(m_vertical, &QScrollBar::sliderMoved, this, &CWorkbookView::rowScrollSliderMoved);
    connect(m_vertical, &QScrollBar::actionTriggered, this, &CWorkbookView::rowScrollActionTriggered);
    connect(m_vertical, &QScrollBar::sliderReleased, this, &CWorkbookView::rowScrollSliderReleased);
}

CWorkbookView::~CWorkbookView()
{
    // Child widgets are deleted by the QWidget destructor, after this body, when the frame part of
    // the object is already gone. The grid must therefore lose its pointer to the frame here.
    m_sheetView->setFrame(nullptr);
    if (m_workbook)
        m_workbook->detachView(this);
}

void CWorkbookView::beginUpdate()
{
    const int old = m_updateLock++;
    if (old >= 0 && isEnabled()) {
        m_tabBar->setEnabled(false);
        m_horizontal->setEnabled(false);
        m_vertical->setEnabled(false);
        setEnabled(false);
    }
}

void CWorkbookView::endUpdate()
{
    // Only the last release does the work: after two beginUpdate() calls the first endUpdate()
    // takes the count from 2 to 1 and returns, the second takes it to 0, enables the widgets and
    // rebuilds. The count never falls below 0.
    const int old = m_updateLock;
    m_updateLock = qMax(0, m_updateLock - 1);
    if (old > 1)
        return;
    // beginUpdate() disabled the children one by one, and Qt keeps such a child disabled when only
    // its parent is enabled again.
    m_tabBar->setEnabled(true);
    m_horizontal->setEnabled(true);
    m_vertical->setEnabled(true);
    setEnabled(true);
    if (m_workbook && m_workbook->sheetCount() > 0 && m_updateLock == 0) {
        m_sheetView->rebuild();
        updateScrollBars();
    }
}

void CWorkbookView::refresh()
{
    if (m_updateLock > 0)
        return;
    // The grid is rebuilt first because the bars read its last fully visible cell.
    m_sheetView->rebuild();
    updateScrollBars();
}

void CWorkbookView::updateScrollBars()
{
    updateScrollBar(Qt::Horizontal);
    updateScrollBar(Qt::Vertical);
}

void CWorkbookView::updateScrollBar(Qt::Orientation orientation)
{
    CSheet* sheet = m_sheetView->activeSheet();
    if (!sheet)
        return;
    const bool rows = orientation == Qt::Vertical;
    CWorkbookScrollBar* bar = rows ? m_vertical : m_horizontal;
    // Value 1 in the sheet's scrollBars stands for the horizontal bar, value 2 for the vertical
    // one.
    if (!(sheet->scrollBars & (rows ? 2 : 1))) {
        bar->hide();
        return;
    }
    bar->show();
    const CHeaderModel& model = rows ? sheet->rows() : sheet->columns();
    const int frozen = rows ? sheet->frozenRowCount() : sheet->frozenColumnCount();
    // The range is in pixels from the sheet's first entry. Its minimum is the size of the frozen
    // part, so a bar at its minimum shows the first entry after the frozen ones.
    const int minimum = model.sizeBetween(1, frozen);
    const CellAddress lastVisible = m_sheetView->lastFullyVisibleCell();
    const int visibleLast = lastVisible ? (rows ? cellRow(lastVisible) : cellColumn(lastVisible)) - 1 : 0;
    const int used = rows ? sheet->maxUsedRowWithDrawings() : sheet->maxUsedColumnWithDrawings();
    const int last = qMax(used, visibleLast);
    const int page = rows ? m_sheetView->height() : m_sheetView->width();
    qint64 extent = model.sizeBetween(1, last);
    // When everything fits, room for one more visible entry is added so that the bar can still
    // move: a 500 pixel page and a next row of 20 pixels give an extent of 521 and a maximum 21
    // above the minimum.
    if (page >= extent) {
        const int next = model.nextVisible(last, 1, 1);
        extent = qint64(model.pixelSize(next)) + page + 1;
    }
    // The frozen part takes up room on each page, so it is added back: 40 frozen pixels, an extent
    // of 1000 and a page of 300 give a range of 40 to 740. The sum is made in 64 bits and capped
    // to fit an int.
    const int maximum = int(qMin<qint64>(extent + minimum - page, std::numeric_limits<int>::max()));
    // Setting a value while the thumb is held makes the bar emit sliderMoved, which would lead
    // back into scrolling.
    const QSignalBlocker blocker(bar);
    bar->setRange(minimum, qMax(minimum, maximum));
    bar->setPageStep(page);
    bar->setValue(
        qBound(bar->minimum(), model.sizeBetween(1, model.firstScrollableIndex() - 1), bar->maximum()));
}

void CWorkbookView::setScrollBarsVisible(bool visible)
{
    CSheet* sheet = m_sheetView->activeSheet();
    if (!sheet)
        return;
    if (sheet->scrollBars & 1)
        m_horizontal->setVisible(visible);
    if (sheet->scrollBars & 2)
        m_vertical->setVisible(visible);
}

bool CWorkbookView::isEditorOpen() const
{
    return m_sheetView->isEditorOpen();
}

bool CWorkbookView::commitOpenEditor()
{
    // Tab clicks and menu picks change the sheet only on true, so a locked view counts as not
    // committed; without an open editor there is nothing to commit and the answer is true.
    if (m_updateLock > 0)
        return false;
    return m_sheetView->isEditorOpen() ? m_sheetView->commitEditing() : true;
}

void CWorkbookView::rebuildTabs()
{
    m_tabBar->rebuildTabs(true);
}

void CWorkbookView::refreshTabs()
{
    // Enough when only the active sheet has changed; the strip keeps its tabs, so a changed set of
    // sheets needs rebuildTabs().
    m_tabBar->rebuildMenu();
    m_tabBar->scrollToActive();
    m_tabBar->strip()->update();
}

void CWorkbookView::renameSheetTab(CSheet* sheet)
{
    m_tabBar->strip()->renameTab(sheet);
    m_tabBar->rebuildMenu();
}

void CWorkbookView::nextSheet()
{
    const auto& tabs = m_tabBar->strip()->tabs();
    if (tabs.size() < 2 || !m_workbook)
        return;
    // An active sheet without a tab gives -1, and -1 + 1 picks the first tab; the remainder wraps
    // from the last tab to the first.
    const int index = m_tabBar->strip()->indexOf(m_workbook->activeSheet());
    m_workbook->setActiveSheet(tabs[size_t((index + 1) % int(tabs.size()))].sheet);
}

void CWorkbookView::previousSheet()
{
    const auto& tabs = m_tabBar->strip()->tabs();
    if (tabs.size() < 2 || !m_workbook)
        return;
    const int index = m_tabBar->strip()->indexOf(m_workbook->activeSheet());
    const int count = int(tabs.size());
    // Adding count keeps the left operand of % from going negative: with three tabs, index 0 gives
    // (0 - 1 + 3) % 3 = 2, the last tab. An active sheet without a tab counts as the first and
    // goes there too.
    m_workbook->setActiveSheet(tabs[size_t((qMax(index, 0) - 1 + count) % count)].sheet);
}

bool CWorkbookView::setCurrentCell(int column, int row)
{
    return m_sheetView->goToCell(column, row);
}

QPixmap CWorkbookView::renderToPixmap(int width, double scale)
{
    return m_sheetView->renderToPixmap(width, scale);
}

void CWorkbookView::focusSheetView()
{
    m_sheetView->setFocus();
}

bool CWorkbookView::scrollingBlocked() const
{
    return m_updateLock > 0 || m_sheetView->isScrolling() || m_sheetView->isEditorOpen();
}

void CWorkbookView::afterScroll(bool)
{
    // The bars are not updated here: actionTriggered() does that itself, and a drag waits for the
    // release so that the thumb stays under the pointer.
    m_sheetView->refresh();
    m_sheetView->updateCommandBubble();
}

void CWorkbookView::sliderMoved(bool rows, int value)
{
    CSheet* sheet = m_sheetView->activeSheet();
    if (!sheet || scrollingBlocked())
        return;
    CHeaderModel& model = rows ? sheet->rows() : sheet->columns();
    const int frozen = rows ? sheet->frozenRowCount() : sheet->frozenColumnCount();
    const int start = model.nextVisible(frozen, 1, 1);
    CWorkbookScrollBar* bar = rows ? m_vertical : m_horizontal;
    int index = entryAtSliderPosition(model, start, bar->minimum(), value);
    // The search can land on a hidden entry, which then gives way to the next visible one.
    index = qBound(1, model.entry(index).isVisible() ? index : model.nextVisible(index, 1, 1),
                   rows ? kMaxRow - 1 : kMaxColumn - 1);
    if (index == model.firstScrollableIndex())
        return;
    model.setFirstScrollableIndex(index);
    afterScroll(rows);
}

void CWorkbookView::actionTriggered(bool rows, int action)
{
    CSheet* sheet = m_sheetView->activeSheet();
    if (!sheet || scrollingBlocked())
        return;
    CHeaderModel& model = rows ? sheet->rows() : sheet->columns();
    const int frozen = rows ? sheet->frozenRowCount() : sheet->frozenColumnCount();
    const int floor = model.nextVisible(frozen, 1, 1);
    const int current = model.firstScrollableIndex();
    int index = current;
    switch (action) {
    // A page step moves by one visible entry, just as a single step does. Dragging arrives as
    // another action, falls to the default and is handled by sliderMoved().
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
        index = qMin(model.nextVisible(current, floor, 1), rows ? kMaxRow - 1 : kMaxColumn - 1);
        break;
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
        index = qMax(model.nextVisible(current, floor, -1), floor);
        break;
    default:
        return;
    }
    if (index != current) {
        model.setFirstScrollableIndex(index);
        afterScroll(rows);
    }
    // Qt has already moved the slider position by its own step but not yet taken it as the value.
    // Setting the bar here replaces that position with the place of the first scrolled entry, even
    // when the index has not changed.
    updateScrollBar(rows ? Qt::Vertical : Qt::Horizontal);
}

void CWorkbookView::colScrollSliderMoved(int value)
{
    sliderMoved(false, value);
}

void CWorkbookView::colScrollActionTriggered(int action)
{
    actionTriggered(false, action);
}

void CWorkbookView::colScrollSliderReleased()
{
    updateScrollBar(Qt::Horizontal);
}

void CWorkbookView::rowScrollSliderMoved(int value)
{
    sliderMoved(true, value);
}

void CWorkbookView::rowScrollActionTriggered(int action)
{
    actionTriggered(true, action);
}

void CWorkbookView::rowScrollSliderReleased()
{
    updateScrollBar(Qt::Vertical);
}

void CWorkbookView::resizeEvent(QResizeEvent* event)
{
    if (workbookBusy(m_workbook))
        return;
    QWidget::resizeEvent(event);
    updateScrollBars();
}

} // namespace KS
