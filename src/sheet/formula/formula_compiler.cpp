#include "sheet/formula/formula.h"
#include "sheet/formula/formula_tokenizer.h"
#include "sheet/formula/formula_workbook.h"
#include "sheet/formula/function_registry.h"
#include "sheet/numfmt/format_settings_repository.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/format_settings.h"
#include "sheet/value/localized_names.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace KS {

namespace {

using Token = CFormulaToken;

int precedence(quint8 kind)
{
    switch (kind) {
    case Token::EndMark:
    case Token::OpenParen:
        return -1;
    case Token::CloseParen:
    case Token::ListSeparator:
        return 0;
    case Token::Equal:
    case Token::NotEqual:
    case Token::Less:
    case Token::Greater:
    case Token::LessEqual:
    case Token::GreaterEqual:
        return 1;
    case Token::Concat:
        return 2;
    case Token::Plus:
    case Token::Minus:
        return 3;
    case Token::Multiply:
        return 5;
    case Token::Divide:
        return 6;
    case Token::Power:
        return 7;
    case Token::Percent:
        return 8;
    case Token::Colon:
        return 9;
    default:
        return -1;
    }
}

// Opcode of a two-operand operator; -1 for kinds that produce no code.
int binaryOpcode(quint8 kind)
{
    switch (kind) {
    case Token::Plus:
        return OpAdd;
    case Token::Minus:
        return OpSub;
    case Token::Multiply:
        return OpMul;
    case Token::Divide:
        return OpDiv;
    case Token::Power:
        return OpPow;
    case Token::ListSeparator:
        return OpUnion;
    case Token::Concat:
        return OpConcat;
    case Token::Equal:
        return OpEq;
    case Token::NotEqual:
        return OpNe;
    case Token::Less:
        return OpLt;
    case Token::Greater:
        return OpGt;
    case Token::LessEqual:
        return OpLe;
    case Token::GreaterEqual:
        return OpGe;
    case Token::Colon:
        return OpRange;
    default:
        return -1;
    }
}

// A number that the printer writes as a row number: before ":" it reads as
// the start of a whole-row range.
bool readsAsRow(const Token& token)
{
    if (token.type != Token::Integer && token.type != Token::Float)
        return false;
    return token.number == std::trunc(token.number) && token.number >= 1 && token.number <= kMaxRow;
}

// The characters the tokenizer reads into a name after a cell and ":".
bool isNameCharacter(QChar c)
{
    const ushort u = c.unicode();
    if (u < 128)
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
               u == '$' || u == '.';
    return c.isLetter();
}

// A name that, written right before ":", the tokenizer reads as the start of a
// whole-column or whole-row range.
bool readsAsLine(const QString& name)
{
    QString sheet;
    int bang = -1;
    if (!splitSheetPrefix(name, sheet, bang))
        return false;
    const QString part = name.mid(bang + 1);
    int line = 0;
    bool absolute = false;
    return parseColumnLetters(part.constData(), part.size(), line, absolute) ||
           parseRowNumber(part.constData(), part.size(), line, absolute);
}

// Whether a token, written right before ":", starts a pair with it: the
// tokenizer then reads what follows the ":" as the pair's second half, not
// as a token of its own.
bool pairsWithColon(const Token& token)
{
    return token.type == Token::CellToken || readsAsRow(token) ||
           (token.type == Token::Identifier && readsAsLine(token.text));
}

// Whether a cell, ":" and the token after it, written without the blanks that
// kept them apart, read back as the same tokens: a plain name, or a cell that
// forms a range written exactly as the two cells are.
bool continuesCellRange(const Token& cell, const Token& next)
{
    if (!cell.text.isEmpty())
        return false;
    if (next.type == Token::Identifier)
        return !next.text.isEmpty() && std::all_of(next.text.begin(), next.text.end(), isNameCharacter);
    if (next.type != Token::CellToken || !next.text.isEmpty())
        return false;
    const bool columnAbsolute = cell.flags & FirstColumnAbsolute, rowAbsolute = cell.flags & FirstRowAbsolute;
    const bool nextColumnAbsolute = next.flags & FirstColumnAbsolute,
               nextRowAbsolute = next.flags & FirstRowAbsolute;
    CellRange range{cell.firstAddress(), next.firstAddress()};
    RangeFlags flags = (columnAbsolute ? FirstColumnAbsolute : 0) | (rowAbsolute ? FirstRowAbsolute : 0) |
                       (nextColumnAbsolute ? LastColumnAbsolute : 0) |
                       (nextRowAbsolute ? LastRowAbsolute : 0);
    normalizeRange(range, flags);
    return rangeText(range, flags) ==
           cellAddressText(cell.firstAddress(), columnAbsolute, rowAbsolute) + QLatin1Char(':') +
               cellAddressText(next.firstAddress(), nextColumnAbsolute, nextRowAbsolute);
}

const QString& futurePrefix()
{
    static const QString prefix = QStringLiteral("_xlfn.");
    return prefix;
}

} // namespace

