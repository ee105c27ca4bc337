/*
 * Checks that a sheet's objects stay tied to the right cells when the sheet is copied, when rows
 * move and when a formula is read from another cell. Each test builds its own workbook, hangs
 * links, rules or formulas on cells, acts on the sheet and reads the results back. A link or data
 * source sits both in a list on the sheet and in the cells that point at it, so the copy test
 * checks that both sides lead to the same clone. Helpers abort the run when a setup text does not
 * compile.
 */
#include "sheet/chart/chart.h"
#include "sheet/drawing/base_image.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/rules/conditioning.h"
#include "sheet/rules/hyperlink.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "sheet/a1_test_refs.h"

#include <QtTest>

using namespace KS;

namespace {

// A lock rule that always locks.
LockFormulaEntry* alwaysLocked(const Cell& anchor)
{
    // The rule goes out as a raw pointer, for the caller to put in the sheet's lockRules() and in
    // the cell. A failure ends the run through qFatal, because QVERIFY returns without a value and
    // cannot be used in a function that returns one.
    auto* rule = new LockFormulaEntry(anchor);
    QString error;
    if (!rule->condition.setFromText(CConditionalFormula::Expression, 0, "=TRUE", QString(), error))
        qFatal("lock condition in test does not compile");
    return rule;
}

// Compiles the text relative to the home cell, with the culture and language of that cell's
// workbook, so home.sheet must already belong to a workbook. The tests hand the raw pointer to a
// ConditioningList set on the same cell.
CSheetConditioning* conditioningAt(const Cell& home, const QString& text)
{
    QString error;
    auto* c = CSheetConditioning::create(home, text, home.sheet->workbook()->culture(),
                                         home.sheet->workbook()->language(), error);
    if (!c)
        qFatal("conditioning in test does not compile");
    return c;
}

// Enters a formula made of one reference, with an optional sheet prefix: target A5 with sheetName
// "s" becomes =s!A5, without a name =A5. The formula is then read back from the cell to confirm
// that it compiled.
void putFormula(CSheet* sheet, const char* cell, const char* target, const QString& sheetName = QString())
{
    const CellAddress at = cellAt(cell);
    const QString prefix = sheetName.isEmpty() ? QString() : sheetName + QLatin1Char('!');
    sheet->setCellInput(QStringLiteral("=") + prefix + QLatin1String(target), cellColumn(at), cellRow(at));
    if (!Cell{sheet, at}.formula()->isValid())
        qFatal("formula in test does not compile");
}

// The cell must hold a formula with at least one reference, since neither formula() nor front() is
// checked here.
CellAddress firstReference(CSheet* sheet, const char* cell)
{
    return Cell{sheet, cellAt(cell)}.formula()->references().front().first;
}

} // namespace

