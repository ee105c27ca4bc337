/*
 * Checks how validation constraints find failing rules, mark target cells and build texts for the
 * asking cell. Rules are written relative to a constraint's anchor and move with the cell that
 * asks. Tests that use checkCell attach the constraint to cells, add rules and then rebuild the
 * sheet's index, which leads from a target back to the cells whose rules mark it. The other tests
 * call a constraint directly and need no index. Results seen here are 0 for no failure, 1 for a
 * failure, 2 when rules are incomplete or absent, and 3 for a cell that is no indexed target.
 */
#include "core/localization/localization.h"
#include "sheet/formula/formula.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/workbook/workbook.h"

#include "sheet/a1_test_refs.h"

#include <QtTest>

using namespace KS;

namespace {

void put(CSheet* sheet, const char* cell, const QString& input)
{
    const CellAddress at = cellAt(cell);
    // The tests count on input such as "-1" being stored as a number, because conditions like
    // =B2>0 compare it.
    sheet->setCellInput(input, cellColumn(at), cellRow(at));
}

Cell at(CSheet* sheet, const char* cell)
{
    return Cell{sheet, cellAt(cell)};
}

ValidationTarget target(const char* cell, bool columnAbsolute = false, bool rowAbsolute = false)
{
    // The flags become 0 or 1. A part marked absolute stays fixed, while a relative part moves by
    // the distance between the anchor and the asking cell.
    return ValidationTarget{cellAt(cell), quint8(columnAbsolute), quint8(rowAbsolute)};
}

// A constraint owned by the sheet and attached to the cells of a column range ("B2:B4").
CValidationConstraint* attach(CSheet* sheet, const char* anchor, const char* cells)
{
    auto* constraint = new CValidationConstraint(at(sheet, anchor));
    sheet->validations().add(constraint);
    const CellRange range = rangeAt(cells);
    // Only the first column of the range is walked, so "B2:C4" would still attach just B2, B3 and
    // B4.
    for (int row = cellRow(range.first); row <= cellRow(range.last); ++row)
        sheet->cell(cellColumn(range.first), row).setValidationConstraint(constraint);
    return constraint;
}

void addRule(CValidationConstraint* c, const QString& condition, const QString& message,
             const std::vector<ValidationTarget>& targets)
{
    QString error;
    // qFatal ends the whole run: going on would check a constraint that lacks the rule the test is
    // about.
    if (!c->addRule(condition, message, targets, error))
        qFatal("rule in test refused: %s", qPrintable(error));
}

} // namespace

