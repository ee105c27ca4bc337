/*
 * Evaluates the mathematical functions of the sheet and registers their classes. One-argument
 * functions supply only compute, a plain step from double to double, and the two factorials also
 * override wrapResult to refuse inputs before they compute. The others implement evaluate: those
 * that take operands read them through ScalarArguments, or resolve or expand the arguments
 * themselves, return an error as soon as one is met, and then apply their own domain checks. Many
 * results pass through guardedNumber on the way out. Apart from the per-thread state of the random
 * generator, nothing is kept between calls.
 */
#include "sheet/calc/functions/math_functions.h"

#include "core/number/number_helpers.h"
#include "sheet/calc/functions/sum_functions.h"
#include "sheet/formula/function_registry.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"

#include <QTime>
#include <cmath>

namespace KS {

namespace {

constexpr double kPi = 3.141592653589793;
// Ceiling for the operands of GCD and LCM and for the LCM result; up to this value a double holds
// each whole number exactly.
constexpr double kTwoPow53 = 9007199254740992.0;

// Expects a value that is already whole; EVEN and ODD call it after ceil or floor.
bool isEvenInteger(double c)
{
    double r = std::fmod(c, 2.0);
    // fmod takes the sign of c, so -3 leaves -1. Without this shift to 1 it would pass the test
    // below and count as even.
    if (r < 0)
        r += 2.0;
    return r < 1e-12;
}

// Reads the two numbers of a two-argument function.
bool twoNumbers(ScalarArguments& a, double& x, double& y)
{
    // The && stops at the first failure, so a bad first argument is reported before the second is
    // read. Callers return a.error on false.
    return a.number(0, x) && a.number(1, y);
}

double scaleOf(double digits)
{
    // The magnitude of digits keeps the scale at 1 or above: -2 gives 100 rather than 0.01, which
    // has no exact double. The caller chooses between multiplying and dividing by the sign of
    // digits.
    return std::pow(10.0, std::fabs(digits));
}

// Digits are truncated toward zero; floor or ceil applies to the magnitude.
template <typename Step> double roundMagnitude(double x, double digits, Step step)
{
    const double d = std::trunc(digits);
    const double p = scaleOf(d);
    const double a = std::fabs(x);
    // With floor as step, x = 1234 and digits = -2 give p = 100, then 12.34, 12 and 1200. With x =
    // -2.567 and digits = 2, 256.7 becomes 256, then 2.56, and the sign is put back below.
    const double m = d >= 0 ? step(a * p) / p : step(a / p) * p;
    return x < 0 ? -m : m;
}

// GCD and LCM read every value of every argument the same way.
bool integerOperand(const CValue& v, const CValueManager& manager, double& out, CValue& error, bool& sawValue)
{
    // Tested before the conversion, so a boolean is refused whatever valueToNumber would make of
    // it.
    if (v.isBoolean()) {
        error = makeError(ErrorValue);
        return false;
    }
    if (v.isError()) {
        error = v;
        return false;
    }
    // An empty value does not count as seen, which lets integerFold refuse input that holds
    // nothing but empties.
    if (!v.isEmpty())
        sawValue = true;
    bool ok = false;
    const double x = valueToNumber(manager, v, ok);
    if (!ok) {
        error = makeError(ErrorValue);
        return false;
    }
    // Tested before truncation, so -0.5 is refused instead of turning into 0. The upper bound also
    // keeps the later cast to quint64 in range.
    if (x < 0 || x > kTwoPow53) {
        error = makeError(ErrorNum);
        return false;
    }
    out = std::trunc(x);
    return true;
}

// Euclid's algorithm: (12, 18) goes to (18, 12), (12, 6) and (6, 0), giving 6. If one operand is 0
// the other is returned, and two zeros give 0.
quint64 gcd64(quint64 a, quint64 b)
{
    while (b != 0) {
        const quint64 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

} // namespace

// Unary real functions.
CFuncABS::~CFuncABS() = default;
CFuncACOS::~CFuncACOS() = default;
CFuncACOSH::~CFuncACOSH() = default;
CFuncASIN::~CFuncASIN() = default;
CFuncASINH::~CFuncASINH() = default;
CFuncATAN::~CFuncATAN() = default;
CFuncATANH::~CFuncATANH() = default;
CFuncCOS::~CFuncCOS() = default;
CFuncCOSH::~CFuncCOSH() = default;
CFuncDEGREES::~CFuncDEGREES() = default;
CFuncEXP::~CFuncEXP() = default;
CFuncEXTANH::~CFuncEXTANH() = default;
CFuncFLOOREXT::~CFuncFLOOREXT() = default;
CFuncLN::~CFuncLN() = default;
CFuncLOG10::~CFuncLOG10() = default;
CFuncRADIANS::~CFuncRADIANS() = default;
CFuncSIGNDOUBLE::~CFuncSIGNDOUBLE() = default;
CFuncSIN::~CFuncSIN() = default;
CFuncSINH::~CFuncSINH() = default;
CFuncSQRT::~CFuncSQRT() = default;
CFuncTAN::~CFuncTAN() = default;
CFuncSQRTPI::~CFuncSQRTPI() = default;
CFuncFACT::~CFuncFACT() = default;
CFuncFACTDOUBLE::~CFuncFACTDOUBLE() = default;

double CFuncABS::compute(double x) const
{
    return std::fabs(x);
}
// There is no domain check here: outside [-1, 1] the library call gives NaN and compute passes it
// on. ASIN behaves the same way.
double CFuncACOS::compute(double x) const
{
    return std::acos(x);
}
// Below 1 the result is NaN.
double CFuncACOSH::compute(double x) const
{
    return std::acosh(x);
}
double CFuncASIN::compute(double x) const
{
    return std::asin(x);
}
double CFuncASINH::compute(double x) const
{
    return std::asinh(x);
}
double CFuncATAN::compute(double x) const
{
    return std::atan(x);
}
// Finite only strictly between -1 and 1; the two ends give infinities and values beyond them give
// NaN.
double CFuncATANH::compute(double x) const
{
    return std::atanh(x);
}
double CFuncCOS::compute(double x) const
{
    return std::cos(x);
}
double CFuncCOSH::compute(double x) const
{
    return std::cosh(x);
}
double CFuncDEGREES::compute(double x) const
{
    return x * 57.29577951308232;
}
double CFuncEXP::compute(double x) const
{
    return std::exp(x);
}
double CFuncEXTANH::compute(double x) const
{
    return std::tanh(x);
}
// Rounds toward minus infinity, so -2.5 gives -3. Unlike CFuncFLOOR it takes no step and has no
// sign rules.
double CFuncFLOOREXT::compute(double x) const
{
    return std::floor(x);
}
// Zero gives minus infinity and a negative x gives NaN; LOG10 does the same.
double CFuncLN::compute(double x) const
{
    return std::log(x);
}
double CFuncLOG10::compute(double x) const
{
    return std::log10(x);
}
double CFuncRADIANS::compute(double x) const
{
    return x * 0.017453292519943295;
}
// The test for zero comes first and also catches -0.0, which compares equal to 0.
double CFuncSIGNDOUBLE::compute(double x) const
{
    return x == 0 ? 0.0 : (x < 0 ? -1.0 : 1.0);
}
double CFuncSIN::compute(double x) const
{
    return std::sin(x);
}
double CFuncSINH::compute(double x) const
{
    return std::sinh(x);
}
double CFuncSQRT::compute(double x) const
{
    return std::sqrt(x);
}
double CFuncTAN::compute(double x) const
{
    return std::tan(x);
}
// The product is formed before the root, so x = 2 gives about 2.5066 and a negative x gives NaN.
double CFuncSQRTPI::compute(double x) const
{
    return std::sqrt(x * kPi);
}

// The fraction is dropped first, so 5.9 gives 5! = 120, and anything below 2 gives 1. The loop
// relies on the bound in wrapResult: for huge doubles, subtracting 1 no longer changes t and it
// would not end.
double CFuncFACT::compute(double x) const
{
    double product = 1;
    for (double t = std::trunc(x); t > 1; t -= 1)
        product *= t;
    return product;
}

CValue CFuncFACT::wrapResult(double x) const
{
    // 171! overflows a double: refused before any loop runs.
    if (x < 0 || x >= 171)
        return makeError(ErrorNum);
    // An x such as 170.9 still passes the test above, because compute truncates it to 170.
    return guardedNumber(compute(x));
}

// Multiplies every second number downward: 7 gives 7 * 5 * 3 * 1 = 105 and 6 gives 6 * 4 * 2 = 48.
// Zero skips the loop and gives 1.
double CFuncFACTDOUBLE::compute(double x) const
{
    double product = 1;
    for (double t = std::trunc(x); t > 0; t -= 2)
        product *= t;
    return product;
}

CValue CFuncFACTDOUBLE::wrapResult(double x) const
{
    // Covers -1 <= x < 0, so -0.5 and -1 both give 1. It has to precede the range test, which then
    // refuses only what lies below -1.
    if (std::floor(x) == -1)
        return makeNumber(1);
    // 300!! is about 8.2e307 and still fits a double, while 301!! is about 1.1e309 and does not.
    // An x of 300.5 passes and is truncated by compute.
    if (x < -1 || x >= 301)
        return makeError(ErrorNum);
    return guardedNumber(compute(x));
}

KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncATAN2)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCEILING)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncCOMBIN)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncEVEN)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncFLOOR)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncGCD)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncLCM)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncLOG)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncMOD)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncMROUND)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncMULTINOMIAL)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncODD)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncPI)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncPOWER)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncQUOTIENT)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncRAND)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncRANDBETWEEN)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncROUND)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncROUNDDOWN)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncROUNDUP)
KS_TABLE_FUNCTION_CONSTRUCTOR(CFuncTRUNC)

