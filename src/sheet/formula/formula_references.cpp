/*
 * Reports what a compiled formula refers to and rewrites those references when the sheets around
 * it change. The compiled form is a list of 16-bit codes, each an opcode with an operand, beside a
 * table of references and a table of constants. Direct references sit in the reference table,
 * while a defined name is a code whose text lies among the constants, so collecting ranges and
 * renaming a sheet go through both. An invalid formula yields nothing and is left unchanged.
 */
#include "sheet/formula/formula.h"
#include "sheet/formula/formula_sheet.h"
#include "sheet/formula/formula_workbook.h"
#include "sheet/value/a1_reference.h"

#include <algorithm>

namespace KS {

namespace {

// Two null sheets count as the same, one null sheet does not. Different objects still match when
// their names agree, ignoring case.
bool sameSheet(const CFormulaSheet* ownerSheet, const CFormulaSheet* sheet)
{
    if (ownerSheet == sheet)
        return true;
    return ownerSheet && sheet && ownerSheet->name().compare(sheet->name(), Qt::CaseInsensitive) == 0;
}

bool sameKey(const RangeRef& a, const RangeRef& b)
{
    return a.sheet == b.sheet && a.first == b.first && a.last == b.last;
}

} // namespace

std::vector<RangeRef> CFormula::referencedRanges(CSheet* sheet) const
{
    std::vector<RangeRef> keys;
    appendReferencedRanges(sheet, keys);
    return keys;
}

// Entries already in keys stay untouched: duplicates are sought and compacted from start on. A
// null sheet falls back to the owner as the place where unqualified references and names resolve.
void CFormula::appendReferencedRanges(CSheet* sheet, std::vector<RangeRef>& keys) const
{
    if (!m_valid)
        return;
    CSheet* defaultSheet = sheet ? sheet : m_owner;
    const size_t start = keys.size();

    std::vector<FormulaReference> nameReferences;
    if ((m_flags & UsesReferenceNames) && defaultSheet && m_workbook) {
        for (const quint16 code : m_codes) {
            if (formulaOpcode(code) != OpName)
                continue;
            const int index = formulaOperand(code);
            const bool hasText = m_constants && index < int(m_constants->size());
            const QString name = hasText ? (*m_constants)[size_t(index)].text() : QString();
            DefinedNameInfo info;
            if (m_workbook->findName(name, defaultSheet, info) && info.kind == NameKindReference)
                nameReferences.push_back(info.reference);
        }
    }

    bool anyMultiCell = false;
    auto add = [&](const FormulaReference& reference) {
        if (!reference.isValid())
            return;
        // Without a workbook no sheet can be looked up by name, so just the unqualified references
        // resolve. A reference whose sheet is not found is left out.
        CSheet* target = nullptr;
        if (m_workbook)
            target = m_workbook->sheetByName(reference.sheetName, defaultSheet);
        else if (reference.sheetName.isEmpty())
            target = defaultSheet;
        if (!target)
            return;
        const RangeRef key(target, reference.first, reference.last);
        // The start is kept as an index and turned into an iterator on each call, because
        // push_back may move the vector's storage.
        const auto own = keys.begin() + std::ptrdiff_t(start);
        if (std::any_of(own, keys.end(), [&key](const RangeRef& k) { return sameKey(k, key); }))
            return;
        keys.push_back(key);
        anyMultiCell = anyMultiCell || reference.first != reference.last;
    };
    for (const FormulaReference& reference : m_references)
        add(reference);
    for (const FormulaReference& reference : nameReferences)
        add(reference);

    // A cell inside a range of the same sheet is already covered by that range.
    // Compacted in place: ranges always stay, so the kept part before a key
    // and the part after it hold every range.
    if (anyMultiCell) {
        auto covers = [](const RangeRef& r, const RangeRef& key, int column, int row) {
            return r.first != r.last && r.sheet == key.sheet && column >= cellColumn(r.first) &&
                   column <= cellColumn(r.last) && row >= cellRow(r.first) && row <= cellRow(r.last);
        };
        // With A1, A1:B2 and C5 collected, A1 is dropped because the later range covers it, A1:B2
        // moves to the first slot and C5 to the second, so two keys remain. A range lying inside
        // another range is not removed.
        size_t kept = start;
        for (size_t i = start; i < keys.size(); ++i) {
            const RangeRef key = keys[i];
            if (key.first == key.last) {
                const int column = cellColumn(key.first), row = cellRow(key.first);
                bool covered = false;
                for (size_t j = start; j < kept && !covered; ++j)
                    covered = covers(keys[j], key, column, row);
                for (size_t j = i + 1; j < keys.size() && !covered; ++j)
                    covered = covers(keys[j], key, column, row);
                if (covered)
                    continue;
            }
            keys[kept++] = key;
        }
        keys.resize(kept);
    }
    // A default-constructed entry marks the volatile formula. It is added after the compaction, so
    // it is neither compared with the real ranges nor dropped by them.
    if (m_flags & Volatile)
        keys.push_back(RangeRef());
}

bool CFormula::hasRelativeReferences() const
{
    if (!m_valid)
        return false;
    return std::any_of(m_references.begin(), m_references.end(),
                       [](const FormulaReference& reference) { return reference.hasRelativePart(); });
}

// Both counts must be one, so a formula that applies an operator to its reference, such as A1+1,
// does not qualify. The output is written only on success.
bool CFormula::singleReference(FormulaReference& reference) const
{
    if (!m_valid || m_codes.size() != 1 || m_references.size() != 1)
        return false;
    reference = m_references.front();
    return true;
}

bool CFormula::constantValue(CValue& value) const
{
    if (!m_valid || m_codes.size() != 1)
        return false;
    // For a constant the operand is an index into the table, hence the bounds check; for a
    // character, boolean, small integer or error it is the value itself. A small integer code with
    // operand 7 gives the number 7 without any table.
    const int operand = formulaOperand(m_codes.front());
    switch (formulaOpcode(m_codes.front())) {
    case OpConstant:
        if (!m_constants || operand >= int(m_constants->size()))
            return false;
        value = (*m_constants)[size_t(operand)];
        return true;
    case OpEmptyString:
        value = CValue(QString(QLatin1String("")));
        return true;
    case OpChar:
        value = CValue(QString(QChar(ushort(operand))));
        return true;
    case OpBoolean:
        value.setBoolean(operand != 0);
        return true;
    case OpSmallInt:
        value.setNumber(operand);
        return true;
    case OpError:
        value.setError(operand);
        return true;
    case OpMissingArg:
        value.clear();
        return true;
    default:
        return false;
    }
}

bool CFormula::referencesShiftedArea(const CFormulaSheet* ownerSheet, const CFormulaSheet* sheet,
                                     const CellRange& area) const
{
    if (!m_valid)
        return false;
    // An unqualified reference means the formula's own sheet, so it is concerned only if that is
    // the sheet being shifted. A qualified one is compared by name instead.
    const bool onSameSheet = sameSheet(ownerSheet, sheet);
    const int firstColumn = cellColumn(area.first), lastColumn = cellColumn(area.last);
    const int firstRow = cellRow(area.first);
    for (const FormulaReference& reference : m_references) {
        if (!reference.isValid())
            continue;
        const bool concerned =
            reference.sheetName.isEmpty()
                ? onSameSheet
                : sheet && reference.sheetName.compare(sheet->name(), Qt::CaseInsensitive) == 0;
        if (!concerned)
            continue;
        // For the area B3:D3, the cell B5 counts and A5 does not. The range B1:C4 counts because
        // its last row reaches row 3, but A1:C4 does not, as column A lies outside the area. Whole
        // columns are passed over.
        if (reference.isSingleCell()) {
            const int column = cellColumn(reference.first);
            if (column >= firstColumn && column <= lastColumn && cellRow(reference.first) >= firstRow)
                return true;
        } else if (!reference.isWholeColumns() && cellColumn(reference.first) >= firstColumn &&
                   cellColumn(reference.last) <= lastColumn && cellRow(reference.last) >= firstRow) {
            return true;
        }
    }
    return false;
}

void CFormula::shiftReferences(const CFormulaSheet* ownerSheet, const CFormulaSheet* sheet,
                               const CellRange& area, int count)
{
    if (count == 0)
        return;
    const bool onSameSheet = sameSheet(ownerSheet, sheet);
    // The linked formulas are shifted along with this one, and the walk ends at the first invalid
    // formula in the chain.
    for (CFormula* formula = this; formula && formula->m_valid; formula = formula->m_linkedFormula.get()) {
        for (FormulaReference& reference : formula->m_references)
            reference.shiftRows(sheet, area, count, onSameSheet);
    }
}

void CFormula::moveReferences(const CFormulaSheet* targetSheet, int dCol, int dRow, const CellRange& block,
                              const CFormulaSheet* sourceSheet)
{
    if (!m_valid)
        return;
    // A block whose last corner lies before its first, such as C3 to B3, stands for no
    // restriction: every valid reference is then moved.
    const bool emptyBlock =
        cellColumn(block.last) < cellColumn(block.first) || cellRow(block.last) < cellRow(block.first);
    for (FormulaReference& reference : m_references) {
        if (!reference.isValid())
            continue;
        CellRange overlap;
        if (emptyBlock || intersectRanges(CellRange{reference.first, reference.last}, block, overlap)) {
            reference.moveBy(dCol, dRow);
            // The move can leave the reference invalid, so validity is asked again before the
            // target's name is written into it.
            if (reference.isValid() && targetSheet)
                reference.sheetName = targetSheet->name();
        } else if (sourceSheet && reference.sheetName.isEmpty()) {
            // A reference outside the block stays where it was. Naming the source sheet keeps it
            // pointing there even if the formula now belongs to another sheet.
            reference.sheetName = sourceSheet->name();
        }
    }
    if (m_linkedFormula)
        m_linkedFormula->moveReferences(targetSheet, dCol, dRow, block, sourceSheet);
}

void CFormula::renameSheet(const QString& oldName, const QString& newName)
{
    if (!m_valid)
        return;
    for (FormulaReference& reference : m_references)
        reference.renameSheet(oldName, newName);
    if (!(m_flags & UsesReferenceNames) || !m_constants)
        return;
    for (quint16& code : m_codes) {
        if (formulaOpcode(code) != OpName)
            continue;
        const int index = formulaOperand(code);
        if (index >= int(m_constants->size()) || !(*m_constants)[size_t(index)].isString())
            continue;
        const QString text = (*m_constants)[size_t(index)].text();
        QString sheetPart;
        int bang = -1;
        if (!splitSheetPrefix(text, sheetPart, bang) || sheetPart.isEmpty() ||
            sheetPart.compare(oldName, Qt::CaseInsensitive) != 0)
            continue;
        // With bang at the position of the "!", Old!Total becomes New!Total, and the new name is
        // quoted where it needs to be.
        const QString renamed = quoteSheetName(newName) + QLatin1Char('!') + text.mid(bang + 1);
        // The entry may be shared with a string literal of the same text, which
        // must keep its content: such a name gets an entry of its own.
        const bool shared = std::any_of(m_codes.begin(), m_codes.end(), [index](quint16 other) {
            return formulaOpcode(other) != OpName && formulaOperand(other) == index &&
                   (formulaOpcode(other) == OpConstant || formulaOpcode(other) == OpUnknownFunction);
        });
        // Rewriting the entry in place also serves other name codes with the same index: when the
        // loop reaches them, their text already carries the new sheet name.
        if (!shared) {
            (*m_constants)[size_t(index)] = CValue(renamed);
            continue;
        }
        // The new index has to fit into the operand of a code; if it does not, the code is left as
        // it was.
        const quint16 entry = addStringConstant(renamed);
        if (entry <= kFormulaMaxOperand)
            code = makeFormulaCode(OpName, entry);
    }
}

} // namespace KS