// One compilation: an operator-precedence parser over a stack of token pointers.
class CFormulaCompiler
{
public:
    CFormulaCompiler(CFormula& formula, const FormulaTokenList& tokens, FormulaLanguage language)
        : m_formula(formula), m_tokens(tokens), m_language(language)
    {
        m_endMarker.type = Token::Operator;
        m_endMarker.kind = Token::EndMark;
        m_placeholder.type = Token::Integer;
        m_placeholder.number = 0;
    }

    bool run();

private:
    bool isOperator(size_t fromTop, int kind) const
    {
        return m_stack.size() > fromTop && m_stack[m_stack.size() - 1 - fromTop]->isOperator(quint8(kind));
    }
    bool isOperand(size_t fromTop) const
    {
        return m_stack.size() > fromTop && m_stack[m_stack.size() - 1 - fromTop]->isOperand();
    }
    bool isIdentifier(size_t fromTop) const
    {
        return m_stack.size() > fromTop && m_stack[m_stack.size() - 1 - fromTop]->type == Token::Identifier;
    }
    const Token* at(size_t fromTop) const { return m_stack[m_stack.size() - 1 - fromTop]; }

    int lastPosition() const { return int(m_formula.m_codes.size()) - 1; }
    void append(int opcode, int operand)
    {
        if (operand < 0 || operand > kFormulaMaxOperand)
            m_overflow = true;
        m_formula.appendCode(opcode, operand);
    }
    void openCall();
    void recordInOpenCall(int position);
    void closeCallTable(int position);
    void restoreArgumentCount();
    bool compileOperand(const Token& token, const Token* next);
    bool compileName(const QString& text, bool isCall);
    bool reduceOnce(quint8 kind);
    bool compileOperator(const Token& token);
    bool rangeReadsBack(size_t colon) const;
    void finishTables();

    CFormula& m_formula;
    const FormulaTokenList& m_tokens;
    FormulaLanguage m_language;
    Token m_endMarker;
    Token m_placeholder;

    std::vector<const Token*> m_stack;
    quint16 m_argumentCount = 1;
    std::deque<quint16> m_savedCounts;
    std::vector<std::vector<int>> m_tables; // one per call, in opening order
    std::deque<size_t> m_openTables;
    const Token* m_lastOpenedBy = nullptr;
    bool m_overflow = false;
};

void CFormulaCompiler::openCall()
{
    m_savedCounts.push_back(m_argumentCount);
    m_argumentCount = 1;
    m_tables.push_back(std::vector<int>{lastPosition()});
    m_openTables.push_back(m_tables.size() - 1);
}

void CFormulaCompiler::recordInOpenCall(int position)
{
    if (!m_openTables.empty())
        m_tables[m_openTables.back()].push_back(position);
}

void CFormulaCompiler::closeCallTable(int position)
{
    if (m_openTables.empty())
        return;
    m_tables[m_openTables.back()].push_back(position);
    m_openTables.pop_back();
}

void CFormulaCompiler::restoreArgumentCount()
{
    if (m_savedCounts.empty())
        return;
    m_argumentCount = m_savedCounts.back();
    m_savedCounts.pop_back();
}

