/*
 * Exercises conditional formulas from operand text to verdict. Text is first parsed into a value
 * or a formula, setFromText then builds a condition from one or two operands, and evaluate judges
 * a cell against it. The later tests wrap such a condition in a lock rule, whose references move
 * with the cell that asks and with row edits and sheet renames. The tests build their own
 * workbooks, so the state they share is the language set at the start, on which the expected error
 * texts depend. Slots ending in _data fill a table, and the slot of the same name without that
 * ending runs once per row.
 */
#include "core/localization/localization.h"
#include "sheet/formula/formula.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/workbook/workbook.h"

#include "sheet/a1_test_refs.h"

#include <QtTest>

using namespace KS;

namespace {

// What an operand text became: "number 5", "text abc", "formula =A1", or the error text.
QString parsed(CWorkbook& book, const QString& text, bool allowSheets, int flags)
{
    // parse gives back null on failure and explains itself through error, so that is tested before
    // content is touched. The value is read only after formula() has turned out null.
    QString error;
    std::unique_ptr<CellContent> content = CellContent::parse(&book, text, allowSheets, flags, error);
    if (!content)
        return "error " + error;
    if (CFormula* f = content->formula())
        return "formula " + f->workbookText();
    const CValue* v = content->value();
    if (v->isNumber())
        return "number " + QString::number(v->number());
    if (v->isString())
        return "text " + v->text();
    // Anything that is neither number nor text, such as a boolean, ends here, so an unexpected
    // kind shows up as a failed comparison with a readable string.
    return "other";
}

// Enters text the way a user types it, so "3" becomes a number and "#N/A" an error value. The
// address is split because setCellInput wants column before row.
void put(CSheet* sheet, const char* cell, const QString& input)
{
    const CellAddress at = cellAt(cell);
    sheet->setCellInput(input, cellColumn(at), cellRow(at));
}

} // namespace

