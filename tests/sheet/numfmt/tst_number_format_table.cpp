/*
 * Checks CNumberFormatTable, mostly against en-US, fr-FR and de-DE conventions: its numbered
 * built-in formats, the parsing and mapping of codes, the format picked from a value's kind, and
 * the text and colour of displayed values. Slots ending in _data fill rows that the slot of the
 * same name fetches column by column, so column names and types must agree in both. Each test
 * builds its own table, either bare with a null owner or through a CWorkbook, because parsing a
 * new code adds a format and shifts later ids and counts. Codes are compared by mapping them to a
 * table of a known culture, since a format spells itself differently in each.
 */
#include "core/xml/sax_element.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_scanner.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/value/error_texts.h"
#include "sheet/value/value.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "sheet/value_builders.h"

#include <QtTest>
#include <memory>

using namespace KS;

namespace {

// Drops both the colour and the result of format(), so a test using this sees only the text. A
// format made of "@" alone writes nothing here for a number.
QString render(const CNumberFormat* f, double x)
{
    QString text;
    QColor color;
    f->format(x, text, color);
    return text;
}

// Builds a detached element that the caller owns until it is moved into a parent with appendChild.
std::unique_ptr<CSAXElement> element(const QString& name, const QList<QPair<QString, QString>>& attributes)
{
    auto e = std::make_unique<CSAXElement>(QString(), name);
    for (const auto& a : attributes)
        e->addAttribute(a.first, a.second);
    return e;
}

// The stored form of "0.0" with a red first section, as a package keeps it.
std::unique_ptr<CSAXElement> storedFormat(const QString& nPost = QStringLiteral("1"))
{
    // The argument nPost goes in unchecked, which lets the refusal tests pass values out of range.
    // By default it is 1, matching the single digit after the point in the symbols below.
    auto format = element(QStringLiteral("format"), {{"t", "16"}});
    // The colour is stored with blue first: "0000FF" is read back as #ff0000, red, in
    // resetAndStoredFormats.
    auto sub = element(QStringLiteral("subf"),
                       {{"eST", "16"}, {"nPre", "1"}, {"nPost", nPost}, {"bT", "0"}, {"color", "0000FF"}});
    // The three symbols are kept in the order of the code, and together they spell 0.0.
    sub->appendChild(element(QStringLiteral("sym"), {{"t", "-5"}, {"st", "0"}}));
    sub->appendChild(element(QStringLiteral("sym"), {{"t", "-6"}, {"st", "."}}));
    sub->appendChild(element(QStringLiteral("sym"), {{"t", "-5"}, {"st", "0"}}));
    // After the move sub is null, so a caller that wants to extend the section has to reach it
    // through children[0] of the result.
    format->appendChild(std::move(sub));
    return format;
}

} // namespace

// Lets CValue serve as a test column type in QTest::addColumn and QFETCH. The macro has to stand
// at global scope, ahead of the first such use.
Q_DECLARE_METATYPE(CValue)

