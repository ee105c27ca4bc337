/*
 * Paints the panes of a sheet view: cells first, then the selection frame, then drawings, headers
 * and outline bands over them, and the freeze lines last. Every drawing step has the ordinary
 * QPainter route, and solid fills and single-line texts also have a faster one that writes
 * straight into the raster engine's image buffer. The fast helpers answer false when they drew
 * nothing, and their caller then goes through the painter. Within a batch the answers about the
 * painter's state are kept in members, so code that may change that state has to call forgetDirect
 * before the next fast call. A font used by the fast text route is likewise only remembered, and
 * set on the painter when something needs it.
 */
#include "ui/sheetview/painting/grid_painter.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "core/ui/touch_screen.h"
#include "sheet/condfmt/conditional_icon_painter.h"
#include "sheet/drawing/base_drawing.h"
#include "sheet/pivot/pivot_field_filter.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/style/cell_style.h"
#include "sheet/workbook/workbook.h"
#include "ui/sheetview/painting/cell_control_metrics.h"
#include "ui/sheetview/painting/coverage_blend.h"
#include "ui/sheetview/sheet_view.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRegion>
#include <QStringList>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace KS {

namespace {

const QColor kOutlineGrey(0xA0, 0xA0, 0xA0);
const QColor kScrollBarGrey(0xEB, 0xEB, 0xEB);

// The selection tint and the rotated text layout both round through here, so a change in how
// halves are rounded moves colours and line positions alike.
int roundAway(double v)
{
    return roundToInt(v);
}

// The font the painter starts each view in. At zoom 1 it asks for 11 * 4 / 3 = 14.67 points, and
// at zoom 2 for twice that.
QFont defaultViewFont(double zoom)
{
    QFont font(QStringLiteral("Calibri"));
    font.setPointSizeF(11 * 4.0 / 3.0 * zoom);
    return font;
}

QColor orBlack(const QColor& c)
{
    return c.isValid() ? c : QColor(Qt::black);
}

// Triangle of a cell mark: its side is the cell width up to 6 px at 96 dpi.
int markSide(const QRect& cell)
{
    // A cell 4 pixels wide gives a side scaled from 4, one 80 pixels wide a side scaled from 6. A
    // cell without width gives 0, which the mark methods take as nothing to draw.
    const int width = cell.right() - cell.left() + 1;
    if (width <= 0)
        return 0;
    return scaleFromDpi(qMin(width, 6), 96);
}

// QRect::operator& as the library computes it, inside-out rectangles
// included, but inline: the painter intersects a few rectangles for every
// text and fill it writes itself.
Q_ALWAYS_INLINE QRect meet(const QRect& a, const QRect& b)
{
    if (a.isNull() || b.isNull())
        return QRect();
    // Edges are inclusive, and a negative width swaps them: left 10 with right 4 is a width of -5
    // and becomes the span 4..10. A width of exactly 0 is not swapped, so left 10 with right 9
    // stays that way and the result comes out empty.
    int l1 = a.left(), r1 = a.left(), l2 = b.left(), r2 = b.left();
    if (a.right() - a.left() + 1 < 0)
        l1 = a.right();
    else
        r1 = a.right();
    if (b.right() - b.left() + 1 < 0)
        l2 = b.right();
    else
        r2 = b.right();
    if (l1 > r2 || l2 > r1)
        return QRect();
    int t1 = a.top(), b1 = a.top(), t2 = b.top(), b2 = b.top();
    if (a.bottom() - a.top() + 1 < 0)
        t1 = a.bottom();
    else
        b1 = a.bottom();
    if (b.bottom() - b.top() + 1 < 0)
        t2 = b.bottom();
    else
        b2 = b.bottom();
    if (t1 > b2 || t2 > b1)
        return QRect();
    return QRect(QPoint(qMax(l1, l2), qMax(t1, t2)), QPoint(qMin(r1, r2), qMin(b1, b2)));
}

// QRectF::contains(QRectF) as the library computes it, inline: every text
// drawn from its runs asks whether its line fits its rectangle.
bool containsRect(const QRectF& outer, const QRectF& inner)
{
    // A size of zero answers false, so an empty rectangle neither contains anything nor is
    // contained. A negative size extends the span to the lower side: at 10 with size -4 it is
    // 6..10.
    auto span = [](qreal at, qreal size, qreal& low, qreal& high) {
        low = high = at;
        if (size < 0)
            low += size;
        else
            high += size;
        return low != high;
    };
    qreal l1, r1, l2, r2, t1, b1, t2, b2;
    if (!span(outer.x(), outer.width(), l1, r1) || !span(inner.x(), inner.width(), l2, r2))
        return false;
    if (l2 < l1 || r2 > r1)
        return false;
    if (!span(outer.y(), outer.height(), t1, b1) || !span(inner.y(), inner.height(), t2, b2))
        return false;
    return !(t2 < t1 || b2 > b1);
}

// The outline is drawn in the fill colour with a one-pixel cosmetic pen, so the edge pixels belong
// to the triangle. Saving and restoring keeps the caller's pen and brush.
void fillTriangle(QPainter& p, const QColor& colour, const QPoint& a, const QPoint& b, const QPoint& c)
{
    p.save();
    p.setPen(QPen(colour, 0));
    p.setBrush(colour);
    const QPoint points[3] = {a, b, c};
    p.drawPolygon(points, 3);
    p.restore();
}

} // namespace

// Antialiasing stays off so that lines and frames cover whole pixels, which is what the direct
// fills reproduce. The text runs are told the painter's font only when painting on the device did
// begin.
CGridPainter::CGridPainter(QPaintDevice* device, CWorkbook* workbook) : QPainter(device), m_workbook(workbook)
{
    setRenderHint(QPainter::Antialiasing, false);
    if (m_textRuns && isActive())
        m_textRuns->usePainterFont(font());
}

// The members of this class are destroyed before the QPainter base is, so painting is ended here
// while they still exist rather than left to the base destructor.
CGridPainter::~CGridPainter()
{
    if (isActive())
        end();
}

// The position is a y for a row guide and an x for a column guide, in the painter's coordinates.
// The values are only stored: paintView draws the guide and paintViewForPrint does not.
void CGridPainter::setResizeGuide(bool active, bool isRow, int position)
{
    m_guideActive = active;
    m_guideIsRow = isRow;
    m_guidePosition = position;
}

QColor CGridPainter::defaultFill() const
{
    const QColor c = m_workbook ? m_workbook->styleCache().defaultStyle.fillColor : QColor();
    return c.isValid() ? c : QColor(Qt::white);
}

// The weights 92 and 163 add up to 255, so each channel stays in range. White turns into (181,
// 218, 255): its red is (51 * 92 + 255 * 163) / 255 = 181.4. The alpha of the given colour is
// dropped and the result is opaque, which lets a selected cell be filled directly.
QColor CGridPainter::selectionTint(const QColor& colour)
{
    static const QColor sel(0x33, 0x99, 0xFF);
    auto mix = [](int s, int c) { return roundAway((s * 92 + c * 163) / 255.0); };
    return QColor(mix(sel.red(), colour.red()), mix(sel.green(), colour.green()),
                  mix(sel.blue(), colour.blue()));
}

// The index has to match the order of the names in drawPivotButton: blocks of three sort states,
// filtered after unfiltered, large after small. Filtered, sort 2 and large give 3 + 2 + 6 = 11,
// the last of the twelve. Clamping sort keeps an unexpected value inside its block.
int CGridPainter::pivotPixmapIndex(bool filter, int sort, bool large)
{
    return (filter ? 3 : 0) + qBound(0, sort, 2) + (large ? 6 : 0);
}

// 96 dpi gives a ratio of 1 and the small pictures, 120 dpi gives 1.25 and the large ones. The
// tolerance keeps a ratio that is 1 but for rounding on the small side.
bool CGridPainter::usesLargePivotPixmaps(double logicalDpi)
{
    const double ratio = logicalDpi / 96.0;
    return ratio > 1 && std::fabs(ratio - 1) > 1e-12;
}

void CGridPainter::paintView(const CSheetView& view, CSheet* sheet, const QRect& area)
{
    // Remembered because drawOutlineButton takes its zoom from it. The sheet must not be null
    // here, as its zoom is read just below.
    m_sheet = sheet;
    const std::vector<SheetPane>& panes = view.panes();
    setPen(QPen(Qt::black, 0));
    setFont(defaultViewFont(sheet->zoomFactor()));
    // Each pane fills its own rectangle with the same colour first.
    QRegion uncovered(area);
    for (const SheetPane& pane : panes)
        uncovered -= pane.rect;
    const QColor fill = defaultFill();
    for (const QRect& rest : uncovered)
        fillRect(rest, fill);
    // The cells of all panes come before the selection frame, which crosses panes, and drawings,
    // headers and bands come after it. Joining the two pane loops would let the cells of a later
    // pane paint over the frame or over the drawings of an earlier one wherever they overlap.
    for (const SheetPane& pane : panes)
        paintPaneCells(pane, true);
    paintSelectionFrame(view, sheet);
    for (const SheetPane& pane : panes) {
        clipToPane(pane.rect);
        paintDrawings(pane);
        paintHeaders(pane);
        paintOutlineBands(pane);
        paintCorner(pane);
    }
    unclip();
    if (m_guideActive) {
        const QBrush dotted =
            m_workbook ? m_workbook->styleCache().borderBrush(BorderDotted, Qt::black, !m_guideIsRow)
                       : QBrush(Qt::black);
        // The guide is one pixel thick and spans the whole area, so it is drawn after the pane
        // clip is gone and lies over headers and bands.
        if (m_guideIsRow)
            fillRect(QRect(area.left(), m_guidePosition, area.width(), 1), dotted);
        else
            fillRect(QRect(m_guidePosition, area.top(), 1, area.height()), dotted);
    }
    paintFreezeLines(panes, sheet, area);
}

