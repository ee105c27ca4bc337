#pragma once

#include "core/localization/localizable.h"
#include "sheet/value/cell_address.h"
#include "ui/sheetview/sheet_pane.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <vector>

class QPaintDevice;

namespace KS {

class CWorkbook;
class CSheet;
class CCommentView;
class CCommandControl;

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

signals:
    void rowHeaderResized(int index, int size);
    void colHeaderResized(int index, int size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    bool isLocked() const { return m_frame && m_frame->updateLockCount() > 0; }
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
    // The open in-place editor's widget; the editors come with the input code.
    QWidget* m_currentEditor = nullptr;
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
