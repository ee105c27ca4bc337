/*
 * Exercises conditionings, formulas attached to a cell that hide its sheet, a column or a row
 * while they are true. The helpers build them through the factories and add them to the list of
 * their home cell. The tests then run a full recalculation, which evaluates the conditionings and
 * sets hidden marks, and after that a plain cell edit is enough to update whatever it reaches. The
 * last tests leave evaluation aside and follow the target and the formula through cloning and row
 * edits, where the two move by different rules.
 */
#include "core/localization/localization.h"
#include "sheet/formula/formula.h"
#include "sheet/rules/conditioning.h"
#include "sheet/workbook/conditioning_manager.h"
#include "sheet/workbook/workbook.h"

#include "sheet/a1_test_refs.h"

#include <QtTest>

using namespace KS;

namespace {

// A workbook that answers no to conditioningsEnabled and is otherwise ordinary. It lets a test
// attach true conditionings and check that they have no effect.
class NoConditionings : public CWorkbook
{
public:
    NoConditionings() : CWorkbook("en-US") {}
    bool conditioningsEnabled() const override { return false; }
};

// Besides storing the text, an edit made after a full recalculation updates the dependent
// conditionings. The tests count on this and check hidden marks right after put, with no recalc in
// between.
void put(CSheet* sheet, const char* cell, const QString& input)
{
    const CellAddress at = cellAt(cell);
    sheet->setCellInput(input, cellColumn(at), cellRow(at));
}

// Appends in call order, and that order matters: where several conditionings aim at one header,
// the earlier one is evaluated first.
void addTo(const Cell& home, CConditioning* conditioning)
{
    ConditioningList* list = home.conditionings();
    if (!list) {
        // A cell without conditionings reports null, so the first one added creates the list.
        // Later ones join it and leave the earlier ones in place.
        list = new ConditioningList;
        home.setConditionings(list);
    }
    list->push_back(conditioning);
}

CSheetConditioning* sheetConditioning(const Cell& home, const QString& text)
{
    QString error;
    CSheetConditioning* c =
        CSheetConditioning::create(home, text, home.sheet->workbook()->culture(), 0, error);
    // qFatal stops the run. QVERIFY is no option here because on failure it returns without a
    // value, which does not compile in a function that returns a pointer.
    if (!c)
        qFatal("conditioning in test does not compile");
    addTo(home, c);
    return c;
}

// A header conditioning whose target is written as in a sheet ("B:B", "$5:$5").
CHeaderConditioning* headerConditioning(const Cell& home, const QString& text, const QString& target)
{
    QString sheet, error;
    CellRange range;
    RangeFlags flags = 0;
    // The parsers run in turn until one accepts the text and fills range and flags. The target is
    // bad only if it is neither a cell range nor a column or row range.
    if (!parseSheetRangeRef(target, sheet, range, flags) &&
        !parseSheetColumnRange(target, sheet, range, flags) &&
        !parseSheetRowRange(target, sheet, range, flags))
        qFatal("bad target in test");
    // The factory takes the parsed range and its flags, not the target text, so "$" marks reach
    // the conditioning through flags alone.
    CHeaderConditioning* c =
        CHeaderConditioning::create(home, text, range, flags, home.sheet->workbook()->culture(), 0, error);
    if (!c)
        qFatal("conditioning in test does not compile");
    addTo(home, c);
    return c;
}

} // namespace

