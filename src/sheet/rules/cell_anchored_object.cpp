#include "sheet/rules/cell_anchored_object.h"

#include "sheet/formula/formula.h"
#include "sheet/formula/formula_workbook.h"
#include "sheet/numfmt/format_settings_repository.h"

namespace KS {

CCellAnchoredObject::~CCellAnchoredObject() = default;

CellOffset CCellAnchoredObject::offsetTo(const Cell& cell) const
{
    return CellOffset{cell.column() - anchor.column(), cell.row() - anchor.row()};
}

QString CCellAnchoredObject::formulaTextAt(const Cell& cell, const CFormula& formula) const
{
    if (const CFormulaWorkbook* book = formula.workbook())
        return formulaTextAt(cell, formula, book->formatSettings(), book->formulaLanguage());
    static const CFormatSettings fileSettings =
        formatSettingsRepository().formatSettings(QStringLiteral("en-US"));
    return formulaTextAt(cell, formula, fileSettings, LanguageEN);
}

QString CCellAnchoredObject::formulaTextAt(const Cell& cell, const CFormula& formula,
                                           const CFormatSettings& settings, int language) const
{
    const CellOffset d = offsetTo(cell);
    return formula.toString(settings, language, true, d.columns, d.rows, cell.sheet);
}

} // namespace KS
