#pragma once

#include "sheet/formula/formula.h"
#include "sheet/formula/formula_ref.h"
#include "sheet/value/cell_address.h"
#include "sheet/value/value.h"

#include <QHash>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

namespace KS {

class CSAXElement;
class CWorkbook;

// A name given to a reference, a formula or a constant.
class CDefinedName
{
public:
    enum Kind : quint8
    {
        KindReference = 0,
        KindFormula = 1,
        KindConstant = 2,
        KindNone = 3,
    };

    CDefinedName() = default;
    ~CDefinedName();
    CDefinedName(const CDefinedName&) = delete;
    CDefinedName& operator=(const CDefinedName&) = delete;

    // Null for hidden names and for texts that cannot be a name (logged).
    static std::unique_ptr<CDefinedName> readXml(CWorkbook* workbook, const CSAXElement& element,
                                                 const std::vector<QString>& sheetNames);

    CValue evaluate(const Cell& cell, int columnOffset, int rowOffset) const;
    QString fileText(CWorkbook* workbook, const SheetNameMap* sheetNames, bool& ok) const;
    std::unique_ptr<CDefinedName> clone(CWorkbook* workbook) const;
    void renameSheet(const QString& oldName, const QString& newName);
    void shiftReferences(const CSheet* formulaSheet, const CSheet* editedSheet, const CellRange& area,
                         int count);

    // Content setters for code that builds names itself.
    void setReference(const FormulaReference& reference);
    void setFormula(std::unique_ptr<CFormula> formula);
    void setConstant(const CValue& value);

    quint8 kind() const { return m_kind; }
    const FormulaReference* reference() const { return m_reference.get(); }
    CFormula* formula() const { return m_formula.get(); }
    const CValue* constant() const { return m_constant.get(); }

    QString name;
    QString localSheetName;
    int localSheetIndex = 0;
    bool isLocal = false;

private:
    void clearContent();

    std::unique_ptr<FormulaReference> m_reference;
    std::unique_ptr<CFormula> m_formula;
    std::unique_ptr<CValue> m_constant;
    quint8 m_kind = KindNone;
};

// Names of a workbook or a sheet, ignoring case.
class CDefinedNameTable
{
public:
    CDefinedNameTable();
    ~CDefinedNameTable();
    CDefinedNameTable(const CDefinedNameTable&) = delete;
    CDefinedNameTable& operator=(const CDefinedNameTable&) = delete;

    // The first name of a key wins; a refused name is handed back.
    std::pair<CDefinedName*, bool> insert(std::unique_ptr<CDefinedName>& name);
    CDefinedName* find(const QString& name) const;
    std::vector<CDefinedName*> entries() const;
    void clear();
    int size() const { return int(m_names.size()); }
    void renameSheet(const QString& oldName, const QString& newName);
    void shiftReferences(const CSheet* formulaSheet, const CSheet* editedSheet, const CellRange& area,
                         int count);

private:
    struct FoldedHash
    {
        size_t operator()(const QString& key) const { return qHash(key, 0); }
    };
    std::unordered_map<QString, std::unique_ptr<CDefinedName>, FoldedHash> m_names;
};

} // namespace KS