class TestValidationConstraint : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the tests and runs none of them if it fails, so they all work
    // in the same language.
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    void checkCellMarksTheFailingTarget()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CValidationConstraint* c = attach(s, "B2", "B2:B4");
        addRule(c, "=B2>0", "Must be positive", {target("B2")});
        // The index is built from rules and attached cells, so it has to be rebuilt after both are
        // in place. Cell values may change later without another rebuild, as the puts below do.
        CValidationConstraint::rebuildCellIndex(s->validations());
        for (const char* cell : {"B2", "B3", "B4"}) {
            const auto* entries = s->validations().indexEntries(cellAt(cell));
            QVERIFY(entries && entries->size() == 1);
            // The target is relative and equals the anchor, so every attached cell marks itself:
            // B3 has one entry, and that entry names B3.
            QCOMPARE(entries->front().cell, cellAt(cell));
        }
        put(s, "B2", "5");
        put(s, "B3", "-1");
        put(s, "B4", "2");
        QString message;
        std::vector<CellAddress> targets;
        // Asked for B3, the condition becomes =B3>0, and -1 fails it.
        QCOMPARE(CValidationConstraint::checkCell(s->validations(), cellAt("B3"), &message, &targets), 1);
        QCOMPARE(message, QString("Must be positive"));
        QCOMPARE(targets, std::vector<CellAddress>{cellAt("B3")});
        // Both outputs still hold B3's results from the call above, so this also shows that a
        // passing check empties them.
        QCOMPARE(CValidationConstraint::checkCell(s->validations(), cellAt("B2"), &message, &targets), 0);
        QVERIFY(message.isEmpty() && targets.empty());
        // C3 is a target of no rule, which gives 3 and not the 0 of a passing target.
        QCOMPARE(CValidationConstraint::checkCell(s->validations(), cellAt("C3")), 3);
        QVERIFY(book.isCellInError(at(s, "B3")));
        QCOMPARE(c->messageAt(at(s, "B3")), QString("Must be positive"));
        QCOMPARE(c->messageAt(at(s, "B2")), QString());
    }

    void absoluteTargetIsSharedByEveryCell()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CValidationConstraint* c = attach(s, "B2", "B2:B4");
        addRule(c, "=B2>0", "=\"Row \"&ROW(B2)", {target("B2", true, true)});
        CValidationConstraint::rebuildCellIndex(s->validations());
        QVERIFY(!s->validations().indexEntries(cellAt("B3")));
        // The three attached cells B2, B3 and B4 all mark $B$2, so their entries gather there and
        // B3 itself has none.
        QCOMPARE(s->validations().indexEntries(cellAt("B2"))->size(), size_t(3));
        put(s, "B2", "1");
        put(s, "B3", "-1");
        put(s, "B4", "2");
        QString message;
        // B3's condition fails: its message, for its row, marks B2.
        QCOMPARE(CValidationConstraint::checkCell(s->validations(), cellAt("B2"), &message), 1);
        QCOMPARE(message, QString("Row 3"));
        // With both parts absolute the target reads the same from B4 as from the anchor.
        QCOMPARE(c->rules.front().targetsText(at(s, "B4")), QString("$B$2"));
    }

    // Each condition is a constant or a lone reference, so the row tests only how a result is
    // judged: a nonzero number and TRUE pass, while text, zero, an empty cell, FALSE and an error
    // fail.
    void conditionResults_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("result");
        // clang-format off
        QTest::newRow("text yes fails")     << "=\"yes\""   << 1;
        QTest::newRow("2 passes")           << "=2"         << 0;
        QTest::newRow("0 fails")            << "=0"         << 1;
        QTest::newRow("empty fails")        << "=Z99"       << 1;
        QTest::newRow("TRUE passes")        << "=TRUE"      << 0;
        QTest::newRow("FALSE fails")        << "=FALSE"     << 1;
        QTest::newRow("error fails")        << "=1/0"       << 1;
        // clang-format on
    }
    void conditionResults()
    {
        QFETCH(QString, condition);
        QFETCH(int, result);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        // This constraint is never added to the sheet; checkAt evaluates its rules directly,
        // without the index.
        CValidationConstraint c(at(s, "A1"));
        addRule(&c, condition, "m", {target("A1")});
        // The start value 7 is neither expected answer, so the check below shows that checkAt
        // writes the output both on a pass (-1) and on a failure (index 0).
        int rule = 7;
        QCOMPARE(c.checkAt(at(s, "A1"), rule), result);
        QCOMPARE(rule, result == 0 ? -1 : 0);
    }

    void onlyTheFirstFailingRuleDecides()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CValidationConstraint* c = attach(s, "A1", "A1:A1");
        addRule(c, "=FALSE", "first", {target("C1")});
        addRule(c, "=FALSE", "second", {target("D1")});
        CValidationConstraint::rebuildCellIndex(s->validations());
        // D1 is a target of the second rule only. That rule's condition is false too, but the
        // first rule has already decided for A1, so D1 is not marked.
        QCOMPARE(CValidationConstraint::checkCell(s->validations(), cellAt("D1")), 0);
        QCOMPARE(CValidationConstraint::checkCell(s->validations(), cellAt("C1")), 1);
        int rule = -1;
        QCOMPARE(c->checkAt(at(s, "A1"), rule), 1);
        QCOMPARE(rule, 0);
        // A cell that holds the constraint but is no target.
        QCOMPARE(CValidationConstraint::checkCell(s->validations(), cellAt("A1")), 3);
    }

    void incompleteRulesNeverFail()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CValidationConstraint* c = attach(s, "A1", "A1:A1");
        // This rule has a target but no condition or message. It is pushed straight into the list
        // because addRule refuses an empty condition.
        ValidationRule incomplete(c);
        incomplete.targets = {target("A1")};
        c->rules.push_back(std::move(incomplete));
        addRule(c, "=FALSE", "fails", {target("A1")});
        CValidationConstraint::rebuildCellIndex(s->validations());
        QVERIFY(!c->isComplete());
        int rule = -1;
        // The check stops at the incomplete rule and reports its index 0 with result 2, although
        // the rule behind it would fail.
        QCOMPARE(c->checkAt(at(s, "A1"), rule), 2);
        QCOMPARE(rule, 0);
        // For the target that undecided result counts as no failure, so checkCell gives 0 where
        // checkAt gave 2.
        QCOMPARE(CValidationConstraint::checkCell(s->validations(), cellAt("A1")), 0);
        // messageAt passes over the incomplete rule and returns the message of the next one, which
        // fails.
        QCOMPARE(c->messageAt(at(s, "A1")), QString("fails"));
        CValidationConstraint none(at(s, "A1"));
        // Without any rule the result is also 2, but the index is -1, which replaces the 0 left
        // from the earlier call.
        QCOMPARE(none.checkAt(at(s, "A1"), rule), 2);
        QCOMPARE(rule, -1);
    }

    void addRuleRefusals_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("message");
        // Holds the name of a string resource, not the text itself. An empty name means that the
        // rule is refused without an error text.
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("empty condition")   << ""             << "m"     << "";
        QTest::newRow("empty message")     << "=A1>0"        << ""      << "";
        QTest::newRow("value condition")   << "5"            << "m"     << "strErrorInvalidFormula";
        QTest::newRow("not compiled")      << "=SUM(("       << "m"     << "strErrorInvalidFormula";
        QTest::newRow("sheet name")        << "=Other!A1>0"  << "m"     << "strErrorExplicitSheetReference";
        QTest::newRow("message sheet")     << "=A1>0"        << "=Other!A1" << "strErrorExplicitSheetReference";
        // clang-format on
    }
    void addRuleRefusals()
    {
        QFETCH(QString, condition);
        QFETCH(QString, message);
        QFETCH(QString, error);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        // The sheet exists, so "=Other!A1>0" is refused for naming a sheet and not because the
        // name is unknown.
        book.insertSheet("Other", -1);
        CValidationConstraint c(at(s, "A1"));
        QString text;
        QVERIFY(!c.addRule(condition, message, {target("A1")}, text));
        // A refused rule must leave the list as it was, with no half-built entry behind.
        QVERIFY(c.rules.empty());
        QCOMPARE(text, error.isEmpty() ? QString() : loadString(error.toLatin1().constData()));
    }

    void textsForTheAskingCell()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CValidationConstraint c(at(s, "B2"));
        // Seen from B4, two rows below the anchor, A2 becomes A4 and the target B2 becomes B4. The
        // target A1 has a fixed column and a free row, so it reads $A3.
        addRule(&c, "=B2>A2", "=\"Too small: \"&B2", {target("B2"), target("A1", true, false)});
        addRule(&c, "=TRUE", "=\"plain\"", {});
        const ValidationRule& rule = c.rules.front();
        const Cell asking = at(s, "B4");
        QCOMPARE(rule.conditionText(asking), QString("=B4>A4"));
        QCOMPARE(rule.messageDefinitionText(asking), QString("=\"Too small: \"&B4"));
        QCOMPARE(rule.targetsText(asking), QString("B4;$A3"));
        // A message formula that is just a text constant is given back as the bare text, without
        // equals sign or quotes.
        QCOMPARE(c.rules.back().messageDefinitionText(asking), QString("plain"));
        put(s, "B4", "-3");
        // messageText evaluates the formula for the asking cell, while messageDefinitionText above
        // only writes it out with moved references.
        QCOMPARE(rule.messageText(asking), QString("Too small: -3"));
    }

    void targetsFromText()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CValidationConstraint c(at(s, "A1"));
        ValidationRule rule(&c);
        QString error;
        // The empty entry is skipped and the one with a sheet name stops the parse, so A1 is kept
        // and A3 is never reached.
        QVERIFY(!rule.parseTargets("A1;;Sheet2!A2;A3", &error));
        QCOMPARE(error, loadString("strInvalidTarget").arg("Sheet2!A2"));
        QCOMPARE(rule.targets.size(), size_t(1));
        QCOMPARE(rule.targets.front().address, cellAt("A1"));
        // A new parse replaces the earlier targets: only $B$2 and C3 remain. The last entry is
        // dropped without making the call fail.
        QVERIFY(rule.parseTargets("$B$2;C3;nonsense", &error));
        QCOMPARE(rule.targets.size(), size_t(2));
        QCOMPARE(int(rule.targets.front().columnAbsolute), 1);
        QCOMPARE(int(rule.targets.front().rowAbsolute), 1);
    }

    void targetsPastTheGridStayUnmoved()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CValidationConstraint c(at(s, "B2"));
        addRule(&c, "=TRUE", "m", {target("A1")});
        // The target lies one column and one row before the anchor B2. From A1 that would be
        // column 0, row 0, so the address stays A1 as written; from C3 it moves to B2.
        QCOMPARE(c.rules.front().targetCells(at(s, "A1")), std::vector<CellAddress>{cellAt("A1")});
        QCOMPARE(c.rules.front().targetCells(at(s, "C3")), std::vector<CellAddress>{cellAt("B2")});
    }

    void rowEditsMoveTargetsOfTheOwnSheet()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CSheet* other = book.insertSheet("T", -1);
        CValidationConstraint c(at(s, "A1"));
        addRule(&c, "=A5>0", "m", {target("A1"), target("A2"), target("$B$5", true, true)});
        // The edit shifts cells from row 2 on down by one. A1 lies above and stays, A2 becomes A3,
        // and $B$5 becomes $B$6, since absolute marks do not hold a target against row edits. The
        // condition's A5 follows to A6.
        c.shiftReferences(s, s, rangeAt("A2:FAM2"), 1);
        QCOMPARE(c.rules.front().targetsText(at(s, "A1")), QString("A1;A3;$B$6"));
        QCOMPARE(c.rules.front().conditionText(at(s, "A1")), QString("=A6>0"));
        // The same edit on another sheet moves no target.
        c.shiftReferences(s, other, rangeAt("A2:FAM2"), 1);
        QCOMPARE(c.rules.front().targetsText(at(s, "A1")), QString("A1;A3;$B$6"));
        // A target that would leave the grid stops the moves of that rule.
        c.shiftReferences(s, s, rangeAt("A1:FAM1"), -3);
        QCOMPARE(c.rules.front().targetsText(at(s, "A1")), QString("A1;A3;$B$6"));
    }

    void cloneCopiesEveryRule()
    {
        CWorkbook first("en-US");
        CSheet* a = first.insertSheet("A", -1);
        CWorkbook second("en-US");
        CSheet* b = second.insertSheet("B", -1);
        CValidationConstraint c(at(a, "A1"));
        addRule(&c, "=A1>0", "=\"neg\"", {target("A1")});
        addRule(&c, "=A1<10", "big", {target("A1")});
        // The copy is not handed to a sheet, so the test owns it and frees it.
        std::unique_ptr<CValidationConstraint> copy(c.clone(at(b, "C3")));
        QCOMPARE(copy->rules.size(), size_t(2));
        QCOMPARE(copy->anchor.sheet, b);
        // Owner and workbook must point to the copy's side; pointers kept from the source would
        // tie the copy to the first workbook.
        QCOMPARE(copy->rules.front().owner, copy.get());
        QCOMPARE(copy->rules.front().condition->workbook(), static_cast<CFormulaWorkbook*>(&second));
        put(b, "A1", "20");
        // The references still read A1 although the anchor is now C3: 20 passes =A1>0 and fails
        // =A1<10, so the second message comes back.
        QCOMPARE(copy->messageAt(at(b, "C3")), QString("big"));
    }

    void removeLeavesNoStaleIndexEntry()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CValidationConstraint* c = attach(s, "A1", "A1:A1");
        addRule(c, "=FALSE", "m", {target("A1")});
        CValidationConstraint::rebuildCellIndex(s->validations());
        // The cell lets go of the constraint before it leaves the list, so the cell does not refer
        // to a removed one.
        s->cell(1, 1).setValidationConstraint(nullptr);
        s->validations().remove(0);
        QCOMPARE(s->validations().size(), 0);
        // The index is not rebuilt here, so remove itself has to drop the entry for A1. With the
        // entry left in place the answer would not be 3.
        QCOMPARE(CValidationConstraint::checkCell(s->validations(), cellAt("A1")), 3);
    }
};

QTEST_MAIN(TestValidationConstraint)
#include "tst_validation_constraint.moc"
