#pragma once

#include "sheet/formula/formula_ref.h"
#include "sheet/value/cell_address.h"
#include "sheet/value/formula_error.h"
#include "sheet/value/range_ref.h"
#include "sheet/value/range_ref_set.h"
#include "sheet/value/value.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>
#include <vector>

namespace KS {

class CFormatSettings;
class CFormulaSheet;
class CFormulaTokenizer;
class CFormulaWorkbook;
class CMultitabGroup;
class CSheet;
struct Cell;

// The evaluation order of one recalculation pass: formulas, precedents first,
// and the range keys already followed.
struct CCalcOrder
{
    std::vector<CFormula*> formulas;
    CRangeRefSet visited;
};

// Defined with evaluation in sheet/calc, above the workbook whose cells it reads.
// Evaluations started without a context since the last reset, on this thread;
// a measure for the recalculation log.
quint32 nestedEvaluationCount();
void resetNestedEvaluationCount();
// Deepest nesting of evaluations on one thread; deeper ones give #UNKNOWN!.
constexpr int kMaxEvaluationDepth = 400;

// The opcode in the top five bits of a formula code word.
enum FormulaOpcode : quint8
{
    OpConstant = 0,
    OpReserved = 1,
    OpEmptyString = 2,
    OpChar = 3,
    OpBoolean = 4,
    OpSmallInt = 5,
    OpError = 6,
    OpMissingArg = 7,
    OpFunction = 8,
    OpCellRef = 9,
    OpRangeRef = 10,
    OpCall = 11,
    OpAdd = 12,
    OpSub = 13,
    OpNegate = 14,
    OpMul = 15,
    OpDiv = 16,
    OpPow = 17,
    OpConcat = 18,
    OpEq = 19,
    OpLt = 20,
    OpGt = 21,
    OpNe = 22,
    OpGe = 23,
    OpLe = 24,
    OpParen = 25,
    OpPercent = 26,
    OpUnaryPlus = 27,
    OpUnknownFunction = 28,
    OpRange = 29,
    OpName = 30,
    OpUnion = 31,
};

constexpr int kFormulaOperandBits = 11;
constexpr quint16 kFormulaOperandMask = 0x7FF;
constexpr int kFormulaMaxOperand = 2047;

inline quint16 makeFormulaCode(int opcode, int operand)
{
    return quint16((opcode << kFormulaOperandBits) | (operand & kFormulaOperandMask));
}
inline FormulaOpcode formulaOpcode(quint16 code)
{
    return FormulaOpcode(code >> kFormulaOperandBits);
}
inline int formulaOperand(quint16 code)
{
    return code & kFormulaOperandMask;
}

// Sheet name replacements for printing; keys are case-folded names.
using SheetNameMap = QHash<QString, QString>;

// A compiled formula: postfix 16-bit codes with their constants, references and
// IF positions. One per formula cell, owned by the sheet's formula map, or by the
// lock rule, conditioning, defined name or anchored object that holds it.
class CFormula
{
public:
    enum Flag : quint8
    {
        Volatile = 0x1,
        CallsSubtotal = 0x2,
        UsesProductFunctions = 0x4,
        UsesMultiSheetFunctions = 0x8,
        UsesReferenceNames = 0x10,
    };
    enum EvaluationState : quint8
    {
        StateOrdered = 0,
        StatePending = 1,
        StateEvaluating = 2,
        StateSettled = 3,
    };
    // Code positions of one IF call: its function code, the last code of each
    // argument but the last, its call code.
    using IfTable = std::vector<qint16>;

    CFormula(CFormulaWorkbook* workbook, CSheet* owner, CellAddress cell);
    ~CFormula();
    CFormula(const CFormula&) = delete;
    CFormula& operator=(const CFormula&) = delete;

    // Back to the empty, not valid state before a compilation; the evaluation
    // state is kept.
    void reset();

    CFormulaWorkbook* workbook() const { return m_workbook; }
    void setWorkbook(CFormulaWorkbook* workbook) { m_workbook = workbook; }
    CSheet* owner() const { return m_owner; }
    CellAddress cell() const { return m_cell; }
    Cell place() const { return Cell{m_owner, m_cell}; }
    void setPlace(CSheet* owner, CellAddress cell)
    {
        m_owner = owner;
        m_cell = cell;
    }
    bool belongsToCell() const { return m_owner && m_cell != 0; }

    bool isValid() const { return m_valid; }
    quint8 flags() const { return m_flags; }
    void setFlags(quint8 flags) { m_flags = flags; }
    quint8 evaluationState() const { return quint8(m_state & ~kOrderMark); }
    void setEvaluationState(quint8 state) { m_state = state; }
    // Set by the ordering walk on a pending formula whose cell it has reached;
    // any new state clears it.
    bool isOrderMarked() const { return m_state & kOrderMark; }
    void setOrderMarked() { m_state |= kOrderMark; }
    quint8 reentryCount() const { return m_reentryCount; }
    void setReentryCount(quint8 count) { m_reentryCount = count; }
    CMultitabGroup* multitabGroup() const { return m_multitabGroup; }
    void setMultitabGroup(CMultitabGroup* group) { m_multitabGroup = group; }

