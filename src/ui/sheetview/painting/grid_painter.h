#pragma once

#include "ui/sheetview/painting/cell_text_runs.h"
#include "ui/sheetview/painting/coverage_blend.h"
#include "ui/sheetview/sheet_pane.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QVector>
#include <vector>

namespace KS {

class CWorkbook;
class CSheet;
class CSheetView;

// Paints the panes the grid view laid out: cells, borders, grid lines,
// headers, outline bands, drawings, selection and freeze lines. Lives for one
// paint on one device.
class CGridPainter : public QPainter
{
public:
    CGridPainter(QPaintDevice* device, CWorkbook* workbook);
    ~CGridPainter();

    void setResizeGuide(bool active, bool isRow, int position);
    void setKineticScrolling(bool scrolling) { m_kineticScrolling = scrolling; }
    // Where shaped cell texts are kept between paints; null draws every text
    // through drawText.
    void setTextRuns(CCellTextRuns* runs) { m_textRuns = runs; }

    void paintView(const CSheetView& view, CSheet* sheet, const QRect& area);
    void paintViewForPrint(const std::vector<SheetPane>& panes, CSheet* sheet, const QRect& area);

    void paintPaneCells(const SheetPane& pane, bool onScreen);
    void paintPaneCellsForPrint(const SheetPane& pane) { paintPaneCells(pane, false); }
    void paintHeaders(const SheetPane& pane);
    void paintCorner(const SheetPane& pane);
    void paintDrawings(const SheetPane& pane);
    // The grey box over each pivot table of the sheet whose layout failed, placed
    // like the sheet's drawings (shifted by `offset`), painted only within `clip`.
    static void paintInvalidPivotTables(QPainter* painter, CSheet* sheet, const QPoint& offset,
                                        const QRect& clip);
    void paintOutlineBands(const SheetPane& pane);
    void paintSelectionFrame(const CSheetView& view, CSheet* sheet);
    void paintFreezeLines(const std::vector<SheetPane>& panes, CSheet* sheet, const QRect& area);

    void fillCell(const CellPaintRecord& r, const QColor& paneBackground, bool onScreen);
    void drawCellText(const CellPaintRecord& r);
    // Conditional-format data bar and icon-set icon of a record.
    void drawDataBar(const CellPaintRecord& r);
    void drawIcon(const CellPaintRecord& r);
    void drawCellBorders(const CellPaintRecord& r);
    void drawBorderLine(const QRect& line, int style, const QColor& colour, bool horizontal);
    void fillHeaderCell(const CellPaintRecord& r);

    // In-cell controls and marks.
    void drawCellControl(const CellPaintRecord& r, CSheet* sheet);
    void drawMergedCellControl(const CellPaintRecord& r, CSheet* sheet);
    void drawComboButton(const QRect& cell);
    void drawSpinButtons(const QRect& cell);
    void drawRadioGroup(const CellPaintRecord& r, CSheet* sheet);
    void drawCheckBox(const CellPaintRecord& r, CSheet* sheet);
    void drawScrollBarControl(const CellPaintRecord& r, int zoomPercent);
    void drawPivotButton(const CellPaintRecord& r, CSheet* sheet);
    void drawCommentMark(const QRect& cell);
    void drawCellMark(const QRect& cell);
    void drawDropDownMark(const QRect& cell);
    void drawOutlineButton(const QRect& extent, const QRect& levelRow, bool plus, bool alongColumns);

