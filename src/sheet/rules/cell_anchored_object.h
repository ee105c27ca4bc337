#pragma once

#include "sheet/value/cell_address.h"
#include "sheet/value/value.h"

#include <QString>

namespace KS {

class CSheet;
class CFormula;
class CFormatSettings;

// Signed distance of an asking cell from an object's anchor.
struct CellOffset
{
    qint32 columns = 0;
    qint32 rows = 0;

    bool operator==(const CellOffset& other) const { return columns == other.columns && rows == other.rows; }
};

// An object defined at one cell and consulted from others: it evaluates itself
// for an asking cell moved by that cell's offset from the anchor. The sheet owns
// it; the cell maps only point to it.
class CCellAnchoredObject
{
public:
    explicit CCellAnchoredObject(const Cell& anchorCell) : anchor(anchorCell) {}

    // Rows from area's first row down, within its columns, moved by count on the
    // edited sheet; owner is the sheet holding the object.
    virtual void shiftReferences(CSheet* owner, CSheet* edited, const CellRange& area, int count) = 0;
    virtual ~CCellAnchoredObject();
    virtual void renameSheet(const QString& oldName, const QString& newName) = 0;

    CellOffset offsetTo(const Cell& cell) const;
    // The formula's value for the asking cell, a final reference read as its value.
    CValue evaluateAt(const Cell& cell, CFormula& formula) const;
    // The formula as seen from the asking cell, printed with "=" in the workbook's
    // conventions and formula language, or in the given ones.
    QString formulaTextAt(const Cell& cell, const CFormula& formula) const;
    QString formulaTextAt(const Cell& cell, const CFormula& formula, const CFormatSettings& settings,
                          int language) const;

    // The object's references follow the edit; its anchor moves when it lies on
    // the edited sheet in the area's columns, not below the sheet's last used row
    // (taken before cells move): at or below the first row for an insertion,
    // below the last row for a deletion.
    static void shiftRows(CCellAnchoredObject& object, CSheet* visited, CSheet* edited, const CellRange& area,
                          int count);

    Cell anchor;

protected:
    CCellAnchoredObject(const CCellAnchoredObject&) = default;
    CCellAnchoredObject& operator=(const CCellAnchoredObject&) = default;
};

} // namespace KS
