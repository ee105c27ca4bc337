/*
 * Compiles the formula of a calculated pivot field into 16-bit codes in postfix order and runs
 * them on a value stack. tokenize() splits the text, build() orders operators by precedence and
 * checks the stack depth, and evaluate() works through the codes for one set of cache records.
 * Numbers and names too large for a code live in a constant pool that the codes index. A formula
 * must be compiled before it is evaluated, and field names are looked up only during evaluation,
 * so an unknown field compiles but yields a name error.
 */
#include "sheet/pivot/pivot_field_formula.h"

#include "sheet/formula/function.h"
#include "sheet/formula/function_registry.h"
#include "sheet/pivot/pivot_aggregation.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/value/localized_names.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/value_operators.h"
#include "sheet/workbook/workbook.h"

#include <cmath>

namespace KS {

namespace {

// These are token codes, not the opcodes stored in the compiled formula. Both tables below are
// indexed by them, so a new operator needs an entry at the same position in each.
enum OperatorCode : quint8
{
    OpEnd = 0,
    OpPlusSign = 1,
    OpMinusSign = 2,
    OpTimes = 3,
    OpSlash = 4,
    OpCaret = 5,
    OpOpen = 6,
    OpClose = 7,
    OpComma = 8,
    OpAmpersand = 9,
    OpEquals = 10,
    OpDiffers = 11,
    OpBelow = 12,
    OpAbove = 13,
    OpBelowOrEqual = 14,
    OpAboveOrEqual = 15,
    OpPercentSign = 16,
};

// Precedence and binary opcode of each operator code; unary signs bind tighter
// than any binary operator.
constexpr int kPrecedence[] = {-1, 3, 3, 5, 6, 7, -1, 0, 0, 2, 1, 1, 1, 1, 1, 1, 8};
// An entry of -1 marks a token code that has no binary form.
constexpr int kBinaryOpcode[] = {-1, 12, 13, 15, 16, 17, -1, -1, 31, 18, 19, 22, 20, 21, 24, 23, -1};
// Since signs rank above the power operator, -2^2 compiles as (-2)^2 and gives 4.
constexpr int kUnaryPrecedence = 9;

bool isNameStart(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || (u > 0x7F && c.isLetter());
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

PivotFormulaToken operatorToken(quint8 op)
{
    PivotFormulaToken token;
    token.kind = PivotFormulaToken::Operator;
    token.op = op;
    return token;
}

} // namespace

// Sets complete only when the whole text was read and every parenthesis closed. The other returns
// stop at the first thing that can't be read, and build() then refuses the list.
PivotFormulaTokens PivotFieldFormula::tokenize(const QString& text)
{
    PivotFormulaTokens result;
    auto& tokens = result.tokens;
    const int n = text.size();
    // Reading past the end gives a null character, which no test below accepts, so the scanning
    // loops stop there without a bounds check of their own.
    auto at = [&](int i) { return i < n ? text.at(i) : QChar(0); };
    int depth = 0;
    int i = 0;
    auto lastIsClose = [&] {
        return !tokens.empty() && tokens.back().kind == PivotFormulaToken::Operator &&
               tokens.back().op == OpClose;
    };
    // A name from start on, and the "(" of a call right after it; false for a sheet reference.
    auto scanName = [&](int start) {
        // Scanning goes on from i, not from start, because a caller may already have passed
        // leading digits.
        while (isNameStart(at(i)) || isDigit(at(i)) || at(i) == QLatin1Char('.'))
            ++i;
        if (at(i) == QLatin1Char('!'))
            return false;
        PivotFormulaToken token;
        token.kind = PivotFormulaToken::Name;
        token.text = text.mid(start, i - start);
        tokens.push_back(token);
        // A blank between name and parenthesis gives the same two tokens, then by way of the
        // operator branch.
        if (at(i) == QLatin1Char('(')) {
            tokens.push_back(operatorToken(OpOpen));
            ++depth;
            ++i;
        }
        return true;
    };
    while (true) {
        while (i < n && at(i).isSpace())
            ++i;
        if (i >= n) {
            result.complete = depth == 0;
            return result;
        }
        const QChar c = at(i);
        if (isDigit(c) || c == QLatin1Char('.')) {
            // A number right after a closing parenthesis, as in (a)2, ends the reading here.
            if (lastIsClose())
                return result;
            const int start = i;
            while (isDigit(at(i)))
                ++i;
            bool digitsOnly = i > start;
            // The letter e is left out because it begins an exponent: 2x is a name, while 2e3 is a
            // number.
            if (digitsOnly && (isNameStart(at(i)) && at(i).toLower() != QLatin1Char('e'))) {
                // Digits followed by a letter make a name, as 2x or 1_a.
                if (!scanName(start))
                    return result;
                continue;
            }
            if (at(i) == QLatin1Char('.')) {
                digitsOnly = false;
                ++i;
                while (isDigit(at(i)))
                    ++i;
            }
            if (at(i) == QLatin1Char('e') || at(i) == QLatin1Char('E')) {
                digitsOnly = false;
                ++i;
                // Any run of signs is taken here and reduced to its last one further down.
                while (at(i) == QLatin1Char('+') || at(i) == QLatin1Char('-'))
                    ++i;
                if (!isDigit(at(i)))
                    return result;
                while (isDigit(at(i)))
                    ++i;
            }
            const QString number = text.mid(start, i - start);
            PivotFormulaToken token;
            bool ok = false;
            if (digitsOnly) {
                // Whole numbers too large for an int, such as 3000000000, fail here and are read
                // as a double below.
                const int value = number.toInt(&ok);
                if (ok) {
                    token.kind = PivotFormulaToken::Integer;
                    token.value = value;
                }
            }
            if (!ok) {
                // Exponent runs such as "1e+-2" read with their last sign.
                QString plain = number;
                const int e = plain.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
                if (e >= 0) {
                    int k = e + 1;
                    bool negative = false;
                    while (k < plain.size() && (plain[k] == QLatin1Char('+') || plain[k] == QLatin1Char('-')))
                        negative = plain[k++] == QLatin1Char('-');
                    // Rebuilds the text with at most one minus sign: 1e+-2 becomes 1e-2, and 1e-+2
                    // becomes 1e2.
                    plain = plain.left(e + 1) + (negative ? QStringLiteral("-") : QString()) + plain.mid(k);
                }
                token.value = plain.toDouble(&ok);
                // A lone "." and a number beyond the range of a double, such as 1e999, stop the
                // reading here.
                if (!ok || !std::isfinite(token.value))
                    return result;
                token.kind = PivotFormulaToken::Number;
            }
            tokens.push_back(token);
            continue;
        }
        if (isNameStart(c)) {
            if (!scanName(i))
                return result;
            continue;
        }
        // Quotes allow names with blanks or operator characters. A doubled quote stands for one,
        // so 'It''s' gives It's, and a missing closing quote leaves the list incomplete.
        if (c == QLatin1Char('\'')) {
            QString name;
            ++i;
            while (true) {
                if (i >= n)
                    return result;
                if (at(i) == QLatin1Char('\'')) {
                    if (at(i + 1) == QLatin1Char('\'')) {
                        name += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += at(i++);
            }
            PivotFormulaToken token;
            token.kind = PivotFormulaToken::Name;
            token.text = name;
            tokens.push_back(token);
            continue;
        }
        // Error literals travel as names that keep their "#", by which build() knows them. The
        // scan ends after the first "?" or "!", as in #DIV/0!, or before a character that can't
        // belong to it, as in #N/A.
        if (c == QLatin1Char('#')) {
            const int start = i++;
            while (true) {
                const QChar d = at(i);
                if (d == QLatin1Char('?') || d == QLatin1Char('!')) {
                    ++i;
                    break;
                }
                if (isNameStart(d) || isDigit(d) || d == QLatin1Char('/'))
                    ++i;
                else
                    break;
            }
            PivotFormulaToken token;
            token.kind = PivotFormulaToken::Name;
            token.text = text.mid(start, i - start);
            tokens.push_back(token);
            continue;
        }
        const QChar d = at(i + 1);
        quint8 op = 0;
        int width = 1;
        // Two-character operators are tried first; otherwise >= would be read as > followed by =.
        if (c == QLatin1Char('>') && d == QLatin1Char('=')) {
            op = OpAboveOrEqual;
            width = 2;
        } else if (c == QLatin1Char('<') && d == QLatin1Char('>')) {
            op = OpDiffers;
            width = 2;
        } else if (c == QLatin1Char('<') && d == QLatin1Char('=')) {
            op = OpBelowOrEqual;
            width = 2;
        } else {
            switch (c.unicode()) {
            case '+':
                op = OpPlusSign;
                break;
            case '-':
                op = OpMinusSign;
                break;
            case '*':
                op = OpTimes;
                break;
            case '/':
                op = OpSlash;
                break;
            case '^':
                op = OpCaret;
                break;
            case '(':
                op = OpOpen;
                break;
            case ')':
                op = OpClose;
                break;
            case ',':
                op = OpComma;
                break;
            case '&':
                op = OpAmpersand;
                break;
            case '=':
                op = OpEquals;
                break;
            case '<':
                op = OpBelow;
                break;
            case '>':
                op = OpAbove;
                break;
            case '%':
                op = OpPercentSign;
                break;
            default:
                return result;
            }
        }
        if (op == OpOpen)
            ++depth;
        else if (op == OpClose && --depth < 0)
            return result;
        tokens.push_back(operatorToken(op));
        i += width;
    }
}

// Also frees the constant pool, which build() by itself does not do, and ends any running state.
void PivotFieldFormula::clear()
{
    codes.clear();
    constants.reset();
    valid = false;
    idle = true;
}

// Returns the pool index, or -1 when the pool is full, which makes put() in build() fail the
// formula.
int PivotFieldFormula::addNumberConstant(double number)
{
    if (!constants)
        constants = std::make_unique<std::vector<CValue>>();
    for (size_t i = 0; i < constants->size(); ++i) {
        const CValue& c = (*constants)[i];
        if (!c.isNumber())
            continue;
        const double n = c.number();
        // Nearly equal numbers share a slot. The tolerance is 1e-12 where the smaller magnitude is
        // at most 1 and grows with it above: around 1000000 it is 0.000001.
        if (std::fabs(n - number) <= std::max(1e-12, 1e-12 * std::min(std::fabs(n), std::fabs(number))))
            return int(i);
    }
    // The last index a code can hold is kMaxOperand, so the pool may grow to one entry more than
    // that.
    if (constants->size() > size_t(kMaxOperand))
        return -1;
    CValue value;
    value.setNumber(number);
    constants->push_back(value);
    return int(constants->size() - 1);
}

// Shares the pool with the numbers. Strings are matched exactly, so two spellings of a name that
// differ in case take two slots.
int PivotFieldFormula::addStringConstant(const QString& text)
{
    if (!constants)
        constants = std::make_unique<std::vector<CValue>>();
    for (size_t i = 0; i < constants->size(); ++i) {
        const CValue& c = (*constants)[i];
        if (c.isString() && c.text() == text)
            return int(i);
    }
    if (constants->size() > size_t(kMaxOperand))
        return -1;
    constants->push_back(CValue(text));
    return int(constants->size() - 1);
}

// Discards the previous formula first, so a failed compile leaves the object invalid rather than
// holding the old codes.
bool PivotFieldFormula::compile(const QString& text)
{
    clear();
    return build(tokenize(text));
}

// Operands go straight to the output, while operators wait on a stack until one of lower
// precedence, a comma, a closing parenthesis or the end releases them. On failure the codes are
// empty and valid stays false.
bool PivotFieldFormula::build(const PivotFormulaTokens& list)
{
    codes.clear();
    valid = false;
    if (!list.complete || list.tokens.empty())
        return false;
    // An operator or open parenthesis waiting for its right side; call is set only for a
    // parenthesis that opens an argument list.
    struct Pending
    {
        quint8 op;
        bool unary;
        bool call;
    };
    std::vector<Pending> operators;
    std::vector<int> argumentCounts; // one per open call
    // Tells whether the last thing read completes an operand. It separates a sign from a binary
    // plus or minus and reveals a missing operand.
    bool afterOperand = false;
    bool failed = false;
    auto fail = [&] {
        failed = true;
        codes.clear();
    };
    auto put = [&](int opcode, int operand) {
        // Catches a full constant pool, whose index is -1, as well as operands that don't fit in a
        // code.
        if (operand < 0 || operand > kMaxOperand) {
            fail();
            return;
        }
        codes.push_back(code(opcode, operand));
    };
    auto putOperator = [&](const Pending& p) {
        if (p.unary)
            put(p.op == OpMinusSign ? OpNegate : OpPlus, 0);
        else
            put(kBinaryOpcode[p.op], 0);
    };
    // Releases waiting operators that bind at least as tightly as the given precedence, never past
    // an open parenthesis. Equal precedence is released too, which makes operators group from the
    // left: 2^3^2 is (2^3)^2, or 64.
    auto reduce = [&](int precedence) {
        while (!operators.empty() && operators.back().op != OpOpen) {
            const Pending& top = operators.back();
            const int p = top.unary ? kUnaryPrecedence : kPrecedence[top.op];
            if (p < precedence)
                break;
            // Must come before pop_back, because top refers to the element being removed.
            putOperator(top);
            operators.pop_back();
        }
    };
    const auto& tokens = list.tokens;
    for (size_t t = 0; t < tokens.size() && !failed; ++t) {
        const PivotFormulaToken& token = tokens[t];
        const bool nextOpens = t + 1 < tokens.size() && tokens[t + 1].kind == PivotFormulaToken::Operator &&
                               tokens[t + 1].op == OpOpen;
        switch (token.kind) {
        case PivotFormulaToken::Integer:
        case PivotFormulaToken::Number:
            // Small whole numbers fit into the code itself and need no slot in the pool.
            if (token.kind == PivotFormulaToken::Integer && token.value >= 0 && token.value <= kMaxOperand)
                put(OpSmallInteger, int(token.value));
            else
                put(OpNumber, addNumberConstant(token.value));
            afterOperand = true;
            break;
        case PivotFormulaToken::Name: {
            if (token.text.startsWith(QLatin1Char('#'))) {
                FormulaError error;
                if (!parseErrorLiteral(token.text, LanguageEN, error)) {
                    fail();
                    break;
                }
                put(OpError, int(error));
                afterOperand = true;
                break;
            }
            const CFunction* function = CFunctionRegistry::instance()->functionByName(token.text, LanguageEN);
            if (function && nextOpens) {
                // The function id goes out before the arguments, so at run time it lies beneath
                // them, where OpCall expects it.
                put(OpFunction, function->id);
                break; // the call's parenthesis makes the operand
            }
            if (function && !nextOpens) {
                // Without a parenthesis only these two function names are special; a field may
                // share its name with any other function, such as a field called Sum.
                const QString upper = token.text.toUpper();
                if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
                    put(OpBoolean, upper == QLatin1String("TRUE") ? 1 : 0);
                    afterOperand = true;
                    break;
                }
            }
            if (!function && nextOpens) {
                // An unknown function still compiles together with its arguments and yields a name
                // error when evaluated.
                put(OpUnknownFunction, addStringConstant(token.text));
                break;
            }
            put(OpField, addStringConstant(token.text));
            afterOperand = true;
            break;
        }
        case PivotFormulaToken::Operator: {
            const quint8 op = token.op;
            if (op == OpOpen) {
                // Function names leave afterOperand false, which tells the parenthesis of a call
                // from one that follows a finished operand. The latter, as in (a)(b), is refused.
                const bool call = t > 0 && tokens[t - 1].kind == PivotFormulaToken::Name && !afterOperand;
                if (afterOperand) {
                    fail();
                    break;
                }
                operators.push_back({OpOpen, false, call});
                if (call)
                    argumentCounts.push_back(0);
                afterOperand = false;
            } else if (op == OpClose) {
                reduce(0);
                if (operators.empty()) {
                    fail();
                    break;
                }
                const bool call = operators.back().call;
                operators.pop_back();
                if (call) {
                    int& count = argumentCounts.back();
                    // Commas have already counted the arguments before them, so only the last is
                    // added here. F() gives 0, F(a) gives 1, and F(a,) gives 2 with an empty
                    // second argument.
                    if (afterOperand)
                        ++count;
                    else if (count > 0) {
                        put(OpMissing, 0);
                        ++count;
                    }
                    put(OpCall, count);
                    argumentCounts.pop_back();
                } else {
                    // Plain parentheses need something inside, so () is refused.
                    if (!afterOperand) {
                        fail();
                        break;
                    }
                    put(OpParenthesis, 0);
                }
                afterOperand = true;
            } else if (op == OpComma && !operators.empty() && [&] {
                           for (auto it = operators.rbegin(); it != operators.rend(); ++it)
                               if (it->op == OpOpen)
                                   return it->call;
                           return false;
                       }()) {
                reduce(0);
                if (!afterOperand)
                    put(OpMissing, 0);
                ++argumentCounts.back();
                afterOperand = false;
            } else if (op == OpPercentSign) {
                if (!afterOperand) {
                    fail();
                    break;
                }
                // Written out at once, so a percent sign applies before any waiting operator, even
                // a sign: -50% becomes 50, percent, negate.
                put(OpPercent, 0);
            } else if (!afterOperand && (op == OpPlusSign || op == OpMinusSign)) {
                // Pushed without releasing anything, since a sign starts a new operand: in 2*-3
                // the multiplication must wait for the negated 3.
                operators.push_back({op, true, false});
            } else {
                if (!afterOperand) {
                    fail();
                    break;
                }
                // For a+2*3 the plus stays waiting because it ranks below the multiplication,
                // giving a, 2, 3, multiply, add. For a*2+3 the multiplication is released first.
                reduce(kPrecedence[op]);
                operators.push_back({op, false, false});
                afterOperand = false;
            }
            break;
        }
        default:
            fail();
            break;
        }
    }
    if (!failed) {
        // The lowest precedence releases everything; what is left after it can only start at an
        // unclosed parenthesis.
        reduce(-1);
        if (!operators.empty())
            fail();
    }
    // Exactly one value must remain: follow the stack depth through the codes.
    int depth = 0;
    for (quint16 c : codes) {
        const int opcode = c >> 11;
        const int operand = c & kMaxOperand;
        switch (opcode) {
        case OpCall:
            // A call takes its arguments and the function id and leaves one result: with two
            // arguments a depth of 3 becomes 1.
            depth -= operand + 1;
            if (depth < 0)
                failed = true;
            ++depth;
            break;
        case OpAdd:
        case OpSubtract:
        case OpMultiply:
        case OpDivide:
        case OpPower:
        case OpConcatenate:
        case OpEqual:
        case OpLess:
        case OpGreater:
        case OpNotEqual:
        case OpGreaterOrEqual:
        case OpLessOrEqual:
        case OpUnion:
            // Two operands must be present and one result remains.
            if (--depth < 1)
                failed = true;
            break;
        case OpNegate:
        case OpParenthesis:
        case OpPercent:
        case OpPlus:
            if (depth < 1)
                failed = true;
            break;
        // The remaining codes each push one value, the function id included.
        default:
            ++depth;
            break;
        }
    }
    // Operands that follow each other without an operator, as in a b, are found here because they
    // leave a depth of 2.
    if (failed || depth != 1) {
        codes.clear();
        return false;
    }
    codes.shrink_to_fit();
    valid = true;
    return true;
}

// Runs the codes over the given cache records. Failures come back as error values in the result.
CValue PivotFieldFormula::evaluate(const CPivotTable& table, const std::vector<quint32>& records)
{
    CValue result;
    // The formula is already being evaluated further up the call chain, so it refers back to
    // itself.
    if (!idle) {
        result.setError(ErrorCircle);
        return result;
    }
    if (!valid) {
        result.setError(ErrorSyntax);
        return result;
    }
    // Set until the end of the method. A return added in between would have to set it back, or
    // every later evaluation would report a circle.
    idle = false;
    CWorkbook* workbook = table.sheet->workbook();
    const CValueManager& manager = workbook->valueManager();
    std::vector<CValue> stack;
    auto pop = [&] {
        CValue v = std::move(stack.back());
        stack.pop_back();
        return v;
    };
    auto error = [](int code) {
        CValue v;
        v.setError(code);
        return v;
    };
    bool stopped = false;
    for (quint16 c : codes) {
        const int opcode = c >> 11;
        const int operand = c & kMaxOperand;
        const int binaryNeeds = 2;
        switch (opcode) {
        case OpNumber:
            stack.push_back((*constants)[size_t(operand)]);
            break;
        case OpBoolean: {
            CValue v;
            v.setBoolean(operand != 0);
            stack.push_back(v);
            break;
        }
        // A function id is pushed as an ordinary number and stays there until its call is reached.
        case OpSmallInteger:
        case OpFunction: {
            CValue v;
            v.setNumber(operand);
            stack.push_back(v);
            break;
        }
        case OpError:
            stack.push_back(error(operand));
            break;
        case OpMissing:
            stack.push_back(CValue());
            break;
        case OpUnknownFunction:
            stack.push_back(error(ErrorName));
            break;
        // A field stands for its sum over the given records, not for one record's value, so a*b
        // multiplies two sums. The name is resolved anew on each evaluation.
        case OpField: {
            const QString name = (*constants)[size_t(operand)].text();
            CPivotCacheField* field =
                table.cacheDefinition ? table.cacheDefinition->fieldByName(name) : nullptr;
            stack.push_back(field ? pivotAggregate(table, field, records, PivotSum) : error(ErrorName));
            break;
        }
        case OpCall: {
            if (stack.size() < size_t(operand) + 1) {
                stack.assign(1, error(ErrorValue));
                stopped = true;
                break;
            }
            // Copied from the top of the stack in written order, leftmost first; the id is then
            // the next value to pop.
            std::vector<CValue> arguments(stack.end() - operand, stack.end());
            stack.resize(stack.size() - size_t(operand));
            const CValue id = pop();
            const CFunctionRegistry* registry = CFunctionRegistry::instance();
            // An unknown function has left an error value in place of its id, which ends in the
            // name error below.
            const CFunction* function = id.isNumber() && id.number() >= 1 && id.number() <= registry->count()
                                            ? registry->functionById(int(id.number()))
                                            : nullptr;
            // The function runs as if called from the first cell of the table's location.
            stack.push_back(function ? function->call(arguments, Cell{table.sheet, table.location.first})
                                     : error(ErrorName));
            break;
        }
        case OpNegate:
            stack.back() = negateValue(manager, stack.back());
            break;
        case OpPercent: {
            CValue hundredth;
            hundredth.setNumber(0.01);
            stack.back() = multiplyValues(manager, stack.back(), hundredth);
            break;
        }
        // Grouping is already expressed by the order of the codes, so neither changes the value.
        case OpParenthesis:
        case OpPlus:
            break;
        default: {
            if (stack.size() < size_t(binaryNeeds)) {
                stopped = true;
                stack.clear();
                break;
            }
            // The right operand was pushed last and so comes off first; swapping the two lines
            // would turn 7-2 into 2-7.
            const CValue right = pop();
            const CValue left = pop();
            CValue v;
            switch (opcode) {
            case OpAdd:
                v = addValues(manager, left, right);
                break;
            case OpSubtract:
                v = subtractValues(manager, left, right);
                break;
            case OpMultiply:
                v = multiplyValues(manager, left, right);
                break;
            case OpDivide:
                v = divideValues(manager, left, right);
                break;
            case OpPower:
                v = powerValues(manager, left, right);
                break;
            case OpConcatenate:
                // An error operand is passed on instead of being turned into text, and the left
                // one wins when both are errors.
                if (left.isError())
                    v = left;
                else if (right.isError())
                    v = right;
                else {
                    bool ok = false;
                    v = CValue(valueToPlainTextWith(left, workbook->culture(), workbook->language(), ok) +
                               valueToPlainTextWith(right, workbook->culture(), workbook->language(), ok));
                }
                break;
            // Reached for a comma that joins operands outside an argument list.
            case OpUnion:
                v = error(ErrorNotSupported);
                break;
            default: {
                // Errors pass through a comparison instead of being compared, the left one first.
                if (left.isError()) {
                    v = left;
                    break;
                }
                if (right.isError()) {
                    v = right;
                    break;
                }
                if (left.isReference() || right.isReference()) {
                    v = error(ErrorNA);
                    break;
                }
                const int order = CValue::compare(left, right, false);
                bool b = false;
                switch (opcode) {
                case OpEqual:
                    b = order == 0;
                    break;
                case OpLess:
                    b = order < 0;
                    break;
                case OpGreater:
                    b = order > 0;
                    break;
                case OpNotEqual:
                    b = order != 0;
                    break;
                case OpGreaterOrEqual:
                    b = order >= 0;
                    break;
                // Only OpLessOrEqual remains for this branch.
                default:
                    b = order <= 0;
                    break;
                }
                v.setBoolean(b);
                break;
            }
            }
            stack.push_back(std::move(v));
            break;
        }
        }
        // The breaks above leave only the switch, so this one is needed to end the loop.
        if (stopped)
            break;
    }
    // A stack cleared by a binary operator short of operands ends here, while a call short of
    // values left its own error as the single entry.
    if (stack.size() != 1)
        result.setError(ErrorSyntax);
    else
        result = std::move(stack.front());
    // An empty outcome is reported as the number 0, so callers never receive an empty value.
    if (result.isEmpty())
        result.setNumber(0);
    idle = true;
    return result;
}

} // namespace KS
