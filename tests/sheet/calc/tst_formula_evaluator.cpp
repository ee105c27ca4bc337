/*
 * Checks how formulas evaluate: operators and comparisons, IF, references, cycles and evaluation
 * order. One table of rows feeds a single comparison, where a result is written as text: n: for a
 * number, b: for a boolean, s: for a text, and the bare code for an error. The other tests build a
 * workbook of their own and work on the formula objects, setting them back to pending so that a
 * later read or walk has work to do. Cells are addressed as column, then row.
 */
#include "sheet/formula/formula.h"
#include "sheet/function_results.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_table.h"

#include <QtTest>

using namespace KS;

class TestFormulaEvaluator : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs this with results() by the _data suffix and runs results() once per row, so the
    // two names must change together.
    void results_data();
    void results();
    void ifSkipsTheBranchNotTaken();
    void referenceKeptOrResolved();
    void offsetsMoveRelativeReferences();
    void formatDisplayKind();
    void orderPlacesPrecedentsFirst();
    void deepChainOnDemandEndsInError();
};

void TestFormulaEvaluator::results_data()
{
    // Cells filled beforehand, as address=content parted by "|"; empty leaves the sheet blank.
    QTest::addColumn<QString>("inputs");
    // Where the formula is put. It matters to rows whose result depends on the formula's own
    // position, such as the self reference and the bare ranges.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");

    // clang-format off
    KS_FUNCTION_ROW("text added", "", "C1", "=1+\"2\"", "n:3");
    KS_FUNCTION_ROW("text not a number", "", "C1", "=1+\"a\"", "#VALUE!");
    KS_FUNCTION_ROW("division by zero", "", "C1", "=1/0", "#DIV/0!");
    // An error here, not 1 as in many languages; the negative power below counts as a division by
    // zero instead.
    KS_FUNCTION_ROW("zero to zero", "", "C1", "=0^0", "#NUM!");
    KS_FUNCTION_ROW("zero to negative", "", "C1", "=0^-1", "#DIV/0!");
    KS_FUNCTION_ROW("texts ignore case", "", "C1", "=\"a\"=\"A\"", "b:TRUE");
    // Across types the order is number, text, boolean, whatever the values are.
    KS_FUNCTION_ROW("number before text", "", "C1", "=1<\"a\"", "b:TRUE");
    KS_FUNCTION_ROW("text before boolean", "", "C1", "=\"a\"<TRUE", "b:TRUE");
    // An empty cell takes the type of the other operand, so the same A1 equals 0, an empty text
    // and FALSE in these three rows.
    KS_FUNCTION_ROW("empty equals 0", "", "C1", "=A1=0", "b:TRUE");
    KS_FUNCTION_ROW("empty equals empty text", "", "C1", "=A1=\"\"", "b:TRUE");
    KS_FUNCTION_ROW("empty equals FALSE", "", "C1", "=A1=FALSE", "b:TRUE");
    KS_FUNCTION_ROW("empty cell gives 0", "", "C1", "=A1", "n:0");
    KS_FUNCTION_ROW("if TRUE skips the else", "", "C1", "=IF(TRUE,1,1/0)", "n:1");
    KS_FUNCTION_ROW("if FALSE skips the then", "", "C1", "=IF(FALSE,1/0,2)", "n:2");
    KS_FUNCTION_ROW("if false no else", "", "C1", "=IF(FALSE,1)", "b:FALSE");
    KS_FUNCTION_ROW("if text condition", "", "C1", "=IF(\"x\",1,2)", "#VALUE!");
    KS_FUNCTION_ROW("if error condition", "", "C1", "=IF(1/0,1,2)", "#DIV/0!");
    // A surplus argument is an error whichever branch the condition picks. The condition is still
    // judged first: in the third of these rows its own #VALUE! wins over #PARAM!.
    KS_FUNCTION_ROW("if four args true", "", "C1", "=IF(TRUE,1,2,3)", "#PARAM!");
    KS_FUNCTION_ROW("if four args false", "", "C1", "=IF(FALSE,1,2,3)", "#PARAM!");
    KS_FUNCTION_ROW("if four args bad condition", "", "C1", "=IF(\"x\",1,2,3)", "#VALUE!");
    // The inner IF gives 7, so the sum is 1 + 7 + 2 = 10.
    KS_FUNCTION_ROW("nested if in sum", "", "C1", "=SUM(1,IF(FALSE,5,IF(TRUE,7,8)),2)", "n:10");
    KS_FUNCTION_ROW("self reference", "", "A1", "=A1+1", "#CIRCLE!");
    KS_FUNCTION_ROW("unknown function", "", "C1", "=NOSUCHFUNCTION(1)", "#NAME?");
    KS_FUNCTION_ROW("unknown name", "", "C1", "=NOSUCHNAME", "#NAME?");
    KS_FUNCTION_ROW("function name on its own line", "A1=4", "C1", "=SUM\n(A1)", "n:4");
    KS_FUNCTION_ROW("tab between arguments", "A1=4", "C1", "=SUM(A1,\t2)", "n:6");
    // A bare range used as one value needs a single cell in line with the formula. C1 shares row 1
    // with both A1 and B1 and no column with the range, hence the error; in the next row B5 lines
    // up with A5 alone and gets 7.
    KS_FUNCTION_ROW("range seen from outside its lines", "", "C1", "=A1:B2", "#VALUE!");
    KS_FUNCTION_ROW("range seen from its own row", "A5=7", "B5", "=A1:A10", "n:7");
    KS_FUNCTION_ROW("union of two cells", "", "C1", "=(A1,B1)", "#NOTSUPPORTED!");
    KS_FUNCTION_ROW("range with its corners reversed", "A1=1|B2=2", "C5", "=SUM(B2:A1)", "n:3");
    KS_FUNCTION_ROW("range operator with number", "", "C5", "=SUM(A1:B2:1)", "#REF!");
    KS_FUNCTION_ROW("concatenation of text, number and boolean", "A1=2", "C1", "=\"x\"&A1&TRUE", "s:x2TRUE");
    KS_FUNCTION_ROW("concatenation error", "", "C1", "=\"x\"&(1/0)", "#DIV/0!");
    KS_FUNCTION_ROW("percent sign", "", "C1", "=50%", "n:0.5");
    KS_FUNCTION_ROW("sum of a range times two", "A1=1|A2=2|A3=3", "C1", "=SUM(A1:A3)*2", "n:12");
    // clang-format on
}

