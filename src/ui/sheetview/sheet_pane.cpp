/*
 * Turns one rectangular pane of a sheet view into a matrix of paint records and answers hit tests
 * against it. setRect() places the pane and runs layout(), which picks the columns and rows to
 * show, fills a record per cell with row 0 and column 0 as headers, and then settles the lines:
 * neighbours exchange borders, line rectangles are built, corners are joined. Cells of a merged
 * area point through mergeIndex at one shared record that holds the text. A layout may reuse cell
 * rows of the previous one, moved by some pixels, so their state is saved in m_starts before the
 * joining steps change it. Selection flags can be refreshed without a layout, and the lookups read
 * what the last layout left.
 */
#include "ui/sheetview/sheet_pane.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "sheet/condfmt/conditional_icon_painter.h"
#include "sheet/drawing/base_drawing.h"
#include "sheet/io/cell_comment.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/style/cell_brushes.h"
#include "sheet/style/cell_style.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/workbook.h"
#include "ui/sheetview/painting/cell_control_metrics.h"
#include "ui/sheetview/painting/cell_text_runs.h"
#include "ui/sheetview/text/general_number_fit.h"

#include <QFontMetrics>
#include <QHash>
#include <QStyle>
#include <cmath>

namespace KS {

namespace {

// Style 0 still produces a line in buildLineRects(), the grid line. A step that wants nothing at
// all on an edge has to write kNoLine.
constexpr quint8 kNoLine = BorderNotSet;

// Tells a real border from both the grid line (0) and the suppressed line, so either of these
// gives way to a real one.
bool isDrawn(int style)
{
    return style != 0 && style != kNoLine;
}

bool nearlyEqual(double a, double b)
{
    // The fixed bound serves values near zero, where a relative one would shrink to nothing; the
    // relative bound serves large values. 100 and 100 + 5e-11 count as equal, because the
    // difference is below 1e-10.
    const double d = std::fabs(a - b);
    return d <= 1e-12 || d <= 1e-12 * std::min(std::fabs(a), std::fabs(b));
}

// Runs from 0 for black to 1 for white and ignores alpha; pure red gives 0.2126.
double luminance(QRgb c)
{
    return (0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c)) / 255.0;
}

PaintBorderSide paintSide(const BorderSide& side)
{
    PaintBorderSide p;
    p.colour = side.rgb;
    // The clamp keeps any stored line style within 0 to 14. The colour is copied even when the
    // side has none of its own, so comparisons have to go through sideColour().
    p.style = quint8(qBound(0, int(side.lineStyle), 14));
    p.hasColour = side.hasColor & 1;
    return p;
}

// A side without its own colour is compared as black, whatever its colour member holds.
QRgb sideColour(const PaintBorderSide& s)
{
    return s.hasColour ? s.colour : qRgb(0, 0, 0);
}

// Both ends are inclusive, and r.first has to be the top left corner of the range, r.last the
// bottom right one.
bool inRange(const CellRange& r, int column, int row)
{
    return column >= cellColumn(r.first) && column <= cellColumn(r.last) && row >= cellRow(r.first) &&
           row <= cellRow(r.last);
}

int scaledMargin(int at96, double zoom)
{
    // A margin never drops below one pixel: a scaled value of 0.3 rounds to 0 and is raised to 1.
    return qMax(1, roundToInt(scaleFrom96Dpi(at96) * zoom));
}

// Adds d to one coordinate of a line rectangle (QRect keeps inclusive edges).
void moveY1(QRect& r, int d)
{
    // A null rectangle stands for a line that is not there. Moving one of its edges would make it
    // non-null, so this mover and the three below leave it alone.
    if (!r.isNull())
        r.setTop(r.top() + d);
}
void moveY2(QRect& r, int d)
{
    if (!r.isNull())
        r.setBottom(r.bottom() + d);
}
void moveX1(QRect& r, int d)
{
    if (!r.isNull())
        r.setLeft(r.left() + d);
}
void moveX2(QRect& r, int d)
{
    if (!r.isNull())
        r.setRight(r.right() + d);
}

// The width of a cell text in its font, measured once per text and font.
int textAdvance(const QString& text, const QFont& font)
{
    // Without a shared text run object the text is measured directly with the font's metrics.
    CCellTextRuns* runs = CCellTextRuns::instance();
    return runs ? runs->width(text, font) : QFontMetrics(font).horizontalAdvance(text);
}

// The number's text is the General one: no format of its own (a plain
// number), the table's General format, or a code of "General" alone.
bool showsGeneralNumber(const Cell& cell)
{
    const CValue& value = cell.value();
    // While formulas are shown the text is not the number's own, and infinities or NaN have no
    // digits to shorten.
    if (!value.isNumber() || cell.sheet->showFormulas || !std::isfinite(value.number()))
        return false;
    const CNumberFormat* format = cell.numberFormat();
    if (!format)
        return value.displayKind() == CValue::KindNone || value.displayKind() == CValue::KindNumber;
    if (dynamic_cast<const CNumberFormatStd*>(format))
        return true;
    const auto& sections = format->subFormats;
    // The first section has to consist of the one General symbol and the other three have to be
    // empty; any extra literal or section makes the format a custom one whose text must not be
    // replaced.
    return sections[0].symbols.size() == 1 && sections[0].symbols[0].nType == NF_KEY_GENERAL &&
           sections[1].symbols.isEmpty() && sections[2].symbols.isEmpty() && sections[3].symbols.isEmpty();
}

// A General number wider than its text rectangle is shortened to what fits,
// never left to be cut; texts overflow instead (layoutCellText).
void fitNumberText(CellPaintRecord& r, const Cell& source)
{
    // Relies on the textWidth and textRect that layoutCellTextWithin() has just set, so it has to
    // run after it.
    const int width = r.textRect.width();
    if (r.textWidth <= width || r.rotation != 0 || !showsGeneralNumber(source))
        return;
    // The shortened text should use the separator already on show. Starting from the culture's,
    // any character of the text that is no digit, sign or exponent mark replaces it, so "1234,5"
    // yields a comma.
    QChar separator = source.sheet->workbook()->numberFormats().culture().m_DecimalSeparator;
    for (QChar c : r.text) {
        if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('+') && c != QLatin1Char('E'))
            separator = c;
    }
    r.text = fitGeneralNumber(source.value().number(), separator, width,
                              [&r](const QString& text) { return textAdvance(text, r.font); });
    // The width stored earlier belonged to the long text, and the painter places single lines by
    // this value.
    r.textWidth = textAdvance(r.text, r.font);
}

// Puts a record of the last layout back to the blank record's state member by
// member: its lists keep their storage, which saves a copy of every member of
// every record of the pane. The font is left: the layout sets every cell's.
void clearRecord(CellPaintRecord& r, const CellPaintRecord& blank)
{
    // A member added to CellPaintRecord has to be reset here as well, or a recycled record would
    // show a value of the cell it held before.
    r.renderStyle = blank.renderStyle;
    r.dataBarFlag = blank.dataBarFlag;
    r.iconFlag = blank.iconFlag;
    r.items.clear();
    r.itemCount = blank.itemCount;
    r.parts.clear();
    r.scrollBar.reset();
    r.cellRect = blank.cellRect;
    r.textRect = blank.textRect;
    r.iconRect = blank.iconRect;
    r.text.clear();
    r.textWidth = blank.textWidth;
    r.fillColour = blank.fillColour;
    r.patternColour = blank.patternColour;
    r.textColour = blank.textColour;
    r.pattern = blank.pattern;
    r.control = blank.control;
    r.rotation = blank.rotation;
    r.hAlign = blank.hAlign;
    r.vAlign = blank.vAlign;
    r.flags = blank.flags;
    r.left = blank.left;
    r.top = blank.top;
    r.right = blank.right;
    r.bottom = blank.bottom;
    r.leftLines[0] = r.leftLines[1] = r.topLines[0] = r.topLines[1] = QRect();
    r.column = blank.column;
    r.row = blank.row;
    r.mergeIndex = blank.mergeIndex;
    r.merged = blank.merged;
    r.areaFirst = blank.areaFirst;
    r.areaLast = blank.areaLast;
}

// A record of the last layout brought back to what it held before the rows
// were joined, then moved down by dy pixels.
void restoreShifted(CellPaintRecord& r, const PaintBorderSide (&sides)[4], const QRect& cellRect, int dy)
{
    // The sides and cellRect come from the saved start, since border exchange and corner joining
    // have altered them in the record. The text, icon and control rectangles are not touched by
    // those steps, so a shift is enough for them.
    r.left = sides[0];
    r.top = sides[1];
    r.right = sides[2];
    r.bottom = sides[3];
    r.cellRect = cellRect.translated(0, dy);
    r.textRect.translate(0, dy);
    if (r.iconFlag)
        r.iconRect.translate(0, dy);
    for (QRect& q : r.items)
        q.translate(0, dy);
    for (QRect& q : r.parts)
        q.translate(0, dy);
    if (r.scrollBar) {
        r.scrollBar->firstButton.translate(0, dy);
        r.scrollBar->thumb.translate(0, dy);
        r.scrollBar->secondButton.translate(0, dy);
    }
    // buildLineRects() derives these again from the restored sides.
    r.leftLines[0] = r.leftLines[1] = r.topLines[0] = r.topLines[1] = QRect();
}

} // namespace

// Decides which of two sides meeting on one edge is kept: a drawn one beats an undrawn one, then
// the heavier weight wins, then the darker colour. At equal weight black (0) beats pure red
// (0.2126). A full tie returns false, which lets the caller keep what it has.
bool borderWins(const PaintBorderSide& a, const PaintBorderSide& b)
{
    const bool aDrawn = isDrawn(a.style);
    const bool bDrawn = isDrawn(b.style);
    if (aDrawn != bDrawn)
        return aDrawn;
    const double wa = borderLineWeight(a.style);
    const double wb = borderLineWeight(b.style);
    if (!nearlyEqual(wa, wb))
        return wa > wb;
    const double la = luminance(sideColour(a));
    const double lb = luminance(sideColour(b));
    if (nearlyEqual(la, lb))
        return false;
    return la < lb;
}