CValue CFuncATAN2::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double x = 0, y = 0;
    if (!twoNumbers(a, x, y))
        return a.error;
    // std::atan2 would answer 0 for two zeros instead of failing, so the undefined angle needs its
    // own test.
    if (x == 0 && y == 0)
        return makeError(ErrorDivZero);
    // The operands arrive as x, then y, the reverse of the library's order: (0, 1) gives pi / 2.
    return guardedNumber(std::atan2(y, x));
}

CValue CFuncCEILING::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double x = 0, s = 0;
    if (!twoNumbers(a, x, s))
        return a.error;
    // A zero step gives 0 here, whereas FLOOR reports a division by zero unless x is 0 too.
    if (s == 0)
        return makeNumber(0);
    if (x > 0 && s < 0)
        return makeError(ErrorNum);
    // The sign of the step picks the direction for a negative x. For x = -2.5 and s = 2,
    // floor(1.25) * -2 gives -2, toward zero; with s = -2, floor(-1.25) * 2 gives -4, away from
    // zero.
    if (x < 0 || s < 0)
        return makeNumber(std::floor(-x / s) * -s);
    return makeNumber(std::ceil(x / s) * s);
}

CValue CFuncFLOOR::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double x = 0, s = 0;
    if (!twoNumbers(a, x, s))
        return a.error;
    if (s == 0)
        return x != 0 ? makeError(ErrorDivZero) : makeNumber(0);
    if (x > 0 && s < 0)
        return makeError(ErrorNum);
    // Reached with unlike signs only when x is negative or 0 and s is positive, or x is 0: x =
    // -2.5 and s = 2 give ceil(1.25) * -2 = -4, away from zero.
    if (x == 0 || (x < 0) != (s < 0))
        return guardedNumber(std::ceil(-x / s) * -s);
    // Like signs move toward zero: 2.5 with step 2 gives 2, and -2.5 with step -2 gives -2.
    return guardedNumber(std::floor(x / s) * s);
}