void TestFormulaEvaluator::results()
{
    QFETCH(QString, inputs);
    QFETCH(QString, cell);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    QCOMPARE(formulaResult(inputs, cell, formula), expected);
}

// The result alone would not show whether the other branch ran, so the states of both precedents
// are checked too.
void TestFormulaEvaluator::ifSkipsTheBranchNotTaken()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    put(sheet, QStringLiteral("B1"), QStringLiteral("=1/0"));
    put(sheet, QStringLiteral("B2"), QStringLiteral("=2"));
    put(sheet, QStringLiteral("A1"), QStringLiteral("=IF(TRUE,B2,B1)"));
    put(sheet, QStringLiteral("A2"), QStringLiteral("=IF(FALSE,B1,B2)"));
    CFormula* skipped = sheet->cell(2, 1).formula();
    CFormula* taken = sheet->cell(2, 2).formula();
    for (int row = 1; row <= 2; ++row) {
        // Repeated for each row: B2, settled by the first pass, would otherwise meet the last
        // check of the second pass without being evaluated.
        skipped->setEvaluationState(CFormula::StatePending);
        taken->setEvaluationState(CFormula::StatePending);
        CFormula* f = sheet->cell(1, row).formula();
        QCOMPARE(describe(f->evaluate(nullptr, false)), QStringLiteral("n:2"));
        QCOMPARE(int(skipped->evaluationState()), int(CFormula::StatePending));
        QCOMPARE(int(taken->evaluationState()), int(CFormula::StateSettled));
    }
}

void TestFormulaEvaluator::referenceKeptOrResolved()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    put(sheet, QStringLiteral("B1"), QStringLiteral("=A1"));
    CFormula* f = sheet->cell(2, 1).formula();
    // The second argument decides the outcome: true keeps the reference to A1, false below reads
    // the cell, which is empty and gives 0.
    const CValue kept = f->evaluate(nullptr, true);
    QVERIFY(kept.isReference());
    QCOMPARE(kept.reference().first, cellAt(QStringLiteral("A1")));
    QCOMPARE(describe(f->evaluate(nullptr, false)), QStringLiteral("n:0"));
}

void TestFormulaEvaluator::offsetsMoveRelativeReferences()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    CSheet* other = book.insertSheet(QStringLiteral("Sheet2"), -1);
    putAll(sheet, QStringLiteral("A1=1|C4=34"));
    putAll(other, QStringLiteral("A1=21"));
    put(sheet, QStringLiteral("E1"), QStringLiteral("=A1"));
    put(sheet, QStringLiteral("E2"), QStringLiteral("=$A$1"));
    put(sheet, QStringLiteral("E3"), QStringLiteral("=Sheet2!A1"));
    const Cell context = sheet->cell(10, 10);
    // The offsets are 2 columns and 3 rows, so A1 becomes C4, which holds 34.
    QCOMPARE(describe(sheet->cell(5, 1).formula()->evaluate(&context, false, 2, 3)), QStringLiteral("n:34"));
    // Absolute parts ignore the offsets: still A1, which holds 1.
    QCOMPARE(describe(sheet->cell(5, 2).formula()->evaluate(&context, false, 2, 3)), QStringLiteral("n:1"));
    // A reference naming a sheet stays put although it is written as relative; moved, it would
    // read the empty Sheet2!C4 instead of 21.
    QCOMPARE(describe(sheet->cell(5, 3).formula()->evaluate(&context, false, 2, 3)), QStringLiteral("n:21"));
}

