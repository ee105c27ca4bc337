#pragma once

#include "core/localization/localizable.h"
#include "sheet/value/cell_address.h"
#include "ui/sheetview/sheet_pane.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>
#include <vector>

class QPaintDevice;
class QTimer;
class QScrollEvent;
class QScrollPrepareEvent;

namespace KS {

class CWorkbook;
class CSheet;
class CBaseDrawing;
struct ScrollBarState;
class CCommentView;
class CCommandControl;
class IInplaceEditInterface;
class CInplaceEdit;
class CInplaceCombo;
class CInplaceDate;
class CInplaceTime;
class CInplacePageFilter;

// What the grid uses of the frame that holds it: the update lock and the
// scroll bars. The workbook frame implements it.
class ISheetViewFrame
{
public:
    virtual ~ISheetViewFrame() = default;
    // Locked while the counter is above 0: no paint, input or notification.
    virtual int updateLockCount() const = 0;
    virtual void updateScrollBars() = 0;
    virtual void setScrollBarsVisible(bool visible) = 0;
};

// The spreadsheet grid: shows the active sheet of a workbook in one, two or four
// panes by its frozen rows and columns. Scroll position, zoom, freeze, selection
// and sizes live in the sheet; the view only caches geometry.
class CSheetView : public QWidget, public ILocalizable
{
    Q_OBJECT

public:
    explicit CSheetView(CWorkbook* workbook, QWidget* parent = nullptr,
                        Qt::WindowFlags flags = Qt::WindowFlags());
    ~CSheetView() override;

    void languageChanged() override {}

    void setFrame(ISheetViewFrame* frame) { m_frame = frame; }
    ISheetViewFrame* frame() const { return m_frame; }
    CWorkbook* workbook() const { return m_workbook; }

    CSheet* activeSheet() const;
    void refresh();
    void rebuild();
    void setSelection(int column1, int row1, int column2, int row2, bool add, bool replace, bool notifyFlag,
                      bool notify);
    bool goToCell(int column, int row);
    bool isEditorOpen() const;
    QWidget* editorWidget() const;
    bool isScrolling() const { return m_scrolling; }
    CellAddress lastFullyVisibleCell() const;
    int hitTest(int x, int y, HitTestResult& result) const;
    QPixmap renderToPixmap(int width, double scale);
    void renderForPrint(QPaintDevice* device, const QRect& rect);

    int paneIndexOf(int column, int row) const;
    void ensureVisible(int column, int row);
    bool scrollColumns(int n);
    bool scrollRows(int n);
    void hidePopups();
    void updateCommandBubble();
    void refreshSelectionFlags();
    // Paints every pane on the device; print leaves out headers' tint, frame and scrolling.
    void paintPanes(QPaintDevice* device, bool forPrint);

    // The picture shown while a pinch runs: taken at the start, scaled by each
    // step that changes the zoom, dropped at the end (the input code drives it).
    void beginPinchPreview();
    bool updatePinch(double factor);
    void endPinchPreview();
    bool hasPinchPreview() const { return !m_pinchPreview.isNull(); }
    double pinchScale() const { return m_pinchScale; }

