// The pivot filter popup on real pivot tables: search, "(All)", single and
// multiple modes, OK enabling, sorting with one undo step, and its opening from
// the grid's pivot buttons.

#include "core/localization/localization.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_field_filter.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/store/pivot_cell_info.h"
#include "ui/sheetview/input_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

using namespace GridTest;

namespace {

// Regions and products with amounts, a pivot table of the amounts by region
// (row field) filtered by product (page field) on the "Report" sheet.
class PivotQuestionBook : public QuestionBook
{
public:
    // Records the text of each change to a pivot filter, so tests can count the undo steps and
    // read their names.
    void pivotFilterChanged(const Cell&, const QString& text) override { undoSteps << text; }
    QStringList undoSteps;
};

// Tests address two cells of the finished report, column first: (1, 5) is the row field's caption
// in A5, and (2, 3) is the page field's value in B3, above the table.
struct PivotFixture
{
    PivotFixture()
    {
        // A static local runs once per process, on the first fixture only. Texts such as "Grand
        // Total" are compared in English, so a test that switches the language must switch it back
        // itself.
        static const bool english = CLocalization::instance().setLanguageExact(QStringLiteral("en"));
        Q_UNUSED(english)
        data = book.insertSheet("Data", -1);
        report = book.insertSheet("Report", -1);
        const QStringList rows = {"Region;Product;Amount", "East;Pen;10", "West;Pen;20", "East;Ink;5",
                                  "North;Ink;3",           "West;Ink;7",  "East;Pad;1"};
        // Columns and rows of a sheet count from 1, the lists from 0. The seven lines fill A1:C7,
        // the same range the cache gets as its source below.
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList cells = rows[r].split(';');
            for (int c = 0; c < cells.size(); ++c)
                data->setCellInput(cells[c], c + 1, r + 1);
        }
        auto cache = std::make_shared<CPivotCacheDefinition>(&book, 1);
        cache->source.first = makeCellAddress(1, 1);
        cache->source.last = makeCellAddress(3, 7);
        cache->source.sheetName = "Data";
        book.pivotCaches().push_back(cache);
        auto table = std::make_unique<CPivotTable>(report, "xl/pivotTables/pivotTable1.xml");
        // The x and fld numbers count the source columns from 0: 0 is Region on the rows, 1 is
        // Product as the page field and 2 is Amount, which is summed.
        const QString xml =
            "<pivotTableDefinition xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "name=\"PT\" cacheId=\"1\" compact=\"0\" compactData=\"0\">"
            "<location ref=\"A5\" firstHeaderRow=\"1\" firstDataRow=\"1\" firstDataCol=\"1\" "
            "rowPageCount=\"1\" colPageCount=\"1\"/>"
            "<pivotFields count=\"3\"><pivotField axis=\"axisRow\" showAll=\"0\"/>"
            "<pivotField axis=\"axisPage\" showAll=\"0\"/><pivotField dataField=\"1\"/>"
            "</pivotFields><rowFields count=\"1\"><field x=\"0\"/></rowFields>"
            "<pageFields count=\"1\"><pageField fld=\"1\" hier=\"-1\"/></pageFields>"
            "<dataFields count=\"1\"><dataField name=\"Sum of Amount\" fld=\"2\"/></dataFields>"
            "</pivotTableDefinition>";
        // A constructor cannot end the running test, so the outcome is kept in a field for the
        // test to verify.
        ok = table->readDefinition(xml.toUtf8(), nullptr, false) == 0;
        // release() ends the unique_ptr's ownership; from here on the sheet's list holds the
        // table.
        report->pivotTables().push_back(table.release());
        book.setActiveSheet(report);
        book.recalc(RecalcAll, false);
    }
    // Column A of the laid-out rows below the row-field caption (A5).
    QStringList regions() const
    {
        // Stops at the first empty cell or at the total. With no filter, rows 6 to 8 hold East,
        // North and West, and row 9 ends the loop.
        QStringList list;
        for (int row = 6; row < 12; ++row) {
            QColor colour;
            const QString text = report->cell(1, row).formattedText(colour);
            if (text.isEmpty() || text == QLatin1String("Grand Total"))
                break;
            list << text;
        }
        return list;
    }
    // Gives null for a cell without a pivot header, so callers that need a filter should check the
    // result.
    CPivotFieldFilter* filterAt(int column, int row) const
    {
        const CPivotCellInfo* info = report->cell(column, row).pivotHeader();
        return info ? info->filterField() : nullptr;
    }
    // Texts of the items not hidden by a search, in list order. The "(All)" entry is separate from
    // the numbered items and is not included.
    QStringList shown(const CCheckableListWidget* list) const
    {
        QStringList texts;
        for (int i = 0; i < list->itemCount(); ++i) {
            if (!list->item(i)->isHidden())
                texts << list->item(i)->text(0);
        }
        return texts;
    }

