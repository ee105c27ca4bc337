/*
 * Turns compiled formula code into one line of text that a test can compare with a literal. It
 * walks the 16-bit codes in order, splits each into an opcode and an operand, and lets the opcode
 * decide whether the operand is a value or an index into the constants, references or functions.
 * An operand that leads nowhere is written as "?", so a faulty formula still gives a readable
 * listing.
 */
#pragma once

#include "sheet/formula/formula.h"
#include "sheet/formula/function_registry.h"
#include "sheet/value/error_texts.h"

#include <QStringList>

// Compact listing of a formula's codes, for comparing compiled code in tests:
// "Int 1|Int 2|Add"; functions by English name, references by their text.
inline QString codeListing(const KS::CFormula& formula)
{
    using namespace KS;
    // Indexed by opcode, so the order must match the opcode values: entry 12 is "Add", entry 31,
    // the last, is "Union". Opcodes with a case of their own have empty text here.
    static const char* const plain[] = {"",    "Reserved", "",        "",     "",    "",      "",    "",
                                        "",    "",         "",        "",     "Add", "Sub",   "Neg", "Mul",
                                        "Div", "Pow",      "Concat",  "Eq",   "Lt",  "Gt",    "Ne",  "Ge",
                                        "Le",  "Paren",    "Percent", "Plus", "",    "Colon", "",    "Union"};
    auto constant = [&formula](int index) {
        const std::vector<CValue>* constants = formula.constants();
        // The pointer may be null when a formula has no constants, so it is tested before the
        // size.
        if (!constants || index >= int(constants->size()))
            return QStringLiteral("?");
        const CValue& value = (*constants)[size_t(index)];
        // Text is written without quotes, so the text 5 and the number 5 look the same. Fifteen
        // digits hide rounding noise: 0.1 + 0.2 prints as 0.3.
        return value.isString() ? value.text() : QString::number(value.number(), 'g', 15);
    };
    QStringList parts;
    for (const quint16 code : formula.codes()) {
        const int operand = formulaOperand(code);
        switch (formulaOpcode(code)) {
        case OpConstant:
            parts << QStringLiteral("Const ") + constant(operand);
            break;
        case OpEmptyString:
            parts << QStringLiteral("Empty");
            break;
        case OpChar:
            parts << QStringLiteral("Char %1").arg(operand);
            break;
        case OpBoolean:
            parts << QStringLiteral("Bool %1").arg(operand);
            break;
        case OpSmallInt:
            parts << QStringLiteral("Int %1").arg(operand);
            break;
        case OpError:
            parts << QStringLiteral("Err ") + KSTest::errorText(int(operand));
            break;
        case OpMissingArg:
            parts << QStringLiteral("Missing");
            break;
        // The operand is the function's id, looked up in the shared registry.
        case OpFunction: {
            const CFunction* function = CFunctionRegistry::instance()->functionById(operand);
            parts << QStringLiteral("Func ") + (function ? function->name(0) : QStringLiteral("?"));
            break;
        }
        case OpCellRef:
        case OpRangeRef: {
            // Both opcodes index the same reference list; this flag picks the prefix and is handed
            // to toText as well.
            const bool cell = formulaOpcode(code) == OpCellRef;
            const QString text = operand < int(formula.references().size())
                                     ? formula.references()[size_t(operand)].toText(0, cell)
                                     : QStringLiteral("?");
            parts << (cell ? QStringLiteral("Cell ") : QStringLiteral("Range ")) + text;
            break;
        }
        case OpCall:
            parts << QStringLiteral("Call %1").arg(operand);
            break;
        // The operand is an index into the constants, where the name is kept as text; OpName below
        // works alike.
        case OpUnknownFunction:
            parts << QStringLiteral("Unknown ") + constant(operand);
            break;
        case OpName:
            parts << QStringLiteral("Name ") + constant(operand);
            break;
        default:
            parts << QString::fromLatin1(plain[formulaOpcode(code)]);
            break;
        }
    }
    return parts.join(QLatin1Char('|'));
}
