// Reading rules and blocks, thresholds over block statistics, colour scales,
// data bars and icon sets.
#include "condfmt_test_support.h"

#include <QtTest>

using namespace KS;
using namespace CondfmtTest;

namespace {

// The thresholds come before the colours, and the caller decides how many there are of each, so
// uneven pairs can be built too.
QByteArray scaleBlock(const QByteArray& sqref, const QByteArray& cfvos, const QByteArray& colours)
{
    return "<conditionalFormatting sqref=\"" + sqref +
           "\"><cfRule type=\"colorScale\" priority=\"1\"><colorScale>" + cfvos + colours +
           "</colorScale></cfRule></conditionalFormatting>";
}

// Skipping empty parts turns an empty text into an empty list; otherwise the row without numbers
// would store a 0 in the sheet.
QList<double> numbersOf(const QString& text)
{
    QList<double> out;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out << part.toDouble();
    return out;
}

// Gives null when no block was kept or the block has no rules. Callers cast the result to the rule
// class they wrote into the XML, without a check.
CMFCRule* firstRule(CSheet* sheet)
{
    const CSheetConditionalFormats& formats = sheet->conditionalFormats();
    return formats.blockCount() > 0 && formats.blockAt(0)->ruleCount() > 0 ? formats.blockAt(0)->ruleAt(0)
                                                                           : nullptr;
}

} // namespace

// Most tests follow one path: fill cells, read a block from XML with readBlock(), fetch the rule
// and ask it for a result. readBlock() gives an empty text on success and otherwise the error,
// with "(refused)" where the reader names no reason.
class TestConditionalFormatRules : public QObject
{
    Q_OBJECT

private slots:
    // The expected messages are English, so the language must be set before the first block is
    // read.
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    // A percentile is interpolated between the sorted numbers. For 50 of 1 to 4 the place is 0.5 *
    // 3 = 1.5 steps from the first, halfway between 2 and 3, hence 2.5.
    void thresholds_data()
    {
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QByteArray>("cfvo");
        QTest::addColumn<double>("expected");
        // clang-format off
        QTest::newRow("percentile 50 of 1-4")   << "1 2 3 4"      << QByteArray("type=\"percentile\" val=\"50\"")  << 2.5;
        QTest::newRow("percentile 0 of 1-4")    << "1 2 3 4"      << QByteArray("type=\"percentile\" val=\"0\"")   << 1.0;
        QTest::newRow("percentile 100 of 1-4")  << "1 2 3 4"      << QByteArray("type=\"percentile\" val=\"100\"") << 4.0;
        // Sorted, the numbers are 1 3 5 7 9, and 0.25 * 4 = 1 step from the start gives 3. Taking
        // them in cell order would give 1.
        QTest::newRow("percentile 25 unsorted") << "9 1 5 3 7"    << QByteArray("type=\"percentile\" val=\"25\"")  << 3.0;
        // Without any number the threshold falls back to 0.
        QTest::newRow("percentile no numbers")  << ""             << QByteArray("type=\"percentile\" val=\"50\"")  << 0.0;
        // Percent uses just the smallest and largest number: 10 + 0.25 * 40 = 20. The 30 in
        // between has no influence.
        QTest::newRow("percent 25 of 10-50")    << "10 30 50"     << QByteArray("type=\"percent\" val=\"25\"")     << 20.0;
        // autoMin is the smaller of 0 and the minimum, so it gives 0 for 3 and 9 but -4 in the
        // next row. autoMax mirrors this with the larger of 0 and the maximum.
        QTest::newRow("autoMin of 3-9")         << "3 9"          << QByteArray("type=\"autoMin\"")                << 0.0;
        QTest::newRow("autoMin of -4-9")        << "-4 9"         << QByteArray("type=\"autoMin\"")                << -4.0;
        QTest::newRow("autoMax of -8--2")       << "-8 -2"        << QByteArray("type=\"autoMax\"")                << 0.0;
        QTest::newRow("min ignores val")        << "3 9"          << QByteArray("type=\"min\" val=\"100\"")        << 3.0;
        QTest::newRow("max")                    << "3 9 -1"       << QByteArray("type=\"max\"")                    << 9.0;
        QTest::newRow("num 1.5E3")              << "1"            << QByteArray("type=\"num\" val=\"1.5E3\"")      << 1500.0;
        // The numbers start in A1, so A2 holds 4 and the formula gives 8.
        QTest::newRow("formula over cells")     << "2 4"          << QByteArray("type=\"formula\" val=\"A2*2\"")   << 8.0;
        // A type the reader does not know is read as a plain number instead of being refused.
        QTest::newRow("unknown type is num")    << "1"            << QByteArray("type=\"top\" val=\"7\"")          << 7.0;
        // clang-format on
    }

    void thresholds()
    {
        QFETCH(QString, numbers);
        QFETCH(QByteArray, cfvo);
        QFETCH(double, expected);
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        fillColumnA(sheet, numbersOf(numbers));
        // At most five numbers fill A1 to A5, which leaves A6 free. The text lies inside A1:A6 and
        // must not count in the statistics; it also keeps the range from being empty when there
        // are no numbers.
        put(sheet, "A6", "text");
        QCOMPARE(readBlock(sheet, scaleBlock("A1:A6", "<cfvo " + cfvo + "/><cfvo type=\"max\"/>",
                                             "<color rgb=\"FFFF0000\"/><color rgb=\"FF00FF00\"/>")),
                 QString());
        auto* scale = static_cast<CMFCRuleColorScale*>(firstRule(sheet));
        // The threshold under test is the first one; the second is there to complete the scale.
        QCOMPARE(scale->objects.front()->thresholdValue(cellOf(sheet, "A1")), expected);
    }