namespace {

// The text margins at a zoom and where texts are measured: the same for
// every cell of one layout.
struct TextMargins
{
    explicit TextMargins(double zoom)
        : h(scaledMargin(3, zoom)), v(scaledMargin(2, zoom)), runs(CCellTextRuns::instance())
    {
        // The DPI values stay 0 without the shared object, and advance() does not read them in
        // that case.
        if (runs) {
            dpiX = CCellTextRuns::defaultDpiX();
            dpiY = CCellTextRuns::defaultDpiY();
        }
    }
    // Takes the same choice as textAdvance(), but hands over the DPI found once in the
    // constructor.
    int advance(const QString& text, const QFont& font) const
    {
        return runs ? runs->width(text, font, dpiX, dpiY) : QFontMetrics(font).horizontalAdvance(text);
    }
    int h;
    int v;
    // May be null, in which case the texts are measured with QFontMetrics.
    CCellTextRuns* runs;
    int dpiX = 0;
    int dpiY = 0;
};

// Derives alignment, text rectangle, icon rectangle and single-line width of one record. The
// render style, font, text, cellRect, rotation, control and icon flag have to be set before, so
// fillCellRecord() comes first. The two neighbour flags say where an overflow is stopped; merged
// areas pass true for both, which keeps unrotated left, centred and right aligned text inside the
// area.
void layoutCellTextWithin(CellPaintRecord& r, const CSheet* sheet, int valueType, bool leftHasText,
                          bool rightHasText, const TextMargins& margins)
{
    const CellStyle* style = r.renderStyle.style;
    int h = style ? style->horizontalAlignment : 0;
    const int indent = style ? style->indent : 0;
    if (sheet->showFormulas) {
        // Formula texts are set left, whatever alignment the style asks for.
        h = 1;
    } else if (h == 0) {
        // Alignment 0 leaves the choice to the content: an indent forces left, booleans and errors
        // are centred, numbers go right and the rest goes left.
        if (indent > 0)
            h = 1;
        else if (valueType == CValue::TypeBoolean || valueType == CValue::TypeError)
            h = 2;
        else if (valueType == CValue::TypeNumber)
            h = 3;
        else
            h = 1;
    }
    r.hAlign = quint8(qBound(1, h, 5));
    const int v = style ? style->verticalAlignment : 2;
    // The record knows 0 top, 1 middle and 2 bottom. A style value of 3 is laid out as top, and a
    // cell without a style sits at the bottom.
    r.vAlign = quint8(v == 3 ? 0 : qBound(0, v, 2));
    // Only strings wrap; alignment 5 makes them wrap even when the style does not ask for it.
    if (valueType == CValue::TypeString && ((style && style->wrapText) || r.hAlign == 5))
        r.flags |= CellPaintRecord::Wrap;

    const int mh = margins.h;
    const int mv = margins.v;
    const QRect& c = r.cellRect;
    // QRect edges are inclusive, so this starts one pixel inside the cell, and the aligned side
    // then takes the full margin instead. A right aligned cell spanning 100 to 163 with margin 3
    // gets a text rectangle from 101 to 160.
    int x1 = c.left() + 1, x2 = c.right() - 1, y1 = c.top() + 1, y2 = c.bottom() - 1;
    if (r.hAlign == 2) {
        x1 = c.left() + mh;
        x2 = c.right() - mh;
    } else if (r.hAlign == 3) {
        x2 = c.right() - mh;
    } else {
        x1 = c.left() + mh;
    }
    if (r.vAlign == 0) {
        y1 = c.top() + mv;
    } else if (r.vAlign == 1) {
        y1 = c.top() + mv;
        y2 = c.bottom() - mv;
    } else {
        y2 = c.bottom() - mv;
    }
    const QFontMetrics fm(r.font);
    if (indent > 0) {
        // One indent step is as wide as the digit 0 in the cell's own font: indent 2 with a 7
        // pixel digit moves the text by 14 pixels. Centred text ignores the indent.
        const int shift = indent * fm.horizontalAdvance(QLatin1Char('0'));
        if (r.hAlign == 1) {
            x1 += shift;
        } else if (r.hAlign == 5) {
            x1 += shift;
            x2 -= shift;
        } else if (r.hAlign == 3) {
            x2 -= shift;
        }
    } else if (r.hAlign == 3 && r.font.style() != QFont::StyleNormal && !r.text.isEmpty()) {
        // The last glyph of a slanted font may lean out past its advance, which shows as a
        // negative right bearing. The edge is pulled in by that amount so that the glyph stays
        // inside the cell.
        x2 += qMin(0, fm.rightBearing(r.text.back()));
        // A font sized in pixels reports a point size of -1 and therefore takes this branch too.
        if (r.font.pointSizeF() <= 8)
            x2 -= 2;
    }
    r.iconRect = QRect();
    if (r.iconFlag) {
        // The icon sits at the cell's left (or right, for a hidden right-aligned
        // value) and the text starts past it.
        int room = 0;
        // Besides the icon's rectangle the call hands back in room how much width the text has to
        // give up. Which side loses it is read from the half of the cell the icon starts in.
        r.iconRect = conditionalIconRect(r.renderStyle, c, room, fm.height(), sheet->zoomPercent());
        if (r.iconRect.left() > c.left() + (c.right() - c.left()) / 2)
            x2 -= room;
        else
            x1 += room;
    }
    // The buttons of these controls sit over the right end of the cell, so the text ends before
    // them.
    if (r.control == CellPaintRecord::ControlDropDown)
        x2 -= comboArrowWidth() + 1;
    else if (r.control == CellPaintRecord::ControlSpin)
        x2 -= spinButtonsWidth() + 1;

    const int rotation = r.rotation;
    const bool rotated = rotation != 0;
    const bool wraps = r.flags & CellPaintRecord::Wrap;
    // Numbers are shortened by fitNumberText() and do not spill over. Wrapped text stays in its
    // cell unless it is rotated, text at 90 or -90 degrees does not grow sideways, and among the
    // controls only a hyperlink lets its text run on.
    const bool mayOverflow = valueType == CValue::TypeString && (!wraps || rotated) &&
                             (r.control == 0 || r.control == CellPaintRecord::ControlHyperlink) &&
                             rotation != 90 && rotation != -90;
    bool blocked = false;
    if (!rotated) {
        // Centred text is held back only when both neighbours have text. With one side free it
        // still grows both ways, and limitOverflow() later cuts it at the occupied side.
        blocked = (r.hAlign == 1 && rightHasText) || (r.hAlign == 3 && leftHasText) ||
                  (r.hAlign == 2 && leftHasText && rightHasText);
    }
    // Measured once here; the painter reuses it to place single lines.
    r.textWidth =
        r.text.isEmpty() || r.text.contains(QLatin1Char('\n')) ? -1 : margins.advance(r.text, r.font);
    // A width of -1 marks an empty or multi-line text, which stays within its cell.
    if (mayOverflow && !blocked && r.textWidth >= 0) {
        double width = r.textWidth;
        // Only the horizontal share of a slanted text counts: 100 pixels at 60 degrees need 50.
        if (rotated)
            width *= std::fabs(std::cos(rotation * M_PI / 180.0));
        if (width > x2 - x1 + 1) {
            // The rectangle becomes a few pixels wider than the text. With x1 = 103, x2 = 160 and
            // a width of 100, d is 100 - 57 + 3 = 46; left aligned text then ends at 206, which
            // gives 104 pixels.
            const int d = int(width) - (x2 - x1) + 3;
            if (r.hAlign == 2) {
                x1 -= d / 2;
                x2 += d / 2;
            } else if (r.hAlign == 3) {
                x1 -= d;
            } else {
                x2 += d;
            }
        }
    }
    r.textRect = QRect(QPoint(x1, y1), QPoint(x2, y2));
}

} // namespace

void layoutCellText(CellPaintRecord& r, const CSheet* sheet, int valueType, bool leftHasText,
                    bool rightHasText)
{
    // Entry for a single cell. It builds the margins on each call, whereas layout() shares one set
    // among its cells.
    layoutCellTextWithin(r, sheet, valueType, leftHasText, rightHasText, TextMargins(sheet->zoomFactor()));
}

// Stores the limits without laying anything out; they take effect with the next setRect() or
// layout().
void SheetPane::setLimits(int fc, int lc, int fr, int lr, bool columnHeader, bool rowHeader)
{
    firstColumn = fc;
    lastColumn = lc;
    firstRow = fr;
    lastRow = lr;
    showColumnHeader = columnHeader;
    showRowHeader = rowHeader;
}

// The origin has to be settled before layout(), because headers, cells and merged areas are all
// measured from it. A null sheet is accepted and leaves an empty pane.
void SheetPane::setRect(const QRect& r, CSheet* s, bool keepRows)
{
    rect = r;
    sheet = s;
    contentOrigin = rect.topLeft();
    if (sheet) {
        // Row groups are drawn to the left of the row headers and so push the content right, while
        // column groups push it down. A pane that does not show the header on that side leaves no
        // room for the gutter.
        if (showRowHeader && sheet->rows().maxOutlineLevel() > 0)
            contentOrigin.rx() += sheet->rows().outlineGutterWidth();
        if (showColumnHeader && sheet->columns().maxOutlineLevel() > 0)
            contentOrigin.ry() += sheet->columns().outlineGutterWidth();
    }
    layout(keepRows);
}

// The records lie row by row: with 5 columns, column 2 of row 3 is at index 3 * 5 + 2 = 17. These
// are matrix positions, not sheet addresses, and a position outside the matrix gives null.
CellPaintRecord* SheetPane::record(int mc, int mr)
{
    if (mc < 0 || mr < 0 || mc >= columnCount || mr >= rowCount)
        return nullptr;
    return &records[size_t(mr) * size_t(columnCount) + size_t(mc)];
}

const CellPaintRecord* SheetPane::record(int mc, int mr) const
{
    return const_cast<SheetPane*>(this)->record(mc, mr);
}

// The area left for cells once the outline gutters and headers are taken off.
QRect SheetPane::contentRect() const
{
    return QRect(QPoint(contentOrigin.x() + rowHeaderWidth, contentOrigin.y() + columnHeaderHeight),
                 rect.bottomRight());
}

// Looks up a sheet address among the laid-out columns and rows, skipping the header place at index
// 0. A cell of a merged area yields the shared record, and an address that is not laid out yields
// null. The pointer holds only until the next layout.
const CellPaintRecord* SheetPane::findCell(int column, int row) const
{
    int mc = -1, mr = -1;
    for (int i = 1; i < columnCount; ++i) {
        if (matrixColumns[size_t(i)] == column) {
            mc = i;
            break;
        }
    }
    for (int i = 1; i < rowCount; ++i) {
        if (matrixRows[size_t(i)] == row) {
            mr = i;
            break;
        }
    }
    if (mc < 0 || mr < 0)
        return nullptr;
    const CellPaintRecord* r = record(mc, mr);
    if (r->mergeIndex >= 0)
        return &mergedRecords[size_t(r->mergeIndex)];
    return r;
}