bool CFormulaCompiler::compileName(const QString& text, bool isCall)
{
    // The tokenizer leaves a name without text where ":" has nothing readable
    // after it (A1:, A1:(B1)); it names nothing and would print as nothing.
    if (text.isEmpty())
        return false;
    // Whatever begins with "#" is an error literal or nothing, never a name.
    if (text.at(0) == QLatin1Char('#')) {
        FormulaError code = ErrorSyntax;
        if (!parseErrorLiteral(text, m_language, code))
            return false;
        append(OpError, code);
        return true;
    }
    const CFunctionRegistry* registry = CFunctionRegistry::instance();
    const CFunction* function = registry->functionByName(text, m_language);
    if (!function && text.startsWith(futurePrefix(), Qt::CaseSensitive))
        function = registry->functionByName(text.mid(futurePrefix().size()), m_language);
    if (function && (function->isTrue || function->isFalse)) {
        if (isCall)
            append(OpFunction, function->id);
        else
            append(OpBoolean, function->isTrue ? 1 : 0);
        return true;
    }
    if (function && isCall) {
        append(OpFunction, function->id);
        quint8 flags = m_formula.m_flags;
        if (function->isVolatile)
            flags |= CFormula::Volatile;
        if (function->isSubtotal)
            flags |= CFormula::CallsSubtotal;
        if (function->isProduct)
            flags |= CFormula::UsesProductFunctions;
        if (function->isMultiSheet)
            flags |= CFormula::UsesMultiSheetFunctions;
        m_formula.m_flags = flags;
        return true;
    }
    if (isCall) {
        // "M89(B)" after a colon would print as the range "…:M89" and a group.
        CellAddress address = 0;
        if (parseCellAddress(text, address))
            return false;
        append(OpUnknownFunction, m_formula.addStringConstant(text));
        return true;
    }
    append(OpName, m_formula.addStringConstant(text));
    if (m_formula.belongsToCell() && m_formula.workbook()) {
        DefinedNameInfo info;
        if (m_formula.workbook()->findName(text, m_formula.owner(), info)) {
            if (info.kind == NameKindFormula)
                m_formula.m_flags |= CFormula::Volatile;
            else if (info.kind == NameKindReference)
                m_formula.m_flags |= CFormula::UsesReferenceNames;
        }
    }
    return true;
}

bool CFormulaCompiler::compileOperand(const Token& token, const Token* next)
{
    // Two operands in a row, also right after a call or a group, do not compile.
    if (!m_stack.empty() && (m_stack.back()->isOperand() || m_stack.back()->isOperator(Token::CloseParen)))
        return false;
    m_stack.push_back(&token);
    switch (token.type) {
    case Token::Integer: {
        const double value = std::trunc(token.number);
        if (value >= 0 && value <= kFormulaMaxOperand)
            append(OpSmallInt, int(value));
        else
            append(OpConstant, m_formula.addNumberConstant(value));
        return true;
    }
    case Token::Float:
        append(OpConstant, m_formula.addNumberConstant(token.number));
        return true;
    case Token::String:
        if (token.text.isEmpty())
            append(OpEmptyString, 0);
        else if (token.text.size() == 1 && token.text.at(0).unicode() < 256)
            append(OpChar, token.text.at(0).unicode());
        else
            append(OpConstant, m_formula.addStringConstant(token.text));
        return true;
    case Token::CellToken: {
        const quint8 marks = token.flags & (FirstColumnAbsolute | FirstRowAbsolute);
        const FormulaReference reference{token.firstAddress(), token.firstAddress(), token.text,
                                         quint8(marks | (marks << 2))};
        append(OpCellRef, m_formula.addReference(reference));
        return true;
    }
    case Token::RangeToken: {
        const FormulaReference reference{token.firstAddress(), token.lastAddress(), token.text,
                                         quint8(token.flags & 0x0F)};
        append(OpRangeRef, m_formula.addReference(reference));
        return true;
    }
    case Token::Identifier:
        return compileName(token.text, next && next->isOperator(Token::OpenParen));
    default:
        return false;
    }
}