void CGridPainter::paintViewForPrint(const std::vector<SheetPane>& panes, CSheet* sheet, const QRect& area)
{
    m_sheet = sheet;
    setPen(QPen(Qt::black, 0));
    setFont(defaultViewFont(sheet->zoomFactor()));
    // The whole area is filled at once here, without first working out what the panes leave bare.
    // The selection frame, headers, corner and resize guide of paintView have no counterpart in
    // this method.
    fillRect(area, defaultFill());
    for (const SheetPane& pane : panes)
        paintPaneCellsForPrint(pane);
    for (const SheetPane& pane : panes) {
        clipToPane(pane.rect);
        paintDrawings(pane);
        paintOutlineBands(pane);
    }
    unclip();
    paintFreezeLines(panes, sheet, area);
}

void CGridPainter::paintPaneCells(const SheetPane& pane, bool onScreen)
{
    // Merged areas may reach past the pane; they stay inside it.
    clipToPane(pane.rect);
    // A pane without a sheet or without records is left as this plain background. The fill also
    // lets fillCell skip cells that have neither a colour nor a pattern.
    const QColor background = defaultFill();
    fillRect(pane.rect, background);
    CSheet* sheet = pane.sheet;
    if (!sheet || pane.records.empty()) {
        unclip();
        return;
    }
    // From here to the end of the cells the answers of directNow and textRunsNow are kept between
    // calls. Forgetting first matters, since answers kept from earlier drawing may belong to
    // another clip or transform.
    m_directBatch = true;
    forgetDirect();
    if (sheet->showGridLines) {
        // One call for the pane's grid lines: they are all one colour and
        // come before anything else in the cells.
        setPen(QPen(m_gridColour, 0));
        m_lines.clear();
        QPoint offset;
        if (canDrawDirect(offset)) {
            fillGridLines(pane);
        } else {
            for (int mr = 1; mr < pane.rowCount; ++mr) {
                for (int mc = 1; mc < pane.columnCount; ++mc) {
                    const CellPaintRecord& r = *pane.record(mc, mr);
                    // Record row 0 and record column 0 hold the headers, so the loops begin at 1.
                    // Only a side without a border style gets a grid line here, and styled sides
                    // are left to drawCellBorders at the end.
                    if (r.top.style == 0 && !r.topLines[0].isNull()) {
                        const QRect& t = r.topLines[0];
                        m_lines.append(QLine(t.topLeft(), t.topRight()));
                    }
                    if (r.left.style == 0 && !r.leftLines[0].isNull()) {
                        const QRect& l = r.leftLines[0];
                        m_lines.append(QLine(l.topLeft(), l.bottomLeft()));
                    }
                }
            }
        }
        // After the direct route the list is still empty, and drawing an empty list does nothing.
        drawLines(m_lines);
    }
    // What draws through the painter's own paths (controls, icons, bars,
    // marks) may leave its state otherwise: direct drawing asks again after.
    auto marks = [&](const CellPaintRecord& r) {
        if (r.flags & CellPaintRecord::HasComment)
            drawCommentMark(r.cellRect);
        if (r.flags & CellPaintRecord::CellMark)
            drawCellMark(r.cellRect);
        if (r.flags & CellPaintRecord::HasDropDown)
            drawDropDownMark(r.cellRect);
        if (r.flags &
            (CellPaintRecord::HasComment | CellPaintRecord::CellMark | CellPaintRecord::HasDropDown))
            forgetDirect();
    };
    // A merged area is painted whole from its own record, and the loops below pass over every
    // record whose mergeIndex is not -1. Without that the covered cells would paint their fills
    // and texts over the merged one.
    for (const CellPaintRecord& m : pane.mergedRecords) {
        fillCell(m, background, onScreen);
        drawDataBar(m);
        drawCellText(m);
        drawMergedCellControl(m, sheet);
        drawIcon(m);
        marks(m);
        forgetDirect();
    }
    // Each row takes two passes, fills and then contents, because a text may overflow sideways. If
    // B2 were filled after the text of A2 was drawn, the part of that text lying over B2 would
    // disappear.
    for (int mr = 1; mr < pane.rowCount; ++mr) {
        for (int mc = 1; mc < pane.columnCount; ++mc) {
            const CellPaintRecord& r = *pane.record(mc, mr);
            if (r.mergeIndex == -1) {
                fillCell(r, background, onScreen);
                if (r.dataBarFlag) {
                    drawDataBar(r);
                    forgetDirect();
                }
            }
        }
        for (int mc = 1; mc < pane.columnCount; ++mc) {
            const CellPaintRecord& r = *pane.record(mc, mr);
            if (r.mergeIndex != -1)
                continue;
            drawCellText(r);
            if (r.control != CellPaintRecord::ControlNone) {
                drawCellControl(r, sheet);
                forgetDirect();
            }
            if (r.iconFlag) {
                drawIcon(r);
                forgetDirect();
            }
            marks(r);
        }
    }
    // Borders wait until all rows are done, since a line on the edge of two cells would otherwise
    // be covered by the fill of the cell painted later.
    for (int mr = 1; mr < pane.rowCount; ++mr) {
        for (int mc = 1; mc < pane.columnCount; ++mc)
            drawCellBorders(*pane.record(mc, mr));
    }
    m_directBatch = false;
    // The fast text route only noted its font. Setting it now leaves the painter in the font of
    // the last text, as if each text had gone through drawText.
    settleFont();
    unclip();
}

void CGridPainter::fillGridLines(const SheetPane& pane)
{
    // One colour, opaque, before anything else in the cells: the lines
    // that meet end to end along a row or down a column are one fill.
    QRect run;
    // fillSolidValue writes this value into the pixels without looking at its alpha, so the joined
    // lines are right only for an opaque grid colour.
    const quint32 value = m_gridColour.rgba();
    auto flush = [&] {
        if (!run.isNull())
            fillSolidValue(run, value);
        run = QRect();
    };
    for (int mr = 1; mr < pane.rowCount; ++mr) {
        for (int mc = 1; mc < pane.columnCount; ++mc) {
            const CellPaintRecord& r = *pane.record(mc, mr);
            if (r.top.style != 0 || r.topLines[0].isNull())
                continue;
            const QRect& t = r.topLines[0];
            const QRect line(t.left(), t.top(), t.width(), 1);
            // Lines on the same y that touch are joined: 0..63 followed by 64..127 becomes one
            // fill 0..127. A gap, another y or a cell with its own top border ends the run, and
            // flush writes what was gathered.
            if (line.width() > 0 && run.width() > 0 && line.top() == run.top() &&
                line.left() == run.right() + 1) {
                run.setRight(line.right());
            } else {
                flush();
                run = line;
            }
        }
        flush();
    }
    // The left lines are walked column by column, because vertical lines meet end to end down a
    // column. Walking them by row would find nothing to join.
    for (int mc = 1; mc < pane.columnCount; ++mc) {
        for (int mr = 1; mr < pane.rowCount; ++mr) {
            const CellPaintRecord& r = *pane.record(mc, mr);
            if (r.left.style != 0 || r.leftLines[0].isNull())
                continue;
            const QRect& l = r.leftLines[0];
            const QRect line(l.left(), l.top(), 1, l.height());
            if (line.height() > 0 && run.height() > 0 && line.left() == run.left() &&
                line.top() == run.bottom() + 1) {
                run.setBottom(line.bottom());
            } else {
                flush();
                run = line;
            }
        }
        flush();
    }
}

void CGridPainter::setFontNow(const QFont& font)
{
    // Dropping the pending font matters: a later settleFont would otherwise replace the font set
    // here with that of an earlier text.
    m_fontPending = false;
    setFont(font);
}

void CGridPainter::settleFont()
{
    // Whatever reads the painter's font, such as a style, a data bar or an icon, has to be
    // preceded by this, or it would see the font from before the last directly drawn texts.
    if (m_fontPending)
        setFontNow(m_pendingFont);
}

void CGridPainter::clipToPane(const QRect& rect)
{
    setClipRect(rect);
    m_paneClip = rect;
    // The engine keeps the clip where it lay when it was set.
    QPoint offset;
    // Under a transform that is not a whole-pixel move the device clip is left null, and
    // canDrawDirect refuses on that. The logical clip in m_paneClip is still kept, since
    // drawTextLine narrows it for overflowing texts.
    m_paneClipDevice = deviceOffset(offset) ? rect.translated(offset) : QRect();
    forgetDirect();
}

void CGridPainter::unclip()
{
    // With both clips null, direct fills and blits are refused, and drawTextLine clips through a
    // saved painter instead of narrowing the pane clip.
    setClipping(false);
    m_paneClip = QRect();
    m_paneClipDevice = QRect();
    forgetDirect();
}

