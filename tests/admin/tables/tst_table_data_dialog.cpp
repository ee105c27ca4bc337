// The table data dialog and its button against the stand-in's table-data
// replies: columns, NULL cells, sorting and filtering, paging, and the button
// that only ever asks for a table of the cached list.
#include "admin/tables/table_data_dialog.h"
#include "admin/tables/table_data_model.h"
#include "core/ui/error_box.h"
#include "support/action_editor_env.h"
#include "ui/kit/filters/filterable_header_view.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QFont>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>

using KSTest::CannedReply;

namespace {

// Three columns; row 2 has a NULL cell and an element without text.
const QByteArray kSales = "OK\t57\t<R><Table><Column Name=\"Id\" Type=\"System.Int32\"/>"
                          "<Column Name=\"Shop\" Type=\"System.String\"/>"
                          "<Column Name=\"Amount\" Type=\"System.Decimal\"/></Table>"
                          "<Lines><L><C>1</C><C>Lyon</C><C>12.5</C></L>"
                          "<L><C>2</C><C N=\"1\"/><C></C></L>"
                          "<L><C>3</C><C>Brest &amp; &lt;Co&gt;</C></L></Lines></R>";

// Five lines in the reply but 57 in its header, so the title can tell rows received from rows in
// total. The single column shows that a new pull replaces the columns too.
const QByteArray kFiveRows = "OK\t57\t<R><Table><Column Name=\"Id\"/></Table><Lines>"
                             "<L><C>1</C></L><L><C>2</C></L><L><C>3</C></L><L><C>4</C></L><L><C>5</C></L>"
                             "</Lines></R>";

// Four short columns and an e-mail a little wider than a quarter of the view.
const QByteArray kStores =
    "OK\t2\t<R><Table><Column Name=\"Store\"/><Column Name=\"Region\"/>"
    "<Column Name=\"EMail\"/><Column Name=\"Manager\"/></Table><Lines>"
    "<L><C>Brussels</C><C>North</C><C>paul.martin@example.org</C><C>Paul Martin</C></L>"
    "<L><C>Paris</C><C>North</C><C>claire.dupont@example.org</C><C>Claire Dupont</C></L>"
    "</Lines></R>";

// A cell without data gives an empty string here, so a missing cell has to be tested on the index
// itself.
QStringList column(const QAbstractItemModel& model, int c)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, c).data().toString();
    return out;
}

} // namespace

