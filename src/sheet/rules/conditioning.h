#pragma once

#include "sheet/rules/conditional_formula.h"
#include "sheet/value/cell_address.h"

#include <QString>
#include <memory>

namespace KS {

class CFormula;
class CFormatSettings;
class CFormulaWorkbook;
class CSheet;

// A formula kept in its home cell whose truth hides something: the home sheet,
// or one whole column or row of it. The cell store owns it in the home cell's list.
class CConditioning
{
public:
    explicit CConditioning(const Cell& homeCell) : home(homeCell) {}
    virtual ~CConditioning();
    CConditioning(const CConditioning&) = delete;
    CConditioning& operator=(const CConditioning&) = delete;

    virtual QString typeName() const = 0;
    virtual QString targetText() const = 0;
    virtual bool isValid() const;
    // The formula follows a row edit of the home sheet; the home cell is re-homed by the edit.
    virtual void shiftReferences(const CellRange& area, int count);
    // A copy homed at the cell, its formula moved by the offsets.
    virtual CConditioning* cloneAt(const Cell& cell, int columnOffset, int rowOffset) const = 0;
    // A copy for another sheet, whose references follow a moved block of the source sheet.
    virtual CConditioning* cloneToSheet(const Cell& cell, int columnOffset, int rowOffset,
                                        const CellRange& block, const CSheet* sourceSheet) const;
    virtual bool isSheetConditioning() const { return false; }

    bool evaluate() const;
    CFormula* formula() const { return m_formula.get(); }
    void setFormula(std::unique_ptr<CFormula> formula);
    void renameSheet(const QString& oldName, const QString& newName);

    Cell home;

protected:
    std::unique_ptr<CFormula> cloneFormulaMoved(const Cell& cell, int columnOffset, int rowOffset) const;

    std::unique_ptr<CFormula> m_formula;
};

// Hides the sheet holding its home cell while true.
class CSheetConditioning : public CConditioning
{
public:
    using CConditioning::CConditioning;

    QString typeName() const override;
    QString targetText() const override;
    CConditioning* cloneAt(const Cell& cell, int columnOffset, int rowOffset) const override;
    bool isSheetConditioning() const override { return true; }

    static CSheetConditioning* create(const Cell& home, const QString& text, const CFormatSettings& settings,
                                      int language, QString& error);
};

// The header a header conditioning acts on.
struct HeaderKey
{
    CSheet* sheet = nullptr;
    int index = 0;
    bool isRow = false;

    bool operator==(const HeaderKey& other) const
    {
        return sheet == other.sheet && index == other.index && isRow == other.isRow;
    }
};

struct HeaderKeyHash
{
    size_t operator()(const HeaderKey& key) const
    {
        return std::hash<const void*>()(key.sheet) ^ (size_t(key.index) * 31u + (key.isRow ? 1024u : 0u));
    }
};

// Hides one whole column or one whole row of its home sheet while true.
class CHeaderConditioning : public CConditioning
{
public:
    enum State : quint32
    {
        NotEvaluated = 0,
        True = 1,
        False = 2,
    };

    using CConditioning::CConditioning;

    QString typeName() const override;
    QString targetText() const override;
    bool isValid() const override;
    void shiftReferences(const CellRange& area, int count) override;
    CConditioning* cloneAt(const Cell& cell, int columnOffset, int rowOffset) const override;
    CConditioning* cloneToSheet(const Cell& cell, int columnOffset, int rowOffset, const CellRange& block,
                                const CSheet* sourceSheet) const override;

    HeaderKey headerTarget() const;
    int headerIndex() const { return headerTarget().index; }
    bool isRowTarget() const { return headerTarget().isRow; }
    bool isWholeColumnTarget() const { return isWholeColumns(targetFirst, targetLast); }
    bool isWholeRowTarget() const { return isWholeRows(targetFirst, targetLast); }

    static CHeaderConditioning* create(const Cell& home, const QString& text, const CellRange& target,
                                       RangeFlags flags, const CFormatSettings& settings, int language,
                                       QString& error);

    CellAddress targetFirst = 0;
    CellAddress targetLast = 0;
    RangeFlags targetFlags = 15;
    quint32 state = NotEvaluated;

private:
    void copyTargetTo(CHeaderConditioning& copy) const;
};

// Both marks of a whole-column or whole-row target set when they differ.
RangeFlags normalizeHeaderTargetFlags(const CellRange& target, RangeFlags flags);

// "=" put before the text when missing; refused when empty, naming a sheet or not compiling.
std::unique_ptr<CFormula> compileConditioningFormula(CFormulaWorkbook* workbook, const QString& text,
                                                     const CFormatSettings& settings, int language,
                                                     QString& error);

} // namespace KS
