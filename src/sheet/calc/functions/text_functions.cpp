/*
 * Evaluates the worksheet text functions. Apart from CFuncT, the evaluate methods read their
 * arguments through ScalarArguments, stop at the first one that cannot be converted and return
 * a.error; later arguments are then not looked at. Functions that only turn one text into another
 * share mapText, and integer arguments with a lower limit go through boundedInteger. FIXED and
 * TEXT take their number format table from formatTableOf, and SEARCH leaves patterns to
 * wildcardSearch. Positions are 1-based in formulas and 0-based in QString, hence the start - 1
 * and at + 1 around each call. registerTextFunctions puts the whole family into the registry.
 */
#include "sheet/calc/functions/text_functions.h"

#include "core/number/number_helpers.h"
#include "sheet/formula/function_registry.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/value/serial_date.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"
#include "sheet/workbook/workbook.h"

#include <cmath>

namespace KS {

// These definitions match the declarations in the header one for one, so a new function needs a
// line here, one in the header and one in registerTextFunctions.
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCHAR)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCLEAN)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCODE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCONCATENATE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncEXACT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncFIND)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncFIXED)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncLEFT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncLEN)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncLOWER)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncMID)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncPROPER)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncREPLACE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncREPT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncRIGHT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncSEARCH)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncSUBSTITUTE)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncTEXT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncTRIM)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncUPPER)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncVALUE)