// Tries the stack patterns in order; true when one applied.
bool CFormulaCompiler::reduceOnce(quint8 kind)
{
    const bool endsArgument = kind == Token::CloseParen || kind == Token::ListSeparator;
    // F ( Y , X: an argument is done.
    if (endsArgument && isOperand(0) && isOperator(1, Token::ListSeparator) && isOperand(2) &&
        isOperator(3, Token::OpenParen) && isIdentifier(4)) {
        m_stack.resize(m_stack.size() - 2);
        ++m_argumentCount;
        return true;
    }
    // F ( Y ,: an empty argument.
    if (endsArgument && isOperator(0, Token::ListSeparator) && isOperand(1) &&
        isOperator(2, Token::OpenParen) && isIdentifier(3)) {
        m_stack.pop_back();
        append(OpMissingArg, 0);
        ++m_argumentCount;
        return true;
    }
    // F ( X ): a call with arguments.
    if (isOperator(0, Token::CloseParen) && isOperand(1) && isOperator(2, Token::OpenParen) &&
        isIdentifier(3)) {
        const Token* operand = at(1);
        m_stack.resize(m_stack.size() - 4);
        m_stack.push_back(operand);
        if (m_argumentCount > kFormulaMaxOperand)
            m_overflow = true;
        append(OpCall, m_argumentCount);
        restoreArgumentCount();
        closeCallTable(lastPosition());
        return true;
    }
    // F ( ): a call without arguments.
    if (isOperator(0, Token::CloseParen) && isOperator(1, Token::OpenParen) && isIdentifier(2)) {
        m_stack.resize(m_stack.size() - 3);
        m_stack.push_back(&m_placeholder);
        closeCallTable(lastPosition());
        append(OpCall, 0);
        restoreArgumentCount();
        return true;
    }
    // ( X ): a group.
    if (isOperator(0, Token::CloseParen) && isOperand(1) && isOperator(2, Token::OpenParen)) {
        const Token* operand = at(1);
        m_stack.resize(m_stack.size() - 3);
        m_stack.push_back(operand);
        append(OpParen, 0);
        return true;
    }
    // Y o X: two operands, when o binds at least as tightly as the arriving operator.
    if (kind != Token::OpenParen && isOperand(0) && m_stack.size() >= 3 && at(1)->type == Token::Operator &&
        isOperand(2) && precedence(at(1)->kind) >= precedence(kind)) {
        const Token* operand = at(0);
        const int opcode = binaryOpcode(at(1)->kind);
        m_stack.resize(m_stack.size() - 3);
        m_stack.push_back(operand);
        if (opcode >= 0)
            append(opcode, 0);
        return true;
    }
    // Prefix sign: binds before every two-operand operator.
    if (kind != Token::OpenParen && isOperand(0) &&
        (isOperator(1, Token::Plus) || isOperator(1, Token::Minus)) &&
        (m_stack.size() == 2 || at(2)->type == Token::Operator)) {
        const Token* operand = at(0);
        const bool negate = at(1)->kind == Token::Minus;
        m_stack.resize(m_stack.size() - 2);
        m_stack.push_back(operand);
        append(negate ? OpNegate : OpUnaryPlus, 0);
        return true;
    }
    return false;
}

// The printer writes the operands of ":" right against it, without the blanks
// typed around it. A blank keeps an operand from pairing with the ":" after
// it, so the text without it may pair otherwise, and the pairing shifts down a
// chain of colons ("T1 :MW6:SO:M" joined reads T1:MW6 and SO:M). Refused: a
// number that reads as a row; and across a blank, an operand that would pair,
// unless the pair it forms reads as the same tokens and the operand after the
// ":" did not start a pair of its own with a ":" right after it.
bool CFormulaCompiler::rangeReadsBack(size_t colon) const
{
    size_t before = colon;
    bool blank = m_tokens[colon].flags & Token::LayoutBlankBefore;
    while (before > 0 && m_tokens[before - 1].type == Token::Space) {
        --before;
        blank = true;
    }
    size_t after = colon + 1;
    while (after < m_tokens.size() && m_tokens[after].type == Token::Space)
        ++after;
    const Token* left = before > 0 ? &m_tokens[before - 1] : nullptr;
    const Token* right = after < m_tokens.size() ? &m_tokens[after] : nullptr;
    if (left && readsAsRow(*left))
        return false;
    if (!blank || !left)
        return true;
    if (left->type == Token::Identifier)
        return !readsAsLine(left->text);
    if (left->type == Token::CellToken) {
        if (!right || !continuesCellRange(*left, *right))
            return false;
        const size_t next = after + 1;
        return !(next < m_tokens.size() && m_tokens[next].isOperator(Token::Colon) && pairsWithColon(*right));
    }
    return true;
}

