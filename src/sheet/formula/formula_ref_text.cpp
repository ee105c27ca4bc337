/*
 * Writes a formula reference as text: an invalid one becomes the localized reference error, while
 * the shorter overloads supply the reference's own sheet name, and the one without arguments also
 * English and the single-cell form for a single cell.
 */
#include "sheet/a1_reference.h"
#include "sheet/formula/formula_ref.h"
#include "sheet/formula/localized_names.h"

namespace KS {

QString FormulaReference::toText(const QString& sheetNameToWrite, int language, bool asSingleCell) const
{
    if (!isValid())
        return localizedName(ErrorRef, language);
    if (asSingleCell)
        return sheetCellText(sheetNameToWrite, first, flags & FirstColumnAbsolute, flags & FirstRowAbsolute);
    return sheetRangeText(sheetNameToWrite, CellRange{first, last}, flags);
}

QString FormulaReference::toText(int language, bool asSingleCell) const
{
    return toText(sheetName, language, asSingleCell);
}

QString FormulaReference::toText() const
{
    return toText(sheetName, LanguageEN, isSingleCell());
}

} // namespace KS