void CGridPainter::fillCell(const CellPaintRecord& r, const QColor& paneBackground, bool onScreen)
{
    QColor colour;
    // A selected cell is tinted from its own fill or, without one, from the pane background, so
    // even an uncoloured cell shows the selection. Off screen the flag is ignored and the cell
    // keeps its plain colours.
    if ((r.flags & CellPaintRecord::Selected) && onScreen) {
        colour = selectionTint(r.fillColour.isValid() ? r.fillColour : paneBackground);
    } else if (r.pattern == 0 && !r.fillColour.isValid()) {
        return;
    } else {
        colour = r.fillColour.isValid() ? r.fillColour : defaultFill();
    }
    const QColor patternColour = orBlack(r.patternColour);
    // A solid fill is its colour whatever the brush cache holds.
    if (r.pattern == PatternSolid) {
        if (!fillSolid(r.cellRect, colour))
            fillRect(r.cellRect, colour);
        return;
    }
    const QBrush brush =
        m_workbook ? m_workbook->styleCache().patternBrush(r.pattern, colour, patternColour) : QBrush(colour);
    // A cached brush may turn out to be a plain colour, and then the direct fill does the same as
    // fillRect. fillSolid refuses a translucent colour, which falls through to the painter so that
    // it is blended.
    if (brush.style() == Qt::SolidPattern && brush.transform().isIdentity() &&
        fillSolid(r.cellRect, brush.color()))
        return;
    fillRect(r.cellRect, brush);
}

void CGridPainter::drawDataBar(const CellPaintRecord& r)
{
    if (!r.dataBarFlag)
        return;
    // The bar is handed the painter itself, so the noted font is set first, and the saved state
    // undoes whatever the bar changes.
    settleFont();
    save();
    paintDataBar(*this, r.cellRect, r.renderStyle.dataBar);
    restore();
}

void CGridPainter::drawIcon(const CellPaintRecord& r)
{
    if (!r.iconFlag || r.iconRect.isEmpty())
        return;
    settleFont();
    drawConditionalIcon(conditionalIconRenderers(), *this, r.renderStyle, r.iconRect, r.cellRect);
}

void CGridPainter::drawCellText(const CellPaintRecord& r)
{
    // Radio groups, attachments, check boxes and scroll bars take the whole cell, and
    // drawCellControl paints them with any captions. Other controls, such as the drop-down, leave
    // the cell's text to this method.
    if (r.text.isEmpty() || r.control == CellPaintRecord::ControlRadio ||
        r.control == CellPaintRecord::ControlAttachment || r.control == CellPaintRecord::ControlCheckBox ||
        r.control == CellPaintRecord::ControlScrollBar)
        return;
    // The colour has to be set before drawTextLine, since the blit takes it from the painter's pen
    // and not from the record.
    setTextPen(orBlack(r.textColour));
    const QRect& t = r.textRect;
    // The fast route takes a single unrotated line with hAlign up to 3. Wrapped and justified
    // texts need a real text layout, and turned ones need a transform.
    if (r.rotation == 0 && !(r.flags & CellPaintRecord::Wrap) && r.hAlign <= 3 &&
        drawTextLine(t, r.hAlign, r.vAlign, r.text, r.font, r.textWidth)) {
        // The painter is left in the last text's font, as drawText leaves it,
        // but only set once the cells are done.
        m_pendingFont = r.font;
        m_fontPending = true;
        return;
    }
    // From here on the painter draws by itself and its font changes, so the kept answers are
    // dropped before the text rather than after it.
    forgetDirect();
    setFontNow(r.font);
    const int wrap = (r.flags & CellPaintRecord::Wrap) ? Qt::TextWordWrap : Qt::TextSingleLine;
    if (r.rotation == 0 && !(r.flags & CellPaintRecord::Wrap) && r.textWidth >= 0 && r.hAlign <= 3) {
        // A line that fits its rectangle needs neither a text layout nor a clip.
        const QFontMetrics fm = fontMetrics();
        if (r.textWidth <= t.width() && fm.height() <= t.height()) {
            // With left 100, width 50 and a text of 20, centred text starts at 100 + 30 / 2 = 115
            // and right-aligned text at 149 + 1 - 20 = 130, because right() is the last pixel
            // inside the rectangle.
            const int x = r.hAlign == 2   ? t.left() + (t.width() - r.textWidth) / 2
                          : r.hAlign == 3 ? t.right() + 1 - r.textWidth
                                          : t.left();
            const int y = r.vAlign == 0   ? t.top()
                          : r.vAlign == 1 ? t.top() + (t.height() - fm.height()) / 2
                                          : t.bottom() + 1 - fm.height();
            // drawText at a point takes the baseline, so the ascent is added to the top of the
            // line.
            drawText(QPoint(x, y + fm.ascent()), r.text);
            return;
        }
    }
    if (r.rotation == 0) {
        int h = r.hAlign == 1                      ? Qt::AlignLeft
                : r.hAlign == 2                    ? Qt::AlignHCenter
                : r.hAlign == 3                    ? Qt::AlignRight
                : (r.hAlign == 4 || r.hAlign == 5) ? Qt::AlignJustify
                                                   : 0;
        const int v = r.vAlign == 0 ? Qt::AlignTop : r.vAlign == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
        drawText(t, h | v | wrap, r.text);
        return;
    }
    if (r.rotation == 90 || r.rotation == -90) {
        // For 90 the text runs upwards: after translating to the bottom left corner and rotating
        // by -90, the x axis points up and the y axis to the right. The cell's vertical alignment
        // therefore becomes a horizontal flag and the reverse: a top-aligned text ends at the top,
        // which is AlignRight. For -90 the axes point down and left, so the flags are mirrored.
        const bool up = r.rotation == 90;
        int a = 0, b = 0;
        if (up) {
            a = r.hAlign == 1   ? Qt::AlignTop
                : r.hAlign == 2 ? Qt::AlignVCenter
                : r.hAlign == 3 ? Qt::AlignBottom
                                : Qt::AlignJustify;
            b = r.vAlign == 0 ? Qt::AlignRight : r.vAlign == 1 ? Qt::AlignHCenter : Qt::AlignLeft;
        } else {
            a = r.hAlign == 1   ? Qt::AlignBottom
                : r.hAlign == 2 ? Qt::AlignVCenter
                : r.hAlign == 3 ? Qt::AlignTop
                                : Qt::AlignJustify;
            b = r.vAlign == 0 ? Qt::AlignLeft : r.vAlign == 1 ? Qt::AlignHCenter : Qt::AlignRight;
        }
        save();
        setClipRect(t, Qt::IntersectClip);
        if (up) {
            translate(t.left(), t.bottom());
            rotate(-90);
        } else {
            translate(t.right(), t.top());
            rotate(90);
        }
        // Width and height trade places in the turned coordinates: the rectangle is as wide as the
        // cell text area is high. Taking differences of inclusive edges makes it cover the same
        // pixels.
        drawText(QRect(QPoint(0, 0), QPoint(t.bottom() - t.top(), t.right() - t.left())), a | b | wrap,
                 r.text);
        restore();
        return;
    }
    drawRotatedText(r);
}

void CGridPainter::setTextPen(const QColor& colour)
{
    // The pen is rebuilt only on a change of colour. The second test is still needed, since
    // borders, controls and frames set other pens between two texts of the same colour.
    if (m_textPen.color() != colour)
        m_textPen = QPen(colour, 0);
    if (pen() != m_textPen)
        setPen(m_textPen);
}

bool CGridPainter::textRunsNow()
{
    // Outside a batch the painter's state may change between any two calls, so the question is
    // asked each time. Inside one the first answer holds until m_runsKnown is cleared.
    if (!m_directBatch)
        return canDrawTextRuns();
    if (!m_runsKnown) {
        m_runs = canDrawTextRuns();
        m_runsKnown = true;
    }
    return m_runs;
}

bool CGridPainter::canDrawTextRuns() const
{
    if (!m_textRuns || paintEngine()->type() != QPaintEngine::Raster || layoutDirection() == Qt::RightToLeft)
        return false;
    // Glyph positions are only the same as drawText's under whole-pixel moves.
    const QTransform& m = deviceTransform();
    return m.type() <= QTransform::TxTranslate && m.dx() == std::floor(m.dx()) &&
           m.dy() == std::floor(m.dy());
}