namespace {

CValue textValue(QString text)
{
    return CValue(std::move(text));
}

// One text argument in, one text out.
template <typename Map> CValue mapText(const FunctionArguments& arguments, const Cell& context, Map map)
{
    // The map runs only when the argument could be read as text, so the callers' lambdas need no
    // error handling of their own.
    ScalarArguments a(arguments, context);
    QString text;
    if (!a.text(0, text))
        return a.error;
    return textValue(map(text));
}

// A non-negative or positive integer argument, with its default when absent.
bool boundedInteger(ScalarArguments& a, size_t index, int low, int absent, int& out)
{
    if (!a.integer(index, out, absent))
        return false;
    // The default is tested against low as well, so a caller must pass an absent value that is
    // itself in range. A value below low ends as #VALUE! in a.error.
    return out >= low || a.fail(ErrorValue);
}

// Decides for PROPER where a word goes on. ASCII is settled by range, so digits, the apostrophe
// and the underscore break a word; from 0x80 up Unicode decides, so "é" counts as a letter.
bool isWordLetter(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    return u >= 0x80 && c.isLetter();
}

enum class WildKind
{
    Literal,
    AnyOne,
    AnyRun
};

// ch is read for Literal tokens only; for the two wildcards it just holds the sign itself.
struct WildToken
{
    WildKind kind;
    QChar ch;
};

// Folds the case of the pattern, so the text compared with the tokens must be folded too, as
// wildcardSearch does. "a~*b?" becomes literal a, literal *, literal b, AnyOne. A "~" before any
// other character, or at the very end, stands for itself.
std::vector<WildToken> wildTokens(const QString& pattern)
{
    std::vector<WildToken> out;
    const QString folded = pattern.toCaseFolded();
    for (int i = 0; i < folded.size(); ++i) {
        const QChar c = folded.at(i);
        const bool next = i + 1 < folded.size();
        if (c == QLatin1Char('~') && next &&
            (folded.at(i + 1) == QLatin1Char('*') || folded.at(i + 1) == QLatin1Char('?'))) {
            out.push_back({WildKind::Literal, folded.at(++i)});
        } else if (c == QLatin1Char('*')) {
            out.push_back({WildKind::AnyRun, c});
        } else if (c == QLatin1Char('?')) {
            out.push_back({WildKind::AnyOne, c});
        } else {
            out.push_back({WildKind::Literal, c});
        }
    }
    return out;
}

// True when the tokens match some stretch of text starting at start.
bool matchesAt(const std::vector<WildToken>& p, const QString& t, int start)
{
    // Greedy matching with one point of return. For "a*c" on "abc" from 0: a matches, the star
    // notes starT = 1, b is not c, so starT moves to 2, where c matches and the tokens are used
    // up.
    size_t pi = 0;
    int ti = start;
    size_t starP = size_t(-1);
    int starT = 0;
    while (pi < p.size()) {
        if (ti < t.size() &&
            (p[pi].kind == WildKind::AnyOne || (p[pi].kind == WildKind::Literal && p[pi].ch == t.at(ti)))) {
            ++pi;
            ++ti;
        } else if (p[pi].kind == WildKind::AnyRun) {
            // The star begins by taking nothing. A later star overwrites the noted one, which
            // loses no match, because anything the earlier star could still give up the later one
            // can take.
            starP = pi++;
            starT = ti;
        } else if (starP != size_t(-1) && starT < t.size()) {
            // Let the last star take one more character and try again the tokens behind it. starT
            // grows by one each time and stops at the end of the text, so the loop ends.
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    // Text left over behind the last token does not matter: a stretch is looked for, not a match
    // of the whole text.
    return true;
}

// The fallback table is built once per thread on first use and lives as long as the thread, so the
// returned reference stays valid after the call.
const CNumberFormatTable& formatTableOf(const CValueManager& manager)
{
    if (manager.workbook())
        return manager.workbook()->numberFormats();
    // Cells outside any workbook format with en-US conventions.
    thread_local CNumberFormatTable fallback(nullptr, QStringLiteral("en-US"));
    return fallback;
}

} // namespace

int wildcardSearch(const QString& pattern, const QString& text, int from)
{
    const std::vector<WildToken> p = wildTokens(pattern);
    const QString t = text.toCaseFolded();
    // The position just past the end is tried too, since a pattern made only of stars also matches
    // an empty rest.
    for (int start = qMax(0, from); start <= t.size(); ++start) {
        // A leading literal must stand at start itself, so places without it are dropped before
        // the full match is tried.
        if (!p.empty() && p.front().kind == WildKind::Literal &&
            (start >= t.size() || t.at(start) != p.front().ch))
            continue;
        if (matchesAt(p, t, start))
            return start;
    }
    return -1;
}

CValue CFuncCHAR::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    int k = 0;
    if (!a.integer(0, k))
        return a.error;
    // Takes 1 to 255, but below 32 only tab (9), line feed (10) and carriage return (13). The
    // number is used directly as a Unicode value, so 233 gives "é".
    if (k <= 0 || k >= 256 || (k < 32 && k != 9 && k != 10 && k != 13))
        return makeError(ErrorValue);
    return textValue(QString(QChar(ushort(k))));
}

CValue CFuncCLEAN::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return mapText(arguments, context, [](const QString& text) {
        QString out;
        out.reserve(text.size());
        for (QChar c : text) {
            // Drops the codes 0 to 31, tabs and line breaks included; 127 and everything above
            // stay.
            if (c.unicode() >= 32)
                out += c;
        }
        return out;
    });
}

CValue CFuncCODE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString text;
    if (!a.text(0, text))
        return a.error;
    if (text.isEmpty())
        return makeError(ErrorValue);
    const ushort u = text.at(0).unicode();
    // Characters beyond Latin-1 have no code in the range CHAR accepts, so they all give 63, which
    // CHAR turns into "?".
    return makeNumber(u > 0xFF ? 63 : u);
}

CValue CFuncCONCATENATE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString out;
    for (size_t i = 0; i < arguments.size(); ++i) {
        QString text;
        if (!a.text(i, text))
            return a.error;
        out += text;
    }
    return textValue(std::move(out));
}

CValue CFuncEXACT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString x, y;
    if (!a.text(0, x) || !a.text(1, y))
        return a.error;
    return makeBoolean(x == y);
}

CValue CFuncFIND::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString find, within;
    int start = 1;
    if (!a.text(0, find) || !a.text(1, within) || !boundedInteger(a, 2, 1, 1, start))
        return a.error;
    if (find.isEmpty())
        return makeNumber(1);
    if (within.size() < start)
        return makeError(ErrorValue);
    // The search begins at start but the result counts from the beginning of the text: FIND("b",
    // "abcb", 3) looks from index 2, finds index 3 and gives 4.
    const int at = within.indexOf(find, start - 1, Qt::CaseSensitive);
    return at < 0 ? makeError(ErrorValue) : makeNumber(at + 1);
}