    PivotQuestionBook book;
    CSheet* data = nullptr;
    CSheet* report = nullptr;
    bool ok = false;
};

} // namespace

// Most tests work the popup through its methods without showing it. Each round begins with
// openFor(), because OK closes the popup and clears its filter.
class TestPivotFilterPopup : public QObject
{
    Q_OBJECT

private slots:
    void rowFieldSearchAndAll()
    {
        PivotFixture p;
        QVERIFY(p.ok);
        QCOMPARE(p.regions(), (QStringList{"East", "North", "West"}));
        CPivotFilterPopup popup;
        popup.openFor(p.filterAt(1, 5), p.report->cell(1, 5));
        CCheckableListWidget* list = popup.list();
        QCOMPARE(p.shown(list), (QStringList{"East", "North", "West"}));
        // A row field offers the sort tool bar and no multiple selection box; for a page field it
        // is the other way round.
        QVERIFY(!popup.toolBar()->isHidden());
        QVERIFY(popup.multipleBox()->isHidden());
        QCOMPARE(list->topItem()->checkState(0), Qt::Checked);
        QCOMPARE(list->topItem()->text(0), QString("(All)"));

        // Searching hides the others; the top item then checks only the visible ones.
        popup.searchLine()->setText("st");
        // Applies the search directly. The text matches anywhere in an item: "st" is found at the
        // end of East and West, but not in North.
        popup.filterSelection("st");
        QCOMPARE(p.shown(list), (QStringList{"East", "West"}));
        QCOMPARE(list->topItem()->text(0), QString("(Select visible items)"));
        {
            KS::CLocalization::instance().setLanguageExact(QStringLiteral("fr"));
            popup.filterSelection("st");
            const QString french = list->topItem()->text(0);
            // English is restored before the comparison, since a failing QCOMPARE leaves the
            // function at once and would keep French for the tests that follow.
            KS::CLocalization::instance().setLanguageExact(QStringLiteral("en"));
            QCOMPARE(french, QStringLiteral("(Sélectionner les éléments visibles)"));
            popup.filterSelection("st");
        }
        list->topItem()->setCheckState(0, Qt::Unchecked);
        QCOMPARE(list->item(1)->checkState(0), Qt::Checked); // North, hidden, untouched
        // Item numbers include hidden items: East is 0, North 1, West 2. North is still checked,
        // yet OK is disabled, so only the visible items count for it.
        QVERIFY(!popup.okButton()->isEnabled());
        list->item(2)->setCheckState(0, Qt::Checked); // West
        QVERIFY(popup.okButton()->isEnabled());
        QCOMPARE(list->topItem()->checkState(0), Qt::PartiallyChecked);
        popup.onOkClicked();
        // The result joins the visible choice, West, with North, which kept its check mark while
        // hidden. Only East is filtered out.
        QCOMPARE(p.regions(), (QStringList{"North", "West"}));
        QCOMPARE(p.book.undoSteps, QStringList{"Filter"});
        QVERIFY(!popup.isVisible());
        QVERIFY(!popup.filter());

        // Every item checked removes the filter entirely.
        popup.openFor(p.filterAt(1, 5), p.report->cell(1, 5));
        QCOMPARE(list->topItem()->checkState(0), Qt::PartiallyChecked);
        list->topItem()->setCheckState(0, Qt::Checked);
        popup.onOkClicked();
        // An empty set of shown items means no filter at all, not that nothing is shown.
        QVERIFY(p.filterAt(1, 5)->shownItems.isEmpty());
        QCOMPARE(p.regions(), (QStringList{"East", "North", "West"}));
    }

