/*
 * Turns a formula's stored postfix codes back into text, either as a readable formula or as a
 * line-by-line dump. toString walks the codes once over a stack of finished text pieces: operands
 * push a piece, operators and calls pop theirs and push the combined text, and exactly one piece
 * must remain at the end. workbookText picks the locale settings and language for that walk, while
 * debugLines lists constants, references and codes one by one without a stack. Codes that leave
 * the stack short or overfull give the localized syntax error instead of a partial formula.
 */
#include "sheet/formula/formula.h"
#include "sheet/formula/formula_sheet.h"
#include "sheet/formula/formula_tokenizer.h"
#include "sheet/formula/formula_workbook.h"
#include "sheet/formula/function_registry.h"
#include "sheet/numfmt/format_settings_repository.h"
#include "sheet/value/format_settings.h"
#include "sheet/value/localized_names.h"

#include <deque>
#include <vector>

namespace KS {

namespace {

// Inner quotes are doubled before the text is wrapped, so a"b becomes "a""b". Undoubled, the first
// inner quote would end the literal when the text is read back.
QString quotedString(const QString& text)
{
    QString content = text;
    content.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + content + QLatin1Char('"');
}

const CFormatSettings& fileSettings()
{
    // Built on the first call and kept for later ones, so the returned reference outlives the
    // call.
    static const CFormatSettings settings =
        formatSettingsRepository().formatSettings(QStringLiteral("en-US"));
    return settings;
}

// A nullptr result is not an error for toString: it writes the list separator instead, which is
// how OpUnion gets its text.
const char* binaryText(int opcode)
{
    switch (opcode) {
    case OpAdd:
        return "+";
    case OpSub:
        return "-";
    case OpMul:
        return "*";
    case OpDiv:
        return "/";
    case OpPow:
        return "^";
    case OpConcat:
        return "&";
    case OpEq:
        return "=";
    case OpLt:
        return "<";
    case OpGt:
        return ">";
    case OpNe:
        return "<>";
    case OpGe:
        return ">=";
    case OpLe:
        return "<=";
    case OpRange:
        return ":";
    default:
        return nullptr;
    }
}

} // namespace

// The offsets move a copy of each reference, so printing never changes the stored formula. No
// parentheses are worked out from precedence; they appear only where an OpParen code recorded
// them. The codes 1, 2, OpAdd, OpParen, 3, OpMul therefore print as (1+2)*3.
QString CFormula::toString(const CFormatSettings& settings, int language, bool withEquals, int columnOffset,
                           int rowOffset, const CFormulaSheet* sheet, const SheetNameMap* sheetNames) const
{
    const QString prefix = withEquals ? QStringLiteral("=") : QString();
    const QString syntaxError = localizedName(ErrorSyntax, language);
    if (!m_valid)
        return prefix + syntaxError;

    // Text of a name held by a string constant; empty when it holds none.
    auto nameText = [this](int index) -> QString {
        if (!m_constants || index >= int(m_constants->size()))
            return QString();
        const CValue& value = (*m_constants)[size_t(index)];
        return value.isString() ? value.text() : QString();
    };

    const CFunctionRegistry* registry = CFunctionRegistry::instance();
    const bool writingFile = m_workbook && m_workbook->isWritingXlsx();
    // Used as a stack with its top at the back. plainName must keep the same length, because
    // OpCall looks up both by the same index.
    std::deque<QString> pieces;
    // Beside each piece: whether a plain name (not a function) made it. A call
    // of such a name was written with a blank before its "(" and must keep it,
    // or the text would read back as the function of that name.
    std::vector<bool> plainName;
    // Calling back() on an empty deque is undefined, so each case checks the number of pieces
    // before it pops.
    auto pop = [&pieces]() {
        QString piece = std::move(pieces.back());
        pieces.pop_back();
        return piece;
    };

    for (const quint16 code : m_codes) {
        const int opcode = formulaOpcode(code);
        const int operand = formulaOperand(code);
        switch (opcode) {
        case OpConstant: {
            // An operand past the table, or a constant that is neither string nor number, prints
            // as 0.
            const CValue* value = m_constants && operand < int(m_constants->size())
                                      ? &(*m_constants)[size_t(operand)]
                                      : nullptr;
            if (value && value->isString())
                pieces.push_back(quotedString(value->text()));
            else
                pieces.push_back(
                    formulaNumberText(value && value->isNumber() ? value->number() : 0, settings));
            break;
        }
        case OpReserved:
            // Pushes nothing, and the test after the switch skips this code too, so the mark of
            // the piece on top survives it.
            break;
        case OpEmptyString:
            pieces.push_back(QStringLiteral("\"\""));
            break;
        case OpChar:
            // The operand is the UTF-16 unit itself, not an index into the constants. Going
            // through quotedString matters for a lone quote, which has to print as """".
            pieces.push_back(quotedString(QString(QChar(ushort(operand)))));
            break;
        case OpBoolean:
            pieces.push_back(boolLiteral(operand != 0, language));
            break;
        case OpSmallInt:
            pieces.push_back(QString::number(operand));
            break;
        case OpError:
            pieces.push_back(localizedName(operand, language));
            break;
        case OpMissingArg:
            // The empty piece holds the argument's place. For IF(A1,,2) OpCall pops three
            // arguments, and without this piece it would take the function name as one of them.
            pieces.push_back(QString());
            break;
        case OpFunction: {
            const CFunction* function = registry->functionById(operand);
            if (!function) {
                // An unknown id still pushes a piece, so the OpCall that follows finds something
                // in the name's position.
                pieces.push_back(localizedName(ErrorName, language));
            } else {
                const QString name = function->name(language);
                // The prefix is added only during an xlsx save; text printed at other times shows
                // the bare name.
                pieces.push_back(function->isFutureName && writingFile ? QStringLiteral("_xlfn.") + name
                                                                       : name);
            }
            break;
        }
        case OpCellRef:
        case OpRangeRef: {
            if (operand >= int(m_references.size())) {
                pieces.push_back(localizedName(ErrorRef, language));
                break;
            }
            // A copy, because offset() changes the reference in place.
            FormulaReference reference = m_references[size_t(operand)];
            // With the last argument true and a sheet given, references that name a different
            // sheet stay where they are; those without a sheet name still move.
            reference.offset(sheet, columnOffset, rowOffset, true);
            QString sheetName = reference.sheetName;
            if (sheetNames && !sheetName.isEmpty()) {
                // Keys of the map must be case-folded for this lookup to hit. A sheet that is not
                // in the map keeps its stored name.
                const auto found = sheetNames->constFind(sheetName.toCaseFolded());
                if (found != sheetNames->constEnd())
                    sheetName = found.value();
            }
            // The opcode, not the reference, decides the form: an OpRangeRef is written as a range
            // even when both ends are the same cell.
            pieces.push_back(reference.toText(sheetName, language, opcode == OpCellRef));
            break;
        }
        case OpCall: {
            // The function's name lies below its arguments.
            if (int(pieces.size()) < operand + 1)
                return QStringLiteral("=") + syntaxError;
            // Must be read before the pops change pieces.size(). With SUM, 1 and 2 on the stack
            // and operand 2, the index is 3 - 2 - 1 = 0, the function's name.
            const bool calleeIsName = plainName[pieces.size() - size_t(operand) - 1];
            QStringList arguments;
            // The last argument is on top, so prepending each popped piece restores the written
            // order. With operand 0 the list stays empty and the call prints as a name with "()".
            for (int i = 0; i < operand; ++i)
                arguments.prepend(pop());
            const QString name = pop();
            pieces.push_back(name + (calleeIsName ? QStringLiteral(" (") : QStringLiteral("(")) +
                             arguments.join(settings.m_ListSeparator) + QLatin1Char(')'));
            break;
        }
        case OpNegate:
        case OpParen:
        case OpPercent:
        case OpUnaryPlus: {
            if (pieces.empty())
                return prefix + syntaxError;
            const QString x = pop();
            if (opcode == OpNegate)
                pieces.push_back(QLatin1Char('-') + x);
            else if (opcode == OpParen)
                pieces.push_back(QLatin1Char('(') + x + QLatin1Char(')'));
            else if (opcode == OpPercent)
                pieces.push_back(x + QLatin1Char('%'));
            else
                pieces.push_back(QLatin1Char('+') + x);
            break;
        }
        case OpUnknownFunction:
        case OpName:
            // Both codes print the stored name, but only OpName gets the plain name mark below, so
            // an unknown function keeps its "(" directly after the name.
            pieces.push_back(nameText(operand));
            break;
        default: {
            if (pieces.size() < 2)
                return prefix + syntaxError;
            // The right operand was pushed last and comes off first. For 5-3 the pops give 3, then
            // 5; swapping them would print 3-5.
            const QString right = pop();
            const QString left = pop();
            const char* text = binaryText(opcode);
            pieces.push_back(left + (text ? QString::fromLatin1(text) : QString(settings.m_ListSeparator)) +
                             right);
            break;
        }
        }
        // Resizing first drops the marks of popped pieces or adds one for a new piece, then the
        // top mark is set from the current code. After a name A and OpNegate the top is -A and its
        // mark becomes false.
        plainName.resize(pieces.size());
        if (!pieces.empty() && opcode != OpReserved)
            plainName.back() = opcode == OpName;
    }
    // No codes leaves zero pieces, and operands that nothing combined leave several; neither is a
    // formula.
    if (pieces.size() != 1)
        return prefix + syntaxError;
    return prefix + pieces.front();
}

QString CFormula::workbookText() const
{
    // Without a workbook there is no culture to follow, so the text uses the en-US settings and
    // English names.
    if (!m_workbook)
        return toString(fileSettings(), LanguageEN, true);
    return toString(m_workbook->culture(), m_workbook->language(), true);
}

// Shows codes in stored order with their raw operands, so it also works on a formula that toString
// would reject. Boolean and error names follow the workbook's language, while references are
// written in English.
QStringList CFormula::debugLines() const
{
    const int language = m_workbook ? int(m_workbook->language()) : int(LanguageEN);
    QStringList lines;
    if (m_constants) {
        lines << QStringLiteral("Constants : %1").arg(m_constants->size());
        for (size_t i = 0; i < m_constants->size(); ++i) {
            const CValue& value = (*m_constants)[i];
            // Precision -1 asks Qt for the shortest digits that read back as the same double, so
            // 0.1 shows as 0.1. Constants that are neither string nor number show as 0.
            const QString text = value.isString()
                                     ? value.text()
                                     : QString::number(value.isNumber() ? value.number() : 0, 'g', -1);
            lines << QStringLiteral("%1: %2").arg(i).arg(text);
        }
    }
    lines << QStringLiteral("Depedencies: %1").arg(m_references.size());
    for (size_t i = 0; i < m_references.size(); ++i) {
        const FormulaReference& reference = m_references[i];
        lines << QStringLiteral("  %1: %2")
                     .arg(i)
                     .arg(reference.toText(reference.sheetName, LanguageEN, reference.isSingleCell()));
    }
    lines << QStringLiteral("Codes: %1").arg(m_codes.size());
    for (size_t i = 0; i < m_codes.size(); ++i) {
        const int operand = formulaOperand(m_codes[i]);
        QString text;
        switch (formulaOpcode(m_codes[i])) {
        case OpConstant:
            text = QStringLiteral("Load value #%1").arg(operand);
            break;
        case OpEmptyString:
            text = QStringLiteral("Null string");
            break;
        case OpBoolean:
            text = QStringLiteral("Boolean %1").arg(boolLiteral(operand != 0, language));
            break;
        case OpSmallInt:
            text = QStringLiteral("Integer %1").arg(operand);
            break;
        case OpError:
            text = QStringLiteral("Error %1").arg(localizedName(operand, language));
            break;
        case OpMissingArg:
            text = QStringLiteral("Empty value");
            break;
        case OpFunction:
            // This operand is the registry id that toString passes to functionById, not a position
            // in a table of this formula.
            text = QStringLiteral("Function name #%1").arg(operand);
            break;
        case OpCellRef:
            text = QStringLiteral("Cell #%1").arg(operand);
            break;
        case OpRangeRef:
            text = QStringLiteral("Range #%1").arg(operand);
            break;
        case OpCall:
            // Here the operand is the argument count, so a call with two arguments shows as #2.
            text = QStringLiteral("Function #%1").arg(operand);
            break;
        case OpAdd:
            text = QStringLiteral("Add");
            break;
        case OpSub:
            text = QStringLiteral("Sub");
            break;
        case OpNegate:
            text = QStringLiteral("Neg");
            break;
        case OpMul:
            text = QStringLiteral("Mul");
            break;
        case OpDiv:
            text = QStringLiteral("Div");
            break;
        case OpPow:
            text = QStringLiteral("Pow");
            break;
        case OpConcat:
            text = QStringLiteral("Concat");
            break;
        case OpEq:
            text = QStringLiteral("Cmp(=)");
            break;
        case OpLt:
            text = QStringLiteral("Cmp(<)");
            break;
        case OpGt:
            text = QStringLiteral("Cmp(>)");
            break;
        case OpNe:
            text = QStringLiteral("Cmp(<>)");
            break;
        case OpGe:
            text = QStringLiteral("Cmp(>=)");
            break;
        case OpLe:
            text = QStringLiteral("Cmp(<=)");
            break;
        case OpParen:
            text = QStringLiteral("Paren");
            break;
        case OpPercent:
            text = QStringLiteral("%");
            break;
        case OpUnaryPlus:
            text = QStringLiteral("Unary +");
            break;
        case OpUnknownFunction:
            // The operand indexes the constants, where the name's text is stored; the same holds
            // for OpName.
            text = QStringLiteral("UnknownFunc #%1 (#NAME!)").arg(operand);
            break;
        case OpRange:
            text = QStringLiteral("Ref(:)");
            break;
        case OpName:
            text = QStringLiteral("Defined Name #%1").arg(operand);
            break;
        case OpUnion:
            text = QStringLiteral("Union");
            break;
        default:
            text = QStringLiteral("Unknown");
            break;
        }
        lines << QStringLiteral("  %1: %2").arg(i).arg(text);
    }
    return lines;
}

} // namespace KS