// One environment serves all the tests, and init() puts back the reply, the request log and the
// error list that a test may have changed. The dialog pulls its data in its constructor, so
// replies and modal answers must be in place before one is created.
class TestTableDataDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ActionEditorEnv>();
        m_env->server.setClientTables({QStringLiteral("Sales"), QStringLiteral("Shops")});
    }
    void init()
    {
        // Scripted anew each time because some tests replace the reply with another one.
        m_env->server.script(1049, kSales);
        m_env->server.clearLog();
        m_env->widgets.errors.clear();
    }
    void cleanupTestCase() { m_env.reset(); }

    void showsColumnsRowsAndNulls()
    {
        KSUI::TableDataDialog dialog(QStringLiteral("Sales"), 100);
        // The request is already logged although the dialog was never shown.
        const auto sent = m_env->server.requestsOf(1049);
        QCOMPARE(sent.size(), 1);
        // The first two fields are skipped; what follows is the number of rows asked for and then
        // the table name.
        QCOMPARE(sent[0].fields.mid(2), (QStringList{"100", "Sales"}));
        // Rows received over the total in the reply's header: three lines came, out of 57.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Sales 3/57"));
        QCOMPARE(dialog.objectName(), QStringLiteral("TableDataDialog"));

        QAbstractItemModel* shown = dialog.view()->model();
        // The tester watches the dialog's own model, while the checks below read through the model
        // set on the view, as a user would see it.
        QAbstractItemModelTester tester(dialog.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(shown->columnCount(), 3);
        QCOMPARE(shown->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Shop"));
        QVERIFY(!shown->headerData(0, Qt::Vertical).isValid());
        QCOMPARE(column(*shown, 0), (QStringList{"1", "2", "3"}));
        // The escaped text of the third row must arrive decoded, as "Brest & <Co>".
        QCOMPARE(column(*shown, 1), (QStringList{"Lyon", "NULL", "Brest & <Co>"}));
        // A NULL cell and a cell element without text look alike.
        for (int c : {1, 2}) {
            const QModelIndex null = shown->index(1, c);
            QCOMPARE(null.data().toString(), QStringLiteral("NULL"));
            QVERIFY(null.data(Qt::FontRole).value<QFont>().italic());
            QCOMPARE(null.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xff, 0xf1, 0xac));
        }
        // The counterpart of the loop above: an ordinary cell carries neither the italic font nor
        // the coloured background, so the marking stays particular to NULL.
        const QModelIndex plain = shown->index(0, 1);
        QVERIFY(!plain.data(Qt::FontRole).isValid());
        QVERIFY(!plain.data(Qt::BackgroundRole).isValid());
        // A short row shows nothing where it has no cell.
        QVERIFY(!shown->index(2, 2).data().isValid());
        QVERIFY(!(shown->flags(plain) & Qt::ItemIsEditable));
        dialog.show();
        // The window must be on screen before the picture is taken.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(KSTest::saveEditorScreenshot(&dialog, QStringLiteral("table_data_dialog")));
    }

    // Short columns leave the room an e-mail needs: it shows whole at the
    // dialog's usual width.
    void addressesShowWhole()
    {
        // Has to come before the dialog is built, since the constructor is what pulls the rows.
        m_env->server.script(1049, kStores);
        KSUI::TableDataDialog dialog(QStringLiteral("Sales"), 100);
        dialog.resize(800, 600);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Lets pending resize and layout events run, so that the column widths read below are the
        // final ones.
        QCoreApplication::processEvents();
        QTableView* view = dialog.view();
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const QString address = view->model()->index(r, 2).data().toString();
            // The text width in the view's font plus 6 pixels of room: an address 150 pixels wide
            // needs a column of at least 156.
            const int need = view->fontMetrics().horizontalAdvance(address) + 6;
            QVERIFY2(need <= view->columnWidth(2), qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                                                  .arg(address)
                                                                  .arg(need)
                                                                  .arg(view->columnWidth(2))));
        }
    }

    void sortsAndFiltersTheShownText()
    {
        KSUI::TableDataDialog dialog(QStringLiteral("Sales"), 100);
        QTableView* view = dialog.view();
        view->sortByColumn(1, Qt::AscendingOrder);
        // Sorting goes by the shown text, so a NULL cell sorts as the word "NULL", after "Lyon",
        // and not ahead of everything as an empty value would.
        QCOMPARE(column(*view->model(), 1), (QStringList{"Brest & <Co>", "Lyon", "NULL"}));
        auto* header = qobject_cast<KSUI::FilterableHeaderView*>(view->horizontalHeader());
        QVERIFY(header);
        // The filter also compares shown text, so the word "NULL" selects the NULL cell, and only
        // the row with Id 2 is left.
        header->setSectionFilter(1, {QStringLiteral("NULL")});
        header->emitFilterUpdated();
        QCOMPARE(column(*view->model(), 0), QStringList{"2"});
        // Still the one request from opening the dialog: sorting and filtering work on the rows
        // already fetched.
        QCOMPARE(m_env->server.requestsOf(1049).size(), 1);
    }

    void validatePullsAgainWithTheNewCount()
    {
        KSUI::TableDataDialog dialog(QStringLiteral("Sales"), 100);
        m_env->server.script(1049, kFiveRows);
        // Changing the count alone does nothing: no request goes out and the title keeps its old
        // numbers until the button is clicked.
        dialog.lineCount()->setValue(0);
        QCOMPARE(m_env->server.requestsOf(1049).size(), 1);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Sales 3/57"));
        dialog.validateButton()->click();
        const auto sent = m_env->server.requestsOf(1049);
        QCOMPARE(sent.size(), 2);
        // Zero is passed on as it is, neither refused nor replaced by the earlier 100.
        QCOMPARE(sent[1].fields.mid(2), (QStringList{"0", "Sales"}));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Sales 5/57"));
        QCOMPARE(dialog.view()->model()->rowCount(), 5);
        // The second reply replaces the first completely: five rows instead of three, one column
        // instead of three.
        QCOMPARE(dialog.view()->model()->columnCount(), 1);
    }

    void refusedPullShowsNothing()
    {
        // Must exist before the dialog, whose constructor makes the refused pull. It dismisses the
        // modal window that would otherwise hold up the test.
        KSTest::ModalAnswerer answer([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        KSUI::TableDataDialog dialog(QStringLiteral("Missing"), 100);
        // This name was not given to setClientTables(), so the pull fails although init() scripted
        // a reply. Both counts are then 0 and the model has no rows or columns.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Missing 0/0"));
        QCOMPARE(dialog.view()->model()->rowCount(), 0);
        QCOMPARE(dialog.view()->model()->columnCount(), 0);
    }

    void buttonAsksOnlyForCachedTables_data()
    {
        // The two numbers say how a press ends: a data dialog, an error box, or neither for an
        // empty name. No case expects both.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("boxes");
        QTest::newRow("empty name") << QString() << 0 << 0;
        QTest::newRow("cached table") << QStringLiteral("Sales") << 1 << 0;
        QTest::newRow("cached view") << QStringLiteral("SalesByShop") << 1 << 0;
        QTest::newRow("typed name not in the list") << QStringLiteral("Sales; DROP TABLE Shops") << 0 << 1;
        // The cached list is matched by case, so "sales" is an unknown name even though Sales is
        // listed.
        QTest::newRow("other case") << QStringLiteral("sales") << 0 << 1;
    }
    void buttonAsksOnlyForCachedTables()
    {
        QFETCH(QString, name);
        QFETCH(int, dialogs);
        QFETCH(int, boxes);
        m_env->server.setClientTables({QStringLiteral("Sales"), QStringLiteral("Shops"),
                                       QStringLiteral("SalesByShop"), QStringLiteral("sales"),
                                       QStringLiteral("Sales; DROP TABLE Shops")});
        int seenDialogs = 0;
        int seenBoxes = 0;
        QString title;
        // Runs for each modal window that opens, and tells a data dialog from an error box by its
        // type. The counters are captured by reference, so they are declared before it.
        KSTest::ModalAnswerer answer([&](QWidget* w) {
            if (auto* data = qobject_cast<KSUI::TableDataDialog*>(w)) {
                ++seenDialogs;
                title = data->windowTitle();
                QVERIFY(!data->parentWidget());
                // The button opens the dialog with a count of 100, which the request check further
                // down sees as the first field.
                QCOMPARE(data->lineCount()->value(), 100);
            } else if (qobject_cast<KSUI::ErrorBox*>(w)) {
                ++seenBoxes;
            }
            // Closing the window lets the button's handler return; without it the simulated click
            // would never finish.
            static_cast<QDialog*>(w)->reject();
        });
        KSUI::TableDataButton button;
        button.setTableName(name);
        QTest::mousePress(&button, Qt::LeftButton);
        // Any modal window opened by the press or the release has been answered by the time these
        // calls return, so the counters are final here.
        QTest::mouseRelease(&button, Qt::LeftButton);
        QCOMPARE(seenDialogs, dialogs);
        QCOMPARE(seenBoxes, boxes);
        // One pull for each dialog and none after a refusal: an unknown name must not reach the
        // server at all.
        QCOMPARE(m_env->server.requestsOf(1049).size(), dialogs);
        // With no dialog the request list is empty, so its first element may be read only in this
        // case.
        if (dialogs)
            QCOMPARE(m_env->server.requestsOf(1049)[0].fields.mid(2), (QStringList{"100", name}));
        // Puts back the names set in initTestCase(), because the environment is shared with the
        // other tests and init() does not restore them.
        m_env->server.setClientTables({QStringLiteral("Sales"), QStringLiteral("Shops")});
    }

private:
    std::unique_ptr<KSTest::ActionEditorEnv> m_env;
};

QTEST_MAIN(TestTableDataDialog)
#include "tst_table_data_dialog.moc"
