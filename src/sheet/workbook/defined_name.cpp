/*
 * Holds what a name stands for as at most one of a reference, a formula or a constant, with m_kind
 * telling which pointer may be read. A name is built from an XML element or through the setters,
 * then evaluated for a cell, written back as text or cloned for a workbook. A table keyed by the
 * case-folded name owns the names and passes sheet renames and row edits on to them. The pointers
 * it hands out are borrowed and last until it is cleared or destroyed.
 */
#include "sheet/workbook/defined_name.h"

#include "core/xml/sax_element.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/workbook.h"

namespace KS {

CDefinedName::~CDefinedName() = default;

// Leaves m_kind as it was, so each setter calls this first and then stores both the new content
// and its kind; a stale kind would make evaluate() read a null pointer.
void CDefinedName::clearContent()
{
    m_reference.reset();
    m_formula.reset();
    m_constant.reset();
}

void CDefinedName::setReference(const FormulaReference& reference)
{
    clearContent();
    m_reference = std::make_unique<FormulaReference>(reference);
    m_kind = KindReference;
}

void CDefinedName::setFormula(std::unique_ptr<CFormula> formula)
{
    clearContent();
    m_formula = std::move(formula);
    m_kind = KindFormula;
}

void CDefinedName::setConstant(const CValue& value)
{
    clearContent();
    m_constant = std::make_unique<CValue>(value);
    m_kind = KindConstant;
}

// Compiles the text once and keeps the narrowest form that fits: a single reference, then a
// constant, and the whole formula only when neither applies.
std::unique_ptr<CDefinedName> CDefinedName::readXml(CWorkbook* workbook, const CSAXElement& element,
                                                    const std::vector<QString>& sheetNames)
{
    if (element.attributeBool(QStringLiteral("hidden")))
        return nullptr;
    auto name = std::make_unique<CDefinedName>();
    name->name = element.attributeValue(QStringLiteral("name"));
    if (element.hasAttribute(QStringLiteral("localSheetId"))) {
        name->isLocal = true;
        bool ok = false;
        const int index = element.attributeValue(QStringLiteral("localSheetId")).trimmed().toInt(&ok);
        // An unreadable number falls back to sheet 0. A number outside the list is kept as the
        // index but gets no sheet name: with three sheets, 2 takes the third name while 7 leaves
        // localSheetName empty.
        name->localSheetIndex = ok ? index : 0;
        if (name->localSheetIndex >= 0 && size_t(name->localSheetIndex) < sheetNames.size())
            name->localSheetName = sheetNames[size_t(name->localSheetIndex)];
    }
    auto formula = std::make_unique<CFormula>(workbook, nullptr, 0);
    // The element's text gets a leading equals sign, so $A$1 is compiled as =$A$1. English and the
    // invariant culture keep the result independent of the user's settings.
    if (!CFormula::parse(*formula, QLatin1Char('=') + element.text, LanguageEN, workbook->invariantCulture(),
                         false)) {
        workbook->log(LogWarning, QStringLiteral("Invalid defined name formula: ") + element.text);
        return nullptr;
    }
    // The formula was built with no sheet and address 0, so a relative reference would have no
    // cell of its own to be measured from.
    if (formula->hasRelativeReferences()) {
        workbook->log(LogWarning, QStringLiteral("Invalid defined name, contains relative references"));
        return nullptr;
    }
    FormulaReference reference;
    CValue constant;
    if (formula->singleReference(reference)) {
        name->setReference(reference);
    } else if (formula->constantValue(constant)) {
        if (constant.isError() && constant.errorCode() == ErrorRef) {
            workbook->log(LogWarning, QStringLiteral("Invalid defined name, #REF!"));
            return nullptr;
        }
        name->setConstant(constant);
    } else {
        name->setFormula(std::move(formula));
    }
    return name;
}

CValue CDefinedName::evaluate(const Cell& cell, int columnOffset, int rowOffset) const
{
    switch (m_kind) {
    case KindConstant:
        return *m_constant;
    case KindFormula:
        return m_formula->evaluate(&cell, true, columnOffset, rowOffset);
    case KindReference: {
        if (!m_reference->isValid())
            return makeError(ErrorRef);
        // A reference without a sheet name is read on the asking cell's own sheet. A named sheet
        // is looked up through that cell's workbook, so a cell without a sheet or workbook, or a
        // name not found, ends in a reference error.
        CSheet* sheet = cell.sheet;
        if (!m_reference->sheetName.isEmpty())
            sheet = cell.sheet && cell.sheet->workbook()
                        ? cell.sheet->workbook()->sheetByName(m_reference->sheetName, cell.sheet)
                        : nullptr;
        if (!sheet)
            return makeError(ErrorRef);
        if (m_reference->first == m_reference->last)
            return CValue::fromCell(sheet, m_reference->first);
        return CValue::fromRange(sheet, CellRange{m_reference->first, m_reference->last});
    }
    default:
        return makeError(ErrorValue);
    }
}

// ok tells a failed call from an empty text: it stays false for an invalid reference and for a
// name without content.
QString CDefinedName::fileText(CWorkbook* workbook, const SheetNameMap* sheetNames, bool& ok) const
{
    ok = false;
    switch (m_kind) {
    case KindFormula:
        ok = true;
        return m_formula->toString(workbook->invariantCulture(), LanguageEN, false, 0, 0, nullptr,
                                   sheetNames);
    case KindConstant:
        ok = true;
        return valueToInvariantText(*m_constant);
    case KindReference: {
        if (!m_reference->isValid())
            return QString();
        QString sheetName = m_reference->sheetName;
        if (sheetNames) {
            const auto found = sheetNames->constFind(sheetName.toCaseFolded());
            if (found != sheetNames->constEnd())
                sheetName = *found;
        }
        ok = true;
        return m_reference->toText(sheetName, LanguageEN, m_reference->first == m_reference->last);
    }
    default:
        return QString();
    }
}

std::unique_ptr<CDefinedName> CDefinedName::clone(CWorkbook* workbook) const
{
    auto copy = std::make_unique<CDefinedName>();
    copy->name = name;
    copy->isLocal = isLocal;
    switch (m_kind) {
    case KindReference:
        copy->setReference(*m_reference);
        break;
    case KindFormula:
        copy->setFormula(std::unique_ptr<CFormula>(m_formula->clone(workbook, nullptr, 0)));
        break;
    case KindConstant:
        copy->setConstant(*m_constant);
        break;
    default:
        break;
    }
    return copy;
}

// A name can mention a sheet twice, as its scope and inside its content, and both are updated.
// Constants mention none.
void CDefinedName::renameSheet(const QString& oldName, const QString& newName)
{
    if (!localSheetName.isEmpty() && localSheetName.compare(oldName, Qt::CaseInsensitive) == 0)
        localSheetName = newName;
    if (m_kind == KindReference)
        m_reference->renameSheet(oldName, newName);
    else if (m_kind == KindFormula)
        m_formula->renameSheet(oldName, newName);
}

void CDefinedName::shiftReferences(const CSheet* formulaSheet, const CSheet* editedSheet,
                                   const CellRange& area, int count)
{
    if (m_kind == KindReference) {
        // A reference naming no sheet lies on the edited sheet.
        m_reference->shiftRows(editedSheet, area, count, true);
    } else if (m_kind == KindFormula) {
        m_formula->shiftReferences(formulaSheet, editedSheet, area, count);
    }
}

CDefinedNameTable::CDefinedNameTable()
{
    m_names.max_load_factor(1.0f);
}

CDefinedNameTable::~CDefinedNameTable() = default;

// The key is folded from the name at this moment, so changing the name's text afterwards does not
// move the entry. When the key is taken, the argument is left untouched and the caller still owns
// it; otherwise it is null afterwards.
std::pair<CDefinedName*, bool> CDefinedNameTable::insert(std::unique_ptr<CDefinedName>& name)
{
    const QString key = name->name.toCaseFolded();
    const auto found = m_names.find(key);
    if (found != m_names.end())
        return {found->second.get(), false};
    CDefinedName* raw = name.get();
    m_names.emplace(key, std::move(name));
    return {raw, true};
}

CDefinedName* CDefinedNameTable::find(const QString& name) const
{
    const auto found = m_names.find(name.toCaseFolded());
    return found == m_names.end() ? nullptr : found->second.get();
}

// The order is that of the hash table, so a caller that needs a stable order must sort.
std::vector<CDefinedName*> CDefinedNameTable::entries() const
{
    std::vector<CDefinedName*> out;
    out.reserve(m_names.size());
    for (const auto& entry : m_names)
        out.push_back(entry.second.get());
    return out;
}

void CDefinedNameTable::clear()
{
    m_names.clear();
}

void CDefinedNameTable::renameSheet(const QString& oldName, const QString& newName)
{
    for (auto& entry : m_names)
        entry.second->renameSheet(oldName, newName);
}

void CDefinedNameTable::shiftReferences(const CSheet* formulaSheet, const CSheet* editedSheet,
                                        const CellRange& area, int count)
{
    for (auto& entry : m_names)
        entry.second->shiftReferences(formulaSheet, editedSheet, area, count);
}

} // namespace KS
