/*
 * Checks the KS number helpers: rounding, text to number, number to text, key hashing and prime
 * lookup. Most tests are table driven: a slot ending in _data fills rows, and Qt Test runs the
 * slot of the same name once per row, handing over the columns through QFETCH. Several tests work
 * as loops instead, writing a double to text, parsing it back and comparing, so the writers and
 * parseDoubleC have to agree with each other. One test switches the process-wide C locale and must
 * put it back, because later tests run in the same process.
 */
#include "core/number/number_helpers.h"

#include <QtTest>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace KS;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Conversions whose text must not follow the process locale.
QStringList localeProbe()
{
    // Each entry is plain text, so two runs can be compared as whole lists. The flags are added
    // next to the values, which shows a parse that starts or stops succeeding even when the number
    // stays the same.
    QStringList out;
    for (double v : {0.1, 1.0 / 3, 1234567.875, -2.5e-7, 1e20}) {
        out << doubleToString(v)
            << doubleToString(v, DoubleFixed, 3, QLatin1Char('.'), nullptr, QChar(), false)
            << doubleToString(v, DoubleGeneral, 10, QLatin1Char(','))
            << doubleToString(v, DoubleExponent2, 4, QLatin1Char('.'));
    }
    bool ok = false;
    // The flag is read in the same expression that sets it, which relies on the left operand of <<
    // being evaluated first, as C++17 guarantees.
    out << QString::number(parseDoubleC("1.5", &ok)) << QString::number(ok);
    // The comma must be refused under any locale. A parser that followed a German locale would
    // accept this text as 1.5 and change both entries.
    out << QString::number(parseDoubleC("1,5", &ok)) << QString::number(ok);
    out << QString::number(parseDouble(QStringLiteral("-2,25"), QLatin1Char(','), &ok))
        << QString::number(ok);
    out << QString::number(parseDouble(QStringLiteral("3.75"), QLatin1Char('.'), &ok)) << QString::number(ok);
    out << QString::number(parseInt(QStringLiteral("-123"), &ok)) << QString::number(ok);
    return out;
}

} // namespace

