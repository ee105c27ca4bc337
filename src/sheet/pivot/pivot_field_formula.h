#pragma once

#include "sheet/value/value.h"

#include <QString>
#include <memory>
#include <vector>

namespace KS {

class CPivotTable;

// One token of a calculated field's formula.
struct PivotFormulaToken
{
    enum Kind : quint8
    {
        Integer = 1,
        Number = 2,
        Operator = 3,
        Name = 4,
    };
    QString text;
    double value = 0;
    quint8 op = 0;
    quint8 kind = 0;
};

struct PivotFormulaTokens
{
    std::vector<PivotFormulaToken> tokens;
    bool complete = false;
};

// The compiled form of a calculated pivot field: postfix codes of opcode x 2048 +
// operand, evaluated on a value stack where a field name stands for the field's
// sum over the records of a group.
class PivotFieldFormula
{
public:
    enum Opcode : quint16
    {
        OpNumber = 0,
        OpBoolean = 4,
        OpSmallInteger = 5,
        OpError = 6,
        OpMissing = 7,
        OpFunction = 8,
        OpCall = 11,
        OpAdd = 12,
        OpSubtract = 13,
        OpNegate = 14,
        OpMultiply = 15,
        OpDivide = 16,
        OpPower = 17,
        OpConcatenate = 18,
        OpEqual = 19,
        OpLess = 20,
        OpGreater = 21,
        OpNotEqual = 22,
        OpGreaterOrEqual = 23,
        OpLessOrEqual = 24,
        OpParenthesis = 25,
        OpPercent = 26,
        OpPlus = 27,
        OpUnknownFunction = 28,
        OpField = 30,
        OpUnion = 31,
    };
    static constexpr int kMaxOperand = 2047;

    static quint16 code(int opcode, int operand) { return quint16(opcode * 2048 + operand); }

    bool compile(const QString& text);
    static PivotFormulaTokens tokenize(const QString& text);
    bool build(const PivotFormulaTokens& tokens);
    // The value for the records (indexes into the cache's records) of the table's cache.
    CValue evaluate(const CPivotTable& table, const std::vector<quint32>& records);
    // -1 when the constant table is full.
    int addNumberConstant(double number);
    int addStringConstant(const QString& text);
    void clear();

    std::vector<quint16> codes;
    std::unique_ptr<std::vector<CValue>> constants;
    bool valid = false;
    bool idle = true;
};

} // namespace KS
