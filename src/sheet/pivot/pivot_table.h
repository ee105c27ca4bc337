#pragma once

#include "sheet/value/cell_address.h"

#include <QString>

namespace KS {

class CSheet;
struct Cell;
struct CellRenderStyle;

// A pivot table of a sheet, owned by the sheet's pivot list; a sheet copy does not copy it.
class CPivotTable
{
public:
    CPivotTable(CSheet* sheet, const QString& name) : m_sheet(sheet), m_name(name) {}
    virtual ~CPivotTable();
    CPivotTable(const CPivotTable&) = delete;
    CPivotTable& operator=(const CPivotTable&) = delete;

    CSheet* sheet() const { return m_sheet; }
    const QString& name() const { return m_name; }
    // Fills the render style of a cell of the table with the table style's part
    // for that cell.
    virtual void applyTableStyle(const Cell& cell, CellRenderStyle& style) const;
    // Places the table's cells after its cache or its source changed.
    virtual void layout();

    qint32 cacheId = -1;
    CellRange location;
    CellRange pageFieldRange;

private:
    CSheet* m_sheet;
    QString m_name;
};

} // namespace KS
