/*
 * Reads and writes what a sheet keeps for one cell, through a handle made of a sheet pointer and
 * an address. The handle holds no content, so the setters can be const: they change the sheet's
 * store, which has a separate container for each kind of content. applyStyle shares records
 * through the workbook's style cache and copies borders onto the adjoining cells. Apart from
 * hasFormula, the Cell methods here follow the sheet pointer untested, so it must be set. The last
 * function builds the shown text of a cell from its value and a number format.
 */
#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_scanner.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/style/style_cache.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/dependency_index.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

namespace KS {

namespace {

// Sides are numbered 0 left, 1 top, 2 right and 3 bottom, and the neighbour table in applyStyle
// relies on this order. As a template it gives a const side for const borders and a writable one
// otherwise.
template <typename Borders> auto& sideOf(Borders& borders, int side)
{
    switch (side) {
    case 0:
        return borders.left;
    case 1:
        return borders.top;
    case 2:
        return borders.right;
    default:
        return borders.bottom;
    }
}

// The differential flag counts too, so two sides that look alike but differ in it are not equal
// and the side is written again.
bool sameSideAndLayer(const BorderSide& a, const BorderSide& b)
{
    return a.rgb == b.rgb && a.hasColor == b.hasColor && a.lineStyle == b.lineStyle &&
           a.differential == b.differential;
}

// Stores the record interned, or erases the entry when it is the default.
void storeInterned(const Cell& cell, const CellStyle& record)
{
    // Interning needs the workbook's cache, so for a sheet without a workbook nothing is stored.
    CWorkbook* book = cell.sheet->workbook();
    if (!book)
        return;
    CStyleCache& cache = book->styleCache();
    cell.setStyle(record == cache.defaultStyle ? nullptr : cache.cellStyles.intern(record));
}

} // namespace

const CValue& Cell::value() const
{
    return sheet->store().values.find(column(), row());
}

void Cell::setValue(const CValue& value) const
{
    sheet->store().values.set(column(), row(), value);
}

void Cell::setValue(CValue&& value) const
{
    sheet->store().values.set(column(), row(), std::move(value));
}

void Cell::clearValue() const
{
    sheet->store().values.set(column(), row(), CValue());
}

CFormula* Cell::formula() const
{
    return sheet->store().formulas.find(column(), row());
}

// Takes the formula over from the caller: the holder is nulled, so the caller can no longer delete
// or reuse it by accident. A null formula empties the place.
void Cell::setFormula(CFormula*& holder) const
{
    CFormula* formula = holder;
    holder = nullptr;
    // The replaced formula leaves the dependency index before it is deleted.
    CFormula* previous = sheet->store().formulas.find(column(), row());
    // Setting the formula that is already in place must not unfile it, hence the comparison.
    if (previous && previous != formula && sheet->workbook())
        sheet->workbook()->dependencyIndex().removeFormula(previous);
    // A formula placed without being filed: the next full recalculation files it.
    if (formula && sheet->workbook() && !sheet->workbook()->dependencyIndex().contains(formula))
        sheet->workbook()->dependencyIndex().markIncomplete();
    sheet->store().formulas.set(column(), row(), formula);
}

// Answers false for a cell without a sheet, where formula() would follow a null pointer.
bool Cell::hasFormula() const
{
    return sheet && sheet->store().formulas.find(column(), row()) != nullptr;
}

const CellStyle* Cell::styleEntry() const
{
    return sheet->store().styles.find(column(), row());
}

const CellStyle& Cell::style() const
{
    return sheet->findCellStyle(column(), row());
}

// Stores the pointer as given, without interning it or touching the neighbours. The record has to
// outlive the entry, as those in the style cache do.
void Cell::setStyle(const CellStyle* style) const
{
    sheet->store().styles.set(column(), row(), style);
}

// Compares addresses, not contents. That is enough for styles set by applyStyle, because a record
// equal to the default is stored as no entry. Without a workbook the answer is true whatever the
// entry.
bool Cell::hasDefaultStyle() const
{
    const CellStyle* entry = styleEntry();
    return !entry || !sheet->workbook() || entry == &sheet->workbook()->styleCache().defaultStyle;
}

// Everything but the borders is replaced by the given style. With replaceBorders false, a given
// side without a line leaves the cell's own side alone: a style with just a left line changes the
// left border and keeps the other three.
void Cell::applyStyle(const CellStyle& style, bool replaceBorders) const
{
    CellStyle candidate = style;
    candidate.borders = this->style().borders;
    for (int side = 0; side < 4; ++side) {
        const BorderSide& given = sideOf(style.borders, side);
        if (replaceBorders || given.lineStyle != BorderNoLine)
            sideOf(candidate.borders, side) = given;
    }
    storeInterned(*this, candidate);

    const int c = column(), r = row();
    // One adjoining cell: whether it lies on the sheet, where it is, the side of this cell that
    // touches it, and the side of the neighbour that faces back.
    struct Neighbour
    {
        bool exists;
        int column;
        int row;
        int side;
        int facing;
    };
    // Rows and columns count from 1, so a cell in row 1 has no neighbour above. The first entry is
    // the cell below, whose top (1) meets this cell's bottom (3).
    const Neighbour neighbours[] = {
        {r < kMaxRow, c, r + 1, 3, 1},
        {r >= 2, c, r - 1, 1, 3},
        {c < kMaxColumn, c + 1, r, 2, 0},
        {c >= 2, c - 1, r, 0, 2},
    };
    for (const Neighbour& n : neighbours) {
        const BorderSide& side = sideOf(candidate.borders, n.side);
        // When borders are replaced, a side without a line is passed on as well, otherwise the
        // neighbour's old line would still show on the shared edge.
        if (!n.exists || (!replaceBorders && side.lineStyle == BorderNoLine))
            continue;
        shareBorderWithNeighbour(Cell{sheet, makeCellAddress(n.column, n.row)}, side, n.facing);
    }
}

// Writes the neighbour's record directly instead of calling applyStyle on it, so the change stops
// at the adjoining cell and does not spread over the sheet.
void Cell::shareBorderWithNeighbour(const Cell& neighbour, const BorderSide& side, int facingSide) const
{
    // Works on a copy, as the stored record may be shared by other cells with the same style.
    CellStyle record = neighbour.style();
    BorderSide& facing = sideOf(record.borders, facingSide);
    if (sameSideAndLayer(facing, side))
        return;
    facing = side;
    storeInterned(neighbour, record);
}

const CNumberFormat* Cell::numberFormat() const
{
    return sheet->store().numberFormats.find(column(), row());
}

void Cell::setNumberFormat(const CNumberFormat* format) const
{
    sheet->store().numberFormats.set(column(), row(), format);
}

bool Cell::hasTextFormat() const
{
    const CNumberFormat* format = numberFormat();
    return format && format->isTextFormat();
}

CCustomCellInfo* Cell::cellInfo() const
{
    return sheet->store().cellInfos.find(column(), row());
}

// Takes the info over and nulls the holder, as setFormula does.
void Cell::setCellInfo(CCustomCellInfo*& holder) const
{
    CCustomCellInfo* info = holder;
    holder = nullptr;
    sheet->store().cellInfos.set(column(), row(), info);
}

const CellComment* Cell::comment() const
{
    return sheet->store().comments.find(column(), row());
}

void Cell::setComment(const CellComment* comment) const
{
    sheet->store().comments.set(column(), row(), comment);
}

CDataSource* Cell::dataSource() const
{
    return sheet->store().dataSources.find(column(), row());
}

void Cell::setDataSource(CDataSource* source) const
{
    sheet->store().dataSources.set(column(), row(), source);
}

bool Cell::hasComputedDataSource() const
{
    const CDataSource* source = dataSource();
    return source && source->kind != CDataSource::ValueList;
}

LockFormulaEntry* Cell::lockFormula() const
{
    return sheet->store().lockRules.find(column(), row());
}

void Cell::setLockFormula(LockFormulaEntry* rule) const
{
    sheet->store().lockRules.set(column(), row(), rule);
}

// A cell without a rule is not locked.
bool Cell::isLocked() const
{
    const LockFormulaEntry* rule = lockFormula();
    return rule && rule->isLocked(*this);
}

CHyperlink* Cell::hyperlink() const
{
    return sheet->store().hyperlinks.find(column(), row());
}

void Cell::setHyperlink(CHyperlink* link) const
{
    sheet->store().hyperlinks.set(column(), row(), link);
}

CValidationConstraint* Cell::validationConstraint() const
{
    return sheet->store().validations.find(column(), row());
}

void Cell::setValidationConstraint(CValidationConstraint* constraint) const
{
    sheet->store().validations.set(column(), row(), constraint);
}

std::vector<CConditioning*>* Cell::conditionings() const
{
    return sheet->store().conditionings.find(column(), row());
}

void Cell::setConditionings(std::vector<CConditioning*>* list) const
{
    sheet->store().conditionings.set(column(), row(), list);
}

bool Cell::hasConditionalFormats() const
{
    return sheet->conditionalFormats().hasRulesAt(column(), row());
}

CPivotCellInfo* Cell::pivotHeader() const
{
    return sheet->store().pivotCells.find(column(), row());
}

quint8 Cell::mergeMarker() const
{
    return sheet->store().mergedCells.marker(column(), row());
}

bool Cell::isUncovered() const
{
    return mergeMarker() != CMergedCells::MarkerCovered;
}

// A formula cell is not blank even when its result is empty. A stored empty text counts as blank,
// while 0 and FALSE do not.
bool Cell::isBlank() const
{
    if (hasFormula())
        return false;
    const CValue& v = value();
    return v.isEmpty() || (v.isString() && v.text().isEmpty());
}

int Cell::controlKind() const
{
    return sheet->cellControlKind(column(), row());
}

bool Cell::isConditionHidden() const
{
    return sheet->isHiddenByConditioning(column(), row());
}

bool Cell::isVisible() const
{
    // Shown only when both its row and its column are shown.
    return sheet->rows().entry(row()).isVisible() && sheet->columns().entry(column()).isVisible();
}

QString Cell::referenceText() const
{
    return sheetCellText(sheet->name(), address, false, false);
}

// Formatting a cell reads its sheet (zeros shown, edit text), so it lives with the cells.
QString CNumberFormatTable::formatCellValue(const Cell& cell, const CNumberFormat* format, QColor& color,
                                            bool useEditText) const
{
    // Reset before the early returns, so a caller never keeps the colour of an earlier cell.
    color = QColor();
    const CValue& value = cell.value();
    if (value.isEmpty())
        return QString();
    if (!m_owner)
        return CNumberFormatScanner::overflowText();
    // With zeros switched off FALSE disappears like the number 0, even if the cell has a format
    // that would show it.
    if (!cell.sheet->showZeros) {
        if ((value.isNumber() && value.number() == 0) || (value.isBoolean() && !value.boolean()))
            return QString();
    }
    // A text without a format of its own shows as it is.
    if (!format && value.isString())
        return value.text();
    // The cell's own format wins over the one implied by the value. When neither exists the value
    // falls back to plain text.
    const CNumberFormat* chosen = format ? format : implicitFormat(value);
    bool ok = false;
    if (!chosen)
        return plainText(value, ok);
    // Stays empty unless the chosen format is a text format. The other formats work from the value
    // itself.
    QString source;
    if (chosen->isTextFormat()) {
        if (useEditText)
            source = cell.sheet->cellEditText(cell.column(), cell.row());
        else if (value.isString())
            source = value.text();
        else
            // A number or a word held by a text-format cell still shows.
            source = plainText(value, ok);
    }
    return formatWithChosen(value, chosen, source, color);
}

} // namespace KS