CValue binomialCoefficient(const CValue& nValue, const CValue& kValue, const Cell& cell)
{
    const CValueManager& manager = valueManagerOf(cell);
    if (nValue.isError())
        return nValue;
    if (kValue.isError())
        return kValue;
    bool ok = false;
    double n = valueToNumber(manager, nValue, ok);
    if (!ok)
        return makeError(ErrorValue);
    double k = valueToNumber(manager, kValue, ok);
    if (!ok)
        return makeError(ErrorValue);
    // Both signs are tested before truncation, so -0.5 is an error and not a 0.
    if (n < 0 || k < 0)
        return makeError(ErrorNum);
    n = std::trunc(n);
    k = std::trunc(k);
    if (n < k)
        return makeError(ErrorNum);
    // These cases cannot go through the loop: for k = 0 or k = n, m would be 0 and the starting
    // result n would be returned instead of 1.
    if (n == 0 || k == 0 || k == n)
        return makeNumber(1);
    if (k == 1)
        return makeNumber(n);
    // Choosing k or n - k gives the same coefficient, so the smaller one keeps the loop short.
    const double m = std::min(k, n - k);
    // The result starts as the coefficient for 1, and each pass turns the one for i into the one
    // for i + 1. For n = 5 and k = 2 the single pass gives 5 * 4 / 2 = 10. Multiplying before
    // dividing keeps the steps whole while the products are exact.
    double result = n;
    // Once the product has overflowed nothing brings it back, so the loop ends.
    for (double i = 1; i < m && std::isfinite(result); i += 1)
        result = result * (n - i) / (i + 1);
    return guardedNumber(result);
}

