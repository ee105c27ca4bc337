#pragma once

#include "sheet/style/cell_render_style.h"
#include "sheet/value/cell_address.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace KS {

class CSheet;
class CSheetView;

// One side of a cell as the grid draws it: colour, line style (0 to 14) and
// whether the colour applies (else black).
struct PaintBorderSide
{
    QRgb colour = 0;
    quint8 style = 0;
    bool hasColour = false;
};

// The three parts of an in-cell scroll bar, in widget coordinates.
struct ScrollBarGeometry
{
    QRect firstButton;
    QRect thumb;
    QRect secondButton;
    bool vertical = false;
    int thumbOffset = 0;
};

// What the grid paints for one laid-out cell, header cell or merged area.
// A member added here is also reset in clearRecord (sheet_pane.cpp).
struct CellPaintRecord
{
    enum Flag : quint8
    {
        Wrap = 0x01,
        Current = 0x02,
        Selected = 0x04,
        HasComment = 0x08,
        HasDropDown = 0x10,
        CellMark = 0x20,
    };
    enum Control : quint8
    {
        ControlNone = 0,
        ControlDropDown = 0x01,
        ControlSpin = 0x02,
        ControlRadio = 0x04,
        ControlAttachment = 0x08,
        ControlCheckBox = 0x10,
        ControlHyperlink = 0x20,
        ControlScrollBar = 0x40,
        ControlPivot = 0x80,
    };

    CellRenderStyle renderStyle;
    quint8 dataBarFlag = 0;
    quint8 iconFlag = 0;
    // Radio groups: indicator then caption per item; check box: box then caption.
    std::vector<QRect> items;
    int itemCount = 0;
    std::vector<QRect> parts;
    std::optional<ScrollBarGeometry> scrollBar;
    QRect cellRect;
    QRect textRect;
    QRect iconRect;
    QFont font;
    QString text;
    // Width of a one-line text in the font; -1 when not measured.
    int textWidth = -1;
    QColor fillColour;
    QColor patternColour;
    QColor textColour;
    quint8 pattern = 0;
    quint8 control = 0;
    int rotation = 0;
    quint8 hAlign = 1;
    quint8 vAlign = 2;
    quint8 flags = 0;
    PaintBorderSide left, top, right, bottom;
    QRect leftLines[2];
    QRect topLines[2];
    int column = 0;
    int row = 0;
    int mergeIndex = -1;
    bool merged = false;
    // Merged-area records: the area's first and last cell.
    CellAddress areaFirst = 0;
    CellAddress areaLast = 0;
};

// What a point of the grid is over.
struct HitTestResult
{
    enum Flag : int
    {
        HitCell = 0x0001,
        HitRowHeader = 0x0002,
        HitColumnHeader = 0x0004,
        HitResizeHandle = 0x0008,
        HitCorner = 0x0010,
        HitDropDown = 0x0020,
        HitRadioItem = 0x0040,
        HitAttachment = 0x0080,
        HitCheckBox = 0x0100,
        HitHyperlink = 0x0200,
        HitScrollBar = 0x0400,
        HitPivotButton = 0x0800,
        HitDrawing = 0x1000,
        HitOutlineButton = 0x2000,
        HitTopLeftHandle = 0x4000,
        HitBottomRightHandle = 0x8000,
    };

    int column = 0;
    int row = 0;
    int cornerColumn = 0;
    int cornerRow = 0;
    int item = -1;
    int drawing = -1;
    int pointX = 0;
    int pointY = 0;
    QRect cellRect;
};

// One pane of the grid: a part of the sheet laid out as a matrix of paint
// records, row 0 the column headers and column 0 the row headers.
class SheetPane
{
public:
    explicit SheetPane(CSheetView* = nullptr) {}

    void setLimits(int firstColumn, int lastColumn, int firstRow, int lastRow, bool showColumnHeader,
                   bool showRowHeader);
    // Stores the rectangle and the sheet and lays the pane out. keepRows: the
    // pane only scrolled since its last layout, so the cell rows it still
    // shows are kept and only the rows it brings into view are laid out.
    void setRect(const QRect& rect, CSheet* sheet, bool keepRows = false);
    void layout(bool keepRows = false);
    // Marks current and selected cells again and recomputes the selection frame.
    void refreshSelectionFlags();
    // HitTestResult flags of a point inside the pane.
    int hitTest(int x, int y, HitTestResult& result) const;
    bool isTextCutOff(int column, int row) const;

