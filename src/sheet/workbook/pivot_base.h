#pragma once

#include "sheet/value/cell_address.h"

#include <QString>

namespace KS {

struct CellRenderStyle;
struct CellStyle;

// A pivot table as its sheet and workbook hold and drive it; the pivot folder
// builds on the workbook, so the workbook sees no more of a table than this.
class CBasePivotTable
{
public:
    CBasePivotTable() = default;
    virtual ~CBasePivotTable();
    CBasePivotTable(const CBasePivotTable&) = delete;
    CBasePivotTable& operator=(const CBasePivotTable&) = delete;

    // Follows rows inserted (count > 0) or deleted (count < 0) at the block.
    virtual void shiftRows(const CellRange& block, int count) = 0;
    // The table style's part for a cell inside the location or the page-field rows.
    virtual void renderStyle(const Cell& cell, const CellStyle* base, CellRenderStyle& result) const = 0;
    // Lays the table out into its sheet's cells again; false when it does not fit.
    virtual bool layout() = 0;

    // Plain data, as every painted cell asks whether a table holds it.
    CellRange location;
    CellRange pageArea;
};

// A pivot cache as the workbook keeps and refreshes it.
class CBasePivotCache
{
public:
    CBasePivotCache() = default;
    virtual ~CBasePivotCache();
    CBasePivotCache(const CBasePivotCache&) = delete;
    CBasePivotCache& operator=(const CBasePivotCache&) = delete;

    // Rebuilds the cache from its source cells.
    virtual bool refresh() = 0;
    virtual void renameSheet(const QString& oldName, const QString& newName) = 0;
    // True when no pivot table uses the cache any more.
    virtual bool isOrphan() const = 0;
};

} // namespace KS