CValue CFuncCOMBIN::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    // An error in n is returned before k is resolved, so it wins over an error in k.
    const CValue& n = CValue::resolveReference(arguments[0], context, true);
    if (n.isError())
        return n;
    return binomialCoefficient(n, CValue::resolveReference(arguments[1], context, true), context);
}

CValue CFuncEVEN::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double x = 0;
    if (!a.number(0, x))
        return a.error;
    // Zero and positive numbers move up, negative ones move down, so both go away from zero: 1.5
    // gives 2, 3 gives 4 and -3 gives -4. A number that is already even stays as it is.
    if (x >= 0) {
        const double c = std::ceil(x);
        return guardedNumber(isEvenInteger(c) ? c : c + 1);
    }
    const double c = std::floor(x);
    return guardedNumber(isEvenInteger(c) ? c : c - 1);
}

CValue CFuncODD::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double x = 0;
    if (!a.number(0, x))
        return a.error;
    // Mirrors EVEN with the parity turned round: 1.5 rises to 2 and then 3, -2 falls to -3, and 0
    // counts as even and gives 1.
    if (x >= 0) {
        const double c = std::ceil(x);
        return guardedNumber(isEvenInteger(c) ? c + 1 : c);
    }
    const double c = std::floor(x);
    return guardedNumber(isEvenInteger(c) ? c - 1 : c);
}

namespace {

// Folds every value of GCD or LCM; fold returns false to stop early.
template <typename Fold>
CValue integerFold(const FunctionArguments& arguments, const Cell& context, Fold fold)
{
    const CValueManager& manager = valueManagerOf(context);
    bool started = false, sawValue = false;
    quint64 acc = 0;
    CValue error;
    for (const CValue& argument : arguments) {
        for (const CValue& v : CValue::expandToVector(argument)) {
            double x = 0;
            if (!integerOperand(v, manager, x, error, sawValue))
                return error;
            const quint64 g = quint64(x);
            // The first value seeds acc and does not pass through fold. Folding it into the
            // initial 0 would leave LCM at 0 for good.
            if (!started) {
                acc = g;
                started = true;
            } else if (!fold(acc, g, error)) {
                // A false from fold means either a failure or a result that cannot change any
                // more, and error tells the two apart. Values after this point are not read.
                return error.isError() ? error : makeNumber(double(acc));
            }
        }
    }
    // Reached when there were no values or only empty ones.
    if (!sawValue)
        return makeError(ErrorValue);
    return makeNumber(double(acc));
}

} // namespace