class TestNumberFormatTable : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a built-in id, its code as the en-US table spells it, and a sample rendered
    // by the table's own culture. The two can differ: de-DE id 4 maps to DD/MM/YYYY but renders
    // 15.03.2023, because the slash stands for the culture's date separator.
    void builtIns_data()
    {
        QTest::addColumn<QString>("culture");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("enCode");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const QString en = QStringLiteral("en-US");
        // clang-format off
        QTest::newRow("en 0")  << en << 0 << "0" << 2.5 << "3";
        QTest::newRow("en 1")  << en << 1 << "0.00" << 2.5 << "2.50";
        QTest::newRow("en 2")  << en << 2 << "0%" << 0.5 << "50%";
        QTest::newRow("en 3")  << en << 3 << "0.00%" << 0.5 << "50.00%";
        // Dates are day serials with the time as a fraction: 45000 is 15 March 2023, and 45000.25
        // is six in the morning of that day.
        QTest::newRow("en 4")  << en << 4 << "M/D/YYYY" << 45000.0 << "3/15/2023";
        // The marker of 12-hour cultures is the AM/PM keyword.
        QTest::newRow("en 5")  << en << 5 << "H:MM:SS\" \"AM/PM" << 0.75 << "6:00:00 PM";
        QTest::newRow("en 6")  << en << 6 << "M/D/YYYY\" \"H:MM:SS\" \"AM/PM" << 45000.25 << "3/15/2023 6:00:00 AM";
        // A number gives no text through the bare "@" format. It is formatValue that turns the
        // number into text first, as its "number as text" row shows.
        QTest::newRow("en 7")  << en << 7 << "@" << 1.0 << "";
        // Halves round away from zero: 1234.5 gives 1,235, where rounding to even would give
        // 1,234.
        QTest::newRow("en 8")  << en << 8 << "#,##0" << 1234.5 << "1,235";
        QTest::newRow("en 9")  << en << 9 << "#,##0.00" << 1234.5 << "1,234.50";
        QTest::newRow("en 10") << en << 10 << "DDDD\", \"MMMM\" \"D\", \"YYYY" << 45000.0 << "Wednesday, March 15, 2023";
        QTest::newRow("en 11") << en << 11 << "0.00E+00" << 1234.5 << "1.23E+03";
        // Four places before the point let the mantissa hold 1,234.5 whole, so the exponent stays
        // 0. With the single place of id 11 the same number becomes 1.23E+03.
        QTest::newRow("en 12") << en << 12 << "#,##0.0E+0" << 1234.5 << "1,234.5E+0";
        QTest::newRow("en 13") << en << 13 << "#\" \"?/?" << 1.5 << "1 1/2";
        // The backslash keeps the compiler from reading two question marks and a slash as a
        // trigraph. Numerator and denominator are padded to two places, hence the two spaces after
        // the whole part and the one before the 4.
        QTest::newRow("en 14") << en << 14 << "#\" \"?\?/??" << 1.25 << "1  1/ 4";
        // With one section the minus sign is added in front of everything, the currency sign
        // included.
        QTest::newRow("en 15") << en << 15 << "\"$\"#,##0.00" << -1234.5 << "-$1,234.50";
        // A second section takes over negative numbers and gets the magnitude, so no minus appears
        // unless the section spells one.
        QTest::newRow("en 16") << en << 16 << "\"$\"#,##0.00;[RED]\"$\"#,##0.00" << -1234.5 << "$1,234.50";
        QTest::newRow("fr 4")  << "fr-FR" << 4 << "DD/MM/YYYY" << 45000.0 << "15/03/2023";
        QTest::newRow("fr 5")  << "fr-FR" << 5 << "HH:MM:SS" << 0.75 << "18:00:00";
        QTest::newRow("fr 9")  << "fr-FR" << 9 << "#,##0.00" << 1234.5 << QString::fromUtf8("1\u00a0234,50");
        QTest::newRow("fr 10") << "fr-FR" << 10 << "DDDD\" \"D\" \"MMMM\" \"YYYY" << 45000.0 << "mercredi 15 mars 2023";
        QTest::newRow("fr 15") << "fr-FR" << 15 << QString::fromUtf8("#,##0.00\" €\"") << 1234.5 << QString::fromUtf8("1\u00a0234,50 €");
        QTest::newRow("de 4")  << "de-DE" << 4 << "DD/MM/YYYY" << 45000.0 << "15.03.2023";
        QTest::newRow("fi 5")  << "fi-FI" << 5 << "H:MM:SS" << 0.75 << "18.00.00";
        // The word "de" is quoted because a bare d would be read as a day placeholder.
        QTest::newRow("pt 10") << "pt-BR" << 10 << "DDDD\", \"D\" de \"MMMM\" de \"YYYY" << 45000.0 << QString::fromUtf8("quarta-feira, 15 de março de 2023");
        QTest::newRow("nb 6")  << "nb-NO" << 6 << "DD/MM/YYYY\" \"HH:MM:SS" << 45000.75 << "15.03.2023 18:00:00";
        // clang-format on
    }
    void builtIns()
    {
        QFETCH(QString, culture);
        QFETCH(int, id);
        QFETCH(QString, enCode);
        QFETCH(double, value);
        QFETCH(QString, text);
        CNumberFormatTable table(nullptr, culture);
        // Serves only as the target of the mapping; the format under test comes from the other
        // table.
        CNumberFormatTable en(nullptr, QStringLiteral("en-US"));
        const CNumberFormat* f = table.format(id);
        QVERIFY(f);
        QCOMPARE(render(f, value), text);
        QCOMPARE(f->mappedFormatCode(&en), enCode);
    }

    void builtInCounts()
    {
        // fr-FR has no AM/PM marker: ids 0-16, General outside the vector.
        CNumberFormatTable fr(nullptr, QStringLiteral("fr-FR"));
        QCOMPARE(fr.count(), 18);
        QVERIFY(fr.general());
        // General exists but has no number of its own, so code that stores formats by id has to
        // treat -1 as a case apart.
        QCOMPARE(fr.idOf(fr.general()), -1);
        CNumberFormatTable en(nullptr, QStringLiteral("en-US"));
        QCOMPARE(en.count(), 18);
    }

    // A null result has two meanings: the code is General, in whatever case, or it cannot be
    // parsed. A known code returns the format already in the table, so pointers can be compared to
    // tell whether two codes are the same format.
    void formatForCode()
    {
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        QCOMPARE(table.formatForCode(QStringLiteral("general")), nullptr);
        QCOMPARE(table.formatForCode(QStringLiteral("General")), nullptr);
        QCOMPARE(table.formatForCode(QStringLiteral("GENERAL")), nullptr);
        QCOMPARE(table.formatForCode(QStringLiteral("0.00")), table.format(1));
        const int before = table.count();
        CNumberFormat* added = table.formatForCode(QStringLiteral("0.000"));
        QVERIFY(added);
        // A new format is appended, so its id equals the count before the call.
        QCOMPARE(table.idOf(added), before);
        QCOMPARE(table.formatForCode(QStringLiteral("0.000")), added);
        // An exponent without digits is refused, and the count below shows that the failed attempt
        // left nothing behind.
        QCOMPARE(table.formatForCode(QStringLiteral("0.00E+")), nullptr);
        QCOMPARE(table.count(), before + 1);
    }

    // The kind of the value picks the family and the number picks the variant: 25% is whole and
    // takes id 2, while 25.5% needs decimals and takes id 3. Rows with -1 expect whatever format()
    // returns for that id.
    void implicitFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("id");
        // clang-format off
        QTest::newRow("0.25 percent")          << 0.25 << int(CValue::KindPercent) << 2;
        QTest::newRow("0.255 percent")         << 0.255 << int(CValue::KindPercent) << 3;
        // In doubles 0.29 * 100 is 28.999999999999996 and not 29, so the format with decimals is
        // expected although the percentage looks whole.
        QTest::newRow("0.29 percent")          << 0.29 << int(CValue::KindPercent) << 3;
        QTest::newRow("whole number, no kind") << 42.0 << int(CValue::KindNone) << 0;
        QTest::newRow("too large for General") << 1e11 << int(CValue::KindNone) << -1;
        QTest::newRow("fraction")              << 3.5 << int(CValue::KindNumber) << -1;
        QTest::newRow("negative whole number") << -7.0 << int(CValue::KindNumber) << 0;
        QTest::newRow("date")                  << 45000.0 << int(CValue::KindDate) << 4;
        QTest::newRow("time")                  << 0.5 << int(CValue::KindTime) << 5;
        QTest::newRow("datetime")              << 45000.5 << int(CValue::KindDateTime) << 6;
        // clang-format on
    }
    void implicitFormat()
    {
        QFETCH(double, value);
        QFETCH(int, kind);
        QFETCH(int, id);
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        QCOMPARE(table.implicitFormat(number(value, quint8(kind))), table.format(id));
        QCOMPARE(table.implicitFormat(CValue(QStringLiteral("x"))), nullptr);
    }

    // The entry point of the TEXT worksheet function.
    void formatWith()
    {
        CNumberFormatTable table(nullptr, QStringLiteral("de-DE"));
        // The code is in German convention: point for groups, comma for decimals, Rot for red. Its
        // second section spells its own minus, which is where the sign of the result comes from.
        CNumberFormat* f = table.formatForCode(QStringLiteral("#.##0,00;[Rot]-#.##0,00"));
        QVERIFY(f);
        QColor color;
        QString text;
        QVERIFY(table.formatWith(number(-1234.5), f, color, text));
        QCOMPARE(text, QStringLiteral("-1.234,50"));
        QCOMPARE(color, QColor(Qt::red));
        // An empty value is formatted as 0 here, whereas formatCellValue shows an empty cell as
        // empty text.
        QVERIFY(table.formatWith(CValue(), f, color, text));
        QCOMPARE(text, QStringLiteral("0,00"));
        // A string through a format without a text section stays as it is, with
        // the colour the format gives to 0.
        CNumberFormat* blue = table.formatForCode(QStringLiteral("[Blau]0"));
        QVERIFY(table.formatWith(CValue(QStringLiteral("abc")), blue, color, text));
        QCOMPARE(text, QStringLiteral("abc"));
        QCOMPARE(color, QColor(Qt::blue));
        CNumberFormat* date = table.formatForCode(QStringLiteral("TT.MM.JJJJ"));
        // A serial beyond the calendar returns false and fills the text with hash signs. The text
        // is therefore set even on failure.
        QVERIFY(!table.formatWith(number(1e12), date, color, text));
        QCOMPARE(text, QStringLiteral("#############"));
        // The middle section is empty, so a negative number has nothing to show: the result is
        // false again, but this time with empty text.
        CNumberFormat* empty = table.formatForCode(QStringLiteral("0;;0"));
        QVERIFY(!table.formatWith(number(-5), empty, color, text));
        QCOMPARE(text, QString());
    }

    // Display text through a French workbook's table: words and separators of
    // its value context, a format chosen from the display kind, or none.
    void formatValue_data()
    {
        QTest::addColumn<CValue>("value");
        QTest::addColumn<QString>("code"); // empty: no format given
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // A default QColor is invalid, which is how a format without a colour reports itself.
        const QColor none;
        // clang-format off
        QTest::newRow("true")                     << makeBoolean(true) << "" << "VRAI" << none;
        QTest::newRow("false")                    << makeBoolean(false) << "" << "FAUX" << none;
        QTest::newRow("error")                    << KSTest::errorValue("#VALUE!") << "" << "#VALEUR!" << none;
        QTest::newRow("string")                   << CValue(QStringLiteral("abc")) << "" << "abc" << none;
        QTest::newRow("general fraction")         << number(3.5) << "" << "3,5" << none;
        QTest::newRow("general large")            << number(1234567.25) << "" << "1234567,25" << none;
        QTest::newRow("integer")                  << number(-42) << "" << "-42" << none;
        QTest::newRow("percent")                  << number(0.25, CValue::KindPercent) << "" << "25%" << none;
        QTest::newRow("percent decimals")         << number(0.255, CValue::KindPercent) << "" << "25,50%" << none;
        QTest::newRow("date")                     << number(45000, CValue::KindDate) << "" << "15/03/2023" << none;
        QTest::newRow("time")                     << number(0.75, CValue::KindTime) << "" << "18:00:00" << none;
        QTest::newRow("date beyond calendar")     << number(1e12, CValue::KindDate) << "" << "#############" << none;
        QTest::newRow("number as text")           << number(3.5) << "@" << "3,5" << none;
        QTest::newRow("boolean as text")          << makeBoolean(true) << "[BLEU]@" << "VRAI" << QColor(Qt::blue);
        // Without a text section the word is kept as it is, but the colour is still that of the
        // section 0 would use.
        QTest::newRow("boolean, no text section") << makeBoolean(true) << "[ROUGE]0,00" << "VRAI" << QColor(Qt::red);
        // The fourth section applies to errors as well as strings, with the error's text put in
        // place of the "@".
        QTest::newRow("error in text section")    << KSTest::errorValue("#DIV/0!") << "0;0;0;[BLEU]\"(\"@\")\"" << "(#DIV/0!)" << QColor(Qt::blue);
        // A given format wins over the kind: 0.5 marked as a percentage shows as 0,5 and not 50%.
        QTest::newRow("explicit over kind")       << number(0.5, CValue::KindPercent) << "0,0" << "0,5" << none;
        // clang-format on
    }
    void formatValue()
    {
        QFETCH(CValue, value);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        // The table has to come from a workbook here, because formatValue cannot show numbers
        // without an owner; see formatValueWithoutOwner.
        CWorkbook book(QStringLiteral("fr-FR"));
        CNumberFormatTable* table = &book.numberFormats();
        QVERIFY(table);
        QCOMPARE(table->owner(), &book);
        const CNumberFormat* format = nullptr;
        if (!code.isEmpty()) {
            format = table->formatForCode(code);
            // Without this check a code that fails to parse would pass on as null, which
            // formatValue takes to mean that no format was given.
            QVERIFY2(format, qPrintable(code));
        }
        // Starts with a colour no row expects, so a call that leaves the argument untouched fails
        // even where no colour is due.
        QColor out(Qt::green);
        QCOMPARE(table->formatValue(value, format, out), text);
        QCOMPARE(out, color);
    }

    // With showZeros off, a value equal to zero gives empty text before its format is consulted,
    // so even a third section such as "nul" is not used. FALSE counts as zero, and so does -0.0,
    // but 1e-7 does not.
    void formatCellValue_data()
    {
        QTest::addColumn<CValue>("value");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("showZeros");
        QTest::addColumn<bool>("useEditText");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("zero shown")                    << number(0) << "" << true << false << "0";
        QTest::newRow("false shown")                   << makeBoolean(false) << "" << true << false << "FAUX";
        QTest::newRow("zero hidden")                   << number(0) << "" << false << false << "";
        QTest::newRow("negative zero hidden")          << number(-0.0) << "0,00" << false << false << "";
        QTest::newRow("formatted zero hidden")         << number(0) << "0,00;-0,00;\"nul\"" << false << false << "";
        QTest::newRow("false hidden")                  << makeBoolean(false) << "" << false << false << "";
        QTest::newRow("false hidden with format")      << makeBoolean(false) << "0" << false << false << "";
        QTest::newRow("true with zeros hidden")        << makeBoolean(true) << "" << false << false << "VRAI";
        QTest::newRow("tiny not hidden")               << number(1e-7) << "0,0000000" << false << false << "0,0000001";
        QTest::newRow("empty")                         << CValue() << "0,00" << true << false << "";
        QTest::newRow("text cell string")              << CValue(QStringLiteral("abc")) << "@" << true << false << "abc";
        QTest::newRow("text cell number")              << number(12.5) << "@" << true << false << "12,5";
        // The edit text flag makes no difference to a number under a numeric format, which still
        // shows 12,50.
        QTest::newRow("number cell edit text ignored") << number(12.5) << "0,00" << true << true << "12,50";
        // clang-format on
    }
    void formatCellValue()
    {
        QFETCH(CValue, value);
        QFETCH(QString, code);
        QFETCH(bool, showZeros);
        QFETCH(bool, useEditText);
        QFETCH(QString, text);
        CWorkbook book(QStringLiteral("fr-FR"));
        CSheet* sheet = book.insertSheet(QStringLiteral("Feuille"), -1);
        sheet->showZeros = showZeros ? 1 : 0;
        // The cell only names a place in the sheet, so the value has to be stored there before
        // formatCellValue can read it.
        const Cell cell{sheet, makeCellAddress(2, 3)};
        cell.setValue(value);
        CNumberFormatTable* table = &book.numberFormats();
        const CNumberFormat* format = code.isEmpty() ? nullptr : table->formatForCode(code);
        QVERIFY(code.isEmpty() || format);
        QColor color;
        QCOMPARE(table->formatCellValue(cell, format, color, useEditText), text);
    }

    void formatCellValueColour()
    {
        CWorkbook book(QStringLiteral("en-US"));
        CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
        const Cell cell{sheet, makeCellAddress(0, 1)};
        cell.setValue(number(-1234.5));
        CNumberFormatTable* table = &book.numberFormats();
        // The negative section has parentheses and no minus, so -1234.5 shows as (1,234.5).
        const CNumberFormat* format = table->formatForCode(QStringLiteral("#,##0.0;[Red](#,##0.0)"));
        QColor color;
        QCOMPARE(table->formatCellValue(cell, format, color, false), QStringLiteral("(1,234.5)"));
        QCOMPARE(color, QColor(Qt::red));
        cell.setValue(number(2));
        QCOMPARE(table->formatCellValue(cell, format, color, false), QStringLiteral("2.0"));
        // The variable still held red from the first call, so this shows that a section without a
        // colour clears it.
        QVERIFY(!color.isValid());
        // The quote mark of typed text comes back only in the edit text.
        CValue quoted(QStringLiteral("=A1"));
        quoted.setFlags(CValue::QuotePrefix);
        cell.setValue(quoted);
        // Id 7 is the built-in "@" format. Cell and format are the same in both calls; only the
        // last argument decides whether the quote mark is put back.
        QCOMPARE(table->formatCellValue(cell, table->format(7), color, false), QStringLiteral("=A1"));
        QCOMPARE(table->formatCellValue(cell, table->format(7), color, true), QStringLiteral("'=A1"));
    }

    // Without an owner formatValue fills a number's text with hash signs, while an empty value
    // still gives empty text. format() and formatWith do work on such a table, as the other tests
    // show.
    void formatValueWithoutOwner()
    {
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        QColor color;
        QCOMPARE(table.formatValue(number(1), table.format(0), color), QStringLiteral("#############"));
        QCOMPARE(table.formatValue(CValue(), table.format(0), color), QString());
    }

    void general()
    {
        CNumberFormatTable table(nullptr, QStringLiteral("fr-FR"));
        QCOMPARE(render(table.general(), 1234.5), QStringLiteral("1234,5"));
    }

    void resetAndStoredFormats()
    {
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        // Adds a format past the built-in ones so that the reset has something to drop. Afterwards
        // ids are handed out again from 8, so an id or pointer taken before a reset must not be
        // used after it.
        table.formatForCode(QStringLiteral("0.000"));
        table.resetToBasicFormats();
        QCOMPARE(table.count(), 8);
        auto stored = storedFormat();
        CNumberFormat* a = table.addFormatFromElement(*stored);
        // Adding the same element twice gives two formats with consecutive ids. Unlike
        // formatForCode, this path does not look for an equal format first.
        CNumberFormat* b = table.addFormatFromElement(*stored);
        QVERIFY(a && b && a != b);
        QCOMPARE(table.idOf(a), 8);
        QCOMPARE(table.idOf(b), 9);
        QString text;
        QColor color;
        QVERIFY(a->format(2.25, text, color));
        QCOMPARE(text, QStringLiteral("2.3"));
        QCOMPARE(color.name(), QStringLiteral("#ff0000"));
    }

    void storedFormatRefused_data()
    {
        QTest::addColumn<QString>("nPost");
        // clang-format off
        QTest::newRow("huge decimals") << "30000";
        QTest::newRow("negative")      << "-1";
        // clang-format on
    }
    // A refused element yields null and leaves the count unchanged, so later formats keep the ids
    // they would have had.
    void storedFormatRefused()
    {
        QFETCH(QString, nPost);
        CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
        const int before = table.count();
        QCOMPARE(table.addFormatFromElement(*storedFormat(nPost)), nullptr);
        QCOMPARE(table.count(), before);

        auto fiveSections = storedFormat();
        // One section is already there, so four more make five, one above the four a format can
        // have: positive, negative, zero and text.
        for (int i = 0; i < 4; ++i)
            fiveSections->appendChild(element(QStringLiteral("subf"), {}));
        QCOMPARE(table.addFormatFromElement(*fiveSections), nullptr);

        auto badSymbol = storedFormat();
        // children[0] is the stored section, so the symbol of unknown type lands after its three
        // valid ones.
        badSymbol->children[0]->appendChild(element(QStringLiteral("sym"), {{"t", "99"}, {"st", "x"}}));
        QCOMPARE(table.addFormatFromElement(*badSymbol), nullptr);
    }

    // These ids follow a numbering apart from the table's own: 5 is a currency format here but the
    // time format in format(5). The culture also shapes the code, as id 15 shows with the month
    // first in en-US, the day first in fr-FR and the year first in ja-JP.
    void standardNumFmts_data()
    {
        QTest::addColumn<QString>("culture");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code"); // in the culture's own convention
        // clang-format off
        QTest::newRow("en 37") << "en-US" << 37 << "_(#,##0_);\"(\"#,##0\")\"";
        QTest::newRow("en 40") << "en-US" << 40 << "_(#,##0.00_);[RED]\"(\"#,##0.00\")\"";
        QTest::newRow("en 5")  << "en-US" << 5 << "\"$\"#,##0_);\"($\"#,##0\")\"";
        QTest::newRow("en 7")  << "en-US" << 7 << "\"$\"#,##0.00_);\"($\"#,##0.00\")\"";
        QTest::newRow("en 15") << "en-US" << 15 << "MMM\"-\"D\"-\"YY";
        QTest::newRow("en 18") << "en-US" << 18 << "H:MM\" \"AM/PM";
        QTest::newRow("en 46") << "en-US" << 46 << "[H]:MM:SS";
        QTest::newRow("en 47") << "en-US" << 47 << "MM:SS\".\"0";
        QTest::newRow("en 48") << "en-US" << 48 << "#,##0.0E+0";
        QTest::newRow("fr 37") << "fr-FR" << 37 << QString::fromUtf8("#\u00a0##0;\"-\"#\u00a0##0");
        QTest::newRow("fr 15") << "fr-FR" << 15 << "J\"-\"MMM\"-\"AA";
        QTest::newRow("ja 15") << "ja-JP" << 15 << "YY\"-\"MMM\"-\"D";
        QTest::newRow("de 49") << "de-DE" << 49 << "@";
        // clang-format on
    }
    void standardNumFmts()
    {
        QFETCH(QString, culture);
        QFETCH(int, id);
        QFETCH(QString, code);
        CNumberFormatTable table(nullptr, culture);
        // The array starts uninitialised and is indexed up to 49, so it needs all 50 entries. The
        // nulls checked at 0 and 30 must have been written by the call, and a user of the array
        // has to expect such gaps.
        CNumberFormat* formats[50];
        table.standardNumFmts(formats);
        QVERIFY(formats[id]);
        QCOMPARE(formats[id]->mappedFormatCode(&table), code);
        QCOMPARE(formats[0], nullptr);
        QCOMPARE(formats[30], nullptr);
        QVERIFY(formats[5] != formats[7]);
    }

    // Codes of files move into a culture and back without change.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("culture");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("mapped");
        // clang-format off
        QTest::newRow("fr grouped")   << "fr-FR" << "#,##0.00;[Red]-#,##0.00" << QString::fromUtf8("#\u00a0##0,00;[ROUGE]\"-\"#\u00a0##0,00");
        // Letters and separators both change: d and y become T and J, the slash becomes a point,
        // and the space between date and time comes out quoted.
        QTest::newRow("de date")      << "de-DE" << "dd/mm/yyyy hh:mm" << "TT.MM.JJJJ\" \"HH:MM";
        QTest::newRow("de condition") << "de-DE" << "[>=1000]#,##0;0.0" << "[>=1000]#.##0;0,0";
        QTest::newRow("fi time")      << "fi-FI" << "[h]:mm:ss" << "[T].MM.SS";
        QTest::newRow("pt text")      << "pt-BR" << "0.0;-0.0;\"zero\";[Blue]@" << "0,0;\"-\"0,0;\"zero\";[AZUL]@";
        QTest::newRow("nb percent")   << "nb-NO" << "0.00%" << "0,00%";
        // Brown is accepted on input but written back in its numbered form, so the spelling
        // changes while the format stays the same.
        QTest::newRow("en brown")     << "en-US" << "[Brown]0" << "[COLOR12]0";
        QTest::newRow("fr fraction")  << "fr-FR" << "# ?\?/??" << "# ?\?/??";
        // clang-format on
    }
    void roundTrip()
    {
        QFETCH(QString, culture);
        QFETCH(QString, code);
        QFETCH(QString, mapped);
        CNumberFormatTable en(nullptr, QStringLiteral("en-US"));
        CNumberFormatTable local(nullptr, culture);
        CNumberFormat* source = en.formatForCode(code);
        QVERIFY(source);
        const QString localCode = source->mappedFormatCode(&local);
        CNumberFormat* inCulture = local.formatForCode(localCode);
        QVERIFY2(inCulture, qPrintable(localCode));
        const QString back = inCulture->mappedFormatCode(&en);
        // Compares formats rather than strings. formatForCode returns the existing format for an
        // equivalent code, so a difference in quoting or in the case of letters does not matter,
        // but a change of meaning would give another pointer.
        QCOMPARE(en.formatForCode(back), source);
        if (!mapped.isEmpty())
            QCOMPARE(localCode, mapped);
    }

    void conditionText()
    {
        // The KS:: prefix is required, since this slot has the same name and would hide the free
        // function. Operator 6 is written as >=, 3 as <, and 0 gives no condition at all; the
        // operand takes the decimal sign of the locale.
        QCOMPARE(KS::conditionText(6, 1000, QLocale(QStringLiteral("de_DE"))), QStringLiteral("[>=1000]"));
        QCOMPARE(KS::conditionText(3, -2.5, QLocale(QStringLiteral("fr_FR"))), QStringLiteral("[<-2,5]"));
        QCOMPARE(KS::conditionText(0, 1, QLocale::c()), QString());
        // The group separator comes first and the decimal separator second. With 0 decimals the
        // latter is left out altogether.
        QCOMPARE(numberCode(QLatin1Char(','), QLatin1Char('.'), 0), QStringLiteral("#,##0"));
        QCOMPARE(numberCode(QLatin1Char('.'), QLatin1Char(','), 3), QStringLiteral("#.##0,000"));
    }
};

// Runs without a GUI application, which suffices because QColor needs none. The moc include has to
// follow the class, since Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(TestNumberFormatTable)
#include "tst_number_format_table.moc"