// Maps each new matrix row to the old matrix row whose records it can take over, or -1 for a row
// to lay out afresh. Cell contents and styles are not compared, so keepRows is meant for a caller
// that knows they have not changed, such as one that just scrolls vertically.
std::vector<int> SheetPane::keptRows(bool keepRows, const std::vector<int>& previousRows,
                                     const std::vector<int>& previousColumns) const
{
    std::vector<int> kept(size_t(rowCount), -1);
    // Any difference in these values would change the x positions, fonts or sizes inside the rows,
    // so a single mismatch drops them all. With fewer than two columns there is no cell to take
    // the old row height from.
    if (!keepRows || m_keptSheet != sheet || m_keptRect != rect || m_keptOrigin != contentOrigin ||
        m_keptZoom != sheet->zoomPercent() || m_keptColumnHeaderHeight != columnHeaderHeight ||
        m_keptRowHeaderWidth != rowHeaderWidth || columnCount < 2 || previousColumns != matrixColumns)
        return kept;
    const int previousCount = int(previousRows.size());
    // The saved starts have to describe the matrix of previousRows exactly, since they are indexed
    // by its positions below.
    if (m_starts.size() != size_t(previousCount) * size_t(columnCount) ||
        m_rowKeepable.size() != size_t(previousCount))
        return kept;
    // Both lists run down from their first row, so the rows they share are
    // one stretch at one shift.
    int shift = 0;
    bool shifted = false;
    // Walks both ascending lists in step. Old rows 5 6 7 8 and new rows 7 8 9 10 meet at row 7,
    // old position 3 and new position 1, so the shift is 2 and kept becomes -1, 3, 4, -1, -1.
    for (int mr = 1, pm = 1; mr < rowCount && pm < previousCount;) {
        if (previousRows[size_t(pm)] < matrixRows[size_t(mr)]) {
            ++pm;
            continue;
        }
        if (previousRows[size_t(pm)] > matrixRows[size_t(mr)]) {
            ++mr;
            continue;
        }
        if (!shifted) {
            shift = pm - mr;
            shifted = true;
        }
        const RowStart& start = m_starts[size_t(pm) * size_t(columnCount) + 1];
        const int height = sheet->rows().pixelSize(matrixRows[size_t(mr)]);
        // A row is kept only at the common shift, which the one-directional swaps in layout()
        // depend on, and only if its height is still the same and nothing in it was tied to its
        // position.
        if (pm - mr == shift && m_rowKeepable[size_t(pm)] && start.cellRect.height() == height)
            kept[size_t(mr)] = pm;
        ++mr;
        ++pm;
    }
    return kept;
}

