/*
 * Evaluates formulas that set a condition on a whole sheet or on one row or column header. Each
 * create() returns an object only if its text compiled; evaluate() then runs the formula at the
 * home cell and reduces the result to true or false. The base class shifts, renames and copies the
 * formula, and the header kind adds a target that has to follow row edits and copies. A target of
 * zero means that its row was deleted.
 */
#include "sheet/rules/conditioning.h"

#include "core/localization/localization.h"
#include "sheet/formula/formula.h"
#include "sheet/formula/formula_sheet.h"
#include "sheet/formula/formula_workbook.h"
#include "sheet/store/cell_store.h"
#include "sheet/store/sheet_access.h"
#include "sheet/value/a1_reference.h"

namespace KS {

namespace {

// Columns and rows count from 1, so 0 is outside.
bool insideGrid(int column, int row)
{
    return column >= 1 && column <= kMaxColumn && row >= 1 && row <= kMaxRow;
}

} // namespace

CConditioning::~CConditioning() = default;

void ConditioningListOwned::destroy(ConditioningList* list)
{
    CellMapOwnedVector::destroy(list);
}

// Asks only that a formula and a home sheet exist, not whether the formula itself is valid.
bool CConditioning::isValid() const
{
    return m_formula && home.sheet;
}

void CConditioning::setFormula(std::unique_ptr<CFormula> formula)
{
    m_formula = std::move(formula);
}

bool CConditioning::evaluate() const
{
    if (!m_formula || !home.sheet)
        return false;
    // The offsets are zero because the formula is written for the home cell and is not asked from
    // other cells.
    return conditionResultIsTrue(m_formula->evaluate(&home, false, 0, 0));
}

void CConditioning::shiftReferences(const CellRange& area, int count)
{
    // The home sheet is passed as both owner and edited sheet, so this serves edits made on the
    // home sheet itself. The home cell is not moved here.
    if (m_formula && m_formula->isValid() && home.sheet)
        m_formula->shiftReferences(formulaSheet(home.sheet), formulaSheet(home.sheet), area, count);
}

void CConditioning::renameSheet(const QString& oldName, const QString& newName)
{
    if (m_formula)
        m_formula->renameSheet(oldName, newName);
}

// The block and source sheet are ignored here; the header kind overrides this method to use them.
CConditioning* CConditioning::cloneToSheet(const Cell& cell, int columnOffset, int rowOffset,
                                           const CellRange&, const CSheet*) const
{
    return cloneAt(cell, columnOffset, rowOffset);
}

std::unique_ptr<CFormula> CConditioning::cloneFormulaMoved(const Cell& cell, int columnOffset,
                                                           int rowOffset) const
{
    if (!m_formula)
        return nullptr;
    std::unique_ptr<CFormula> copy =
        m_formula->cloneMoved(formulaSheet(cell.sheet), columnOffset, rowOffset, nullptr, false);
    // If the target sheet yields no workbook, the copy keeps the one cloneMoved() left it with.
    if (CFormulaWorkbook* workbook = formulaWorkbook(cell.sheet))
        copy->setWorkbook(workbook);
    return copy;
}

QString CSheetConditioning::typeName() const
{
    return loadString("strSheet");
}

QString CSheetConditioning::targetText() const
{
    return home.sheet ? formulaSheet(home.sheet)->name() : QString();
}

CConditioning* CSheetConditioning::cloneAt(const Cell& cell, int columnOffset, int rowOffset) const
{
    auto* copy = new CSheetConditioning(cell);
    copy->m_formula = cloneFormulaMoved(cell, columnOffset, rowOffset);
    return copy;
}

// Returns null when the text does not compile; otherwise the caller owns the new object.
CSheetConditioning* CSheetConditioning::create(const Cell& home, const QString& text,
                                               const CFormatSettings& settings, int language, QString& error)
{
    std::unique_ptr<CFormula> formula =
        compileConditioningFormula(formulaWorkbook(home.sheet), text, settings, language, error);
    if (!formula)
        return nullptr;
    auto* conditioning = new CSheetConditioning(home);
    conditioning->m_formula = std::move(formula);
    return conditioning;
}

QString CHeaderConditioning::typeName() const
{
    return loadString(isWholeColumnTarget() ? "strColumn" : "strRow");
}

QString CHeaderConditioning::targetText() const
{
    return rangeText(CellRange{targetFirst, targetLast}, targetFlags);
}

// The target must be exactly one header: C:C or 4:4 passes, C:D does not.
bool CHeaderConditioning::isValid() const
{
    if (!CConditioning::isValid())
        return false;
    const bool column = isWholeColumnTarget() && cellColumn(targetFirst) == cellColumn(targetLast);
    const bool row = isWholeRowTarget() && cellRow(targetFirst) == cellRow(targetLast);
    return column || row;
}

void CHeaderConditioning::shiftReferences(const CellRange& area, int count)
{
    // The formula is shifted first, so it follows the edit even when the target stays or is
    // cleared below.
    CConditioning::shiftReferences(area, count);
    if (!isWholeRowTarget() || targetFirst == 0)
        return;
    const int r0 = cellRow(area.first);
    const int first = cellRow(targetFirst), last = cellRow(targetLast);
    // An edit that starts below the target does not touch it.
    if (r0 > first)
        return;
    // Deleting rows 3 to 5 gives r0 = 3 and count = -3, so a target at row 3, 4 or 5 is below 6
    // and is cleared, while row 6 moves up to 3.
    if (count < 0 && first < r0 - count) {
        // Its row was deleted: it hides nothing any more.
        targetFirst = targetLast = 0;
        return;
    }
    // If either end would leave the grid, the whole target stays.
    if (first + count < 1 || last + count > kMaxRow)
        return;
    targetFirst = makeCellAddress(cellColumn(targetFirst), first + count);
    targetLast = makeCellAddress(cellColumn(targetLast), last + count);
}

// The state is not carried over: the copy's formula may give another result at its new home, so it
// has to be evaluated again.
void CHeaderConditioning::copyTargetTo(CHeaderConditioning& copy) const
{
    copy.targetFirst = targetFirst;
    copy.targetLast = targetLast;
    copy.targetFlags = targetFlags;
    copy.state = NotEvaluated;
}

namespace {

// A copy's target moved by whole columns or rows; it stays where it was when
// the move would leave the grid.
void moveTarget(CHeaderConditioning& c, int dc, int dr)
{
    const int c1 = cellColumn(c.targetFirst) + dc, c2 = cellColumn(c.targetLast) + dc;
    const int r1 = cellRow(c.targetFirst) + dr, r2 = cellRow(c.targetLast) + dr;
    // Both corners are checked before either is written, so a target is never half moved.
    if (!insideGrid(c1, r1) || !insideGrid(c2, r2))
        return;
    c.targetFirst = makeCellAddress(c1, r1);
    c.targetLast = makeCellAddress(c2, r2);
}

} // namespace

CConditioning* CHeaderConditioning::cloneAt(const Cell& cell, int columnOffset, int rowOffset) const
{
    auto* copy = new CHeaderConditioning(cell);
    copy->m_formula = cloneFormulaMoved(cell, columnOffset, rowOffset);
    copyTargetTo(*copy);
    // An absolute mark on either end pins the target: copied two columns to the right, C:C becomes
    // E:E but $C:$C stays.
    if (isWholeColumnTarget() && columnOffset != 0 &&
        !(targetFlags & (FirstColumnAbsolute | LastColumnAbsolute)))
        moveTarget(*copy, columnOffset, 0);
    else if (isWholeRowTarget() && rowOffset != 0 && !(targetFlags & (FirstRowAbsolute | LastRowAbsolute)))
        moveTarget(*copy, 0, rowOffset);
    return copy;
}

// Unlike cloneAt(), this moves the target even when it is marked absolute, and it adjusts the
// formula with regard to the block and its source sheet.
CConditioning* CHeaderConditioning::cloneToSheet(const Cell& cell, int columnOffset, int rowOffset,
                                                 const CellRange& block, const CSheet* sourceSheet) const
{
    auto* copy = new CHeaderConditioning(cell);
    if (m_formula) {
        // A cell without a sheet has no workbook to offer, so the formula's own is used.
        CFormulaWorkbook* workbook = cell.sheet ? formulaWorkbook(cell.sheet) : m_formula->workbook();
        copy->m_formula = m_formula->clone(workbook, nullptr);
        copy->m_formula->moveReferences(formulaSheet(cell.sheet), columnOffset, rowOffset, block,
                                        formulaSheet(sourceSheet));
    }
    copyTargetTo(*copy);
    if (isWholeColumnTarget())
        moveTarget(*copy, columnOffset, 0);
    else if (isWholeRowTarget())
        moveTarget(*copy, 0, rowOffset);
    return copy;
}

// The rows alone decide. 7:7 starts below row 1 and gives row 7; C:C runs from row 1 to kMaxRow
// and gives column 3; 1:1 starts at row 1 but ends there, so it gives row 1.
HeaderKey CHeaderConditioning::headerTarget() const
{
    HeaderKey key;
    key.sheet = home.sheet;
    if (cellRow(targetFirst) != 1) {
        key.isRow = true;
        key.index = cellRow(targetFirst);
    } else if (cellRow(targetLast) == kMaxRow) {
        key.index = cellColumn(targetFirst);
    } else {
        key.isRow = true;
        key.index = 1;
    }
    return key;
}

CHeaderConditioning* CHeaderConditioning::create(const Cell& home, const QString& text,
                                                 const CellRange& target, RangeFlags flags,
                                                 const CFormatSettings& settings, int language,
                                                 QString& error)
{
    // Held by a unique_ptr so that a failed compile frees it. The target is not checked here;
    // isValid() tells whether it is one whole row or column.
    auto conditioning = std::make_unique<CHeaderConditioning>(home);
    conditioning->targetFirst = target.first;
    conditioning->targetLast = target.last;
    conditioning->targetFlags = normalizeHeaderTargetFlags(target, flags);
    conditioning->m_formula =
        compileConditioningFormula(formulaWorkbook(home.sheet), text, settings, language, error);
    if (!conditioning->m_formula)
        return nullptr;
    return conditioning.release();
}

// Gives both ends of a header target the same absolute mark. If they differ, both become absolute,
// so $C:C turns into $C:$C; equal marks are left alone.
RangeFlags normalizeHeaderTargetFlags(const CellRange& target, RangeFlags flags)
{
    const bool columnMarksDiffer = bool(flags & FirstColumnAbsolute) != bool(flags & LastColumnAbsolute);
    const bool rowMarksDiffer = bool(flags & FirstRowAbsolute) != bool(flags & LastRowAbsolute);
    if (isWholeColumns(target.first, target.last) && columnMarksDiffer)
        return RangeFlags(flags | FirstColumnAbsolute | LastColumnAbsolute);
    if (isWholeRows(target.first, target.last) && rowMarksDiffer)
        return RangeFlags(flags | FirstRowAbsolute | LastRowAbsolute);
    return flags;
}

std::unique_ptr<CFormula> compileConditioningFormula(CFormulaWorkbook* workbook, const QString& text,
                                                     const CFormatSettings& settings, int language,
                                                     QString& error)
{
    if (text.isEmpty()) {
        error = loadString("strEmptyFormula");
        return nullptr;
    }
    // The leading "=" is optional: "A1>0" and "=A1>0" compile alike.
    const QString formulaText = text.startsWith(QLatin1Char('=')) ? text : QLatin1Char('=') + text;
    // The false stands where setFromText() passes allowsSheetReferences(), so these formulas are
    // parsed without leave to refer to other sheets.
    std::unique_ptr<CellContent> content =
        CellContent::parse(workbook, formulaText, settings, language, false, 0, error);
    if (content && !content->isFormula()) // "=" alone
        error = loadString("strErrorInvalidFormula");
    // The formula is taken out of the content, which is destroyed on return.
    return std::unique_ptr<CFormula>(content ? content->takeFormula() : nullptr);
}

} // namespace KS