    CellPaintRecord* record(int matrixColumn, int matrixRow);
    const CellPaintRecord* record(int matrixColumn, int matrixRow) const;
    // The record of a sheet cell laid out in the pane (the merged-area record
    // for a merged cell); null when not laid out.
    const CellPaintRecord* findCell(int column, int row) const;
    bool containsCell(int column, int row) const
    {
        return visibleColumns.contains(column) && visibleRows.contains(row);
    }
    bool scrollsHorizontally() const { return lastColumn == 0; }
    bool scrollsVertically() const { return lastRow == 0; }
    QRect contentRect() const;
    // Added to a drawing's sheet rectangle to place it in the pane.
    QPoint drawingOffset() const;

    CSheet* sheet = nullptr;
    std::vector<CellPaintRecord> records;
    int columnCount = 0;
    int rowCount = 0;
    std::vector<CellPaintRecord> mergedRecords;
    QRect rect;
    QPoint contentOrigin;
    int firstColumn = 1;
    int lastColumn = 0;
    int firstRow = 1;
    int lastRow = 0;
    bool showColumnHeader = true;
    bool showRowHeader = true;
    int columnHeaderHeight = 0;
    int rowHeaderWidth = 0;
    int scrolledWidth = 0;
    int scrolledHeight = 0;
    std::vector<QRect> columnLevelButtons;
    std::vector<QRect> rowLevelButtons;
    QRect columnGutter;
    QRect rowGutter;
    QSet<int> visibleColumns;
    QSet<int> visibleRows;
    int lastFullyVisibleColumn = 0;
    int lastFullyVisibleRow = 0;
    QRect selectionRect;
    CellAddress selectionFirst = 0;
    CellAddress selectionLast = 0;
    bool hasSelection = false;
    // Sheet columns and rows of the matrix, index 0 unused.
    std::vector<int> matrixColumns;
    std::vector<int> matrixRows;

private:
    // A cell record's sides and rectangle before the steps that join it to
    // the rows above and below, which a kept row goes through again.
    struct RowStart
    {
        PaintBorderSide left, top, right, bottom;
        QRect cellRect;
    };
    // Per matrix row, the matrix row of the last layout it keeps, or -1 where
    // the row is laid out anew: only with the same columns and geometry.
    std::vector<int> keptRows(bool keepRows, const std::vector<int>& previousRows,
                              const std::vector<int>& previousColumns) const;
    void layoutHeaders(int unit);
    void fillCellRecord(CellPaintRecord& r, int column, int row, int matrixColumn, int matrixRow);
    void fillMergedRecord(CellPaintRecord& r, const CellRange& area);
    void limitOverflow(int matrixRow);
    void propagateBorders();
    void buildLineRects();
    void joinCorners();
    void layoutControl(CellPaintRecord& r);
    int hitHeader(const CellPaintRecord& r, int matrixColumn, int matrixRow, int x, int y,
                  HitTestResult& result) const;
    int hitControl(const CellPaintRecord& r, int x, int y, HitTestResult& result) const;
    int hitOutline(int x, int y, HitTestResult& result) const;

    // The last layout, as a scroll finds it.
    std::vector<RowStart> m_starts;
    // Per matrix row: no merged cell and no control laid out by the workbook.
    std::vector<bool> m_rowKeepable;
    bool m_rowsKept = false;
    const CSheet* m_keptSheet = nullptr;
    QRect m_keptRect;
    QPoint m_keptOrigin;
    int m_keptZoom = 0;
    int m_keptColumnHeaderHeight = 0;
    int m_keptRowHeaderWidth = 0;
};

// Text rectangle, alignment and overflow widening of a laid-out cell record.
// leftHasText and rightHasText tell whether the row's neighbours hold text.
void layoutCellText(CellPaintRecord& r, const CSheet* sheet, int valueType, bool leftHasText,
                    bool rightHasText);
// True when side a wins over side b on a shared edge.
bool borderWins(const PaintBorderSide& a, const PaintBorderSide& b);

} // namespace KS
