#pragma once

#include "sheet/formula/formula.h"
#include "sheet/store/cell_map.h"
#include "sheet/store/custom_cell_info.h"
#include "sheet/store/merged_cells.h"
#include "sheet/store/pivot_cell_info.h"
#include "sheet/style/cell_style.h"
#include "sheet/value/value.h"

#include <vector>

namespace KS {

class CSheet;
struct CellStyle;
class CNumberFormat;
struct CellComment;
class CDataSource;
class CMFCRule;
class CHyperlink;
class CValidationConstraint;
class CConditioning;
class LockFormulaEntry;

using ConditionalFormatList = std::vector<CMFCRule*>;
using ConditioningList = std::vector<CConditioning*>;

// Frees a cell's conditionings, the last first, then their list. Defined with
// the conditionings, so that the store needs no more than their name.
struct ConditioningListOwned
{
    static constexpr bool owns = true;
    static void destroy(ConditioningList* list);
};

// Deletes the vector, never the rules it points to.
struct CellMapOwnedListOnly
{
    static constexpr bool owns = true;
    static void destroy(ConditionalFormatList* list) { delete list; }
};

// One map per kind of cell data of a sheet, in a fixed order.
class CCellStore
{
public:
    explicit CCellStore(CSheet* owner);
    ~CCellStore();
    CCellStore(const CCellStore&) = delete;
    CCellStore& operator=(const CCellStore&) = delete;

    void clear();

    // Structural edits: moves every kind of content of source to destination (same
    // column, count rows apart) and hands back source's style for the caller to
    // apply once merges have moved; area is the edited block.
    CellStyle moveCell(CellAddress source, CellAddress destination, const CellRange& area, int count);
    // Empties a vacated cell and gives it the default style.
    void resetCell(CellAddress cell);

    // Highest column and row holding anything but pivot cells; 0 when empty.
    int maxUsedColumn() const;
    int maxUsedRow() const;

    CSheet* owner;
    CCellMap<CValue> values;
    CCellMap<CFormula*, CellMapOwned> formulas;
    CCellMap<const CellStyle*> styles;
    CCellMap<const CNumberFormat*> numberFormats;
    CCellMap<CCustomCellInfo*, CellMapOwned> cellInfos;
    CMergedCells mergedCells;
    CCellMap<const CellComment*> comments;
    CCellMap<CDataSource*> dataSources;
    CCellMap<LockFormulaEntry*> lockRules;
    CCellMap<ConditionalFormatList*, CellMapOwnedListOnly> conditionalFormats;
    CCellMap<CPivotCellInfo*, CellMapOwned> pivotCells;
    CCellMap<CHyperlink*> hyperlinks;
    CCellMap<ConditioningList*, ConditioningListOwned> conditionings;
    CCellMap<CValidationConstraint*> validations;
};

} // namespace KS
