// The polling history page against the loopback stand-in: the runs with their
// times and outcome, sorting and filtering, the log of a run, and deleting runs
// where the server refuses some.
#include "pages/page_flow_driver.h"
#include "pages/pages_fixture.h"

#include "pages/page_common.h"
#include "pages/polling/polling_history_page.h"
#include "pages/polling/polling_info_model.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

using KSTest::CannedReply;

namespace {

// Four runs whose ids do not follow their times: by start the order is 32, 34, 33, 31, so a sort
// by id or by arrival shows up as wrong. Run 33 has an empty end time, and the status 9 of run 34
// is one the page has no text for.
const QByteArray kPollings = "OK\t4\t<Pollings>"
                             "<Polling><Id>31</Id><StartTimeStamp>2026-03-02T08:00:00</StartTimeStamp>"
                             "<EndTimeStamp>2026-03-02T08:01:30</EndTimeStamp><Status>0</Status></Polling>"
                             "<Polling><Id>32</Id><StartTimeStamp>2026-01-15T08:00:00</StartTimeStamp>"
                             "<EndTimeStamp>2026-01-15T08:04:00</EndTimeStamp><Status>2</Status></Polling>"
                             "<Polling><Id>33</Id><StartTimeStamp>2026-02-20T08:00:00</StartTimeStamp>"
                             "<EndTimeStamp></EndTimeStamp><Status>4</Status></Polling>"
                             "<Polling><Id>34</Id><StartTimeStamp>2026-02-01T08:00:00</StartTimeStamp>"
                             "<EndTimeStamp>2026-02-01T08:00:10</EndTimeStamp><Status>9</Status></Polling>"
                             "</Pollings>";

// Works on the table model and on the proxy alike, and the rows come in the order of the model
// given. That is how the tests tell the view's order from the stored one. Ids read through a role
// come out as their digits.
QStringList column(const QAbstractItemModel* model, int c, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, c).data(role).toString();
    return texts;
}

} // namespace