// The steps build on one another: header sizes, the lists of columns and rows, records, cell
// contents, the saved starts, and last the line passes, which change sides and cellRect. Moving a
// line pass ahead of the saving would make kept rows start from joined borders.
void SheetPane::layout(bool keepRows)
{
    visibleColumns.clear();
    visibleRows.clear();
    lastFullyVisibleColumn = 0;
    lastFullyVisibleRow = 0;
    hasSelection = false;
    columnLevelButtons.clear();
    rowLevelButtons.clear();
    columnGutter = QRect();
    rowGutter = QRect();
    // The kept state describes the current records only until they change.
    const bool canKeep = keepRows && m_rowsKept;
    m_rowsKept = false;
    // The pane is emptied only when both dimensions are gone. With just one of them at zero the
    // layout still runs.
    if (!sheet || (rect.width() <= 0 && rect.height() <= 0)) {
        records.clear();
        mergedRecords.clear();
        matrixColumns.clear();
        matrixRows.clear();
        columnCount = rowCount = 0;
        return;
    }
    const CHeaderModel& cols = sheet->columns();
    const CHeaderModel& rows = sheet->rows();
    const bool headers = sheet->showHeaders;
    // The header sizes are stored as entry 0 of the crossing axis: row 0 gives the height of the
    // column header, column 0 the width of the row header.
    columnHeaderHeight = headers && showColumnHeader ? rows.pixelSize(0) : 0;
    rowHeaderWidth = headers && showRowHeader ? cols.pixelSize(0) : 0;

    // The scroll position cannot lie before the pane's own first column or before column 1.
    const int firstScrollColumn = qMax(qMax(cols.firstScrollableIndex(), firstColumn), 1);
    const int firstScrollRow = qMax(qMax(rows.firstScrollableIndex(), firstRow), 1);
    // The pixels scrolled out on the left and at the top. fillMergedRecord() subtracts them to
    // place an area that may begin outside the pane.
    scrolledWidth = scrollsHorizontally() ? cols.sizeBetween(1, firstScrollColumn - 1) : 0;
    scrolledHeight = scrollsVertically() ? rows.sizeBetween(1, firstScrollRow - 1) : 0;

    const int unit = roundToInt(scaleFrom96Dpi(16) * sheet->zoomFactor());
    layoutHeaders(unit);

    // The columns and rows to lay out.
    auto take = [](const CHeaderModel& model, bool scrolls, int first, int last, int space,
                   std::vector<int>& out) {
        // Entry 0 is reserved for the header, so position i of the list matches position i of the
        // record matrix.
        out.assign(1, 0);
        int index = first;
        if (!model.entry(index).isVisible())
            index = model.nextVisible(index, index, 1);
        // A pane that does not scroll takes its whole range up to last. A scrolling one ignores
        // last and runs until the space is filled or the model ends.
        if (!scrolls) {
            for (int i = index; i <= last && i < model.count(); ++i) {
                if (model.pixelSize(i) > 0)
                    out.push_back(i);
            }
            return;
        }
        // The first entry's size is added so that the list runs past the edge of the pane. With 20
        // pixel rows and 100 pixels of space the limit is 120: the sixth row meets it exactly, so
        // a seventh is added. With 30 pixel rows the limit is 130, and the fifth row passes it and
        // ends the list.
        const int limit = space + model.pixelSize(index);
        int sum = 0;
        bool extra = false;
        while (index < model.count()) {
            const int size = model.pixelSize(index);
            if (size > 0) {
                out.push_back(index);
                sum += size;
                if (extra || sum > limit)
                    break;
                if (sum == limit)
                    extra = true;
            }
            const int next = model.nextVisible(index, index, 1);
            // A result that does not advance means there is no further visible entry; without this
            // test the loop would not end.
            if (next <= index)
                break;
            index = next;
        }
    };
    const int gutterX = contentOrigin.x() - rect.left();
    const int gutterY = contentOrigin.y() - rect.top();
    std::vector<int> previousRows, previousColumns;
    if (canKeep) {
        // Copied now, because take() overwrites both lists and keptRows() has to compare the old
        // with the new.
        previousRows = matrixRows;
        previousColumns = matrixColumns;
    }
    take(cols, scrollsHorizontally(), scrollsHorizontally() ? firstScrollColumn : firstColumn, lastColumn,
         rect.width() - rowHeaderWidth - gutterX, matrixColumns);
    take(rows, scrollsVertically(), scrollsVertically() ? firstScrollRow : firstRow, lastRow,
         rect.height() - columnHeaderHeight - gutterY, matrixRows);
    columnCount = int(matrixColumns.size());
    rowCount = int(matrixRows.size());
    const size_t recordCount = size_t(columnCount) * size_t(rowCount);
    const std::vector<int> kept = keptRows(canKeep, previousRows, previousColumns);
    // Kept rows move to their new place by swaps, in the order that reads
    // each old row before its place is written.
    const size_t cc = size_t(columnCount);
    int firstKept = -1;
    for (int mr = 1; mr < rowCount; ++mr) {
        if (kept[size_t(mr)] >= 0) {
            firstKept = mr;
            break;
        }
    }
    // With nothing to keep and a different size, fresh records are simplest. At the same size the
    // old ones are recycled through clearRecord() below.
    if (firstKept < 0 && records.size() != recordCount) {
        records.assign(recordCount, CellPaintRecord());
    } else {
        if (firstKept >= 0) {
            // The list grows before the swaps, as the new places have to exist, but shrinks only
            // after them, since a kept row may still lie beyond the new end.
            if (records.size() < recordCount)
                records.resize(recordCount);
            // If kept rows move to lower positions, the walk goes upward from 1, otherwise from
            // the end. With a shift of 2, row 1 takes row 3, then row 2 takes row 4, then row 3,
            // whose old cells have already gone, takes row 5. The other direction would swap away
            // rows still to be read.
            const bool down = kept[size_t(firstKept)] > firstKept;
            for (int i = 1; i < rowCount; ++i) {
                const int mr = down ? i : rowCount - i;
                const int pm = kept[size_t(mr)];
                if (pm < 0 || pm == mr)
                    continue;
                // Starts at 1 because the header record of a row is cleared and filled again
                // anyway.
                for (size_t mc = 1; mc < cc; ++mc)
                    std::swap(records[size_t(mr) * cc + mc], records[size_t(pm) * cc + mc]);
            }
            records.resize(recordCount);
        }
        // Kept rows keep their cells; their headers are laid out again.
        const CellPaintRecord blank;
        for (int mr = 0; mr < rowCount; ++mr) {
            const size_t end = kept[size_t(mr)] >= 0 ? 1 : cc;
            for (size_t mc = 0; mc < end; ++mc)
                clearRecord(records[size_t(mr) * cc + mc], blank);
        }
    }
    // No kept row can hold an index into this list, because a row with a merged cell is marked as
    // not keepable.
    mergedRecords.clear();

    CWorkbook* workbook = sheet->workbook();
    // Header records.
    std::vector<int> xs(size_t(columnCount), 0), ws(size_t(columnCount), 0);
    std::vector<int> ys(size_t(rowCount), 0), hs(size_t(rowCount), 0);
    int x = contentOrigin.x() + rowHeaderWidth;
    for (int mc = 1; mc < columnCount; ++mc) {
        const int column = matrixColumns[size_t(mc)];
        xs[size_t(mc)] = x;
        ws[size_t(mc)] = cols.pixelSize(column);
        // x runs on through the columns, and the positions gathered in xs and ws are used again by
        // every cell laid out below, which keeps headers and cells aligned.
        CellPaintRecord& h = *record(mc, 0);
        h.column = column;
        h.cellRect = QRect(x, contentOrigin.y(), ws[size_t(mc)], columnHeaderHeight);
        h.text = columnLetters(column);
        // A scrolling pane counts only the columns shown whole.
        if (!scrollsHorizontally() || x + ws[size_t(mc)] - 1 <= rect.right()) {
            visibleColumns.insert(column);
            lastFullyVisibleColumn = column;
        }
        x += ws[size_t(mc)];
    }
    int y = contentOrigin.y() + columnHeaderHeight;
    for (int mr = 1; mr < rowCount; ++mr) {
        const int row = matrixRows[size_t(mr)];
        ys[size_t(mr)] = y;
        hs[size_t(mr)] = rows.pixelSize(row);
        CellPaintRecord& h = *record(0, mr);
        h.row = row;
        h.cellRect = QRect(contentOrigin.x(), y, rowHeaderWidth, hs[size_t(mr)]);
        h.text = QString::number(row);
        // As with the columns, a scrolling pane lays out a partly visible last row but does not
        // count it as visible.
        if (!scrollsVertically() || y + hs[size_t(mr)] - 1 <= rect.bottom()) {
            visibleRows.insert(row);
            lastFullyVisibleRow = row;
        }
        y += hs[size_t(mr)];
    }
    record(0, 0)->cellRect = QRect(contentOrigin.x(), contentOrigin.y(), rowHeaderWidth, columnHeaderHeight);
    for (int i = 0; i < columnCount; ++i) {
        for (int j = 0; j < rowCount; ++j) {
            // Only the records of row 0 and column 0 are headers; the inner ones are handled
            // further down.
            if (i != 0 && j != 0)
                continue;
            CellPaintRecord& h = *record(i, j);
            // A header at or past the sheet's limit becomes an empty white rectangle, which
            // hitTest() then passes over.
            const bool beyond = h.column >= kMaxColumn || h.row >= kMaxRow;
            h.fillColour = beyond     ? QColor(Qt::white)
                           : workbook ? workbook->cellBackgroundColor(h.column, h.row)
                                      : QColor(0xE3, 0xEB, 0xF1);
            if (beyond)
                h.cellRect = QRect();
            h.patternColour = Qt::black;
            h.textRect = h.cellRect.adjusted(1, 1, -1, -1);
            h.hAlign = 2;
            h.vAlign = 1;
        }
    }

    // Cell records, row by row.
    const double zoom = sheet->zoomPercent();
    const TextMargins margins(sheet->zoomFactor());
    // Many cells share a style, so each style's font is zoomed once per layout and looked up by
    // the style's address afterwards.
    QHash<const CellStyle*, QFont> fonts;
    const QFont plainFont;
    std::vector<int> types(size_t(columnCount), 0);
    std::vector<QString> texts(columnCount > 0 ? size_t(columnCount) : 0u, QString());
    const CMergedCells& merges = sheet->store().mergedCells;
    std::vector<bool> keepable(size_t(rowCount), false);
    for (int mr = 1; mr < rowCount; ++mr) {
        const int row = matrixRows[size_t(mr)];
        if (const int pm = kept[size_t(mr)]; pm >= 0) {
            // The saved rectangle of the row's first cell gives its old top: with an old top of 80
            // and a new one of 40, the row moves by -40. The start is used rather than the record
            // because joinCorners() may have moved the record's top by a pixel.
            const int dy = ys[size_t(mr)] - m_starts[size_t(pm) * cc + 1].cellRect.top();
            for (size_t mc = 1; mc < cc; ++mc) {
                const RowStart& start = m_starts[size_t(pm) * cc + mc];
                const PaintBorderSide sides[4] = {start.left, start.top, start.right, start.bottom};
                restoreShifted(records[size_t(mr) * cc + mc], sides, start.cellRect, dy);
            }
            // Restored rows go into m_starts again below in their unjoined state, so they can be
            // kept over many scrolls in a row.
            keepable[size_t(mr)] = true;
            continue;
        }
        bool rowKeepable = true;
        // The first pass collects the texts and value types of the whole row, because the second
        // needs to know whether the cell to the right has text before it can lay out the one to
        // its left.
        for (int mc = 1; mc < columnCount; ++mc) {
            const int column = matrixColumns[size_t(mc)];
            CellPaintRecord& r = *record(mc, mr);
            r.column = column;
            r.row = row;
            r.cellRect = QRect(xs[size_t(mc)], ys[size_t(mr)], ws[size_t(mc)], hs[size_t(mr)]);
            Cell cell{sheet, makeCellAddress(column, row)};
            CellRange area;
            // The marker is asked first, so findAt() is called for marked cells only; it also
            // fills in the area.
            const bool merged =
                merges.marker(column, row) != CMergedCells::MarkerNone && merges.findAt(cell.address, area);
            r.merged = merged;
            // A merged cell shows the text, value and style of the area's first cell.
            Cell source = merged ? Cell{sheet, area.first} : cell;
            // The record was reset to a blank render style.
            texts[size_t(mc)] = source.renderText(r.renderStyle);
            types[size_t(mc)] = source.value().type();
            if (merged) {
                int index = -1;
                // The first laid-out cell of an area creates the shared record, and later cells
                // find it by its two corners. An area whose first cell is scrolled out is
                // therefore still drawn.
                for (size_t k = 0; k < mergedRecords.size(); ++k) {
                    if (mergedRecords[k].areaFirst == area.first && mergedRecords[k].areaLast == area.last) {
                        index = int(k);
                        break;
                    }
                }
                if (index < 0) {
                    mergedRecords.emplace_back();
                    CellPaintRecord& m = mergedRecords.back();
                    m.renderStyle = r.renderStyle;
                    m.text = texts[size_t(mc)];
                    fillMergedRecord(m, area);
                    layoutCellTextWithin(m, sheet, types[size_t(mc)], true, true, margins);
                    fitNumberText(m, source);
                    layoutControl(m);
                    index = int(mergedRecords.size()) - 1;
                }
                r.mergeIndex = index;
            }
        }
        for (int mc = 1; mc < columnCount; ++mc) {
            CellPaintRecord& r = *record(mc, mr);
            const CellStyle* style = r.renderStyle.style;
            const QFont* font = &plainFont;
            if (style) {
                auto found = fonts.find(style);
                if (found == fonts.end())
                    found = fonts.insert(style, zoomedFont(style->font, zoom));
                font = &*found;
            }
            if (!r.font.isCopyOf(*font))
                r.font = *font;
            // Needs the mergeIndex from the first pass to take over the area's fill.
            fillCellRecord(r, r.column, r.row, mc, mr);
            if (r.merged) {
                // Merged areas are laid out from the pane's scroll offset.
                rowKeepable = false;
                // Only the merged-area record carries the text; the borders are the cell's own.
                const CellBorders& own = Cell{sheet, makeCellAddress(r.column, r.row)}.style().borders;
                r.left = paintSide(own.left);
                r.top = paintSide(own.top);
                r.right = paintSide(own.right);
                r.bottom = paintSide(own.bottom);
                continue;
            }
            r.text = texts[size_t(mc)];
            // A neighbour outside the laid-out columns counts as empty, so text at the pane's edge
            // may run on.
            const bool leftText = mc > 1 && !texts[size_t(mc - 1)].isEmpty();
            const bool rightText = mc + 1 < columnCount && !texts[size_t(mc + 1)].isEmpty();
            layoutCellTextWithin(r, sheet, types[size_t(mc)], leftText, rightText, margins);
            fitNumberText(r, Cell{sheet, makeCellAddress(r.column, r.row)});
            layoutControl(r);
            // The workbook places an attachment's parts, maybe by where it sits.
            if (r.control == CellPaintRecord::ControlAttachment)
                rowKeepable = false;
        }
        // Has to wait until the whole row is laid out, since it looks at the texts and rectangles
        // of the neighbours on both sides.
        limitOverflow(mr);
        keepable[size_t(mr)] = rowKeepable;
    }
    // What a scroll keeps: the rows as they are before being joined.
    m_starts.resize(recordCount);
    for (size_t i = 0; i < recordCount; ++i) {
        const CellPaintRecord& r = records[i];
        m_starts[i] = RowStart{r.left, r.top, r.right, r.bottom, r.cellRect};
    }
    m_rowKeepable = std::move(keepable);
    // Set only now that m_starts and the values below describe this layout; keptRows() compares
    // those values next time.
    m_rowsKept = true;
    m_keptSheet = sheet;
    m_keptRect = rect;
    m_keptOrigin = contentOrigin;
    m_keptZoom = sheet->zoomPercent();
    m_keptColumnHeaderHeight = columnHeaderHeight;
    m_keptRowHeaderWidth = rowHeaderWidth;

    // Inner sides of merged areas draw nothing.
    for (const CellPaintRecord& m : mergedRecords) {
        const int c1 = cellColumn(m.areaFirst), c2 = cellColumn(m.areaLast);
        const int r1 = cellRow(m.areaFirst), r2 = cellRow(m.areaLast);
        for (int mr = 1; mr < rowCount; ++mr) {
            const int row = matrixRows[size_t(mr)];
            if (row < r1 || row > r2)
                continue;
            for (int mc = 1; mc < columnCount; ++mc) {
                const int column = matrixColumns[size_t(mc)];
                if (column < c1 || column > c2)
                    continue;
                CellPaintRecord& r = *record(mc, mr);
                // For the area B2:D3, cell C2 loses its left, right and bottom side and keeps the
                // top, which lies on the area's outline.
                if (column != c1)
                    r.left.style = kNoLine;
                if (column != c2)
                    r.right.style = kNoLine;
                if (row != r1)
                    r.top.style = kNoLine;
                if (row != r2)
                    r.bottom.style = kNoLine;
            }
        }
    }
    // The order is fixed: the border exchange settles which style each edge has, the line
    // rectangles are built from the styles, and the corners are joined by moving those rectangles.
    propagateBorders();
    buildLineRects();
    joinCorners();
    refreshSelectionFlags();
}

