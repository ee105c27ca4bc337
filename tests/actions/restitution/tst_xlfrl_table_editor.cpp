// The table entries editor of Excel restitutions: its model's cells, adding and
// removing rows, the sort colour, clicks that open editors or ask for dialogs,
// and a screenshot.
#include "actions/compartments/sort_info_edit_dialog.h"
#include "actions/restitution/xlfrl_table_editor.h"
#include "admin/tables/table_data_dialog.h"
#include "support/widget_env.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// One table with two columns and one view without columns. The sort tests rely on the names Id and
// Amount, and the list test on the order, with the view last.
std::vector<KS::Table> tables()
{
    KS::Table sales;
    sales.name = QStringLiteral("Sales");
    sales.type = KS::TableTypeTable;
    sales.columns = {{QStringLiteral("Id"), QStringLiteral("int")},
                     {QStringLiteral("Amount"), QStringLiteral("decimal")}};
    KS::Table view;
    view.name = QStringLiteral("ByCity");
    view.type = KS::TableTypeView;
    return {sales, view};
}

// The other fields keep their defaults; a row made here has no sort order, which the model shows
// as a light grey sort cell.
KS::XLFrlTableEntry entry(const QString& name, const QString& sheet)
{
    KS::XLFrlTableEntry e;
    e.Name = name;
    e.SheetName = sheet;
    return e;
}

// visualRect() is in viewport coordinates, so the clicks must go to view->viewport() and not to
// the view itself. The view has to be shown and laid out first.
QPoint centre(QTableView* view, int row, int column)
{
    return view->visualRect(view->model()->index(row, column)).center();
}

} // namespace

