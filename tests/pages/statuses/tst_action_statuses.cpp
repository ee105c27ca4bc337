// The execution statuses of a model's actions against the loopback stand-in:
// the table and its order, the toolbar's enabling, preview, error, log and
// deletion of history rows, and the page that hangs one table under every
// model of a project.
#include "pages/pages_fixture.h"

#include "actions/statuses/actions_exec_statuses_model.h"
#include "actions/statuses/actions_exec_statuses_widget.h"
#include "app/dialogs/message_dialogs.h"
#include "core/ui/error_box.h"
#include "model/commands/model_view_commands.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "pages/page_common.h"
#include "pages/statuses/actions_exec_statuses_page.h"
#include "protocol/commands/list_commands.h"
#include "support/modal_driver.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/tree_widget.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <time.h>

using KSTest::CannedReply;

namespace {

// Builds one run record of the scripted history. Name and extra go into the XML as they are, so
// markup characters must already be escaped, as in the error text of 9002.
QByteArray run(int id, const char* name, int actionId, int type, int status, const char* started,
               const char* extra = "")
{
    QByteArray xml = "<S><ACSId>" + QByteArray::number(id) + "</ACSId><Name>" + name + "</Name><AId>" +
                     QByteArray::number(actionId) + "</AId><Type>" + QByteArray::number(type) +
                     "</Type><Status>" + QByteArray::number(status) + "</Status>";
    // An empty start leaves the element out altogether instead of writing an empty one; 9005
    // depends on this to be a run that never started. The pointer is read here, so it must not be
    // null.
    if (*started)
        xml += QByteArray("<StartTimeStamp>") + started + "</StartTimeStamp>";
    return xml + extra + "<Login>manager</Login></S>";
}

// The runs of the model "Visits" (201); 9001 is named as the action was
// called when it ran.
const QByteArray kRuns =
    "OK\t8\t<Statuses>" +
    run(9001, "Launch (old name)", 401, 0, 4, "2026-01-14T08:00:05",
        "<QueuedTimeStamp>2026-01-14T08:00:00</QueuedTimeStamp><PreparedTimeStamp>2026-01-14T08:01:00"
        "</PreparedTimeStamp><DateArrete>2026-01-31T00:00:00</DateArrete>") +
    run(9002, "Integrate", 413, 1, 3, "2026-01-15T09:00:00",
        "<EndTimeStamp>2026-01-15T09:02:00</EndTimeStamp><ErrorCode>0</ErrorCode>"
        "<ErrorText>Table &lt;Stores&gt; is locked</ErrorText>") +
    run(9003, "Remind", 402, 3, 2, "2026-01-20T10:00:00") +
    run(9004, "Results", 403, 6, 1, "2026-02-05T09:00:00") +
    run(9005, "Launch", 401, 0, 0, "", "<QueuedTimeStamp>2026-02-06T08:00:00</QueuedTimeStamp>") +
    run(9006, "Launch", 401, 0, -1, "2026-01-02T08:00:00") +
    run(9007, "Integrate", 413, 1, 4, "2026-01-03T08:00:00") +
    run(9008, "Launch", 401, 0, 5, "2026-01-01T08:00:00") + "</Statuses>";

// Reads one column from top to bottom in the model's current row order. With Qt::UserRole on
// column 0 it gives the execution ids as texts, so a whole sort order can be checked in one
// comparison.
QStringList column(const QAbstractItemModel* model, int c, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, c).data(role).toString();
    return texts;
}