// Places the outline gutters and their level buttons, one button more than there are levels. It
// needs the header sizes and contentOrigin, as the buttons are centred on the header of the other
// axis.
void SheetPane::layoutHeaders(int unit)
{
    const CHeaderModel& cols = sheet->columns();
    const CHeaderModel& rows = sheet->rows();
    const int colLevels = cols.maxOutlineLevel();
    const int rowLevels = rows.maxOutlineLevel();
    if (colLevels > 0 && showColumnHeader) {
        // Two levels with a unit of 16 give a gutter of 3 * 16 + 4 = 52 pixels, with the buttons
        // 2, 18 and 34 pixels below its top. hitOutline() works out the bands of the group buttons
        // in the same way, so the two have to change together.
        const int h = (colLevels + 1) * unit + 4;
        columnGutter = QRect(contentOrigin.x(), rect.top(), rect.right() - contentOrigin.x() + 1, h);
        const int left = contentOrigin.x() + (rowHeaderWidth - unit) / 2;
        const int top = rect.top() + (h - (colLevels + 1) * unit) / 2;
        for (int k = 0; k <= colLevels; ++k)
            columnLevelButtons.push_back(QRect(left, top + k * unit, unit, unit));
    }
    if (rowLevels > 0 && showRowHeader) {
        const int w = (rowLevels + 1) * unit + 4;
        rowGutter = QRect(rect.left(), contentOrigin.y(), w, rect.bottom() - contentOrigin.y() + 1);
        const int left = rect.left() + (w - (rowLevels + 1) * unit) / 2;
        const int top = contentOrigin.y() + (columnHeaderHeight - unit) / 2;
        for (int k = 0; k <= rowLevels; ++k)
            rowLevelButtons.push_back(QRect(left + k * unit, top, unit, unit));
    }
}

// Copies fill, borders, marks and control kind into the record. The render style has to be filled
// in already, since the flags and the text colour come from it.
void SheetPane::fillCellRecord(CellPaintRecord& r, int column, int row, int, int)
{
    const CellStyle* style = r.renderStyle.style;
    Cell cell{sheet, makeCellAddress(column, row)};
    CWorkbook* workbook = sheet->workbook();
    r.dataBarFlag = r.renderStyle.flags & CellRenderStyle::HasDataBar ? 1 : 0;
    r.iconFlag = r.renderStyle.flags & CellRenderStyle::HasIcon ? 1 : 0;
    if (cell.comment())
        r.flags |= CellPaintRecord::HasComment;
    // The workbook may be null; such a sheet simply gets neither drop-down nor cell marks.
    if (workbook && workbook->hasDropDownList(cell))
        r.flags |= CellPaintRecord::HasDropDown;
    if (workbook && workbook->showsCellMarks() &&
        (cell.validationConstraint() || (cell.conditionings() && !cell.conditionings()->empty())))
        r.flags |= CellPaintRecord::CellMark;
    // Without a style the record keeps the blank values it was reset to.
    if (style) {
        r.fillColour = style->fillColor;
        r.patternColour = style->patternColor;
        r.pattern = quint8(qMax<int>(0, style->pattern));
        r.rotation = style->textRotation;
        r.left = paintSide(style->borders.left);
        r.top = paintSide(style->borders.top);
        r.right = paintSide(style->borders.right);
        r.bottom = paintSide(style->borders.bottom);
    }
    static const QColor black(Qt::black);
    if (r.renderStyle.textColorSet)
        r.textColour = QColor::fromRgba(r.renderStyle.textColor);
    else
        r.textColour = black;
    static const quint8 controlBits[12] = {0, 0, 0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x80};
    const int kind = sheet->cellControlKind(column, row);
    // A kind outside 0 to 11 is treated as no control.
    r.control = kind >= 0 && kind < 12 ? controlBits[kind] : 0;
    // The merged cells of one area share the area's fill, so no grid line shows inside it.
    if (r.merged && r.mergeIndex >= 0) {
        const CellPaintRecord& m = mergedRecords[size_t(r.mergeIndex)];
        r.fillColour = m.fillColour;
        r.pattern = m.pattern;
    }
}

// Gives the area its full rectangle, even where it reaches out of the pane. The caller has to set
// the render style first.
void SheetPane::fillMergedRecord(CellPaintRecord& m, const CellRange& area)
{
    const CHeaderModel& cols = sheet->columns();
    const CHeaderModel& rows = sheet->rows();
    const int c1 = cellColumn(area.first), c2 = cellColumn(area.last);
    const int r1 = cellRow(area.first), r2 = cellRow(area.last);
    // Counts from column 1 and takes off what is scrolled out. With 64 pixel columns, an area
    // starting in column 2 and a pane scrolled to column 4, the offset is 64 - 192 = -128, so the
    // area begins 128 pixels left of the visible cells.
    const int left = contentOrigin.x() + rowHeaderWidth + cols.sizeBetween(1, c1 - 1) - scrolledWidth;
    const int top = contentOrigin.y() + columnHeaderHeight + rows.sizeBetween(1, r1 - 1) - scrolledHeight;
    m.cellRect = QRect(left, top, cols.sizeBetween(c1, c2), rows.sizeBetween(r1, r2));
    m.areaFirst = area.first;
    m.areaLast = area.last;
    m.column = c1;
    m.row = r1;
    m.merged = true;
    fillCellRecord(m, c1, r1, 0, 0);
    if (m.renderStyle.style)
        m.font = zoomedFont(m.renderStyle.style->font, sheet->zoomPercent());
}

// Follows each text that sticks out of its cell to the left and right, hides the lines it crosses
// and cuts it at the first cell that is occupied or merged.
void SheetPane::limitOverflow(int mr)
{
    for (int mc = 1; mc < columnCount; ++mc) {
        CellPaintRecord& r = *record(mc, mr);
        if (r.merged || r.text.isEmpty() || (r.flags & CellPaintRecord::Wrap))
            continue;
        // Slanted text is drawn across its neighbours, even those with text, so it is not cut.
        const bool freeAngle = r.rotation != 0 && r.rotation != 90 && r.rotation != -90;
        // Goes on only while the text still reaches beyond the cell passed last, so lines further
        // out stay.
        for (int k = mc - 1; k >= 1 && r.textRect.left() < record(k + 1, mr)->cellRect.left(); --k) {
            CellPaintRecord& n = *record(k, mr);
            if (!freeAngle && (!n.text.isEmpty() || n.merged)) {
                // The text ends inside its own side of the border: with a neighbour ending at 163
                // and the next cell starting at 164, the rectangle may start at 165 at the
                // earliest.
                r.textRect.setLeft(qMax(r.textRect.left(), n.cellRect.right() + 2));
                break;
            }
            // Both cells store the edge between them, so both sides are cleared; a border left on
            // one would be handed back to the other by propagateBorders().
            n.right.style = kNoLine;
            record(k + 1, mr)->left.style = kNoLine;
        }
        for (int k = mc + 1; k < columnCount && r.textRect.right() > record(k - 1, mr)->cellRect.right();
             ++k) {
            CellPaintRecord& n = *record(k, mr);
            if (!freeAngle && (!n.text.isEmpty() || n.merged)) {
                r.textRect.setRight(qMin(r.textRect.right(), n.cellRect.left() - 2));
                break;
            }
            n.left.style = kNoLine;
            record(k - 1, mr)->right.style = kNoLine;
        }
    }
}

// Settles the style of each shared edge in three steps: filled cells suppress grid lines,
// neighbours exchange the stronger border, and the first column and row take borders from the
// cells just outside the pane.
void SheetPane::propagateBorders()
{
    // A filled cell shows no grid line on its unbordered sides.
    for (int mr = 1; mr < rowCount; ++mr) {
        for (int mc = 1; mc < columnCount; ++mc) {
            CellPaintRecord& x = *record(mc, mr);
            if (!x.fillColour.isValid())
                continue;
            for (PaintBorderSide* s : {&x.left, &x.top, &x.right, &x.bottom}) {
                if (s->style == 0)
                    s->style = kNoLine;
            }
            // buildLineRects() draws only left and top sides, so the right and bottom edge of a
            // filled cell has to be suppressed on the neighbour. A real border there is not style
            // 0 and stays.
            if (mc + 1 < columnCount && record(mc + 1, mr)->left.style == 0)
                record(mc + 1, mr)->left.style = kNoLine;
            if (mr + 1 < rowCount && record(mc, mr + 1)->top.style == 0)
                record(mc, mr + 1)->top.style = kNoLine;
        }
    }
    // A suppressed side still accepts a drawn border, so a fill hides grid lines but not borders.
    // On a tie the receiver keeps its own side.
    auto give = [](const PaintBorderSide& from, PaintBorderSide& to) {
        if (isDrawn(from.style) && (!isDrawn(to.style) || borderWins(from, to)))
            to = from;
    };
    for (int mr = 1; mr < rowCount; ++mr) {
        for (int mc = 1; mc < columnCount; ++mc) {
            CellPaintRecord& x = *record(mc, mr);
            // Each inner edge is offered in both directions, once in this cell's turn and once in
            // the neighbour's. If this cell's right side is the weaker one, it is replaced when
            // the next cell offers its left side.
            if (mc > 1)
                give(x.left, record(mc - 1, mr)->right);
            if (mc + 1 < columnCount)
                give(x.right, record(mc + 1, mr)->left);
            if (mr > 1)
                give(x.top, record(mc, mr - 1)->bottom);
            if (mr + 1 < rowCount)
                give(x.bottom, record(mc, mr + 1)->top);
        }
    }
    // The first laid-out column and row meet the previous visible ones, which
    // may be scrolled out or hidden.
    if (columnCount > 1 && rowCount > 1) {
        const int previousColumn = sheet->columns().nextVisible(matrixColumns[1], 0, -1);
        // The search may end at an entry that is not a visible column, so both the range and the
        // visibility are checked before its cells are read.
        if (previousColumn >= 1 && sheet->columns().entry(previousColumn).isVisible()) {
            for (int mr = 1; mr < rowCount; ++mr) {
                const CellStyle& style =
                    Cell{sheet, makeCellAddress(previousColumn, matrixRows[size_t(mr)])}.style();
                // That column has no record in this pane to offer its border, so its right side is
                // read from the sheet.
                give(paintSide(style.borders.right), record(1, mr)->left);
            }
        }
        const int previousRow = sheet->rows().nextVisible(matrixRows[1], 0, -1);
        if (previousRow >= 1 && sheet->rows().entry(previousRow).isVisible()) {
            for (int mc = 1; mc < columnCount; ++mc) {
                const CellStyle& style =
                    Cell{sheet, makeCellAddress(matrixColumns[size_t(mc)], previousRow)}.style();
                give(paintSide(style.borders.bottom), record(mc, 1)->top);
            }
        }
    }
}

