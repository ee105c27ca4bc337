/*
 * Moves or empties the whole content of one cell across the containers of a sheet's store. Both
 * methods take a formula out of the dependency index before its place is overwritten, and mark the
 * cell dirty unless view updates are suspended. moveCell leaves the style container alone and
 * returns the source's style for the caller to apply.
 */
#include "sheet/store/cell_store.h"
#include "sheet/style/style_cache.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/structural_edit.h"
#include "sheet/workbook/workbook.h"

namespace KS {

CellStyle CCellStore::moveCell(CellAddress source, CellAddress destination, const CellRange& area, int count)
{
    const int sc = cellColumn(source), sr = cellRow(source);
    const int dc = cellColumn(destination), dr = cellRow(destination);
    CWorkbook* book = owner->workbook();
    // A copy, so it stays valid whatever happens to the source cell afterwards.
    CellStyle kept = owner->findCellStyle(sc, sr);
    if (book && !viewUpdatesSuspended(book))
        book->markCellDirtyAt(owner, destination);

    // Copies the pointer and leaves the source entry in place. A source without a format clears
    // the destination's.
    numberFormats.set(dc, dr, numberFormats.find(sc, sr));
    comments.set(dc, dr, comments.find(sc, sr));
    cellInfos.moveEntry(source, destination);
    cellInfos.invalidateExtents();

    if (CFormula* formula = formulas.find(sc, sr)) {
        // When the destination already holds this same formula it must stay filed.
        if (formulas.find(dc, dr) != formula)
            forgetFormulaAt(book, formulas, dc, dr);
        formulas.moveEntry(source, destination);
        formula->setPlace(owner, destination);
        // The index files a formula under the ranges it reads, not under its own
        // cell: only a formula whose ranges change is filed again.
        if (formula->referencesShiftedArea(owner, owner, area))
            refileFormula(book, formula, [&] { formula->shiftReferences(owner, owner, area, count); });
        else if (formula->flags() & CFormula::UsesReferenceNames)
            refileFormula(book, formula, [] {});
        formulas.invalidateExtents();
        // The last result does not travel with the formula: both cells lose their value.
        values.set(sc, sr, CValue());
        values.set(dc, dr, CValue());
    } else {
        // A plain value replaces whatever formula stood at the destination, so that formula leaves
        // the index before it is overwritten.
        forgetFormulaAt(book, formulas, dc, dr);
        formulas.set(dc, dr, nullptr);
        // Any stored entry moves, an empty value with a display kind included.
        values.moveEntry(source, destination);
        values.invalidateExtents();
    }

    lockRules.set(dc, dr, lockRules.find(sc, sr));
    validations.set(dc, dr, validations.find(sc, sr));
    dataSources.set(dc, dr, dataSources.find(sc, sr));
    hyperlinks.set(dc, dr, hyperlinks.find(sc, sr));

    if (ConditioningList* list = conditionings.find(sc, sr)) {
        conditionings.moveEntry(source, destination);
        conditionings.invalidateExtents();
        // Each conditioning keeps its own references and home cell, and both must follow the move
        // for its formula to be read from the right place.
        for (CConditioning* c : *list) {
            c->shiftReferences(area, count);
            c->home = Cell{owner, destination};
        }
    } else {
        conditionings.set(dc, dr, nullptr);
    }
    return kept;
}

void CCellStore::resetCell(CellAddress address)
{
    const int c = cellColumn(address), r = cellRow(address);
    CWorkbook* book = owner->workbook();
    if (book) {
        if (!viewUpdatesSuspended(book))
            book->markCellDirtyAt(owner, address);
        // Replacing the borders also resets the facing sides of the four neighbours, so no line of
        // the emptied cell is left on a shared edge.
        Cell{owner, address}.applyStyle(book->styleCache().defaultStyle, true);
    } else {
        // applyStyle stores nothing without a workbook, so the entry is erased directly.
        styles.set(c, r, nullptr);
    }
    forgetFormulaAt(book, formulas, c, r);
    formulas.set(c, r, nullptr);
    values.set(c, r, CValue());
    numberFormats.set(c, r, nullptr);
    comments.set(c, r, nullptr);
    validations.set(c, r, nullptr);
    dataSources.set(c, r, nullptr);
    hyperlinks.set(c, r, nullptr);
    lockRules.set(c, r, nullptr);
    cellInfos.set(c, r, nullptr);
    conditionings.set(c, r, nullptr);
}

} // namespace KS
