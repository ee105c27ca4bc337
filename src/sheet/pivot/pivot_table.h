#pragma once

#include "sheet/cell_address.h"

#include <QString>

namespace KS {

class CSheet;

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

    qint32 cacheId = -1;
    CellRange location;
    CellRange pageFieldRange;

private:
    CSheet* m_sheet;
    QString m_name;
};

} // namespace KS
