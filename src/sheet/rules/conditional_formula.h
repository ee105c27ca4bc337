#pragma once

#include "sheet/formula/cell_content.h"
#include "sheet/rules/cell_anchored_object.h"
#include "sheet/value/cell_address.h"

#include <QString>
#include <memory>

namespace KS {

class CFormatSettings;
class CFormulaWorkbook;
class CSheet;

// A condition of one or two operands, each a constant or a formula: a cell-value
// comparison (kind 1) or an expression (kind 2). It is the condition of classic
// conditional-format rules and of lock rules.
class CConditionalFormula
{
public:
    enum Kind : quint8
    {
        CellValue = 1,
        Expression = 2,
    };
    enum Operator : quint8
    {
        Between = 1,
        NotBetween = 2,
        Equal = 3,
        NotEqual = 4,
        GreaterThan = 5,
        LessThan = 6,
        GreaterThanOrEqual = 7,
        LessThanOrEqual = 8,
    };

    explicit CConditionalFormula(CFormulaWorkbook* workbook) : m_workbook(workbook) {}
    virtual ~CConditionalFormula();
    CConditionalFormula(const CConditionalFormula&) = delete;
    CConditionalFormula& operator=(const CConditionalFormula&) = delete;

    virtual void assign(const CConditionalFormula& source);
    virtual CConditionalFormula* clone(CFormulaWorkbook* workbook) const;
    virtual bool allowsSheetReferences() const { return false; }

    // Takes ownership of both operands (either may be null).
    static CConditionalFormula* create(CFormulaWorkbook* workbook, int kind, int op,
                                       std::unique_ptr<CellContent> first,
                                       std::unique_ptr<CellContent> second);

    bool setFromText(const CFormatSettings& settings, int language, int kind, int op,
                     const QString& firstText, const QString& secondText, QString& error);
    bool setFromText(int kind, int op, const QString& firstText, const QString& secondText, QString& error);

    bool isValid() const;
    bool needsSecondOperand() const
    {
        return m_kind == CellValue && (m_operator == Between || m_operator == NotBetween);
    }
    bool hasRelativeReferences() const;
    QString operatorName() const { return operatorName(m_operator); }
    static QString operatorName(int op);

    // Whether the condition holds for the cell, the operands moved by the offsets.
    bool evaluate(const Cell& cell, int columnOffset, int rowOffset) const;

    void renameSheet(const QString& oldName, const QString& newName);
    void shiftReferences(const CSheet* ownerSheet, const CSheet* editedSheet, const CellRange& area,
                         int count);

    QString firstOperandText(const CFormatSettings& settings, int language, int columnOffset, int rowOffset,
                             const CSheet* sheet, bool withEquals) const;
    QString secondOperandText(const CFormatSettings& settings, int language, int columnOffset, int rowOffset,
                              const CSheet* sheet, bool withEquals) const;

    CFormulaWorkbook* workbook() const { return m_workbook; }
    const CellContent* first() const { return m_first.get(); }
    const CellContent* second() const { return m_second.get(); }
    quint8 kind() const { return m_kind; }
    quint8 conditionOperator() const { return m_operator; }

private:
    CValue operandValue(const CellContent* operand, const Cell& cell, int columnOffset, int rowOffset) const;
    template <typename Visit> void forEachFormulaOperand(Visit visit);

    CFormulaWorkbook* m_workbook;
    std::unique_ptr<CellContent> m_first;
    std::unique_ptr<CellContent> m_second;
    quint8 m_kind = CellValue;
    quint8 m_operator = Between;
};

// A lock condition may read other sheets.
class CConditionalFormulaLock : public CConditionalFormula
{
public:
    using CConditionalFormula::CConditionalFormula;
    CConditionalFormula* clone(CFormulaWorkbook* workbook) const override;
    bool allowsSheetReferences() const override { return true; }
};

// Whether the formula's truth counts as true: booleans as they are, texts,
// errors and references false, numbers (empty read as 0) when not 0.
bool conditionResultIsTrue(const CValue& result);

// Lock rule written for its anchor cell; any other cell evaluates it moved by
// its offset from the anchor. The sheet owns it; the lock map only points to it.
class LockFormulaEntry
{
public:
    explicit LockFormulaEntry(const Cell& anchorCell);
    // An entry without anchor holding a copy of the condition.
    LockFormulaEntry(CFormulaWorkbook* workbook, const CConditionalFormulaLock& condition);
    LockFormulaEntry(const LockFormulaEntry&) = delete;
    LockFormulaEntry& operator=(const LockFormulaEntry&) = delete;

    // A new owned entry anchored at the given cell with a copy of the condition (not moved).
    LockFormulaEntry* clone(const Cell& newAnchor) const;
    bool isLocked(const Cell& cell) const;
    CellOffset offsetOf(const Cell& cell) const;

    void renameSheet(const QString& oldName, const QString& newName);
    // The condition follows the edit; the anchor moves when it lies in the area's
    // columns between the area's first row and the edited sheet's last used row.
    void shiftReferences(CSheet* ownerSheet, CSheet* editedSheet, const CellRange& area, int count);
    // The anchor alone, tested against the whole area.
    void shiftAnchor(const CSheet* sheet, const CellRange& area, int count);

    QString firstOperandText(const CFormatSettings& settings, int language, const Cell& cell,
                             bool withEquals) const;
    QString secondOperandText(const CFormatSettings& settings, int language, const Cell& cell,
                              bool withEquals) const;

    Cell anchor;
    CConditionalFormulaLock condition;

private:
    void moveAnchor(int lastRow, const CSheet* sheet, const CellRange& area, int count);
};

} // namespace KS
