/*
 * Fills the sheet cells around a pivot table's data with captions and tags each cell, data cells
 * included, with a record of its item, data field and aggregation. writeHeaders runs the steps in
 * a fixed order: page fields, field captions, column items, row items, data field headings, grand
 * totals. Items are written recursively, passing a cursor by reference that moves past the lines
 * each one used. The column and row passes meet on the same data cells, so each adds its own half
 * of a record. Grand totals come last because they read back the records left by the earlier
 * steps.
 */
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "sheet/pivot/pivot_aggregation.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_field_filter.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/workbook.h"

namespace KS {

namespace {

// Formats with the workbook's culture and language, so the table must belong to a workbook. The
// conversion's ok flag is dropped, and whatever text comes back is used.
QString plainText(const CPivotTable& table, const CValue& value)
{
    CWorkbook* workbook = table.workbook();
    bool ok = false;
    return valueToPlainTextWith(value, workbook->culture(), workbook->language(), ok);
}

// Lines an item takes on its axis: its leaves and the subtotal lines below it.
int itemSpan(const PivotItem& item, const CPivotTable& table, bool dataOnAxis)
{
    // With the data fields on this axis every leaf and every subtotal is repeated once per data
    // field. For two data fields, an item with three leaves and one subtotal spans 3 x 2 + 1 x 2 =
    // 8 lines.
    const int m = dataOnAxis ? int(table.dataFields.size()) : 1;
    if (item.children.empty())
        return m;
    int lines = 0;
    for (const auto& child : item.children)
        lines += itemSpan(*child, table, dataOnAxis);
    // Subtotals of nested items are already counted by the recursion; this adds only the item's
    // own. An item whose field can't be resolved adds none.
    if (const PivotField* field = table.pivotFieldOf(item.cacheField))
        lines += int(field->subtotals.size()) * m;
    return lines;
}

// The per-data-field subtotal text: "Amount Paris", or "Sum of Amount Paris".
QString subtotalLineText(const CPivotTable& table, const PivotItem& item, const PivotField* field, quint32 s,
                         quint32 i)
{
    const QString v = plainText(table, item.value);
    // A default subtotal uses the data field's own name. An explicit one names its function and
    // the cache field instead, so that several subtotals of one item can be told apart.
    if (!field || field->defaultSubtotal)
        return table.dataFieldCaption(i, false) + QLatin1Char(' ') + v;
    return pivotFunctionCaption(s, true) + loadString("strOfSpaces") + table.dataFieldCaption(i, true) +
           QLatin1Char(' ') + v;
}

} // namespace

CValue PivotItem::captionValue() const
{
    // An item with an empty value gets a localized placeholder text. Other values are returned as
    // values, not as text, so the cell receives the item's own value.
    if (value.isEmpty())
        return CValue(loadString("strEmptyParenthesis"));
    return value;
}

QString PivotItem::subtotalCaption(quint32 kind, bool explicitKind) const
{
    const QString v = value.isEmpty() ? loadString("strEmptyParenthesis") : plainText(*tree->table, value);
    return pivotFunctionCaption(kind, explicitKind) + QLatin1Char(' ') + v;
}

QString PivotItem::pathText() const
{
    QStringList parts;
    // The walk includes the root of the tree. A root that renders as empty text leaves a leading
    // separator, which is cut below: " - France - Paris" becomes "France - Paris".
    for (const PivotItem* item = this; item; item = item->parent)
        parts.prepend(plainText(*tree->table, item->value));
    QString text = parts.join(QStringLiteral(" - "));
    if (text.startsWith(QLatin1String(" - ")))
        text.remove(0, 3);
    return text;
}

// The root is only a container and gets no cell. The row or column passed by reference moves on
// with each child, so siblings follow one another, while the other coordinate stays fixed for the
// level.
void PivotItemTree::writeItems(int column, int row, bool rowTree)
{
    if (!root)
        return;
    for (auto& child : root->children) {
        if (rowTree)
            child->writeRowItem(column, row);
        else
            child->writeColumnItem(column, row);
    }
}

// Column a is the item's level and r the next free row. On return r is just past the item's last
// line, including its subtotals. The column pass must already have run, because the kinds it left
// on data cells are respected here.
void PivotItem::writeRowItem(int a, int& r)
{
    CPivotTable& t = *tree->table;
    const PivotField* p = t.pivotFieldOf(cacheField);
    const int d = int(t.dataFields.size());
    const int dfc = cellColumn(t.dataArea.first);
    const int dlc = cellColumn(t.dataArea.last);
    const int dlr = cellRow(t.dataArea.last);
    const bool dataOnRows = t.dataAxis == 1;
    // With no column fields there are no column items to tell the data columns apart, so the row
    // items themselves must put the data field index on each data cell.
    const bool dataOnColumnsAlone = t.dataAxis == 2 && t.colFields.empty();
    {
        CPivotCellInfo& info = t.cellInfoAt(a, r);
        info.rowItem = this;
        info.kind = CPivotCellInfo::KindItem;
        t.writeText(a, r, captionValue());
    }
    // The header cells of the item's span; later items and subtotal lines take theirs.
    const int span = itemSpan(*this, t, dataOnRows);
    for (int row = r + 1; row < r + span && row <= dlr; ++row) {
        CPivotCellInfo& info = t.cellInfoAt(a, row);
        info.rowItem = this;
        info.kind = CPivotCellInfo::KindItem;
    }
    if (p && p->fillDownLabels) {
        // k is the number of lines to fill per leaf. A leaf without data on rows has a single line
        // and needs no repeats, hence 0. With leafCount() of 3 and two data fields on rows, fill
        // is 6 and rows r + 1 to r + 5 repeat the caption.
        const int k = dataOnRows ? d : (children.empty() ? 0 : 1);
        const int fill = k * leafCount();
        for (int row = r + 1; row < r + fill; ++row)
            t.writeText(a, row, captionValue());
    }
    if (children.empty()) {
        if (dataOnColumnsAlone) {
            for (int i = 0; i < d; ++i) {
                CPivotCellInfo& info = t.cellInfoAt(a + 1 + i, r);
                info.rowItem = this;
                if (!info.kind)
                    info.kind = CPivotCellInfo::KindData;
                info.dataFieldIndex = quint32(i);
            }
            r += 1;
        } else if (dataOnRows) {
            // Each leaf takes one row per data field. The column after the item holds the data
            // field's caption, so the values begin at a + 2.
            for (int i = 0; i < d; ++i) {
                CPivotCellInfo& caption = t.cellInfoAt(a + 1, r + i);
                caption.kind = CPivotCellInfo::KindDataField;
                caption.rowItem = this;
                caption.dataFieldIndex = quint32(i);
                t.writeText(a + 1, r + i, CValue(t.dataFieldCaption(quint32(i), false)));
                for (int c = a + 2; c <= dlc; ++c) {
                    CPivotCellInfo& info = t.cellInfoAt(c, r + i);
                    info.rowItem = this;
                    // The column pass may already have marked this cell as part of a column
                    // subtotal. Only an unset kind becomes plain data, otherwise that subtotal
                    // would be lost.
                    if (!info.kind)
                        info.kind = CPivotCellInfo::KindData;
                    info.dataFieldIndex = quint32(i);
                }
            }
            r += d;
        } else {
            for (int c = a + 1; c <= dlc; ++c) {
                CPivotCellInfo& info = t.cellInfoAt(c, r);
                info.rowItem = this;
                if (!info.kind)
                    info.kind = CPivotCellInfo::KindData;
            }
            r += 1;
        }
        return;
    }
    // r has not moved yet, so the first child starts on the same row as this item's caption, one
    // column to the right. The subtotal lines follow after the last child.
    for (auto& child : children)
        child->writeRowItem(a + 1, r);
    if (!p)
        return;
    const bool explicitKind = !p->defaultSubtotal;
    // Labels the current row r as a subtotal and tags all label columns up to the data area, so
    // call it before r advances. An i of -1 means the line belongs to no single data field and
    // leaves the index as it is.
    auto line = [&](quint32 s, int i, const QString& text) {
        CPivotCellInfo& head = t.cellInfoAt(a, r);
        head.kind = CPivotCellInfo::KindSubtotal;
        head.rowItem = this;
        head.aggregation = s;
        if (i >= 0)
            head.dataFieldIndex = quint32(i);
        t.writeText(a, r, CValue(text));
        for (int c = a + 1; c < dfc; ++c) {
            CPivotCellInfo& info = t.cellInfoAt(c, r);
            info.kind = CPivotCellInfo::KindSubtotal;
            info.rowItem = this;
            info.aggregation = s;
            if (i >= 0)
                info.dataFieldIndex = quint32(i);
        }
    };
    // Each subtotal function takes one row, or one row per data field when the data fields are on
    // rows. This must agree with itemSpan, which reserved the item's header cells.
    for (quint32 s : p->subtotals) {
        if (dataOnColumnsAlone) {
            line(s, -1, subtotalCaption(s, explicitKind));
            for (int i = 0; i < d; ++i) {
                CPivotCellInfo& info = t.cellInfoAt(dfc + i, r);
                info.rowItem = this;
                info.kind = CPivotCellInfo::KindDataSubtotalRow;
                info.aggregation = s;
                info.dataFieldIndex = quint32(i);
            }
            r += 1;
        } else if (dataOnRows) {
            for (int i = 0; i < d; ++i) {
                line(s, i, subtotalLineText(t, *this, p, s, quint32(i)));
                for (int c = dfc; c <= dlc; ++c) {
                    CPivotCellInfo& info = t.cellInfoAt(c, r);
                    info.rowItem = this;
                    // The kind is set without a check, unlike for leaves. Where a row subtotal
                    // crosses a column subtotal, the row pass runs second, so its kind and
                    // aggregation win.
                    info.kind = CPivotCellInfo::KindDataSubtotalRow;
                    info.aggregation = s;
                    info.dataFieldIndex = quint32(i);
                }
                r += 1;
            }
        } else {
            line(s, -1, subtotalCaption(s, explicitKind));
            // The data field index is left alone here, as the column pass set it when the data
            // fields are spread over column items.
            for (int c = dfc; c <= dlc; ++c) {
                CPivotCellInfo& info = t.cellInfoAt(c, r);
                info.rowItem = this;
                info.kind = CPivotCellInfo::KindDataSubtotalRow;
                info.aggregation = s;
            }
            r += 1;
        }
    }
}

// The counterpart of writeRowItem with the axes swapped: r is the level and c the next free
// column, which ends just past the item's subtotals. It runs before the row pass, so the records
// it leaves on data cells hold only the column side.
void PivotItem::writeColumnItem(int& c, int r)
{
    CPivotTable& t = *tree->table;
    const PivotField* p = t.pivotFieldOf(cacheField);
    const int d = int(t.dataFields.size());
    const int dfr = cellRow(t.dataArea.first);
    const int dlr = cellRow(t.dataArea.last);
    const int dlc = cellColumn(t.dataArea.last);
    const bool dataOnColumns = t.dataAxis == 2;
    // The data fields are stacked on rows but no row field exists, so no row item will write their
    // indexes and the column items do it.
    const bool dataOnRowsAlone = t.dataAxis == 1 && t.rowFields.empty();
    {
        CPivotCellInfo& info = t.cellInfoAt(c, r);
        info.columnItem = this;
        info.kind = CPivotCellInfo::KindItem;
        info.dataFieldIndex = 0;
        t.writeText(c, r, captionValue());
    }
    const int span = itemSpan(*this, t, dataOnColumns);
    for (int column = c + 1; column < c + span && column <= dlc; ++column) {
        CPivotCellInfo& info = t.cellInfoAt(column, r);
        info.columnItem = this;
        info.kind = CPivotCellInfo::KindItem;
    }
    if (p && p->fillDownLabels) {
        // Same rule as for rows: the caption is repeated over d columns per leaf, or one per leaf
        // under a parent, and not at all for a single-column leaf.
        const int k = dataOnColumns ? d : (children.empty() ? 0 : 1);
        const int fill = k * leafCount();
        for (int column = c + 1; column < c + fill; ++column)
            t.writeText(column, r, captionValue());
    }
    if (children.empty()) {
        if (dataOnColumns) {
            // Each leaf widens to one column per data field. The caption goes in the row below the
            // item, and the cells from r + 2 down to the last data row belong to that field.
            for (int i = 0; i < d; ++i) {
                CPivotCellInfo& caption = t.cellInfoAt(c + i, r + 1);
                caption.kind = CPivotCellInfo::KindDataField;
                caption.columnItem = this;
                caption.dataFieldIndex = quint32(i);
                t.writeText(c + i, r + 1, CValue(t.dataFieldCaption(quint32(i), false)));
                for (int row = r + 2; row <= dlr; ++row) {
                    CPivotCellInfo& info = t.cellInfoAt(c + i, row);
                    info.columnItem = this;
                    if (!info.kind)
                        info.kind = CPivotCellInfo::KindData;
                    info.dataFieldIndex = quint32(i);
                }
            }
            c += d;
        } else if (dataOnRowsAlone) {
            for (int i = 0; i < d; ++i) {
                CPivotCellInfo& info = t.cellInfoAt(c, r + 1 + i);
                info.columnItem = this;
                if (!info.kind)
                    info.kind = CPivotCellInfo::KindData;
                info.dataFieldIndex = quint32(i);
            }
            c += 1;
        } else {
            for (int row = r + 1; row <= dlr; ++row) {
                CPivotCellInfo& info = t.cellInfoAt(c, row);
                info.columnItem = this;
                if (!info.kind)
                    info.kind = CPivotCellInfo::KindData;
            }
            c += 1;
        }
        return;
    }
    // Children sit one row lower and start in this item's own column, since c has not moved yet.
    for (auto& child : children)
        child->writeColumnItem(c, r + 1);
    if (!p)
        return;
    const bool explicitKind = !p->defaultSubtotal;
    // Writes the caption at the item's level and tags the header cells beneath it down to the row
    // above the data. writeGrandTotalCaptions later scans upward from that row and finds the
    // subtotal's aggregation there.
    auto head = [&](quint32 s, int i, const QString& text) {
        CPivotCellInfo& info = t.cellInfoAt(c, r);
        info.kind = CPivotCellInfo::KindSubtotal;
        info.columnItem = this;
        info.aggregation = s;
        if (i >= 0)
            info.dataFieldIndex = quint32(i);
        t.writeText(c, r, CValue(text));
        for (int row = r + 1; row < dfr; ++row) {
            CPivotCellInfo& below = t.cellInfoAt(c, row);
            below.kind = CPivotCellInfo::KindSubtotal;
            below.columnItem = this;
            below.aggregation = s;
            if (i >= 0)
                below.dataFieldIndex = quint32(i);
        }
    };
    for (quint32 s : p->subtotals) {
        if (dataOnRowsAlone) {
            head(s, -1, subtotalCaption(s, explicitKind));
            for (int i = 0; i < d; ++i) {
                CPivotCellInfo& info = t.cellInfoAt(c, dfr + i);
                info.columnItem = this;
                // Row leaves keep this kind and only add their item, while row subtotals and their
                // aggregation replace it at the crossings.
                info.kind = CPivotCellInfo::KindDataSubtotalCol;
                info.aggregation = s;
                info.dataFieldIndex = quint32(i);
            }
            c += 1;
        } else if (dataOnColumns) {
            for (int i = 0; i < d; ++i) {
                head(s, i, subtotalLineText(t, *this, p, s, quint32(i)));
                for (int row = dfr; row <= dlr; ++row) {
                    CPivotCellInfo& info = t.cellInfoAt(c, row);
                    info.columnItem = this;
                    info.kind = CPivotCellInfo::KindDataSubtotalCol;
                    info.aggregation = s;
                    info.dataFieldIndex = quint32(i);
                }
                c += 1;
            }
        } else {
            head(s, -1, subtotalCaption(s, explicitKind));
            for (int row = dfr; row <= dlr; ++row) {
                CPivotCellInfo& info = t.cellInfoAt(c, row);
                info.columnItem = this;
                info.kind = CPivotCellInfo::KindDataSubtotalCol;
                info.aggregation = s;
            }
            c += 1;
        }
    }
}

QString CPivotTable::dataFieldCaption(quint32 index, bool cacheFieldName) const
{
    // An index out of range gives a visible marker text instead of an access past the end. With
    // cacheFieldName set the source field's name is returned, or an empty string when that field
    // can't be found.
    if (dataFields.empty() || index >= dataFields.size())
        return QStringLiteral("MISSING");
    const PivotDataField& data = dataFields[index];
    if (!cacheFieldName)
        return data.name;
    const CPivotCacheField* field = cacheField(data.fld);
    return field ? field->name : QString();
}

void CPivotTable::writeHeaders()
{
    const int lc = cellColumn(location.first);
    const int lr = cellRow(location.first);
    writePageFields();
    writeFieldCaptions();
    // Columns go before rows: row leaves preserve kinds that are already set and row subtotals
    // overwrite them. Swapping the two calls would change which subtotal wins where they cross.
    columnTree.writeItems(lc + firstDataCol, lr + 1, false);
    rowTree.writeItems(lc, cellRow(dataArea.first), true);
    const int d = int(dataFields.size());
    // Without data fields there are no headings or grand totals to write; the item captions above
    // are still in place.
    if (d == 0)
        return;
    const int dfc = cellColumn(dataArea.first);
    const int dfr = cellRow(dataArea.first);
    // No column item exists to carry the headings, so they go in the row above the data. Besides
    // the text, the records matter: the grand total row looks them up to learn the data field of
    // each column.
    if (colFields.empty()) {
        const int n = dataAxis == 2 ? d : 1;
        for (int i = 0; i < n && dfr > 1; ++i) {
            CPivotCellInfo& info = cellInfoAt(dfc + i, dfr - 1);
            info.kind = CPivotCellInfo::KindDataField;
            info.dataFieldIndex = quint32(i);
            writeText(dfc + i, dfr - 1, CValue(dataFieldCaption(quint32(i), false)));
        }
    }
    // The same for a table without row fields, with the headings in the column left of the data.
    // The dfc > 1 test keeps the write inside the sheet, whose columns count from 1.
    if (rowFields.empty()) {
        const int n = dataAxis == 1 ? d : 1;
        for (int i = 0; i < n && dfc > 1; ++i) {
            CPivotCellInfo& info = cellInfoAt(dfc - 1, dfr + i);
            info.kind = CPivotCellInfo::KindDataField;
            info.dataFieldIndex = quint32(i);
            writeText(dfc - 1, dfr + i, CValue(dataFieldCaption(quint32(i), false)));
        }
    }
    writeGrandTotalCaptions();
}

void CPivotTable::writePageFields()
{
    const int n = int(pageFields.size());
    if (n == 0)
        return;
    const int lc = cellColumn(location.first);
    // Page fields stand above the table with one free row between. For a table starting at row 5
    // with two page fields, r0 is 2: they take rows 2 and 3, and row 4 stays empty. Starting at
    // row 3 gives 0, so nothing is written.
    const int r0 = cellRow(location.first) - n - 1;
    if (r0 < 1) {
        log(LogError, QStringLiteral("Invalid pageRow %1").arg(r0));
        return;
    }
    for (int k = 0; k < n; ++k) {
        const int r = r0 + k;
        const quint32 fld = pageFields[size_t(k)].fld;
        CPivotCacheField* field = cacheField(int(fld));
        // An unknown field ends the whole loop; page fields written before it remain.
        if (!field) {
            log(LogError, QStringLiteral("Invalid pageField %1").arg(fld));
            return;
        }
        const PivotField* pivotField = fld < pivotFields.size() ? pivotFields[fld].get() : nullptr;
        const QString caption = pivotField && !pivotField->name.isEmpty() ? pivotField->name : field->name;
        writeText(lc, r, CValue(caption));
        CPivotCellInfo& label = cellInfoAt(lc, r);
        label.kind = CPivotCellInfo::KindPageFilterCaption;
        label.cacheField = field;
        CPivotCellInfo& value = cellInfoAt(lc + 1, r);
        value.kind = CPivotCellInfo::KindPageFilter;
        value.cacheField = field;
        // A field without a filter of its own still needs a caption, which comes from a temporary
        // filter built just for this text.
        if (const CPivotFieldFilter* filter = findFilter(fld))
            writeText(lc + 1, r, filter->caption());
        else
            writeText(lc + 1, r, CPivotFieldFilter(this, fld).caption());
    }
}

void CPivotTable::writeFieldCaptions()
{
    auto write = [&](const std::vector<qint32>& fields, int column, int row) {
        for (qint32 index : fields) {
            CPivotCacheField* field = cacheField(index);
            // A field index that doesn't resolve uses up no column, so the next caption moves into
            // its place.
            if (!field)
                continue;
            CPivotCellInfo& info = cellInfoAt(column, row);
            info.kind = CPivotCellInfo::KindItemFilter;
            info.cacheField = field;
            // Indexed without a check, so each field that resolves in the cache must also have an
            // entry in pivotFields.
            const PivotField* pivotField = pivotFields[size_t(index)].get();
            writeText(column, row, CValue(pivotField->name.isEmpty() ? field->name : pivotField->name));
            ++column;
        }
    };
    // Row field captions share the row directly above the data, while column field captions take
    // the table's first row, starting at the first data column.
    if (cellRow(dataArea.first) > 1)
        write(rowFields, cellColumn(location.first), cellRow(dataArea.first) - 1);
    write(colFields, cellColumn(dataArea.first), cellRow(location.first));
}

void CPivotTable::writeGrandTotalCaptions()
{
    const int d = int(dataFields.size());
    const int lc = cellColumn(location.first);
    const int lr = cellRow(location.first);
    const int nc = cellColumn(location.last);
    const int nr = cellRow(location.last);
    const int dfc = cellColumn(dataArea.first);
    const int dfr = cellRow(dataArea.first);
    const int dlc = cellColumn(dataArea.last);
    const int dlr = cellRow(dataArea.last);
    auto& map = sheet->store().pivotCells;
    // The map covers the whole sheet, so a record counts only if it belongs to this table.
    auto ownRecord = [&](int c, int r) -> const CPivotCellInfo* {
        const CPivotCellInfo* info = map.find(c, r);
        return info && info->table == this ? info : nullptr;
    };
    // A total crossing a subtotal line keeps that subtotal's function. Elsewhere the data field's
    // own function applies, or sum if the index is out of range.
    auto aggregationOf = [&](const CPivotCellInfo& found, quint32 index) {
        if (found.kind == CPivotCellInfo::KindSubtotal)
            return found.aggregation;
        return index < dataFields.size() ? quint32(dataFields[index].subtotal) : quint32(PivotSum);
    };
    // Total columns add up across column items, so they need column fields; in the same way the
    // total rows need row fields.
    const bool columnTotals = colGrandTotals && !colFields.empty();
    const bool rowTotals = rowGrandTotals && !rowFields.empty();
    if (columnTotals) {
        const int captionRow = lr < dfr ? lr + 1 : lr;
        const int count = dataAxis == 2 ? d : 1;
        for (int i = 0; i < count; ++i) {
            // Totals occupy the last count columns of the table. With nc = 10 and two data fields
            // on columns, they are columns 9 and 10.
            const int g = nc - count + 1 + i;
            writeText(g, captionRow,
                      CValue(dataAxis == 2 ? loadString("strPivTotalOf") + dataFieldCaption(quint32(i), false)
                                           : loadString("strPivotGrandTotal")));
            for (int j = dfr; j <= dlr; ++j) {
                const CPivotCellInfo* found = nullptr;
                // Searches leftward from the data area for the nearest label, which is the most
                // deeply nested one and so describes exactly this row.
                for (int c = dfc - 1; c >= lc && !found; --c)
                    found = ownRecord(c, j);
                if (!found || found->kind < CPivotCellInfo::KindItem ||
                    found->kind > CPivotCellInfo::KindDataField)
                    continue;
                // found points into the map that cellInfoAt works on, so the values are copied
                // before the total's record is requested.
                const CPivotCellInfo copy = *found;
                CPivotCellInfo& info = cellInfoAt(g, j);
                info.kind = CPivotCellInfo::KindDataTotalRow;
                info.rowItem = copy.rowItem;
                // With data on columns each total column stands for one data field; otherwise the
                // field comes from the row's label.
                info.dataFieldIndex = dataAxis == 2 ? quint32(i) : copy.dataFieldIndex;
                info.aggregation = aggregationOf(copy, info.dataFieldIndex);
            }
        }
    }
    // Total rows mirror the total columns: they fill the last rows of the table, and each cell
    // takes its item and aggregation from the nearest header above the data.
    if (rowTotals) {
        const int count = dataAxis == 1 ? d : 1;
        for (int i = 0; i < count; ++i) {
            const int g = nr - count + 1 + i;
            writeText(lc, g,
                      CValue(dataAxis == 1 ? loadString("strPivTotalOf") + dataFieldCaption(quint32(i), false)
                                           : loadString("strPivotGrandTotal")));
            for (int j = dfc; j <= dlc; ++j) {
                const CPivotCellInfo* found = nullptr;
                for (int r = dfr - 1; r >= lr && !found; --r)
                    found = ownRecord(j, r);
                if (!found || found->kind < CPivotCellInfo::KindItem ||
                    found->kind > CPivotCellInfo::KindDataField)
                    continue;
                const CPivotCellInfo copy = *found;
                CPivotCellInfo& info = cellInfoAt(j, g);
                info.kind = CPivotCellInfo::KindDataTotalCol;
                info.columnItem = copy.columnItem;
                info.dataFieldIndex = dataAxis == 1 ? quint32(i) : copy.dataFieldIndex;
                info.aggregation = aggregationOf(copy, info.dataFieldIndex);
            }
        }
    }
    if (columnTotals && rowTotals) {
        // The corner's data field index runs along the direction that has several totals. With one
        // total column and the data ending at row 20, rows 21 and 22 give 0 and 1; with several
        // columns, the offset from dlc counts instead.
        const bool oneColumn = nc - dlc == 1;
        for (int c = dlc + 1; c <= nc; ++c) {
            for (int r = dlr + 1; r <= nr; ++r) {
                CPivotCellInfo& info = cellInfoAt(c, r);
                info.kind = CPivotCellInfo::KindDataTotalGeneral;
                info.dataFieldIndex = quint32(oneColumn ? r - dlr - 1 : c - dlc - 1);
            }
        }
    }
}

} // namespace KS