CValue CFuncGCD::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return integerFold(arguments, context, [](quint64& acc, quint64 g, CValue&) {
        // The seed can already be 1, and fold first gets to see that at the second value.
        if (acc == 1)
            return false;
        acc = gcd64(acc, g);
        // Once the divisor is 1 no further value can change it, so the walk ends and errors in
        // later values go unreported.
        return acc != 1;
    });
}

CValue CFuncLCM::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    return integerFold(arguments, context, [](quint64& acc, quint64 g, CValue& error) {
        const quint64 d = gcd64(acc, g);
        // Dividing first keeps the product small: for 4 and 6, d = 2, acc becomes 2 and the result
        // is 12. The test d > 1 also skips d = 0, which two zeros produce, and so avoids dividing
        // by zero.
        if (d > 1)
            acc /= d;
        // The product is compared as a double before the integer multiplication, so acc *= g
        // cannot wrap around 64 bits.
        if (double(g) * double(acc) > kTwoPow53) {
            error = makeError(ErrorNum);
            return false;
        }
        acc *= g;
        return true;
    });
}

CValue CFuncLOG::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double n = 0, base = 10;
    if (!a.number(0, n) || !a.number(1, base, 10))
        return a.error;
    if (n <= 0 || base <= 0)
        return makeError(ErrorNum);
    // Operands 8 and 2 give about 3. Base 1 makes the divisor 0, so guardedNumber then receives an
    // infinity or NaN.
    return guardedNumber(std::log10(n) / std::log10(base));
}

CValue CFuncMOD::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double n = 0, d = 0;
    if (!twoNumbers(a, n, d))
        return a.error;
    if (d == 0)
        return makeError(ErrorDivZero);
    // fmod keeps |r| < |d|, so each correction runs at most once.
    double r = std::fmod(n, d);
    // fmod takes the sign of n, while the result has to follow d: -7 and 3 leave -1, which becomes
    // 2.
    if (n < 0 && d > 0 && r < 0)
        r += d;
    if (d < 0) {
        if (r < d)
            r -= d;
        // The same correction for a negative divisor: 7 and -3 leave 1, which becomes -2.
        if (r > 0)
            r += d;
    }
    return guardedNumber(r);
}

double flooredModulo(double a, double b)
{
    double r = std::fmod(a, b);
    // A zero remainder is left alone; adding b to it would return b itself, which is outside the
    // range of remainders.
    if (r != 0 && (r < 0) != (b < 0))
        r += b;
    return r;
}

CValue CFuncMROUND::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double operands[2] = {0, 0};
    // Each operand passes all its checks before the next is looked at, so the first argument's
    // error comes first. Booleans and values that are still references are refused before number
    // could convert them.
    for (size_t i = 0; i < 2; ++i) {
        const CValue* v = nullptr;
        if (!a.singleCell(i) || !a.value(i, v))
            return a.error;
        if (v->isBoolean() || v->isReference())
            return makeError(ErrorValue);
        if (!a.number(i, operands[i]))
            return a.error;
    }
    const double x = operands[0], m = operands[1];
    if (x == 0 || m == 0)
        return makeNumber(0);
    // Checked after the zero case, because 0 would otherwise count as positive and clash with a
    // negative multiple.
    if ((x < 0) != (m < 0))
        return makeError(ErrorNum);
    const double ax = std::fabs(x), am = std::fabs(m);
    const double r = flooredModulo(ax, am);
    // Halves go away from zero: 7.5 with multiple 3 leaves r = 1.5, which is not below 1.5, so 6 +
    // 3 = 9; 7 leaves 1 and gives 6. The magnitudes are used and the sign is restored afterwards.
    const double result = ax - r + (r >= am / 2 ? am : 0);
    return guardedNumber(x < 0 ? -result : result);
}

