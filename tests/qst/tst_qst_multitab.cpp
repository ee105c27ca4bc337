// Multitab items added, deleted and renamed on a loaded questionnaire: where the
// sheets go and how they are named, the multi-sheet formulas kept spanning every
// item, the refusals and their texts, the item source and the check of item names.
#include "qst_test_document.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "qst/multitab_group.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/formula.h"

#include <QtTest>

using KSTest::QstPackage;
using namespace KS;

namespace {
// The items list of group and an empty answers entry for each item.
QstPackage& withItems(QstPackage& package, const QString& group, const QStringList& items)
{
    // The index i ties the two parts together: entry i of items.xml belongs to folder item<i>.
    // With {"X", "Y"} the list is X then Y and the empty roots go to item0 and item1, so the order
    // of items decides the order of the loaded sheets. Names enter the XML unescaped and must
    // therefore hold no markup characters.
    QString list;
    for (int i = 0; i < items.size(); ++i) {
        list += QStringLiteral("<item>%1</item>").arg(items.at(i));
        package.part(QStringLiteral("answers/%1/item%2/##root##.xml").arg(group).arg(i), "<root/>");
    }
    package.part(QStringLiteral("answers/%1/items.xml").arg(group), ("<root>" + list + "</root>").toUtf8());
    // This is the caller's own object, not a copy, so the call can be passed straight on to load()
    // while package is still alive.
    return package;
}

// Group "Site" of one template sheet "A" (the control "Site" at A1, 1 in B2),
// with multi-sheet formulas on "Intro" and a pattern Visits of places on "Data".
QstPackage oneSheetGroup(const QStringList& items, const QString& groupAttributes = "adddel=\"1\"")
{
    // Sheets count from 0, so <s i="2"/> makes "A" the template. The q attribute counts components
    // the same way: 0 is the control "Site", 1 the combo "Place". Of the four formulas in row 1 of
    // "Intro", the first three name sheet A inside a VORI call. The fourth is a plain SUM that
    // must stay as it is.
    QstPackage package;
    package.components("<c t=\"o\" h=\"Site\"/><c t=\"c\" h=\"Place\"/>")
        .sheets({"Intro", "Data", "A"})
        .sheet(0, "<rows><r r=\"1\"><c c=\"1\"><f>VORI.SUM(A!B2:B5)</f></c>"
                  "<c c=\"2\"><f>VORI.MAX(Data!C1,A!$B$2)</f></c>"
                  "<c c=\"3\"><f>VORI.COUNT(A!B2)+VORI.COUNT(Data!C1)</f></c>"
                  "<c c=\"4\"><f>SUM(Data!C1)</f></c></r></rows>")
        .sheet(1, "<rows><r r=\"2\"><c c=\"1\" q=\"1\"/></r></rows>")
        .sheet(
            2,
            "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/></r><r r=\"2\"><c c=\"2\"><v t=\"2\">1</v></c></r></rows>")
        .containers("<patterns><p s=\"1\" name=\"Visits\" range=\"A2:A2\" irange=\"A2:A3\"/></patterns>"
                    "<multitabs><g name=\"Site\" " +
                    groupAttributes + "><sheets><s i=\"2\"/></sheets></g></multitabs>");
    package.part("answers/Visits.xml",
                 "<root><c i=\"1\"><r><v t=\"3\">Lyon</v></r><r><v t=\"3\">Paris</v></r>"
                 "</c></root>");
    // The return type is a value, so the local package is copied out of the reference that
    // withItems hands back. Returning a reference here would leave it dangling.
    return withItems(package, "Site", items);
}

// Group "Site" of a visible template "Site" and a hidden one "Calc", between
// "Intro", "Data" and "End".
QstPackage twoSheetGroup(const QStringList& items)
{
    // Each item gets two sheets, from templates 2 and 3. "End" follows them so that a new last
    // item can be told apart from a sheet appended to the end of the workbook.
    QstPackage package;
    package.sheets({"Intro", "Data", "Site", "Calc", "End"})
        .sheet(3, "<view hidden=\"1\"><cols/><rows/></view>")
        .containers("<multitabs><g name=\"Site\" adddel=\"1\"><sheets><s i=\"2\"/><s i=\"3\"/>"
                    "</sheets></g></multitabs>");
    return withItems(package, "Site", items);
}

// The cast is unchecked, and formulaText and numberAt use the result without a null test, so
// callers pass the name of a sheet that exists at that moment. After an item is deleted or
// renamed, its old sheet name must not be used here.
CQstSheet* sheetNamed(LoggedQst& doc, const QString& name)
{
    return static_cast<CQstSheet*>(doc.qst.workbook()->sheetByName(name, nullptr));
}

// Reads row 1 of the given column. The invariant culture and English function names keep the
// expected texts independent of the machine's locale. A cell without a formula gives "(none)",
// which fails the comparison with a readable value.
QString formulaText(LoggedQst& doc, const QString& sheet, int column)
{
    CFormula* formula = sheetNamed(doc, sheet)->cell(column, 1).formula();
    return formula ? formula->toString(doc.qst.workbook()->invariantCulture(), LanguageEN, true)
                   : QStringLiteral("(none)");
}

double numberAt(LoggedQst& doc, const QString& sheet, int column)
{
    return sheetNamed(doc, sheet)->cell(column, 1).value().number();
}
} // namespace