    // The three blocks pile up on one sheet, so they are fetched as blocks 0, 1 and 2 in the order
    // they were read.
    void cfvoValues()
    {
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        QCOMPARE(readBlock(sheet, scaleBlock("A1", "<cfvo type=\"num\" val=\"A1*2\"/><cfvo type=\"max\"/>",
                                             "<color rgb=\"FFFF0000\"/><color rgb=\"FF00FF00\"/>")),
                 QString());
        auto* scale = static_cast<CMFCRuleColorScale*>(firstRule(sheet));
        // The type says num, but a value that does not parse as a number is kept as a formula and
        // written back as it was given.
        QVERIFY(scale->objects.front()->formula);
        QCOMPARE(scale->objects.front()->valueText(), QStringLiteral("A1*2"));
        // A decimal comma is no number and no formula.
        QCOMPARE(readBlock(sheet, scaleBlock("A1", "<cfvo type=\"num\" val=\"1,5\"/><cfvo type=\"max\"/>",
                                             "<color rgb=\"FFFF0000\"/><color rgb=\"FF00FF00\"/>")),
                 QString());
        // The block is read without an error and the threshold's formula is set, as for A1*2
        // above.
        QVERIFY(static_cast<CMFCRuleColorScale*>(sheet->conditionalFormats().blockAt(1)->ruleAt(0))
                    ->objects.front()
                    ->formula);
        // A formula giving no number answers 2 and a threshold of 0.
        put(sheet, "B1", "abc");
        QCOMPARE(readBlock(sheet, scaleBlock("A1", "<cfvo type=\"formula\" val=\"B1\"/><cfvo type=\"max\"/>",
                                             "<color rgb=\"FFFF0000\"/><color rgb=\"FF00FF00\"/>")),
                 QString());
        auto* textual = static_cast<CMFCRuleColorScale*>(sheet->conditionalFormats().blockAt(2)->ruleAt(0));
        // The answer 2 lies outside the usual signs of a comparison, so callers can tell "no
        // number" from smaller, equal or larger. Code that needs a plain value gets 0 instead, as
        // the next check shows.
        QCOMPARE(textual->objects.front()->compareWithThreshold(5, cellOf(sheet, "A1")), 2);
        QCOMPARE(textual->objects.front()->thresholdValue(cellOf(sheet, "A1")), 0.0);
    }

