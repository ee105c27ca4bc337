/*
 * Exercises the places where CWorkbook meets other objects: control hooks, conditionings, the
 * pivot filter popup, validation, pivot caches, renames and the progress bar. Small subclasses
 * record what the workbook tells them, or switch one of its hooks off. Most tests attach objects
 * straight to a sheet's lists, make one workbook call and read the result back from those objects.
 * The language is set to English before the first test, because message texts are compared word
 * for word.
 */
#include "core/localization/localization.h"
#include "core/ui/progress_stepper.h"
#include "sheet/chart/chart.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_field_filter.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/rules/conditioning.h"
#include "sheet/rules/hyperlink.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/clipboard_error_text.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/pivot_filter_target.h"
#include "sheet/workbook/workbook.h"

#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QtTest>

using namespace KS;

namespace {

// Keeps the new name it is told, so the rename test can see that charts are reached.
class Chart : public CChart
{
public:
    explicit Chart(CSheet* sheet) : CChart(sheet) {}
    void renameSheet(const QString&, const QString& newName) override { renamedTo = newName; }
    QString renamedTo;
};

// Passes a first rule, then fails at the attached cells whose own value is "bad".
CValidationConstraint* failingOnBad(const Cell& anchor)
{
    auto* constraint = new CValidationConstraint(anchor);
    // The rule is written from the anchor's point of view: anchored at column 1, row 1 it reads
    // =A1<>"bad". Other cells that share the constraint are judged by their own value.
    const QString self = cellAddressText(anchor.address, false, false);
    QString error;
    // The first rule holds everywhere, so a failure is reported as rule 1 and not 0, which shows
    // that the index is really passed on. qFatal is used because QVERIFY returns nothing and
    // cannot stand in a function with a result.
    if (!constraint->addRule("=TRUE", "=\"never\"", {ValidationTarget{anchor.address, 0, 0}}, error) ||
        !constraint->addRule("=" + self + "<>\"bad\"", "=\"bad value\"",
                             {ValidationTarget{anchor.address, 0, 0}}, error))
        qFatal("constraint in test does not compile");
    return constraint;
}

// The condition is =TRUE, so it holds whatever the sheet contains.
CSheetConditioning* hidingSheet(const Cell& home)
{
    QString error;
    return CSheetConditioning::create(home, "=TRUE", home.sheet->workbook()->culture(), 0, error);
}

// Switches conditionings off through the virtual hook, to show that the workbook asks it before
// looking at the cells.
class NoConditionings : public CWorkbook
{
public:
    bool conditioningsEnabled() const override { return false; }
};

// Remembers the last field and cell and counts the loads, so a test can tell a popup that was not
// loaded from one loaded without a field.
class Popup : public IPivotFilterPopup
{
public:
    void load(CPivotFieldFilter* f, const Cell& c) override
    {
        ++loads;
        field = f;
        cell = c;
    }
    int loads = 0;
    CPivotFieldFilter* field = nullptr;
    Cell cell;
};

} // namespace

class TestWorkbookHooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    void neutralDefaults()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        // No hook is overridden here, so each call must give its neutral answer: zeros, empty
        // lists and texts, an empty range.
        QCOMPARE(book.radioGroupState(s, 1, 1), std::make_pair(0, 0));
        const RadioGroupItems radio = book.radioGroupItems(s, 1, 1);
        QVERIFY(radio.items.isEmpty());
        QCOMPARE(radio.selected, 0);
        const CheckBoxState check = book.checkBoxState(s, 1, 1);
        QVERIFY(check.caption.isEmpty());
        QCOMPARE(check.state, 0);
        QCOMPARE(book.attachmentLayout(s, 1, 1, QRect(0, 0, 10, 10), QFont(), 0), std::make_pair(0, 0));
        const ScrollBarState bar = book.scrollBarState(s, 1, 1);
        QCOMPARE(bar.minimum + bar.maximum + bar.value, 0.0);
        QCOMPARE(book.dataSourceAskQst(s, "Anything"), RangeRef());
        // The neutral answer to a click is true, not false.
        QVERIFY(book.attachmentClicked(s->cell(1, 1), 0, 0, 0));
        ScrollBarState state;
        QString message;
        // Scroll bar input gets 1 as its neutral result.
        QCOMPARE(book.acceptScrollBarInput(s->cell(1, 1), 0, state, message, 2.0), 1);
    }

    void sheetConditionings()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        QVERIFY(!book.hasSheetConditioning(s));
        s->cell(2, 2).setConditionings(new ConditioningList{hidingSheet(s->cell(2, 2))});
        QVERIFY(book.hasSheetConditioning(s));
        // The answer is given per sheet: a new sheet in the same workbook has no conditioning.
        QVERIFY(!book.hasSheetConditioning(book.insertSheet("T", -1)));

        NoConditionings off;
        CSheet* t = off.insertSheet("S", -1);
        // Same setup as above, so the different answer can only come from the hook.
        t->cell(2, 2).setConditionings(new ConditioningList{hidingSheet(t->cell(2, 2))});
        QVERIFY(!off.hasSheetConditioning(t));
    }

    void showPivotFilter()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        // A page field whose cache field has items, and its filter.
        auto cache = std::make_shared<CPivotCacheDefinition>(&book, 1);
        auto cacheField = std::make_shared<CPivotCacheField>("F");
        cacheField->hasItems = true;
        cache->fields.push_back(cacheField);
        auto* table = new CPivotTable(s, "P");
        table->setCacheDefinition(cache);
        // One pivot field to go with the one cache field; the filter below is built for index 0,
        // which refers to both.
        table->pivotFields.push_back(std::make_unique<PivotField>());
        table->pivotFields[0]->axis = PivotAxisPage;
        table->filters.push_back(std::make_unique<CPivotFieldFilter>(table, 0));
        s->pivotTables().push_back(table);
        // Borrowed pointer; the table's filter list keeps the object alive.
        CPivotFieldFilter* field = table->filters[0].get();
        // Marks the cell at column 1, row 1 as the page filter of the field.
        auto* page = new CPivotCellInfo(table);
        page->kind = CPivotCellInfo::KindPageFilter;
        page->cacheField = cacheField.get();
        s->store().pivotCells.set(1, 1, page);
        // Names the same cache field but leaves the kind at its default, so only the kind
        // separates the two cells.
        auto* plain = new CPivotCellInfo(table);
        plain->cacheField = cacheField.get();
        s->store().pivotCells.set(1, 2, plain);

        Popup popup;
        // Nothing is stored for this cell, so the popup must not be loaded at all.
        book.showPivotFilter(s->cell(1, 3), &popup);
        QCOMPARE(popup.loads, 0);
        // From the cell's cache field the workbook has to find the table's own filter object and
        // hand over that very pointer.
        book.showPivotFilter(s->cell(1, 1), &popup);
        QCOMPARE(popup.loads, 1);
        QCOMPARE(popup.field, field);
        QCOMPARE(popup.cell.address, s->cell(1, 1).address);
        // The popup is loaded here too, but with a null field. The previous load left a field
        // behind, so the null proves that it was passed this time.
        book.showPivotFilter(s->cell(1, 2), &popup);
        QCOMPARE(popup.loads, 2);
        QVERIFY(!popup.field);
    }

    void clipboardErrorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("ok") << 0 << "OK";
        QTest::newRow("6 shares 5") << 6 << "Cannot paste multiple selections.";
        // Column 4095 is FAM in letters: F, A and M count 6, 1 and 13, and 6*676 + 1*26 + 13 =
        // 4095.
        QTest::newRow("10 shares 8") << 10 << "Cannot read data beyond the column No. 4095 (FAM) or line No. 1048575.";
        QTest::newRow("first pattern code") << 11 << "Cannot paste data because the destination crosses a table.";
        QTest::newRow("last pattern code") << 19 << "Cannot add lines/elements.";
        // One past the last known code: the fallback text carries the number itself, as it does
        // for negative codes.
        QTest::newRow("unknown") << 20 << "Unkwown error: 20";
        QTest::newRow("negative") << -2 << "Unkwown error: -2";
        // clang-format on
    }
    void clipboardErrorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(clipboardErrorText(code), text);
    }

    void invalidCellsAndErrorMarks()
    {
        CWorkbook book;
        CSheet* first = book.insertSheet("A", -1);
        CSheet* second = book.insertSheet("B", -1);
        CValidationConstraint* check = failingOnBad(first->cell(1, 1));
        first->validations().add(check);
        // Four cells share one constraint and only row 3 gets "bad", so a single entry may come
        // from this sheet.
        for (int row = 1; row <= 4; ++row)
            first->cell(1, row).setValidationConstraint(check);
        first->setCellInput("bad", 1, 3);
        CValidationConstraint* other = failingOnBad(second->cell(2, 2));
        second->validations().add(other);
        second->cell(2, 2).setValidationConstraint(other);
        second->setCellInput("bad", 2, 2);
        // Run once the constraints are attached to their cells, so that the index covers all of
        // them.
        CValidationConstraint::rebuildCellIndex(first->validations());
        CValidationConstraint::rebuildCellIndex(second->validations());

        // Results follow the order of the sheets: the entry from "A" comes first, then the one
        // from "B".
        const std::vector<InvalidCell> invalid = book.invalidCells();
        QCOMPARE(invalid.size(), size_t(2));
        QCOMPARE(invalid[0].cell.sheet, first);
        QCOMPARE(invalid[0].cell.address, first->cell(1, 3).address);
        QCOMPARE(invalid[0].constraint, check);
        QCOMPARE(invalid[0].rule, 1);
        QCOMPARE(invalid[1].cell.sheet, second);

        QVERIFY(book.isCellInError(first->cell(1, 3)));
        // Same constraint but a good value; the next cell has no constraint at all.
        QVERIFY(!book.isCellInError(first->cell(1, 2)));
        QVERIFY(!book.isCellInError(first->cell(5, 5)));
        // While an update is open no cell is reported in error, even one that fails its rule.
        book.beginUpdate();
        QVERIFY(!book.isCellInError(first->cell(1, 3)));
        // Closes the update without recalculating, to balance the begin.
        book.endUpdate(RecalcNone, false);
    }

    void pivotCachesFollowTheirTables()
    {
        CWorkbook book;
        CSheet* a = book.insertSheet("A", -1);
        CSheet* b = book.insertSheet("B", -1);
        CSheet* c = book.insertSheet("C", -1);
        // Both caches name sheet "C" as their source; the rename further down relies on it.
        for (int id : {1, 2}) {
            auto cache = std::make_shared<CPivotCacheDefinition>(&book, id);
            cache->source.sheetName = "C";
            book.pivotCaches().push_back(cache);
        }
        // The table finds its cache by id, so the caches must be in the workbook before this runs.
        auto addTable = [&book](CSheet* s, int id) {
            auto* table = new CPivotTable(s, "P");
            table->setCacheDefinition(book.pivotCacheById(id));
            s->pivotTables().push_back(table);
        };
        addTable(a, 1);
        addTable(b, 2);
        addTable(c, 2);
        // Cache 2 serves the tables on "B" and "C", cache 1 only the one on "A".
        QCOMPARE(book.pivotCacheById(2)->pivotTables().size(), size_t(2));

        // Takes the only table of cache 1 with it, so that cache has to go, while cache 2 stays.
        book.removeSheet(a, 0);
        QVERIFY(!book.pivotCacheById(1));
        QVERIFY(book.pivotCacheById(2));
        book.removeSheet(b, 1); // kept aside, its table no longer counts
        QCOMPARE(book.pivotCacheById(2)->pivotTables().size(), size_t(1));

        // A cache holds its source sheet as text, so a rename must rewrite it or the source would
        // no longer be found.
        book.renameSheet(c, "Data", nullptr, true);
        QCOMPARE(book.pivotCacheById(2)->source.sheetName, QString("Data"));

        // Gives clear() a cached list to drop, besides the caches.
        book.listValueCache().insert(RangeRef(c, 4097, 4097), {"x"});
        book.clear();
        QVERIFY(book.pivotCaches().empty());
        QVERIFY(book.listValueCache().isEmpty());
    }

    void renameReachesSheetObjects()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        CSheet* t = book.insertSheet("T", -1);
        // From here on, objects of several kinds are placed on "T", each referring to "S" or, like
        // the chart, needing word of the rename. Each is checked separately because each is kept
        // in a different list.
        auto* link = new CHyperlink(t->cell(1, 1));
        QVERIFY(link->setTargetText("=S!A1"));
        t->hyperlinks().push_back(link);
        // Read from a cell on "T", so the sheet name in the text is what leads it to "S".
        CDataSource* choices = CDataSource::fromText("S!A1:A3", t->cell(1, 2));
        t->dataSources().push_back(choices);
        auto* rule = new LockFormulaEntry(t->cell(1, 3));
        QString error;
        QVERIFY(rule->condition.setFromText(CConditionalFormula::Expression, 0, "=S!A1>0", QString(), error));
        t->lockRules().push_back(rule);
        auto* constraint = new CValidationConstraint(t->cell(1, 4));
        // Added with a plain reference first, to obtain a rule whose condition can then be
        // replaced.
        QVERIFY(constraint->addRule("=A1>0", "=\"x\"", {}, error));
        // Constraint rules refuse sheet names when typed; files may still carry them.
        QVERIFY(CFormula::parse(*constraint->rules.front().condition, "=S!A1>0", false));
        t->validations().add(constraint);
        auto* hiding = new CSheetConditioning(t->cell(1, 5));
        // An empty formula is installed first, because parse fills an existing object.
        hiding->setFormula(std::make_unique<CFormula>(&book, nullptr, 0));
        QVERIFY(CFormula::parse(*hiding->formula(), "=S!A1>0", false));
        t->cell(1, 5).setConditionings(new ConditioningList{hiding});
        auto* chart = new Chart(t);
        t->charts().push_back(chart);

        // Something must be cached beforehand, or the last check would pass without proving
        // anything.
        book.listValueCache().insert(RangeRef(s, 4097, 4097), {"x"});
        // Every text read back below must now carry the new name, for example =S!A1>0 becomes
        // =Renamed!A1>0.
        book.renameSheet(s, "Renamed", nullptr, true);
        QCOMPARE(link->targetText(t->cell(1, 1)), QString("=Renamed!A1"));
        QCOMPARE(choices->name, QString("Renamed"));
        QCOMPARE(rule->firstOperandText(book.culture(), 0, t->cell(1, 3), true), QString("=Renamed!A1>0"));
        QCOMPARE(constraint->rules.front().conditionText(t->cell(1, 4)), QString("=Renamed!A1>0"));
        QCOMPARE(hiding->formula()->workbookText(), QString("=Renamed!A1>0"));
        QCOMPARE(chart->renamedTo, QString("Renamed"));
        // The full recalculation that ends the rename drops the cached lists.
        QVERIFY(book.listValueCache().isEmpty());
    }

    void progressGoesToTheStepper()
    {
        CWorkbook book;
        book.beginProgress(4); // no stepper: nothing happens
        book.progressStep();

        QWidget parent;
        KSUI::CProgressStepper stepper(&parent);
        QProgressBar& bar = *stepper.progressBar();
        book.setProgressStepper(&stepper);
        // Four stages share the bar's 1000 units, 250 for each.
        book.beginProgress(4);
        QCOMPARE(bar.maximum(), 1000);
        QCOMPARE(bar.value(), 0);
        book.nextProgressStage();
        QCOMPARE(bar.value(), 250);
        // Splits the second stage into 5 steps of 50 units, so the loop goes from 250 to 250 +
        // 5*50 = 500.
        book.startProgressSteps(5);
        for (int i = 0; i < 5; ++i)
            book.progressStep();
        QCOMPARE(bar.value(), 500);
        book.hideProgress();
        // The parent is never shown, so the check reads the bar's own hidden state and not whether
        // it can be seen on screen.
        QVERIFY(bar.isHidden());
    }
};

QTEST_MAIN(TestWorkbookHooks)
#include "tst_workbook_hooks.moc"
