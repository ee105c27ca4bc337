/*
 * Stores the parts of a compiled formula and copies, moves and compares them. The compiler calls
 * reset, then appends codes whose operands are the indexes returned by the add methods. Codes find
 * their constants and references by position, so the order of those lists is part of the formula.
 * A linked formula is a separate owned object, and it may carry a further one, which is why
 * cloning recurses and moving walks a chain.
 */
#include "sheet/formula/formula.h"

#include <algorithm>
#include <cmath>

namespace KS {

namespace {

bool closeNumbers(double a, double b)
{
    // The tolerance is absolute up to magnitude 1 and relative above it: two numbers near 1000
    // count as equal when they differ by at most 1e-9.
    return std::fabs(a - b) <= std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
}

// Moves the valid references of one formula; false as soon as one leaves the grid.
bool offsetAll(std::vector<FormulaReference>& references, const CFormulaSheet* sheet, int dCol, int dRow,
               bool sameSheetOnly)
{
    for (FormulaReference& reference : references) {
        // A reference that was already invalid is passed over and does not count as a failure.
        if (!reference.isValid())
            continue;
        reference.offset(sheet, dCol, dRow, sameSheetOnly);
        if (!reference.isValid())
            return false;
    }
    return true;
}

} // namespace

CFormula::CFormula(CFormulaWorkbook* workbook, CSheet* owner, CellAddress cell)
    : m_workbook(workbook), m_owner(owner), m_cell(cell)
{
}

CFormula::~CFormula() = default;

// Workbook, owner and cell stay, because the compiler looks up defined names through them right
// after this call.
void CFormula::reset()
{
    m_linkedFormula.reset();
    m_codes.clear();
    m_references.clear();
    m_constants.reset();
    m_ifTables.clear();
    m_multitabGroup = nullptr;
    m_valid = false;
    m_reentryCount = 0;
    m_flags = 0;
}

const CFormula::IfTable* CFormula::ifTableAt(int position) const
{
    // The result points into m_ifTables, so it must not be kept across a reset or a new
    // compilation.
    for (const IfTable& table : m_ifTables) {
        if (!table.empty() && table.front() == position)
            return &table;
    }
    return nullptr;
}

quint16 CFormula::addNumberConstant(double value)
{
    if (!m_constants)
        m_constants = std::make_unique<std::vector<CValue>>();
    // Numbers and strings share this list and its numbering, hence the type test before each
    // comparison. In =0.5+0.5 both operands get index 0.
    for (size_t i = 0; i < m_constants->size(); ++i) {
        const CValue& entry = (*m_constants)[i];
        if (entry.isNumber() && closeNumbers(entry.number(), value))
            return quint16(i);
    }
    CValue entry;
    entry.setNumber(value);
    m_constants->push_back(std::move(entry));
    return quint16(m_constants->size() - 1);
}

quint16 CFormula::addStringConstant(const QString& text)
{
    if (!m_constants)
        m_constants = std::make_unique<std::vector<CValue>>();
    for (size_t i = 0; i < m_constants->size(); ++i) {
        const CValue& entry = (*m_constants)[i];
        if (entry.isString() && entry.text() == text)
            return quint16(i);
    }
    m_constants->push_back(CValue(text));
    return quint16(m_constants->size() - 1);
}

// Reuse follows sameReference, so A1 and $A$1 get separate entries while all invalid references
// share the first one.
quint16 CFormula::addReference(const FormulaReference& reference)
{
    for (size_t i = 0; i < m_references.size(); ++i) {
        if (sameReference(m_references[i], reference))
            return quint16(i);
    }
    m_references.push_back(reference);
    return quint16(m_references.size() - 1);
}

void CFormula::appendCode(int opcode, int operand)
{
    m_codes.push_back(makeFormulaCode(opcode, operand));
}

bool CFormula::sameReference(const FormulaReference& a, const FormulaReference& b)
{
    // Two invalid references are equal whatever their other fields hold; an invalid one never
    // equals a valid one.
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && !b.isValid();
    // The low four flag bits are the absolute marks of both corners; other bits do not affect
    // equality.
    return a.first == b.first && a.last == b.last && (a.flags & 0x0F) == (b.flags & 0x0F) &&
           a.sheetName.compare(b.sheetName, Qt::CaseInsensitive) == 0;
}

// Leaves out workbook, place, evaluation state, reentry count and linked formula, which clone sets
// or leaves at their defaults. The multitab group pointer is shared, not duplicated.
void CFormula::copyContentTo(CFormula& copy) const
{
    copy.m_codes = m_codes;
    copy.m_references = m_references;
    if (m_constants)
        copy.m_constants = std::make_unique<std::vector<CValue>>(*m_constants);
    copy.m_ifTables = m_ifTables;
    copy.m_valid = m_valid;
    copy.m_flags = m_flags;
    copy.m_multitabGroup = m_multitabGroup;
}

std::unique_ptr<CFormula> CFormula::clone(CFormulaWorkbook* workbook, const Cell* cell) const
{
    if (!workbook)
        workbook = m_workbook;
    auto copy = std::make_unique<CFormula>(workbook, cell ? cell->sheet : nullptr, cell ? cell->address : 0);
    copy->m_state = StateSettled;
    copyContentTo(*copy);
    // Recurses, so the whole chain is copied for the same workbook and cell.
    if (m_linkedFormula)
        copy->m_linkedFormula = m_linkedFormula->clone(workbook, cell);
    return copy;
}

CFormula* CFormula::clone(CFormulaWorkbook* workbook, CSheet* owner, CellAddress cell) const
{
    const Cell place{owner, cell};
    // Without an owner the cell address is dropped too. The caller owns the returned pointer.
    return clone(workbook, owner ? &place : nullptr).release();
}

std::unique_ptr<CFormula> CFormula::cloneMoved(const CFormulaSheet* sheet, int dCol, int dRow,
                                               const Cell* cell, bool sameSheetOnly) const
{
    std::unique_ptr<CFormula> copy = clone(m_workbook, cell);
    if (dCol == 0 && dRow == 0)
        return copy;
    // The copy is returned even when a reference leaves the grid; that reference is then invalid
    // in it, and the walk stops there.
    for (CFormula* f = copy.get(); f; f = f->m_linkedFormula.get()) {
        if (!offsetAll(f->m_references, sheet, dCol, dRow, sameSheetOnly))
            break;
    }
    return copy;
}

bool CFormula::offsetReferences(const CFormulaSheet* sheet, int dCol, int dRow, bool sameSheetOnly)
{
    // There is no rollback: on false, references before the failing one have already moved, so a
    // caller that needs the old state must clone first.
    if (!offsetAll(m_references, sheet, dCol, dRow, sameSheetOnly))
        return false;
    for (CFormula* f = m_linkedFormula.get(); f; f = f->m_linkedFormula.get()) {
        // A failure in a linked formula ends the walk but does not change the result, which speaks
        // for this formula alone.
        if (!offsetAll(f->m_references, sheet, dCol, dRow, sameSheetOnly))
            break;
    }
    return true;
}

bool CFormula::operator==(const CFormula& other) const
{
    if (m_codes != other.m_codes || m_references.size() != other.m_references.size())
        return false;
    // Compared by position, since the codes hold indexes: A1+B1 and B1+A1 have identical codes and
    // differ only here.
    for (size_t i = 0; i < m_references.size(); ++i) {
        if (!sameReference(m_references[i], other.m_references[i]))
            return false;
    }
    if (m_constants) {
        if (!other.m_constants || other.m_constants->size() != m_constants->size())
            return false;
        for (size_t i = 0; i < m_constants->size(); ++i) {
            if (!((*m_constants)[i] == (*other.m_constants)[i]))
                return false;
        }
    }
    return true;
}

// The copy takes this formula's workbook, and clone brings along any formula linked to the given
// one.
void CFormula::setLinkedFormula(const CFormula* formula)
{
    // Cloned before the old one goes, so a formula's own linked formula may be passed.
    std::unique_ptr<CFormula> copy = formula ? formula->clone(m_workbook, nullptr) : nullptr;
    m_linkedFormula = std::move(copy);
}

} // namespace KS