    // A successful row expects "ok", the operator name and the priority, joined by spaces. Other
    // rows hold the start of the error text.
    void classicReading_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<bool>("x14");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("unknown operator is equal")   << QByteArray("<cfRule type=\"cellIs\" operator=\"near\" priority=\"2\"><formula>5</formula></cfRule>") << false << "ok equal 2";
        QTest::newRow("missing operator is equal")   << QByteArray("<cfRule type=\"cellIs\" priority=\"1\"><formula>5</formula></cfRule>") << false << "ok equal 1";
        // The third formula is dropped without an error, as between needs two operands.
        QTest::newRow("three formulas keep two")     << QByteArray("<cfRule type=\"cellIs\" operator=\"between\" priority=\"1\"><formula>1</formula><formula>9</formula><formula>7</formula></cfRule>") << false << "ok between 1";
        // A negative priority becomes the largest int, which puts the rule behind those with
        // ordinary priorities.
        QTest::newRow("negative priority")           << QByteArray("<cfRule type=\"cellIs\" operator=\"lessThan\" priority=\"-5\"><formula>1</formula></cfRule>") << false << "ok lessThan 2147483647";
        // An expression has no operator, so its place is empty and two spaces remain before the 0
        // that stands for a missing priority.
        QTest::newRow("missing priority")            << QByteArray("<cfRule type=\"expression\"><formula>A1&gt;1</formula></cfRule>") << false << "ok  0";
        QTest::newRow("cellIs without formula")      << QByteArray("<cfRule type=\"cellIs\" priority=\"1\"/>") << false << "(refused)";
        // A missing formula element gives a message for an expression, while an empty element in
        // the next row is refused without one.
        QTest::newRow("expression without formula")  << QByteArray("<cfRule type=\"expression\" priority=\"1\"/>") << false << "Invalid XLSX, missing formula";
        QTest::newRow("expression empty formula")    << QByteArray("<cfRule type=\"expression\" priority=\"1\"><formula/></cfRule>") << false << "(refused)";
        QTest::newRow("other sheet named")           << QByteArray("<cfRule type=\"expression\" priority=\"1\"><formula>Sheet2!A1&gt;1</formula></cfRule>") << false << "This formula makes explicit reference to a sheet name.";
        // The classic rule types are refused in the extension part even when, as here, the same
        // rule would be read in the main part.
        QTest::newRow("classic in the extension")    << QByteArray("<cfRule type=\"cellIs\" priority=\"1\"><formula>1</formula></cfRule>") << true << "Unsupported conditional formatting extension for Excel >= 2010.";
        QTest::newRow("unsupported type")            << QByteArray("<cfRule type=\"top10\" priority=\"1\"/>") << false << "Conditional format rule of type top10 not supported";
        // clang-format on
    }

    void classicReading()
    {
        QFETCH(QByteArray, rule);
        QFETCH(bool, x14);
        QFETCH(QString, expected);
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        // Sheet2 exists, so the row that refers to it is refused for naming a sheet, not because
        // the sheet is unknown.
        book.insertSheet("Sheet2", -1);
        // The extension form carries its range in a child element, the main form in an attribute.
        const QByteArray xml =
            x14 ? "<conditionalFormatting><sqref>A1</sqref>" + rule + "</conditionalFormatting>"
                : "<conditionalFormatting sqref=\"A1\">" + rule + "</conditionalFormatting>";
        const QString error = readBlock(sheet, xml, x14);
        if (!error.isEmpty()) {
            // A row that should succeed must not slip through this branch. The opposite case, a
            // wrongly accepted rule, fails at the last comparison because its text starts with
            // "ok".
            QVERIFY(!expected.startsWith("ok"));
            QVERIFY2(error.startsWith(expected), qPrintable(error));
            // A refused rule must not leave its block behind.
            QCOMPARE(sheet->conditionalFormats().blockCount(), 0);
            return;
        }
        auto* classic = static_cast<CMFCRuleClassic*>(firstRule(sheet));
        QVERIFY(classic && classic->formula);
        // The operator name is asked for only when the formula compares a cell with something; an
        // expression gets an empty text.
        const QString op = classic->formula->kind() == CConditionalFormula::Expression
                               ? QString()
                               : classic->formula->operatorName();
        QCOMPARE(QStringLiteral("ok %1 %2").arg(op).arg(classic->priority), expected);
    }

    // Covers how a block behaves as a whole: one unsupported rule refuses it all, including rules
    // read before it.
    void blockFailureDropsEarlierRules()
    {
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        // The first and third rules are valid on their own. The middle one decides the result, and
        // its message is the one reported.
        QCOMPARE(readBlock(sheet, "<conditionalFormatting sqref=\"A1\">"
                                  "<cfRule type=\"cellIs\" priority=\"1\"><formula>1</formula></cfRule>"
                                  "<cfRule type=\"top10\" priority=\"2\"/>"
                                  "<cfRule type=\"dataBar\" priority=\"3\"><dataBar><cfvo type=\"min\"/>"
                                  "<cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar></cfRule>"
                                  "</conditionalFormatting>"),
                 QStringLiteral("Conditional format rule of type top10 not supported"));
        QCOMPARE(sheet->conditionalFormats().blockCount(), 0);
        // A pivot block is refused without a text; a block without rules is kept.
        QCOMPARE(readBlock(sheet, "<conditionalFormatting sqref=\"A1\" pivot=\"1\"/>"),
                 QStringLiteral("(refused)"));
        // An empty block counts as read, so it takes place 0 and the next block in this test
        // becomes block 1.
        QCOMPARE(readBlock(sheet, "<conditionalFormatting sqref=\"A1:B2\"/>"), QString());
        QCOMPARE(sheet->conditionalFormats().blockCount(), 1);
        // A dxfId beyond the list reads a rule that formats nothing.
        QCOMPARE(
            readBlock(sheet,
                      "<conditionalFormatting sqref=\"A1\"><cfRule type=\"cellIs\" dxfId=\"4\" "
                      "stopIfTrue=\"1\" priority=\"1\"><formula>1</formula></cfRule></conditionalFormatting>",
                      false, {dxfWith(Qt::red, QColor())}),
            QString());
        auto* classic = static_cast<CMFCRuleClassic*>(sheet->conditionalFormats().blockAt(1)->ruleAt(0));
        // The list of formats has one entry and the rule asks for number 4. The mask stays 0,
        // meaning no property is set, but the rule remains and still honours stopIfTrue.
        QCOMPARE(classic->dxf.mask, 0u);
        QVERIFY(classic->stopIfTrue());
    }

    // Data for sqref(), which stands after refusalTexts(). Refused rows start with "error" and
    // hold the full message, compared letter for letter, so a change of wording in the program has
    // to be repeated here.
    void sqref_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("range and cell")     << "A1:B2 D4"       << "A1:B2 D4";
        // Dollar marks are accepted on reading and left out of the text written back.
        QTest::newRow("dollar marks")       << "$A$1:$B$2"      << "A1:B2";
        QTest::newRow("whole columns")      << "A:C"            << "A:C";
        QTest::newRow("whole rows")         << "1:3"            << "1:3";
        // The text is split at single spaces, so two in a row give an empty entry, and that is
        // refused just like an empty attribute.
        QTest::newRow("double space")       << "A1  B2"         << "error Contidional formatting: field \"Applies to\" with value \"\" not supported.";
        QTest::newRow("empty")              << ""               << "error Contidional formatting: field \"Applies to\" with value \"\" not supported.";
        // A sheet name has its own message, because such an entry does parse as a reference.
        QTest::newRow("sheet name")         << "Sheet1!A1:B2"   << "error XLSX error: invalid sqref, sheetName = Sheet1";
        // A1 is valid here, but one bad entry refuses the whole list, and the message quotes only
        // that entry.
        QTest::newRow("not a reference")    << "A1 xyz!"        << "error Contidional formatting: field \"Applies to\" with value \"xyz!\" not supported.";
        // clang-format on
    }

    // The refusals in the user's language.
    void refusalTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("x14");
        QTest::addColumn<QString>("expected");
        // Each fragment leads to one kind of refusal and is used twice, once per language, so a
        // row pair differs only in the translated text.
        const QByteArray badRange = "<conditionalFormatting sqref=\"A1 xyz!\"/>";
        const QByteArray badType = "<conditionalFormatting sqref=\"A1\"><cfRule type=\"top10\" "
                                   "priority=\"1\"/></conditionalFormatting>";
        const QByteArray classic2010 = "<conditionalFormatting><sqref>A1</sqref><cfRule type=\"cellIs\" "
                                       "priority=\"1\"><formula>1</formula></cfRule></conditionalFormatting>";
        // The rule names its type but lacks the matching child element.
        const QByteArray bareScale = "<conditionalFormatting sqref=\"A1\"><cfRule type=\"colorScale\" "
                                     "priority=\"1\"/></conditionalFormatting>";
        // "SUM(" is neither a number nor a complete formula, which makes the threshold unreadable.
        const QByteArray badThreshold = "<conditionalFormatting sqref=\"A1\"><cfRule type=\"iconSet\" "
                                        "priority=\"1\"><iconSet iconSet=\"3Stars\"><cfvo type=\"num\" "
                                        "val=\"SUM(\"/></iconSet></cfRule></conditionalFormatting>";
        // clang-format off
        QTest::newRow("range, English")     << "en" << badRange     << false << "Contidional formatting: field \"Applies to\" with value \"xyz!\" not supported.";
        QTest::newRow("range, French")      << "fr" << badRange     << false << QString::fromUtf8("Mises en forme conditionelles: le champ \"s'applique à\" avec pour valeur \"xyz!\" non supporté.");
        QTest::newRow("type, English")      << "en" << badType      << false << "Conditional format rule of type top10 not supported";
        QTest::newRow("type, French")       << "fr" << badType      << false << QString::fromUtf8("Règle de mise en forme conditionnelle de type top10 non supportée.");
        QTest::newRow("2010, English")      << "en" << classic2010  << true  << "Unsupported conditional formatting extension for Excel >= 2010.";
        QTest::newRow("2010, French")       << "fr" << classic2010  << true  << "Extension Excel >= 2010 de mise en forme conditionelle classique non supportée.";
        // The element name stands directly before the translated text, without a space, and is
        // itself not translated.
        QTest::newRow("scale, English")     << "en" << bareScale    << false << "colorScaleinvalid XLSX file";
        QTest::newRow("scale, French")      << "fr" << bareScale    << false << "colorScalefichier XLSX invalide";
        QTest::newRow("threshold, English") << "en" << badThreshold << false << "Invalid formula: SUM(";
        QTest::newRow("threshold, French")  << "fr" << badThreshold << false << "Formule invalide: SUM(";
        // clang-format on
    }
    // Reads one block under the chosen language. The message is built while reading, so the
    // language has to be set before readBlock() is called.
    void refusalTexts()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, block);
        QFETCH(bool, x14);
        QFETCH(QString, expected);
        QVERIFY(CLocalization::instance().setLanguageExact(language));
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        const QString error = readBlock(sheet, block, x14);
        // The language is global to the program. It goes back to English before the comparison,
        // because a failing QCOMPARE leaves the function at once and the later tests would then
        // run in French.
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
        QCOMPARE(error, expected);
    }

    void sqref()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        CRangeList list;
        QString error;
        // Both outcomes become one text, so a range list that is accepted by mistake also shows up
        // as a readable difference.
        const QString got =
            list.readSqref(text, error) ? list.sqrefText(QLatin1Char(' '), false) : "error " + error;
        QCOMPARE(got, expected);
    }

    // The bounds are the smallest rectangle around all ranges: B2:C3 and E1 give columns B to E
    // and rows 1 to 3.
    void rangeListBounds()
    {
        CRangeList list;
        list.append(rangeAt("B2:C3"));
        list.append(rangeAt("E1:E1"));
        QCOMPARE(rangeText(CellRange{list.boundsFirst(), list.boundsLast()}, 0), QStringLiteral("B1:E3"));
        // Between beginUpdate() and endUpdate() the bounds are not recomputed. After the
        // replacement they still read B1:E3, although E1 is gone, so they must not be relied on
        // inside such a pair.
        list.beginUpdate();
        list.replace(1, rangeAt("A9:A9"));
        QCOMPARE(rangeText(CellRange{list.boundsFirst(), list.boundsLast()}, 0), QStringLiteral("B1:E3"));
        list.endUpdate();
        // Now A9 is counted in place of E1, which gives columns A to C and rows 2 to 9.
        QCOMPARE(rangeText(CellRange{list.boundsFirst(), list.boundsLast()}, 0), QStringLiteral("A2:C9"));
        // The later entry goes first so that index 0 still names the other one.
        list.remove(1);
        list.remove(0);
        // An empty list has 0 for both bounds.
        QCOMPARE(list.boundsFirst(), 0u);
        QCOMPARE(list.boundsLast(), 0u);
    }

    // The first row mixes red and green at a quarter: 0.75 * 255 = 191 is bf and 0.25 * 255 = 64
    // after rounding is 40, hence #bf4000.
    void colorScale_data()
    {
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QByteArray>("cfvos");
        QTest::addColumn<QByteArray>("colours");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("expected");
        const QByteArray two = "<color rgb=\"FFFF0000\"/><color rgb=\"FF00FF00\"/>";
        const QByteArray three =
            "<color rgb=\"FFFF0000\"/><color rgb=\"FF0000FF\"/><color rgb=\"FF00FF00\"/>";
        const QByteArray minMax = "<cfvo type=\"min\"/><cfvo type=\"max\"/>";
        const QByteArray minMidMax =
            "<cfvo type=\"min\"/><cfvo type=\"num\" val=\"50\"/><cfvo type=\"max\"/>";
        // clang-format off
        QTest::newRow("25 of 0-100")            << "0 100"  << minMax    << two   << 25.0  << "#bf4000";
        QTest::newRow("0 is the first colour")  << "0 100"  << minMax    << two   << 0.0   << "#ff0000";
        QTest::newRow("100 is the last colour") << "0 100"  << minMax    << two   << 100.0 << "#00ff00";
        // Values beyond the last threshold take its colour; the mix is not carried on past the
        // end.
        QTest::newRow("150 is clamped")         << "0 100"  << minMax    << two   << 150.0 << "#00ff00";
        QTest::newRow("middle value")           << "0 100"  << minMidMax << three << 50.0  << "#0000ff";
        // With three stops, 75 lies halfway between the middle threshold 50 and the maximum 100,
        // so it mixes half blue and half green. The first colour plays no part.
        QTest::newRow("upper half")             << "0 100"  << minMidMax << three << 75.0  << "#008080";
        // Minimum and maximum are both 7, which leaves no distance to divide by. The last colour
        // is used.
        QTest::newRow("all cells equal")        << "7 7"    << minMax    << two   << 7.0   << "#00ff00";
        // Here the minimum equals the middle threshold, so the lower half has no width. The value
        // 50 gets the middle colour, not the first.
        QTest::newRow("half with equal ends")   << "50 100" << minMidMax << three << 50.0  << "#0000ff";
        // One threshold with one colour is read without an error because the counts match, but
        // there is nothing to mix between and the colour stays invalid.
        QTest::newRow("one stop colours none")  << "0 100"  << QByteArray("<cfvo type=\"min\"/>") << QByteArray("<color rgb=\"FFFF0000\"/>") << 5.0 << "none";
        // clang-format on
    }

    void colorScale()
    {
        QFETCH(QString, numbers);
        QFETCH(QByteArray, cfvos);
        QFETCH(QByteArray, colours);
        QFETCH(double, x);
        QFETCH(QString, expected);
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        // The values set the minimum and maximum only. The value to be coloured is passed to
        // colorAt() directly, which is why 150 can be tried although no cell holds it.
        fillColumnA(sheet, numbersOf(numbers));
        QCOMPARE(readBlock(sheet, scaleBlock("A1:A5", cfvos, colours)), QString());
        auto* scale = static_cast<CMFCRuleColorScale*>(firstRule(sheet));
        const QColor colour = scale->colorAt(cellOf(sheet, "A1"), x);
        // An invalid QColor still has a name, that of black, so it has to be caught before calling
        // name().
        QCOMPARE(colour.isValid() ? colour.name() : QStringLiteral("none"), expected);
    }

    // Checks the mix as fractions, which the eight-bit colour names in colorScale() would round
    // away, and then the refusals.
    void colorScaleComponents()
    {
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        fillColumnA(sheet, {0, 100});
        QCOMPARE(readBlock(sheet, scaleBlock("A1:A2", "<cfvo type=\"min\"/><cfvo type=\"max\"/>",
                                             "<color rgb=\"FFFF0000\"/><color rgb=\"FF00FF00\"/>")),
                 QString());
        const QColor c = static_cast<CMFCRuleColorScale*>(firstRule(sheet))->colorAt(cellOf(sheet, "A1"), 25);
        // QColor keeps 16 bits a component.
        QVERIFY(qAbs(c.redF() - 0.75) < 1e-4);
        // QCOMPARE allows a relative error of only about 1e-12, too little for a component stored
        // in 16 bits, where one step is about 1.5e-5.
        QVERIFY(qAbs(c.greenF() - 0.25) < 1e-4);
        // Blue is 0 in both colours, so it must come out as exactly 0; against 0 the fuzzy
        // comparison leaves no room.
        QCOMPARE(c.blueF(), 0.0);
        // Two thresholds with three colours cannot be paired, so the rule is refused on reading
        // rather than when it is evaluated.
        QCOMPARE(
            readBlock(
                sheet,
                scaleBlock("A1", "<cfvo type=\"min\"/><cfvo type=\"max\"/>",
                           "<color rgb=\"FFFF0000\"/><color rgb=\"FF00FF00\"/><color rgb=\"FF0000FF\"/>")),
            QStringLiteral("Invalid colorScale: m_Objects.size <> m_Colors.size"));
        QCOMPARE(readBlock(sheet,
                           "<conditionalFormatting sqref=\"A1\"><cfRule type=\"colorScale\" priority=\"1\"/>"
                           "</conditionalFormatting>"),
                 QStringLiteral("colorScaleinvalid XLSX file"));
    }

    // Positions are percentages of the bar box. The XML sets no lengths, and bars then run from 10
    // to 90: the smallest value still shows a short bar, and the largest stops short of the edge.
    void dataBarGeometry_data()
    {
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("axisPosition");
        QTest::addColumn<double>("barEnd");
        QTest::addColumn<int>("flags");
        const int nonNegative = DataBarGeometry::NonNegative, axis = DataBarGeometry::Axis,
                  gradient = DataBarGeometry::Gradient;
        // clang-format off
        QTest::newRow("0 of 0-100")             << "0 100"  << "none"      << 0.0   << 0.0  << 10.0 << (nonNegative | gradient);
        // Halfway between 0 and 100 the bar ends at 10 + 0.5 * 80 = 50.
        QTest::newRow("50 of 0-100")            << "0 100"  << "none"      << 50.0  << 0.0  << 50.0 << (nonNegative | gradient);
        QTest::newRow("100 of 0-100")           << "0 100"  << "none"      << 100.0 << 0.0  << 90.0 << (nonNegative | gradient);
        // A value above the maximum is held at the longest bar.
        QTest::newRow("120 clamped")            << "0 100"  << "none"      << 120.0 << 0.0  << 90.0 << (nonNegative | gradient);
        // From -50 to 50 the zero point lies in the middle, so the axis is at 50. The value 25
        // ends 20 to the right of it and -25 ends 20 to the left, at 30.
        QTest::newRow("automatic 25")           << "-50 50" << "automatic" << 25.0  << 50.0 << 70.0 << (nonNegative | axis | gradient);
        QTest::newRow("automatic -25")          << "-50 50" << "automatic" << -25.0 << 50.0 << 30.0 << (axis | gradient);
        QTest::newRow("automatic -50")          << "-50 50" << "automatic" << -50.0 << 50.0 << 10.0 << (axis | gradient);
        // Without negative numbers the automatic setting drops the axis. The value 30 is halfway
        // between 10 and 50, and 10 + 0.5 * 80 gives 50.
        QTest::newRow("automatic all positive") << "10 50"  << "automatic" << 30.0  << 0.0  << 50.0 << (nonNegative | gradient);
        // A middle axis gives each side 50 and one common scale, the larger distance from zero,
        // here 80. So 40 takes 40 / 80 * 50 = 25 and ends at 75, while -20 takes 12.5 and ends at
        // 37.5.
        QTest::newRow("middle 40")              << "-20 80" << "middle"    << 40.0  << 50.0 << 75.0 << (nonNegative | axis | gradient);
        QTest::newRow("middle -20")             << "-20 80" << "middle"    << -20.0 << 50.0 << 37.5 << (axis | gradient);
        // With equal ends no scale exists. The bar takes its longest form and the axis is left out
        // even though the middle was asked for.
        QTest::newRow("all equal")              << "5 5"    << "middle"    << 5.0   << 0.0  << 90.0 << (nonNegative | gradient);
        // clang-format on
    }

    void dataBarGeometry()
    {
        QFETCH(QString, numbers);
        QFETCH(QString, axis);
        QFETCH(double, x);
        QFETCH(double, axisPosition);
        QFETCH(double, barEnd);
        QFETCH(int, flags);
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        fillColumnA(sheet, numbersOf(numbers));
        QCOMPARE(
            readBlock(sheet,
                      "<conditionalFormatting sqref=\"A1:A2\"><cfRule type=\"dataBar\" priority=\"1\">"
                      "<dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar>"
                      "</cfRule></conditionalFormatting>"),
            QString());
        auto* bar = static_cast<CMFCRuleDataBar*>(firstRule(sheet));
        // The main part has no axis setting and reads as AxisNone, so the test sets the member
        // itself instead of going through an extension.
        bar->axisPosition = quint8(axis == "none" ? AxisNone : axis == "middle" ? AxisMiddle : AxisAutomatic);
        DataBarGeometry geometry;
        // The flags are cleared first so that the comparison below sees just those set by
        // geometry().
        geometry.flags = 0;
        bar->geometry(cellOf(sheet, "A1"), geometry, x);
        QCOMPARE(geometry.axisPosition, axisPosition);
        QCOMPARE(geometry.barEnd, barEnd);
        QCOMPARE(int(geometry.flags), flags);
    }

    // A newer file describes a data bar twice: a plain form in the main part and details in an
    // extension, tied together by an id. The test reads both in that order and checks that the
    // second changes the rule made by the first.
    void dataBarExtensionMerge()
    {
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        QCOMPARE(
            readBlock(
                sheet,
                "<conditionalFormatting xmlns:x14=\"x\" sqref=\"A1:A5\"><cfRule type=\"dataBar\" "
                "priority=\"3\">"
                "<dataBar showValue=\"0\"><cfvo type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/>"
                "</dataBar><extLst><ext uri=\"{B025F937-C7B1-47D3-B67F-A62EFF666E3E}\"><x14:id>{X}</x14:id>"
                "</ext></extLst></cfRule></conditionalFormatting>"),
            QString());
        // This pointer is used again after the extension is read, so the merge has to change this
        // very object and not replace it.
        auto* bar = static_cast<CMFCRuleDataBar*>(firstRule(sheet));
        // Without the extension: no axis, negative colours those of the positive bar.
        QCOMPARE(bar->id, QStringLiteral("{X}"));
        QCOMPARE(int(bar->axisPosition), int(AxisNone));
        QCOMPARE(bar->negativeFillColor, QColor(0x63, 0x8E, 0xC6));
        QVERIFY(!bar->showValue);
        // The main rule is found by id, and the range follows the rules in this form. The second
        // rule names an id nobody has; it is skipped without an error.
        QCOMPARE(readBlock(sheet,
                           "<x14:conditionalFormatting xmlns:x14=\"x\" xmlns:xm=\"m\"><x14:cfRule "
                           "type=\"dataBar\" id=\"{X}\">"
                           "<x14:dataBar minLength=\"-5\" maxLength=\"150\" border=\"1\" gradient=\"0\" "
                           "axisPosition=\"middle\" direction=\"rightToLeft\">"
                           "<x14:cfvo type=\"num\"><xm:f>-10</xm:f></x14:cfvo><x14:cfvo type=\"autoMax\"/>"
                           "<x14:borderColor rgb=\"FF112233\"/><x14:negativeFillColor rgb=\"FFFF0000\"/>"
                           "<x14:axisColor rgb=\"FF000000\"/></x14:dataBar></x14:cfRule>"
                           "<x14:cfRule type=\"dataBar\" id=\"{nobody}\"><x14:dataBar/></x14:cfRule>"
                           "<xm:sqref>A1:A5</xm:sqref></x14:conditionalFormatting>",
                           true),
                 QString());
        // The extension adds no block of its own once its rules are merged or skipped.
        QCOMPARE(sheet->conditionalFormats().blockCount(), 1);
        // Lengths are held within 0 to 100: -5 becomes 0 and 150 becomes 100.
        QCOMPARE(bar->minLength, 0);
        QCOMPARE(bar->maxLength, 100);
        QVERIFY(bar->border && !bar->gradient);
        QCOMPARE(int(bar->axisPosition), int(AxisMiddle));
        QCOMPARE(int(bar->direction), int(DirectionRightToLeft));
        // Both thresholds are replaced: the fixed -10 takes the place of min and autoMax that of
        // max.
        QCOMPARE(bar->minimum->value, -10.0);
        QCOMPARE(int(bar->maximum->type), int(CfvoAutoMax));
        QCOMPARE(bar->borderColor, QColor(0x11, 0x22, 0x33));
        // The extension names this colour, so it no longer follows the fill colour as it did after
        // the first read.
        QCOMPARE(bar->negativeFillColor, QColor(Qt::red));
        QCOMPARE(bar->axisColor, QColor(Qt::black));
        QCOMPARE(bar->priority, 3);
        // Priority-less extension keeps the main part's fill colour and priority.
        QCOMPARE(bar->fillColor, QColor(0x63, 0x8E, 0xC6));
    }

    // Thresholds are tried by value, and the highest one reached gives the band, counted from 0 at
    // the bottom. Positions count from the top icon, so a set of three turns band 2 into position
    // 0. The set numbers are the raw IconSetType values; reordering that type means changing these
    // rows.
    void iconSetEvaluation_data()
    {
        QTest::addColumn<QByteArray>("iconSet");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("set");
        // The cells hold 0 and 100, so a percentage and the threshold it gives are the same
        // number.
        const QByteArray arrows =
            "<iconSet iconSet=\"3Arrows\"><cfvo type=\"percent\" val=\"0\"/>"
            "<cfvo type=\"percent\" val=\"33\"/><cfvo type=\"percent\" val=\"67\"/></iconSet>";
        // Reversing leaves the bands alone and turns round the icons, so the top band gets
        // position 2 instead of 0.
        const QByteArray reversed =
            "<iconSet iconSet=\"3Arrows\" reverse=\"1\"><cfvo type=\"percent\" val=\"0\"/>"
            "<cfvo type=\"percent\" val=\"33\"/><cfvo type=\"percent\" val=\"67\"/></iconSet>";
        // gte="0" asks for a value strictly above the threshold. Without the attribute, an equal
        // value is enough.
        const QByteArray exclusive =
            "<iconSet iconSet=\"3Stars\"><cfvo type=\"num\" val=\"0\"/>"
            "<cfvo type=\"num\" val=\"40\" gte=\"0\"/><cfvo type=\"num\" val=\"70\"/></iconSet>";
        // Each threshold names its own icon, in the order of the bands. There are four icons for
        // three thresholds; in these rows the last one goes unused.
        const QByteArray custom =
            "<iconSet custom=\"1\"><cfvo type=\"num\" val=\"0\"/><cfvo type=\"num\" val=\"40\"/>"
            "<cfvo type=\"num\" val=\"70\"/><cfIcon iconSet=\"3Flags\" iconId=\"0\"/>"
            "<cfIcon iconSet=\"5Boxes\" iconId=\"2\"/><cfIcon iconSet=\"NoIcons\" iconId=\"0\"/>"
            "<cfIcon iconSet=\"3Flags\" iconId=\"2\"/></iconSet>";
        const QByteArray five =
            "<iconSet iconSet=\"5Arrows\"><cfvo type=\"num\" val=\"0\"/><cfvo type=\"num\" val=\"20\"/>"
            "<cfvo type=\"num\" val=\"40\"/><cfvo type=\"num\" val=\"60\"/><cfvo type=\"num\" "
            "val=\"80\"/></iconSet>";
        // An unknown set name falls back to set 3, and two thresholds are fewer than its three
        // icons.
        const QByteArray unknown = "<iconSet iconSet=\"7Smileys\"><cfvo type=\"num\" val=\"0\"/><cfvo "
                                   "type=\"num\" val=\"50\"/></iconSet>";
        // With no thresholds at all the rule is still read, and a value gets the lowest icon of
        // the set.
        const QByteArray bare = "<iconSet iconSet=\"4Rating\"/>";
        // clang-format off
        QTest::newRow("3Arrows top band")        << arrows    << 90.0  << 0 << 0;
        QTest::newRow("3Arrows middle band")     << arrows    << 50.0  << 1 << 0;
        QTest::newRow("3Arrows lowest band")     << arrows    << 10.0  << 2 << 0;
        QTest::newRow("reverse top band")        << reversed  << 90.0  << 2 << 0;
        // 40 does not reach the exclusive threshold 40 and stays in band 0, which is position 3 -
        // 1 - 0 = 2. In the next row 70 equals an inclusive threshold and reaches the top.
        QTest::newRow("gte 0 equal falls below") << exclusive << 40.0  << 2 << 17;
        QTest::newRow("gte absent equal reaches")<< exclusive << 70.0  << 0 << 17;
        // NaN reaches no threshold, so it stays in the lowest band.
        QTest::newRow("NaN gets lowest band")    << arrows    << qQNaN() << 2 << 0;
        // 65 reaches the threshold 60, band 3 of five, and 5 - 1 - 3 = 1.
        QTest::newRow("5Arrows second band")     << five      << 65.0  << 1 << 13;
        QTest::newRow("5Arrows below second")    << five      << 5.0   << 4 << 13;
        // NoIcons is answered with set 3 and position 3, one past that set's last icon. Drawing
        // such a position paints nothing.
        QTest::newRow("custom top NoIcons")      << custom    << 80.0  << 3 << 3;
        // Band 1 uses icon 2 of 5Boxes. Icon ids count from the lowest icon, so the position is 5
        // - 1 - 2 = 2.
        QTest::newRow("custom middle box")       << custom    << 50.0  << 2 << 19;
        QTest::newRow("custom lowest flag")      << custom    << 1.0   << 2 << 2;
        // 60 reaches the second threshold, band 1, and 3 - 1 - 1 = 1. The top icon cannot be
        // reached with two thresholds.
        QTest::newRow("unknown name is lights")  << unknown   << 60.0  << 1 << 3;
        QTest::newRow("no thresholds lowest")    << bare      << 60.0  << 3 << 11;
        // clang-format on
    }

    void iconSetEvaluation()
    {
        QFETCH(QByteArray, iconSet);
        QFETCH(double, x);
        QFETCH(int, position);
        QFETCH(int, set);
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        fillColumnA(sheet, {0, 100});
        QCOMPARE(readBlock(sheet,
                           "<conditionalFormatting sqref=\"A1:A2\"><cfRule type=\"iconSet\" priority=\"1\">" +
                               iconSet + "</cfRule></conditionalFormatting>"),
                 QString());
        IconSetType got = 0;
        // Starts as true so that the final check proves evaluate() has set it, as no rule here
        // hides the value.
        bool hide = true;
        const qint8 at =
            static_cast<CMFCRuleIconSet*>(firstRule(sheet))->evaluate(cellOf(sheet, "A1"), x, got, hide);
        QCOMPARE(int(at), position);
        QCOMPARE(int(got), set);
        QVERIFY(!hide);
    }

    // Refusals first, then a rule that is read but gives no icon. The sheet is shared, so the
    // count of blocks in between covers the three refused reads together.
    void iconSetReading()
    {
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        QCOMPARE(readBlock(sheet,
                           "<conditionalFormatting sqref=\"A1\"><cfRule type=\"iconSet\" priority=\"1\">"
                           "<iconSet/><iconSet/></cfRule></conditionalFormatting>"),
                 QStringLiteral("Invalid file, only one child allowed for iconSet"));
        QByteArray many;
        // Makes 128 thresholds, one above the limit. evaluate() answers with a qint8, whose
        // largest value is 127.
        for (int i = 0; i < 128; ++i)
            many += "<cfvo type=\"num\" val=\"" + QByteArray::number(i) + "\"/>";
        QVERIFY(
            readBlock(sheet, "<conditionalFormatting sqref=\"A1\"><cfRule type=\"iconSet\" priority=\"1\">"
                             "<iconSet>" +
                                 many + "</iconSet></cfRule></conditionalFormatting>")
                .startsWith("Invalid file, more than 127 thresholds"));
        // One unreadable threshold refuses the rule and its block, and the message quotes the
        // formula as it was written.
        QCOMPARE(readBlock(sheet,
                           "<conditionalFormatting sqref=\"A1\"><cfRule type=\"iconSet\" priority=\"1\">"
                           "<iconSet iconSet=\"3Stars\"><cfvo type=\"num\" val=\"SUM(\"/></iconSet></cfRule>"
                           "</conditionalFormatting>"),
                 QStringLiteral("Invalid formula: SUM("));
        QCOMPARE(sheet->conditionalFormats().blockCount(), 0);
        // A formula threshold without a number gives no icon for that cell.
        put(sheet, "B1", "abc");
        QCOMPARE(readBlock(sheet,
                           "<conditionalFormatting sqref=\"A1\"><cfRule type=\"iconSet\" priority=\"1\">"
                           "<iconSet iconSet=\"3Stars\"><cfvo type=\"num\" val=\"0\"/><cfvo type=\"formula\" "
                           "val=\"B1\"/>"
                           "</iconSet></cfRule></conditionalFormatting>"),
                 QString());
        IconSetType set = 0;
        // 5 passes the first threshold, so a lowest icon would be possible. The second threshold
        // has no number to compare with, and the answer is -1, no icon at all.
        bool hide = false;
        QCOMPARE(
            int(static_cast<CMFCRuleIconSet*>(firstRule(sheet))->evaluate(cellOf(sheet, "A1"), 5, set, hide)),
            -1);
    }

    // Checks the lookup of rules by cell first, then that a copied sheet owns its rules completely
    // and shares nothing with the source.
    void indexAndCopies()
    {
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        // The merge lies inside the block's range A1:C3, so the index has to treat its cells
        // differently from the rest.
        sheet->store().mergedCells.add(rangeAt("A1:B2"));
        QCOMPARE(
            readBlock(
                sheet,
                "<conditionalFormatting xmlns:x14=\"x\" sqref=\"A1:C3\">"
                "<cfRule type=\"cellIs\" operator=\"greaterThan\" "
                "priority=\"2\"><formula>1</formula></cfRule>"
                "<cfRule type=\"cellIs\" operator=\"lessThan\" priority=\"1\"><formula>1</formula></cfRule>"
                "<cfRule type=\"dataBar\" priority=\"3\"><dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/>"
                "<color rgb=\"FF638EC6\"/></dataBar><extLst><ext "
                "uri=\"{B025F937-C7B1-47D3-B67F-A62EFF666E3E}\">"
                "<x14:id>{X}</x14:id></ext></extLst></cfRule></conditionalFormatting>"),
            QString());
        // Reading a block does not by itself make its rules available by cell, so the index is
        // built before rulesAt() is asked.
        sheet->conditionalFormats().rebuildIndex();
        QStringList indexed;
        for (const char* a1 : {"A1", "B1", "C1", "A2", "B2", "C2", "A3", "B3", "C3"}) {
            std::vector<CMFCRule*> scratch;
            const auto* rules = sheet->conditionalFormats().rulesAt(cellOf(sheet, a1).column(),
                                                                    cellOf(sheet, a1).row(), scratch);
            // The first and last priority are recorded to show the order. The XML lists them as 2,
            // 1, 3, so "13" appears only if the rules are sorted by priority.
            if (rules)
                indexed << QStringLiteral("%1:%2%3")
                               .arg(a1)
                               .arg(rules->front()->priority)
                               .arg(rules->back()->priority);
        }
        // B1, A2 and B2 are missing because they are covered by the merge; its rules are found at
        // A1 alone.
        QCOMPARE(indexed.join(' '), QStringLiteral("A1:13 C1:13 C2:13 A3:13 B3:13 C3:13"));

        CSheet* copy = book.insertSheet("Copy", -1);
        copy->copyFrom(*sheet, nullptr, false);
        QCOMPARE(copy->conditionalFormats().blockCount(), 1);
        auto* copied = static_cast<CMFCRuleDataBar*>(copy->conditionalFormats().blockAt(0)->ruleAt(2));
        // The id ties a bar to its extension, so the copy needs a new one; two bars sharing {X}
        // could not be told apart when written and read again.
        QVERIFY(copied->id != QStringLiteral("{X}") && copied->id.startsWith('{'));
        QCOMPARE(static_cast<CMFCRuleDataBar*>(sheet->conditionalFormats().blockAt(0)->ruleAt(2))->id,
                 QStringLiteral("{X}"));
        // The copied rule must point to its new block, not to the block it was copied from.
        QCOMPARE(copied->block, copy->conditionalFormats().blockAt(0));
        // Clearing the source ends its rules. If the copy shared them, or still pointed back at
        // them, the checks that follow would not hold.
        sheet->conditionalFormats().clear();
        QVERIFY(copy->conditionalFormats().hasRulesAt(1, 1));
        // The threshold's pointer back to its rule has to follow the copy too.
        QCOMPARE(copied->minimum->rule, copied);
    }

    // Formats can also be added cell by cell from prepared entries. The test runs the steps after
    // appending in order: number the priorities, widen ranges to merged cells, build the index.
    void questionnaireCells()
    {
        CWorkbook book("en-US");
        CSheet* sheet = book.insertSheet("Sheet1", -1);
        sheet->store().mergedCells.add(rangeAt("D1:E2"));
        // This rule comes from a file and keeps its priority 7, which shows that the numbering
        // below touches only appended formats.
        QCOMPARE(readBlock(sheet,
                           "<conditionalFormatting sqref=\"F1\"><cfRule type=\"cellIs\" priority=\"7\">"
                           "<formula>1</formula></cfRule></conditionalFormatting>"),
                 QString());
        CConditionalFormula condition(&book);
        QString error;
        // The operand may start with an equals sign, as typed into a cell.
        QVERIFY(condition.setFromText(book.invariantCulture(), LanguageEN, CConditionalFormula::CellValue,
                                      CConditionalFormula::GreaterThan, "=5", QString(), error));
        // The entry holds a pointer to the condition, which must stay alive while the entry is
        // used. The same entry is passed several times to get several rules from one condition.
        const ConditionalFormatDefinitionEntry entry{dxfWith(Qt::red, QColor()), &condition, false};
        sheet->conditionalFormats().appendCellFormat(cellAt("A1"), {entry, entry});
        sheet->conditionalFormats().appendCellFormat(cellAt("D1"), {entry, entry, entry});
        // The numbering runs on across the appended blocks: A1 gets 1 and 2, then D1 goes on with
        // 3, 4 and 5.
        sheet->conditionalFormats().numberQuestionnairePriorities();
        // D1 is the first cell of the merge D1:E2, so its range grows to the whole merge. A1 is
        // not merged and stays a single cell.
        sheet->conditionalFormats().expandMergedRanges();
        // Comes last so that the index is built from the final ranges and priorities.
        sheet->conditionalFormats().rebuildIndex();
        QStringList priorities;
        for (int b = 0; b < sheet->conditionalFormats().blockCount(); ++b) {
            const CConditionalFormattingBlock* block = sheet->conditionalFormats().blockAt(b);
            QStringList list;
            for (int r = 0; r < block->ruleCount(); ++r)
                list << QString::number(block->ruleAt(r)->priority);
            priorities << block->ranges().sqrefText(' ', false) + "=" + list.join(',');
        }
        QCOMPARE(priorities.join(' '), QStringLiteral("F1=7 A1=1,2 D1:E2=3,4,5"));
        put(sheet, "A1", "9");
        // Block 1 is the one for A1, after the block read for F1. The condition is "greater than
        // 5", and A1 now holds 9.
        QVERIFY(static_cast<CMFCRuleClassic*>(sheet->conditionalFormats().blockAt(1)->ruleAt(0))
                    ->evaluate(cellOf(sheet, "A1"), 0, 0));
    }
};

QTEST_MAIN(TestConditionalFormatRules)
#include "tst_conditional_format_rules.moc"