class TestSheetContents : public QObject
{
    Q_OBJECT

private slots:
    void copyClonesAnchoredObjects()
    {
        CWorkbook book;
        CSheet* source = book.insertSheet("S", -1);
        CSheet* copy = book.insertSheet("D", -1);

        // One link serves B2 and B3 (cell() takes the column first), but its target =A1 is written
        // as seen from the anchor B2. The copy must therefore hold one clone shared by both cells,
        // not one per cell.
        auto* link = new CHyperlink(source->cell(2, 2));
        QVERIFY(link->setTargetText("=A1"));
        source->hyperlinks().push_back(link);
        source->cell(2, 2).setHyperlink(link);
        source->cell(2, 3).setHyperlink(link);
        // An entry pointing at an object the sheet does not own.
        CHyperlink stray(source->cell(5, 5));
        source->cell(5, 5).setHyperlink(&stray);

        CDataSource* list = CDataSource::fromText("x;y", source->cell(3, 1));
        source->dataSources().push_back(list);
        for (int row = 1; row <= 3; ++row)
            source->cell(3, row).setDataSource(list);
        LockFormulaEntry* rule = alwaysLocked(source->cell(1, 1));
        source->lockRules().push_back(rule);
        source->cell(1, 1).setLockFormula(rule);
        auto* constraint = new CValidationConstraint(source->cell(4, 4));
        QString error;
        // =FALSE makes the rule fail whatever D4 holds, so D4 being in error later proves that the
        // constraint was found.
        QVERIFY(constraint->addRule("=FALSE", "=\"bad\"", {ValidationTarget{cellAt("D4"), 0, 0}}, error));
        source->validations().add(constraint);
        source->cell(4, 4).setValidationConstraint(constraint);
        source->cell(6, 6).setConditionings(
            new ConditioningList{conditioningAt(source->cell(6, 6), "=F7>0")});
        source->pictures().push_back(new CBaseImage(source));
        source->charts().push_back(new CChart(source));
        source->pivotTables().push_back(new CPivotTable(source, "P"));

        copy->copyFrom(*source, nullptr, false);

        QCOMPARE(copy->hyperlinks().size(), size_t(1));
        CHyperlink* linkCopy = copy->hyperlinks().front();
        QVERIFY(linkCopy != link);
        QCOMPARE(linkCopy->anchor.sheet, copy);
        QCOMPARE(linkCopy->anchor.address, cellAt("B2"));
        QCOMPARE(copy->cell(2, 2).hyperlink(), linkCopy);
        QCOMPARE(copy->cell(2, 3).hyperlink(), linkCopy);
        // Seen from B3, one row below the anchor, the relative target =A1 becomes =A2.
        QCOMPARE(linkCopy->targetText(copy->cell(2, 3)), QString("=A2"));
        // The stray link is in no list of the source, so the copied cell must end without a link
        // instead of pointing at this test's local object.
        QVERIFY(!copy->cell(5, 5).hyperlink());

        QCOMPARE(copy->dataSources().size(), size_t(1));
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(copy->cell(3, row).dataSource(), copy->dataSources().front());
        QCOMPARE(copy->dataSources().front()->listValues(copy->cell(3, 2)), QStringList({"x", "y"}));
        QVERIFY(copy->cell(1, 1).isLocked());
        QCOMPARE(copy->cell(1, 1).lockFormula()->anchor.sheet, copy);

        QCOMPARE(copy->validations().size(), 1);
        QCOMPARE(copy->cell(4, 4).validationConstraint(), copy->validations().at(0));
        // The copy's index was rebuilt, so the check reaches the cloned constraint.
        QVERIFY(book.isCellInError(copy->cell(4, 4)));
        // D5 lies just below the rule's target D4 and must stay out of its reach.
        QVERIFY(!book.isCellInError(copy->cell(4, 5)));

        ConditioningList* conditionings = copy->cell(6, 6).conditionings();
        QVERIFY(conditionings && conditionings->size() == 1);
        QCOMPARE(conditionings->front()->home.sheet, copy);
        QCOMPARE(conditionings->front()->targetText(), QString("D"));

        QCOMPARE(copy->pictures().size(), size_t(1));
        QCOMPARE(copy->pictures().front()->sheet(), copy);
        QCOMPARE(copy->charts().size(), size_t(1));
        QCOMPARE(copy->charts().front()->sheet(), copy);
        // Pivot tables are the exception: the source holds one, yet the copy gets none.
        QVERIFY(copy->pivotTables().empty());

        // Copying again replaces the clones; removing the source leaves the copy whole.
        copy->copyFrom(*source, nullptr, false);
        QCOMPARE(copy->hyperlinks().size(), size_t(1));
        book.removeSheet(source, 0);
        QCOMPARE(copy->cell(2, 3).hyperlink()->anchor.address, cellAt("B2"));
        QVERIFY(copy->cell(1, 1).isLocked());

        // Clearing has to empty the lists and the cell entries together, or B2 would still point
        // at a link that its list has dropped.
        copy->clear();
        QVERIFY(copy->hyperlinks().empty());
        QVERIFY(copy->dataSources().empty());
        QVERIFY(copy->lockRules().empty());
        QVERIFY(copy->pictures().empty());
        QCOMPARE(copy->validations().size(), 0);
        QVERIFY(!copy->cell(2, 2).hyperlink());
    }