CValue CFuncSEARCH::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString find, within;
    int start = 1;
    if (!a.text(0, find) || !a.text(1, within) || !boundedInteger(a, 2, 1, 1, start))
        return a.error;
    // Tested before the empty search text, so an empty find still fails when start lies beyond the
    // text: with "abc", start 3 gives 3 and start 4 gives #VALUE!.
    if (within.size() < start)
        return makeError(ErrorValue);
    if (find.isEmpty())
        return makeNumber(start);
    int at = -1;
    // An escaped "~*" contains the star as well and so takes the wildcard path, the only one that
    // understands "~". Without "*" or "?" a "~" is searched for as it stands.
    if (find.contains(QLatin1Char('*')) || find.contains(QLatin1Char('?')))
        at = wildcardSearch(find, within, start - 1);
    else
        at = within.indexOf(find, start - 1, Qt::CaseInsensitive);
    return at < 0 ? makeError(ErrorValue) : makeNumber(at + 1);
}

CValue CFuncFIXED::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double x = 0, decimals = 2;
    bool noCommas = false;
    if (!a.number(0, x) || !a.number(1, decimals, 2))
        return a.error;
    if (a.has(2) && !a.boolean(2, noCommas))
        return a.error;
    if (decimals >= 128)
        return makeError(ErrorValue);
    // A format code can only ask for places behind the decimal separator, so rounding to the left
    // of it has to be done on the number beforehand.
    if (decimals < 0)
        x = roundToDigits(x, decimals);
    const CFormatSettings& culture = a.manager().formatSettings();
    const QChar nbsp(0x00A0);
    QString code;
    if (noCommas) {
        code = QStringLiteral("0");
    } else {
        // A no-break space as thousand separator goes into the format code as a plain blank, and
        // the replacement after formatting gives plain blanks in the result too.
        const QChar t = culture.m_ThousandSeparator == nbsp ? QChar(' ') : culture.m_ThousandSeparator;
        code = QStringLiteral("#") + t + QStringLiteral("##0");
    }
    // With "," and "." as separators and 2 decimals the code becomes "#,##0.00", or "0.00" when
    // noCommas is set. With no decimals the separator is left out as well.
    if (decimals > 0)
        code += culture.m_DecimalSeparator + QString(int(std::floor(decimals)), QLatin1Char('0'));
    const CNumberFormatTable& table = formatTableOf(a.manager());
    CNumberFormat format(const_cast<CNumberFormatTable*>(&table));
    if (!format.parse(code))
        return makeError(ErrorValue);
    QString text;
    QColor color;
    try {
        format.format(x, text, color);
    } catch (const EDateTimeException&) {
        return makeError(ErrorValue);
    }
    if (table.culture().m_ThousandSeparator == nbsp)
        text.replace(nbsp, QLatin1Char(' '));
    return textValue(std::move(text));
}

CValue CFuncLEFT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString text;
    int n = 1;
    if (!a.text(0, text) || !boundedInteger(a, 1, 0, 1, n))
        return a.error;
    return textValue(text.left(n));
}

CValue CFuncRIGHT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString text;
    int n = 1;
    if (!a.text(0, text) || !boundedInteger(a, 1, 0, 1, n))
        return a.error;
    return textValue(text.right(n));
}

CValue CFuncLEN::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString text;
    if (!a.text(0, text))
        return a.error;
    // Counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts as 2.
    // LEFT, RIGHT and MID cut by the same units.
    return makeNumber(text.size());
}

CValue CFuncLOWER::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return mapText(arguments, context, [](const QString& text) { return text.toLower(); });
}

CValue CFuncUPPER::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return mapText(arguments, context, [](const QString& text) { return text.toUpper(); });
}