bool CGridPainter::drawTextLine(const QRect& t, int hAlign, int vAlign, const QString& text,
                                const QFont& font, int measuredWidth)
{
    // False means nothing was drawn and the caller must draw the text itself. True means the text
    // is dealt with, also when the clip leaves none of it to see. The painter's font is not
    // changed on either route, which is why drawCellText notes it.
    if (!textRunsNow())
        return false;
    // Zero stands for not asked yet. The resolution is read once and then used for all lines this
    // painter draws.
    if (m_deviceDpiX == 0) {
        m_deviceDpiX = device()->logicalDpiX();
        m_deviceDpiY = device()->logicalDpiY();
    }
    const CCellTextRuns::Line& line = m_textRuns->line(*this, text, font, m_deviceDpiX, m_deviceDpiY);
    if (!line.drawable)
        return false;
    // The same placement as drawText: a line that fits from the font metrics,
    // any other as a one-line rectangle layout, clipped when it overflows.
    if (measuredWidth >= 0 && measuredWidth <= t.width() && line.metricsHeight <= t.height()) {
        const int x = hAlign == 2   ? t.left() + (t.width() - measuredWidth) / 2
                      : hAlign == 3 ? t.right() + 1 - measuredWidth
                                    : t.left();
        const int y = vAlign == 0   ? t.top()
                      : vAlign == 1 ? t.top() + (t.height() - line.metricsHeight) / 2
                                    : t.bottom() + 1 - line.metricsHeight;
        const QPointF origin(x, y + line.metricsAscent);
        // The blit writes the text from its coverage mask. If it cannot, the same line at the same
        // origin goes through the painter as glyph runs, so the two routes share their placement.
        if (!blitTextLine(line, origin, m_paneClip))
            drawTextRuns(line, origin, nullptr);
        return true;
    }
    const QRectF r(t);
    const qreal height = line.ascent + line.descent;
    const qreal yoff = vAlign == 2 ? r.height() - height : vAlign == 1 ? (r.height() - height) / 2 : 0;
    // The test for overflow uses naturalWidth, the placement further down uses advance, so the two
    // must not be mixed up. A centred line of natural width 64 in a rectangle of 40 gets (40 - 64)
    // / 2 = -12 and sticks out on both sides, which calls for the clip.
    const qreal boundsX = hAlign == 3   ? r.width() - line.naturalWidth
                          : hAlign == 2 ? (r.width() - line.naturalWidth) / 2
                                        : 0;
    const bool clip = !containsRect(r, QRectF(r.x() + boundsX, r.y() + yoff, line.naturalWidth, height));
    const qreal xoff = hAlign == 3   ? r.width() - line.advance
                       : hAlign == 2 ? (r.width() - line.advance) / 2
                                     : 0;
    // Positions are 26.6 fixed point, truncated, before the line's ascent is added.
    auto fixed = [](qreal v) { return std::trunc(v * 64) / 64; };
    // An x of 10.4 is 665.6 sixty-fourths, cut to 665 and so 10.390625. The ascent is added after
    // the cut, and cutting the sum instead could put the baseline a fraction of a pixel elsewhere.
    const QPointF origin(fixed(r.x() + xoff), fixed(r.y() + yoff) + line.ascent);
    if (!clip) {
        if (!blitTextLine(line, origin, m_paneClip))
            drawTextRuns(line, origin, nullptr);
        return true;
    }
    // Without a pane clip there is no known rectangle to go back to, so the painter's saved state
    // restores whatever clip was set.
    if (m_paneClip.isNull()) {
        save();
        setClipRect(r, Qt::IntersectClip);
        const QRectF kept = r.normalized();
        drawTextRuns(line, origin, &kept);
        restore();
        return true;
    }
    // Inside a pane the clip is one rectangle: narrowing it and setting it
    // back clips the same pixels as a saved and restored painter, for less.
    // The engine clips to the rectangle made upright, a text rectangle turned
    // inside out by a narrow cell included.
    // A rectangle of whole pixels the right way out is its own aligned one.
    const QRect narrowed =
        t.width() > 0 && t.height() > 0 ? meet(t, m_paneClip) : r.normalized().toAlignedRect() & m_paneClip;
    // When nothing is left of the rectangle the text counts as drawn. The blit receives the
    // narrowed rectangle as an argument, so the painter's own clip is changed only if the glyph
    // runs have to be drawn.
    if (!narrowed.isEmpty() && !blitTextLine(line, origin, narrowed)) {
        setClipRect(narrowed);
        const QRectF kept(narrowed);
        drawTextRuns(line, origin, &kept);
        // Without this the cells that follow would be cut to the rectangle of this one text.
        setClipRect(m_paneClip);
    }
    return true;
}

void CGridPainter::drawTextRuns(const CCellTextRuns::Line& line, const QPointF& origin, const QRectF* clip)
{
    // Drawing glyph runs goes through the painter, so what is known about its state is asked anew
    // afterwards.
    forgetDirect();
    for (const QGlyphRun& run : line.runs) {
        if (!clip) {
            drawGlyphRun(origin, run);
            continue;
        }
        // A clipped line draws only the glyphs near the clip: the others
        // would be clipped away whole (a glyph's ink stays within a few ems
        // of its origin).
        const QVector<QPointF> positions = run.positions();
        const qreal margin = 2 * qMax<qreal>(line.metricsHeight, run.rawFont().pixelSize());
        // Glyph positions are relative to the line's origin, so the clip is moved into the run's
        // coordinates. With the clip at 100, the origin at -300 and a margin of 40, glyphs before
        // 100 + 300 - 40 = 360 are left out.
        const qreal left = clip->left() - origin.x() - margin;
        const qreal right = clip->right() - origin.x() + margin;
        int first = 0, last = positions.size();
        // The ends are trimmed inwards and each loop stops at the first glyph within reach. A
        // glyph between two kept ones is drawn in any case, and the painter's clip still cuts the
        // ink exactly.
        while (first < last && positions[first].x() < left)
            ++first;
        while (last > first && positions[last - 1].x() > right)
            --last;
        if (first == 0 && last == positions.size()) {
            drawGlyphRun(origin, run);
        } else if (first < last) {
            QGlyphRun part = run;
            part.setRawData(run.glyphIndexes().constData() + first, positions.constData() + first,
                            last - first);
            drawGlyphRun(origin, part);
        }
    }
}

bool CGridPainter::deviceOffset(QPoint& offset) const
{
    const QTransform& m = deviceTransform();
    // Only a move by whole pixels can be repeated on the buffer by adding an offset. A dx of 10.5,
    // a scale or a rotation answers false and leaves offset untouched.
    if (m.type() > QTransform::TxTranslate || m.dx() != std::floor(m.dx()) || m.dy() != std::floor(m.dy()))
        return false;
    offset = QPoint(int(m.dx()), int(m.dy()));
    return true;
}

QImage* CGridPainter::blitTarget()
{
    // The search runs once for each painter, and a null result is kept as well, so an unsuitable
    // device costs one check instead of one for every cell.
    if (m_targetChecked)
        return m_target;
    m_targetChecked = true;
    QPaintEngine* engine = paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    // A widget paints into its backing store's image.
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    QImage* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    const QRect bounds = image->rect();
    const QRegion system = engine->systemClip();
    // An empty system clip means no restriction, so the whole image becomes the one bound.
    // Otherwise each of its rectangles is cut to the image, because the pixel writers below do no
    // bounds checks of their own.
    if (system.isEmpty()) {
        m_deviceClip = {bounds};
    } else {
        for (const QRect& r : system)
            m_deviceClip.append(r & bounds);
    }
    // The buffer is reached with constBits because bits would detach an image that shares its
    // data, and the pixels would then land in a copy the engine does not paint into.
    m_target = image;
    // The engine writes through the buffer it found at the start of painting.
    m_bits = const_cast<uchar*>(image->constBits());
    m_stride = image->bytesPerLine();
    return m_target;
}

bool CGridPainter::canDrawDirect(QPoint& offset)
{
    // Direct writing knows nothing of opacity, composition modes or clips other than the pane's
    // and the system's. Anything but full opacity and plain source-over is therefore left to the
    // painter.
    return !m_paneClipDevice.isNull() && blitTarget() && opacity() == 1.0 &&
           compositionMode() == QPainter::CompositionMode_SourceOver && deviceOffset(offset);
}

bool CGridPainter::directNow(QPoint& offset)
{
    if (!m_directBatch)
        return canDrawDirect(offset);
    // The answer, the offset and the bound belong together and are refreshed together. The offset
    // handed back means something only when the result is true.
    if (!m_directKnown) {
        m_direct = canDrawDirect(m_directOffset);
        m_directKnown = true;
        // Under one system clip rectangle a fill keeps to one bound.
        m_fillBounded = m_direct && m_deviceClip.size() == 1;
        if (m_fillBounded)
            m_fillBound = meet(m_paneClipDevice, m_deviceClip.front());
    }
    offset = m_directOffset;
    return m_direct;
}

void CGridPainter::fillPixels(const QRect& r, quint32 value)
{
    // The rectangle is in device pixels, not empty and already cut to the image. With a stride of
    // 400 bytes, pixel (3, 2) lies at byte 2 * 400 + 3 * 4 = 812. Rows are stepped by the stride,
    // since a row may be longer than its pixels.
    quint32* row = reinterpret_cast<quint32*>(m_bits + r.top() * m_stride) + r.left();
    const int width = r.width();
    const int height = r.height();
    if (width == 1) {
        // A vertical line: one pixel a row.
        for (int y = 0; y < height;
             ++y, row = reinterpret_cast<quint32*>(reinterpret_cast<uchar*>(row) + m_stride))
            *row = value;
        return;
    }
    for (int y = 0; y < height;
         ++y, row = reinterpret_cast<quint32*>(reinterpret_cast<uchar*>(row) + m_stride))
        std::fill_n(row, width, value);
}

void CGridPainter::fillDevice(const QRect& kept, quint32 value)
{
    // The system clip may consist of several rectangles, and each gets its own share of the fill.
    // Pixels between them stay untouched, as they would when the painter fills.
    for (const QRect& part : qAsConst(m_deviceClip)) {
        const QRect r = meet(kept, part);
        if (!r.isEmpty())
            fillPixels(r, value);
    }
}

bool CGridPainter::fillSolidValue(const QRect& rect, quint32 value)
{
    QPoint offset;
    // False tells the caller to fill through the painter. True means done, also when the rectangle
    // lies wholly outside the clip. The value replaces the pixels, so it must be opaque.
    if (!directNow(offset))
        return false;
    // This is the common case in a batch: one bound that already joins the pane clip and the
    // system clip, so four comparisons replace the general intersections. The bound is maintained
    // by directNow only inside a batch, hence the test for it.
    if (m_directBatch && m_fillBounded && rect.width() > 0 && rect.height() > 0) {
        // A rectangle the right way out within the one bound.
        const QRect& b = m_fillBound;
        const int left = qMax(rect.left() + offset.x(), b.left());
        const int right = qMin(rect.right() + offset.x(), b.right());
        const int top = qMax(rect.top() + offset.y(), b.top());
        const int bottom = qMin(rect.bottom() + offset.y(), b.bottom());
        if (left <= right && top <= bottom)
            fillPixels(QRect(QPoint(left, top), QPoint(right, bottom)), value);
        return true;
    }
    // A rectangle turned inside out is made upright before it is moved and cut, so a negative
    // width fills the pixels between its edges.
    const QRect upright = rect.width() > 0 && rect.height() > 0 ? rect : rect.normalized();
    const QRect kept = meet(upright.translated(offset), m_paneClipDevice);
    if (!kept.isEmpty())
        fillDevice(kept, value);
    return true;
}