// Selects the view rows of the execution ids.
void selectRuns(KSUI::ActionsExecStatusesWidget& widget, const QList<qint64>& ids)
{
    QItemSelectionModel* selection = widget.view()->selectionModel();
    // Each call replaces the previous selection, and an empty id list leaves nothing selected.
    selection->clearSelection();
    // The view's own model is used, so rows are numbered as displayed and the indexes fit the
    // selection model.
    const QAbstractItemModel* proxy = widget.view()->model();
    for (int r = 0; r < proxy->rowCount(); ++r) {
        // Rows are found by id, not by position, so the tests do not depend on the sort order. An
        // id that is not in the table is skipped silently and looks like a missing selection.
        if (ids.contains(proxy->index(r, 0).data(Qt::UserRole).toLongLong()))
            selection->select(proxy->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Answers every modal window: message boxes with the button of that text,
// and records what each showed.
struct Answerer
{
    // The handler captures this and writes to seen, so an Answerer has to stay where it was built
    // and be alive before the window it should answer opens.
    explicit Answerer(QString answer = QStringLiteral("Yes"))
        : driver([this, answer](QWidget* modal) {
              if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                  seen << box->windowTitle() + QStringLiteral(" | ") + box->text();
                  for (QAbstractButton* button : box->buttons()) {
                      // A box with a single button is closed by that button whatever its text, so
                      // plain notices need no special answer. If several buttons exist and none
                      // matches, control falls through to the accept at the end.
                      if (button->text() == answer || box->buttons().size() == 1) {
                          // The click is queued rather than made here, so this handler returns
                          // before the box closes. With the button as context, the click is
                          // dropped if the button is destroyed first.
                          QTimer::singleShot(0, button, &QAbstractButton::click);
                          return;
                      }
                  }
              } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(modal)) {
                  seen << error->windowTitle() + QStringLiteral(" | ") + error->text();
              } else if (auto* logs = qobject_cast<KSUI::LogsViewDialog*>(modal)) {
                  // For a log window the number of table rows is recorded in place of a text, so
                  // "Logs | 1" means one log entry.
                  seen << logs->windowTitle() + QStringLiteral(" | ") +
                              QString::number(logs->table()->model()->rowCount());
              } else {
                  seen << modal->windowTitle();
              }
              // The cast is unchecked: whatever modal window gets this far has to be a QDialog.
              QTimer::singleShot(0, modal, [modal] { static_cast<QDialog*>(modal)->accept(); });
          })
    {
    }
    // Declared before driver so that it is constructed first and destroyed last; the driver's
    // handler appends to it.
    QStringList seen;
    ModalDriver driver;
};

} // namespace

