// The check before sending on builder packages: mandatory answers on visible
// sheets, optional one-line patterns, combos read from ranges, validation
// constraints, pattern keys and multitab item names.
#include "qst_test_document.h"

#include "core/localization/localization.h"
#include "qst/multitab_group.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_answer_checker.h"
#include "qst/qst_sheet.h"

#include <QtTest>

// Lets a package be a column of a test table. The macro has to stand outside any namespace and
// before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(KSTest::QstPackage)

using KSTest::QstPackage;
using namespace KS;

namespace {
// The value is inserted without escaping, so it must not contain characters such as & or < that
// mean something in XML.
QString text(const QString& value)
{
    return QStringLiteral("<v t=\"3\">%1</v>").arg(value);
}

// Components: 0 Must (mandatory edit), 1 Pick (combo labelled "Choice"), 2 Pick2
// (combo without label), 3 Inline (combo), 4 Typed (editable integer combo).
// Main row 1: A Must, B-C Pick, D Pick2, E Inline, F Typed, G Pick empty; the
// combos but Inline read Lists!A1:A3 (apple, banana, cherry). Pattern Lines at
// A5, optional, holds Must. Hidden holds Must empty at A1.
QstPackage answersPackage(const QString& irange = "A5:A5")
{
    // The answers are chosen so that some are wrong and some only look so: "pear" and "kiwi" are
    // not in the list, "abc" is no integer, but "BANANA" matches banana without regard to case. A
    // wider irange gives the pattern more lines, A5:A6 making two.
    return QstPackage()
        .components(
            "<c t=\"e\" h=\"Must\" m=\"1\"/><c t=\"c\" h=\"Pick\" d=\"Choice\"/><c t=\"c\" h=\"Pick2\"/>"
            "<c t=\"c\" h=\"Inline\"/><c t=\"c\" h=\"Typed\" edit=\"1\"><constraint type=\"1\"/></c>")
        .sheets({"Main", "Hidden", "Lists"})
        .sheet(0, "<datasources><s c=\"B1\" t=\"2\" v=\"Lists!$A$1:$A$3\"/>"
                  "<s c=\"E1\" t=\"4\"><v t=\"3\">b</v><v t=\"3\">a</v></s></datasources>"
                  "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\" d=\"0\">" +
                      text("pear") + "</c><c c=\"3\" q=\"1\" d=\"0\">" + text("BANANA") +
                      "</c><c c=\"4\" q=\"2\" d=\"0\">" + text("kiwi") + "</c><c c=\"5\" q=\"3\" d=\"1\">" +
                      text("zzz") + "</c><c c=\"6\" q=\"4\" d=\"0\">" + text("abc") +
                      "</c><c c=\"7\" q=\"1\" d=\"0\"/></r>"
                      "<r r=\"5\"><c c=\"1\" q=\"0\"/></r></rows>")
        .sheet(1, "<view hidden=\"1\"><cols/><rows/></view><rows><r r=\"1\"><c c=\"1\" q=\"0\"/></r></rows>")
        .sheet(2, "<rows><r r=\"1\"><c c=\"1\">" + text("apple") + "</c></r><r r=\"2\"><c c=\"1\">" +
                      text("banana") + "</c></r><r r=\"3\"><c c=\"1\">" + text("cherry") + "</c></r></rows>")
        .containers("<patterns><p s=\"0\" name=\"Lines\" range=\"A5:A5\" irange=\"" + irange +
                    "\" allowempty=\"1\"/></patterns>");
}

QStringList errorLines(const CQstAnswerChecker& checker)
{
    // Turns the errors into "Sheet!Cell message" texts and sorts them, so that the tests do not
    // depend on the order in which the checker visits the cells.
    QStringList lines;
    for (const AnswerError& e : checker.answerErrors)
        lines.append(e.cell.referenceText() + " " + e.message);
    lines.sort();
    return lines;
}
} // namespace

class TestQstAnswerChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    void answerErrors()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(answersPackage()), 0);
        CQstAnswerChecker checker;
        checker.run(doc.qst, true);
        QCOMPARE(checker.document, &doc.qst);
        // Not reported are BANANA in C1, zzz in E1 with its inline list, the empty optional Pick
        // in G1, the only line of the optional pattern in A5, and the mandatory cell on the hidden
        // sheet.
        QCOMPARE(errorLines(checker),
                 (QStringList{"Main!A1 Mandatory answer",
                              "Main!B1 \"pear\" does not belong to all possible values of \"Choice\".",
                              "Main!D1 \"kiwi\" does not belong to all possible values of \"Pick2\".",
                              "Main!F1 \"abc\" is not an integer value."}));
        QVERIFY(checker.constraintErrors.empty() && checker.keyProblems.empty() &&
                checker.multitabProblems.empty());
        QVERIFY(!checker.isClean());
        // The run must not leave list values behind in the workbook's cache, where a later change
        // of Lists!A1:A3 would not show.
        QVERIFY(doc.qst.workbook()->listValueCache().isEmpty());

        // Mended answers leave nothing; an alias of the checker reads the same.
        CSheet* main = doc.qst.workbook()->sheet(0);
        // The arguments are text, column, row, so 4, 1 further down is D1. "Cherry" differs from
        // the list's cherry in case and still passes.
        main->setCellInput("x", 1, 1);
        main->setCellInput("Cherry", 2, 1);
        main->setCellInput("apple", 4, 1);
        main->setCellInput("12", 6, 1);
        AnswerCheckResult result;
        result.check(doc.qst, false);
        QVERIFY(result.isEmpty());
        QVERIFY(result.isClean());
    }

    // One empty line of an optional pattern is exempt; two empty lines are not.
    void optionalPatternLines()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(answersPackage("A5:A6")), 0);
        CSheet* main = doc.qst.workbook()->sheet(0);
        // Row 1 is put in order first, with F1 simply emptied, so that only the pattern lines can
        // still give errors.
        main->setCellInput("x", 1, 1);
        main->setCellInput("apple", 2, 1);
        main->setCellInput("apple", 4, 1);
        main->setCellInput("", 6, 1);
        CQstAnswerChecker checker(&doc.qst);
        checker.checkAnswers();
        QCOMPARE(errorLines(checker), (QStringList{"Main!A5 Mandatory answer", "Main!A6 Mandatory answer"}));
        // With one line left the exemption applies again. The next check also shows that a new run
        // starts from an empty error list instead of adding to the old one.
        static_cast<CQstSheet*>(main)->findPattern("Lines")->removeLastLines(1);
        checker.checkAnswers();
        QCOMPARE(errorLines(checker), QStringList());
        // A hidden sheet is never examined.
        doc.qst.workbook()->sheet(1)->clearStateFlags(1);
        // With the flag cleared the second sheet is visible, and its empty mandatory A1 is now
        // reported.
        checker.checkAnswers();
        QCOMPARE(errorLines(checker), QStringList{"Hidden!A1 Mandatory answer"});
    }

    // Each of the other lists on its own makes the questionnaire unclean.
    void otherLists_data()
    {
        // The first column names the one list that should receive a problem; the test body derives
        // its expected counts from it.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QstPackage>("package");
        // B2 holds -1 and the rule asks for B2 > 0, so one constraint error is due.
        QTest::newRow("constraint") << "constraint"
                                    << QstPackage().sheet(
                                           0, "<valconstraints><v c=\"B2\"><r t=\"B2\"><f>B2&gt;0</f>"
                                              "<msgv t=\"3\">positive</msgv></r></v></valconstraints>"
                                              "<rows><r r=\"2\"><c c=\"2\" v=\"0\"><v>-1</v></c></r>"
                                              "</rows>");
        // The package only provides the two lines A5 and A6; the equal keys are typed in by the
        // test body after loading.
        QTest::newRow("key") << "key"
                             << QstPackage()
                                    .components("<c t=\"e\" h=\"Key\"/>")
                                    .sheet(0, "<rows><r r=\"5\"><c c=\"1\" q=\"0\"/></r></rows>")
                                    .containers("<patterns><p s=\"0\" name=\"Keyed\" range=\"A5:A5\" "
                                                "irange=\"A5:A6\"><key><components><c i=\"0\"/></components>"
                                                "<msgv t=\"3\">twice</msgv></key></p></patterns>");
        // The sheet Site is repeated for the items Lyon and Nice, whose names should come from the
        // Cities answers. Those are Lyon and Paris, so Nice is the one item without a match.
        QTest::newRow("item")
            << "item"
            << QstPackage()
                   .components("<c t=\"o\" h=\"Sites\"/><c t=\"e\" h=\"Cities\"/>")
                   .sheets({"Lists", "Site"})
                   .sheet(0, "<rows><r r=\"1\"><c c=\"1\" q=\"1\"/></r></rows>")
                   .sheet(1, "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/></r></rows>")
                   .containers("<patterns><p s=\"0\" name=\"Towns\" range=\"A1:A1\" "
                               "irange=\"A1:A2\"/></patterns><multitabs><g name=\"Sites\" "
                               "itemssrc=\"Cities\"><sheets><s i=\"1\"/></sheets></g></multitabs>")
                   .part("answers/Sites/items.xml", "<root><item>Lyon</item><item>Nice</item></root>")
                   .part("answers/Towns.xml", "<root><c i=\"1\"><r>" + text("Lyon").toUtf8() + "</r><r>" +
                                                  text("Paris").toUtf8() + "</r></c></root>")
                   .part("answers/Sites/item0/##root##.xml", "<root/>")
                   .part("answers/Sites/item1/##root##.xml", "<root/>");
    }

    void otherLists()
    {
        QFETCH(QString, list);
        QFETCH(QstPackage, package);
        LoggedQst doc;
        const int loaded = doc.load(package);
        // A wrong package would otherwise fail without a reason, so the loader's own error text is
        // printed.
        QVERIFY2(loaded == 0, qPrintable(doc.errorText));
        if (list == "key") {
            // Written straight into the cells rather than through the input hook, so that the
            // duplicate gets in. The two spellings also show that keys ignore case.
            doc.qst.workbook()->sheet(0)->setCellInput("same", 1, 5);
            doc.qst.workbook()->sheet(0)->setCellInput("SAME", 1, 6);
        }
        CQstAnswerChecker checker;
        checker.run(doc.qst, true);
        QVERIFY(!checker.isClean());
        QVERIFY(checker.answerErrors.empty());
        QCOMPARE(int(checker.constraintErrors.size()), list == "constraint" ? 1 : 0);
        // Compares "no key problems" with "not the key row", so the list must be filled in that
        // row and empty in the other two.
        QCOMPARE(checker.keyProblems.empty(), list != "key");
        QCOMPARE(int(checker.multitabProblems.size()), list == "item" ? 1 : 0);
        if (list == "constraint") {
            // The package names no sheets, so the first one is called Sheet1.
            QCOMPARE(checker.constraintErrors[0].cell.referenceText(), QString("Sheet1!B2"));
            QCOMPARE(checker.constraintErrors[0].rule, 0);
        } else if (list == "key") {
            QCOMPARE(checker.keyProblems.back().message, QString("twice"));
            // Lines count from 0 here: 1 is the second line, in row 6, which repeats the key of
            // the first.
            QCOMPARE(checker.keyProblems.back().line, 1);
        } else {
            const CQstMultitabItemProblem& p = checker.multitabProblems[0];
            QCOMPARE(p.itemName, QString("Nice"));
            QCOMPARE(p.group, doc.qst.findMultitabGroup("Sites"));
            QCOMPARE(p.cell.referenceText(), QString("Nice!A1")); // the item-name cell
        }
    }
};

QTEST_MAIN(TestQstAnswerChecker)
#include "tst_qst_answer_checker.moc"