CValue CFuncMID::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString text;
    int start = 1, n = 0;
    if (!a.text(0, text) || !boundedInteger(a, 1, 1, 1, start) || !boundedInteger(a, 2, 0, 0, n))
        return a.error;
    // A start behind the last character is no error but gives empty text; with "abc", start 4 is
    // the first such case.
    if (start - 1 >= text.size())
        return textValue(QString());
    return textValue(text.mid(start - 1, n));
}

CValue CFuncPROPER::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return mapText(arguments, context, [](const QString& text) {
        QString out = text;
        bool afterLetter = false;
        for (int i = 0; i < out.size(); ++i) {
            const QChar c = text.at(i);
            // Reads from text, not from out, so the test for a letter always sees the original
            // character. "it's 2nd" becomes "It'S 2Nd", as the apostrophe and the digit each begin
            // a new word.
            out[i] = afterLetter ? c.toLower() : (isWordLetter(c) ? c.toUpper() : c.toLower());
            afterLetter = isWordLetter(c);
        }
        return out;
    });
}

CValue CFuncREPLACE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString text, replacement;
    int start = 1, n = 0;
    if (!a.text(0, text) || !boundedInteger(a, 1, 1, 1, start) || !boundedInteger(a, 2, 0, 0, n) ||
        !a.text(3, replacement))
        return a.error;
    // The length of the result is worked out in 64 bits before the text is touched, so a huge
    // start is refused before any padding is allocated. "abcdef", start 3, n 2, "X": at 2, kept 2,
    // removed 2, length 2 + 1 + 2 = 5, giving "abXef".
    const qint64 at = start - 1;
    const qint64 kept = qMin<qint64>(text.size(), at);
    const qint64 removed = qMax<qint64>(0, qMin<qint64>(n, text.size() - kept));
    const qint64 resultLength = qMax<qint64>(at, kept) + replacement.size() + (text.size() - kept - removed);
    if (resultLength > kMaxTextLength)
        return makeError(ErrorValue);
    // A start beyond the end is filled up with blanks: "abc" with start 6 and "X" gives "abc", two
    // blanks and "X", 6 characters as computed above.
    if (at > text.size())
        text += QString(int(at - text.size()), QLatin1Char(' '));
    text.replace(int(at), int(removed), replacement);
    return textValue(std::move(text));
}

CValue CFuncREPT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString text;
    int n = 0;
    if (!a.text(0, text) || !boundedInteger(a, 1, 0, 0, n))
        return a.error;
    if (text.isEmpty() || n == 0)
        return textValue(QString());
    // The product is taken in 64 bits, since size times n can exceed an int; the test must come
    // before repeated allocates.
    if (qint64(text.size()) * n > kMaxTextLength)
        return makeError(ErrorValue);
    return textValue(text.repeated(n));
}

CValue CFuncSUBSTITUTE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    QString text, old, replacement;
    int instance = 0;
    if (!a.text(0, text) || !a.text(1, old) || !a.text(2, replacement))
        return a.error;
    const bool hasInstance = a.has(3);
    if (hasInstance && !boundedInteger(a, 3, 1, 1, instance))
        return a.error;
    // An empty search text must not reach the loop: it would be found again at the same place and
    // from would never move on. Without an instance the text comes back unchanged; with one, the
    // replacement goes in front of a non-empty text.
    if (old.isEmpty())
        return textValue(hasInstance && !text.isEmpty() ? replacement + text : text);
    QString result;
    int from = 0;
    for (int i = 1;; ++i) {
        const int h = text.indexOf(old, from, Qt::CaseSensitive);
        if (h < 0) {
            result += text.midRef(from);
            break;
        }
        result += text.midRef(from, h - from);
        // Occurrences before the wanted one are copied as they are. "aaa", "a", "b", 2: the first
        // a is kept, the second becomes b, the rest is appended, giving "aba". If there are fewer
        // occurrences than instance, the text comes out unchanged.
        if (hasInstance && i < instance) {
            result += old;
        } else {
            result += replacement;
            if (hasInstance && i == instance) {
                result += text.midRef(h + old.size());
                break;
            }
        }
        from = h + old.size();
        if (from >= text.size())
            break;
    }
    return textValue(std::move(result));
}