CValue CFuncMULTINOMIAL::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    const CValueManager& manager = valueManagerOf(context);
    std::vector<double> numbers;
    for (const CValue& argument : arguments) {
        for (const CValue& v : CValue::expandToVector(argument)) {
            if (v.isError())
                return v;
            // Empty values are skipped, not read as 0, so input of empties alone ends in
            // ErrorValue below.
            if (v.isEmpty())
                continue;
            if (v.isNumber()) {
                numbers.push_back(v.number());
                continue;
            }
            bool ok = false;
            // Only strings are converted; for a boolean or other kind ok stays false and the
            // result is ErrorValue.
            const double x = v.isString() ? valueToNumber(manager, v, ok) : 0;
            if (!ok)
                return makeError(ErrorValue);
            numbers.push_back(x);
        }
    }
    if (numbers.empty())
        return makeError(ErrorValue);
    CValue sum = makeNumber(0);
    CValue product = makeNumber(1);
    for (double x : numbers) {
        const CValue term = makeNumber(x);
        // The multinomial is built as a product of binomials over the running sum. For 2, 3, 4
        // these are C(2,2) = 1, C(5,3) = 10 and C(9,4) = 126, giving 1260 without forming 9!. If
        // the addition yields an error, binomialCoefficient returns it.
        sum = addValues(manager, sum, term);
        const CValue c = binomialCoefficient(sum, term, context);
        if (c.isError())
            return c;
        product = multiplyValues(manager, product, c);
        if (product.isError())
            return product;
    }
    return guardedNumber(product.number());
}

CValue CFuncPI::evaluate(const FunctionArguments&, const Cell&) const
{
    return makeNumber(kPi);
}

CValue CFuncPOWER::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    // No check is made here, so error operands reach powerValues as they are.
    return powerValues(valueManagerOf(context), CValue::resolveReference(arguments[0], context, true),
                       CValue::resolveReference(arguments[1], context, true));
}

CValue CFuncQUOTIENT::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    const CValue *n = nullptr, *d = nullptr;
    // Both arguments must pass singleCell before either is resolved.
    if (!a.singleCell(0) || !a.singleCell(1))
        return a.error;
    n = &CValue::resolveReference(arguments[0], context, true);
    d = &CValue::resolveReference(arguments[1], context, true);
    const CValue q = divideValues(a.manager(), *n, *d);
    if (q.isError() || !q.isNumber())
        return q;
    // Drops the fraction toward zero, so -7 divided by 2 gives -3.
    return makeNumber(std::trunc(q.number()));
}

double nextRandom()
{
    // Per thread, so concurrent recalculations never share or race on it.
    thread_local quint32 state = 0;
    // Zero marks an unseeded state, since multiplying 0 would keep giving 0. At exactly midnight
    // the seed is 0 as well; that call returns 0 and the next one seeds again.
    if (state == 0) {
        const int ms = QTime::currentTime().msecsSinceStartOfDay();
        state = ms < 0 ? 0u : quint32(ms);
    }
    constexpr quint32 kModulus = 4294967291u;
    quint32 next = state * 130937637u;
    // The 32-bit product is less than twice the modulus, so one subtraction brings it below, and
    // the quotient returned stays under 1.
    if (next >= kModulus)
        next -= kModulus;
    state = next;
    return double(next) / 4294967291.0;
}

CValue CFuncRAND::evaluate(const FunctionArguments&, const Cell&) const
{
    return makeNumber(nextRandom());
}

CValue CFuncRANDBETWEEN::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double bottom = 0, top = 0;
    if (!twoNumbers(a, bottom, top))
        return a.error;
    if (bottom > top)
        return makeError(ErrorNum);
    const double x = bottom + (top - bottom) * nextRandom();
    // Rounds to the nearest whole number. The constant lies just under 0.5, so a value just below
    // one half is not pushed up to 1 by the rounding of the sum itself.
    return guardedNumber(std::trunc(x < 0 ? x - 0.49999999999999994 : x + 0.49999999999999994));
}

CValue CFuncROUND::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double x = 0, digits = 0;
    if (!twoNumbers(a, x, digits))
        return a.error;
    return guardedNumber(roundToDigits(x, digits));
}

CValue CFuncROUNDDOWN::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double x = 0, digits = 0;
    if (!twoNumbers(a, x, digits))
        return a.error;
    return guardedNumber(roundMagnitude(x, digits, [](double v) { return std::floor(v); }));
}