bool CGridPainter::fillSolid(const QRect& rect, const QColor& colour)
{
    // Only an opaque colour may replace pixels without blending, and for such a colour the plain
    // value equals the premultiplied one the image may hold.
    return colour.alpha() == 255 && fillSolidValue(rect, colour.rgba());
}

bool CGridPainter::blitTextLine(const CCellTextRuns::Line& line, const QPointF& origin, const QRect& clip)
{
    const QPen& textPen = pen();
    QPoint offset;
    // False leaves the target untouched, so the caller can draw the same line another way without
    // doubling it. The pen must be a solid colour, because a single colour is blended through the
    // mask.
    if (!textPen.isSolid() || !directNow(offset))
        return false;
    QImage* target = m_target;
    const QPointF device = origin + QPointF(offset);
    const CCellTextRuns::Mask* mask = m_textRuns->mask(line, device, target->format());
    if (!mask || !mask->usable)
        return false;
    if (mask->width == 0)
        return true;
    // Rounding goes down rather than towards zero, so a line starting at -0.5 belongs to pixel -1
    // and not 0. The mask's offset then leads from that pixel to the top left corner of its box.
    const QPoint at = QPoint(int(std::floor(device.x())), int(std::floor(device.y()))) + mask->offset;
    const QRect box(at, QSize(mask->width, mask->height));
    // Three limits apply together: the mask's box, the clip given by the caller, moved into device
    // pixels, and the pane. The system clip follows rectangle by rectangle in the loop.
    const QRect kept = meet(meet(box, clip.translated(offset)), m_paneClipDevice);
    if (kept.isEmpty())
        return true;
    // The blend functions expect premultiplied colour: half transparent red, 0x80FF0000, becomes
    // 0x80800000.
    const quint32 colour = qPremultiply(textPen.color().rgba());
    // The painter's own buffer, written in place as the engine writes it.
    uchar* bits = m_bits;
    const qsizetype stride = m_stride;
    for (const QRect& part : qAsConst(m_deviceClip)) {
        const QRect r = meet(kept, part);
        if (r.isEmpty())
            continue;
        // The box's corners are most often bare, over the plain fill the
        // text sits on, or at its right over the fill of the neighbour it
        // overflows into: where the pixels are either fill, the text
        // blended over it is copied.
        const quint32* top = reinterpret_cast<const quint32*>(bits + r.top() * stride);
        // Both samples are taken before anything is blended into this part. They need not be the
        // true background: a pixel that matches neither colour is blended in the ordinary way, so
        // a poor sample costs time and not correctness.
        const quint32 background = top[r.left()];
        const quint32 rightBackground = top[r.right()];
        const quint32* composed = nullptr;
        const quint32* rightComposed = nullptr;
        m_textRuns->composedPair(*mask, colour, background, rightBackground, composed, rightComposed);
        // The limits are turned into rows and columns of the box: with the box at x 100 and the
        // part starting at 104, the left column is 4. Row and coverage data can then be indexed
        // from the box's own corner.
        blendCoverageBox(bits, stride, at.x(), at.y(), mask->width, mask->rows.data(), r.top() - at.y(),
                         r.bottom() - at.y(), r.left() - at.x(), r.right() - at.x(), mask->coverage.data(),
                         colour, composed, background, rightComposed, rightBackground);
    }
    return true;
}

std::vector<QPoint> CGridPainter::layoutRotatedLines(const CellPaintRecord& r, int angle)
{
    const QStringList lines = r.text.split(QLatin1Char('\n'));
    // The result is one baseline start for each line of the text. The angle must not be 0, since
    // the line spacing is divided by its sine further down; drawCellText handles unrotated text
    // before it gets here.
    const double rad = angle * M_PI / 180.0;
    const double s = std::sin(rad), c = std::cos(rad);
    const QFontMetrics fm(r.font);
    const QRect& t = r.textRect;
    const int x1 = t.left(), y1 = t.top(), x2 = t.right(), y2 = t.bottom();
    std::vector<QPoint> origins;
    for (const QString& line : lines) {
        const int w = fm.horizontalAdvance(line), h = fm.height();
        const int dh = roundAway(std::fabs(s) * h), ch = roundAway(c * h);
        const int dw = roundAway(std::fabs(s) * w), cw = roundAway(c * w);
        int x = 0, y = 0;
        // A positive angle makes the text rise to the right, so its start lies low and needs room
        // for dh on the left and dw above. With the numbers above, left and top alignment start it
        // at x1 + 3 + 10 and y1 + 17 + 3 + 50. A negative angle makes it fall, and the start lies
        // near the top.
        if (r.hAlign == 2)
            x = x1 + (x2 - dh - cw - x1 + 1) / 2 + (angle > 0 ? dh : 0);
        else if (r.hAlign == 3)
            x = x2 - cw - 3 - (angle <= 0 ? dh : 0);
        else
            x = x1 + 3 + (angle > 0 ? dh : 0);
        if (r.vAlign == 1)
            y = ch + y1 + (angle > 0 ? dw : 0) + (y2 - ch - y1 - dw + 1) / 2;
        else if (r.vAlign == 2)
            y = (angle <= 0 ? y2 - dw : y2) - 3;
        else
            y = ch + y1 + 3 + (angle > 0 ? dw : 0);
        origins.emplace_back(x, y);
    }
    const int n = int(origins.size());
    if (n > 1) {
        // Several lines start from one common y, the lowest of them for rising text and the
        // highest for falling text. The lines are then told apart by their x alone.
        int shared = origins[0].y();
        for (const QPoint& p : origins)
            shared = angle <= 0 ? qMin(shared, p.y()) : qMax(shared, p.y());
        for (QPoint& p : origins)
            p.setY(shared);
        const double u = std::fabs(fm.lineSpacing() / s);
        const int L = fm.lineSpacing();
        if (r.hAlign == 2) {
            // Centred lines step by the plain line spacing and not by u. With x from 0 to 99,
            // spacing 20 and three lines, e is (99 - 60 + 1) / 2 = 20. Falling text puts the last
            // line at 20 and the first at 60, while rising text starts the first at 20 + u and
            // goes right.
            const int e = x1 + (x2 - x1 - L * n + 1) / 2;
            if (angle <= 0) {
                for (int k = n - 1; k >= 0; --k)
                    origins[size_t(k)].setX(e + (n - 1 - k) * L);
            } else {
                for (int k = 0; k < n; ++k)
                    origins[size_t(k)].setX(roundAway(e + u) + k * L);
            }
        } else if (r.hAlign == 3) {
            // The line nearest the right edge keeps its place and the others step left from it.
            // That is the first line for falling text and the last one for rising text.
            if (angle < 0) {
                for (int k = 1; k < n; ++k)
                    origins[size_t(k)].setX(roundAway(origins[0].x() - k * u));
            } else {
                for (int k = n - 2; k >= 0; --k)
                    origins[size_t(k)].setX(roundAway(origins[size_t(k + 1)].x() - u));
            }
        } else {
            // Here the line nearest the left edge stays and the others step right: the last line
            // for falling text, the first for rising text. In both alignments the reading order
            // across the slant is the same.
            if (angle <= 0) {
                for (int k = n - 2; k >= 0; --k)
                    origins[size_t(k)].setX(roundAway(origins[size_t(k + 1)].x() + u));
            } else {
                for (int k = 1; k < n; ++k)
                    origins[size_t(k)].setX(roundAway(origins[0].x() + k * u));
            }
        }
    }
    return origins;
}

void CGridPainter::drawRotatedText(const CellPaintRecord& r)
{
    const std::vector<QPoint> origins = layoutRotatedLines(r, r.rotation);
    // The text is split exactly as layoutRotatedLines splits it, so that line i belongs to origin
    // i.
    const QStringList lines = r.text.split(QLatin1Char('\n'));
    save();
    setClipRect(r.textRect, Qt::IntersectClip);
    for (int i = 0; i < lines.size() && i < int(origins.size()); ++i) {
        // Each line starts again from the unturned transform, since the moves and rotations would
        // otherwise add up. QPainter rotates clockwise for positive angles, hence the minus sign
        // for text that rises.
        const QTransform before = transform();
        translate(origins[size_t(i)]);
        rotate(-r.rotation);
        drawText(QPoint(0, 0), lines[i]);
        setTransform(before);
    }
    restore();
}