CValue CFuncT::evaluate(const FunctionArguments& arguments, const Cell&) const
{
    // Reads the argument without ScalarArguments, so numbers and booleans are not turned into text
    // but give empty text. From a range only the first cell counts, and an error value is passed
    // on.
    CValue v = arguments[0];
    if (v.isReference()) {
        const RangeRef ref = v.reference();
        if (!ref.sheet)
            return makeError(ErrorRef);
        v = ref.sheet->computedValue(cellColumn(ref.first), cellRow(ref.first));
    }
    if (v.isString() || v.isError())
        return v;
    return textValue(QString());
}

CValue CFuncTEXT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    const CValue* resolved = nullptr;
    QString code;
    if (!a.value(0, resolved) || !a.text(1, code))
        return a.error;
    const CNumberFormatTable& table = formatTableOf(a.manager());
    CNumberFormat format(const_cast<CNumberFormatTable*>(&table));
    if (!format.parse(code))
        return makeError(ErrorValue);
    // Works on a copy, because resolved points to a value this function does not own. Text that
    // reads as a number is formatted as one, so "12" with "0.00" is handled like 12.
    CValue value = *resolved;
    if (value.isString()) {
        bool ok = false;
        const double x = valueToNumber(a.manager(), value, ok);
        if (ok)
            value = makeNumber(x);
    }
    if (format.isTextFormat())
        value = value.isEmpty() ? CValue(QStringLiteral("0")) : CValue(valueToPlainText(a.manager(), value));
    QString text;
    QColor color;
    try {
        if (!table.formatWith(value, &format, color, text))
            return makeError(ErrorValue);
    } catch (const EDateTimeException&) {
        return makeError(ErrorValue);
    }
    return textValue(std::move(text));
}

CValue CFuncTRIM::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return mapText(arguments, context, [](const QString& text) {
        QString out;
        out.reserve(text.size());
        bool pendingBlank = false;
        for (QChar c : text) {
            if (c == QLatin1Char(' ')) {
                // A run of blanks is remembered rather than written, and only once something
                // precedes it. It is written when another character follows, so leading and
                // trailing blanks vanish and inner runs shrink to one. Other white space counts as
                // ordinary characters.
                pendingBlank = !out.isEmpty();
                continue;
            }
            if (pendingBlank)
                out += QLatin1Char(' ');
            pendingBlank = false;
            out += c;
        }
        return out;
    });
}

CValue CFuncVALUE::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    const CValue* v = nullptr;
    if (!a.value(0, v))
        return a.error;
    // Has to come before the conversion to a number, so that TRUE and FALSE give #VALUE! whatever
    // that conversion would make of them.
    if (v->isBoolean())
        return makeError(ErrorValue);
    double x = 0;
    if (!a.number(0, x))
        return a.error;
    return makeNumber(x);
}

void registerTextFunctions(CFunctionRegistry& registry)
{
    // The list holds 22 members for the 22 numbers from 91 to 112; keep range and list in step
    // when one is added.
    registerFamily(registry, 91, 112,
                   {KS_MEMBER(CFuncCHAR),        KS_MEMBER(CFuncCLEAN),      KS_MEMBER(CFuncCODE),
                    KS_MEMBER(CFuncCONCATENATE), KS_MEMBER(CFuncEXACT),      KS_MEMBER(CFuncFIND),
                    KS_MEMBER(CFuncFIXED),       KS_MEMBER(CFuncLEFT),       KS_MEMBER(CFuncLEN),
                    KS_MEMBER(CFuncLOWER),       KS_MEMBER(CFuncMID),        KS_MEMBER(CFuncPROPER),
                    KS_MEMBER(CFuncREPLACE),     KS_MEMBER(CFuncREPT),       KS_MEMBER(CFuncRIGHT),
                    KS_MEMBER(CFuncSEARCH),      KS_MEMBER(CFuncSUBSTITUTE), KS_MEMBER(CFuncT),
                    KS_MEMBER(CFuncTEXT),        KS_MEMBER(CFuncTRIM),       KS_MEMBER(CFuncUPPER),
                    KS_MEMBER(CFuncVALUE)});
}

} // namespace KS