class TestConditionalFormula : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. If the language cannot be set, Qt Test skips the whole
    // class, which is better than a series of mismatched error texts.
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    // The flags decide which constants after "=" are reduced to plain values: 1 does it for a
    // number with an optional sign, 2 for quoted text. With 0, "=5" stays a formula, while "5"
    // without "=" is typed input and becomes a number anyway.
    void operandParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowSheets");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("=5 number")          << "=5"        << false << 1 << "number 5";
        QTest::newRow("=-2.5 negated")      << "=-2.5"     << false << 1 << "number -2.5";
        QTest::newRow("=+3 plus sign")      << "=+3"       << false << 1 << "number 3";
        QTest::newRow("=5 without flag")    << "=5"        << false << 0 << "formula =5";
        QTest::newRow("=A1 formula")        << "=A1"       << false << 1 << "formula =A1";
        QTest::newRow("5 typed input")      << "5"         << false << 0 << "number 5";
        QTest::newRow("abc typed input")    << "abc"       << false << 0 << "text abc";
        QTest::newRow("text literal")       << "=\"yes\""  << false << 2 << "text yes";
        // The body creates Sheet2 before parsing, so this refusal comes from allowSheets being
        // false and not from an unknown sheet name. The next row passes the same text with true
        // and gets a formula.
        QTest::newRow("sheet refused")      << "=Sheet2!A1" << false << 1 << "error " + loadString("strErrorExplicitSheetReference");
        QTest::newRow("sheet allowed")      << "=Sheet2!A1" << true << 1 << "formula =Sheet2!A1";
        QTest::newRow("does not compile")   << "=SUM(("    << false << 1 << "error " + loadString("strErrorInvalidFormula");
        // clang-format on
    }
    void operandParsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, allowSheets);
        QFETCH(int, flags);
        QFETCH(QString, expected);
        CWorkbook book("en-US");
        book.insertSheet("Sheet1", -1);
        book.insertSheet("Sheet2", -1);
        QCOMPARE(parsed(book, text, allowSheets, flags), expected);
    }

    // The same condition type, operator and text go to both classes, so the difference in outcome
    // comes from the class alone: the plain condition refuses a sheet name, the lock condition
    // accepts it.
    void sheetReferencesByConditionClass()
    {
        CWorkbook book("en-US");
        book.insertSheet("Sheet1", -1);
        book.insertSheet("Sheet2", -1);
        QString error;
        CConditionalFormula format(&book);
        QVERIFY(!format.setFromText(CConditionalFormula::CellValue, CConditionalFormula::Equal, "=Sheet2!A1",
                                    QString(), error));
        QCOMPARE(error, loadString("strErrorExplicitSheetReference"));
        CConditionalFormulaLock lock(&book);
        QVERIFY(lock.setFromText(CConditionalFormula::CellValue, CConditionalFormula::Equal, "=Sheet2!A1",
                                 QString(), error));
        // clone returns a raw pointer that the caller owns. The copy is held through the base
        // class, so the check below shows that it is still of the kind that allows sheet names.
        std::unique_ptr<CConditionalFormula> copy(lock.clone(&book));
        QVERIFY(copy->allowsSheetReferences());
        QVERIFY(copy->isValid());
    }

    void setFromTextOutcomes()
    {
        CWorkbook book("en-US");
        book.insertSheet("S", -1);
        QString error;
        CConditionalFormula c(&book);
        // An expression must be a formula.
        QVERIFY(!c.setFromText(CConditionalFormula::Expression, 0, "A1>0", QString(), error));
        // The same object accepts a good text right after refusing a bad one, so a failed call
        // does not block later ones.
        QVERIFY(c.setFromText(CConditionalFormula::Expression, 0, "=A1>0", QString(), error));
        // "between" without a first operand still reads (and reports) the second.
        error.clear();
        // error still could hold the message of the refused expression, hence the clearing above:
        // the text compared next must come from this call.
        QVERIFY(!c.setFromText(CConditionalFormula::CellValue, CConditionalFormula::Between, QString(),
                               "=SUM((", error));
        QCOMPARE(error, loadString("strErrorInvalidFormula"));
        QVERIFY(!c.setFromText(CConditionalFormula::CellValue, CConditionalFormula::Between, QString(), "=2",
                               error));
        // A false result does not mean that nothing was stored. Here "=2" is kept as the second
        // operand although the missing first one makes the condition fail.
        QVERIFY(c.second() && !c.first());
        // Operator 0 takes one operand and is always false.
        QVERIFY(c.setFromText(CConditionalFormula::CellValue, 0, "=1", QString(), error));
        QVERIFY(!c.evaluate(book.sheet(0)->cell(1, 1), 0, 0));
        // Without an argument the name is that of the stored operator, and operator 0 has an empty
        // one. The static overload below takes the number instead.
        QCOMPARE(c.operatorName(), QString());
        QCOMPARE(CConditionalFormula::operatorName(CConditionalFormula::GreaterThanOrEqual),
                 QString("greaterThanOrEqual"));
    }

    // The op column holds plain operator numbers, with the row names telling which comparison each
    // stands for. Operators above 2 take one operand, so their second text is empty.
    void cellValueComparisons_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("holds");
        // clang-format off
        QTest::newRow("between 1 10, 5")          << 1 << "=1"     << "=10" << "5"     << true;
        // The bounds may come in either order: with 10 and 1, the value 5 still counts as between.
        // The reversed notBetween row below relies on the same rule.
        QTest::newRow("between reversed, 5")      << 1 << "=10"    << "=1"  << "5"     << true;
        QTest::newRow("between lower bound")      << 1 << "=1"     << "=10" << "1"     << true;
        QTest::newRow("between upper bound")      << 1 << "=1"     << "=10" << "10"    << true;
        QTest::newRow("between outside")          << 1 << "=1"     << "=10" << "11"    << false;
        QTest::newRow("notBetween outside")       << 2 << "=1"     << "=10" << "11"    << true;
        QTest::newRow("notBetween inside")        << 2 << "=10"    << "=1"  << "5"     << false;
        // An error fails the negated comparisons too, so notBetween is not simply the opposite of
        // between: 11 gives true, but #N/A gives false for both kinds.
        QTest::newRow("notBetween #N/A")          << 2 << "=1"     << "=10" << "#N/A"  << false;
        QTest::newRow("notEqual #N/A")            << 4 << "=1"     << ""    << "#N/A"  << false;
        // The operand has no "=", so it is taken as typed text, and the comparison with "ABC"
        // ignores case.
        QTest::newRow("equal text ignoring case") << 3 << "abc"    << ""    << "ABC"   << true;
        QTest::newRow("equal empty cell to 0")    << 3 << "=0"     << ""    << ""      << true;
        QTest::newRow("greaterThan")              << 5 << "=2"     << ""    << "3"     << true;
        QTest::newRow("lessThan")                 << 6 << "=2"     << ""    << "3"     << false;
        QTest::newRow("greaterThanOrEqual")       << 7 << "=3"     << ""    << "3"     << true;
        QTest::newRow("lessThanOrEqual")          << 8 << "=2"     << ""    << "3"     << false;
        // The body puts 3 into B1, so the operand works out to 6 and 7 > 6 holds.
        QTest::newRow("operand formula")          << 5 << "=B1*2"  << ""    << "7"     << true;
        QTest::newRow("operand reading #DIV/0!")  << 4 << "=1/0"   << ""    << "7"     << false;
        // An operator number outside the known range is still accepted by setFromText, as the body
        // verifies. It is evaluate that then answers false, even though 3 equals 3.
        QTest::newRow("unknown operator")         << 9 << "=3"     << ""    << "3"     << false;
        // clang-format on
    }
    void cellValueComparisons()
    {
        QFETCH(int, op);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, cell);
        QFETCH(bool, holds);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        put(s, "A1", cell);
        put(s, "B1", "3");
        CConditionalFormula c(&book);
        QString error;
        QVERIFY(c.setFromText(CConditionalFormula::CellValue, op, first, second, error));
        // Both offsets are zero, so references in the operands are read as written. "=B1*2"
        // therefore reads B1 itself.
        QCOMPARE(c.evaluate(s->cell(1, 1), 0, 0), holds);
    }

    // An expression holds for a nonzero number or a boolean TRUE. An empty reference, an error and
    // text do not, and the text "TRUE" is not converted to a boolean.
    void expressionTruth_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("holds");
        // clang-format off
        QTest::newRow("number 2")        << "=2"        << true;
        QTest::newRow("number 0")        << "=0"        << false;
        QTest::newRow("empty reference") << "=C9"       << false;
        QTest::newRow("text TRUE")       << "=\"TRUE\"" << false;
        QTest::newRow("boolean TRUE")    << "=TRUE"     << true;
        QTest::newRow("error")           << "=1/0"      << false;
        // clang-format on
    }
    void expressionTruth()
    {
        QFETCH(QString, formula);
        QFETCH(bool, holds);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CConditionalFormula c(&book);
        QString error;
        QVERIFY(c.setFromText(CConditionalFormula::Expression, 0, formula, QString(), error));
        QCOMPARE(c.evaluate(s->cell(1, 1), 0, 0), holds);
    }

    void assignDropsUnusedSecondOperand()
    {
        CWorkbook book("en-US");
        book.insertSheet("S", -1);
        auto second = std::make_unique<CellContent>(CellContent::fromValue(CValue(QString("x"))));
        auto first = std::make_unique<CellContent>(CellContent::fromValue(CValue(QString("y"))));
        // create accepts a second operand even though GreaterThan uses one, and both are handed
        // over by move. That gives assign something to drop: the copy below keeps the first
        // operand and the operator, but not the second operand.
        std::unique_ptr<CConditionalFormula> source(CConditionalFormula::create(
            &book, CConditionalFormula::CellValue, CConditionalFormula::GreaterThan, std::move(first),
            std::move(second)));
        CConditionalFormula copy(&book);
        copy.assign(*source);
        QVERIFY(copy.first());
        QVERIFY(!copy.second());
        QCOMPARE(copy.conditionOperator(), quint8(CConditionalFormula::GreaterThan));
    }

    // One rule anchored at B2 is shared by B2 to B5, so their answers differ through the offset
    // from the anchor. Asked from B5, three rows down, "=A2" is read as "=A5".
    void lockRuleFollowsItsAskingCell()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        LockFormulaEntry rule(s->cell(2, 2));
        QString error;
        QVERIFY(
            rule.condition.setFromText(CConditionalFormula::Expression, 0, "=A2=\"lock\"", QString(), error));
        for (int row = 2; row <= 5; ++row)
            s->cell(2, row).setLockFormula(&rule);
        put(s, "A5", "lock");
        QVERIFY(!s->cell(2, 2).isLocked());
        QVERIFY(s->cell(2, 5).isLocked());
        QCOMPARE(rule.offsetOf(s->cell(2, 5)), (CellOffset{0, 3}));
        // The displayed text is shifted in the same way as the evaluation, so it names the cell
        // that really decides the lock of B5.
        QCOMPARE(rule.firstOperandText(book.culture(), 0, s->cell(2, 5), true), QString("=A5=\"lock\""));
        // The lock follows every recalculation of what it reads.
        put(s, "A5", "free");
        QVERIFY(!s->cell(2, 5).isLocked());
        put(s, "A2", "lock");
        QVERIFY(s->cell(2, 2).isLocked());

        // A clone keeps the condition unmoved at its new anchor.
        std::unique_ptr<LockFormulaEntry> clone(rule.clone(s->cell(3, 3)));
        // C3 is the anchor of the clone, so the offset is zero and the text stays "=A2". Had the
        // clone moved its condition along from B2, it would read "=B3".
        QCOMPARE(clone->firstOperandText(book.culture(), 0, s->cell(3, 3), true), QString("=A2=\"lock\""));
    }

    // A positive count inserts rows at A3:C3 and a negative one deletes. The anchor moves by count
    // if it lies in columns A to C, from row 3 down to the last used row, which the body makes row
    // 10. So B5 becomes B7, while E5 and B20 stay.
    void lockRuleAnchorAfterRowEdits_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("below insertion point")  << "B5"  << 2  << "B7";
        QTest::newRow("at insertion point")     << "B3"  << 2  << "B5";
        QTest::newRow("above insertion point")  << "B2"  << 2  << "B2";
        QTest::newRow("outside the columns")    << "E5"  << 2  << "E5";
        QTest::newRow("below last used row")    << "B20" << 2  << "B20";
        QTest::newRow("deletion moves up")      << "B8"  << -2 << "B6";
        // Row 3 minus 5 would be row -2. The anchor is then left where it was, not pulled to row
        // 1.
        QTest::newRow("never above row 1")      << "B3"  << -5 << "B3";
        // clang-format on
    }
    void lockRuleAnchorAfterRowEdits()
    {
        QFETCH(QString, anchor);
        QFETCH(int, count);
        QFETCH(QString, expected);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        put(s, "A10", "1"); // last used row 10
        LockFormulaEntry rule(Cell{s, cellAt(anchor)});
        QString error;
        QVERIFY(rule.condition.setFromText(CConditionalFormula::Expression, 0, "=A4>0", QString(), error));
        rule.shiftReferences(s, s, rangeAt("A3:C3"), count);
        QCOMPARE(rule.anchor.address, cellAt(expected));
    }

    // The first sheet is the one that plain references belong to, the second is the one being
    // edited. Inserting two rows in Data therefore moves Data!A4 to A6 but leaves "=A4" alone.
    void lockConditionFollowsEdits()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CSheet* other = book.insertSheet("Data", -1);
        LockFormulaEntry rule(s->cell(2, 2));
        QString error;
        QVERIFY(rule.condition.setFromText(CConditionalFormula::CellValue, CConditionalFormula::Between,
                                           "=A4", "=Data!A4", error));
        rule.shiftReferences(s, other, rangeAt("A3:C3"), 2);
        QCOMPARE(rule.firstOperandText(book.culture(), 0, s->cell(2, 2), true), QString("=A4"));
        QCOMPARE(rule.secondOperandText(book.culture(), 0, s->cell(2, 2), true), QString("=Data!A6"));
        // The old name is given in lower case and still matches "Data". The row shift from the
        // step before is kept.
        rule.renameSheet("data", "Lists");
        QCOMPARE(rule.secondOperandText(book.culture(), 0, s->cell(2, 2), true), QString("=Lists!A6"));

        // An invalid condition ignores edits and renames.
        CConditionalFormulaLock invalid(&book);
        QVERIFY(!invalid.setFromText(CConditionalFormula::CellValue, CConditionalFormula::Between, "=Data!A4",
                                     "=SUM((", error));
        QVERIFY(!invalid.isValid());
        QVERIFY(!invalid.evaluate(s->cell(1, 1), 0, 0));
        // The first operand compiled and was kept, so there is a Data reference that a rename
        // could reach. It stays unchanged because the condition as a whole is invalid.
        invalid.renameSheet("Data", "X");
        QCOMPARE(invalid.firstOperandText(book.culture(), 0, 0, 0, s, true), QString("=Data!A4"));
    }
};

// Supplies main with an application object. The .moc file has to be included after it because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestConditionalFormula)
#include "tst_conditional_formula.moc"
