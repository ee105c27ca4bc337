/*
 * Lays a pivot table out on its sheet. layout() empties the cells of the previous pass, narrows
 * the cache records by the filters, groups them into a row tree and a column tree, and plans a
 * range from the line counts of those trees. The plan becomes the new location once it fits the
 * grid and meets no other pivot table; headers and data cells are written after that. cellInfoAt()
 * marks a cell with a record of its table, and clearLayout() finds the cells to empty by these
 * records, not by location. Record lists stay in ascending order throughout, which the grouping
 * depends on.
 */
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_field_filter.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/workbook.h"

#include <QHash>
#include <algorithm>

namespace KS {

namespace {

// Distributes the records of item over the children of the level's field.
void buildLevel(PivotItem& item, const std::vector<CPivotCacheField*>& fields, size_t level,
                const std::vector<quint32>& filtered, const CPivotTable& table)
{
    item.children.clear();
    // Ends the recursion; with no fields on the axis it also leaves the root as the single item of
    // the tree.
    if (level >= fields.size())
        return;
    CPivotCacheField* field = fields[level];
    // The cache is dereferenced unchecked, so a tree may be built only after layout() has found
    // one.
    const CPivotCacheDefinition& cache = *table.cacheDefinition;
    const int column = cache.recordColumnOf(field);
    const PivotField* pivotField = table.pivotFieldOf(field);
    QHash<qint32, PivotItem*> byIndex;
    auto childFor = [&](qint32 index) {
        // operator[] inserts null for a new index, which marks the child as still to be made. The
        // raw pointers stay valid while item.children grows, because the vector moves the
        // unique_ptrs and not the items.
        PivotItem*& child = byIndex[index];
        if (!child) {
            auto made = std::make_unique<PivotItem>();
            made->tree = item.tree;
            made->parent = &item;
            made->cacheField = field;
            made->itemIndex = index;
            // Index -1, or one past the end of the field's items, keeps an empty value.
            if (index >= 0 && size_t(index) < field->items.size())
                made->value = field->items[size_t(index)];
            child = made.get();
            item.children.push_back(std::move(made));
        }
        return child;
    };
    auto indexOf = [&](quint32 record) {
        // A field without a record column sends its records to index -1, so they end up together
        // in one child.
        return column >= 0 ? cache.records[record].items[size_t(column)] : qint32(-1);
    };
    if (pivotField && pivotField->showAll) {
        // Every item met anywhere in the filtered data shows under this item.
        size_t own = 0;
        // Walks two ascending lists side by side, so own moves only forward. With filtered {0, 2,
        // 5, 7} and item.records {2, 7}, all four records make sure their child exists, but only 2
        // and 7 are added to one; a child met only through 0 or 5 stays without records.
        for (quint32 record : filtered) {
            PivotItem* child = childFor(indexOf(record));
            while (own < item.records.size() && item.records[own] < record)
                ++own;
            if (own < item.records.size() && item.records[own] == record)
                child->records.push_back(record);
        }
    } else {
        // Here a child exists only for items found in this parent's own records. Children stand in
        // order of first appearance until sort() runs.
        for (quint32 record : item.records)
            childFor(indexOf(record))->records.push_back(record);
    }
    if (level + 1 < fields.size()) {
        for (auto& child : item.children)
            buildLevel(*child, fields, level + 1, filtered, table);
    }
}

// Sorts the children by value, then each child's own children. Siblings share one cacheField, so
// the first gives the sort type for the group; with no pivot field, or a type other than
// PivotSortDescending, the order is ascending. Items that compare equal keep the order in which
// buildLevel() met them.
void sortChildren(PivotItem& item, const CPivotTable& table)
{
    if (item.children.empty())
        return;
    const PivotField* field = table.pivotFieldOf(item.children.front()->cacheField);
    const bool ascending = !field || field->sortType != PivotSortDescending;
    std::stable_sort(item.children.begin(), item.children.end(),
                     [ascending](const std::unique_ptr<PivotItem>& a, const std::unique_ptr<PivotItem>& b) {
                         return CValue::sortCompare(a->value, b->value, ascending) < 0;
                     });
    for (auto& child : item.children)
        sortChildren(*child, table);
}

} // namespace

// An item without children counts as one leaf, so a tree built without fields has one leaf, its
// root, while a tree without a root reports 0.
int PivotItem::leafCount() const
{
    if (children.empty())
        return 1;
    int n = 0;
    for (const auto& child : children)
        n += child->leafCount();
    return n;
}

// Stops at the first match on each branch. The field must not be null: the root's cacheField is
// null and would match it.
int PivotItem::countOfField(const CPivotCacheField* field) const
{
    if (cacheField == field)
        return 1;
    int n = 0;
    for (const auto& child : children)
        n += child->countOfField(field);
    return n;
}

void PivotItemTree::build(const std::vector<CPivotCacheField*>& fields, const std::vector<quint32>& records)
{
    root = std::make_unique<PivotItem>();
    root->tree = this;
    root->records = records;
    // The full list is passed a second time as filtered, because a showAll field needs items from
    // outside its parent's records.
    buildLevel(*root, fields, 0, records, *table);
}

void PivotItemTree::sort()
{
    if (root)
        sortChildren(*root, *table);
}

int PivotItemTree::leafCount() const
{
    return root ? root->leafCount() : 0;
}

int PivotItemTree::countOfField(const CPivotCacheField* field) const
{
    return root ? root->countOfField(field) : 0;
}

// Counts the levels below the root by following the first child of each item; 0 when there is no
// root or it has no children.
int PivotItemTree::depth() const
{
    int n = 0;
    for (const PivotItem* item = root.get(); item && !item->children.empty();
         item = item->children.front().get())
        ++n;
    return n;
}

// Returns this table's record for the cell, making it if needed. A cell holds one record, so that
// of another table is replaced after a log entry; from then on this table's clearLayout() empties
// the cell and the other's passes it by.
CPivotCellInfo& CPivotTable::cellInfoAt(int column, int row)
{
    auto& map = sheet->store().pivotCells;
    CPivotCellInfo* info = map.find(column, row);
    if (info && info->table == this)
        return *info;
    if (info) {
        log(LogDebug, QStringLiteral("Sheet %1: pivot %2 (%3) overlaps pivot %4 (%5)")
                          .arg(sheet->name(), name, partName, info->table ? info->table->name : QString(),
                               info->table ? info->table->partName : QString()));
    }
    info = new CPivotCellInfo(this);
    map.set(column, row, info);
    return *info;
}

void CPivotTable::writeText(int column, int row, const CValue& value)
{
    // A written cell always carries a record, so that the next pass clears it.
    cellInfoAt(column, row);
    sheet->store().values.set(column, row, value);
}

void CPivotTable::clearLayout()
{
    CCellStore& store = sheet->store();
    // Every cell the last pass wrote carries this table's record, wherever row
    // edits have moved it since.
    std::vector<CellAddress> cells;
    // The addresses are gathered first, so that the loop below can change pivotCells outside
    // forEach.
    store.pivotCells.forEach([&](CellAddress key, CPivotCellInfo* info) {
        if (info && info->table == this)
            cells.push_back(key);
    });
    for (CellAddress address : cells) {
        const int c = cellColumn(address);
        const int r = cellRow(address);
        Cell cell{sheet, address};
        CFormula* none = nullptr;
        if (store.formulas.find(c, r))
            cell.setFormula(none);
        store.values.set(c, r, CValue());
        store.styles.set(c, r, nullptr);
        store.numberFormats.set(c, r, nullptr);
        store.pivotCells.set(c, r, nullptr);
    }
}

// Returns the indexes of the records that pass every applied filter, in ascending order, as the
// merge in buildLevel() requires.
std::vector<quint32> CPivotTable::filteredRecords() const
{
    std::vector<quint32> result;
    const CPivotCacheDefinition& cache = *cacheDefinition;
    struct Applied
    {
        int column;
        const QSet<qint32>* shown;
    };
    std::vector<Applied> applied;
    for (const auto& filter : filters) {
        // An empty shownItems means no restriction, not that nothing is shown.
        if (filter->shownItems.isEmpty())
            continue;
        const CPivotCacheField* field = cacheField(int(filter->fieldIndex));
        if (!field || field->isCalculated())
            continue;
        const int column = cache.recordColumnOf(field);
        if (column >= 0)
            applied.push_back({column, &filter->shownItems});
    }
    result.reserve(cache.records.size());
    for (size_t r = 0; r < cache.records.size(); ++r) {
        bool pass = true;
        for (const Applied& a : applied) {
            if (!a.shown->contains(cache.records[r].items[size_t(a.column)])) {
                pass = false;
                break;
            }
        }
        if (pass)
            result.push_back(quint32(r));
    }
    return result;
}

// Returns the lines of an axis without and with the grand total. For example, 7 leaves under 3
// outer items with one subtotal each give 7 + 3 = 10 lines; two data fields on the axis double
// that to 20, and the grand total adds 2 more for 22.
std::pair<int, int> CPivotTable::axisLineCount(const std::vector<qint32>& axisFields,
                                               const PivotItemTree& tree, bool dataOnAxis,
                                               bool grandTotalsOn) const
{
    const int m = dataOnAxis ? int(dataFields.size()) : 1;
    if (axisFields.empty())
        return {m, m};
    int lines = tree.leafCount();
    // The innermost field is left out, as its items are the leaves already counted.
    for (size_t i = 0; i + 1 < axisFields.size(); ++i) {
        const int index = axisFields[i];
        if (index < 0 || size_t(index) >= pivotFields.size())
            continue;
        lines += int(pivotFields[size_t(index)]->subtotals.size()) * tree.countOfField(cacheField(index));
    }
    lines *= m;
    return {lines, grandTotalsOn ? lines + m : lines};
}

// Works out the range from the trees, which must be built first. Take location at column 2, row 3,
// one row field with 4 leaves, one column field with 3, two data fields on the column axis and
// both grand totals on. firstDataRow is 3 and firstDataCol 1; columns give {6, 8} and rows {4, 5}.
// The plan ends at column 10, row 10, and the data area covers columns 3 to 8, rows 6 to 9.
CellRange CPivotTable::planTabularLayout()
{
    const int lc = cellColumn(location.first);
    const int lr = cellRow(location.first);
    firstDataRow = columnTree.depth() + 1;
    if (dataAxis == 2 && !colFields.empty())
        ++firstDataRow;
    // Without column fields the depth is 0, so the data starts at offset 2 with a values row and
    // at 1 when it is hidden.
    if (dataAxis == 2 && !hideValuesRow && colFields.empty())
        ++firstDataRow;
    firstDataCol = rowTree.depth() + (dataAxis == 1 ? 1 : 0);
    const auto columns = axisLineCount(colFields, columnTree, dataAxis == 2, colGrandTotals);
    const auto rows = axisLineCount(rowFields, rowTree, dataAxis == 1, rowGrandTotals);
    dataColumnCount = quint32(columns.first);
    dataRowCount = quint32(rows.first);
    // Kept as plain integers: a table that would leave the grid is refused by the check.
    const qint64 lastColumn = qint64(lc) + firstDataCol + columns.second - 1;
    const qint64 lastRow = qint64(lr) + firstDataRow + rows.second - 1;
    dataArea.first = makeCellAddress(lc + firstDataCol, lr + firstDataRow);
    dataArea.last = makeCellAddress(int(qMin<qint64>(lc + firstDataCol + columns.first - 1, kMaxColumn)),
                                    int(qMin<qint64>(lr + firstDataRow + rows.first - 1, kMaxRow)));
    CellRange planned;
    planned.first = location.first;
    // A zero last address is the signal that checkNewLocation() reads as "does not fit".
    if (lastColumn > kMaxColumn || lastRow > kMaxRow) {
        planned.last = 0;
        return planned;
    }
    planned.last = makeCellAddress(int(lastColumn), int(lastRow));
    if (planned.last != location.last && !switchedToTabular) {
        log(LogDebug, QStringLiteral("TABULAR ------------------------------------------------- %1 (%2)")
                          .arg(partName, sheet->name()));
        log(LogDebug, QStringLiteral("Cols: %1 Leaves; %2")
                          .arg(rowTree.depth() + (dataAxis == 1 ? 1 : 0) + columns.second)
                          .arg(columnTree.leafCount()));
        log(LogDebug, QStringLiteral("Location: %1").arg(rangeText(location, 0)));
        log(LogDebug, QStringLiteral("NewLocation: %1").arg(rangeText(planned, 0)));
        log(LogDebug, QStringLiteral("FirstDataRow=%1  FirstDataCol=%2").arg(firstDataRow).arg(firstDataCol));
    }
    return planned;
}

// Gives each page field one row, two columns wide, and leaves one row free above the table. With
// the table at row 6 and 2 page fields the area is rows 3 to 4. The result is an empty range when
// the area would start above row 1.
CellRange CPivotTable::pageAreaOf(const CellRange& location, int pageFieldCount)
{
    if (pageFieldCount <= 0)
        return CellRange();
    const int c = cellColumn(location.first);
    const int r = cellRow(location.first);
    if (r - pageFieldCount - 1 < 1)
        return CellRange();
    return CellRange{makeCellAddress(c, r - pageFieldCount - 1), makeCellAddress(c + 1, r - 2)};
}

// Refuses a plan that left the grid or that meets the location or page area of another pivot table
// on the sheet. The first conflict found is the one named in error.
bool CPivotTable::checkNewLocation(const CellRange& newLocation, QString& error) const
{
    error.clear();
    if (!newLocation.last) {
        error = QStringLiteral("The pivot table %1 does not fit in the sheet").arg(name);
        return false;
    }
    for (const CPivotTable* other : sheet->pivotTables()) {
        if (other == this)
            continue;
        CellRange hit;
        CellRange meets;
        if (intersectRanges(other->location, newLocation, meets))
            hit = other->location;
        else if (intersectRanges(other->pageArea, newLocation, meets))
            hit = other->pageArea;
        else
            continue;
        error =
            loadString("strPivotNewLocationOverride").arg(other->name, sheetRangeText(sheet->name(), hit, 0));
        return false;
    }
    return true;
}

bool CPivotTable::layout()
{
    layoutError.clear();
    if (!cacheDefinition) {
        layoutError = QStringLiteral("Invalid pivot cache");
        layoutState = PivotNoCache;
        log(LogError, QStringLiteral("Pivot %1 (%2) has no cache: not laid out").arg(name, partName));
        return false;
    }
    // Runs before the remaining checks, so a table rejected below leaves no old cells behind.
    clearLayout();
    if (!location.first) {
        layoutError = QStringLiteral("Invalid pivot location");
        layoutState = PivotLocationRejected;
        return false;
    }
    if (cacheDefinition->fields.size() != pivotFields.size()) {
        // A table and a cache that disagree are not laid out (the refresh logged why).
        layoutError = QStringLiteral("Invalid pivot cache");
        layoutState = PivotNoCache;
        log(LogError, QStringLiteral("Pivot %1 (%2): %3 pivot fields for %4 cache fields: not laid out")
                          .arg(name, partName)
                          .arg(pivotFields.size())
                          .arg(cacheDefinition->fields.size()));
        // Items point at cache fields, so trees of an earlier pass are dropped here.
        rowTree.clear();
        columnTree.clear();
        return false;
    }
    const std::vector<quint32> records = filteredRecords();
    auto axisFields = [&](const std::vector<qint32>& indexes) {
        std::vector<CPivotCacheField*> fields;
        for (qint32 index : indexes) {
            if (CPivotCacheField* field = cacheField(index))
                fields.push_back(field);
            else
                logMessage(LogInfo, QStringLiteral("FIELD IS NULL"));
        }
        return fields;
    };
    rowTree.build(axisFields(rowFields), records);
    columnTree.build(axisFields(colFields), records);
    rowTree.sort();
    columnTree.sort();
    const CellRange planned = planTabularLayout();
    QString error;
    if (!checkNewLocation(planned, error)) {
        layoutError = error;
        log(LogInfo, layoutError);
        layoutState = PivotLocationRejected;
        rowTree.clear();
        columnTree.clear();
        return false;
    }
    layoutState = PivotLaidOut;
    // The location changes only now; a rejected plan leaves the old one in place.
    location = planned;
    pageArea = pageAreaOf(location, int(pageFields.size()));
    log(LogDebug,
        QStringLiteral("Location: %2  DataArea: %1")
            .arg(sheetRangeText(sheet->name(), dataArea, 0), sheetRangeText(sheet->name(), location, 0)));
    writeHeaders();
    writeDataCells(records);
    return true;
}

} // namespace KS