CValue CFuncROUNDUP::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double x = 0, digits = 0;
    if (!twoNumbers(a, x, digits))
        return a.error;
    // Ceil acts on the magnitude, so -2.001 with 0 digits gives -3.
    return guardedNumber(roundMagnitude(x, digits, [](double v) { return std::ceil(v); }));
}

CValue CFuncTRUNC::evaluate(const FunctionArguments& arguments, const Cell& context) const
{
    ScalarArguments a(arguments, context);
    double x = 0, digits = 0;
    // Here digits may be left out and count as 0, whereas ROUNDDOWN reads both operands as
    // required.
    if (!a.number(0, x) || !a.number(1, digits, 0))
        return a.error;
    const double d = std::trunc(digits);
    if (d == 0)
        return guardedNumber(std::trunc(x));
    // A signed exponent serves both directions: 1234 with -2 becomes 12.34, then 12, then 1200.
    return guardedNumber(std::trunc(x * std::pow(10.0, d)) * std::pow(10.0, -d));
}

void registerMathFunctions(CFunctionRegistry& registry)
{
    // The list has 55 entries for the range 1 to 55 and takes in the SUM family besides the
    // classes above, so a change to one calls for a look at the other.
    registerFamily(registry, 1, 55,
                   {KS_MEMBER(CFuncABS),         KS_MEMBER(CFuncACOS),       KS_MEMBER(CFuncACOSH),
                    KS_MEMBER(CFuncASIN),        KS_MEMBER(CFuncASINH),      KS_MEMBER(CFuncATAN),
                    KS_MEMBER(CFuncATAN2),       KS_MEMBER(CFuncATANH),      KS_MEMBER(CFuncCEILING),
                    KS_MEMBER(CFuncCOMBIN),      KS_MEMBER(CFuncCOS),        KS_MEMBER(CFuncCOSH),
                    KS_MEMBER(CFuncDEGREES),     KS_MEMBER(CFuncEVEN),       KS_MEMBER(CFuncEXP),
                    KS_MEMBER(CFuncEXTANH),      KS_MEMBER(CFuncFACT),       KS_MEMBER(CFuncFACTDOUBLE),
                    KS_MEMBER(CFuncFLOOR),       KS_MEMBER(CFuncFLOOREXT),   KS_MEMBER(CFuncGCD),
                    KS_MEMBER(CFuncLCM),         KS_MEMBER(CFuncLOG),        KS_MEMBER(CFuncLN),
                    KS_MEMBER(CFuncLOG10),       KS_MEMBER(CFuncMOD),        KS_MEMBER(CFuncMROUND),
                    KS_MEMBER(CFuncMULTINOMIAL), KS_MEMBER(CFuncODD),        KS_MEMBER(CFuncPI),
                    KS_MEMBER(CFuncPOWER),       KS_MEMBER(CFuncPRODUCT),    KS_MEMBER(CFuncQUOTIENT),
                    KS_MEMBER(CFuncRADIANS),     KS_MEMBER(CFuncRAND),       KS_MEMBER(CFuncRANDBETWEEN),
                    KS_MEMBER(CFuncROUND),       KS_MEMBER(CFuncROUNDDOWN),  KS_MEMBER(CFuncROUNDUP),
                    KS_MEMBER(CFuncSIGNDOUBLE),  KS_MEMBER(CFuncSIN),        KS_MEMBER(CFuncSINH),
                    KS_MEMBER(CFuncSUBTOTAL),    KS_MEMBER(CFuncSUM),        KS_MEMBER(CFuncSUMIF),
                    KS_MEMBER(CFuncSUMIFS),      KS_MEMBER(CFuncSUMPRODUCT), KS_MEMBER(CFuncSUMSQ),
                    KS_MEMBER(CFuncSUMX2MY2),    KS_MEMBER(CFuncSUMX2PY2),   KS_MEMBER(CFuncSUMXMY2),
                    KS_MEMBER(CFuncSQRT),        KS_MEMBER(CFuncSQRTPI),     KS_MEMBER(CFuncTAN),
                    KS_MEMBER(CFuncTRUNC)});
}

} // namespace KS