// The slots share their names with the functions they test, so inside the class an unqualified
// call would find the slot. That is why the calls in the test bodies are written with KS:: even
// though the namespace is imported.
class TestNumberHelpers : public QObject
{
    Q_OBJECT
private slots:
    void roundToInt_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("expected");
        // clang-format off
        QTest::newRow("half")                << 0.5 << 1;
        QTest::newRow("minus half")          << -0.5 << -1;
        // This is the largest double below 0.5. Adding 0.5 to it gives exactly 1.0 in double
        // arithmetic, so an implementation using floor(x + 0.5) would return 1 here.
        QTest::newRow("largest below half")  << 0.49999999999999994 << 0;
        QTest::newRow("2.5 away from zero")  << 2.5 << 3;
        QTest::newRow("-2.5 away from zero") << -2.5 << -3;
        QTest::newRow("-1.4 to nearest")     << -1.4 << -1;
        // Casting an out-of-range double to int is undefined in C++, so the limits have to be
        // applied before the cast. NaN compares false with both limits and needs its own path to
        // 0.
        QTest::newRow("above int range")     << 1e20 << std::numeric_limits<int>::max();
        QTest::newRow("below int range")     << -1e20 << std::numeric_limits<int>::min();
        QTest::newRow("nan")                 << kNaN << 0;
        // clang-format on
    }
    void roundToInt()
    {
        QFETCH(double, x);
        QFETCH(int, expected);
        QCOMPARE(KS::roundToInt(x), expected);
    }

    void roundToDigits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("digits");
        QTest::addColumn<double>("expected");
        // clang-format off
        QTest::newRow("2 places")                        << 2.345 << 2.0 << 2.35;
        // Negative digits count places to the left of the decimal point: -2 rounds to hundreds, so
        // 1234.5 becomes 12.345, then 12, then 1200.
        QTest::newRow("hundreds")                        << 1234.5 << -2.0 << 1200.0;
        QTest::newRow("negative away from zero")         << -1.25 << 1.0 << -1.3;
        // Doubles of this size are whole numbers, so there is nothing to round at 2 places and the
        // value has to come back as it was.
        QTest::newRow("2^60 kept")                       << std::ldexp(1.0, 60) << 2.0 << std::ldexp(1.0, 60);
        // The double nearest to 1.005 is slightly smaller than 1.005, so the hundredths round
        // down. The text conversion treats the same value differently: the "fixed 1.005" row
        // expects "1.01".
        QTest::newRow("1.005 is below half")             << 1.005 << 2.0 << 1.0;
        QTest::newRow("fractional digits floor")         << 2.345 << 2.7 << 2.35;
        // A fractional digit count is cut towards zero: 2.7 becomes 2 and -2.5 becomes -2. Here
        // 1250 is therefore rounded to hundreds, 12.5 goes away from zero to 13, and the result is
        // 1300.
        QTest::newRow("fractional negative digits ceil") << 1250.0 << -2.5 << 1300.0;
        // clang-format on
    }
    void roundToDigits()
    {
        QFETCH(double, value);
        QFETCH(double, digits);
        QFETCH(double, expected);
        QCOMPARE(KS::roundToDigits(value, digits), expected);
    }

    // Needs its own test because -0.0 == 0.0, so an ordinary comparison in the table would not
    // notice the sign.
    void roundToDigitsNegativeZeroIsPositive()
    {
        QVERIFY(!std::signbit(KS::roundToDigits(-0.0, 2)));
        QVERIFY(!std::signbit(KS::roundToDigits(-0.0, -2)));
    }

    void parseInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("skipSpaces");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("expected");
        // clang-format off
        QTest::newRow("plain")                 << "42" << false << true << 42;
        QTest::newRow("leading space refused") << " 42" << false << false << 0;
        QTest::newRow("leading space skipped") << "  42" << true << true << 42;
        // skipSpaces covers leading spaces only; a space after the digits still makes the text
        // invalid.
        QTest::newRow("trailing space")        << "42 " << true << false << 0;
        QTest::newRow("plus")                  << "+7" << false << true << 7;
        // The magnitude 2147483648 is one more than int can hold, so the digits cannot be
        // collected in a positive int and negated at the end.
        QTest::newRow("int min")               << "-2147483648" << false << true << std::numeric_limits<int>::min();
        QTest::newRow("int max")               << "2147483647" << false << true << std::numeric_limits<int>::max();
        QTest::newRow("above int max")         << "2147483648" << false << false << 0;
        QTest::newRow("below int min")         << "-2147483649" << false << false << 0;
        // 42949672960 is 10 * 2^32, which is 0 modulo 2^32. An overflow check made only on a
        // wrapped 32-bit result would take it for a valid 0.
        QTest::newRow("wraps uint32")          << "42949672960" << false << false << 0;
        QTest::newRow("lone minus")            << "-" << false << false << 0;
        QTest::newRow("letter")                << "4a" << false << false << 0;
        QTest::newRow("unicode minus")         << QString(QChar(0x2212)) + "5" << false << true << -5;
        QTest::newRow("spaces only")           << "   " << true << false << 0;
        QTest::newRow("empty")                 << "" << false << false << 0;
        QTest::newRow("tab not a space")       << "\t1" << true << false << 0;
        // parseInt takes ASCII digits only, while parseDouble accepts U+0661 as the digit 1.
        QTest::newRow("arabic digit")          << QString(QChar(0x0661)) << false << false << 0;
        // clang-format on
    }
    void parseInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, skipSpaces);
        QFETCH(bool, ok);
        QFETCH(int, expected);
        // Starts as the opposite of the expected flag, so the test fails if the function returns
        // without writing it. Since failures return 0, the flag is what tells a refused text from
        // a real "0".
        bool gotOk = !ok;
        QCOMPARE(KS::parseInt(text.constData(), text.size(), &gotOk, skipSpaces), expected);
        QCOMPARE(gotOk, ok);
        // A null ok pointer is allowed.
        QCOMPARE(KS::parseInt(text.constData(), text.size(), nullptr, skipSpaces), expected);
    }

    void parseDouble_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        const QChar comma(','), dot('.');
        // clang-format off
        QTest::newRow("comma decimal")              << "1,5" << comma << true << 1.5;
        // Spaces are accepted before and after the number, but not inside it, as the next rows
        // show; a tab is refused even at the end.
        QTest::newRow("spaces around exponent")     << "  -2,5E3  " << comma << true << -2500.0;
        QTest::newRow("dot refused with comma")     << "1.5" << comma << false << 0.0;
        QTest::newRow("inner space")                << "1, 5" << comma << false << 0.0;
        QTest::newRow("unicode minus")              << QString(QChar(0x2212)) + "3" << comma << true << -3.0;
        // The C function strtod accepts "inf", "nan" and hexadecimal text such as "0x10", so these
        // three rows make sure such forms are turned away.
        QTest::newRow("inf letters")                << "inf" << comma << false << 0.0;
        QTest::newRow("nan letters")                << "nan" << dot << false << 0.0;
        QTest::newRow("hex refused")                << "0x10" << dot << false << 0.0;
        QTest::newRow("comma refused with dot")     << "1,5" << dot << false << 0.0;
        QTest::newRow("dot decimal")                << "-0.125" << dot << true << -0.125;
        QTest::newRow("tab")                        << "1\t" << dot << false << 0.0;
        QTest::newRow("spaces only")                << "   " << dot << false << 0.0;
        // Overflow is reported as a failure with value 0, not as infinity.
        QTest::newRow("out of range")               << "1e400" << dot << false << 0.0;
        // U+0661 and U+0665 are the Arabic-Indic digits 1 and 5, so the text reads 1,5 with the
        // comma as decimal sign. The following row uses 3 and 2 and gives 32.
        QTest::newRow("arabic-indic digits")        << QString(QChar(0x0661)) + "," + QChar(0x0665) << comma << true << 1.5;
        QTest::newRow("leading arabic-indic digit") << QString(QChar(0x0663)) + QChar(0x0662) << dot << true << 32.0;
        QTest::newRow("other non-ascii")            << QString::fromUtf8("1\u00e9") << dot << false << 0.0;
        QTest::newRow("nbsp")                       << QString::fromUtf8("1\u00a0000") << dot << false << 0.0;
        // clang-format on
    }
    void parseDouble()
    {
        QFETCH(QString, text);
        QFETCH(QChar, decimal);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        bool gotOk = !ok;
        QCOMPARE(KS::parseDouble(text.constData(), text.size(), decimal, &gotOk), expected);
        QCOMPARE(gotOk, ok);
    }

    void parseDoubleC_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        // clang-format off
        QTest::newRow("plain")                << QByteArray("12.5") << true << 12.5;
        QTest::newRow("exponent")             << QByteArray("-1.5e-3") << true << -0.0015;
        QTest::newRow("overflow")             << QByteArray("1e400") << false << 0.0;
        // Underflow counts as success with value 0, unlike overflow in the row above. Subnormal
        // results must also succeed and keep their value, although strtod may report ERANGE for
        // them.
        QTest::newRow("underflow")            << QByteArray("1e-400") << true << 0.0;
        QTest::newRow("smallest subnormal")   << QByteArray("5e-324") << true << 4.9406564584124654e-324;
        QTest::newRow("negative subnormal")   << QByteArray("-2.2250738585072009e-308") << true << -2.2250738585072009e-308;
        QTest::newRow("nan")                  << QByteArray("nan") << false << 0.0;
        QTest::newRow("infinity")             << QByteArray("infinity") << false << 0.0;
        QTest::newRow("trailing garbage")     << QByteArray("12abc") << false << 0.0;
        QTest::newRow("comma is not decimal") << QByteArray("1,5") << false << 0.0;
        // Empty text is accepted as 0 here, whereas parseDouble refuses text made only of spaces.
        QTest::newRow("empty")                << QByteArray("") << true << 0.0;
        // clang-format on
    }
    void parseDoubleC()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        bool gotOk = !ok;
        // Sets errno to an arbitrary marker and remembers it. The overflow and underflow rows
        // would normally leave ERANGE behind, so the last comparison shows that parseDoubleC
        // restores errno for its caller.
        const int errnoBefore = errno = 1234;
        QCOMPARE(KS::parseDoubleC(text.constData(), &gotOk), expected);
        QCOMPARE(gotOk, ok);
        QCOMPARE(errno, errnoBefore);
    }

    void doubleToString_data()
    {
        QTest::addColumn<double>("value");
        // The kind is passed as a plain int: 3 is automatic, 1 fixed, 2 general, and 0 and 5 are
        // the exponent forms. A decimals value of -1 asks for the default precision of the kind.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<bool>("erase");
        QTest::addColumn<QString>("expected");
        const QChar dot('.'), comma(',');
        // Automatic kind as written into XML.
        // clang-format off
        QTest::newRow("auto nan")                         << kNaN << 3 << -1 << dot << true << "NaN";
        QTest::newRow("auto -inf")                        << -kInf << 3 << -1 << dot << true << "INF";
        QTest::newRow("auto +inf")                        << kInf << 3 << -1 << dot << true << "INF";
        QTest::newRow("auto 0.1")                         << 0.1 << 3 << -1 << dot << true << "0.1";
        QTest::newRow("auto 1/3")                         << 1.0 / 3 << 3 << -1 << dot << true << "0.333333333333333";
        // The sum is stored as 0.30000000000000004; limiting the text to 15 significant digits
        // gives back "0.3".
        QTest::newRow("auto 0.1+0.2")                     << 0.1 + 0.2 << 3 << -1 << dot << true << "0.3";
        QTest::newRow("auto 100")                         << 100.0 << 3 << -1 << dot << true << "100";
        QTest::newRow("auto 0")                           << 0.0 << 3 << -1 << dot << true << "0";
        QTest::newRow("auto -0")                          << -0.0 << 3 << -1 << dot << true << "0";
        QTest::newRow("auto 15 digits")                   << 123456789012345.0 << 3 << -1 << dot << true << "123456789012345";
        // Plain notation ends at 15 digits before the decimal point; 1e15 would need 16 and
        // switches to an exponent. On the small side the switch lies between 1e-14 and 1e-15.
        QTest::newRow("auto 999999999999999")             << 999999999999999.0 << 3 << -1 << dot << true << "999999999999999";
        QTest::newRow("auto 1e15")                        << 1e15 << 3 << -1 << dot << true << "1E+015";
        QTest::newRow("auto 1.5e-20")                     << 1.5e-20 << 3 << -1 << dot << true << "1.5E-020";
        QTest::newRow("auto -2.5")                        << -2.5 << 3 << -1 << dot << true << "-2.5";
        QTest::newRow("auto 1e-14")                       << 1e-14 << 3 << -1 << dot << true << "0.00000000000001";
        QTest::newRow("auto 1e-15")                       << 1e-15 << 3 << -1 << dot << true << "1E-015";
        // Rounding to 15 digits carries through all the nines and adds a digit in front, so the
        // decimal exponent must be raised before the layout is chosen.
        QTest::newRow("auto rounds 16th digit up")        << 0.99999999999999989 << 3 << -1 << dot << true << "1";
        QTest::newRow("auto 1e300")                       << 1e300 << 3 << -1 << dot << true << "1E+300";
        QTest::newRow("auto smallest subnormal")          << 4.9406564584124654e-324 << 3 << -1 << dot << true << "4.94065645841247E-324";
        QTest::newRow("auto max double")                  << 1.7976931348623157e308 << 3 << -1 << dot << true << "1.79769313486232E+308";
        QTest::newRow("auto 2 decimals keeps zeros")      << 2.0 << 3 << 2 << dot << false << "2.00";
        // Fixed kind of the number formats.
        QTest::newRow("fixed 2.675")                      << 2.675 << 1 << 2 << dot << false << "2.68";
        QTest::newRow("fixed 1.005")                      << 1.005 << 1 << 2 << dot << false << "1.01";
        QTest::newRow("fixed 9.9999999")                  << 9.9999999 << 1 << 2 << dot << false << "10.00";
        QTest::newRow("fixed 7")                          << 7.0 << 1 << 2 << dot << false << "7.00";
        QTest::newRow("fixed 2.5 to 0")                   << 2.5 << 1 << 0 << dot << false << "3";
        QTest::newRow("fixed -2.5 to 0")                  << -2.5 << 1 << 0 << dot << false << "-3";
        // The minus sign survives even when the visible digits round to zero. The automatic kind,
        // by contrast, writes -0.0 as "0".
        QTest::newRow("fixed keeps sign of rounded zero") << -0.0004 << 1 << 3 << dot << false << "-0.000";
        QTest::newRow("fixed small to 0")                 << 0.4 << 1 << 0 << dot << false << "0";
        QTest::newRow("fixed 0.6 to 0")                   << 0.6 << 1 << 0 << dot << false << "1";
        QTest::newRow("fixed 0.999 to 2")                 << 0.999 << 1 << 2 << dot << false << "1.00";
        // The first significant digit lies one place beyond the last one shown, so no digit of the
        // value is kept and the round-up has to create a new one: 0.05 becomes 0.1.
        QTest::newRow("fixed 0.05 to 1")                  << 0.05 << 1 << 1 << dot << false << "0.1";
        QTest::newRow("fixed 0.0123 to 3")                << 0.0123 << 1 << 3 << dot << false << "0.012";
        QTest::newRow("fixed 1e20")                       << 1e20 << 1 << 1 << dot << false << "100000000000000000000.0";
        // Erasing drops trailing zeros after the separator and then the separator itself. Zeros of
        // the integer part must stay.
        QTest::newRow("fixed 1e20 erased")                << 1e20 << 1 << 1 << dot << true << "100000000000000000000";
        QTest::newRow("fixed comma")                      << 1234.5 << 1 << 2 << comma << false << "1234,50";
        // Exponent kinds.
        QTest::newRow("exp 0")                            << 12345.678 << 0 << 3 << dot << false << "1.235E+004";
        QTest::newRow("exp 0 small")                      << 0.00012 << 0 << 2 << dot << false << "1.20E-004";
        QTest::newRow("exp 0 zero")                       << 0.0 << 0 << 2 << dot << false << "0.00E+000";
        // 9.9999 rounds to 10.00, which has two digits before the point, so the mantissa goes back
        // to 1.00 and the exponent rises by one.
        QTest::newRow("exp 0 carries")                    << 9.9999 << 0 << 2 << dot << false << "1.00E+001";
        // Kind 5 writes at least two exponent digits, where kind 0 writes three: E+02 against
        // E+004. Larger exponents still get the digits they need, as in E+123.
        QTest::newRow("kind 5 123.456")                   << 123.456 << 5 << 4 << dot << true << "1.2346E+02";
        QTest::newRow("kind 5 large exponent")            << 1.5e123 << 5 << 4 << comma << true << "1,5E+123";
        QTest::newRow("kind 5 negative")                  << -1.5e-7 << 5 << 5 << comma << true << "-1,5E-07";
        // General display.
        QTest::newRow("general fixed")                    << 1234.5678 << 2 << 10 << comma << true << "1234,5678";
        QTest::newRow("general third")                    << 1.0 / 3 << 2 << 10 << dot << true << "0.3333333333";
        // For the general kind, decimals is the number of significant digits. 11 integer digits do
        // not fit in 10, so an exponent is used, and the mantissa 1.234567890 loses its trailing
        // zero.
        QTest::newRow("general large")                    << 12345678901.0 << 2 << 10 << dot << true << "1.23456789E+010";
        QTest::newRow("general tiny")                     << 0.00001234 << 2 << 10 << dot << true << "1.234E-005";
        // The default precision is 6 significant digits, so 1234567 becomes 1.23457E+006.
        QTest::newRow("general default precision")        << 1234567.0 << 2 << -1 << dot << true << "1.23457E+006";
        // clang-format on
    }
    void doubleToString()
    {
        QFETCH(double, value);
        QFETCH(int, kind);
        QFETCH(int, decimals);
        QFETCH(QChar, separator);
        QFETCH(bool, erase);
        QFETCH(QString, expected);
        QCOMPARE(KS::doubleToString(value, kind, decimals, separator, nullptr, QChar(), erase), expected);
    }

    void doubleToStringRoundTripsFifteenDigits()
    {
        // Every 15-significant-digit text written for XML reads back to the same text.
        const double values[] = {0.1, 2.675, 123.456, 1e-10, 98765.4321, 3.14159265358979, 1e14 + 0.5};
        for (double v : values) {
            const QString text = KS::doubleToString(v);
            bool ok = false;
            const double back = KS::parseDoubleC(text.toLatin1().constData(), &ok);
            QVERIFY2(ok, qPrintable(text));
            // Only the text has to be stable, not the double. 1e14 + 0.5 needs 16 digits, so it
            // reads back 0.5 away, which is within the tolerance of about 1 on the next check.
            QCOMPARE(KS::doubleToString(back), text);
            QVERIFY(qAbs(back - v) <= qAbs(v) * 1e-14);
        }
    }

    // The round-trip text reads back as the same double; where 15 digits hold
    // the value it is the automatic text, so files that lost nothing before
    // are written byte for byte as before.
    void roundTripText()
    {
        // The fixed seed makes the engine deliver the same bit patterns on each run, so a failing
        // value can be reproduced.
        std::mt19937_64 random(20261216);
        std::uniform_int_distribution<int> exponent(-330, 310);
        int sameAsAutomatic = 0;
        for (int i = 0; i < 200000; ++i) {
            const quint64 bits = random();
            double v;
            std::memcpy(&v, &bits, sizeof v);
            // Random bit patterns include infinities and NaNs, which have no round trip to test.
            if (!std::isfinite(v))
                continue;
            // Odd passes keep the raw bits, which mostly need more than 15 digits. Even passes
            // build a value from a mantissa in [0.5, 1) and a binary exponent from -110 to 103,
            // then cut it to 1 to 15 digits by printing and parsing it.
            if (i % 2 == 0) // values of 15 digits or fewer, at every magnitude
                v = KS::parseDoubleC(QByteArray::number(std::ldexp(0.5 + double(bits % 1000003) / 2000006.0,
                                                                   exponent(random) / 3),
                                                        'g', 1 + int(bits % 15))
                                         .constData());
            const QString text = KS::doubleToRoundTripString(v);
            bool ok = false;
            const double back = KS::parseDoubleC(text.toLatin1().constData(), &ok);
            // Compares with == because QCOMPARE on doubles allows a small relative difference and
            // would hide an error in the last bit.
            QVERIFY2(ok && back == v, qPrintable(text));
            const QString automatic = KS::doubleToString(v);
            if (KS::parseDoubleC(automatic.toLatin1().constData()) == v && v != 0) {
                QCOMPARE(text, automatic);
                ++sameAsAutomatic;
            }
        }
        // Makes sure the comparison with the automatic text was really exercised. About half of
        // the 200000 passes produce short values, so the count should be well above this limit.
        QVERIFY(sameAsAutomatic > 50000);
        // The sign of negative zero is not written. The text still reads back as equal, since 0.0
        // == -0.0.
        QCOMPARE(KS::doubleToRoundTripString(-0.0), QStringLiteral("0"));
        QCOMPARE(KS::doubleToRoundTripString(std::nan("")), QStringLiteral("NaN"));
        // The longest layouts fit the buffer.
        QCOMPARE(KS::doubleToRoundTripString(-1.2345678901234567e-14),
                 QStringLiteral("-0.000000000000012345678901234567"));
        // The plain layout above takes 33 characters: sign, "0.", 13 zeros and 17 digits. This
        // exponent layout takes 24, so the plain form is the one that decides the buffer size.
        QCOMPARE(KS::doubleToRoundTripString(-2.2250738585072014e-308),
                 QStringLiteral("-2.2250738585072014E-308"));
    }

    void doubleToStringGrouping()
    {
        // Group sizes are listed from the right, and the closing 0 means that the last size
        // repeats. With {3, 2, 0}, 12345678 is split into 678, 45, 23 and 1.
        const int threes[] = {3, 0};
        const int indian[] = {3, 2, 0};
        QCOMPARE(KS::doubleToString(1234567.891, 1, 2, QLatin1Char('.'), threes, QLatin1Char(','), false),
                 QStringLiteral("1,234,567.89"));
        // The digits fill whole groups here, so no separator may appear between the minus sign and
        // the first group.
        QCOMPARE(KS::doubleToString(-123456.0, 1, 0, QLatin1Char('.'), threes, QLatin1Char(' '), false),
                 QStringLiteral("-123 456"));
        QCOMPARE(KS::doubleToString(999.0, 1, 0, QLatin1Char('.'), threes, QLatin1Char(','), false),
                 QStringLiteral("999"));
        QCOMPARE(KS::doubleToString(12345678.0, 1, 0, QLatin1Char('.'), indian, QLatin1Char(','), false),
                 QStringLiteral("1,23,45,678"));
    }

    void numbersIgnoreProcessLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        // clang-format off
        QTest::newRow("de_DE") << QByteArray("de_DE.UTF-8");
        QTest::newRow("fr_FR") << QByteArray("fr_FR.UTF-8");
        // clang-format on
    }
    void numbersIgnoreProcessLocale()
    {
        QFETCH(QByteArray, locale);
        const QStringList reference = localeProbe();
        // setlocale returns a pointer to storage that a later call may overwrite, so the name is
        // copied into a QByteArray before the locale is changed.
        const QByteArray before = setlocale(LC_ALL, nullptr);
        if (!setlocale(LC_ALL, locale.constData()))
            QFAIL(qPrintable("locale not installed: " + locale));
        // The locale really changed what the C library does with decimals.
        QCOMPARE(QByteArray(localeconv()->decimal_point), QByteArray(","));
        const QStringList shifted = localeProbe();
        // And the conversions left it alone.
        QCOMPARE(QByteArray(setlocale(LC_NUMERIC, nullptr)), locale);
        // Restored before the two lists are compared, because a failing QCOMPARE returns from the
        // test at once and would skip the restore.
        setlocale(LC_ALL, before.constData());
        QCOMPARE(shifted, reference);
        // Two equal lists could share the same mistake, so one entry is also checked against a
        // known text.
        QCOMPARE(reference.at(0), QStringLiteral("0.1"));
    }

    void parseDoubleCFromThreads()
    {
        // Parsing on several threads at once gives every thread its own answer.
        QVector<QThread*> threads;
        // The threads hold a reference to this counter, so they must finish before the function
        // ends. They only count failures, and the check itself is made on the test thread.
        QAtomicInt failures = 0;
        for (int t = 0; t < 4; ++t) {
            threads << QThread::create([t, &failures] {
                for (int i = 0; i < 2000; ++i) {
                    // Builds short decimals that differ between threads; t = 3 and i = 27 give
                    // "3.75". A result mixed up between threads would therefore differ from the
                    // expected value.
                    const QByteArray text = QByteArray::number(t) + '.' + QByteArray::number(i % 10) + "5";
                    bool ok = false;
                    const double v = KS::parseDoubleC(text.constData(), &ok);
                    if (!ok || v != text.toDouble())
                        failures.ref();
                }
            });
            threads.last()->start();
        }
        for (QThread* th : threads) {
            // A QThread must not be destroyed while it is running, so the delete comes only after
            // a successful wait. The limit of 60 seconds turns a hang into a failure.
            QVERIFY(th->wait(60000));
            delete th;
        }
        QCOMPARE(failures.loadRelaxed(), 0);
    }

    void hashKey()
    {
        // The expected numbers pin the exact mapping, so any change to the mixing steps shows up
        // here. Key 8 is the first one outside the group 0 to 7, which shares one hash.
        QCOMPARE(KS::hashKey(0), 720020139u);
        QCOMPARE(KS::hashKey(8), 357654460u);
        QCOMPARE(KS::hashKey(Q_UINT64_C(0x123456789abcdef0)), 3690311314u);
        QCOMPARE(KS::hashKey(~Q_UINT64_C(0)), 1511789756u);
        // The low three bits are dropped.
        QCOMPARE(KS::hashKey(7), KS::hashKey(0));
    }

    void primeBelowPowerOfTwo_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("expected");
        // clang-format off
        QTest::newRow("below 2^2")           << 2 << 3;
        QTest::newRow("below 2^10")          << 10 << 1021;
        QTest::newRow("below 2^16")          << 16 << 65521;
        // 2^31 itself does not fit in int, so the power cannot be computed as an int shift,
        // although the prime 2^31 - 1 is exactly the largest int.
        QTest::newRow("below 2^31, int max") << 31 << 2147483647;
        QTest::newRow("2^32 beyond int")     << 32 << 0;
        // 0 stands for no result: there is no prime below 2 or below 1, negative powers are
        // refused, and for 2^32 the prime would be too large for int.
        QTest::newRow("none below 2^1")      << 1 << 0;
        QTest::newRow("none below 2^0")      << 0 << 0;
        QTest::newRow("negative power")      << -1 << 0;
        // clang-format on
    }
    void primeBelowPowerOfTwo()
    {
        QFETCH(int, n);
        QFETCH(int, expected);
        QCOMPARE(KS::primeBelowPowerOfTwo(n), expected);
    }
};

// Provides a main function with a QCoreApplication, so the tests need no display. The moc file is
// included afterwards because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestNumberHelpers)
#include "tst_number_helpers.moc"