// Gives each cell the rectangles of its top and left line. An edge on the right or at the bottom
// is drawn by the next cell, to which propagateBorders() has already offered the border.
void SheetPane::buildLineRects()
{
    // Below 40 percent zoom the grid lines are left out as if they were switched off; real borders
    // remain.
    const bool noGrid = !sheet->showGridLines || sheet->zoomPercent() < 40;
    for (int mr = 1; mr < rowCount; ++mr) {
        for (int mc = 1; mc < columnCount; ++mc) {
            CellPaintRecord& x = *record(mc, mr);
            if (noGrid) {
                if (x.left.style == 0)
                    x.left.style = kNoLine;
                if (x.top.style == 0)
                    x.top.style = kNoLine;
            }
            const QRect& c = x.cellRect;
            x.topLines[0] = x.topLines[1] = x.leftLines[0] = x.leftLines[1] = QRect();
            if (x.top.style != kNoLine) {
                const int w = borderLineWidth(x.top.style);
                QRect line(QPoint(c.left(), c.top()), QPoint(c.right(), c.top()));
                // Wider lines straddle the edge instead of lying inside the cell. For a cell top
                // at 100, a 2 pixel line covers 99 and 100, and a 3 pixel line covers 99 to 101.
                if (w >= 2)
                    line.translate(0, -1);
                if (x.top.style == BorderDouble) {
                    // A double border is two one-pixel lines with a one-pixel gap, such as 99 and
                    // 101.
                    x.topLines[1] = line.translated(0, 2);
                } else if (w > 1) {
                    line.setBottom(line.top() + w - 1);
                }
                x.topLines[0] = line;
            }
            if (x.left.style != kNoLine) {
                const int w = borderLineWidth(x.left.style);
                QRect line(QPoint(c.left(), c.top()), QPoint(c.left(), c.bottom()));
                // Same placement as for the top line, turned to the vertical edge.
                if (w >= 2)
                    line.translate(-1, 0);
                if (x.left.style == BorderDouble) {
                    x.leftLines[1] = line.translated(2, 0);
                } else if (w > 1) {
                    line.setRight(line.left() + w - 1);
                }
                x.leftLines[0] = line;
            }
        }
    }
}

// Trims or extends the line ends that meet at the top left corner of each cell, so that double and
// thick borders join properly. Four arms meet there: the cell's left line below, its top line to
// the right, the upper cell's left line above and the left cell's top line to the left. The
// rectangles from buildLineRects() are changed in place, so a second run without rebuilding them
// would move the ends again.
void SheetPane::joinCorners()
{
    for (int mr = 1; mr < rowCount; ++mr) {
        for (int mc = 1; mc < columnCount; ++mc) {
            CellPaintRecord& X = *record(mc, mr);
            // Sides of styles 3, 4 and 7 take a pixel off the cell.
            auto inset = [](int s) { return s == 3 || s == 4 || s == 7; };
            if (inset(X.left.style))
                X.cellRect.setLeft(X.cellRect.left() + 1);
            if (inset(X.top.style))
                X.cellRect.setTop(X.cellRect.top() + 1);
            if (inset(X.right.style))
                X.cellRect.setRight(X.cellRect.right() - 1);
            if (inset(X.bottom.style))
                X.cellRect.setBottom(X.cellRect.bottom() - 1);
            CellPaintRecord* U = mr > 1 ? record(mc, mr - 1) : nullptr;
            CellPaintRecord* Lr = mc > 1 ? record(mc - 1, mr) : nullptr;
            // In the first row or column an arm is missing. These null rectangles take its place,
            // so the code below needs no test for it.
            QRect dummy[2];
            QRect* UL_ = U ? U->leftLines : dummy;
            QRect* LT_ = Lr ? Lr->topLines : dummy;
            QRect* XL_ = X.leftLines;
            QRect* XT_ = X.topLines;
            const int L = X.left.style, T = X.top.style;
            const int UL = U ? U->left.style : 0;
            const int LT = Lr ? Lr->top.style : 0;
            auto w = [](int s) { return borderLineWidth(s); };
            // Most corners join no double (6) or thick (5) line: there only
            // two lines two pixels wide meeting move.
            auto plain = [](int s) { return s != 5 && s != 6; };
            if (plain(L) && plain(T) && plain(UL) && plain(LT)) {
                // No line (0) is one pixel wide and an unset one (14) none.
                if (T != 0 && T != kNoLine && L != 0 && L != kNoLine && w(T) == 2 && w(L) == 2)
                    moveY1(XL_[0], -1);
                continue;
            }
            auto present = [](int s) { return s != 0; };
            // How far a double line draws back from a line it ends at, which leaves a gap. An
            // upper line ending at 99 is cut to 98 against a one-pixel line at 100, but to 97
            // against a three-pixel line over 99 to 101.
            const int uT = (w(T) == 3 || w(LT) == 3) ? 2 : 1;
            const int uL = (w(L) == 3 || w(UL) == 3) ? 2 : 1;
            // The lines that can move: XL and UL vertically at the corner end,
            // XT and LT horizontally.
            auto XL0 = [&](int d) { moveY1(XL_[0], d); };
            // Mind the sign: a positive d shortens the cell's own lines, whose start moves away
            // from the corner, but lengthens the upper and left cells' lines, whose end moves
            // towards it.
            auto XL1 = [&](int d) { moveY1(XL_[1], d); };
            auto XT0 = [&](int d) { moveX1(XT_[0], d); };
            auto XT1 = [&](int d) { moveX1(XT_[1], d); };
            auto UL0 = [&](int d) {
                if (U)
                    moveY2(UL_[0], d);
            };
            auto UL1 = [&](int d) {
                if (U)
                    moveY2(UL_[1], d);
            };
            auto LT0 = [&](int d) {
                if (Lr)
                    moveX2(LT_[0], d);
            };
            auto LT1 = [&](int d) {
                if (Lr)
                    moveX2(LT_[1], d);
            };
            // The branches ask for a double line above first, then to the left, to the right and
            // below. Each group ends with a catch-all, so a later one can rely on the earlier arms
            // not being double; reordering them would break that.
            if (UL == 6 && T == 6 && LT != 6) {
                XT0(1);
                if (L != 6) {
                    // A double elbow from above to the right, with the corner at 100,100 and lines
                    // at 99 and 101: the outer pair meets at 99,101, the inner pair at 101,99, and
                    // the single lower line starts at 102, clear of both.
                    XT1(-1), UL0(1), UL1(-1), XL0(2), XL1(2);
                } else {
                    XT1(1), XL1(1), UL1(-1);
                }
                LT0(-2);
            } else if (UL == 6 && T == 6 && LT == 6) {
                // Double lines above, left and right: the horizontal lines at 99 are parted to let
                // the upper pair open into them, while those at 101 run through. A double line
                // below parts those as well.
                UL0(-1), UL1(-1), XT0(1), LT0(-1), XL0(2), XL1(2);
                if (L == 6)
                    XT1(1), LT1(-1);
            } else if (UL == 6 && T != 6 && LT == 6) {
                // The elbow from above to the left, the counterpart of the first case.
                XT0(2), LT0(-1), UL0(-1);
                if (L != 6)
                    UL1(1), LT1(1), XL0(2);
                else
                    UL1(-1), LT1(-1), XL0(1), XL1(-1);
            } else if (UL == 6 && L == 6) {
                // A double line runs straight down here, and the single lines from both sides stop
                // short of it, at 97 and from 102.
                XT0(2), LT0(-2);
            } else if (UL == 6 && (present(T) || present(LT))) {
                // The double line from above ends at a horizontal line and draws back from it, and
                // the horizontal line is extended by a pixel across the corner.
                XL0(1), UL0(-uT), UL1(-uT);
                if (present(T))
                    XT0(-1);
                else
                    LT0(1);
            } else if (UL == 6) {
                XT0(2), LT0(-2);
                if (present(L))
                    UL0(-1), UL1(-1);
                else
                    XL0(1);
            } else if (LT == 6 && T == 6) {
                // A double line runs straight across; single uprights stop at 97 and start again
                // at 102. If the lower one is double too, the line at 101 is parted to open into
                // it.
                UL0(-2);
                if (L != 6)
                    XL0(2);
                else
                    XT1(1), LT1(-1), XL0(1), XL1(1);
            } else if (LT == 6 && L == 6) {
                LT0(1), LT1(-1), XL0(1), XL1(-1), UL0(-2), XT0(2);
            } else if (LT == 6 && (present(L) || present(UL))) {
                // The double line coming from the left ends at an upright, and the upright is
                // extended over the corner.
                LT0(-uL), LT1(-uL);
                if (present(UL))
                    UL0(1);
                else
                    XL0(-1);
            } else if (LT == 6) {
                UL0(-2), XL0(2);
                if (present(T))
                    LT0(-1), LT1(-1);
                else
                    XT0(1);
            } else if (T == 6 && L == 6) {
                // A double elbow from the right downwards: the outer lines are extended to meet at
                // 99,99, the inner ones shortened to meet at 101,101, and single lines from above
                // and from the left end at 97.
                XT0(-1), XT1(1), XL0(-1), XL1(1), UL0(-2), LT0(-2);
            } else if (T == 6 && (present(L) || present(UL))) {
                // The double line to the right starts at an upright and begins one or two pixels
                // later, depending on the upright's width.
                XT0(uL), XT1(uL);
                if (present(UL)) {
                    UL0(1);
                    if (present(L))
                        XL0(2);
                } else {
                    XL0(-1);
                }
            } else if (T == 6) {
                UL0(-2), XL0(2);
                if (present(LT) || !Lr)
                    XT0(1), XT1(1);
                else
                    LT0(-1);
            } else if (L != 6) {
                // No arm is double from here on, but at least one is thick. The thick line keeps
                // the corner and the thinner ones mostly give way by a pixel or two.
                if (UL == 5) {
                    XL0(1);
                    if (T == 5) {
                        if (LT != 5)
                            LT0(-2);
                        UL0(1);
                    } else {
                        XT0(2);
                        if (LT == 5)
                            UL0(1);
                    }
                } else if (T == 5) {
                    UL0(-2);
                    if (LT != 5)
                        LT0(-1);
                    if (L == 5)
                        XT0(-1);
                    else
                        XL0(2);
                } else if (LT == 5) {
                    UL0(-2);
                    if (L == 5)
                        LT0(1);
                    else
                        XT0(1), XL0(2);
                } else if (L == 5) {
                    UL0(-1), LT0(-2), XT0(2);
                } else if (w(T) == 2 && w(L) == 2) {
                    XL0(-1);
                }
            } else {
                if (present(T) || present(LT)) {
                    // The lower line is the only double one; it starts below the horizontal line,
                    // which is extended over the corner.
                    XL0(uT), XL1(uT);
                    if (present(T))
                        XT0(-1);
                    else
                        LT0(1);
                } else {
                    LT0(-2), XT0(2);
                    if (present(UL) || !U)
                        XL0(1), XL1(1);
                    else
                        UL0(-1);
                }
            }
        }
    }
}

