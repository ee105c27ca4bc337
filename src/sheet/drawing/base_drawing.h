#pragma once

#include "sheet/value/cell_address.h"

#include <QString>

namespace KS {

class CSheet;

// A picture or chart placed over a sheet; the sheet owns it.
class CBaseDrawing
{
public:
    explicit CBaseDrawing(CSheet* sheet) : m_sheet(sheet) {}
    virtual ~CBaseDrawing();
    CBaseDrawing(const CBaseDrawing&) = delete;
    CBaseDrawing& operator=(const CBaseDrawing&) = delete;

    CSheet* sheet() const { return m_sheet; }

    // Follows rows inserted (count > 0) or deleted (count < 0) at the block of the edited sheet.
    virtual void shiftReferences(CSheet* edited, const CellRange& block, int count);

protected:
    CSheet* m_sheet;
};

} // namespace KS
