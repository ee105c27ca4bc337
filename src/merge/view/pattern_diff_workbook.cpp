/*
 * Answers the grid's questions for one side of the merge view: header colours, sheet lookup, and
 * the state of radio groups, check boxes and scroll bars. The control queries find the component
 * on sheet 0 through firstPatternDiffSheet, but read the cell from the sheet passed in, at the
 * same column and row. While sheet 0 holds no pattern copy, they return default states and the
 * background keeps its base colour.
 */
#include "merge/view/pattern_diff_workbook.h"

#include "merge/view/pattern_diff_sheet.h"
#include "qst/components/component_definition.h"
#include "qst/patterns/pattern_builder.h"
#include "sheet/workbook/data_source.h"

#include <cmath>

namespace KS {

namespace {

// The component of a cell of the diff sheet, whatever sheet the grid names.
template <typename T> T* diffComponent(const CWorkbook* workbook, int column, int row)
{
    PatternDiffSheet* sheet = firstPatternDiffSheet(workbook);
    // The cast also filters by kind: a cell holding another type of component gives null, which
    // callers turn into a default state.
    return sheet ? dynamic_cast<T*>(sheet->componentAt(column, row)) : nullptr;
}

} // namespace

PatternDiffSheet* firstPatternDiffSheet(const CWorkbook* workbook)
{
    if (!workbook || workbook->sheetCount() == 0)
        return nullptr;
    auto* sheet = dynamic_cast<PatternDiffSheet*>(workbook->sheet(0));
    // A sheet whose pattern is not laid out yet counts as none, so callers can use copy() without
    // testing it.
    return sheet && sheet->copy() ? sheet : nullptr;
}

PatternDiffWorkbook::PatternDiffWorkbook(const QString& cultureName) : CWorkbook(cultureName) {}

PatternDiffWorkbook::~PatternDiffWorkbook()
{
    // The sheets go first, while the workbook they call back into is whole.
    clear();
}

CSheet* PatternDiffWorkbook::createSheet()
{
    return new PatternDiffSheet(this, PatternDiffSheet::Local);
}

PatternDiffSheet* PatternDiffWorkbook::diffSheet() const
{
    // Unlike firstPatternDiffSheet, this finds the sheet even before layOutPattern has run.
    return sheetCount() > 0 ? dynamic_cast<PatternDiffSheet*>(sheet(0)) : nullptr;
}

QColor PatternDiffWorkbook::cellBackgroundColor(int column, int row) const
{
    const QColor base = CWorkbook::cellBackgroundColor(column, row);
    if (column != 0)
        return base;
    const PatternDiffSheet* sheet = firstPatternDiffSheet(this);
    if (!sheet)
        return base;
    const CellRange extent = sheet->copy()->extent();
    // Only the low 20 bits are compared with the extent, so 0x100005 is treated as row 5.
    const int r = row & 0xFFFFF;
    if (r < cellRow(extent.first) || r > cellRow(extent.last))
        return base;
    return sheet->lineColor(r, base);
}

CSheet* PatternDiffWorkbook::sheetByName(const QString& name, CSheet* context) const
{
    if (name.isEmpty())
        return context;
    // The diff sheet is tried before the host, so a name both workbooks know resolves to the copy
    // shown here.
    if (PatternDiffSheet* sheet = diffSheet(); sheet && sheet->name().compare(name, Qt::CaseInsensitive) == 0)
        return sheet;
    if (hostWorkbook)
        return hostWorkbook->sheetByName(name, context);
    return context;
}

void PatternDiffWorkbook::log(int, const QString&) {}

std::pair<int, int> PatternDiffWorkbook::radioGroupState(CSheet* sheet, int column, int row)
{
    auto* component = diffComponent<CQstComponentRadioGroup>(this, column, row);
    if (!component || !sheet)
        return {0, 0};
    const CDataSource* source = sheet->cell(column, row).dataSource();
    // Data sources other than a value list count 0 items, yet the column count is still reported.
    const int count = source && source->kind == CDataSource::ValueList ? source->values.size() : 0;
    return {count, component->cols()};
}

RadioGroupItems PatternDiffWorkbook::radioGroupItems(CSheet* sheet, int column, int row)
{
    RadioGroupItems result;
    auto* component = diffComponent<CQstComponentRadioGroup>(this, column, row);
    if (!component || !sheet)
        return result;
    const Cell cell = sheet->cell(column, row);
    if (const CDataSource* source = cell.dataSource())
        result.items = source->values;
    result.columns = component->cols();
    // The index is -1 when the cell's text matches no item, so nothing is selected.
    result.selected = result.items.indexOf(cell.editText());
    return result;
}

CheckBoxState PatternDiffWorkbook::checkBoxState(CSheet* sheet, int column, int row)
{
    CheckBoxState state;
    auto* component = diffComponent<CQstComponentCheckBox>(this, column, row);
    if (!component || !sheet)
        return state;
    state.caption = component->caption();
    const CValue& value = sheet->cell(column, row).value();
    // True or a nonzero integer such as 2 or -1 ticks the box; false and 0 leave it clear.
    const bool checked = (value.isBoolean() && value.boolean()) ||
                         (value.isNumber() && value.isInteger() && std::floor(value.number()) != 0);
    state.state = checked ? 1 : 0;
    return state;
}

ScrollBarState PatternDiffWorkbook::scrollBarState(CSheet* sheet, int column, int row)
{
    ScrollBarState state;
    auto* component = diffComponent<CQstComponentScrollBar>(this, column, row);
    if (!component || !sheet)
        return state;
    state.minimum = component->min();
    state.maximum = component->max();
    state.step = component->incr();
    state.direction = component->direction();
    state.vertical = component->direction() != 0;
    state.value = component->position(sheet->cell(column, row));
    return state;
}

} // namespace KS
