/*
 * Gives formula values their arithmetic, conversions, ordering and hashing. Each arithmetic
 * function first reads its operands as doubles through operandToDouble(), then computes, turns bad
 * results into error values and settles how the result is shown. Several notions of equality live
 * side by side (compare, operator== and isSameAs), and the hash functions differ in the same
 * respects, so a container has to pair them with care.
 */
#include "sheet/workbook/value_operators.h"

#include "core/number/number_helpers.h"
#include "sheet/value/localized_names.h"
#include "sheet/value/serial_date.h"
#include "sheet/workbook/value_manager.h"

#include <cmath>

namespace KS {

namespace {

// Empty, booleans, numbers and numeric text convert; errors, references and other text do not.
bool operandToDouble(const CValueManager& manager, const CValue& v, double& out)
{
    switch (v.type()) {
    case CValue::TypeEmpty:
        out = 0;
        return true;
    case CValue::TypeBoolean:
        out = v.boolean() ? 1 : 0;
        return true;
    case CValue::TypeNumber:
        out = v.number();
        return true;
    case CValue::TypeString: {
        bool ok = false;
        out = textToNumberInWorkbook(manager, v.text(), ok);
        return ok;
    }
    default:
        return false;
    }
}

bool isDateKind(quint8 kind)
{
    return kind == CValue::KindDateTime || kind == CValue::KindDate || kind == CValue::KindTime;
}

enum class Op
{
    Add,
    Subtract,
    Multiply,
    Divide,
    Power
};

// Checks the left operand in full before the right one: text that reads as no number plus #REF!
// gives #VALUE!, while #REF! on the left comes back as it is.
CValue binary(const CValueManager& manager, const CValue& a, const CValue& b, Op op)
{
    double x = 0, y = 0;
    if (a.isError())
        return a;
    if (!operandToDouble(manager, a, x))
        return CValue::valueError();
    if (b.isError())
        return b;
    if (!operandToDouble(manager, b, y))
        return CValue::valueError();
    double result = 0;
    const quint8 c = combineDisplayKinds(a.displayKind(), b.displayKind());
    quint8 kind = c;
    switch (op) {
    // Addition and subtraction keep the combined kind: a date plus 1 stays a date, while a date
    // minus a date shows as a number, the days between them.
    case Op::Add:
        result = x + y;
        break;
    case Op::Subtract:
        result = x - y;
        break;
    case Op::Multiply:
        result = x * y;
        // 10% * 20% is 0.02 and shows as a percent. Otherwise a combined kind that orders above
        // KindNumber drops to it, so the order of the kind constants matters here.
        if (a.displayKind() == CValue::KindPercent && b.displayKind() == CValue::KindPercent)
            kind = CValue::KindPercent;
        else if (c > CValue::KindNumber)
            kind = CValue::KindNumber;
        break;
    case Op::Divide:
        // FALSE and the text "0" end here too, because both were read as 0 above.
        if (b.isEmpty() || y == 0)
            return makeError(ErrorDivZero);
        result = x / y;
        // Only date kinds are dropped: 50% / 2 gives 0.25 and still shows as a percent.
        if (isDateKind(c))
            kind = CValue::KindNumber;
        break;
    case Op::Power:
        // 0 to a negative power would divide by zero, and 0 to the power 0 is refused although
        // std::pow gives 1 for it.
        if (x == 0 && y < 0)
            return makeError(ErrorDivZero);
        if (x == 0 && y == 0)
            return makeError(ErrorNum);
        result = std::pow(x, y);
        if (isDateKind(c))
            kind = CValue::KindNumber;
        break;
    }
    // Catches overflow such as 1e308 * 10 and undefined powers such as (-8) ^ 0.5, so no infinity
    // or NaN leaves this function as a number.
    if (!std::isfinite(result))
        return makeError(ErrorNum);
    CValue out;
    out.setNumber(result);
    out.setDisplayKind(a.isString() ? quint8(CValue::KindNumber) : kind);
    return out;
}

} // namespace

double textToNumberInWorkbook(const CValueManager& manager, const QString& text, bool& ok)
{
    const double x = parseNumberText(text, manager.formatSettings(), ok);
    if (ok)
        return x;
    return parseDateTimeText(text, manager.formatSettings(), ok);
}

double valueToNumber(const CValueManager& manager, const CValue& value, bool& ok)
{
    double x = 0;
    // Errors and references fail and give 0. An empty value gives 0 as well, with ok true, so
    // callers must look at ok to tell them apart.
    ok = (value.isEmpty() || value.isBoolean() || value.isNumber() || value.isString()) &&
         operandToDouble(manager, value, x);
    return ok ? x : 0;
}

bool valueToBoolean(const CValueManager& manager, const CValue& value, bool& ok)
{
    ok = true;
    switch (value.type()) {
    case CValue::TypeEmpty:
        return false;
    case CValue::TypeBoolean:
        return value.boolean();
    case CValue::TypeNumber:
        return value.number() != 0; // NaN counts as true
    case CValue::TypeString: {
        bool result = false;
        ok = parseBoolLiteral(value.text(), manager.formulaLanguage(), result);
        return ok && result;
    }
    default:
        ok = false;
        return false;
    }
}

int valueToInteger(const CValueManager& manager, const CValue& value, bool& ok)
{
    const double x = valueToNumber(manager, value, ok);
    // The range is tested before rounding, and NaN fails both comparisons. std::floor rounds down:
    // 2.9 gives 2 and -2.5 gives -3, where a plain cast would give -2.
    ok = ok && x >= -2147483648.0 && x <= 2147483647.0;
    return ok ? int(std::floor(x)) : 0;
}

CValue valueToNumberValue(const CValueManager& manager, const CValue& value, bool& ok)
{
    const double x = valueToNumber(manager, value, ok);
    if (!ok)
        return CValue();
    CValue out;
    out.setNumber(x);
    return out;
}

// Text is read as a date or time only, without the number step of textToNumberInWorkbook(). An
// error operand comes out as #VALUE!, not as itself.
CValue valueToDateValue(const CValueManager& manager, const CValue& value, bool& ok)
{
    ok = true;
    CValue out;
    switch (value.type()) {
    case CValue::TypeEmpty:
        out.setDateTime(0);
        return out;
    case CValue::TypeBoolean:
        out.setDateTime(value.boolean() ? 1 : 0);
        return out;
    case CValue::TypeNumber:
        out.setDateTime(value.number());
        return out;
    case CValue::TypeString: {
        const double serial = parseDateTimeText(value.text(), manager.formatSettings(), ok);
        if (ok)
            return CValue::fromSerial(serial);
        break;
    }
    default:
        break;
    }
    ok = false;
    return CValue::valueError();
}

// KindNone gives way to the other kind, and after it KindNumber does; two percents stay a percent.
// What remains, such as a date with a date or a date with a percent, comes down to KindNumber.
quint8 combineDisplayKinds(quint8 a, quint8 b)
{
    if (a == CValue::KindNone)
        return b;
    if (b == CValue::KindNone)
        return a;
    if (a == CValue::KindNumber)
        return b;
    if (b == CValue::KindNumber)
        return a;
    if (a == CValue::KindPercent && b == CValue::KindPercent)
        return CValue::KindPercent;
    return CValue::KindNumber;
}

CValue addValues(const CValueManager& m, const CValue& a, const CValue& b)
{
    return binary(m, a, b, Op::Add);
}

CValue subtractValues(const CValueManager& m, const CValue& a, const CValue& b)
{
    return binary(m, a, b, Op::Subtract);
}

CValue multiplyValues(const CValueManager& m, const CValue& a, const CValue& b)
{
    return binary(m, a, b, Op::Multiply);
}

CValue divideValues(const CValueManager& m, const CValue& a, const CValue& b)
{
    return binary(m, a, b, Op::Divide);
}

CValue powerValues(const CValueManager& m, const CValue& a, const CValue& b)
{
    return binary(m, a, b, Op::Power);
}

namespace {

// Errors pass through; any other operand is read as a number (#VALUE! when it
// cannot be) and handed to f.
template <typename F> CValue unaryNumber(const CValueManager& manager, const CValue& a, F f)
{
    if (a.isError())
        return a;
    double x = 0;
    if (!operandToDouble(manager, a, x))
        return CValue::valueError();
    return f(x);
}

CValue plainNumber(double x)
{
    CValue out;
    out.setNumber(x);
    return out;
}

// A sign change keeps how the operand was shown (a date stays a date); text
// read as a number shows as a number.
CValue numberShownAs(double x, const CValue& a)
{
    CValue out;
    out.setNumber(x);
    out.setDisplayKind(a.isString() ? quint8(CValue::KindNumber) : a.displayKind());
    return out;
}

} // namespace

CValue negateValue(const CValueManager& manager, const CValue& a)
{
    return unaryNumber(manager, a, [&a](double x) { return numberShownAs(-x, a); });
}

CValue squareValue(const CValueManager& manager, const CValue& a)
{
    return unaryNumber(manager, a, [](double x) {
        const double result = x * x;
        return std::isnan(result) ? makeError(ErrorNum) : plainNumber(result);
    });
}

CValue squareRootValue(const CValueManager& manager, const CValue& a)
{
    return unaryNumber(manager, a, [](double x) {
        // NaN and infinity pass this test and are caught by the isfinite check below.
        if (x < 0)
            return makeError(ErrorNum);
        const double root = std::sqrt(x);
        return std::isfinite(root) ? plainNumber(root) : makeError(ErrorNum);
    });
}

CValue absValue(const CValueManager& manager, const CValue& a)
{
    return unaryNumber(manager, a, [&a](double x) { return numberShownAs(std::fabs(x), a); });
}

// Comparison and hashing.

int CValue::compare(const CValue& a, const CValue& b, bool emptyBeforeText)
{
    // An empty operand takes the value that suits the other side: 0 against a number, FALSE
    // against a boolean, empty text against text. So empty equals 0 and FALSE, and comes after -1
    // but before 1.
    if (a.isEmpty()) {
        switch (b.type()) {
        case TypeNumber:
            return compareNumbers(0, b.number());
        case TypeBoolean:
            return b.boolean() ? -1 : 0;
        case TypeString:
            if (emptyBeforeText)
                return -1;
            return b.text().isEmpty() ? 0 : -1;
        default:
            return 0;
        }
    }
    if (b.isEmpty())
        return -compare(b, a, false);
    // Across types the order is number, text, boolean: 5 comes before "a", and "a" before FALSE.
    if (a.isBoolean() || b.isBoolean()) {
        if (a.isBoolean() && b.isBoolean())
            return int(a.boolean()) - int(b.boolean());
        return a.isBoolean() ? 1 : -1;
    }
    if (a.isNumber() && b.isNumber())
        return compareNumbers(a.number(), b.number());
    if (a.isNumber())
        return -1;
    if (b.isNumber())
        return 1;
    const QString ta = a.text(), tb = b.text();
    if (ta.isEmpty() || tb.isEmpty())
        return ta.isEmpty() ? (tb.isEmpty() ? 0 : -1) : 1;
    return QString::compare(ta, tb, Qt::CaseInsensitive);
}

int CValue::sortCompare(const CValue& a, const CValue& b, bool ascending)
{
    // Empty cells and empty text both count as blank and go last in either direction, so this
    // result is not turned round for a descending sort.
    const bool blankA = a.isEmpty() || (a.isString() && a.text().isEmpty());
    const bool blankB = b.isEmpty() || (b.isString() && b.text().isEmpty());
    if (blankA || blankB)
        return blankA == blankB ? 0 : (blankA ? 1 : -1);
    // Errors do follow the direction: after other values when ascending, before them when
    // descending. Two errors tie, whatever their codes.
    if (a.isError() || b.isError()) {
        if (a.isError() && b.isError())
            return 0;
        const int after = a.isError() ? 1 : -1;
        return ascending ? after : -after;
    }
    const int c = compare(a, b, false);
    return ascending ? c : -c;
}

// The type and display kind must match, and text compares with case. Numbers go through
// numbersEqual(), so 1 and 1 + 1e-13 count as equal.
bool CValue::operator==(const CValue& other) const
{
    if (m_type != other.m_type || m_kind != other.m_kind)
        return false;
    switch (m_type) {
    case TypeEmpty:
        return true;
    case TypeBoolean:
        return boolean() == other.boolean();
    case TypeNumber:
        return numbersEqual(number(), other.number());
    case TypeString:
        return text() == other.text();
    case TypeError:
        return errorCode() == other.errorCode();
    case TypeReference:
        return reference() == other.reference();
    default:
        return false;
    }
}

// Looser than operator== on display kind and text case, but stricter on numbers, which must match
// exactly. Two references are never the same here, even when they are alike.
bool CValue::isSameAs(const CValue& a, const CValue& b)
{
    if (a.m_type != b.m_type)
        return false;
    switch (a.m_type) {
    case TypeEmpty:
        return true;
    case TypeBoolean:
        return a.boolean() == b.boolean();
    case TypeNumber: {
        if (a.number() != b.number())
            return false;
        // One symmetric rule: equal kinds, or a date-time against a date.
        const quint8 ka = a.m_kind, kb = b.m_kind;
        return ka == kb || (ka == KindDateTime && kb == KindDate) || (ka == KindDate && kb == KindDateTime);
    }
    case TypeString:
        return QString::compare(a.text(), b.text(), Qt::CaseInsensitive) == 0;
    case TypeError:
        return a.errorCode() == b.errorCode();
    default:
        return false;
    }
}

namespace {

quint32 numberHash(double x)
{
    // Truncated to a 64-bit integer; values beyond its range saturate instead of overflowing.
    qint64 t = 0;
    if (x >= 9.2233720368547758e18)
        t = std::numeric_limits<qint64>::max();
    else if (x <= -9.2233720368547758e18)
        t = std::numeric_limits<qint64>::min();
    else if (!std::isnan(x))
        t = qint64(x);
    // The fraction is gone by now, so 5.2 and 5.7 share a hash. The shift mixes the upper bits
    // into the 32 that are kept; a small positive number has none there, so 5 stays 5.
    const quint64 u = quint64(t);
    return quint32(u ^ (u >> 31));
}

quint32 valueHash(const CValue& a, quint32 h, bool foldText)
{
    switch (a.type()) {
    case CValue::TypeBoolean:
        h |= quint32(a.boolean() ? 1 : 0) * 2u;
        break;
    case CValue::TypeNumber:
        h += numberHash(a.number());
        break;
    case CValue::TypeString: {
        const QString text = a.text();
        if (text.isEmpty())
            h |= 47u;
        else
            h += qHash(foldText ? text.toCaseFolded() : text);
        break;
    }
    case CValue::TypeError:
        h += quint32(a.errorCode()) * 4u;
        break;
    case CValue::TypeReference:
        h += a.reference().hash();
        break;
    default:
        break;
    }
    return h * 17u + 3u;
}

} // namespace

// Takes in the display kind and keeps the case of text, as operator== does.
quint32 CValue::keyHash(const CValue& a)
{
    return valueHash(a, (quint32(a.m_type) << 17) | (quint32(a.m_kind) << 8), false);
}

quint32 CValue::foldedKeyHash(const CValue& a)
{
    return valueHash(a, (quint32(a.m_type) << 17) | (quint32(a.m_kind) << 8), true);
}

// Leaves the kind out and folds case, because isSameAs() treats a date and a date-time of the same
// number, or "ABC" and "abc", as the same.
quint32 CValue::hash(const CValue& a)
{
    return valueHash(a, quint32(a.m_type) << 17, true);
}

} // namespace KS