// Computes the rectangles of the control in a cell, which hitControl() reads back by position. Old
// geometry is dropped first, so a cell without a control, or a sheet without a workbook, ends up
// with none.
void SheetPane::layoutControl(CellPaintRecord& r)
{
    r.items.clear();
    r.itemCount = 0;
    r.parts.clear();
    r.scrollBar.reset();
    CWorkbook* workbook = sheet->workbook();
    if (!workbook || r.control == 0)
        return;
    const QRect& R = r.cellRect;
    const double z = sheet->zoomPercent();
    QStyle* style = cellPaintStyle();
    switch (r.control) {
    case CellPaintRecord::ControlRadio: {
        const std::pair<int, int> state = workbook->radioGroupState(sheet, r.column, r.row);
        const int n = state.first;
        if (n <= 0)
            return;
        const int k = qMax(1, qMin(state.second, n));
        // Rounds up to the number of buttons per column, which are filled from top to bottom. Five
        // buttons in two columns give m = 3, so button 3 is the first of the second column.
        const int m = (n + k - 1) / k;
        const double u = (style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + 1) * z / 100.0;
        const int half = roundToInt(u / 2), gap = roundToInt(u / 3), margin = roundToInt(2 * z / 100.0);
        // Spaces the buttons evenly with the same distance at the top and bottom: three rows in 80
        // pixels are centred at 20, 40 and 60.
        const double p = double(R.height()) / (m + 1);
        const double q = double(R.width() - half - gap) / k;
        // Captions reach half way to the next row, so the whole row is clickable, but are never
        // lower than the button itself.
        const int captionHalf = qMax(half, roundToInt(p / 2));
        for (int i = 0; i < n; ++i) {
            const int j = i / m, row = i % m;
            const int cx = R.left() + roundToInt(gap + half + j * q);
            const int cy = R.top() + roundToInt((row + 1) * p);
            // Two rectangles are stored per button, the button at 2 * i and its caption at 2 * i +
            // 1. hitControl() relies on this pairing.
            r.items.push_back(QRect(cx - half, cy - half, 2 * half, 2 * half));
            // A caption ends a margin before the next column's button, and in the last column at
            // the cell's edge.
            const int captionRight =
                j == k - 1 ? R.right() : R.left() + roundToInt(gap + half + (j + 1) * q) - half - margin;
            r.items.push_back(QRect(QPoint(cx + half + margin, cy - captionHalf),
                                    QPoint(captionRight, cy + captionHalf - 1)));
        }
        r.itemCount = n;
        break;
    }
    case CellPaintRecord::ControlCheckBox: {
        const int side = roundToInt((style->pixelMetric(QStyle::PM_IndicatorWidth) + 1) * z / 100.0);
        const int s = roundToInt(scaleFrom96Dpi(2) * z / 100.0);
        const int top = R.top() + (R.height() - side) / 2;
        QRect box, caption;
        // The style's own alignment is used here, not the resolved hAlign, so a cell without an
        // explicit one gets a centred box. A centred box has no caption, and its null rectangle
        // contains no point.
        const int h = r.renderStyle.style ? r.renderStyle.style->horizontalAlignment : 0;
        if (h == 3) {
            box = QRect(R.right() - s - side + 1, top, side, side);
            caption = QRect(QPoint(R.left(), R.top()), QPoint(box.left() - s - 1, R.bottom()));
        } else if (h == 1) {
            box = QRect(R.left() + s, top, side, side);
            caption = QRect(QPoint(box.right() + 2 * s, R.top()), R.bottomRight());
        } else {
            box = QRect(R.left() + (R.width() - side) / 2, top, side, side);
        }
        // Both entries are stored even if the caption is null, as hitControl() reads the second
        // without checking the size.
        r.items = {box, caption};
        r.itemCount = 1;
        break;
    }
    case CellPaintRecord::ControlAttachment:
        r.parts =
            workbook->attachmentPartRects(sheet, r.column, r.row, R.adjusted(1, 1, -1, -1), int(z), r.font);
        break;
    case CellPaintRecord::ControlScrollBar: {
        const ScrollBarState state = workbook->scrollBarState(sheet, r.column, r.row);
        // Leaves out the cell's last pixel column and row.
        const QRect C(R.topLeft(), R.bottomRight() - QPoint(1, 1));
        const bool vertical = state.vertical;
        const int length = vertical ? C.height() : C.width();
        const int g = int(z * (style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + 1) / 100);
        // Each button gets at most a third of the length, so a track remains even in a small cell.
        // A length of 100 with g = 17 leaves a track of 66.
        const int b = qMin(length / 3, g);
        const int track = length - 2 * b;
        const double span = state.maximum - state.minimum;
        // The thumb shrinks as the range grows but keeps at least half of g: a track of 66 over a
        // span of 10 would give 6, so with g = 17 it becomes 8.
        const int thumb = int(qMax(g / 2.0, track / (span + 1)));
        // The offset runs over the track less the thumb, so a value half way gives (66 - 8) / 2 =
        // 29, and the maximum puts the thumb against the second button. A span of 0 is kept out of
        // the division. The value is expected to lie between minimum and maximum.
        const int offset = span > 0 ? int((state.value - state.minimum) / span * (track - thumb)) : 0;
        ScrollBarGeometry geo;
        geo.vertical = vertical;
        geo.thumbOffset = offset;
        if (vertical) {
            geo.firstButton = QRect(C.left(), C.top(), C.width(), b);
            geo.thumb = QRect(C.left(), C.top() + b + offset, C.width(), thumb);
            geo.secondButton = QRect(QPoint(C.left(), C.bottom() - b + 1), C.bottomRight());
        } else {
            geo.firstButton = QRect(C.left(), C.top(), b, C.height());
            geo.thumb = QRect(C.left() + b + offset, C.top(), thumb, C.height());
            geo.secondButton = QRect(QPoint(C.right() - b + 1, C.top()), C.bottomRight());
        }
        r.scrollBar = geo;
        break;
    }
    default:
        break;
    }
}

// Marks the current and selected records and finds the visible extent of the selection. It works
// on the existing records and can be called alone after the selection changes. With several ranges
// no record is marked as current and no selection rectangle is produced.
void SheetPane::refreshSelectionFlags()
{
    hasSelection = false;
    selectionRect = QRect();
    selectionFirst = selectionLast = 0;
    if (!sheet || records.empty())
        return;
    const CSelection& selection = sheet->selection();
    const bool single = selection.ranges().size() == 1;
    const CellAddress current = selection.currentCell();
    const int curColumn = cellColumn(current), curRow = cellRow(current);
    auto mark = [&](CellPaintRecord& r, bool isMergedRecord) {
        // Takes off just these two bits, because the other flags, such as wrap and comment, come
        // from the layout.
        r.flags &= quint8(~(CellPaintRecord::Current | CellPaintRecord::Selected));
        bool isCurrent;
        if (isMergedRecord) {
            const CellRange area{r.areaFirst, r.areaLast};
            // The current cell may be any cell of the area, not just its first one.
            isCurrent = single && current != 0 && inRange(area, curColumn, curRow);
        } else {
            isCurrent = single && r.column == curColumn && r.row == curRow;
        }
        if (isCurrent)
            r.flags |= CellPaintRecord::Current;
        else if (selection.containsCell(makeCellAddress(r.column, r.row)))
            r.flags |= CellPaintRecord::Selected;
    };
    for (int mc = 1; mc < columnCount; ++mc) {
        CellPaintRecord& h = *record(mc, 0);
        // Header records carry no other flags, so the whole value is replaced.
        h.flags = selection.containsColumn(h.column) ? CellPaintRecord::Selected : 0;
    }
    for (int mr = 1; mr < rowCount; ++mr) {
        CellPaintRecord& h = *record(0, mr);
        h.flags = selection.containsRow(h.row) ? CellPaintRecord::Selected : 0;
    }
    int minC = INT_MAX, minR = INT_MAX, maxC = 0, maxR = 0;
    auto extend = [&](const CellPaintRecord& r, int c1, int r1, int c2, int r2) {
        if (!(r.flags & (CellPaintRecord::Current | CellPaintRecord::Selected)))
            return;
        // Grows the pixel rectangle and the address range together, from marked records only.
        selectionRect = selectionRect.isNull() ? r.cellRect : selectionRect.united(r.cellRect);
        minC = qMin(minC, c1), minR = qMin(minR, r1), maxC = qMax(maxC, c2), maxR = qMax(maxR, r2);
    };
    // A current merged cell marks the whole area through its record.
    for (CellPaintRecord& m : mergedRecords) {
        mark(m, true);
        if (single)
            extend(m, cellColumn(m.areaFirst), cellRow(m.areaFirst), cellColumn(m.areaLast),
                   cellRow(m.areaLast));
    }
    for (int mr = 1; mr < rowCount; ++mr) {
        for (int mc = 1; mc < columnCount; ++mc) {
            CellPaintRecord& r = *record(mc, mr);
            // The merged records were marked in the loop before, so their cells just copy the
            // result. They are not added to the extent again, as the area was already added whole.
            if (r.mergeIndex >= 0) {
                r.flags &= quint8(~(CellPaintRecord::Current | CellPaintRecord::Selected));
                r.flags |= mergedRecords[size_t(r.mergeIndex)].flags &
                           (CellPaintRecord::Current | CellPaintRecord::Selected);
                continue;
            }
            mark(r, false);
            if (single)
                extend(r, r.column, r.row, r.column, r.row);
        }
    }
    // maxC stays 0 when no marked record is laid out, so a selection scrolled out of the pane
    // leaves hasSelection false.
    if (single && maxC > 0) {
        hasSelection = true;
        selectionFirst = makeCellAddress(minC, minR);
        selectionLast = makeCellAddress(maxC, maxR);
    }
}