    void pageFieldSingleMode()
    {
        PivotFixture p;
        CPivotFilterPopup popup;
        CPivotFieldFilter* filter = p.filterAt(2, 3);
        QVERIFY(filter);
        QVERIFY(!filter->pivotField()->multipleItemSelectionAllowed);
        popup.openFor(filter, p.report->cell(2, 3));
        CCheckableListWidget* list = popup.list();
        QVERIFY(popup.toolBar()->isHidden());
        QVERIFY(!popup.multipleBox()->isHidden());
        QVERIFY(!popup.multipleBox()->isChecked());
        // In single mode the items carry no check state, so the view draws no check boxes.
        QVERIFY(!list->item(0)->data(0, Qt::CheckStateRole).isValid());
        QCOMPARE(p.shown(list), (QStringList{"Ink", "Pad", "Pen"}));

        // OK without a click changes nothing.
        popup.onOkClicked();
        QVERIFY(p.book.undoSteps.isEmpty());
        QVERIFY(filter->shownItems.isEmpty());

        // A click picks one item.
        popup.openFor(filter, p.report->cell(2, 3));
        const QRect r = list->visualItemRect(list->item(0));
        popup.show();
        // Item rectangles are in the viewport's coordinates, so the click has to go to the
        // viewport and not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        popup.onOkClicked();
        QCOMPARE(p.book.undoSteps, QStringList{"Filter"});
        QColor colour;
        QCOMPARE(p.report->cell(2, 3).formattedText(colour), QString("Ink"));
        // Ink was sold in all three regions (5, 3 and 7), so picking it leaves every row in place.
        QCOMPARE(p.regions(), (QStringList{"East", "North", "West"}));
        QVERIFY(!filter->pivotField()->multipleItemSelectionAllowed);

        // Multiple mode brings the check boxes back as the field shows them; the
        // field's own flag (off) is what is stored.
        popup.openFor(filter, p.report->cell(2, 3));
        popup.multipleBox()->setChecked(true);
        QCOMPARE(list->item(0)->checkState(0), Qt::Checked);
        QCOMPARE(list->item(2)->checkState(0), Qt::Unchecked);
        list->item(2)->setCheckState(0, Qt::Checked);
        popup.onOkClicked();
        // Ink was already checked from the single choice and Pen was added, which makes two.
        QCOMPARE(p.filterAt(2, 3)->shownItems.size(), 2);
        QVERIFY(!filter->pivotField()->multipleItemSelectionAllowed);
    }

    void sortingIsOneUndoStep()
    {
        PivotFixture p;
        CPivotFilterPopup popup;
        popup.openFor(p.filterAt(1, 5), p.report->cell(1, 5));
        // Sorting takes effect at once, without OK, and is recorded under the same name as a
        // filter change.
        popup.sortDescending();
        QCOMPARE(p.regions(), (QStringList{"West", "North", "East"}));
        QCOMPARE(p.book.undoSteps, QStringList{"Filter"});
        QCOMPARE(int(p.filterAt(1, 5)->pivotField()->sortType), 2);
        popup.openFor(p.filterAt(1, 5), p.report->cell(1, 5));
        popup.sortAscending();
        QCOMPARE(p.regions(), (QStringList{"East", "North", "West"}));
        QCOMPARE(p.book.undoSteps.size(), 2);
    }

    void openedFromTheGrid()
    {
        PivotFixture p;
        // The popup is aligned to the cell's right edge and extends to the left. A wide first
        // column gives it room to stay inside the view.
        p.report->columns().setSize(1, 300);
        CWorkbookView frame(&p.book);
        frame.resize(800, 900);
        frame.show();
        frame.refresh();
        CSheetView* view = frame.sheetView();
        const CellPaintRecord* r = nullptr;
        for (const SheetPane& pane : view->panes()) {
            // The assignment inside the condition is intended: findCell() gives null for a pane
            // that does not draw the cell, and the search goes on to the next pane.
            if ((r = pane.findCell(1, 5)))
                break;
        }
        QVERIFY(r);
        // Four pixels in from the right edge at half height falls on the drop-down button. The hit
        // test below confirms this before the click relies on it.
        const QPoint button(r->cellRect.right() - 4, r->cellRect.center().y());
        HitTestResult hit;
        QVERIFY(view->hitTest(button.x(), button.y(), hit) & HitTestResult::HitPivotButton);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, button);
        CInplacePageFilter* popup = view->pageFilterEditor();
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->list()->itemCount(), 3);
        // Inside the view, its right edge at the cell's right edge, below the cell.
        QCOMPARE(popup->geometry().right() + 1, r->cellRect.right());
        QCOMPARE(popup->y(), r->cellRect.bottom());
        QVERIFY(view->rect().contains(popup->geometry()));
        QVERIFY(frame.grab().save(screenshotDir() + "/pivot_filter_popup.png"));
        // A second click on the same button only closes the popup.
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, button);
        // The click that closes the popup must not open it again, so both the popup and the view's
        // editor state are checked.
        QVERIFY(!popup->isVisible());
        QVERIFY(!view->isEditorOpen());
    }
};

QTEST_MAIN(TestPivotFilterPopup)
#include "tst_pivot_filter_popup.moc"