    // The selection tint of a colour: 92 parts of #3399FF to 163 of the colour.
    static QColor selectionTint(const QColor& colour);
    // Index of a pivot button picture: filter, sort state (0 to 2), large set.
    static int pivotPixmapIndex(bool filter, int sort, bool large);
    // Whether a screen of that logical resolution takes the 34 px pictures.
    static bool usesLargePivotPixmaps(double logicalDpi);
    // Origins of the lines of a text rotated by a free angle (Part of drawCellText).
    static std::vector<QPoint> layoutRotatedLines(const CellPaintRecord& r, int angle);

private:
    void drawRotatedText(const CellPaintRecord& r);
    // The pane's plain grid lines, written straight into the target.
    void fillGridLines(const SheetPane& pane);
    void setTextPen(const QColor& colour);
    // Sets the font, dropping one a drawn text left pending.
    void setFontNow(const QFont& font);
    // Sets the font a drawn text left pending, before something else draws.
    void settleFont();
    bool canDrawTextRuns() const;
    // One line in a rectangle, from the shaped runs; false when drawText must draw it.
    bool drawTextLine(const QRect& t, int hAlign, int vAlign, const QString& text, const QFont& font,
                      int measuredWidth);
    void drawTextRuns(const CCellTextRuns::Line& line, const QPointF& origin, const QRectF* clip);
    // Draws a line from its mask straight into the target image, inside clip
    // (logical) and the pane; false when the target or the line does not
    // allow it.
    bool blitTextLine(const CCellTextRuns::Line& line, const QPointF& origin, const QRect& clip);
    // Fills a rectangle (logical) inside the pane's clip with an opaque
    // colour straight into the target image; false when it cannot.
    bool fillSolid(const QRect& rect, const QColor& colour);
    // The painter's whole-pixel move to device pixels; false under any other
    // transformation.
    bool deviceOffset(QPoint& offset) const;
    // Whether direct drawing may write into the target now (raster image,
    // pane clip set, plain composition, whole-pixel move), and the move.
    bool canDrawDirect(QPoint& offset);
    // canDrawDirect, asked once while the cells of a pane are painted: only
    // drawing that may leave the painter's state changed asks again.
    bool directNow(QPoint& offset);
    void forgetDirect() { m_directKnown = m_runsKnown = false; }
    // canDrawTextRuns, asked once alike.
    bool textRunsNow();
    // Fills a rectangle of device pixels inside the pane's clip with a value.
    void fillDevice(const QRect& rect, quint32 value);
    // Fills device pixels known to be inside every clip.
    void fillPixels(const QRect& rect, quint32 value);
    // fillSolid with an opaque value.
    bool fillSolidValue(const QRect& rect, quint32 value);
    // The image under the painter when texts can be written into it directly.
    QImage* blitTarget();
    // The pane's clip rectangle, known while one is set.
    void clipToPane(const QRect& rect);
    void unclip();
    void drawHeaderText(const CellPaintRecord& r, const QFont& font);
    QColor defaultFill() const;

    QColor m_selectionColour{0x33, 0x99, 0xFF};
    QColor m_gridColour{0xDA, 0xDC, 0xDD};
    CWorkbook* m_workbook;
    QBrush m_emptyBrush{Qt::NoBrush};
    QPixmap m_pivotPixmaps[12];
    bool m_pixmapsLoaded = false;
    bool m_guideActive = false;
    bool m_guideIsRow = false;
    int m_guidePosition = 0;
    bool m_kineticScrolling = false;
    CSheet* m_sheet = nullptr;
    CCellTextRuns* m_textRuns = CCellTextRuns::instance();
    QPen m_textPen{Qt::black, 0};
    QRect m_paneClip;
    QRect m_paneClipDevice;
    QFont m_pendingFont;
    bool m_fontPending = false;
    QVector<QLine> m_lines;
    // The painter's image and the system clip in device pixels, looked up at
    // the first direct drawing; the pane's clip in device pixels.
    QImage* m_target = nullptr;
    bool m_targetChecked = false;
    QVector<QRect> m_deviceClip;
    // The device's resolution, looked up at the first text.
    int m_deviceDpiX = 0;
    int m_deviceDpiY = 0;
    uchar* m_bits = nullptr;
    qsizetype m_stride = 0;
    // What directNow answered, while a pane's cells are painted.
    bool m_directBatch = false;
    bool m_directKnown = false;
    bool m_direct = false;
    bool m_fillBounded = false;
    QRect m_fillBound;
    bool m_runsKnown = false;
    bool m_runs = false;
    QPoint m_directOffset;
};

} // namespace KS