    const std::vector<quint16>& codes() const { return m_codes; }
    std::vector<FormulaReference>& references() { return m_references; }
    const std::vector<FormulaReference>& references() const { return m_references; }
    // Null until the first constant is added.
    const std::vector<CValue>* constants() const { return m_constants.get(); }
    const std::vector<IfTable>& ifTables() const { return m_ifTables; }
    // The IF table whose first entry is this code position; null when none.
    const IfTable* ifTableAt(int position) const;

    // Indexes of an equal existing entry, else of a new one at the end.
    quint16 addNumberConstant(double value);
    quint16 addStringConstant(const QString& text);
    quint16 addReference(const FormulaReference& reference);
    void appendCode(int opcode, int operand);

    // Deep copy for a workbook (this one's when null), settled and belonging to
    // the given cell, or to no cell.
    std::unique_ptr<CFormula> clone(CFormulaWorkbook* workbook = nullptr, const Cell* cell = nullptr) const;
    // Holder form: the copy keeps the given owner and cell only when an owner is given.
    CFormula* clone(CFormulaWorkbook* workbook, CSheet* owner, CellAddress cell) const;
    // Copy whose relative references moved by dCol and dRow, for copied cells.
    std::unique_ptr<CFormula> cloneMoved(const CFormulaSheet* sheet, int dCol, int dRow, const Cell* cell,
                                         bool sameSheetOnly) const;
    // The same move in place, linked formulas included; false when one of this
    // formula's own references left the grid.
    bool offsetReferences(const CFormulaSheet* sheet, int dCol, int dRow, bool sameSheetOnly);

    // Same codes, references and constants (see the reference equality).
    bool operator==(const CFormula& other) const;
    bool operator!=(const CFormula& other) const { return !(*this == other); }
    static bool sameReference(const FormulaReference& a, const FormulaReference& b);

    // The formula as written with multi-sheet functions, kept by the questionnaire model.
    CFormula* linkedFormula() const { return m_linkedFormula.get(); }
    // Keeps a copy of the given formula (no cell); null removes the linked formula.
    void setLinkedFormula(const CFormula* formula);

    // Compiles a token list in a formula language; false leaves the formula empty.
    static bool compile(CFormula& formula, const CFormulaTokenizer& tokenizer, FormulaLanguage language);
    static bool parse(CFormula& formula, const QString& text, FormulaLanguage language,
                      const CFormatSettings& settings, bool strict);
    // With the culture conventions and formula language of the formula's workbook.
    static bool parse(CFormula& formula, const QString& text, bool strict);

    // Formula text rebuilt from the codes.
    QString toString(const CFormatSettings& settings, int language, bool withEquals, int columnOffset = 0,
                     int rowOffset = 0, const CFormulaSheet* sheet = nullptr,
                     const SheetNameMap* sheetNames = nullptr) const;
    // The edit text in the workbook's culture and language, with "=".
    QString workbookText() const;
    QStringList debugLines() const;

    // Evaluation and its order, defined in sheet/calc.
    // The value for a cell (null: the formula's own). Never throws: every
    // failure is an error value.
    CValue evaluate(const Cell* context, bool keepReference, int columnOffset = 0, int rowOffset = 0);
    // Appends this formula to the order after the pending formulas it reads.
    void collectEvaluationOrder(CCalcOrder& order);
    static void addToOrder(CFormula* formula, CCalcOrder& order) { formula->collectEvaluationOrder(order); }
    void collectRangeFormulas(CCalcOrder& order, CSheet* sheet, CellAddress first, CellAddress last);

    // The ranges the formula reads, for the dependency index; the empty key
    // marks a volatile formula.
    std::vector<RangeRef> referencedRanges(CSheet* sheet = nullptr) const;
    // The same ranges appended to `keys`, for callers that gather many formulas'.
    void appendReferencedRanges(CSheet* sheet, std::vector<RangeRef>& keys) const;
    bool hasRelativeReferences() const;
    bool singleReference(FormulaReference& reference) const;
    bool constantValue(CValue& value) const;
    bool usesProductFunctions() const { return m_flags & UsesProductFunctions; }
    bool usesMultiSheetFunctions() const { return m_flags & UsesMultiSheetFunctions; }
    bool referencesShiftedArea(const CFormulaSheet* ownerSheet, const CFormulaSheet* sheet,
                               const CellRange& area) const;
    void shiftReferences(const CFormulaSheet* ownerSheet, const CFormulaSheet* sheet, const CellRange& area,
                         int count);
    void moveReferences(const CFormulaSheet* targetSheet, int dCol, int dRow, const CellRange& block,
                        const CFormulaSheet* sourceSheet);
    void renameSheet(const QString& oldName, const QString& newName);

private:
    friend class CFormulaCompiler;

    void copyContentTo(CFormula& copy) const;

    static constexpr quint8 kOrderMark = 0x80;

    std::vector<quint16> m_codes;
    std::vector<FormulaReference> m_references;
    std::unique_ptr<std::vector<CValue>> m_constants;
    std::vector<IfTable> m_ifTables;
    CFormulaWorkbook* m_workbook = nullptr;
    CMultitabGroup* m_multitabGroup = nullptr;
    std::unique_ptr<CFormula> m_linkedFormula;
    CSheet* m_owner = nullptr;
    CellAddress m_cell = 0;
    quint8 m_state = StateSettled;
    bool m_valid = false;
    quint8 m_reentryCount = 0;
    quint8 m_flags = 0;
};

} // namespace KS
