/*
 * Lets an object written for one anchor cell answer for other cells. The signed distance from the
 * anchor goes to the formula, which evaluates or prints itself as moved by it. Row edits shift the
 * references and the anchor together.
 */
#include "sheet/rules/cell_anchored_object.h"

#include "sheet/formula/formula.h"
#include "sheet/formula/formula_workbook.h"
#include "sheet/numfmt/format_settings_repository.h"
#include "sheet/store/cell_store.h"
#include "sheet/store/sheet_access.h"

namespace KS {

CCellAnchoredObject::~CCellAnchoredObject() = default;

// Sheets are not compared. Anchor B2 and cell D5 give 2 columns and 3 rows.
CellOffset CCellAnchoredObject::offsetTo(const Cell& cell) const
{
    return CellOffset{cell.column() - anchor.column(), cell.row() - anchor.row()};
}

CValue CCellAnchoredObject::evaluateAt(const Cell& cell, CFormula& formula) const
{
    const CellOffset d = offsetTo(cell);
    return formula.evaluate(&cell, false, d.columns, d.rows);
}

void CCellAnchoredObject::shiftRows(CCellAnchoredObject& object, CSheet* visited, CSheet* edited,
                                    const CellRange& area, int count)
{
    // This runs before the early returns because an object anchored on another sheet may still
    // refer to the edited one.
    object.shiftReferences(visited, edited, area, count);
    if (!edited || object.anchor.sheet != edited || count == 0)
        return;
    const int column = object.anchor.column(), row = object.anchor.row();
    if (column < cellColumn(area.first) || column > cellColumn(area.last) ||
        row > cellStore(edited).maxUsedRow())
        return;
    // With area rows 3 to 5, a count of -3 moves an anchor from row 6 to 3 and leaves one in row
    // 4; a count of 3 moves row 3 to 6.
    const bool moves = count > 0 ? row >= cellRow(area.first) : row > cellRow(area.last);
    const int moved = row + count;
    // Anchors never leave the grid.
    if (moves && moved >= 1 && moved <= kMaxRow)
        object.anchor.address = makeCellAddress(column, moved);
}

QString CCellAnchoredObject::formulaTextAt(const Cell& cell, const CFormula& formula) const
{
    if (const CFormulaWorkbook* book = formula.workbook())
        return formulaTextAt(cell, formula, book->culture(), book->language());
    // Looked up once, on the first call for a formula that has no workbook.
    static const CFormatSettings fileSettings =
        formatSettingsRepository().formatSettings(QStringLiteral("en-US"));
    return formulaTextAt(cell, formula, fileSettings, LanguageEN);
}

QString CCellAnchoredObject::formulaTextAt(const Cell& cell, const CFormula& formula,
                                           const CFormatSettings& settings, int language) const
{
    const CellOffset d = offsetTo(cell);
    return formula.toString(settings, language, true, d.columns, d.rows, formulaSheet(cell.sheet));
}

} // namespace KS