    const std::vector<SheetPane>& panes() const { return m_panes; }
    const QRect& viewRect() const { return m_viewRect; }
    CCommentView* commentPopup() const { return m_commentPopup; }
    CCommandControl* commandBubble() const { return m_commandBubble; }
    CellAddress currentCell() const { return m_currentCell; }
    // Widget position of a column's left edge (a row's top edge) in the pane
    // that shows it; used to place frames spanning panes.
    int columnX(int column) const;
    int rowY(int row) const;

public slots:
    void resizeRowHeader(int index, int size);
    void resizeColHeader(int index, int size);

public:
    // Editing (opening, validating and storing typed input, in-cell controls).
    bool startEditing(const QString& text, bool openPopup);
    bool commitEditing();
    IInplaceEditInterface* currentEditor() const { return m_currentEditor; }
    CInplaceEdit* textEditor() const { return m_textEditor; }
    CInplaceCombo* comboEditor() const { return m_comboEditor; }
    CInplaceDate* dateEditor() const { return m_dateEditor; }
    CInplaceTime* timeEditor() const { return m_timeEditor; }
    CInplacePageFilter* pageFilterEditor() const { return m_pageFilterEditor; }
    CellAddress editingCell() const { return m_editingCell; }
    int mouseMode() const { return m_mouseMode; }
    bool isAutoScrolling() const { return m_autoScrolling; }
    // Widest (tallest) content of a column (row) in its used rows (columns); sets the size.
    void autoFitColumn(int column);
    void autoFitRow(int row);
    // A touch tap at a point (the gesture code calls it; double taps open the editor).
    void touchTap(const QPoint& point);
    void touchTapAndHold();
    // The application's route for Tab and Backtab: keys aimed at a grid or its
    // open editor are handled by the grid before focus changes.
    static bool routeTabKey(QObject* receiver, QKeyEvent* event);

signals:
    void rowHeaderResized(int index, int size);
    void colHeaderResized(int index, int size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool isLocked() const { return m_frame && m_frame->updateLockCount() > 0; }
    bool inputBlocked() const { return !m_frame || isLocked(); }
    void createEditors();
    void closeEditor();
    bool editorKey(QKeyEvent* event);
    void dispatchHit(int flags, const HitTestResult& hit, Qt::KeyboardModifiers modifiers, bool leftButton,
                     bool touch);
    void controlClick(int flags, const HitTestResult& hit, bool touch);
    bool controlKey(QKeyEvent* event);
    void chooseRadioItem(const Cell& cell, int item);
    void toggleCheckBox(const Cell& cell, bool ticked);
    void scrollBarInput(const Cell& cell, int part, ScrollBarState& state, double fraction);
    double scrollBarFraction(const ScrollBarGeometry& geometry, const QPoint& point) const;
    void showRefusal(const QString& message, QWidget* over);
    bool moveCurrentCell(int key, bool extending);
    bool tabToAnswerCell(bool backward);
    void runOutline(bool rows, int index);
    void afterOutline();
    void onAutoScroll();
    void stopAutoScroll();
    void dragSelectTo(int column, int row);
    void updateHover(int flags, const HitTestResult& hit, Qt::MouseButtons buttons);
    // The drawing under a hit when it has a click action, else null.
    CBaseDrawing* actionDrawing(int flags, const HitTestResult& hit) const;
    void setOwnCursor(Qt::CursorShape shape);
    bool scrollPrepare(QScrollPrepareEvent* event);
    bool kineticScroll(QScrollEvent* event);
    void finishKineticScroll();
    // Turns a pixel remainder into whole entries; false when nothing moved.
    bool applyKineticRemainder(bool rows, int& remainder);
    void rebuildPanes();
    void layoutPanes(const QRect& rect);
    QRect currentArea() const;
    void layoutScrollingPanes(bool horizontal, bool vertical);
    bool scrollBy(bool rows, int n);
    void refreshScrollBars();

    std::vector<SheetPane> m_panes;
    CSheetView* m_owner = this;
    QRect m_viewRect{QPoint(-1, -1), QPoint(-1, -1)};
    int m_kineticOffsetX = 0;
    int m_kineticOffsetY = 0;
    int m_kineticPane = -1;
    int m_kineticAxis = 2;
    bool m_lockKineticAxis = true;
    CWorkbook* m_workbook;
    QPoint m_scrollStart;
    QPointF m_kineticPosition;
    IInplaceEditInterface* m_currentEditor = nullptr;
    IInplaceEditInterface* m_lastEditor = nullptr;
    CInplaceEdit* m_textEditor = nullptr;
    CInplaceCombo* m_comboEditor = nullptr;
    CInplaceDate* m_dateEditor = nullptr;
    CInplaceTime* m_timeEditor = nullptr;
    CInplacePageFilter* m_pageFilterEditor = nullptr;
    QTimer* m_autoScrollTimer = nullptr;
    // The in-cell scroll bar whose thumb is dragged.
    Cell m_dragBarCell;
    std::unique_ptr<ScrollBarState> m_dragBarState;
    ScrollBarGeometry m_dragBarGeometry;
    bool m_committing = false;
    int m_mouseMode = 0;
    bool m_resizeIsRow = false;
    int m_resizeIndex = -1;
    QPoint m_resizeGuide;
    int m_resizeStartSize = 0;
    int m_resizeNewSize = 0;
    bool m_resizing = false;
    CCommandControl* m_commandBubble = nullptr;
    CCommentView* m_commentPopup = nullptr;
    CellAddress m_commentCell = 0;
    QPoint m_pressPoint;
    CellAddress m_extendAnchor = 0;
    CellAddress m_currentCell = 0;
    CellAddress m_clickAnchor = 0;
    CellAddress m_editingCell = 0;
    QElapsedTimer m_tapClock;
    bool m_scrolling = false;
    bool m_scrollPrepared = false;
    QPixmap m_pinchPreview;
    double m_pinchScale = 1.0;
    bool m_autoScrolling = false;
    ISheetViewFrame* m_frame = nullptr;
};

} // namespace KS