// The server is shared and init sets its general answers again before each test, so a test may
// leave those changed. An answer scripted for a single run id is not reset there, and a test that
// sets one must undo it.
class TestPollingHistoryPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<KSTest::PagesFixture>();
        QVERIFY(m_fixture->start());
    }
    void cleanupTestCase() { m_fixture.reset(); }
    void init()
    {
        // The tests count requests from zero.
        m_fixture->server.clearLog();
        // Set again each time, as runsAndColumns leaves an error behind for this code, and
        // viewLogs does the same for 1079.
        m_fixture->server.script(1077, kPollings);
        m_fixture->server.script(1078, "OK");
        m_fixture->server.script(1079, "OK\t<Log><Text>Polling started</Text></Log>");
        m_fixture->login(4);
    }

    void runsAndColumns()
    {
        KSUI::PollingHistoryPage page;
        page.resize(900, 400);
        page.show();
        page.refresh(false);
        // A refresh asks the server for the list once.
        QCOMPARE(m_fixture->server.requestsOf(1077).size(), 1);
        KSUI::PollingInfoModel* model = page.tableModel();
        QCOMPARE(model->rowCount(), 4);
        // In the order the server sent them. The unknown status 9 gives an empty text, not an
        // error or a number.
        QCOMPARE(column(model, 2), (QStringList{"Ok", "Failed", "Running", ""}));
        // The server's times are UTC and the page shows local time, so the expected text is made
        // with the page's own function and the test holds in whatever time zone it runs.
        QCOMPARE(model->index(0, 0).data().toString(),
                 KSUI::localDateTimeText(QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC)));
        QCOMPARE(model->index(2, 1).data().toString(), QString()); // still running
        // An empty end stays an invalid date under this role, not a made-up time.
        QVERIFY(!model->index(2, 1).data(Qt::UserRole).toDateTime().isValid());
        // The id is the same from whichever column it is asked, here 0 and 2, so an index need not
        // be moved to the first column to learn its run.
        QCOMPARE(model->index(1, 0).data(KSUI::PollingInfoModel::PollingIdRole).toLongLong(), 32LL);
        QCOMPARE(model->index(1, 2).data(KSUI::PollingInfoModel::PollingIdRole).toLongLong(), 32LL);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Start time"));
        QVERIFY(!model->headerData(0, Qt::Vertical).isValid());

        // Times sort as times, whatever their text; the status as text.
        page.table()->sortByColumn(0, Qt::AscendingOrder);
        // Sorting happens in the proxy, so the ids are read there; the table model keeps the
        // server's order.
        QCOMPARE(column(page.proxy(), 0, KSUI::PollingInfoModel::PollingIdRole),
                 (QStringList{"32", "34", "33", "31"}));
        page.table()->sortByColumn(1, Qt::AscendingOrder);
        // Run 33 has no end, and an invalid time sorts before the valid ones. Only the first row
        // is checked.
        QCOMPARE(column(page.proxy(), 0, KSUI::PollingInfoModel::PollingIdRole).first(),
                 QStringLiteral("33"));
        page.table()->sortByColumn(2, Qt::AscendingOrder);
        // Alphabetical, with the empty text of the unknown status in front.
        QCOMPARE(column(page.proxy(), 2), (QStringList{"", "Failed", "Ok", "Running"}));

        // Only the status offers a value filter.
        QVERIFY(!page.header()->isFilterEnabled(0));
        QVERIFY(!page.header()->isFilterEnabled(1));
        QVERIFY(page.header()->isFilterEnabled(2));
        QVERIFY(KSTest::saveHistoryScreenshot(&page, QStringLiteral("polling_history_test")));

        // A failed list keeps the runs on screen.
        m_fixture->server.script(1077, "ERR\t10090\tPoller unavailable");
        page.refresh(true);
        // The old rows may be dropped only once a new list has arrived.
        QCOMPARE(model->rowCount(), 4);
    }

    void toolbarButtonsSayWhatTheyDo()
    {
        KSUI::PollingHistoryPage page;
        page.resize(900, 400);
        page.show();
        page.refresh(false);
        // With a row selected the two actions are enabled, and the picture shows them so.
        page.table()->selectRow(0);
        QStringList shown;
        for (QAction* action : {page.removeAction(), page.viewLogsAction()}) {
            // The toolbar makes the button for an action itself, so it has to be asked for it; the
            // cast is null if the action has no tool button there.
            auto* button = qobject_cast<QToolButton*>(page.findChild<QToolBar*>()->widgetForAction(action));
            QVERIFY(button);
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
            QVERIFY(!button->icon().isNull());
            // An action without a tooltip of its own shows its text as one, so a difference means
            // that a tooltip was really given.
            QVERIFY(button->toolTip() != action->text());
            shown << button->text() + QStringLiteral(": ") + button->toolTip();
        }
        QCOMPARE(shown, (QStringList{"Remove: Remove the selected polling runs from the history",
                                     "View Logs: Show the log of the selected polling run"}));
        QVERIFY(KSTest::saveScreenshot(&page, QStringLiteral("polish/polling_history")));
    }

    void busyRefreshDoesNothing()
    {
        KSUI::PollingHistoryPage page;
        {
            // Holds the refresh guard as another page would. The braces matter: the guard is
            // released at their end, before the second refresh.
            KSUI::PageRefreshGuard other;
            QVERIFY(other.taken());
            page.refresh(false);
        }
        // The refused refresh sends nothing, and it is not made up for when the guard is released.
        QCOMPARE(m_fixture->server.requestsOf(1077).size(), 0);
        page.refresh(false);
        // The same page refreshes normally afterwards, so the refusal left nothing blocked.
        QCOMPARE(m_fixture->server.requestsOf(1077).size(), 1);
    }

    void selectionEnablesTheActions()
    {
        KSUI::PollingHistoryPage page;
        page.refresh(false);
        QItemSelectionModel* selection = page.table()->selectionModel();
        QVERIFY(!page.removeAction()->isEnabled());
        QVERIFY(!page.viewLogsAction()->isEnabled());
        // Select adds to what is selected and Rows extends it to the whole row, so the next line
        // gives two rows, not one in place of the other.
        selection->select(page.proxy()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(page.proxy()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(page.removeAction()->isEnabled());
        // One of two rows deselected: one is still selected.
        selection->select(page.proxy()->index(0, 0),
                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        // The state must follow the whole selection. A handler that looked only at the rows just
        // deselected would turn the action off here.
        QVERIFY(page.removeAction()->isEnabled());
        QVERIFY(page.viewLogsAction()->isEnabled());
        // With nothing selected both actions go back to disabled, as on a newly filled page.
        selection->clearSelection();
        QVERIFY(!page.removeAction()->isEnabled());
        QVERIFY(!page.viewLogsAction()->isEnabled());
    }

    void deleteWhereTheServerRefusesOne()
    {
        // Only run 33 is refused; the others get the general OK from init.
        m_fixture->server.scriptFor(1078, QStringLiteral("33"),
                                    CannedReply::text("ERR\t10091\tA running polling cannot be deleted"));
        KSUI::PollingHistoryPage page;
        // Watched from before the refresh, so the single pair expected at the end covers the
        // refresh and the delete together.
        QSignalSpy started(&page, &KSUI::BasePage::startRefresh);
        QSignalSpy finished(&page, &KSUI::BasePage::finishRefresh);
        page.refresh(false);
        // Newest start first, as the view opens: 31, 33, 34, 32.
        QCOMPARE(column(page.proxy(), 0, KSUI::PollingInfoModel::PollingIdRole),
                 (QStringList{"31", "33", "34", "32"}));
        // Selected by rows of the proxy: 0, 1 and 2 are the runs 31, 33 and 34 in the order just
        // checked.
        QItemSelectionModel* selection = page.table()->selectionModel();
        for (int row : {0, 1, 2})
            selection->select(page.proxy()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // No PageFlowDriver is in place to answer a modal window, so the delete is expected to
        // come back by itself, refusal included.
        page.removeAction()->trigger();
        // One request per run, in the order of the view. The refusal of 33 does not stop the
        // request for 34.
        QCOMPARE(m_fixture->paramsOf(1078), (QList<QStringList>{{"31"}, {"33"}, {"34"}}));
        // Read from the table model, so in the server's order: 31 and 34 are gone, while 32 was
        // not selected and 33 was refused.
        QCOMPARE(column(page.tableModel(), 0, KSUI::PollingInfoModel::PollingIdRole),
                 (QStringList{"32", "33"}));
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.count(), 1);
        // Scripted for this id alone, which init does not touch, so without this line run 33 would
        // stay refused in later tests.
        m_fixture->server.scriptFor(1078, QStringLiteral("33"), CannedReply::text("OK"));
    }

    void viewLogs()
    {
        KSUI::PollingHistoryPage page;
        page.refresh(false);
        // Row 1 is run 33, as the view opens with the newest start first.
        page.table()->selectionModel()->select(page.proxy()->index(1, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        {
            KSTest::PageFlowDriver driver;
            // The viewer is modal and blocks this call; the driver made above closes it from
            // inside its event loop and counts it.
            page.viewLogsAction()->trigger();
            QCOMPARE(driver.logViewers, 1);
        }
        // The log asked for is that of the selected run, not of the first row.
        QCOMPARE(m_fixture->paramsOf(1079), (QList<QStringList>{{"33"}}));
        m_fixture->server.script(1079, "ERR\t10092\tNo log");
        {
            KSTest::PageFlowDriver driver;
            // Called with an index in the status column of run 31, not selected beforehand; the
            // run is taken from the index itself.
            page.showLog(page.proxy()->index(0, 2));
            // A failed request must not open an empty viewer.
            QCOMPARE(driver.logViewers, 0);
        }
        // The second request did go out, so the missing viewer comes from the server's error and
        // not from a call that did nothing.
        QCOMPARE(m_fixture->paramsOf(1079).size(), 2);
    }

private:
    std::unique_ptr<KSTest::PagesFixture> m_fixture;
};

// The application object is created before the test object, since the vault and the refresh guard
// live there.
KS_PAGES_TEST_MAIN(TestPollingHistoryPage)
#include "tst_polling_history_page.moc"
