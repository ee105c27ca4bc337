/*
 * Evaluates conditions of one or two operands, and lock entries that apply such a condition
 * relative to an anchor cell. Parsed text or ready operands fill a condition, isValid() decides
 * whether it can be used, and evaluate() compares the cell with the operands moved by the given
 * offsets. A lock entry turns the asking cell into its offset from the anchor and passes that on.
 * Sheet renames and row edits reach the formula operands through one shared visitor, and a lock
 * entry also moves its anchor.
 */
#include "sheet/rules/conditional_formula.h"

#include "sheet/formula/formula.h"
#include "sheet/formula/formula_workbook.h"
#include "sheet/store/cell_store.h"
#include "sheet/store/sheet_access.h"

namespace KS {

namespace {

// An unset operand stays unset in the copy; a set one is cloned for the given workbook.
std::unique_ptr<CellContent> copyOperand(const CellContent* operand, CFormulaWorkbook* workbook)
{
    if (!operand)
        return nullptr;
    return std::make_unique<CellContent>(operand->clone(workbook, false));
}

// Values that evaluate() does not compare: one of them on either side makes a comparison false,
// for NotEqual and NotBetween too.
bool isErrorOrReference(const CValue& v)
{
    return v.isError() || v.isReference();
}

} // namespace

bool conditionResultIsTrue(const CValue& result)
{
    if (result.isBoolean())
        return result.boolean();
    // Filtered out ahead of the numeric comparison, so the text "1" is false although the number 1
    // is true.
    if (result.isString() || result.isError() || result.isReference())
        return false;
    CValue zero;
    zero.setNumber(0.0);
    return CValue::compare(result, zero, false) != 0;
}

CConditionalFormula::~CConditionalFormula() = default;

// The operands are cloned into this condition's own workbook, which does not change, so the source
// may belong to another one.
void CConditionalFormula::assign(const CConditionalFormula& source)
{
    if (&source == this)
        return;
    m_kind = source.m_kind;
    m_operator = source.m_operator;
    m_first = copyOperand(source.m_first.get(), m_workbook);
    // needsSecondOperand() reads the kind and operator copied above, so they must be set first. A
    // second operand stored with an operator such as Equal is dropped here.
    m_second = needsSecondOperand() ? copyOperand(source.m_second.get(), m_workbook) : nullptr;
}

CConditionalFormula* CConditionalFormula::clone(CFormulaWorkbook* workbook) const
{
    auto* copy = new CConditionalFormula(workbook);
    copy->assign(*this);
    return copy;
}

// Repeats the base body with the derived type; a copy made by the base version would no longer
// allow references to other sheets.
CConditionalFormula* CConditionalFormulaLock::clone(CFormulaWorkbook* workbook) const
{
    auto* copy = new CConditionalFormulaLock(workbook);
    copy->assign(*this);
    return copy;
}

// Stores the parts unchecked, with kind and op narrowed to a byte; callers can ask isValid()
// afterwards. The caller owns the result.
CConditionalFormula* CConditionalFormula::create(CFormulaWorkbook* workbook, int kind, int op,
                                                 std::unique_ptr<CellContent> first,
                                                 std::unique_ptr<CellContent> second)
{
    auto* condition = new CConditionalFormula(workbook);
    condition->m_kind = quint8(kind);
    condition->m_operator = quint8(op);
    condition->m_first = std::move(first);
    condition->m_second = std::move(second);
    return condition;
}

// The old operands, kind and operator are replaced before parsing, so a failed call does not bring
// the earlier condition back. An empty first text is not parsed, and the call then returns false
// because a condition needs its first operand.
bool CConditionalFormula::setFromText(const CFormatSettings& settings, int language, int kind, int op,
                                      const QString& firstText, const QString& secondText, QString& error)
{
    m_first.reset();
    m_second.reset();
    m_kind = quint8(kind);
    m_operator = quint8(op);
    // Only comparisons pass this flag, since their operands may be constants; isValid() requires a
    // formula for an expression.
    const int flags = kind == CellValue ? CellContent::NumberLiteralAsValue : 0;
    if (!firstText.isEmpty()) {
        m_first = CellContent::parse(m_workbook, firstText, settings, language, allowsSheetReferences(),
                                     flags, error);
        if (!m_first)
            return false;
    }
    if (needsSecondOperand()) {
        m_second = CellContent::parse(m_workbook, secondText, settings, language, allowsSheetReferences(),
                                      flags, error);
        if (!m_second)
            return false;
    }
    return isValid();
}

// Culture and language come from the workbook, so this overload needs a non-null one.
bool CConditionalFormula::setFromText(int kind, int op, const QString& firstText, const QString& secondText,
                                      QString& error)
{
    return setFromText(m_workbook->culture(), m_workbook->language(), kind, op, firstText, secondText, error);
}

// The first operand is required for every kind. Between and NotBetween need both operands, while
// an expression must be a single formula with no second operand.
bool CConditionalFormula::isValid() const
{
    if (!m_first)
        return false;
    if (m_kind == CellValue)
        return !needsSecondOperand() || m_second;
    if (m_kind == Expression)
        return m_first->isFormula() && !m_second;
    return true;
}

bool CConditionalFormula::hasRelativeReferences() const
{
    if (m_first && m_first->hasRelativeReferences())
        return true;
    // create() can store a second operand that the operator does not use; it must not count here,
    // as evaluate() does not read it.
    return needsSecondOperand() && m_second && m_second->hasRelativeReferences();
}

QString CConditionalFormula::operatorName(int op)
{
    switch (op) {
    case Between:
        return QStringLiteral("between");
    case NotBetween:
        return QStringLiteral("notBetween");
    case Equal:
        return QStringLiteral("equal");
    case NotEqual:
        return QStringLiteral("notEqual");
    case GreaterThan:
        return QStringLiteral("greaterThan");
    case LessThan:
        return QStringLiteral("lessThan");
    case GreaterThanOrEqual:
        return QStringLiteral("greaterThanOrEqual");
    case LessThanOrEqual:
        return QStringLiteral("lessThanOrEqual");
    default:
        return QString();
    }
}

// The offsets affect formulas only; a constant is returned as stored. A missing operand gives a
// default CValue.
CValue CConditionalFormula::operandValue(const CellContent* operand, const Cell& cell, int columnOffset,
                                         int rowOffset) const
{
    if (!operand)
        return CValue();
    if (CFormula* f = operand->formula())
        return f->evaluate(&cell, false, columnOffset, rowOffset);
    if (const CValue* v = operand->value())
        return *v;
    return CValue();
}

bool CConditionalFormula::evaluate(const Cell& cell, int columnOffset, int rowOffset) const
{
    if (!isValid())
        return false;
    // An expression does not read the cell's own value; the cell only gives the formula its
    // position.
    if (m_kind == Expression)
        return conditionResultIsTrue(operandValue(m_first.get(), cell, columnOffset, rowOffset));

    const CValue v = cell.sheet ? cell.value() : CValue();
    const CValue a = operandValue(m_first.get(), cell, columnOffset, rowOffset);
    if (m_operator == Between || m_operator == NotBetween) {
        const CValue b = operandValue(m_second.get(), cell, columnOffset, rowOffset);
        if (isErrorOrReference(v) || isErrorOrReference(a) || isErrorOrReference(b))
            return false;
        // The bounds may come in either order. With operands 10 and 1 and a cell value of 5, lo is
        // 1 and hi is 10, so Between holds. Both ends belong to the range, so a value of 10 is
        // also in it.
        const bool ordered = CValue::compare(a, b, false) <= 0;
        const CValue& lo = ordered ? a : b;
        const CValue& hi = ordered ? b : a;
        const bool in = CValue::compare(lo, v, false) <= 0 && CValue::compare(v, hi, false) <= 0;
        return m_operator == Between ? in : !in;
    }
    if (isErrorOrReference(v) || isErrorOrReference(a))
        return false;
    // One three-way result serves the remaining operators: 3 against 5 gives a negative c, so
    // LessThan, LessThanOrEqual and NotEqual hold.
    const int c = CValue::compare(v, a, false);
    switch (m_operator) {
    case Equal:
        return c == 0;
    case NotEqual:
        return c != 0;
    case GreaterThan:
        return c > 0;
    case LessThan:
        return c < 0;
    case GreaterThanOrEqual:
        return c >= 0;
    case LessThanOrEqual:
        return c <= 0;
    default:
        // Between and NotBetween have returned above, so only a value outside the enum gets here.
        return false;
    }
}

// Passing isValid() also guarantees that m_first is set, which the unchecked access below relies
// on. Constants are skipped, as they hold no references.
template <typename Visit> void CConditionalFormula::forEachFormulaOperand(Visit visit)
{
    if (!isValid())
        return;
    if (CFormula* f = m_first->formula())
        visit(*f);
    if (needsSecondOperand() && m_second) {
        if (CFormula* f = m_second->formula())
            visit(*f);
    }
}

void CConditionalFormula::renameSheet(const QString& oldName, const QString& newName)
{
    forEachFormulaOperand([&](CFormula& f) { f.renameSheet(oldName, newName); });
}

// Owner and edited sheet are passed separately because a lock condition may refer to a sheet other
// than its own.
void CConditionalFormula::shiftReferences(const CSheet* ownerSheet, const CSheet* editedSheet,
                                          const CellRange& area, int count)
{
    const CFormulaSheet* owner = formulaSheet(ownerSheet);
    const CFormulaSheet* edited = formulaSheet(editedSheet);
    forEachFormulaOperand([&](CFormula& f) { f.shiftReferences(owner, edited, area, count); });
}

QString CConditionalFormula::firstOperandText(const CFormatSettings& settings, int language, int columnOffset,
                                              int rowOffset, const CSheet* sheet, bool withEquals) const
{
    return m_first
               ? m_first->text(settings, language, columnOffset, rowOffset, formulaSheet(sheet), withEquals)
               : QString();
}

QString CConditionalFormula::secondOperandText(const CFormatSettings& settings, int language,
                                               int columnOffset, int rowOffset, const CSheet* sheet,
                                               bool withEquals) const
{
    return m_second
               ? m_second->text(settings, language, columnOffset, rowOffset, formulaSheet(sheet), withEquals)
               : QString();
}

LockFormulaEntry::LockFormulaEntry(const Cell& anchorCell)
    : anchor(anchorCell), condition(formulaWorkbook(anchorCell.sheet))
{
}

LockFormulaEntry::LockFormulaEntry(CFormulaWorkbook* workbook, const CConditionalFormulaLock& source)
    : condition(workbook)
{
    condition.assign(source);
}

// The references keep their written form and now count from the new anchor. If A1's condition
// reads a relative C1, a clone at A5 reads C1 for A5 and C2 for A6.
LockFormulaEntry* LockFormulaEntry::clone(const Cell& newAnchor) const
{
    auto* copy = new LockFormulaEntry(newAnchor);
    copy->condition.assign(condition);
    return copy;
}

CellOffset LockFormulaEntry::offsetOf(const Cell& cell) const
{
    return CellOffset{cell.column() - anchor.column(), cell.row() - anchor.row()};
}

// A condition that is not valid evaluates to false, so its cells count as not locked.
bool LockFormulaEntry::isLocked(const Cell& cell) const
{
    const CellOffset d = offsetOf(cell);
    return condition.evaluate(cell, d.columns, d.rows);
}

void LockFormulaEntry::renameSheet(const QString& oldName, const QString& newName)
{
    condition.renameSheet(oldName, newName);
}

void LockFormulaEntry::shiftReferences(CSheet* ownerSheet, CSheet* editedSheet, const CellRange& area,
                                       int count)
{
    condition.shiftReferences(ownerSheet, editedSheet, area, count);
    // The limit is read from the store at the time of the call, so the result depends on whether
    // this runs before or after the cells move.
    if (editedSheet)
        moveAnchor(cellStore(editedSheet).maxUsedRow(), editedSheet, area, count);
}

// The area's own last row is the limit here: with area rows 2 to 5, an anchor in row 8 stays,
// while shiftReferences() may move it.
void LockFormulaEntry::shiftAnchor(const CSheet* sheet, const CellRange& area, int count)
{
    moveAnchor(cellRow(area.last), sheet, area, count);
}

void LockFormulaEntry::moveAnchor(int lastRow, const CSheet* sheet, const CellRange& area, int count)
{
    if (!anchor.sheet || anchor.sheet != sheet)
        return;
    const int c = anchor.column(), r = anchor.row();
    if (c < cellColumn(area.first) || c > cellColumn(area.last) || r < cellRow(area.first) || r > lastRow)
        return;
    // A count of 2 with an area starting at row 4 takes an anchor from row 4 to 6. A result
    // outside the grid leaves it where it was.
    const int moved = r + count;
    // An anchor never leaves the grid.
    if (moved >= 1 && moved <= kMaxRow)
        anchor.address = makeCellAddress(c, moved);
}

// The offset is the one isLocked() uses, so the text shows the references that are evaluated for
// this cell.
QString LockFormulaEntry::firstOperandText(const CFormatSettings& settings, int language, const Cell& cell,
                                           bool withEquals) const
{
    const CellOffset d = offsetOf(cell);
    return condition.firstOperandText(settings, language, d.columns, d.rows, cell.sheet, withEquals);
}

QString LockFormulaEntry::secondOperandText(const CFormatSettings& settings, int language, const Cell& cell,
                                            bool withEquals) const
{
    const CellOffset d = offsetOf(cell);
    return condition.secondOperandText(settings, language, d.columns, d.rows, cell.sheet, withEquals);
}

} // namespace KS