// The tests address the columns by number: 0 is the table or view, 1 the icon that opens the
// table's data, 2 the sheet name, 3 the sort order and 4 the icon that removes the row.
class TestXLFrlTableEditor : public QObject
{
    Q_OBJECT
private slots:
    void modelCells()
    {
        KSUI::XLFrlTableModel model({entry("Sales", "Data")}, tables());
        // Watches the model from here to the end of the test and reports broken model rules as
        // test failures, so the changes, additions and removals below are checked as well.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList headers;
        for (int c = 0; c < 5; ++c)
            headers << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(headers, QStringList({"Table/View", "", "Excel sheetname", "Sorting order", ""}));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Sales"));
        // The cell can be edited according to its flags, yet it has no EditRole value; the name is
        // read through the display role.
        QVERIFY(!model.index(0, 0).data(Qt::EditRole).isValid());
        QCOMPARE(model.index(0, 2).data(Qt::EditRole).toString(), QStringLiteral("Data"));
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("A Z"));
        QCOMPARE(model.index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
        QVERIFY(!model.index(0, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!model.index(0, 4).data(Qt::DecorationRole).value<QIcon>().isNull());
        // 132 is Qt::AlignCenter: AlignVCenter (128) plus AlignHCenter (4).
        QCOMPARE(model.index(0, 4).data(Qt::TextAlignmentRole).toInt(), 132);
        QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsEnabled | Qt::ItemIsEditable);
        QCOMPARE(model.flags(model.index(0, 3)), Qt::ItemIsEnabled);
        QVERIFY(model.setData(model.index(0, 2), QStringLiteral("Sheet2"), Qt::EditRole));
        // Writing is refused for the sort column, which setSorting() changes instead, and for a
        // role other than EditRole, even in an editable column.
        QVERIFY(!model.setData(model.index(0, 3), QStringLiteral("x"), Qt::EditRole));
        QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("x"), Qt::DisplayRole));
        QCOMPARE(model.entries()[0].SheetName, QStringLiteral("Sheet2"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setSorting(model.index(0, 0), {{QStringLiteral("Id"), true}});
        QCOMPARE(model.index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
        // setSorting() was given an index in column 0, but the change is announced for column 3 of
        // that row, where the colour is shown.
        QCOMPARE(changed.first().at(0).value<QModelIndex>(), model.index(0, 3));
        model.addRow();
        QCOMPARE(model.index(1, 0).data().toString(), QString());
        QCOMPARE(model.index(1, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
        QVERIFY(!model.entries()[1].QuotePlusMinusStrings);
        QVERIFY(model.removeRow(0));
        // There are two rows before the removals. Row 0 goes, row 3 is out of range and is
        // refused, so one row is left.
        QVERIFY(!model.removeRow(3));
        QCOMPARE(model.rowCount(), 1);
    }

    void dataCellOpensTheTableData()
    {
        KSUI::XLFrlTableWidget w({entry("Sales", "Data"), entry("", "Empty")}, tables());
        w.resize(700, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList shown;
        // Rejects whatever dialog opens, so that a click cannot leave the test waiting in a modal
        // loop, and notes the title and line count of data dialogs.
        KSTest::ModalAnswerer answer([&](QWidget* dialog) {
            if (auto* data = qobject_cast<KSUI::TableDataDialog*>(dialog))
                shown << QStringLiteral("%1 %2").arg(data->windowTitle()).arg(data->lineCount()->value());
            static_cast<QDialog*>(dialog)->reject();
        });
        // Without a login the pull gives nothing: the dialog opens empty.
        QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, centre(w.view(), 0, 1));
        QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, centre(w.view(), 1, 1));
        // Two clicks give one text, because the second row has no table name and opens nothing.
        // The text is the title "Sales 0/0" followed by the line count, 100.
        QCOMPARE(shown, QStringList{"Sales 0/0 100"});
    }

    // The sort cell opens the sort editor on the row's table; what it accepts
    // becomes the row's sort order, a cancel keeps the old one, and a row
    // without a known table opens nothing.
    void sortCellEditsTheRowsSortOrder_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QStringList>("sorted");
        // Directions are read back as numbers. Id keeps its stored false, so "Id 0", and the newly
        // inserted Amount gets "Amount 1".
        QTest::newRow("accepted") << true << QStringList{"Id 0", "Amount 1"};
        QTest::newRow("cancelled") << false << QStringList{"Id 0"};
    }
    void sortCellEditsTheRowsSortOrder()
    {
        QFETCH(bool, accept);
        QFETCH(QStringList, sorted);
        KS::XLFrlTableEntry sales = entry("Sales", "Data");
        sales.Sorting = {{QStringLiteral("Id"), false}};
        // Three cases: a known table with a sort order, a name that tables() does not contain, and
        // an empty name.
        KSUI::XLFrlTableWidget w({sales, entry("Gone", "Old"), entry("", "Empty")}, tables());
        w.resize(700, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList opened;
        KSTest::ModalAnswerer answer([&](QWidget* dialog) {
            auto* editor = qobject_cast<KSUI::SortInfoEditDialog*>(dialog);
            if (!editor) {
                static_cast<QDialog*>(dialog)->reject();
                return;
            }
            QStringList shown;
            // Read before the insertion below, so it records what the editor started with: the
            // row's stored column, Id.
            for (const KS::SortEntry& e : editor->sortInfos())
                shown << e.column;
            opened << shown.join(QLatin1Char(','));
            QAbstractItemModel* columns = editor->columnList()->model();
            const QModelIndexList amount = columns->match(columns->index(0, 0), Qt::DisplayRole,
                                                          QStringLiteral("Amount"), 1, Qt::MatchExactly);
            QCOMPARE(amount.size(), 1);
            // Amount is inserted in both cases, so the cancelled row shows that a change already
            // made in the editor is thrown away.
            editor->insertSortInfo(amount.first());
            if (accept)
                editor->buttonBox()->button(QDialogButtonBox::Ok)->click();
            else
                editor->reject();
        });
        for (int row = 0; row < 3; ++row)
            QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, centre(w.view(), row, 3));
        // The wait allows the editor to open after the click has returned. A single "Id" also
        // shows that rows 1 and 2 opened no editor.
        QTRY_COMPARE_WITH_TIMEOUT(opened, QStringList{"Id"}, 5000);
        QStringList read;
        // A named copy keeps the rows alive while the loop below holds references into them.
        const std::vector<KS::XLFrlTableEntry> entries = w.entries();
        for (const KS::SortEntry& e : entries[0].Sorting)
            read << QStringLiteral("%1 %2").arg(e.column).arg(int(e.direction));
        QCOMPARE(read, sorted);
        // Yellow holds for both data rows, as the original order by Id is still there after a
        // cancel.
        QCOMPARE(w.model()->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
        QVERIFY(entries[1].Sorting.empty());
    }

    void clicks()
    {
        KSUI::XLFrlTableWidget w({entry("Sales", "Data"), entry("", "Empty")}, tables());
        w.resize(700, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        KSUI::XLFrlTableView* view = w.view();
        // The sort editor the first click opens is cancelled.
        KSTest::ModalAnswerer cancel([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
        QSignalSpy sort(view, &KSUI::XLFrlTableView::shouldOpenSortInfoEditDialog);
        QSignalSpy data(view, &KSUI::XLFrlTableView::shouldOpenTableDialog);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(view, 0, 3));
        // The view sends its signal for this row too, although its table name is empty; whether a
        // dialog follows is decided outside the view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(view, 1, 1));
        QCOMPARE(sort.size(), 1);
        QCOMPARE(sort.first().at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(data.size(), 1);
        // One click on the sheet name edits it, starting from the current name.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(view, 1, 2));
        auto* line = qobject_cast<QLineEdit*>(view->indexWidget(w.model()->index(1, 2)));
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("Empty"));
        // One click on the table opens the list; a choice is written at once.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(view, 1, 0));
        auto* combo = qobject_cast<QComboBox*>(view->indexWidget(w.model()->index(1, 0)));
        QVERIFY(combo);
        QTRY_VERIFY_WITH_TIMEOUT(combo->view()->isVisible(), 5000);
        // Two tables give three entries, since one entry stands before them. Index 2 is therefore
        // the second one, ByCity.
        QCOMPARE(combo->count(), 3);
        combo->hidePopup();
        combo->setCurrentIndex(2);
        // setCurrentIndex() does not send activated(), which Qt keeps for a user's choice, so the
        // test sends it by hand.
        emit combo->activated(2);
        QCOMPARE(w.entries()[1].Name, QStringLiteral("ByCity"));
        QCOMPARE(w.entries()[1].SheetName, QStringLiteral("Empty"));
        // "Add" appends an empty row; the clear icon removes a row at once.
        w.findChild<QPushButton*>()->click();
        QCOMPARE(w.entries().size(), size_t(3));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(view, 0, 4));
        // Three rows become two. Sales was at the top, so ByCity moves up to row 0.
        QCOMPARE(w.entries().size(), size_t(2));
        QCOMPARE(w.entries()[0].Name, QStringLiteral("ByCity"));
    }

    void screenshot()
    {
        KS::XLFrlTableEntry sorted = entry("Sales", "Data");
        sorted.Sorting = {{QStringLiteral("Id"), true}};
        // The three rows put a sorted table, an unsorted view and an empty row into one picture.
        KSUI::XLFrlTableWidget w({sorted, entry("ByCity", "Cities"), entry("", "")}, tables());
        w.resize(700, 260);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString dir = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()) + "/screenshots";
        // Saving an image does not create folders, so the path is made first.
        QDir().mkpath(dir);
        QVERIFY(w.grab().save(dir + "/xlfrl_table_editor.png"));
    }

private:
    // A plain member is enough here: QTEST_MAIN creates the application before it creates the test
    // object.
    KSTest::WidgetEnv m_env;
};

QTEST_MAIN(TestXLFrlTableEditor)
#include "tst_xlfrl_table_editor.moc"