// The test functions share one fixture and one server. What a test scripts or logs there is reset
// by init() before the next one.
class TestActionStatuses : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Server stamps are UTC: a zone an hour away shows the conversion.
        qputenv("TZ", "Europe/Paris");
        // Makes the C library read the changed TZ. It comes before the fixture starts, so no time
        // is converted in the old zone.
        tzset();
        m_fixture = std::make_unique<KSTest::PagesFixture>();
        QVERIFY(m_fixture->start());
    }
    void cleanupTestCase() { m_fixture.reset(); }
    // Qt Test calls this before each test function and each data row. Tests that replace a reply
    // with an error, such as 1058, 1052, 1075 or the shorter project list of 1115, rely on it to
    // restore the normal replies.
    void init()
    {
        KSTest::StandInServer& server = m_fixture->server;
        // Tests count requests, so the log of the previous test must not carry over.
        server.clearLog();
        // The number after OK matches the elements that follow, here two projects. Ids and names
        // sort in opposite ways (101 "Customer survey", 102 "Audits"), which shows whether a list
        // is ordered by name or by id.
        server.script(1115, "OK\t2\t<Projects><Project><Id>101</Id><Name>Customer survey</Name></Project>"
                            "<Project><Id>102</Id><Name>Audits</Name></Project></Projects>");
        // Replies are chosen by command number and parameter: project 101 gets the models 201 and
        // 202, project 102 gets 203.
        server.scriptFor(
            1122, QStringLiteral("101"),
            CannedReply::text("OK\t2\t<Models><Model><MId>201</MId><Name>Visits</Name><ProjectId>101"
                              "</ProjectId></Model><Model><MId>202</MId><Name>Stores</Name>"
                              "<ProjectId>101</ProjectId></Model></Models>"));
        server.scriptFor(
            1122, QStringLiteral("102"),
            CannedReply::text("OK\t1\t<Models><Model><MId>203</MId><Name>Sites</Name><ProjectId>102"
                              "</ProjectId></Model></Models>"));
        server.script(1097, "OK\t<Model/>");
        // Only 401 and 413 are known actions of the model, though its runs also mention 402 and
        // 403. Action 401 is called "Launch the campaign" here but "Launch (old name)" or "Launch"
        // in the runs, so a test can tell which name is used.
        server.scriptFor(
            1123, QStringLiteral("201"),
            CannedReply::text("OK\t2\t<Actions><Action><AId>401</AId><Name>Launch the campaign</Name>"
                              "<Type>0</Type><MId>201</MId></Action><Action><AId>413</AId><Name>"
                              "Integrate</Name><Type>1</Type><MId>201</MId></Action></Actions>"));
        server.scriptFor(1137, QStringLiteral("201"), CannedReply::text(kRuns));
        server.scriptFor(1137, QStringLiteral("202"),
                         CannedReply::text("OK\t1\t<Statuses>" +
                                           run(9101, "Open", 501, 11, 2, "2026-03-01T08:00:00") +
                                           "</Statuses>"));
        // A refused history for one model lets chooserRows() check that the other models still get
        // their tables.
        server.scriptFor(1137, QStringLiteral("203"), CannedReply::text("ERR\t10090\tNo history"));
        server.script(1058, "OK\t<Preview><Items/></Preview>");
        server.script(1052, "OK\t<Log><Text>[2026-01-14 08:00:01]\t[INFO] Prepared 3 mails</Text></Log>");
        server.script(1075, "OK");
    }

    // The model of 201, its actions loaded.
    KS::CKsModel* visits()
    {
        KS::DataVault* vault = m_fixture->login(4);
        vault->pullProjects();
        // The QTRY macros contain a bare return, which does not compile in a function returning a
        // pointer, so the wait sits in a void lambda. After a timeout the failure is recorded but
        // this function carries on.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(vault->projects().size() == 2, 10000); }();
        KS::CKsProject* project = vault->projects().value(101);
        vault->pullModels(project, true);
        return project ? project->models().value(201) : nullptr;
    }

    // What the server answered for 201, as the page reads it.
    static KS::CKsActionExecItemList runsOf201()
    {
        // The list comes from a real command against the scripted server, so the widget gets
        // parsed items and not hand-made ones. A failed command gives an empty list, which shows
        // up as missing rows in the tests.
        KS::CKsCommandActionsExecStatusesByModelList command(201);
        if (!command.exec(KSUI::pageSession(), false, -1))
            return {};
        return KS::execItemsFromCommand(command);
    }

    void tableColumnsAndOrder()
    {
        KS::CKsModel* model = visits();
        QVERIFY(model);
        // The widget is built directly from the list, without the page around it.
        KSUI::ActionsExecStatusesWidget widget(runsOf201(), model);
        const QAbstractItemModel* view = widget.view()->model();
        QCOMPARE(view->rowCount(), 8);
        QCOMPARE(view->columnCount(), 9);
        // The default order is latest start first: 9004 started on 5 February, 9003 on 20 January,
        // down to 9008 on 1 January. 9005 has no start and comes last. 9007 stands before 9006,
        // unlike in the reply, so the rows really are sorted.
        QCOMPARE(column(view, 0, Qt::UserRole),
                 (QStringList{"9004", "9003", "9002", "9001", "9007", "9006", "9008", "9005"}));
        QStringList headers;
        for (int c = 0; c < 9; ++c)
            headers << view->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Action name", "Type", "Statement date", "Status", "Queued on",
                                       "Started on", "Prepared on", "Ended on", "Launched by"}));
        QVERIFY(!view->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

        // The prepared launch: statement date as read, stamps moved from UTC to Paris.
        const int r = 3;
        // Row 3 is run 9001, after 9004, 9003 and 9002. The name is the one stored with the run,
        // not the action's present name.
        QCOMPARE(view->index(r, 0).data().toString(), QStringLiteral("Launch (old name)"));
        QCOMPARE(view->index(r, 2).data().toString(), QStringLiteral("31/01/2026"));
        QCOMPARE(view->index(r, 3).data().toString(), QStringLiteral("Prepared"));
        // Paris is one hour ahead of UTC in January, so 08:00:00 in the reply reads 09:00:00 here.
        QCOMPARE(view->index(r, 4).data().toString(), QStringLiteral("14/01/2026 09:00:00"));
        QCOMPARE(view->index(r, 5).data().toString(), QStringLiteral("14/01/2026 09:00:05"));
        QCOMPARE(view->index(r, 6).data().toString(), QStringLiteral("14/01/2026 09:01:00"));
        // Run 9001 has no end stamp, and a missing stamp shows as an empty text.
        QCOMPARE(view->index(r, 7).data().toString(), QString());
        QCOMPARE(view->index(r, 8).data().toString(), QStringLiteral("manager"));
        QVERIFY(!view->index(r, 3).data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!view->index(r, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!view->index(r, 0).data(Qt::DecorationRole).isValid());
        // The fields the toolbar reads, one per column.
        QCOMPARE(view->index(r, 1).data(Qt::UserRole).toLongLong(), qint64(401));
        QCOMPARE(view->index(r, 2).data(Qt::UserRole).toInt(), 4);
        QCOMPARE(view->index(r, 5).data(Qt::UserRole).toInt(), 0);
        // Row 2 is the failed run 9002. Its error code 0 is a real value held in the user role of
        // column 3, with the unescaped error text in column 4.
        QCOMPARE(view->index(2, 3).data(Qt::UserRole).toInt(), 0);
        QCOMPARE(view->index(2, 4).data(Qt::UserRole).toString(), QStringLiteral("Table <Stores> is locked"));
        // Column 6 has nothing to offer in the user role and returns an invalid variant rather
        // than a zero or an empty text.
        QVERIFY(!view->index(r, 6).data(Qt::UserRole).isValid());
        // Row 5 is run 9006, whose status is -1.
        QCOMPARE(view->index(5, 3).data().toString(), QStringLiteral("None"));

        // Stamps sort chronologically, not as texts ("05/02/2026" before "14/01/2026").
        widget.view()->sortByColumn(KSUI::ActionsExecStatusesModel::StartedColumn, Qt::AscendingOrder);
        // The run without a start now comes first. If the displayed texts were compared, 9004
        // (05/02) would land between 9007 (03/01) and 9001 (14/01) instead of at the end.
        QCOMPARE(column(view, 0, Qt::UserRole),
                 (QStringList{"9005", "9008", "9006", "9007", "9001", "9002", "9003", "9004"}));
        widget.resize(1100, 600);
        widget.show();
        saveScreenshot(&widget, QStringLiteral("statuses_widget"));
    }

    // Each row selects some runs and gives the expected toolbar as four letters by position, with
    // a dash for a disabled action. "P-LD" means that all but the error action are enabled.
    void toolbarEnabling_data()
    {
        QTest::addColumn<QList<qint64>>("runs");
        QTest::addColumn<QString>("enabled"); // preview, error, log, delete
        QTest::newRow("nothing selected") << QList<qint64>{} << "----";
        // Run 9001 has status 4; no other single selection in this table enables the preview.
        QTest::newRow("prepared") << QList<qint64>{9001} << "P-LD";
        QTest::newRow("error") << QList<qint64>{9002} << "-ELD";
        QTest::newRow("terminated") << QList<qint64>{9003} << "--LD";
        // Status 1, and status 0 in the next row, have no log to open, but the history row can
        // still be deleted.
        QTest::newRow("in progress") << QList<qint64>{9004} << "---D";
        QTest::newRow("pending") << QList<qint64>{9005} << "---D";
        QTest::newRow("no status") << QList<qint64>{9006} << "--LD";
        QTest::newRow("diagnostic") << QList<qint64>{9008} << "--LD";
        // Alone, 9001 allows the preview and 9002 the error. Together they leave only deletion,
        // the one action that works on several rows.
        QTest::newRow("two rows") << QList<qint64>{9001, 9002} << "---D";
    }
    void toolbarEnabling()
    {
        QFETCH(QList<qint64>, runs);
        QFETCH(QString, enabled);
        KS::CKsModel* model = visits();
        KSUI::ActionsExecStatusesWidget widget(runsOf201(), model);
        // The selection alone has to update the actions: nothing else is called before their state
        // is read.
        selectRuns(widget, runs);
        QString state;
        // The four states are gathered into one text so that a failure shows the whole toolbar at
        // once.
        state += widget.previewAction()->isEnabled() ? QLatin1Char('P') : QLatin1Char('-');
        state += widget.viewErrorAction()->isEnabled() ? QLatin1Char('E') : QLatin1Char('-');
        state += widget.viewLogAction()->isEnabled() ? QLatin1Char('L') : QLatin1Char('-');
        state += widget.deleteAction()->isEnabled() ? QLatin1Char('D') : QLatin1Char('-');
        QCOMPARE(state, enabled);
        QCOMPARE(widget.previewAction()->text(), QStringLiteral("Preview"));
        QCOMPARE(widget.deleteAction()->text(), QStringLiteral("Deleted selected rows"));
    }

    void previewOfPreparedRun()
    {
        KS::CKsModel* model = visits();
        KSUI::ActionsExecStatusesWidget widget(runsOf201(), model);
        // Created before the first preview, so its count covers the whole test and each later
        // check can tell whether a signal was added.
        QSignalSpy preview(&widget, &KSUI::ActionsExecStatusesWidget::shouldGoToActionPreview);

        // A prepared run of an action without recipients has no preview.
        selectRuns(widget, {9007});
        // Calls the slot directly, so the refusal is checked in preview() itself and not through
        // the state of the toolbar action. Run 9007 has status 4 like 9001, but belongs to action
        // 413 of type 1.
        widget.preview();
        QVERIFY(m_fixture->server.requestsOf(1058).isEmpty());
        QCOMPARE(preview.count(), 0);

        // Nor has the launch while it was not run with its Preview box checked.
        KS::CKsAction* action = model->actions().value(401);
        QVERIFY(action);
        QVERIFY(!action->isPreview());
        selectRuns(widget, {9001});
        QVERIFY(widget.previewAction()->isEnabled());
        // Triggering a disabled QAction does nothing. The check above therefore matters: it shows
        // that the handler ran and declined by itself.
        widget.previewAction()->trigger();
        QVERIFY(m_fixture->server.requestsOf(1058).isEmpty());
        QCOMPARE(preview.count(), 0);

        // The run dialog's Preview box leaves the flag set on the action.
        action->setPreview(true);
        // Run 9001 is still selected and only the flag on the action has changed, so the flag
        // alone decides that the request is sent.
        widget.previewAction()->trigger();
        QCOMPARE(m_fixture->paramsOf(1058), (QList<QStringList>{{QStringLiteral("9001")}}));
        QCOMPARE(preview.count(), 1);
        QCOMPARE(preview.at(0).at(0).value<KS::CKsAction*>(), action);
        QCOMPARE(preview.at(0).at(1).toLongLong(), qint64(9001));
        // The action also remembers which run is being previewed.
        QCOMPARE(action->executionStatusId(), qint64(9001));
        // The cached action keeps its name.
        QCOMPARE(action->name(), QStringLiteral("Launch the campaign"));

        // A refusal is reported and leads nowhere.
        m_fixture->server.script(1058, "ERR\t10100\tPreview expired");
        // Must exist before preview() is called, since the failure opens a window that somebody
        // has to close.
        Answerer answers;
        widget.preview();
        QTRY_COMPARE(answers.seen.size(), 1);
        QVERIFY2(answers.seen.at(0).startsWith(QStringLiteral("Action preview failed")),
                 qPrintable(answers.seen.at(0)));
        QVERIFY(answers.seen.at(0).contains(QStringLiteral("Preview expired")));
        // Still the one signal from the successful preview; the refused one added none.
        QCOMPARE(preview.count(), 1);
    }

    void errorAndLog()
    {
        KS::CKsModel* model = visits();
        KSUI::ActionsExecStatusesWidget widget(runsOf201(), model);
        Answerer answers;
        // A double-click on a failed run shows its error, code 0 included.
        selectRuns(widget, {9002});
        // selectedRows() returns only rows selected across all columns, which is why selectRuns()
        // selects with the Rows flag.
        const QModelIndex failed = widget.view()->selectionModel()->selectedRows().at(0);
        // The view's signal is emitted by hand, so no mouse event or visible window is needed. The
        // index belongs to the view's model, as in a real double-click.
        emit widget.view()->doubleClicked(failed);
        QCOMPARE(answers.seen, (QStringList{"Action error message code 0 | Table <Stores> is locked"}));

        // A double-click on a terminated run shows its log.
        selectRuns(widget, {9003});
        emit widget.view()->doubleClicked(widget.view()->selectionModel()->selectedRows().at(0));
        // A single log request went out, for 9003. The failed run before it showed its error
        // without asking for a log.
        QCOMPARE(m_fixture->paramsOf(1052), (QList<QStringList>{{QStringLiteral("9003")}}));
        QCOMPARE(answers.seen.value(1), QStringLiteral("Logs | 1"));

        // A run still going shows nothing.
        selectRuns(widget, {9004});
        emit widget.view()->doubleClicked(widget.view()->selectionModel()->selectedRows().at(0));
        // The count is still one, so the running 9004 sent no request.
        QCOMPARE(m_fixture->server.requestsOf(1052).size(), 1);

        m_fixture->server.script(1052, "ERR\t10110\tNo log");
        selectRuns(widget, {9003});
        widget.viewLogAction()->trigger();
        // The third window is the refusal. The count also confirms that the double-click on 9004
        // opened none.
        QTRY_COMPARE(answers.seen.size(), 3);
        QVERIFY2(answers.seen.at(2).startsWith(QStringLiteral("Action log retrieving failed.")),
                 qPrintable(answers.seen.at(2)));
    }

    void deleteRows()
    {
        KS::CKsModel* model = visits();
        KSUI::ActionsExecStatusesWidget widget(runsOf201(), model);
        QSignalSpy refresh(&widget, &KSUI::ActionsExecStatusesWidget::refreshRequest);
        selectRuns(widget, {9003, 9002});
        {
            // The inner scope ends this answerer before the one that says Yes is created, so each
            // question has a single answerer.
            Answerer answers(QStringLiteral("No"));
            widget.deleteAction()->trigger();
            QCOMPARE(answers.seen, (QStringList{"Delete action execution history. | "
                                                "Are you sure about deleting these 2 rows"}));
        }
        // Answering No must stop before anything is sent.
        QVERIFY(m_fixture->server.requestsOf(1075).isEmpty());
        {
            Answerer answers;
            widget.deleteAction()->trigger();
        }
        // Both rows travel in one request, as items of one document.
        QCOMPARE(m_fixture->paramsOf(1075).size(), 1);
        const QString document = m_fixture->paramsOf(1075).at(0).value(0);
        // The order of the ids follows the selection and is not part of the contract, so both
        // orders are accepted.
        QVERIFY2(document.contains(QStringLiteral("<Root><Item>9003</Item><Item>9002</Item></Root>")) ||
                     document.contains(QStringLiteral("<Root><Item>9002</Item><Item>9003</Item></Root>")),
                 qPrintable(document));
        QCOMPARE(refresh.count(), 1);
        // The rows stay until the page rebuilds the table.
        QCOMPARE(widget.view()->model()->rowCount(), 8);

        m_fixture->server.script(1075, "ERR\t10120\tLocked");
        Answerer answers;
        // The two rows are still selected after the first deletion, so the same request can be
        // repeated against the refusing server.
        widget.deleteAction()->trigger();
        // Two windows are expected: the confirmation, then the error.
        QTRY_COMPARE(answers.seen.size(), 2);
        QVERIFY2(answers.seen.at(1).startsWith(QStringLiteral("Deleting action execution history failed.")),
                 qPrintable(answers.seen.at(1)));
        // A failed deletion asks for no refresh, so the count stays at the one from the success.
        QCOMPARE(refresh.count(), 1);
    }

    void pageOfOneProject()
    {
        KS::CKsModel* model = visits();
        KS::CKsProject* project = model->project();
        KSUI::ActionsExecStatusesPage page;
        page.resize(1200, 900);
        page.show();
        QVERIFY(!page.messagesButton()->isVisibleTo(&page));
        page.setProject(project);
        // The project and the model to open are set before refresh(), which applies them while it
        // builds the tree.
        page.setFocusModelId(202);
        // Drops the requests made while logging in and loading, so that the 1137 requests checked
        // below are the page's own.
        m_fixture->server.clearLog();
        page.refresh(false);

        KSUI::TreeWidget* tree = page.tree();
        QCOMPARE(page.projectCombo()->currentText(), QStringLiteral("Customer survey"));
        QCOMPARE(page.projectCombo()->itemText(0), QStringLiteral("Select project"));
        QCOMPARE(page.projectCombo()->itemText(1), QStringLiteral("[ALL]"));
        // After the two fixed entries the projects are sorted by name: "Audits" comes first
        // although its id 102 is the higher one.
        QCOMPARE(page.projectCombo()->itemText(2), QStringLiteral("Audits"));
        // A hidden project row, then the models at the top, in id order.
        QCOMPARE(tree->topLevelItemCount(), 3);
        QVERIFY(tree->topLevelItem(0)->isHidden());
        QTreeWidgetItem* visitsRow = tree->topLevelItem(1);
        QTreeWidgetItem* storesRow = tree->topLevelItem(2);
        QCOMPARE(visitsRow->text(0), QStringLiteral("Visits"));
        QCOMPARE(visitsRow->data(0, Qt::UserRole).toLongLong(), qint64(201));
        QVERIFY(visitsRow->data(0, Qt::UserRole + 1).toBool());
        // One history request per model, in the order of the rows.
        QCOMPARE(m_fixture->paramsOf(1137),
                 (QList<QStringList>{{QStringLiteral("201")}, {QStringLiteral("202")}}));
        // The table is not on the model's row but on a child row below it, so expanding or closing
        // the model shows or hides its table.
        auto* widget =
            qobject_cast<KSUI::ActionsExecStatusesWidget*>(tree->itemWidget(visitsRow->child(0), 0));
        QVERIFY(widget);
        QCOMPARE(widget->view()->model()->rowCount(), 8);
        // Only the model asked for is open, once.
        QVERIFY(!visitsRow->isExpanded());
        QVERIFY(storesRow->isExpanded());
        // The focus is used up by the refresh and goes back to 0, so a later refresh does not
        // apply it again.
        QCOMPARE(page.focusModelId(), qint64(0));
        saveScreenshot(&page, QStringLiteral("statuses_page"));

        // A refresh keeps the project and the rows the user opened.
        tree->expandItem(visitsRow);
        page.refresh(true);
        QCOMPARE(tree->topLevelItemCount(), 3);
        QVERIFY(tree->topLevelItem(1)->isExpanded());
        QVERIFY(tree->topLevelItem(2)->isExpanded());

        // A deletion rebuilds the page, the asking widget included.
        widget = qobject_cast<KSUI::ActionsExecStatusesWidget*>(
            tree->itemWidget(tree->topLevelItem(1)->child(0), 0));
        // A QPointer turns null when its object is destroyed, which makes it possible to watch the
        // widget disappear.
        QPointer<KSUI::ActionsExecStatusesWidget> asking = widget;
        QSignalSpy started(&page, &KSUI::BasePage::startRefresh);
        m_fixture->server.clearLog();
        emit widget->refreshRequest();
        // The wait allows the widget to be destroyed later from the event loop, rather than inside
        // its own signal.
        QTRY_VERIFY(!asking);
        QCOMPARE(started.count(), 1);
        // Both models are read again, even though only one of them asked for the refresh.
        QCOMPARE(m_fixture->server.requestsOf(1137).size(), 2);
        QVERIFY(!page.isRefreshing());

        // The page's relay of the preview.
        QSignalSpy relayed(&page, &KSUI::ActionsExecStatusesPageBase::shouldGoToActionPreview);
        // The old pointer is dead after the rebuild, so the widget is looked up again in the new
        // tree.
        widget = qobject_cast<KSUI::ActionsExecStatusesWidget*>(
            tree->itemWidget(tree->topLevelItem(1)->child(0), 0));
        emit widget->shouldGoToActionPreview(nullptr, 9001);
        QCOMPARE(relayed.count(), 1);

        // A refresh while another holds the guard does nothing.
        KS::KsApplication::instance()->pageRefreshRunning = true;
        m_fixture->server.clearLog();
        page.refresh(true);
        // Lowered before the check, because a failing QVERIFY returns at once and would leave the
        // application-wide flag set for the following tests.
        KS::KsApplication::instance()->pageRefreshRunning = false;
        QVERIFY(m_fixture->server.requestsOf(1137).isEmpty());
    }

    void chooserRows()
    {
        KS::CKsModel* model = visits();
        KSUI::ActionsExecStatusesPage page;
        page.resize(1200, 900);
        page.show();
        page.setProject(model->project());
        page.refresh(false);
        KSUI::TreeWidget* tree = page.tree();
        KSUI::HorizontalPaddingComboBox* combo = page.projectCombo();

        // [ALL]: a group per project in the chooser's order, models as children, closed.
        combo->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which QComboBox keeps for choices made by
        // the user, so the signal is sent by hand.
        emit combo->activated(1);
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Audits"));
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Customer survey"));
        QVERIFY(tree->topLevelItem(0)->data(0, Qt::UserRole + 2).toBool());
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        QCOMPARE(tree->topLevelItem(1)->childCount(), 2);
        QVERIFY(!tree->topLevelItem(1)->child(0)->isExpanded());
        // The model whose history was refused stays bare.
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Sites"));
        QCOMPARE(tree->topLevelItem(0)->child(0)->childCount(), 0);
        // "Visits" has its one child row, the table, while "Sites" above has none.
        QCOMPARE(tree->topLevelItem(1)->child(0)->childCount(), 1);
        // With [ALL] chosen there is no single current project, so callers must be ready for null.
        QVERIFY(page.currentProject() == nullptr);
        saveScreenshot(&page, QStringLiteral("statuses_all_projects"));

        // Select project empties the tree.
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        QCOMPARE(tree->topLevelItemCount(), 0);

        // A project that went away falls back to Select project.
        combo->setCurrentIndex(2);
        // Index 2 is "Audits", the first project after the two fixed entries.
        emit combo->activated(2);
        QCOMPARE(page.currentProject()->id(), qint64(102));
        // From now on the server lists only 101, so the chosen project 102 vanishes with the next
        // pull.
        m_fixture->server.script(1115, "OK\t1\t<Projects><Project><Id>101</Id><Name>Customer survey</Name>"
                                       "</Project></Projects>");
        KS::DataVault* vault = KSUI::pageVault();
        vault->pullProjects();
        // The page is refreshed only once the vault has dropped the project; before that 102 would
        // still be found.
        QTRY_COMPARE(vault->projects().size(), 1);
        page.refresh(false);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(tree->topLevelItemCount(), 0);
    }

private:
    static void saveScreenshot(QWidget* widget, const QString& name)
    {
        // Lets pending layout and paint events run, so that the picture shows the finished widget.
        QCoreApplication::processEvents();
        // A failure here returns only from this helper: the test is marked as failed, but the
        // caller goes on.
        QVERIFY(KSTest::saveScreenshot(widget, QStringLiteral("statuses/") + name));
    }

    std::unique_ptr<KSTest::PagesFixture> m_fixture;
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included below
// for its meta-object to be compiled.
KS_PAGES_TEST_MAIN(TestActionStatuses)
#include "tst_action_statuses.moc"