void TestFormulaEvaluator::formatDisplayKind()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    CNumberFormatTable table(nullptr, QStringLiteral("en-US"));
    const Cell cell = sheet->cell(1, 1);
    // Set once, before the formulas, which are then entered in turn into this same cell.
    cell.setNumberFormat(table.formatForCode(QStringLiteral("yyyy-mm-dd")));
    QCOMPARE(cell.numberFormat()->displayKind(), int(CValue::KindDate));
    put(sheet, QStringLiteral("A1"), QStringLiteral("=40000"));
    QCOMPARE(int(valueAt(sheet, QStringLiteral("A1")).displayKind()), int(CValue::KindDate));
    put(sheet, QStringLiteral("A1"), QStringLiteral("=\"x\""));
    // A text result does not take on the date kind of the cell's format.
    QCOMPARE(int(valueAt(sheet, QStringLiteral("A1")).displayKind()), 0);
    put(sheet, QStringLiteral("A1"), QStringLiteral("=B9"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("A1"))), QStringLiteral("n:0"));
    // The value read from an empty cell counts as a plain number, unlike the constant 40000 above.
    QCOMPARE(int(valueAt(sheet, QStringLiteral("A1")).displayKind()), int(CValue::KindNumber));
}

void TestFormulaEvaluator::orderPlacesPrecedentsFirst()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    // Held in one update that ends without recalculation, so the formulas can refer to cells
    // filled later.
    book.beginUpdate();
    put(sheet, QStringLiteral("A1"), QStringLiteral("=B1+1"));
    put(sheet, QStringLiteral("B1"), QStringLiteral("=5"));
    put(sheet, QStringLiteral("A2"), QStringLiteral("=B2"));
    put(sheet, QStringLiteral("B2"), QStringLiteral("=A2"));
    book.endUpdate(RecalcNone, false);
    CFormula* a1 = sheet->cell(1, 1).formula();
    CFormula* b1 = sheet->cell(2, 1).formula();
    CFormula* a2 = sheet->cell(1, 2).formula();
    CFormula* b2 = sheet->cell(2, 2).formula();
    for (CFormula* f : {a1, b1, a2, b2})
        f->setEvaluationState(CFormula::StatePending);
    CCalcOrder order;
    // A1 leads to B1, so B1 is placed before it, and B1's own turn adds nothing. A2 leads to B2
    // and back to A2, which is placed there, then B2.
    for (CFormula* f : {a1, b1, a2, b2})
        f->collectEvaluationOrder(order);
    // In the cycle the formula met again while its own walk runs is placed first, once.
    const std::vector<CFormula*> expected{b1, a1, a2, b2};
    QVERIFY(order.formulas == expected);
}

void TestFormulaEvaluator::deepChainOnDemandEndsInError()
{
    // Read on demand, a chain deeper than the nesting limit gives an error
    // instead of exhausting the stack; an ordered pass then gets it right.
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    const int n = 1200;
    // Fails if the limit is ever raised to n or beyond, when the chain would no longer test it.
    QVERIFY(n > kMaxEvaluationDepth);
    book.beginUpdate();
    put(sheet, QStringLiteral("A1"), QStringLiteral("1"));
    // Each cell adds 1 to the one above, so row r holds r and the last one 1200.
    for (int row = 2; row <= n; ++row)
        sheet->setCellInput(QStringLiteral("=A%1+1").arg(row - 1), 1, row);
    book.endUpdate(RecalcNone, false);
    // Nothing in the chain may be settled, or the read below would stop there and never get deep
    // enough.
    for (int row = 2; row <= n; ++row)
        sheet->cell(1, row).formula()->setEvaluationState(CFormula::StatePending);
    QVERIFY(sheet->computedValue(1, n).isError());
    book.recalc(RecalcAll, false);
    QCOMPARE(describe(sheet->computedValue(1, n)), QStringLiteral("n:1200"));
}

QTEST_GUILESS_MAIN(TestFormulaEvaluator)
#include "tst_formula_evaluator.moc"