bool CFormulaCompiler::compileOperator(const Token& token)
{
    while (reduceOnce(token.kind)) {
    }
    // A "%" needs the operand before it; only a leading one is ignored.
    if (token.kind == Token::Percent && !m_stack.empty() && !m_stack.back()->isOperand())
        return false;
    switch (token.kind) {
    case Token::ListSeparator:
        recordInOpenCall(lastPosition());
        m_stack.push_back(&token);
        break;
    case Token::Percent:
        if (!m_stack.empty())
            append(OpPercent, 0);
        break;
    default:
        m_stack.push_back(&token);
        break;
    }
    return true;
}

// Keeps the tables of IF calls only; false when a position does not fit an entry.
void CFormulaCompiler::finishTables()
{
    const CFunction* ifFunction =
        CFunctionRegistry::instance()->functionByName(QStringLiteral("IF"), LanguageEN);
    const int ifId = ifFunction ? ifFunction->id : -1;
    for (const std::vector<int>& table : m_tables) {
        const int first = table.front();
        if (first < 0 || first >= int(m_formula.m_codes.size()))
            continue;
        const quint16 code = m_formula.m_codes[size_t(first)];
        if (formulaOpcode(code) != OpFunction || formulaOperand(code) != ifId)
            continue;
        CFormula::IfTable kept;
        kept.reserve(table.size());
        for (int position : table) {
            if (position > 32767)
                m_overflow = true;
            kept.push_back(qint16(position));
        }
        m_formula.m_ifTables.push_back(std::move(kept));
    }
    m_formula.m_ifTables.shrink_to_fit();
}

bool CFormulaCompiler::run()
{
    m_formula.m_codes.reserve(m_tokens.size());
    m_stack.reserve(16);
    const size_t count = m_tokens.size();
    for (size_t i = 0; i <= count; ++i) {
        const Token& token = i < count ? m_tokens[i] : m_endMarker;
        if (token.type == Token::Space)
            continue;
        // A call opens once its name and "(" are on the stack; a "%" right after the
        // "(" leaves them there, and must not open the call a second time.
        if (isOperator(0, Token::OpenParen) && isIdentifier(1) && at(0) != m_lastOpenedBy) {
            m_lastOpenedBy = at(0);
            openCall();
        }
        if (token.type == Token::Operator) {
            if (token.isOperator(Token::Colon) && !rangeReadsBack(i))
                return false;
            if (!compileOperator(token))
                return false;
        } else {
            const Token* next = i + 1 < count ? &m_tokens[i + 1] : nullptr;
            if (!compileOperand(token, next))
                return false;
        }
    }
    if (m_stack.size() != 2 || !m_stack[0]->isOperand() || m_stack[1] != &m_endMarker)
        return false;
    m_formula.m_codes.shrink_to_fit();
    m_formula.m_references.shrink_to_fit();
    finishTables();
    // Operands, argument counts and IF positions past the code word's reach
    // would silently alias other entries.
    return !m_overflow;
}

bool CFormula::compile(CFormula& formula, const CFormulaTokenizer& tokenizer, FormulaLanguage language)
{
    formula.reset();
    if (!tokenizer.status() || tokenizer.tokens().empty())
        return false;
    CFormulaCompiler compiler(formula, tokenizer.tokens(), language);
    if (!compiler.run()) {
        formula.reset();
        return false;
    }
    formula.m_valid = true;
    return true;
}

bool CFormula::parse(CFormula& formula, const QString& text, FormulaLanguage language,
                     const CFormatSettings& settings, bool strict)
{
    CFormulaTokenizer tokenizer;
    tokenizer.tokenize(text, settings, strict);
    return compile(formula, tokenizer, language);
}

bool CFormula::parse(CFormula& formula, const QString& text, bool strict)
{
    if (const CFormulaWorkbook* workbook = formula.workbook())
        return parse(formula, text, workbook->language(), workbook->culture(), strict);
    static const CFormatSettings fileSettings =
        formatSettingsRepository().formatSettings(QStringLiteral("en-US"));
    return parse(formula, text, LanguageEN, fileSettings, strict);
}

} // namespace KS