void CGridPainter::drawBorderLine(const QRect& line, int style, const QColor& colour, bool horizontal)
{
    switch (style) {
    case BorderThin:
        // A line one pixel across covers its rectangle.
        if ((horizontal ? line.height() : line.width()) == 1 && fillSolid(line, colour))
            break;
        setPen(QPen(colour, 0));
        drawLine(line.topLeft(), line.bottomRight());
        break;
    case BorderMedium:
    case BorderThick:
        if (!fillSolid(line, colour))
            fillRect(line, colour);
        break;
    // Two one-pixel lines side by side make up this style, each with its own dash pattern. The
    // second lies one pixel below a horizontal line or to the right of a vertical one. The brushes
    // come from the workbook's cache, so without a workbook nothing is drawn.
    case BorderSlantDashDot: {
        if (!m_workbook)
            break;
        const QRect first = horizontal ? QRect(line.left(), line.top(), line.width(), 1)
                                       : QRect(line.left(), line.top(), 1, line.height());
        const QRect second = first.translated(horizontal ? 0 : 1, horizontal ? 1 : 0);
        fillRect(first, m_workbook->styleCache().borderBrush(BorderSlantDashDot, colour, horizontal));
        fillRect(second, m_workbook->styleCache().borderBrush(BorderDashDot, colour, horizontal));
        break;
    }
    default:
        if (m_workbook)
            fillRect(line, m_workbook->styleCache().borderBrush(style, colour, horizontal));
        break;
    }
}

void CGridPainter::drawCellBorders(const CellPaintRecord& r)
{
    // Only the top and left sides of a record are drawn. A line along the bottom or right edge of
    // a cell therefore has to be the top or left side of the record after it.
    auto side = [&](const PaintBorderSide& s, const QRect* lines, bool horizontal) {
        if (s.style == 0 || s.style == BorderNotSet || lines[0].isNull())
            return;
        // Solid lines of an opaque colour are fills of their rectangle.
        const QRgb value = s.hasColour ? s.colour : qRgb(0, 0, 0);
        // This settles the solid styles before a QColor or pen is made. A thin line qualifies only
        // when its rectangle is one pixel across, because drawBorderLine draws a thicker one as a
        // line from corner to corner.
        if (qAlpha(value) == 255 &&
            ((s.style == BorderThin && (horizontal ? lines[0].height() : lines[0].width()) == 1) ||
             s.style == BorderMedium || s.style == BorderThick) &&
            fillSolidValue(lines[0], value))
            return;
        const QColor colour = s.hasColour ? QColor::fromRgba(s.colour) : QColor(Qt::black);
        // A double border has two rectangles and draws one line along the first edge of each. The
        // second is tested on its own, as it may be null when the first is not.
        if (s.style == BorderDouble) {
            setPen(QPen(colour, 0));
            for (int i = 0; i < 2; ++i) {
                if (!lines[i].isNull())
                    drawLine(lines[i].topLeft(), horizontal ? lines[i].topRight() : lines[i].bottomLeft());
            }
            return;
        }
        drawBorderLine(lines[0], s.style, colour, horizontal);
    };
    side(r.top, r.topLines, true);
    side(r.left, r.leftLines, false);
}

void CGridPainter::fillHeaderCell(const CellPaintRecord& r)
{
    const bool selected = r.flags & CellPaintRecord::Selected;
    if (!selected && r.pattern == 0 && !r.fillColour.isValid())
        return;
    // A selected header without a fill of its own is tinted from grey and not from the sheet
    // background, so it looks different from a selected cell.
    const QColor base = r.fillColour.isValid() ? r.fillColour : kOutlineGrey;
    const QColor colour = selected ? selectionTint(base) : base;
    const QColor frameColour = orBlack(r.patternColour);
    const QPen framePen(frameColour, 0);
    // The header text is drawn in the frame's pen.
    if (pen() != framePen)
        setPen(framePen);
    const QBrush brush =
        m_workbook ? m_workbook->styleCache().patternBrush(r.pattern, colour, frameColour) : QBrush(colour);
    // A solid header is its colour inside a one-pixel frame, as the
    // rectangle one pixel smaller draws it with the pen.
    const QRect& c = r.cellRect;
    QPoint offset;
    // The direct version needs an opaque frame and fill and at least 3 by 3 pixels, so that
    // something remains inside the frame. Smaller, patterned or translucent headers are left to
    // drawRect.
    if (brush.style() == Qt::SolidPattern && brush.transform().isIdentity() && brush.color().alpha() == 255 &&
        frameColour.alpha() == 255 && c.width() >= 3 && c.height() >= 3 &&
        !testRenderHint(QPainter::Antialiasing) && directNow(offset)) {
        const quint32 frame = frameColour.rgba();
        // The horizontal lines own the corners and the vertical ones start one pixel further in,
        // so no pixel is written twice. A 10 by 10 header gets 10 + 10 + 8 + 8 = 36 frame pixels
        // and 64 inside.
        fillSolidValue(QRect(c.left(), c.top(), c.width(), 1), frame);
        fillSolidValue(QRect(c.left(), c.bottom(), c.width(), 1), frame);
        fillSolidValue(QRect(c.left(), c.top() + 1, 1, c.height() - 2), frame);
        fillSolidValue(QRect(c.right(), c.top() + 1, 1, c.height() - 2), frame);
        fillSolidValue(c.adjusted(1, 1, -1, -1), brush.color().rgba());
        // The drawRect route below ends with the empty brush, and this one must leave the same
        // state, or a later outline drawn with drawRect could come out filled.
        if (this->brush().style() != Qt::NoBrush)
            setBrush(m_emptyBrush);
        return;
    }
    setBrush(brush);
    // A rectangle drawn with a one-pixel pen covers one pixel more than its width and height, so a
    // header 64 wide is passed as 63 to stay inside its cell.
    drawRect(c.adjusted(0, 0, -1, -1));
    setBrush(m_emptyBrush);
}

void CGridPainter::paintHeaders(const SheetPane& pane)
{
    CSheet* sheet = pane.sheet;
    if (!sheet || !sheet->showHeaders || pane.records.empty())
        return;
    QFont font = m_workbook ? m_workbook->defaultFont() : QFont();
    font.setPointSizeF(font.pointSizeF() * sheet->zoomFactor());
    // Column headers are the records of row 0 and row headers those of column 0. The clip set by
    // the caller must still be in place, because direct drawing refuses to work without one.
    setFont(font);
    m_directBatch = true;
    forgetDirect();
    if (pane.showColumnHeader) {
        for (int mc = 1; mc < pane.columnCount; ++mc) {
            const CellPaintRecord& r = *pane.record(mc, 0);
            if (r.cellRect.isEmpty())
                continue;
            fillHeaderCell(r);
            drawHeaderText(r, font);
        }
    }
    if (pane.showRowHeader) {
        for (int mr = 1; mr < pane.rowCount; ++mr) {
            const CellPaintRecord& r = *pane.record(0, mr);
            if (r.cellRect.isEmpty())
                continue;
            fillHeaderCell(r);
            drawHeaderText(r, font);
        }
    }
    m_directBatch = false;
}

void CGridPainter::drawHeaderText(const CellPaintRecord& r, const QFont& font)
{
    if (r.text.isEmpty())
        return;
    // The arguments 2 and 1 centre the text both ways. No measured width is known for a header,
    // and -1 sends it through the placement that works out by itself whether the line has to be
    // clipped.
    if (!drawTextLine(r.textRect, 2, 1, r.text, font, -1)) {
        forgetDirect();
        setFont(font);
        drawText(r.textRect, Qt::AlignHCenter | Qt::AlignVCenter, r.text);
    }
}

void CGridPainter::paintCorner(const SheetPane& pane)
{
    if (!pane.sheet || !pane.sheet->showHeaders || !pane.showColumnHeader || !pane.showRowHeader)
        return;
    // The corner is the patch where the two header strips meet, so it is drawn only when both are
    // shown, and after them, to cover whatever reaches into it.
    const QRect corner(pane.contentOrigin, QSize(pane.rowHeaderWidth, pane.columnHeaderHeight));
    if (corner.isEmpty())
        return;
    const QColor header = m_workbook ? m_workbook->cellBackgroundColor(0, 0) : QColor(0xE3, 0xEB, 0xF1);
    fillRect(corner, header);
    setPen(QPen(Qt::black, 0));
    setBrush(m_emptyBrush);
    drawRect(corner.adjusted(0, 0, -1, -1));
}

void CGridPainter::paintDrawings(const SheetPane& pane)
{
    CSheet* sheet = pane.sheet;
    if (!sheet)
        return;
    const QPoint offset = pane.drawingOffset();
    const QRect content = pane.contentRect();
    for (CBaseDrawing* d : sheet->drawings()) {
        if (!d->isVisible())
            continue;
        // Drawings are placed in sheet coordinates and moved by the pane's offset, so one drawing
        // can show in several panes. Each is clipped to the pane's content, which keeps it off the
        // headers, and the saved state undoes what it does to the painter.
        const QRect r = sheet->drawingRect(d, false).translated(offset);
        if (!r.intersects(content))
            continue;
        save();
        setClipRect(content, Qt::IntersectClip);
        d->paint(this, r);
        restore();
    }
    // These boxes come after the drawings and so lie over any drawing that shares their place.
    paintInvalidPivotTables(this, sheet, offset, content);
}

void CGridPainter::paintInvalidPivotTables(QPainter* painter, CSheet* sheet, const QPoint& offset,
                                           const QRect& clip)
{
    // A table whose layout failed would show blank or stale cells: a grey box
    // with the reason covers it until a layout succeeds.
    for (const CPivotTable* table : sheet->pivotTables()) {
        if (table->layoutState == PivotLaidOut)
            continue;
        // The box is a temporary drawing that is not added to the sheet. Placing it through
        // drawingRect makes it move and scale with the table's cells just as real drawings do.
        CInvalidPivotDrawing box(sheet, table->location);
        const QRect r = sheet->drawingRect(&box, false).translated(offset);
        if (!r.intersects(clip))
            continue;
        box.render(table->layoutError);
        painter->save();
        painter->setClipRect(clip, Qt::IntersectClip);
        box.paint(painter, r);
        painter->restore();
    }
}

