#pragma once

#include "sheet/value/cell_address.h"

#include <QString>

namespace KS {

class CFormulaSheet;

// Stored form of one cell or range reference of a formula, defined name, data
// source or pivot cache. first or last 0 means the reference is invalid (#REF!).
struct FormulaReference
{
    CellAddress first = 0;
    CellAddress last = 0;
    QString sheetName; // empty: the sheet of the holder
    // Bits 0-3: RangeFlags; bits 4-7 belong to the formula engine and are kept.
    quint8 flags = 0;

    bool isValid() const { return first != 0 && last != 0; }
    bool isSingleCell() const;
    bool isWholeColumns() const { return KS::isWholeColumns(first, last); }
    bool isWholeRows() const { return KS::isWholeRows(first, last); }

    void invalidate();
    void offset(const CFormulaSheet* context, int dc, int dr, bool onlyContextSheet);
    void shiftRows(const CFormulaSheet* editedSheet, const CellRange& area, int count,
                   bool unnamedOnEditedSheet);
    void moveBy(int dc, int dr);
    void renameSheet(const QString& oldName, const QString& newName);
    bool hasRelativePart() const;

    QString toText(const QString& sheetNameToWrite, int language, bool asSingleCell) const;
    QString toText(int language, bool asSingleCell) const;
    QString toText() const;

    bool operator==(const FormulaReference& other) const
    {
        return first == other.first && last == other.last && sheetName == other.sheetName &&
               flags == other.flags;
    }
};

} // namespace KS