// Tests the level buttons and then the group buttons in both gutters. A level button reports a
// negative item and a group button the positive index of its entry, which lets the caller tell
// them apart.
int SheetPane::hitOutline(int x, int y, HitTestResult& result) const
{
    for (int k = 0; k < int(columnLevelButtons.size()); ++k) {
        if (columnLevelButtons[size_t(k)].contains(x, y)) {
            result.column = 1;
            // The first level button gives -1, the third -3; the column or row is set to 1 just to
            // name the axis.
            result.item = -(k + 1);
            return HitTestResult::HitOutlineButton;
        }
    }
    for (int k = 0; k < int(rowLevelButtons.size()); ++k) {
        if (rowLevelButtons[size_t(k)].contains(x, y)) {
            result.row = 1;
            result.item = -(k + 1);
            return HitTestResult::HitOutlineButton;
        }
    }
    const int zoom = sheet->zoomPercent();
    // Group buttons: the entry that carries one is a collapsed entry or the one
    // right after a group ends.
    auto groupHit = [&](const CHeaderModel& model, bool columnsAxis) -> int {
        const QRect& gutter = columnsAxis ? columnGutter : rowGutter;
        if (gutter.isNull() || !gutter.contains(x, y))
            return 0;
        const int unit = roundToInt(scaleFrom96Dpi(16) * sheet->zoomFactor());
        const int count = columnsAxis ? columnCount : rowCount;
        for (int i = 1; i < count; ++i) {
            const CellPaintRecord& h = columnsAxis ? *record(i, 0) : *record(0, i);
            const int index = columnsAxis ? h.column : h.row;
            const int level = model.entry(index).outlineLevel;
            // Entry 1 has no entry before it, so the default level stands in.
            const int previous =
                index > 1 ? model.entry(index - 1).outlineLevel : model.defaultEntry().outlineLevel;
            int buttonLevel = -1;
            if (model.isCollapsed(index))
                buttonLevel = level;
            else if (previous > 0 && previous == level + 1)
                buttonLevel = level;
            if (buttonLevel < 0)
                continue;
            const int start = gutter.top() + (gutter.height() - (model.maxOutlineLevel() + 1) * unit) / 2;
            QRect band = columnsAxis
                             ? QRect(h.cellRect.left(), start + buttonLevel * unit, h.cellRect.width(), unit)
                             : QRect((rowGutter.left() +
                                      (rowGutter.width() - (model.maxOutlineLevel() + 1) * unit) / 2) +
                                         buttonLevel * unit,
                                     h.cellRect.top(), unit, h.cellRect.height());
            const QRect box =
                columnsAxis ? checkBoxRect(zoom, band, band, true) : checkBoxRect(zoom, band, band, true);
            if (box.contains(x, y)) {
                if (columnsAxis)
                    result.column = index;
                else
                    result.row = index;
                result.item = index;
                return HitTestResult::HitOutlineButton;
            }
        }
        return 0;
    };
    if (int f = groupHit(sheet->columns(), true))
        return f;
    return groupHit(sheet->rows(), false);
}

// Reports the header under the point and whether the point is on a resize handle. The result then
// names the entry to be resized, which is usually not the one hit.
int SheetPane::hitHeader(const CellPaintRecord& r, int mc, int mr, int x, int y, HitTestResult& result) const
{
    if (mc == 0 && mr == 0)
        return HitTestResult::HitCorner;
    const CHeaderModel& model = mc == 0 ? sheet->rows() : sheet->columns();
    const bool rowHeader = mc == 0;
    const int index = rowHeader ? r.row : r.column;
    const int edge = rowHeader ? r.cellRect.top() : r.cellRect.left();
    const int pos = rowHeader ? y : x;
    int flags = rowHeader ? HitTestResult::HitRowHeader : HitTestResult::HitColumnHeader;
    if (rowHeader)
        result.row = index;
    else
        result.column = index;
    // The first four pixels of a header belong to the border it shares with the entry before it,
    // so dragging there resizes that one.
    if (pos - edge < 4) {
        int target = -1;
        // The first row has none before it, so its upper edge resizes the row itself.
        if (rowHeader && index == 1)
            target = 1;
        else if (index > 1) {
            // Entries without size are skipped: if column B is hidden, the left edge of C resizes
            // A.
            for (int i = index - 1; i >= 1; --i) {
                if (model.pixelSize(i) > 0) {
                    target = i;
                    break;
                }
            }
        }
        if (target > 0) {
            flags |= HitTestResult::HitResizeHandle;
            if (rowHeader)
                result.row = target;
            else
                result.column = target;
        }
    }
    return flags;
}

// Expects the record that owns the control, which is the shared one for a merged area, and reads
// the geometry left by layoutControl(). It returns 0 when the point is in the cell but not on an
// active part.
int SheetPane::hitControl(const CellPaintRecord& r, int x, int y, HitTestResult& result) const
{
    switch (r.control) {
    case CellPaintRecord::ControlDropDown:
        return comboButtonRect(r.cellRect).contains(x, y) ? HitTestResult::HitDropDown : 0;
    case CellPaintRecord::ControlSpin:
        return spinButtonRect(r.cellRect).contains(x, y) ? HitTestResult::HitDropDown : 0;
    case CellPaintRecord::ControlRadio:
        for (int i = 0; i < r.itemCount; ++i) {
            if (r.items[size_t(2 * i)].contains(x, y) || r.items[size_t(2 * i + 1)].contains(x, y)) {
                result.item = i;
                return HitTestResult::HitRadioItem;
            }
        }
        return 0;
    case CellPaintRecord::ControlAttachment:
        for (int i = 0; i < int(r.parts.size()); ++i) {
            if (r.parts[size_t(i)].contains(x, y)) {
                result.item = i;
                return HitTestResult::HitAttachment;
            }
        }
        return 0;
    case CellPaintRecord::ControlCheckBox:
        if (!r.items.empty() && (r.items[0].contains(x, y) || r.items[1].contains(x, y))) {
            result.item = 0;
            return HitTestResult::HitCheckBox;
        }
        return 0;
    case CellPaintRecord::ControlHyperlink:
        // The text may overflow into neighbours, but the link answers only inside its own cell.
        return r.textRect.intersected(r.cellRect).contains(x, y) ? HitTestResult::HitHyperlink : 0;
    case CellPaintRecord::ControlScrollBar:
        if (!r.scrollBar)
            return 0;
        // Item 0 is the first button, 1 the thumb, 2 the second button and -1 the track; any point
        // in the cell counts as a hit on the scroll bar.
        result.item = r.scrollBar->firstButton.contains(x, y)    ? 0
                      : r.scrollBar->thumb.contains(x, y)        ? 1
                      : r.scrollBar->secondButton.contains(x, y) ? 2
                                                                 : -1;
        return HitTestResult::HitScrollBar;
    case CellPaintRecord::ControlPivot:
        return dropDownButtonRect(r.cellRect).contains(x, y) ? HitTestResult::HitPivotButton : 0;
    default:
        return 0;
    }
}

// Checks the outline gutters, then the drawings, then headers and cells, and returns the combined
// flags, or 0 for no hit.
int SheetPane::hitTest(int x, int y, HitTestResult& result) const
{
    if (!sheet || records.empty())
        return 0;
    if (x < contentOrigin.x() || y < contentOrigin.y())
        return hitOutline(x, y, result);
    int flags = 0;
    // Drawings, the topmost first.
    const std::vector<CBaseDrawing*> drawings = sheet->drawings();
    const QPoint offset = drawingOffset();
    for (int i = int(drawings.size()) - 1; i >= 0; --i) {
        const CBaseDrawing* d = drawings[size_t(i)];
        if (!d->isVisible())
            continue;
        const QRect dr = sheet->drawingRect(d, false).translated(offset);
        if (dr.contains(x, y)) {
            // The position in drawings() is not taken as the drawing's index; the index reported
            // is the one drawingAt() uses.
            for (int k = 0; k < sheet->drawingCount(); ++k) {
                if (sheet->drawingAt(k) == d)
                    result.drawing = k;
            }
            result.pointX = x - dr.left();
            result.pointY = y - dr.top();
            // The search goes on after a drawing is found, so the result also names the cell
            // beneath it.
            flags |= HitTestResult::HitDrawing;
            break;
        }
    }
    for (int mr = rowCount - 1; mr >= 0; --mr) {
        for (int mc = columnCount - 1; mc >= 0; --mc) {
            const CellPaintRecord& r = *record(mc, mr);
            const QRect& c = r.cellRect;
            if (c.isEmpty() || x < c.left() || x > c.right() || y < c.top() || y > c.bottom())
                continue;
            if (mc == 0 || mr == 0)
                return flags | hitHeader(r, mc, mr, x, y, result);
            // A hit in a merged area reports its first cell and the full rectangle, whichever of
            // its cells lies under the point.
            const CellPaintRecord& target = r.mergeIndex >= 0 ? mergedRecords[size_t(r.mergeIndex)] : r;
            result.column = target.column;
            result.row = target.row;
            result.cellRect = target.cellRect;
            return flags | HitTestResult::HitCell | hitControl(target, x, y, result);
        }
    }
    return flags;
}

// The shift from a drawing's position on the sheet to its place in the pane: right and down by the
// gutters, back by what is scrolled out. A 20 pixel gutter with 128 pixels scrolled gives -108.
QPoint SheetPane::drawingOffset() const
{
    const CHeaderModel& cols = sheet->columns();
    const CHeaderModel& rows = sheet->rows();
    const int gutterX = rows.maxOutlineLevel() > 0 ? rows.outlineGutterWidth() : 0;
    const int gutterY = cols.maxOutlineLevel() > 0 ? cols.outlineGutterWidth() : 0;
    // Counts from the pane's own first column, so a pane that is not scrolled gets an empty range.
    const int shiftX = scrollsHorizontally()
                           ? cols.sizeBetween(firstColumn, qMax(cols.firstScrollableIndex(), firstColumn) - 1)
                           : 0;
    const int shiftY =
        scrollsVertically() ? rows.sizeBetween(firstRow, qMax(rows.firstScrollableIndex(), firstRow) - 1) : 0;
    return QPoint(gutterX - shiftX, gutterY - shiftY);
}

// Tells whether a fully visible cell shows less than its whole text. It judges by the final text
// rectangle, so text that overflows freely into empty neighbours does not count as cut.
bool SheetPane::isTextCutOff(int column, int row) const
{
    const CellPaintRecord* r = findCell(column, row);
    // Wrapped text is not judged by its single-line width, and text in the colour of its fill
    // cannot be seen anyway.
    if (!r || r->text.isEmpty() || (r->flags & CellPaintRecord::Wrap) || r->textColour == r->fillColour)
        return false;
    // For a cell that is partly outside the pane the answer is no, even if its text is too wide.
    if (!contentRect().contains(r->cellRect))
        return false;
    return QFontMetrics(r->font).horizontalAdvance(r->text) > r->textRect.width();
}

} // namespace KS
