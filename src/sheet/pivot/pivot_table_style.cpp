/*
 * Works out the style of one pivot cell by layering elements of the table style over the cell's
 * base style. The cell's stored pivot info and its position relative to the data area decide which
 * elements apply. Each layer starts from the style the previous one produced, so the order of the
 * calls is part of the result. Page filter cells, header rows and rows below the data area finish
 * early, and the remaining code handles rows inside the data area.
 */
#include "sheet/pivot/pivot_table.h"

#include "sheet/style/cell_render_style.h"
#include "sheet/style/table_style_manager.h"
#include "sheet/workbook/workbook.h"

namespace KS {

namespace {

// Mask for the whole-table layer; later layers use the narrower kFontAndFillParts.
constexpr quint32 kAllParts = 2047;
constexpr quint32 kFontAndFillParts = 127;

int levelOf(const std::vector<qint32>& order, qint32 field)
{
    // A field that is not found keeps the list's size as its position, so with two fields the
    // result is 2.
    int position = int(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == field) {
            position = int(i);
            break;
        }
    }
    // A table style has three elements per kind, so levels wrap: position 3 gives 0 and reuses the
    // first. This also keeps the result a valid index into the three-entry arrays in renderStyle.
    return position % 3;
}

} // namespace

void CPivotTable::renderStyle(const Cell& cell, const CellStyle* base, CellRenderStyle& result) const
{
    result.reset(cell);
    // Set before the checks below, so an early return still leaves the base style in the result.
    result.style = base;
    const TableStyle* style = styleInfo.style;
    CWorkbook* book = workbook();
    if (!style || !base || !book)
        return;
    CStyleTable& derived = book->styleCache().derivedStyles;
    quint32 mask = kAllParts;
    // Captures mask by reference, so a later change to it affects the calls that follow. An
    // element the style lacks leaves the result as it was.
    auto apply = [&](int type) {
        if (const CDifferentialStyle* dxf = style->element(type))
            result.style = derived.deriveWithDifferentialStyle(*result.style, *dxf, mask);
    };
    const int column = cell.column();
    const int row = cell.row();
    const CPivotCellInfo* info = sheet->store().pivotCells.find(column, row);
    // An entry left by another table says nothing about this one, so the cell is then styled by
    // position alone.
    if (info && info->table != this)
        info = nullptr;
    // Returns before the whole-table layer, so the cell shows just this element over its base.
    // Without that element in the style, the cell falls through to the general rules.
    if (info && info->kind == CPivotCellInfo::KindPageFilter && style->element(PageFieldValues)) {
        apply(PageFieldValues);
        return;
    }
    if (info && info->kind == CPivotCellInfo::KindPageFilterCaption && style->element(PageFieldLabels)) {
        apply(PageFieldLabels);
        return;
    }
    apply(WholeTable);
    mask = kFontAndFillParts;
    // The level of the cell's item among its axis's fields picks the first, second or third element.
    auto fieldIndexOf = [&](const PivotItem* item) -> qint32 {
        if (!item || !cacheDefinition)
            return -1;
        const auto& fields = cacheDefinition->fields;
        for (size_t i = 0; i < fields.size(); ++i) {
            // Compares addresses, not names, so an item whose field belongs to another definition
            // yields -1.
            if (fields[i].get() == item->cacheField)
                return qint32(i);
        }
        return -1;
    };
    int o = 0;
    int m = 0;
    if (info && info->columnItem)
        o = levelOf(colFieldOrder,
                    info->kind == CPivotCellInfo::KindDataField ? -2 : fieldIndexOf(info->columnItem));
    if (info && info->rowItem)
        m = levelOf(rowFieldOrder,
                    info->kind == CPivotCellInfo::KindDataField ? -2 : fieldIndexOf(info->rowItem));
    const int dfc = cellColumn(dataArea.first);
    const int dfr = cellRow(dataArea.first);
    const int dlc = cellColumn(dataArea.last);
    const int dlr = cellRow(dataArea.last);
    const int columnSubheadings[] = {FirstColumnSubheading, SecondColumnSubheading, ThirdColumnSubheading};
    const int rowSubheadings[] = {FirstRowSubheading, SecondRowSubheading, ThirdRowSubheading};
    const int subtotalColumns[] = {FirstSubtotalColumn, SecondSubtotalColumn, ThirdSubtotalColumn};
    const int subtotalRows[] = {FirstSubtotalRow, SecondSubtotalRow, ThirdSubtotalRow};
    if (row < dfr) {
        if (info && info->columnItem) {
            if (colFields.size() >= 2 && info->kind >= CPivotCellInfo::KindItem &&
                info->kind <= CPivotCellInfo::KindDataField && styleInfo.showColHeaders)
                apply(columnSubheadings[o]);
            if (info->kind == CPivotCellInfo::KindSubtotal)
                apply(subtotalColumns[o]);
        }
        if (styleInfo.showColHeaders && style->element(HeaderRow)) {
            apply(HeaderRow);
            // Changes a copy, since the current style may be shared by other cells. Interning is
            // needed because the result keeps a pointer, which must not refer to this local.
            CellStyle centred = *result.style;
            centred.horizontalAlignment = 2;
            centred.verticalAlignment = 1;
            centred.wrapText = 1;
            result.style = derived.intern(centred);
        }
        if (column < dfc && styleInfo.showRowHeaders)
            apply(FirstColumn);
        return;
    }
    if (row > dlr) {
        // Covers the full row, row headers included, since the return skips the column layers.
        apply(TotalRow);
        return;
    }
    const bool rowHeader = column < dfc;
    if (rowHeader && info && info->rowItem) {
        if (rowFields.size() >= 2 &&
            (info->kind == CPivotCellInfo::KindItem || info->kind == CPivotCellInfo::KindDataField) &&
            styleInfo.showRowHeaders)
            apply(rowSubheadings[m]);
        if (info->kind == CPivotCellInfo::KindSubtotal)
            apply(subtotalRows[m]);
    }
    if (rowHeader && styleInfo.showRowHeaders)
        apply(FirstColumn);
    if (column > dlc)
        apply(LastColumn);
    // The last row header column tells whether the entire row is a subtotal, which the cell's own
    // info need not show.
    const CPivotCellInfo* left = dfc > 1 ? sheet->store().pivotCells.find(dfc - 1, row) : nullptr;
    if (left && left->table == this && left->rowItem && left->kind == CPivotCellInfo::KindSubtotal)
        apply(subtotalRows[m]);
    // The column limit keeps the grand total column, already given LastColumn, out of this layer.
    if (info && column <= dlc &&
        (info->kind == CPivotCellInfo::KindDataSubtotalCol ||
         info->kind == CPivotCellInfo::KindDataSubtotalRow ||
         info->kind == CPivotCellInfo::KindDataTotalCol || info->kind == CPivotCellInfo::KindDataTotalRow))
        apply(subtotalColumns[o]);
}

} // namespace KS
