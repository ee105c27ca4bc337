#pragma once

#include "sheet/value/cell_address.h"

#include <QString>
#include <vector>

namespace KS {

class CFormatSettings;

// One token of a formula text.
struct CFormulaToken
{
    enum Type : quint8
    {
        Unknown = 0,
        Integer = 1,
        Float = 2,
        String = 3,
        Operator = 4,
        CellToken = 5,
        RangeToken = 6,
        Identifier = 7,
        Space = 8,
    };
    enum OperatorKind : quint8
    {
        EndMark = 0, // the compiler's end of input; never produced here
        Plus = 1,
        Minus = 2,
        Multiply = 3,
        Divide = 4,
        Power = 5,
        OpenParen = 6,
        CloseParen = 7,
        ListSeparator = 8,
        Concat = 9,
        Equal = 10,
        NotEqual = 11,
        Less = 12,
        Greater = 13,
        LessEqual = 14,
        GreaterEqual = 15,
        Percent = 16,
        Colon = 17,
    };

    // Cell: the address in both halves; range: first in the low half, last in the high half.
    quint64 address = 0;
    double number = 0;
    // String content, identifier text or sheet name of a reference; null when none.
    QString text;
    quint8 kind = 0;
    quint8 type = Unknown;
    quint8 flags = 0; // "$" marks of a reference (RangeFlags)
    // On an operator: skipped tabs, line breaks or other blanks came right before
    // it, which the compiler's reading-back check counts as a blank.
    static constexpr quint8 LayoutBlankBefore = 0x10;

    bool isOperator(quint8 operatorKind) const { return type == Operator && kind == operatorKind; }
    bool isOperand() const { return type != Operator; }
    CellAddress firstAddress() const { return CellAddress(address & 0xFFFFFFFFu); }
    CellAddress lastAddress() const { return CellAddress(address >> 32); }
    bool hasMultiSheetPrefix() const;

    QString toString(const CFormatSettings& settings) const;
    QString debugText(const CFormatSettings& settings) const;
    static QString typeName(quint8 type);
};

using FormulaTokenList = std::vector<CFormulaToken>;

// Cuts formula text (beginning with "=") into tokens in one pass, with the
// decimal and list separators of a culture.
class CFormulaTokenizer
{
public:
    CFormulaTokenizer() = default;

    // False for a text that is not a formula (status unchanged) or one that does
    // not tokenize (status false, the tokens read so far kept).
    bool tokenize(const QString& text, const CFormatSettings& settings, bool strict);

    const FormulaTokenList& tokens() const { return m_tokens; }
    bool status() const { return m_status; }

    QString dump(const CFormatSettings& settings) const;
    bool hasSheetQualifiedReference() const;
    bool isSingleString() const;
    QString firstTokenText() const;
    bool plainNumber(double& value) const;
    // Arguments of the call whose "(" is at index; index ends on the matching ")".
    std::vector<FormulaTokenList> splitCallArguments(int& index) const;

private:
    FormulaTokenList m_tokens;
    bool m_status = true;
};

// Where the grid's formula editor puts the cursor for a refused formula: one
// past the text of the tokens read before the failure; -1 when nothing failed.
int formulaErrorPosition(const QString& text, const CFormatSettings& settings);
// Where the text stops tokenizing (one past the readable tokens; the text's
// length when it all tokenizes); -1 for an empty text.
int formulaReadableLength(const QString& text, const CFormatSettings& settings);

// Decimal text of a formula number: at most 15 significant digits, the
// culture's decimal separator, no grouping.
QString formulaNumberText(double value, const CFormatSettings& settings);

} // namespace KS