void CGridPainter::paintSelectionFrame(const CSheetView& view, CSheet* sheet)
{
    // The frame is drawn for a single range only. With several ranges the tint of the selected
    // cells is the only sign of the selection.
    if (sheet->selection().ranges().size() != 1)
        return;
    const CellRange range = sheet->selection().ranges().front();
    const int c1 = cellColumn(range.first), r1 = cellRow(range.first);
    const int c2 = cellColumn(range.last), r2 = cellRow(range.last);
    const QPoint topLeft(view.columnX(c1), view.rowY(r1));
    // The last pixel of the range is the one before the next column or row: if column c2 + 1
    // starts at 300, the frame's right edge is 299.
    const QPoint bottomRight(view.columnX(c2 + 1) - 1, view.rowY(r2 + 1) - 1);
    const bool touch = KSUI::hasTouchScreen();
    QPen pen(touch ? QColor(Qt::darkGreen) : QColor(Qt::black), touch ? 2 : 3);
    pen.setJoinStyle(Qt::MiterJoin);
    save();
    setPen(pen);
    setBrush(m_emptyBrush);
    for (const SheetPane& pane : view.panes()) {
        if (pane.records.empty())
            continue;
        // The same rectangle is drawn in every pane and cut to that pane's content, so a range
        // crossing a frozen edge gets its part of the frame in each without lines along the edge
        // between them.
        setClipRect(pane.contentRect());
        drawRect(QRect(topLeft, bottomRight));
    }
    setClipping(false);
    // The round handles are centred on the two corners and reach from -7 to +6, which makes 14
    // pixels. The clip is off so that they can reach past the pane content, and they are left out
    // during kinetic scrolling.
    if (touch && !m_kineticScrolling) {
        setRenderHint(QPainter::Antialiasing, true);
        setPen(QPen(Qt::darkGreen, 1));
        setBrush(Qt::white);
        for (const QPoint& p : {topLeft, bottomRight + QPoint(1, 1)})
            drawEllipse(QRect(QPoint(p.x() - 7, p.y() - 7), QPoint(p.x() + 6, p.y() + 6)));
    }
    restore();
}

void CGridPainter::paintFreezeLines(const std::vector<SheetPane>& panes, CSheet* sheet, const QRect& area)
{
    if (panes.empty())
        return;
    // Kind 1 draws the vertical line, 2 the horizontal one and 3 both. They run through the top
    // left corner of the first pane, so the order of the panes matters: that pane has to be the
    // one starting where the frozen part ends.
    const int kind = sheet->frozenPaneKind();
    setClipRect(area);
    setPen(QPen(Qt::black, 0));
    const QPoint origin = panes[0].rect.topLeft();
    if (kind == 1 || kind == 3)
        drawLine(QPoint(origin.x(), area.top()), QPoint(origin.x(), area.bottom()));
    if (kind == 2 || kind == 3)
        drawLine(QPoint(area.left(), origin.y()), QPoint(area.right(), origin.y()));
    setClipping(false);
}

// Controls, marks and outline bands.

void CGridPainter::drawCellControl(const CellPaintRecord& r, CSheet* sheet)
{
    // Controls are drawn through the style or the painter's own text calls and may read its font,
    // so a font noted by a direct text is set first.
    if (r.control != CellPaintRecord::ControlNone)
        settleFont();
    switch (r.control) {
    case CellPaintRecord::ControlDropDown:
        drawComboButton(r.cellRect);
        break;
    case CellPaintRecord::ControlSpin:
        drawSpinButtons(r.cellRect);
        break;
    case CellPaintRecord::ControlRadio:
        drawRadioGroup(r, sheet);
        break;
    case CellPaintRecord::ControlAttachment:
        if (m_workbook) {
            // The callee gets a pointer to a copy of the font, so changing it does not reach the
            // record, and the saved state shields the painter.
            QFont font = r.font;
            save();
            setPen(QPen(orBlack(r.textColour), 0));
            m_workbook->paintCellControl(this, &font, r.cellRect, sheet, r.column, r.row,
                                         sheet->zoomPercent());
            restore();
        }
        break;
    case CellPaintRecord::ControlCheckBox:
        drawCheckBox(r, sheet);
        break;
    case CellPaintRecord::ControlScrollBar:
        drawScrollBarControl(r, sheet->zoomPercent());
        break;
    case CellPaintRecord::ControlPivot:
        drawPivotButton(r, sheet);
        break;
    default:
        break;
    }
}

void CGridPainter::drawMergedCellControl(const CellPaintRecord& r, CSheet* sheet)
{
    // A merged cell goes through the same switch except for the pivot button, which is left out.
    if (r.control != CellPaintRecord::ControlPivot)
        drawCellControl(r, sheet);
}

void CGridPainter::drawComboButton(const QRect& cell)
{
    // No widget stands behind the button. The style draws it from this option alone, so the option
    // has to say that it is enabled.
    QStyleOptionComboBox option;
    option.editable = false;
    option.frame = true;
    option.state = QStyle::State_Enabled | QStyle::State_On;
    option.rect = comboButtonRect(cell);
    cellPaintStyle()->drawComplexControl(QStyle::CC_ComboBox, &option, this);
}

void CGridPainter::drawSpinButtons(const QRect& cell)
{
    QStyleOptionSpinBox option;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    option.state = QStyle::State_Enabled | QStyle::State_On;
    option.rect = spinButtonRect(cell);
    cellPaintStyle()->drawComplexControl(QStyle::CC_SpinBox, &option, this);
}

void CGridPainter::drawRadioGroup(const CellPaintRecord& r, CSheet* sheet)
{
    if (!m_workbook)
        return;
    const RadioGroupItems items = m_workbook->radioGroupItems(sheet, r.column, r.row);
    // The record was laid out for a certain number of items. If the workbook now reports another
    // number, nothing is drawn, because the rectangles would no longer fit the captions.
    if (items.items.isEmpty() || r.cellRect.isEmpty() || r.itemCount != items.items.size())
        return;
    setFontNow(r.font);
    setPen(QPen(orBlack(r.textColour), 0));
    for (int i = 0; i < r.itemCount; ++i) {
        QStyleOptionButton option;
        // The rectangles come in pairs: item i has its button at 2i and its caption at 2i + 1, so
        // item 2 uses entries 4 and 5.
        option.rect = r.items[size_t(2 * i)];
        option.state = QStyle::State_Enabled | (i == items.selected ? QStyle::State_On : QStyle::State_Off);
        cellPaintStyle()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, this);
        drawText(r.items[size_t(2 * i + 1)], Qt::AlignVCenter, items.items[i]);
    }
}

void CGridPainter::drawCheckBox(const CellPaintRecord& r, CSheet* sheet)
{
    // Two rectangles are required, the box and then the caption. An empty caption rectangle leaves
    // just the box.
    if (!m_workbook || r.items.size() < 2)
        return;
    const CheckBoxState state = m_workbook->checkBoxState(sheet, r.column, r.row);
    setFontNow(r.font);
    setPen(QPen(orBlack(r.textColour), 0));
    QStyleOptionButton option;
    option.rect = r.items[0];
    option.state = QStyle::State_Enabled | (state.state ? QStyle::State_On : QStyle::State_Off);
    cellPaintStyle()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, this);
    if (!r.items[1].isEmpty())
        drawText(r.items[1], Qt::AlignVCenter, state.caption);
}

void CGridPainter::drawScrollBarControl(const CellPaintRecord& r, int zoomPercent)
{
    if (!r.scrollBar)
        return;
    const ScrollBarGeometry& g = *r.scrollBar;
    // Only pen and brush are changed here, so they are put back by hand at the end instead of
    // saving the whole painter state.
    const QPen pen = this->pen();
    const QBrush brush = this->brush();
    for (const QRect& part : {g.firstButton, g.thumb, g.secondButton}) {
        fillRect(part, kScrollBarGrey);
        setPen(QPen(Qt::black, 0));
        setBrush(m_emptyBrush);
        drawRect(part.adjusted(0, 0, -1, -1));
    }
    // The triangle points left around its own centre and is 5 by 10 units, so 10 by 20 at 200
    // percent. A vertical bar turns it by 90 degrees to point up, and half a turn gives the
    // opposite arrow for the second button.
    QPolygonF arrow({QPointF(2.5, -5), QPointF(2.5, 5), QPointF(-2.5, 0)});
    QTransform scale;
    scale.scale(zoomPercent / 100.0, zoomPercent / 100.0);
    if (g.vertical)
        scale.rotate(90);
    arrow = scale.map(arrow);
    const QPolygonF second = QTransform().rotate(180).map(arrow);
    // Half sizes are kept as fractions, whereas QRect::center would round to a whole pixel and set
    // the arrow off centre in a button of even size.
    auto centre = [](const QRect& rect) {
        return QPointF(rect.left() + rect.width() / 2.0, rect.top() + rect.height() / 2.0);
    };
    setPen(Qt::NoPen);
    setBrush(Qt::black);
    drawPolygon(arrow.translated(centre(g.firstButton)));
    drawPolygon(second.translated(centre(g.secondButton)));
    setPen(pen);
    setBrush(brush);
}