class TestConditioning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    // The error column holds a string id, and an empty one means that creation must succeed. Text
    // without "=" belongs to the accepted cases.
    void factoriesReportTheirErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("empty")        << ""            << "strEmptyFormula";
        QTest::newRow("sheet name")   << "=Other!A1>0" << "strErrorExplicitSheetReference";
        QTest::newRow("not compiled") << "=SUM(("      << "strErrorInvalidFormula";
        QTest::newRow("without =")    << "A1>0"        << "";
        // clang-format on
    }
    void factoriesReportTheirErrors()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        // This sheet exists so that "=Other!A1>0" is refused for naming a sheet at all, not for
        // naming an unknown one.
        book.insertSheet("Other", -1);
        QString message;
        std::unique_ptr<CSheetConditioning> c(
            CSheetConditioning::create(s->cell(1, 1), text, book.culture(), 0, message));
        // Null must come back exactly when an error is expected. The next check also requires that
        // success leaves the message empty.
        QCOMPARE(c == nullptr, !error.isEmpty());
        QCOMPARE(message, error.isEmpty() ? QString() : loadString(error.toLatin1().constData()));
        // For the accepted row the factory has put "=" in front, so "A1>0" is stored as "=A1>0".
        if (c)
            QCOMPARE(c->formula()->workbookText(), QString("=A1>0"));
    }

    void targetsAndNames()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("Data", -1);
        CHeaderConditioning* column = headerConditioning(s->cell(1, 1), "=TRUE", "B:B");
        CHeaderConditioning* row = headerConditioning(s->cell(1, 1), "=TRUE", "5:5");
        CHeaderConditioning* wide = headerConditioning(s->cell(1, 1), "=TRUE", "B:C");
        CSheetConditioning* sheet = sheetConditioning(s->cell(1, 1), "=TRUE");
        QCOMPARE(column->typeName(), loadString("strColumn"));
        QCOMPARE(row->typeName(), loadString("strRow"));
        QCOMPARE(sheet->typeName(), loadString("strSheet"));
        QCOMPARE(sheet->targetText(), QString("Data"));
        QCOMPARE(column->targetText(), QString("B:B"));
        QCOMPARE(row->targetText(), QString("5:5"));
        QVERIFY(column->isValid() && row->isValid());
        QVERIFY(!wide->isValid());
        // A target of two columns is not valid but still answers with its first column, B, as
        // index 2. Indexes count from 1.
        QCOMPARE(wide->headerIndex(), 2);
        QVERIFY(!wide->isRowTarget());
        QCOMPARE(row->headerIndex(), 5);
        QVERIFY(row->isRowTarget());
    }

    // For a whole column or row, a mark on one end is completed to both: 1 becomes 1 + 4 = 5 for a
    // column and 2 becomes 2 + 8 = 10 for a row. No mark stays no mark, and a plain cell range is
    // left as it is.
    void normalizedTargetFlags_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("expected");
        // clang-format off
        QTest::newRow("column, one mark") << "B:B" << 1  << 5;
        QTest::newRow("column, both")     << "B:B" << 5  << 5;
        QTest::newRow("row, one mark")    << "5:5" << 2  << 10;
        QTest::newRow("row, none")        << "5:5" << 0  << 0;
        QTest::newRow("plain range")      << "B2:C3" << 1 << 1;
        // clang-format on
    }
    void normalizedTargetFlags()
    {
        QFETCH(QString, target);
        QFETCH(int, flags);
        QFETCH(int, expected);
        QString sheet;
        CellRange range;
        RangeFlags parsed = 0;
        // Parsing is needed for the range. The flags it finds are put aside, since the ones under
        // test come from the table.
        QVERIFY(parseSheetRangeRef(target, sheet, range, parsed) ||
                parseSheetColumnRange(target, sheet, range, parsed) ||
                parseSheetRowRange(target, sheet, range, parsed));
        QCOMPARE(int(normalizeHeaderTargetFlags(range, RangeFlags(flags))), expected);
    }

    void sheetConditioningsHideTheirSheet()
    {
        CWorkbook book("en-US");
        CSheet* main = book.insertSheet("Main", -1);
        CSheet* s = book.insertSheet("S", -1);
        put(main, "A1", "0");
        // Packages may name other sheets; only the typing factories refuse them.
        auto* byMain = new CSheetConditioning(s->cell(1, 1));
        // The formula object is attached empty and then parsed in place, which avoids the refusal
        // of sheet names in the factory. The conditioning joins the cell's list after that, once
        // its formula is complete.
        byMain->setFormula(std::make_unique<CFormula>(&book, nullptr, 0));
        QVERIFY(CFormula::parse(*byMain->formula(), "=Main!A1=1", false));
        addTo(s->cell(1, 1), byMain);
        // An error does not count as true, so this second conditioning must not hide the sheet,
        // nor keep the first one from hiding it.
        sheetConditioning(s->cell(1, 2), "=1/0");
        // The question is about the sheet that holds the conditioning. Main is merely read by a
        // formula, so the answer for it is no.
        QVERIFY(book.hasSheetConditioning(s));
        QVERIFY(!book.hasSheetConditioning(main));
        book.recalc(RecalcAll, true);
        QVERIFY(!s->isHidden());

        put(main, "A1", "1");
        QVERIFY(s->isHidden());
        // Hiding by conditioning has a state bit of its own, so it can be told apart from other
        // reasons for a hidden sheet.
        QVERIFY(s->stateMask() & CSheet::StateHiddenByConditioning);
        put(main, "A1", "2");
        QVERIFY(!s->isHidden());
    }

    void headerConditioningsFullPass()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        put(s, "A1", "1");
        headerConditioning(s->cell(1, 1), "=A1=1", "B:B");
        headerConditioning(s->cell(1, 1), "=A1=1", "5:5");
        // Not valid as a target, yet it acts on column C, its first column.
        headerConditioning(s->cell(1, 1), "=A1=2", "C:D");
        book.recalc(RecalcAll, true);
        QVERIFY(s->columns().entry(2).flags & HeaderEntry::HiddenByConditioning);
        QVERIFY(s->rows().entry(5).flags & HeaderEntry::HiddenByConditioning);
        QVERIFY(!(s->columns().entry(3).flags & HeaderEntry::HiddenByConditioning));

        // One edit has to work in both directions: the marks on column B and row 5 go away because
        // their formulas turn false, and column C gets its mark because "=A1=2" turns true.
        put(s, "A1", "2");
        QVERIFY(!(s->columns().entry(2).flags & HeaderEntry::HiddenByConditioning));
        QVERIFY(!(s->rows().entry(5).flags & HeaderEntry::HiddenByConditioning));
        QVERIFY(s->columns().entry(3).flags & HeaderEntry::HiddenByConditioning);
    }

    void incrementalPassEvaluatesOnlyWhatChangedCellsReach()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CHeaderConditioning* byA1 = headerConditioning(s->cell(1, 1), "=A1=1", "B:B");
        CHeaderConditioning* bySum = headerConditioning(s->cell(1, 1), "=SUM(D1:D9)>5", "C:C");
        CHeaderConditioning* other = headerConditioning(s->cell(1, 1), "=E1=1", "F:F");
        CHeaderConditioning* volatileOne = headerConditioning(s->cell(1, 1), "=NOW()<0", "G:G");
        // The full pass gives the conditionings a first state. E1 is empty, so "=E1=1" comes out
        // false.
        book.recalc(RecalcAll, true);
        QCOMPARE(other->state, quint32(CHeaderConditioning::False));

        // Mark states so that re-evaluation shows: a reached conditioning gets 1 or 2 again.
        other->state = 7;
        byA1->state = 7;
        bySum->state = 7;
        volatileOne->state = 7;
        put(s, "D4", "9"); // inside the multi-cell key D1:D9
        // D4 makes the sum 9, which is above 5, so the state is true and column C is hidden. The
        // formula reads a range, so a change to any cell inside it must find its way here.
        QCOMPARE(bySum->state, quint32(CHeaderConditioning::True));
        QVERIFY(s->columns().entry(3).flags & HeaderEntry::HiddenByConditioning);
        QCOMPARE(volatileOne->state, quint32(CHeaderConditioning::False)); // reached through the volatile key
        // Still 7, so neither this conditioning nor the one reading A1 was evaluated again. An
        // edit of D4 does not reach E1 or A1.
        QCOMPARE(other->state, quint32(7));
        QCOMPARE(byA1->state, quint32(7));
    }

    // Both conditionings aim at column B. The first is true and settles the matter, so the second
    // stays unevaluated. Were the walk to go on, the false one could take the mark away again.
    void firstTrueConditioningEndsTheWalk()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CHeaderConditioning* first = headerConditioning(s->cell(1, 1), "=TRUE", "B:B");
        CHeaderConditioning* second = headerConditioning(s->cell(1, 1), "=FALSE", "B:B");
        book.recalc(RecalcAll, true);
        QCOMPARE(first->state, quint32(CHeaderConditioning::True));
        QCOMPARE(second->state, quint32(CHeaderConditioning::NotEvaluated));
        // Both are registered under the same header key, so the second was found but not
        // evaluated.
        QCOMPARE(book.conditioningManager().headerConditionings(first->headerTarget()).size(), size_t(2));
    }

    void disabledWorkbookChangesNothing()
    {
        NoConditionings book;
        CSheet* s = book.insertSheet("S", -1);
        // With a second sheet present, S is not the last one in the workbook, which rules that out
        // as a reason for its staying visible.
        book.insertSheet("T", -1);
        sheetConditioning(s->cell(1, 1), "=TRUE");
        headerConditioning(s->cell(1, 1), "=TRUE", "B:B");
        book.recalc(RecalcAll, true);
        QVERIFY(!s->isHidden());
        QVERIFY(!(s->columns().entry(2).flags & HeaderEntry::HiddenByConditioning));
        // The query answers no as well, although a sheet conditioning is attached to S.
        QVERIFY(!book.hasSheetConditioning(s));
    }

    void marksStayWhenConditioningsAreRemoved()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        headerConditioning(s->cell(1, 1), "=TRUE", "B:B");
        book.recalc(RecalcAll, true);
        QVERIFY(s->columns().entry(2).flags & HeaderEntry::HiddenByConditioning);
        // Passing null removes the whole list. The next pass then finds nothing aimed at column B,
        // so nothing clears the mark. A conditioning that turns false clears it, one that is
        // removed does not.
        s->cell(1, 1).setConditionings(nullptr);
        book.recalc(RecalcAll, true);
        QVERIFY(s->columns().entry(2).flags & HeaderEntry::HiddenByConditioning);
    }

    // The formula moves by the full offset, while the target moves only if it has no "$" and only
    // in its own direction. One column to the right turns B:B into C:C and A1 into B1. Three rows
    // down leaves B:B alone but turns A1 into A4.
    void cloneAtMovesUnmarkedTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("dc");
        QTest::addColumn<int>("dr");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("formula");
        // clang-format off
        QTest::newRow("B:B by one column")    << "B:B"   << 1 << 0 << "C:C" << "=B1>0";
        QTest::newRow("$B:$B stays")          << "$B:$B" << 1 << 0 << "$B:$B" << "=B1>0";
        QTest::newRow("5:5 by two rows")      << "5:5"   << 0 << 2 << "7:7" << "=A3>0";
        QTest::newRow("$5:$5 stays")          << "$5:$5" << 0 << 2 << "$5:$5" << "=A3>0";
        QTest::newRow("column ignores rows")  << "B:B"   << 0 << 3 << "B:B" << "=A4>0";
        // FAM is the last column, so the target has nowhere to go and stays, while the formula
        // still moves.
        QTest::newRow("past the last column") << "FAM:FAM" << 1 << 0 << "FAM:FAM" << "=B1>0";
        // clang-format on
    }
    void cloneAtMovesUnmarkedTargets()
    {
        QFETCH(QString, target);
        QFETCH(int, dc);
        QFETCH(int, dr);
        QFETCH(QString, expected);
        QFETCH(QString, formula);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CHeaderConditioning* c = headerConditioning(s->cell(1, 1), "=A1>0", target);
        // The new home must lie exactly dc and dr away from A1, because cloneAt is given both the
        // cell and the offset.
        std::unique_ptr<CConditioning> copy(c->cloneAt(s->cell(1 + dc, 1 + dr), dc, dr));
        QCOMPARE(copy->targetText(), expected);
        QCOMPARE(copy->home.address, makeCellAddress(1 + dc, 1 + dr));
        QCOMPARE(copy->formula()->workbookText(), formula);
        QCOMPARE(static_cast<CHeaderConditioning*>(copy.get())->state, quint32(0));
    }

    // The first row of area is where the edit happens, and count is the number of rows inserted,
    // or deleted if negative. Inserting two at row 3 moves target 5 to 7 and A8 to A10. Inserting
    // at row 6 leaves target 5 but still moves A8.
    void rowTargetsFollowRowEdits_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("formula");
        // clang-format off
        QTest::newRow("insert above")          << "5:5" << "A3:C3" << 2  << "7:7" << "=A10>0";
        QTest::newRow("insert at the row")     << "5:5" << "A5:C5" << 1  << "6:6" << "=A9>0";
        QTest::newRow("insert below")          << "5:5" << "A6:C6" << 2  << "5:5" << "=A10>0";
        QTest::newRow("column never moves")    << "B:B" << "A1:C1" << 2  << "B:B" << "=A10>0";
        QTest::newRow("delete above")          << "5:5" << "A2:C3" << -2 << "3:3" << "=A6>0";
        // Rows 4 and 5 are deleted and take the target row with them. The formula lives on, with
        // A8 moving up to A6.
        QTest::newRow("deleted row hides nothing") << "5:5" << "A4:C5" << -2 << "" << "=A6>0";
        // clang-format on
    }
    void rowTargetsFollowRowEdits()
    {
        QFETCH(QString, target);
        QFETCH(QString, area);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QFETCH(QString, formula);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CHeaderConditioning* c = headerConditioning(s->cell(1, 1), "=A8>0", target);
        c->shiftReferences(rangeAt(area), count);
        if (expected.isEmpty()) {
            // A zero address stands for a lost target. The full recalculation below must then
            // register nothing under row 0, or the conditioning would act on a row that does not
            // exist.
            QCOMPARE(c->targetFirst, CellAddress(0));
            book.recalc(RecalcAll, true);
            QVERIFY(book.conditioningManager().headerConditionings(HeaderKey{s, 0, true}).empty());
        } else {
            QCOMPARE(c->targetText(), expected);
        }
        // Checked for both branches, since the formula follows the edit even when the target is
        // gone.
        QCOMPARE(c->formula()->workbookText(), formula);
    }
};

QTEST_MAIN(TestConditioning)
#include "tst_conditioning.moc"
