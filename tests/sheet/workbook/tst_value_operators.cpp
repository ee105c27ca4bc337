/*
 * Pins down how cell values are converted, calculated, compared, sorted and hashed. The tests
 * build values of a given type and display kind, pass them to an operator or a static function of
 * the value class and check the outcome. Conversions report failure by clearing an ok flag,
 * arithmetic by returning an error value. show() turns a result into a short string, so one
 * comparison covers both the number and its display kind. Table-driven tests take their rows from
 * the function of the same name ending in _data.
 */
#include "sheet/value/error_texts.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"

#include "sheet/value_builders.h"

#include <QtTest>
#include <cmath>

using namespace KS;

namespace {

CValue text(const QString& s)
{
    return CValue(s);
}

// "n:kind", the error's text ("#DIV/0!"), "t:text", "b:1", "empty"
QString show(const CValue& v)
{
    // A number is shown with its display kind, so 5 of kind 1 gives 5:1. Types without a case of
    // their own, not just empty values, come out as "empty".
    switch (v.type()) {
    case CValue::TypeNumber:
        return QStringLiteral("%1:%2").arg(v.number()).arg(v.displayKind());
    case CValue::TypeError:
        return KSTest::errorText(v.errorCode());
    case CValue::TypeString:
        return QStringLiteral("t:") + v.text();
    case CValue::TypeBoolean:
        return QStringLiteral("b:%1").arg(v.boolean());
    default:
        return QStringLiteral("empty");
    }
}

// Decimal comma and dot groups.
CFormatSettings germanNumbers()
{
    return formatSettingsRepository().formatSettings(QStringLiteral("de-DE"));
}

} // namespace

// QTest::addColumn and QFETCH need CValue as a registered metatype. The macro has to stand outside
// any namespace and before the first use of the type in a table.
Q_DECLARE_METATYPE(CValue)

class TestValueOperators : public QObject
{
    Q_OBJECT

    CValueManager m_manager;

private slots:
    void toBoolean_data()
    {
        // ok tells whether the value can be read as a boolean at all, and result is expected to be
        // false when it cannot. Words depend on the language: TRUE is accepted with language 0 but
        // refused in French, which takes VRAI.
        QTest::addColumn<CValue>("value");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("result");
        CValue t;
        t.setBoolean(true);
        CValue zero;
        zero.setNumber(0.0);
        CValue half;
        half.setNumber(0.5);
        CValue nan;
        nan.setNumber(std::nan(""));
        const CValue error = KSTest::errorValue("#N/A");
        // clang-format off
        QTest::newRow("empty") << CValue() << 0 << true << false;
        QTest::newRow("boolean") << t << 0 << true << true;
        QTest::newRow("zero") << zero << 0 << true << false;
        QTest::newRow("fraction") << half << 0 << true << true;
        // NaN is not equal to zero, so it counts as true, like 0.5.
        QTest::newRow("NaN") << nan << 0 << true << true;
        QTest::newRow("TRUE word") << CValue(QStringLiteral("true")) << 0 << true << true;
        QTest::newRow("FALSE word") << CValue(QStringLiteral("FALSE")) << 0 << true << false;
        QTest::newRow("French word") << CValue(QStringLiteral("VRAI")) << int(LanguageFR) << true << true;
        QTest::newRow("English word in French") << CValue(QStringLiteral("TRUE")) << int(LanguageFR) << false << false;
        // Text is matched as a word and not turned into a number first, so "1" is refused although
        // the number 0.5 is accepted.
        QTest::newRow("numeric text") << CValue(QStringLiteral("1")) << 0 << false << false;
        QTest::newRow("error") << error << 0 << false << false;
        // clang-format on
    }

    void toBoolean()
    {
        QFETCH(CValue, value);
        QFETCH(int, language);
        // A local manager is used because setCulture changes it; on the shared m_manager the
        // French language would carry over into the other tests.
        CValueManager manager;
        manager.setCulture(manager.formatSettings(), FormulaLanguage(language));
        bool ok = false;
        const bool result = valueToBoolean(manager, value, ok);
        QTEST(ok, "ok");
        QTEST(result, "result");
    }

