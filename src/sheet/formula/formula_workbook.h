#pragma once

#include "sheet/formula/formula_ref.h"
#include "sheet/value/formula_error.h"

#include <QString>

namespace KS {

class CFormatSettings;
class CSheet;
class CDefinedName;

// Kinds of a defined name, as the defined-name reader classifies its content.
enum DefinedNameKind : quint8
{
    NameKindReference = 0,
    NameKindFormula = 1,
    NameKindConstant = 2,
};

// What the formula engine reads of a defined name.
struct DefinedNameInfo
{
    quint8 kind = NameKindConstant;
    FormulaReference reference;                // kind reference only
    const CDefinedName* definedName = nullptr; // the record, when the workbook keeps one
};

// The workbook as the formula engine sees it: sheet and name lookups, the two
// culture conventions and the formula language. The workbook implements it;
// formulas reach their workbook through it only.
class CFormulaWorkbook
{
public:
    virtual ~CFormulaWorkbook();

    // An empty name gives the default sheet; otherwise the sheet of that name,
    // ignoring case; null when there is none.
    virtual CSheet* sheetByName(const QString& name, CSheet* defaultSheet) const = 0;
    // "Sheet!Name" looks in that sheet's names; otherwise the context sheet's
    // names first, then the workbook's. False when none carries the name.
    virtual bool findName(const QString& name, CSheet* contextSheet, DefinedNameInfo& info) const = 0;
    // Conventions of the workbook's culture, for typed and shown formulas.
    virtual const CFormatSettings& culture() const = 0;
    // The "en-US" conventions of formula texts kept in files.
    virtual const CFormatSettings& invariantCulture() const = 0;
    // The language of function names, words and errors in formula texts.
    virtual FormulaLanguage language() const = 0;
    // Set while an XLSX package is written: future functions get "_xlfn.".
    virtual bool isWritingXlsx() const = 0;

    // Evaluations since the counter was last reset, for the recalculation log.
    int evaluationCount() const { return m_evaluationCount; }
    void countEvaluation() { ++m_evaluationCount; }
    void resetEvaluationCount() { m_evaluationCount = 0; }

private:
    int m_evaluationCount = 0;
};

} // namespace KS