// Each test loads its own questionnaire, since items added or deleted would otherwise change the
// sheets and formulas the next test expects. Qt Test runs a slot ending in _data to fill a table,
// then calls the slot of the same name once for each row.
class TestQstMultitab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test calls this slot once before the tests. The fixed resolution keeps measurements
        // from depending on the screen, and the error texts compared below are the English ones.
        setLogicalDpiOverride(96);
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    void loadBindsMultiSheetFormulas()
    {
        LoggedQst doc;
        QVERIFY2(doc.load(oneSheetGroup({"X", "Y"})) == 0, qPrintable(doc.errorText));
        // The group is named "Site" in the package, so this lookup also checks that letter case is
        // ignored. The count of 3 below, against 0 for null, shows that the group was found.
        CQstMultitabGroup* group = doc.qst.findMultitabGroup("site");
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "Data", "X", "Y"}));
        // The one argument on template sheet A has become one argument for each item, in item
        // order.
        QCOMPARE(formulaText(doc, "Intro", 1), QStringLiteral("=VORI.SUM(X!B2:B5,Y!B2:B5)"));
        // The three cells are A1, B1 and C1 of "Intro". D1 is not counted, although its SUM reads
        // Data!C1 like two of the others.
        QCOMPARE(int(doc.qst.multiSheetFormulaCells(group).size()), 3);
        QCOMPARE(int(doc.qst.multiSheetFormulaCells(nullptr).size()), 0);
        CFormula* bound = sheetNamed(doc, "Intro")->cell(1, 1).formula();
        QCOMPARE(bound->multitabGroup(), static_cast<CMultitabGroup*>(group));
        // The linked formula keeps the text as written for the template, even though "A" is no
        // longer among the sheet names checked above. The visible formula and this one must not be
        // confused: only the first names the item sheets.
        QCOMPARE(bound->linkedFormula()->toString(doc.qst.workbook()->invariantCulture(), LanguageEN, true),
                 QStringLiteral("=VORI.SUM(A!B2:B5)"));
    }

    // Every argument list of the template comes once more, on the new item's sheets.
    void addItemExtendsFormulas()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(oneSheetGroup({"X", "Y"})), 0);
        CQstMultitabGroup* group = doc.qst.findMultitabGroup("Site");
        // Every item sheet is a copy of the template with 1 in B2 and nothing in B3:B5, so the sum
        // equals the number of items: 2 here, 3 once Z is added.
        QCOMPARE(numberAt(doc, "Intro", 1), 2.0);
        QString error;
        QVERIFY2(group->addItem(nullptr, "Z", true, true, error), qPrintable(error));
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "Data", "X", "Y", "Z"}));
        QCOMPARE(doc.qst.workbook()->activeSheet(), sheetNamed(doc, "Z"));
        QCOMPARE(group->itemSheet(0, "Z"), sheetNamed(doc, "Z"));
        QCOMPARE(sheetNamed(doc, "Z")->itemName(), QStringLiteral("Z"));
        // An item added after loading has index -1, whereas X, the first loaded item, has index 0
        // in renameItem() below.
        QCOMPARE(sheetNamed(doc, "Z")->itemIndex(), -1);
        QCOMPARE(sheetNamed(doc, "Z")->cell(1, 1).value().text(), QStringLiteral("Z")); // the item-name cell
        // The sheet name Z is written in quotes while X and Y are not, so the expected texts here
        // and below need the quotes for that sheet alone.
        QCOMPARE(formulaText(doc, "Intro", 1), QStringLiteral("=VORI.SUM(X!B2:B5,Y!B2:B5,'Z'!B2:B5)"));
        // The template call has two arguments, Data!C1 and A!$B$2. Both are repeated for each
        // item, which gives 3 x 2 = 6 arguments, and the $ signs stay.
        QCOMPARE(formulaText(doc, "Intro", 2),
                 QStringLiteral("=VORI.MAX(Data!C1,X!$B$2,Data!C1,Y!$B$2,Data!C1,'Z'!$B$2)"));
        // The second COUNT does not name the template sheet, yet it also grows to three arguments,
        // because every VORI call in a bound formula is extended along with the others.
        QCOMPARE(formulaText(doc, "Intro", 3),
                 QStringLiteral("=VORI.COUNT(X!B2,Y!B2,'Z'!B2)+VORI.COUNT(Data!C1,Data!C1,Data!C1)"));
        QCOMPARE(formulaText(doc, "Intro", 4), QStringLiteral("=SUM(Data!C1)"));
        QCOMPARE(numberAt(doc, "Intro", 1), 3.0); // recalculated
        CFormula* bound = sheetNamed(doc, "Intro")->cell(1, 1).formula();
        QCOMPARE(bound->multitabGroup(), static_cast<CMultitabGroup*>(group));
        QCOMPARE(bound->linkedFormula()->toString(doc.qst.workbook()->invariantCulture(), LanguageEN, true),
                 QStringLiteral("=VORI.SUM(A!B2:B5)"));

        // Before the first item; item names compare with their letter case.
        QVERIFY2(group->addItem(sheetNamed(doc, "X"), "W", false, false, error), qPrintable(error));
        // With after = false the given sheet marks the item to insert in front of, so W lands
        // between "Data" and X and the item sheets stay next to each other.
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "Data", "W", "X", "Y", "Z"}));
        QVERIFY(group->addItem(nullptr, "x", true, false, error));
        // Both lookups must succeed and give different sheets, so item names that differ only in
        // case are two items here. Renaming is stricter: renameItemRefusals() expects X to "x" to
        // be refused.
        QVERIFY(group->itemSheet(0, "x") && group->itemSheet(0, "x") != group->itemSheet(0, "X"));
    }

    // A refused call returns false and leaves the sheets as they were. The text in error may be
    // empty, so callers must test the result and not the text.
    void addItemRefusals()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(oneSheetGroup({"X", "Y"})), 0);
        CQstMultitabGroup* group = doc.qst.findMultitabGroup("Site");
        QString error = "stale";
        QVERIFY(!group->addItem(nullptr, "Y", true, true, error));
        QCOMPARE(error, QStringLiteral("\"Y\" already exists in the questionnaire"));
        QVERIFY(!group->addItem(sheetNamed(doc, "Data"), "Z", true, true, error));
        // "Data" belongs to no item of the group. The refusal carries no text, and the message of
        // the previous call must be gone from error.
        QCOMPARE(error, QString());
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "Data", "X", "Y"}));

        LoggedQst empty; // a group whose template is out of the workbook without items
        QCOMPARE(empty.load(QstPackage().sheets({"Intro"}).containers(
                     "<multitabs><g name=\"G\"><sheets/></g></multitabs>")),
                 0);
        // With neither template sheets nor items there is no position at which new sheets could
        // go, and the call has to refuse with the text below.
        QVERIFY(!empty.qst.findMultitabGroup("G")->addItem(nullptr, "Z", true, true, error));
        QCOMPARE(error, QStringLiteral("Internal error: dx < 0 || idx >= qst()->workbook()->sheetCount()"));
    }

    // Items of two sheets: the hidden template's copies carry its name.
    void addItemPosition_data()
    {
        // "at" names the sheet passed to addItem, with an empty string standing for no sheet.
        // Template "Site" gives a sheet with the plain item name, and hidden "Calc" one named
        // <item>-Calc.
        QTest::addColumn<QString>("at");
        QTest::addColumn<bool>("after");
        QTest::addColumn<QStringList>("names");
        const QStringList p{"Intro", "Data", "Nice", "Nice-Calc", "Paris", "Paris-Calc", "Rome", "Rome-Calc"};
        // clang-format off
        QTest::newRow("before the first item")   << "Nice"       << false << QStringList{"Intro", "Data", "Lyon", "Lyon-Calc", "Nice", "Nice-Calc", "Paris", "Paris-Calc", "Rome", "Rome-Calc", "End"};
        // The given sheet is only the second of the two Paris sheets, but the position counts by
        // item: Lyon goes after both of them and never between them.
        QTest::newRow("after the middle item")   << "Paris-Calc" << true  << QStringList{"Intro", "Data", "Nice", "Nice-Calc", "Paris", "Paris-Calc", "Lyon", "Lyon-Calc", "Rome", "Rome-Calc", "End"};
        // Here too the hidden sheet stands for its whole item, so Lyon goes in front of "Paris"
        // and not in front of "Paris-Calc".
        QTest::newRow("before the middle item")  << "Paris-Calc" << false << QStringList{"Intro", "Data", "Nice", "Nice-Calc", "Lyon", "Lyon-Calc", "Paris", "Paris-Calc", "Rome", "Rome-Calc", "End"};
        // Without a sheet, after = true means behind the last item, Rome, and still before "End".
        QTest::newRow("no sheet, after")         << ""           << true  << QStringList{"Intro", "Data", "Nice", "Nice-Calc", "Paris", "Paris-Calc", "Rome", "Rome-Calc", "Lyon", "Lyon-Calc", "End"};
        QTest::newRow("no sheet, before")        << ""           << false << QStringList{"Intro", "Data", "Lyon", "Lyon-Calc", "Nice", "Nice-Calc", "Paris", "Paris-Calc", "Rome", "Rome-Calc", "End"};
        // clang-format on
    }

    void addItemPosition()
    {
        QFETCH(QString, at);
        QFETCH(bool, after);
        QFETCH(QStringList, names);
        LoggedQst doc;
        QCOMPARE(doc.load(twoSheetGroup({"Nice", "Paris", "Rome"})), 0);
        CQstMultitabGroup* group = doc.qst.findMultitabGroup("Site");
        QString error;
        QVERIFY2(group->addItem(at.isEmpty() ? nullptr : sheetNamed(doc, at), "Lyon", after, true, error),
                 qPrintable(error));
        QCOMPARE(doc.sheetNames(), names);
        // The first argument is the position in the group's template list: 0 is "Site", 1 is
        // "Calc".
        QCOMPARE(group->itemSheet(1, "Lyon"), sheetNamed(doc, "Lyon-Calc"));
        QVERIFY(sheetNamed(doc, "Lyon-Calc")->isHiddenSheet());
        QVERIFY(!sheetNamed(doc, "Lyon")->isHiddenSheet());
        // The new item's visible sheet becomes the active one, not the hidden copy that was
        // inserted with it.
        QCOMPARE(doc.qst.workbook()->activeSheet(), sheetNamed(doc, "Lyon"));
    }

    // One argument goes per call and deleted item: the first naming its sheets.
    void deleteItemShortensFormulas()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(oneSheetGroup({"X", "Y", "Z"})), 0);
        CQstMultitabGroup* group = doc.qst.findMultitabGroup("Site");
        QString error;
        QVERIFY2(group->deleteItem("X", error), qPrintable(error));
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "Data", "Y", "Z"}));
        QCOMPARE(group->itemSheet(0, "X"), nullptr);
        QCOMPARE(formulaText(doc, "Intro", 1), QStringLiteral("=VORI.SUM(Y!B2:B5,'Z'!B2:B5)"));
        // Loading gave six arguments, two for each item. Only X!$B$2 names a sheet of the deleted
        // item, so only that one goes. The Data!C1 that came with it stays, leaving five arguments
        // for two items.
        QCOMPARE(formulaText(doc, "Intro", 2),
                 QStringLiteral("=VORI.MAX(Data!C1,Data!C1,Y!$B$2,Data!C1,'Z'!$B$2)"));
        // The first call loses X!B2. The second names no item sheet and keeps its three arguments,
        // so after a deletion the length of a call no longer tells the number of items.
        QCOMPARE(formulaText(doc, "Intro", 3),
                 QStringLiteral("=VORI.COUNT(Y!B2,'Z'!B2)+VORI.COUNT(Data!C1,Data!C1,Data!C1)"));
        QCOMPARE(numberAt(doc, "Intro", 1), 2.0);
        CFormula* bound = sheetNamed(doc, "Intro")->cell(1, 1).formula();
        QCOMPARE(bound->multitabGroup(), static_cast<CMultitabGroup*>(group));
        QVERIFY(bound->linkedFormula());

        // Added back after a deletion, the item's arguments join the shortened calls.
        QVERIFY2(group->addItem(nullptr, "X", true, false, error), qPrintable(error));
        // X was the first argument before its deletion and is the last one now, in line with its
        // new place behind Z.
        QCOMPARE(formulaText(doc, "Intro", 1), QStringLiteral("=VORI.SUM(Y!B2:B5,'Z'!B2:B5,X!B2:B5)"));

        QVERIFY(group->deleteItem("Y", error));
        QVERIFY(group->deleteItem("Z", error));
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "Data", "X"}));
        // X is the only item left, so this deletion is refused, and the sheets and the formula
        // checked below stay unchanged.
        QVERIFY(!group->deleteItem("X", error));
        QCOMPARE(error, QStringLiteral("Cannot delete. You should have at least one item."));
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "Data", "X"}));
        QCOMPARE(formulaText(doc, "Intro", 1), QStringLiteral("=VORI.SUM(X!B2:B5)"));
    }

    void deleteItemOfTwoSheets()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(twoSheetGroup({"Nice", "Paris"})), 0);
        CQstMultitabGroup* group = doc.qst.findMultitabGroup("Site");
        QString error;
        QVERIFY2(group->deleteItem("Nice", error), qPrintable(error));
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "Data", "Paris", "Paris-Calc", "End"}));
        // Deleting Nice removed two sheets, and Paris moved up into their place: "Intro" is 0,
        // "Data" 1 and "Paris" 2.
        QCOMPARE(group->firstSheetIndex(), 2);
    }

    void renameItemRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("same name")            << "X"    << "It is the same item";
        QTest::newRow("other item's name")    << "Y"    << "\"Y\" already exists in the questionnaire";
        // The sheet is called "Data", so the check against existing sheets ignores letter case.
        QTest::newRow("ordinary sheet")       << "data" << "Unable to rename : conflict with existing sheets.";
        // The only sheet that "x" can match without regard to case is the item's own sheet X, and
        // that already counts as a conflict.
        QTest::newRow("letter case only")     << "x"    << "Unable to rename : conflict with existing sheets.";
        // clang-format on
    }

    void renameItemRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        LoggedQst doc;
        QCOMPARE(doc.load(oneSheetGroup({"X", "Y"})), 0);
        CQstMultitabGroup* group = doc.qst.findMultitabGroup("Site");
        QString got;
        QVERIFY(!group->renameItem(sheetNamed(doc, "X"), name, got));
        QCOMPARE(got, error);
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "Data", "X", "Y"}));
        QCOMPARE(group->itemSheet(0, "X"), sheetNamed(doc, "X"));
        // A sheet that belongs to no item of this group is turned away whatever the new name is.
        QVERIFY(!group->renameItem(sheetNamed(doc, "Data"), "Q", got));
        QCOMPARE(got, QStringLiteral("Internal error: itemSheet->multitabGroup() != this"));
    }

    // The sheets take sanitized names, the references follow, the item keeps its name.
    void renameItem()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(oneSheetGroup({"X", "Y"})), 0);
        CQstMultitabGroup* group = doc.qst.findMultitabGroup("Site");
        // The pointer is kept across the rename. The checks below rely on the sheet being renamed
        // in place and not replaced by a new one.
        CQstSheet* x = sheetNamed(doc, "X");
        QString error;
        QVERIFY2(group->renameItem(x, "Lyon/Est", error), qPrintable(error));
        // The slash becomes an underscore in the sheet name only. The item name and the item-name
        // cell in A1 keep "Lyon/Est", so code must look items up by item name and not by sheet
        // name.
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "Data", "Lyon_Est", "Y"}));
        QCOMPARE(x->itemName(), QStringLiteral("Lyon/Est"));
        QCOMPARE(x->itemIndex(), 0);
        QCOMPARE(x->cell(1, 1).value().text(), QStringLiteral("Lyon/Est"));
        QCOMPARE(group->itemSheet(0, "Lyon/Est"), x);
        QCOMPARE(group->itemSheet(0, "X"), nullptr);
        QCOMPARE(formulaText(doc, "Intro", 1), QStringLiteral("=VORI.SUM(Lyon_Est!B2:B5,Y!B2:B5)"));
        QCOMPARE(sheetNamed(doc, "Intro")
                     ->cell(1, 1)
                     .formula()
                     ->linkedFormula()
                     ->toString(doc.qst.workbook()->invariantCulture(), LanguageEN, true),
                 QStringLiteral("=VORI.SUM(A!B2:B5)"));

        // Renamed items keep their place in the calls.
        QVERIFY2(group->deleteItem("Lyon/Est", error), qPrintable(error));
        // The deletion went by item name "Lyon/Est", and the argument that left the call is the
        // one on sheet Lyon_Est.
        QCOMPARE(formulaText(doc, "Intro", 1), QStringLiteral("=VORI.SUM(Y!B2:B5)"));

        LoggedQst two;
        QCOMPARE(two.load(twoSheetGroup({"Nice", "Paris"})), 0);
        // The hidden second sheet is passed, yet both sheets of the item are renamed, each keeping
        // its own pattern of name.
        QVERIFY(two.qst.findMultitabGroup("Site")->renameItem(sheetNamed(two, "Paris-Calc"), "Lyon", error));
        QCOMPARE(two.sheetNames(),
                 (QStringList{"Intro", "Data", "Nice", "Nice-Calc", "Lyon", "Lyon-Calc", "End"}));
    }

    // The pattern Visits holds Lyon and Paris, while the items are Lyon, Nice and Rome. Nice and
    // Rome are therefore the problems. Paris is an answer without an item and is not reported.
    void itemSourceAndCheck_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("resolves");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("problems");
        // clang-format off
        QTest::newRow("places")        << "Place"   << true  << QStringList{"Lyon", "Paris"} << QStringList{"Nice@Nice!A1", "Rome@Rome!A1"};
        QTest::newRow("qualified")     << "Visits?Place" << true << QStringList{"Lyon", "Paris"} << QStringList{"Nice@Nice!A1", "Rome@Rome!A1"};
        // An unknown source makes itemSourceValues return false. No item is reported then, though
        // none could be matched.
        QTest::newRow("unresolved")    << "Nothing" << false << QStringList{}                << QStringList{};
        // An empty source counts as resolved with no values. It also switches the check off: if it
        // were treated as an empty list, all three items would be reported.
        QTest::newRow("no source")     << ""        << true  << QStringList{}                << QStringList{};
        // clang-format on
    }

    void itemSourceAndCheck()
    {
        QFETCH(QString, source);
        QFETCH(bool, resolves);
        QFETCH(QStringList, values);
        QFETCH(QStringList, problems);
        LoggedQst doc;
        QCOMPARE(doc.load(oneSheetGroup({"Lyon", "Nice", "Rome"},
                                        QStringLiteral("adddel=\"1\" itemssrc=\"%1\"").arg(source))),
                 0);
        CQstMultitabGroup* group = doc.qst.findMultitabGroup("Site");
        // The old entry must be gone after the call, even when the source does not resolve.
        QStringList got{"stale"};
        QCOMPARE(group->itemSourceValues(sheetNamed(doc, "Nice"), got), resolves);
        QCOMPARE(got, values);

        // The list starts with one blank entry. With true, checkItems appends behind it, so the
        // loop below starts at 1. With false, it empties the list first, as the plain size check
        // at the end shows.
        std::vector<CQstMultitabItemProblem> list(1);
        group->checkItems(list, true);
        QStringList found;
        for (size_t i = 1; i < list.size(); ++i) {
            QCOMPARE(list[i].group, group);
            // Builds texts such as "Nice@Nice!A1", where A1 is the item-name cell. The column
            // letter is 'A' plus the column less one, which works for columns 1 to 26.
            found.append(
                list[i].itemName + "@" + list[i].cell.sheet->name() + "!" +
                QStringLiteral("%1%2").arg(QChar('A' + list[i].cell.column() - 1)).arg(list[i].cell.row()));
        }
        // Sorted so that the test does not depend on the order in which items are checked.
        found.sort();
        QCOMPARE(found, problems);
        group->checkItems(list, false);
        QCOMPARE(int(list.size()), problems.size());
    }

    // Without an item-name cell, the problem shows at the first visible cell of the
    // item's first visible sheet.
    void checkItemsWithoutNameCell()
    {
        // The hidden template comes first here and the visible one second. Spans in the view count
        // from 0, so columns 1 and 2 and row 1 of "Calc" are hidden, and the first visible cell is
        // column 3, row 2.
        LoggedQst doc;
        QstPackage package;
        package.components("<c t=\"c\" h=\"Place\"/>")
            .sheets({"Data", "Site", "Calc"})
            .sheet(0, "<rows><r r=\"2\"><c c=\"1\" q=\"0\"/></r></rows>")
            .sheet(1, "<view hidden=\"1\"><cols/><rows/></view>")
            .sheet(2, "<view><cols ppi=\"0\" sz=\"70\"><c span=\"0..1\" hidden=\"1\" sz=\"40\"/></cols>"
                      "<rows ppi=\"0\" sz=\"20\"><r span=\"0\" hidden=\"1\"/></rows></view>")
            .containers("<patterns><p s=\"0\" name=\"Visits\" range=\"A2:A2\" irange=\"A2:A3\"/></patterns>"
                        "<multitabs><g name=\"Site\" itemssrc=\"Place\"><sheets><s i=\"1\"/><s i=\"2\"/>"
                        "</sheets></g></multitabs>");
        package.part("answers/Visits.xml", "<root><c i=\"0\"><r><v t=\"3\">Lyon</v></r></c></root>");
        QVERIFY2(doc.load(withItems(package, "Site", {"Lyon", "Rome"})) == 0, qPrintable(doc.errorText));
        // The plain item name goes to the visible sheet even though it is the second one. The
        // hidden sheet in front of it takes the suffix.
        QCOMPARE(doc.sheetNames(), (QStringList{"Data", "Lyon-Site", "Lyon", "Rome-Site", "Rome"}));
        std::vector<CQstMultitabItemProblem> list;
        doc.qst.findMultitabGroup("Site")->checkItems(list, false);
        QCOMPARE(int(list.size()), 1);
        QCOMPARE(list[0].itemName, QStringLiteral("Rome"));
        // Lyon is among the answers, so only Rome is reported, and on "Rome" because "Rome-Site"
        // is hidden.
        QCOMPARE(list[0].cell.sheet, sheetNamed(doc, "Rome"));
        QCOMPARE(list[0].cell.column(), 3);
        QCOMPARE(list[0].cell.row(), 2);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestQstMultitab)
#include "tst_qst_multitab.moc"