    void numberText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        // clang-format off
        QTest::newRow("groups and decimals") << "1.234.567,5" << true << 1234567.5;
        // Misplaced group signs make the text invalid instead of being skipped: 12.34,5 has a
        // group of two digits, and 1234.567 has four digits before its first dot.
        QTest::newRow("short middle group") << "12.34,5" << false << 0.0;
        QTest::newRow("long first group") << "1234.567" << false << 0.0;
        QTest::newRow("exponent") << "2,5E3" << true << 2500.0;
        QTest::newRow("exponent only") << "E5" << false << 0.0;
        QTest::newRow("mixed fraction") << "1 1/2" << true << 1.5;
        // The fraction may exceed one: 1 5/2 is 1 + 2.5 = 3.5. It needs a whole part before it, so
        // 3/4 alone is refused.
        QTest::newRow("improper mixed fraction") << "1 5/2" << true << 3.5;
        QTest::newRow("fraction without whole part") << "3/4" << false << 0.0;
        QTest::newRow("zero denominator") << "1 1/0" << false << 0.0;
        QTest::newRow("minus sign U+2212") << QString(QChar(0x2212)) + "3" << true << -3.0;
        QTest::newRow("letter") << "12a" << false << 0.0;
        QTest::newRow("blanks around") << " 42 " << true << 42.0;
        // clang-format on
    }

    void numberText()
    {
        QFETCH(QString, text);
        bool ok = false;
        const double x = textToNumber(text, germanNumbers(), ok);
        QTEST(ok, "ok");
        // The value is checked for refused texts too, so a failed reading has to return 0 and not
        // a half-read number.
        QTEST(x, "value");
    }

    void arithmetic_data()
    {
        // The rows fix how operands are converted, which error wins and which display kind the
        // result carries. In them kind 2 goes with percent, 4 with date, 5 with time and 1 with a
        // plain number.
        QTest::addColumn<QString>("op");
        QTest::addColumn<CValue>("a");
        QTest::addColumn<CValue>("b");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("text plus number") << "+" << text("2") << number(3) << "5:1";
        QTest::newRow("number plus non-number text") << "+" << number(3) << text("abc") << "#VALUE!";
        QTest::newRow("left error first") << "+" << KSTest::errorValue("#N/A") << text("abc") << "#N/A";
        // Operands are judged from left to right, so the text's own #VALUE! wins over the #N/A on
        // the right.
        QTest::newRow("left text judged first") << "+" << text("abc") << KSTest::errorValue("#N/A") << "#VALUE!";
        // The product passes the range of a double, and the infinite result is reported as #NUM!.
        QTest::newRow("overflow") << "*" << number(1e308) << number(10) << "#NUM!";
        QTest::newRow("divide by zero") << "/" << number(1) << number(0) << "#DIV/0!";
        QTest::newRow("divide by empty") << "/" << number(1) << CValue() << "#DIV/0!";
        // Both operands are converted before the divisor is tested for zero, so the bad text
        // decides the error.
        QTest::newRow("text over zero") << "/" << text("abc") << number(0) << "#VALUE!";
        QTest::newRow("zero to negative power") << "^" << number(0) << number(-1) << "#DIV/0!";
        // std::pow would give 1 here, so this case needs its own test in the operator.
        QTest::newRow("zero to zero") << "^" << number(0) << number(0) << "#NUM!";
        // 1.0 / 3 is not exactly one third, and std::pow gives NaN for a negative base with a
        // fractional exponent.
        QTest::newRow("negative cube root") << "^" << number(-8) << number(1.0 / 3) << "#NUM!";
        QTest::newRow("date plus number") << "+" << number(45000, 4) << number(1) << "45001:4";
        // The difference of two dates is a count of days, 45000 - 44000 = 1000, so it loses the
        // date kind that date plus number keeps.
        QTest::newRow("date minus date") << "-" << number(45000, 4) << number(44000, 4) << "1000:1";
        QTest::newRow("date plus time") << "+" << number(45000, 4) << number(0.5, 5) << "45000.5:1";
        QTest::newRow("percent plus percent") << "+" << number(0.5, 2) << number(0.1, 2) << "0.6:2";
        // A product is a percent when both factors are, but a percent divided by a plain number
        // stays a percent.
        QTest::newRow("percent times number") << "*" << number(0.5, 2) << number(2) << "1:1";
        QTest::newRow("percent times percent") << "*" << number(0.5, 2) << number(0.5, 2) << "0.25:2";
        QTest::newRow("percent over number") << "/" << number(0.5, 2) << number(2) << "0.25:2";
        QTest::newRow("date over number") << "/" << number(45000, 4) << number(2) << "22500:1";
        // The text is read month first as 4 March 2024, serial 45355, and 1 is added. The right
        // operand's kind 4 is not taken over.
        QTest::newRow("text date keeps kind 1") << "+" << text("3/4/2024") << number(1, 4) << "45356:1";
        QTest::newRow("boolean plus empty") << "+" << makeBoolean(true) << CValue() << "1:1";
        QTest::newRow("empty plus empty") << "+" << CValue() << CValue() << "0:0";
        // clang-format on
    }

    void arithmetic()
    {
        QFETCH(QString, op);
        QFETCH(CValue, a);
        QFETCH(CValue, b);
        CValue r;
        // The last branch takes whatever is left, so a row with a new operator needs its own
        // branch here or it would be run as a power.
        if (op == "+")
            r = addValues(m_manager, a, b);
        else if (op == "-")
            r = subtractValues(m_manager, a, b);
        else if (op == "*")
            r = multiplyValues(m_manager, a, b);
        else if (op == "/")
            r = divideValues(m_manager, a, b);
        else
            r = powerValues(m_manager, a, b);
        QTEST(show(r), "expected");
    }

    void unary()
    {
        const CValue negZero = negateValue(m_manager, CValue());
        // -0.0 == 0.0 holds in C++, so the sign of zero has to be read with signbit.
        QVERIFY(negZero.isNumber() && std::signbit(negZero.number()));
        QCOMPARE(show(negateValue(m_manager, number(2, 4))), QStringLiteral("-2:4"));
        QCOMPARE(show(negateValue(m_manager, text("2"))), QStringLiteral("-2:1"));
        QCOMPARE(show(negateValue(m_manager, text("x"))), QStringLiteral("#VALUE!"));
        // Squaring lets an overflow through as the number inf, whereas multiplyValues turns one
        // into #NUM!.
        QCOMPARE(show(squareValue(m_manager, number(1e200))), QStringLiteral("inf:1"));
        QCOMPARE(show(squareRootValue(m_manager, number(-4))), QStringLiteral("#NUM!"));
        QCOMPARE(show(squareRootValue(m_manager, KSTest::errorValue("#N/A"))), QStringLiteral("#N/A"));
        QCOMPARE(show(absValue(m_manager, CValue())), QStringLiteral("0:0"));
        QCOMPARE(show(absValue(m_manager, text("-5"))), QStringLiteral("5:1"));
        QCOMPARE(show(absValue(m_manager, number(-5, 2))), QStringLiteral("5:2"));
    }

    void coercion()
    {
        bool ok = true;
        // The value is half above the largest 32-bit int, 2147483647. It is refused with 0 instead
        // of being accepted after dropping the fraction.
        QCOMPARE(valueToInteger(m_manager, number(2147483647.5), ok), 0);
        QVERIFY(!ok);
        // A C++ cast would cut this to -3. The flag was cleared by the call before, so success has
        // to set it again.
        QCOMPARE(valueToInteger(m_manager, number(-3.5), ok), -4);
        QVERIFY(ok);
        QCOMPARE(valueToNumber(m_manager, text("50%"), ok), 0.5);
        // 10:30 is 10.5 hours, and 10.5 / 24 = 0.4375 of a day.
        QCOMPARE(valueToNumber(m_manager, text("10:30"), ok), 0.4375);
        QVERIFY(ok);
        valueToNumber(m_manager, CValue::fromCell(nullptr, 1), ok);
        QVERIFY(!ok);
        // A failed number conversion gives an empty value, while the failed date conversion below
        // gives #VALUE!; both clear ok.
        QVERIFY(valueToNumberValue(m_manager, text("x"), ok).isEmpty());
        QVERIFY(!ok);
        QCOMPARE(show(valueToNumberValue(m_manager, makeBoolean(true), ok)), QStringLiteral("1:1"));
        QCOMPARE(show(valueToDateValue(m_manager, number(5), ok)), QStringLiteral("5:3"));
        // Read month first, this is 2 January 2024. Date text gets kind 4, while the plain number
        // above becomes kind 3.
        QCOMPARE(show(valueToDateValue(m_manager, text("1/2/2024"), ok)), QStringLiteral("45293:4"));
        QCOMPARE(show(valueToDateValue(m_manager, text("soon"), ok)), QStringLiteral("#VALUE!"));
        QVERIFY(!ok);
    }

    void compare()
    {
        QCOMPARE(CValue::compare(number(1), number(1 + 1e-13), false), 0);
        // The tolerance also has to work beside zero, where a purely relative one would tell 0
        // from 1e-12.
        QCOMPARE(CValue::compare(number(0), number(1e-12), false), 0);
        // An empty value acts as zero against a number, so it is above -1.
        QVERIFY(CValue::compare(CValue(), number(-1), false) > 0);
        QCOMPARE(CValue::compare(text("abc"), text("ABC"), false), 0);
        QVERIFY(CValue::compare(makeBoolean(true), number(5), false) > 0);
        QCOMPARE(CValue::compare(CValue(), text(""), false), 0);
        QVERIFY(CValue::compare(CValue(), text(""), true) < 0);
        QVERIFY(CValue::compare(text(""), CValue(), true) == 0); // empty-before-text is not passed on
        // Type outranks content: a number is below a text even when the text reads as a smaller
        // number.
        QVERIFY(CValue::compare(number(99), text("1"), false) < 0);
        QVERIFY(CValue::compare(CValue(), makeBoolean(false), false) == 0);
    }

    void sorting()
    {
        const QVector<CValue> values{number(3), text("b"), makeBoolean(true), KSTest::errorValue("#N/A"),
                                     CValue(),  number(1)};
        QStringList ascending, descending;
        QVector<CValue> a = values, d = values;
        std::stable_sort(a.begin(), a.end(), [](const CValue& x, const CValue& y) {
            return CValue::sortCompare(x, y, true) < 0;
        });
        // The direction is passed to sortCompare because empty values come last both ways;
        // reversing the ascending list would put them first.
        std::stable_sort(d.begin(), d.end(), [](const CValue& x, const CValue& y) {
            return CValue::sortCompare(x, y, false) < 0;
        });
        for (const CValue& v : a)
            ascending << show(v);
        for (const CValue& v : d)
            descending << show(v);
        QCOMPARE(ascending.join(' '), QStringLiteral("1:1 3:1 t:b b:1 #N/A empty"));
        QCOMPARE(descending.join(' '), QStringLiteral("#N/A b:1 t:b 3:1 1:1 empty"));
    }

    void equalityAndHashes()
    {
        QVERIFY(number(1) != number(1, 4));
        QVERIFY(CValue::isSameAs(number(45000, 3), number(45000, 4)));
        QVERIFY(CValue::isSameAs(number(45000, 4), number(45000, 3)));
        // Values that isSameAs treats as one must share a hash, or a hash table would keep them as
        // two items.
        QCOMPARE(CValue::hash(number(45000, 3)), CValue::hash(number(45000, 4)));
        // One symmetric rule for other kinds: different kinds are not the same item.
        QCOMPARE(CValue::isSameAs(number(5, 1), number(5, 3)), CValue::isSameAs(number(5, 3), number(5, 1)));
        QVERIFY(CValue::isSameAs(text("Abc"), text("aBC")));
        QVERIFY(text("Abc") != text("aBC"));
        QCOMPARE(CValue::hash(text("Abc")), CValue::hash(text("aBC")));
        QCOMPARE(CValue::foldedKeyHash(text("Abc")), CValue::foldedKeyHash(text("aBC")));
        // keyHash tells spellings and display kinds apart, while foldedKeyHash ignores case.
        QVERIFY(CValue::keyHash(text("Abc")) != CValue::keyHash(text("aBC")));
        QVERIFY(CValue::keyHash(number(5, 1)) != CValue::keyHash(number(5, 4)));
        // References without a sheet do not count as the same, even with equal addresses.
        QVERIFY(!CValue::isSameAs(CValue::fromCell(nullptr, 1), CValue::fromCell(nullptr, 1)));
        // Huge and NaN numbers hash without overflow.
        QCOMPARE(CValue::keyHash(number(1e300)), CValue::keyHash(number(1e300)));
        // The result is not compared: the call just has to cope with NaN, whose conversion to an
        // integer is undefined in C++.
        CValue::keyHash(number(qQNaN()));
        CSheet sheet("S");
        QVERIFY(CValue::fromCell(&sheet, 0x1001) == CValue::fromCell(&sheet, 0x1001));
        QVERIFY(CValue::fromCell(&sheet, 0x1001) != CValue::fromCell(&sheet, 0x1002));
        QCOMPARE(qHash(text("x")), qHash(text("x")));
    }
};

QTEST_GUILESS_MAIN(TestValueOperators)
#include "tst_value_operators.moc"