    void shiftReferencesInSheets_data()
    {
        // Either keepClean or suspended view updates is enough to leave rewritten formulas clean;
        // the row with neither expects them to be dirty.
        QTest::addColumn<bool>("keepClean");
        QTest::addColumn<bool>("suspended");
        QTest::addColumn<bool>("dirty");
        // clang-format off
        QTest::newRow("marks") << false << false << true;
        QTest::newRow("keepClean") << true << false << false;
        QTest::newRow("loading") << false << true << false;
        // clang-format on
    }
    void shiftReferencesInSheets()
    {
        QFETCH(bool, keepClean);
        QFETCH(bool, suspended);
        QFETCH(bool, dirty);
        CWorkbook book;
        CSheet* edited = book.insertSheet("S", -1);
        CSheet* other = book.insertSheet("T", -1);
        putFormula(edited, "A1", "A5");
        putFormula(edited, "A10", "A5"); // inside the area the caller moves itself
        // The lower-case s must still be taken for sheet S, so this reference is expected to move.
        putFormula(other, "B1", "A5", "s");
        putFormula(other, "B2", "A5"); // T's own A5
        auto* link = new CHyperlink(other->cell(1, 1));
        QVERIFY(link->setTargetText("=S!A5"));
        other->hyperlinks().push_back(link);
        // Both conditions read A5, but A1 lies outside the shifted area A3:C10 and A4 inside it,
        // so just the first may change.
        CSheetConditioning* outside = conditioningAt(edited->cell(1, 1), "=A5>0");
        CSheetConditioning* inside = conditioningAt(edited->cell(1, 4), "=A5>0");
        edited->cell(1, 1).setConditionings(new ConditioningList{outside});
        edited->cell(1, 4).setConditionings(new ConditioningList{inside});

        if (suspended)
            book.suspendViewUpdates();
        const std::vector<CSheet*> sheets{edited, other};
        // The area moves down by 2, so a reference to A5 becomes A7. Formulas that stand inside
        // the area are left to the caller, which is why A10 must keep A5.
        edited->shiftReferencesInSheets(sheets, rangeAt("A3:C3"), rangeAt("A3:C10"), 2, keepClean);

        QCOMPARE(firstReference(edited, "A1"), cellAt("A7"));
        QCOMPARE(firstReference(edited, "A10"), cellAt("A5"));
        QCOMPARE(firstReference(other, "B1"), cellAt("A7"));
        QCOMPARE(firstReference(other, "B2"), cellAt("A5"));
        QCOMPARE(book.isCellDirty(edited->cell(1, 1)), dirty);
        QCOMPARE(book.isCellDirty(other->cell(2, 1)), dirty);
        QVERIFY(!book.isCellDirty(other->cell(2, 2)));
        QVERIFY(!book.isCellDirty(edited->cell(1, 10)));
        QCOMPARE(link->targetText(other->cell(1, 1)), QString("='S'!A7"));
        QCOMPARE(outside->formula()->workbookText(), QString("=A7>0"));
        QCOMPARE(inside->formula()->workbookText(), QString("=A5>0"));
    }

    void formulaSeenFromAskingCells_data()
    {
        QTest::addColumn<QString>("asking");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("anchor") << "B2" << 0 << 0 << "=A1+$A$1";
        QTest::newRow("below right") << "C4" << 1 << 2 << "=B3+$A$1";
        QTest::newRow("above left") << "A1" << -1 << -1 << "=#REF!+$A$1";
        // clang-format on
    }
    void formulaSeenFromAskingCells()
    {
        QFETCH(QString, asking);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QString, text);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CHyperlink link(s->cell(2, 2));
        CFormula formula(&book, s, 0);
        QVERIFY(CFormula::parse(formula, "=A1+$A$1", false));
        CellAddress at = 0;
        QVERIFY(parseCellAddress(asking, at));
        const Cell cell{s, at};
        QCOMPARE(link.offsetTo(cell), (CellOffset{columns, rows}));
        QCOMPARE(link.formulaTextAt(cell, formula), text);
    }

    void deletedRowsMoveReferencesUp()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        putFormula(s, "A1", "A8");
        putFormula(s, "B1", "A2");
        // A negative count pulls references up: A8 becomes A6. A2 lies above the area, so B1 keeps
        // it and is not marked dirty.
        s->shiftReferencesInSheets({s}, rangeAt("A3:C4"), rangeAt("A3:C8"), -2, false);
        QCOMPARE(firstReference(s, "A1"), cellAt("A6"));
        QCOMPARE(firstReference(s, "B1"), cellAt("A2"));
        QVERIFY(!book.isCellDirty(s->cell(2, 1)));
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it.
QTEST_MAIN(TestSheetContents)
#include "tst_sheet_contents.moc"