void CGridPainter::drawPivotButton(const CellPaintRecord& r, CSheet* sheet)
{
    const CPivotCellInfo* info = Cell{sheet, makeCellAddress(r.column, r.row)}.pivotHeader();
    if (!info || !info->filterField())
        return;
    CPivotFieldFilter* field = info->filterField();
    bool filter = false;
    // A single hidden item is enough for the filter picture, so the search stops at the first.
    for (const PivotFilterItem& item : field->items()) {
        if (!item.shown) {
            filter = true;
            break;
        }
    }
    int sort = 0;
    // The sort order is looked up only for this kind of header. The others keep 0, which selects
    // the picture without a sort sign.
    if (info->kind == CPivotCellInfo::KindItemFilter) {
        if (const PivotField* pf = field->pivotField())
            sort = pf->sortType;
    }
    if (!m_pixmapsLoaded) {
        // The order is fixed by pivotPixmapIndex: within each group of three come unsorted, AZ and
        // ZA. All twelve are loaded together on first use, and the flag keeps later buttons from
        // loading them again.
        static const char* const names[12] = {
            ":/images/PivotCombo17",  ":/images/PivotComboAZ17",  ":/images/PivotComboZA17",
            ":/images/PivotFilter17", ":/images/PivotFilterAZ17", ":/images/PivotFilterZA17",
            ":/images/PivotCombo34",  ":/images/PivotComboAZ34",  ":/images/PivotComboZA34",
            ":/images/PivotFilter34", ":/images/PivotFilterAZ34", ":/images/PivotFilterZA34"};
        for (int i = 0; i < 12; ++i)
            m_pivotPixmaps[i] = QPixmap(QString::fromLatin1(names[i]), "BMP");
        m_pixmapsLoaded = true;
    }
    const QPixmap& pixmap =
        m_pivotPixmaps[pivotPixmapIndex(filter, sort, usesLargePivotPixmaps(logicalDpiY()))];
    drawPixmap(dropDownButtonRect(r.cellRect), pixmap);
}

void CGridPainter::drawCommentMark(const QRect& c)
{
    const int s = markSide(c);
    // The three cell marks use different corners: comments the top right, cell marks the top left
    // and drop-downs the bottom right. A cell may carry several of them at once.
    if (s > 0)
        fillTriangle(*this, Qt::red, QPoint(c.right() - s, c.top()), c.topRight(),
                     QPoint(c.right(), c.top() + s));
}

void CGridPainter::drawCellMark(const QRect& c)
{
    const int s = markSide(c);
    if (s > 0)
        fillTriangle(*this, Qt::blue, QPoint(c.left() + s, c.top()), c.topLeft(),
                     QPoint(c.left(), c.top() + s));
}

void CGridPainter::drawDropDownMark(const QRect& c)
{
    const int s = markSide(c);
    if (s > 0)
        fillTriangle(*this, Qt::darkGreen, QPoint(c.right() - s, c.bottom()), c.bottomRight(),
                     QPoint(c.right(), c.bottom() - s));
}

void CGridPainter::drawOutlineButton(const QRect& extent, const QRect& levelRow, bool plus, bool alongColumns)
{
    const int zoom = m_sheet ? m_sheet->zoomPercent() : 100;
    const QRect box = checkBoxRect(zoom, extent, levelRow, alongColumns);
    if (box.isEmpty())
        return;
    save();
    const int length = alongColumns ? extent.width() : extent.height();
    const int boxLength = alongColumns ? box.width() : box.height();
    // At some zooms the box can be longer than the header it belongs to. Clipping along that
    // direction alone keeps it off the neighbouring headers while its other side stays whole.
    if (boxLength > length) {
        const QRect band = alongColumns ? QRect(extent.left(), box.top(), length, box.height())
                                        : QRect(box.left(), extent.top(), box.width(), length);
        setClipRect(band, Qt::IntersectClip);
    }
    setPen(QPen(kOutlineGrey, 0));
    setBrush(m_emptyBrush);
    drawRect(box.adjusted(0, 0, -1, -1));
    const int m = outlineSignInset(zoom);
    const QPoint c = box.center();
    // The sign's bars are two pixels thick, from one pixel before the centre up to the centre. The
    // horizontal bar alone makes the minus, and the vertical one added below turns it into a plus.
    fillRect(QRect(QPoint(box.left() + m, c.y() - 1), QPoint(box.right() - m, c.y())), Qt::black);
    if (plus)
        fillRect(QRect(QPoint(c.x() - 1, box.top() + m), QPoint(c.x(), box.bottom() - m)), Qt::black);
    restore();
}

void CGridPainter::paintOutlineBands(const SheetPane& pane)
{
    CSheet* sheet = pane.sheet;
    if (!sheet)
        return;
    const QColor header = m_workbook ? m_workbook->cellBackgroundColor(0, 0) : QColor(0xE3, 0xEB, 0xF1);
    for (int axis = 0; axis < 2; ++axis) {
        const bool columns = axis == 0;
        const CHeaderModel& model = columns ? sheet->columns() : sheet->rows();
        const int levels = model.maxOutlineLevel();
        if (levels <= 0 || (columns ? !pane.showColumnHeader : !pane.showRowHeader))
            continue;
        const QRect band = columns ? pane.columnGutter : pane.rowGutter;
        const std::vector<QRect>& buttons = columns ? pane.columnLevelButtons : pane.rowLevelButtons;
        fillRect(band, header);
        if (band.isEmpty() || buttons.empty())
            continue;
        const int count = columns ? pane.columnCount : pane.rowCount;
        for (int i = 1; i < count; ++i) {
            const CellPaintRecord& h = columns ? *pane.record(i, 0) : *pane.record(0, i);
            const int index = columns ? h.column : h.row;
            const int L = model.entry(index).outlineLevel;
            // P is the level of the entry before this one. The first entry has none before it and
            // is compared with the model's default level.
            const int P = index > 1 ? model.entry(index - 1).outlineLevel : model.defaultEntry().outlineLevel;
            const int start = columns ? h.cellRect.left() : h.cellRect.top();
            const int end = columns ? h.cellRect.right() : h.cellRect.bottom();
            // There is one line for each level the entry belongs to, capped at the number of level
            // buttons. It runs one pixel past the end of the header, so that the lines of
            // neighbouring entries join.
            for (int j = 0; j < L && j < int(buttons.size()); ++j) {
                const QRect& b = buttons[size_t(j)];
                const int mid = columns ? b.center().y() : b.center().x();
                if (columns)
                    fillRect(QRect(QPoint(start + 1, mid - 1), QPoint(end + 1, mid)), Qt::black);
                else
                    fillRect(QRect(QPoint(mid - 1, start + 1), QPoint(mid, end + 1)), Qt::black);
                // A level the previous entry did not have begins here and gets a short hook. With
                // P = 1 and L = 2 there are lines for levels 0 and 1, but only level 1 has the
                // hook.
                if (j >= P) {
                    if (columns)
                        fillRect(QRect(start + 1, mid - 1, 2, 6), Qt::black);
                    else
                        fillRect(QRect(mid - 1, start + 1, 6, 2), Qt::black);
                }
            }
            auto levelRow = [&](int level) {
                // The level is clamped to the buttons there are, so an entry deeper than the last
                // button uses the last one's strip instead of reading past the end.
                const QRect& b = buttons[size_t(qBound(0, level, int(buttons.size()) - 1))];
                return columns ? QRect(h.cellRect.left(), b.top(), h.cellRect.width(), b.height())
                               : QRect(b.left(), h.cellRect.top(), b.width(), h.cellRect.height());
            };
            if (model.isCollapsed(index)) {
                drawOutlineButton(h.cellRect, levelRow(L), true, columns);
            } else if (P > 0 && P == L + 1) {
                const QRect row = levelRow(L);
                drawOutlineButton(h.cellRect, row, false, columns);
                // This is the same box drawOutlineButton computes, needed again to lead the
                // group's line from the edge of the header up to the button.
                const QRect box = checkBoxRect(sheet->zoomPercent(), h.cellRect, row, columns);
                const QRect barRow = levelRow(L);
                const int mid = columns ? barRow.center().y() : barRow.center().x();
                if (!box.isEmpty()) {
                    if (columns)
                        fillRect(QRect(QPoint(start, mid - 1), QPoint(box.left() - 1, mid)), Qt::black);
                    else
                        fillRect(QRect(QPoint(mid - 1, start), QPoint(mid, box.top() - 1)), Qt::black);
                }
            }
        }
        if (!sheet->showHeaders)
            continue;
        const QRect corner =
            columns ? QRect(QPoint(band.left(), band.top()),
                            QPoint(pane.contentOrigin.x() + pane.rowHeaderWidth - 1, band.bottom()))
                    : QRect(QPoint(band.left(), band.top()),
                            QPoint(band.right(), pane.contentOrigin.y() + pane.columnHeaderHeight - 1));
        // The corner is filled after the lines and buttons of the entries, so that it covers any
        // that reach in under the level buttons.
        fillRect(corner, header);
        setPen(QPen(kOutlineGrey, 0));
        if (columns)
            drawLine(corner.topRight(), corner.bottomRight());
        else
            drawLine(corner.bottomLeft(), corner.bottomRight());
        setBrush(m_emptyBrush);
        // The buttons are numbered from 1 while levels count from 0, so the strip of level 0
        // carries the button 1. The pen changes inside the loop because frame and number have
        // different colours.
        for (size_t k = 0; k < buttons.size(); ++k) {
            setPen(QPen(kOutlineGrey, 0));
            drawRect(buttons[k].adjusted(0, 0, -1, -1));
            setPen(QPen(Qt::black, 0));
            drawText(buttons[k], Qt::AlignHCenter | Qt::AlignVCenter, QString::number(int(k) + 1));
        }
    }
}

} // namespace KS
