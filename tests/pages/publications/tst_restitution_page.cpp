// The sent restitutions page against the loopback stand-in: its rows and
// kernel columns, the date combo, opening a document, and the reopen, close and
// delete commands with their exact parameters.
#include "pages/pages_fixture.h"

#include "actions/wait/wait_action.h"
#include "actions/wait/wait_finished_dialog.h"
#include "app/shell/ks_main_window.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/error_box.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "pages/publications/publication_right_panel.h"
#include "pages/publications/restitution_model.h"
#include "pages/publications/restitution_page.h"
#include "support/session_language.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/screenshot_widget.h"
#include "ui/kit/widgets/styled_check_box.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

using KSTest::CannedReply;

namespace {

// Row 0 (821) has two Store values, under usages 2 and 6, and was opened. Row 1 (822) goes to two
// addresses, the second in other letter case, and has no reception date. Row 2 (823) has no Kernel
// at all. The tests below address the rows by this order, so a record added in front shifts their
// expectations.
const QByteArray kRestitutions =
    "OK\t2\t<Restitutions>"
    "<R><Id>821</Id><DateEnvoi>2026-02-05T09:00:00</DateEnvoi><DateReception>2026-02-06T09:05:00</"
    "DateReception>"
    "<EMail>claire.dupont@example.org</EMail><CId>831</CId><Read>1</Read><Kernel><V C=\"Store\" "
    "U=\"2\">Paris</V>"
    "<V C=\"Store\" U=\"6\">Paris-East</V><V C=\"Mail\" U=\"1\">claire.dupont@example.org</V></Kernel></R>"
    "<R><Id>822</Id><DateEnvoi>2026-02-05T09:00:00</DateEnvoi><EMail>paul.martin@example.org;"
    "MANAGER@example.org</EMail><CId>832</CId><Read>0</Read><Kernel><V C=\"Store\" "
    "U=\"2\">Lyon</V></Kernel></R>"
    "<R><Id>823</Id><DateEnvoi>2026-02-05T09:00:00</DateEnvoi><DateReception>2026-01-10T10:00:00</"
    "DateReception>"
    "<EMail>ana.silva@example.org</EMail><CId>833</CId><Read>1</Read></R>"
    "</Restitutions>";

// Answers the modal windows of a flow in order of appearance.
class FlowDriver : public QObject
{
public:
    // Question boxes get the answers in turn ("Yes", "No"); error boxes are
    // accepted and their titles and texts recorded; wait dialogs are left to the
    // worker unless `stopWaiting`.
    explicit FlowDriver(QStringList answers) : m_answers(std::move(answers))
    {
        // The timer is a member, so the connection goes with the driver and the lambda cannot run
        // on a destroyed one.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        // The timer keeps firing inside the nested event loop of a modal window, which is how a
        // window is answered while the test is still blocked in the click that opened it.
        m_timer.start(10);
        // A wait dialog can close before the next poll when the server is
        // quick, so its showing is counted as it happens.
        qApp->installEventFilter(this);
    }
    // Taken off the application first, so that no event reaches the driver while its members are
    // being destroyed.
    ~FlowDriver() override { qApp->removeEventFilter(this); }

    // Sees the events of all objects of the application's thread, hence the test on the event type
    // before the cast.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<KSUI::WaitFinishedDialog*>(watched))
            ++waits;
        // False lets the event go on to its receiver; true would swallow the Show of the dialog
        // just counted.
        return false;
    }
    // Window titles of the question boxes, in the order they were met. The button chosen is not
    // recorded.
    QStringList questions;
    // One entry per error box, written as title, colon, text, for example "Error closing
    // publication: The mail server refused".
    QStringList errors;
    // Raised in eventFilter and not in poll, so a dialog shown and closed between two ticks still
    // counts. One that is hidden and shown again counts twice.
    int waits = 0;
    // Read when poll first meets a wait dialog. It has to be set before the flow starts, because a
    // dialog already seen is not looked at again.
    bool stopWaiting = false;

private:
    // Handles at most one window per tick. The answers are posted rather than given here, so the
    // function returns before the window closes.
    void poll()
    {
        // With windows stacked this is the topmost one, so an error box over a wait dialog is
        // answered first.
        QWidget* modal = QApplication::activeModalWidget();
        // A window stays the active modal until its posted answer has run, which can take several
        // ticks. The list of seen windows keeps it from using up a second answer.
        if (!modal || m_seen.contains(modal))
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Marked inside each branch, so a modal window of another kind is neither marked nor
            // answered.
            m_seen << modal;
            questions << box->windowTitle();
            // When the answers run out the reply is No, so a question the test did not foresee is
            // declined and shows up in the count of questions.
            const QString answer = m_answers.isEmpty() ? QStringLiteral("No") : m_answers.takeFirst();
            for (QAbstractButton* button : box->buttons()) {
                // The text must match exactly. A button whose text carries a mnemonic mark or is
                // translated does not match, and the box is then rejected below.
                if (button->text() == answer) {
                    // Posted with the button as context: the click runs after poll has returned,
                    // and not at all if the button has gone by then.
                    QTimer::singleShot(0, button, &QAbstractButton::click);
                    return;
                }
            }
            // No button bears the answer. Rejecting the box ends its event loop, which would
            // otherwise hold the test for good.
            QTimer::singleShot(0, box, &QDialog::reject);
        } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(modal)) {
            m_seen << modal;
            // Title and text are joined so that a test can check both with a single startsWith.
            errors << error->windowTitle() + QStringLiteral(": ") + error->text();
            QTimer::singleShot(0, error, &QDialog::accept);
        } else if (auto* wait = qobject_cast<KSUI::WaitFinishedDialog*>(modal)) {
            m_seen << modal;
            // Rejecting the dialog stands for the user giving the window back. Without the flag
            // nothing is posted and the dialog ends with its worker.
            if (stopWaiting)
                QTimer::singleShot(0, wait, &QDialog::reject);
        }
    }
    // Used up from the front, one for each question box.
    QStringList m_answers;
    // Guarded pointers become null when their window is destroyed, so a later window built at the
    // same address is not taken for one already answered.
    QList<QPointer<QWidget>> m_seen;
    QTimer m_timer;
};

// Reads the texts in the model's present row order, so a proxy gives the sorted and filtered view.
// A cell without a value gives an empty string.
QStringList column(const QAbstractItemModel* model, int c)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, c).data().toString();
    return texts;
}

} // namespace

// All tests share one fixture and its server. What keeps them apart is init, which empties the
// request log and scripts the usual replies again before every test function and every data row.
class TestRestitutionPage : public QObject
{
    Q_OBJECT
private slots:
    // A failure here makes Qt Test leave out the test functions, so they can use the fixture
    // without checking it.
    void initTestCase()
    {
        m_fixture = std::make_unique<KSTest::PagesFixture>(true);
        QVERIFY(m_fixture->start());
    }
    // Ends the fixture at the close of the run, before the test object itself is destroyed.
    void cleanupTestCase() { m_fixture.reset(); }
    // Scripting everything again undoes the error replies left by the previous test. The default
    // sleep of the wait controller is not set here, so a test that changes it has to put it back
    // itself.
    void init()
    {
        KSTest::StandInServer& server = m_fixture->server;
        // The checks compare whole request lists and counts, which hold only when the log starts
        // empty.
        server.clearLog();
        server.script(
            1115, "OK\t1\t<Projects><Project><Id>101</Id><Name>Customer survey</Name></Project></Projects>");
        server.scriptFor(
            1122, QStringLiteral("101"),
            CannedReply::text("OK\t1\t<Models><Model><MId>201</MId><Name>Visits</Name><ProjectId>101"
                              "</ProjectId><NbPublications>2</NbPublications></Model></Models>"));
        // Publication 303 of 31 January has status 1 and publication 305 of 28 February has none.
        // A missing status reads as opened, which chooseAnotherDate relies on.
        server.scriptFor(
            1124, QStringLiteral("201"),
            CannedReply::text("OK\t2\t<Publications><P><Id>303</Id><ModelId>201</ModelId><DateArrete>"
                              "2026-01-31</DateArrete><DateExecution>2026-02-05T09:00:00</DateExecution>"
                              "<NbQstSent>28</NbQstSent><NbQstRead>9</NbQstRead><Restitution>1"
                              "</Restitution><Status>1</Status></P><P><Id>305</Id><ModelId>201</ModelId>"
                              "<DateArrete>2026-02-28</DateArrete><NbQstSent>5</NbQstSent><Restitution>1"
                              "</Restitution></P></Publications>"));
        server.script(1132, kRestitutions);
        // The data is Base64 text. openDocument checks its decoded size, 22 bytes, and not the 32
        // characters sent here.
        server.script(1133, "OK\t<File><BlobName>results.xlsx</"
                            "BlobName><Data>UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==</Data></File>");
        server.script(1071, "OK");
        server.script(1069, "OK");
        // The id 406 has to come back as the first parameter of commands 1034 and 1026 when a
        // publication is closed.
        server.script(1051, "OK\t406\t<Action><Name>Close the survey</Name><Type>4</Type></Action>");
        server.script(1034, "OK\t<Prepare/>");
        // The number 77 is what the status command 1053 is then asked about.
        server.script(1026, "OK\t77");
        // A first field of 2 ends the wait as a success. The close tests script other values over
        // it.
        server.script(1053, "OK\t2\t0\t0\t");
    }

    // The page shown for the restitution of 31/01/2026, loaded.
    KS::CKsPublication* openPage(KSUI::RestitutionPage& page, int privilege = 4,
                                 const QString& email = QStringLiteral("manager@example.org"))
    {
        // The log-in comes first because the vault used for all the pulls is the one it returns.
        // Qt Test does not run this slot as a test, since it takes arguments.
        KS::DataVault* vault = m_fixture->login(privilege, email);
        vault->pullProjects();
        // QTRY_VERIFY contains a plain return, which does not compile in a function that returns a
        // pointer. The lambda gives it a void function to leave.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(vault->projects().size() == 1, 10000); }();
        // The ids 101 and 201 are those scripted in init; the maps are keyed by them.
        KS::CKsProject* project = vault->projects().value(101);
        vault->pullModels(project, true);
        KS::CKsModel* model = project->models().value(201);
        vault->pullPublications(model, true);
        // A restitution is looked up by model id and statement date together, the date being the
        // DateArrete of the scripted list.
        KS::CKsPublication* restitution = model->findRestitution({201, QDate(2026, 1, 31)});
        // The publication is set before the refresh, which asks the server for the restitutions of
        // that model and date.
        page.setPublication(restitution);
        page.updateCaption();
        page.refresh(false);
        return restitution;
    }

    void rowsAndKernelColumns()
    {
        KSUI::RestitutionPage page;
        // Created before openPage, which updates the caption; a later spy would miss that signal.
        QSignalSpy caption(&page, &KSUI::BasePage::captionUpdated);
        page.resize(1200, 800);
        page.show();
        openPage(page);
        // The whole list is compared, so a second load of the same rows would fail here too. The
        // date travels with a midnight time, unlike in commands 1071 and 1069.
        QCOMPARE(m_fixture->paramsOf(1132),
                 (QList<QStringList>{{QStringLiteral("201"), QStringLiteral("2026-01-31T00:00:00")}}));
        KSUI::RestitutionModel* model = page.tableModel();
        QCOMPARE(model->rowCount(), 3);
        // Status, recipient, last opening, then the key columns by name then usage:
        // two "Store" columns (usages 2 and 6) both showing the first value of that name.
        QCOMPARE(model->columnCount(), 5);
        // Both key columns carry the bare name; the usage that tells them apart is not part of the
        // header.
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Store"));
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Store"));
        // Section 9 lies past the five columns, 0 to 4, and has to give an empty header.
        QCOMPARE(model->headerData(9, Qt::Horizontal).toString(), QString());
        // Follows the Read field of the records: 1, 0, 1.
        QCOMPARE(column(model, 0), (QStringList{"Seen", "Not seen", "Seen"}));
        // The last record has no Kernel, so its key cells are empty while the columns are still
        // there for the others.
        QCOMPARE(column(model, 3), (QStringList{"Paris", "Lyon", ""}));
        // This is the column of usage 6. It shows Paris and not Paris-East for the first record,
        // and Lyon for the second, which has usage 2 only: the value is found by name.
        QCOMPARE(column(model, 4), (QStringList{"Paris", "Lyon", ""}));
        // Only the day is checked, from the reception date 2026-02-06T09:05; the rest of the text
        // is left open.
        QVERIFY(column(model, 2).at(0).startsWith(QStringLiteral("06/02/2026")));
        QCOMPARE(column(model, 2).at(1), QString()); // never opened
        // Twelve digits give four to each channel: BEBE, a9a9 and a9BE. QColor compares channels
        // at 16 bits, so the shorter #BEa9a9, whose blue expands to a9a9, would not be equal.
        QCOMPARE(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(QStringLiteral("#BEBEa9a9a9BE")));
        QCOMPARE(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(QStringLiteral("#a9d18e")));
        QCOMPARE(model->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
        QCOMPARE(model->index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(QStringLiteral("#B1D9E2")));
        // 0x84 is Qt::AlignVCenter (0x80) with Qt::AlignHCenter (0x04), that is Qt::AlignCenter.
        QCOMPARE(model->index(0, 3).data(Qt::TextAlignmentRole).toInt(), 0x84);
        // An invalid value, not a white brush, so the view keeps its own background for the key
        // columns.
        QVERIFY(!model->index(0, 3).data(Qt::BackgroundRole).isValid());
        // Sorted as displayed texts: "06/02..." before "10/01..." before "".
        page.proxy()->sort(2, Qt::DescendingOrder);
        // By date the opening of 6 February would come first in descending order. As text
        // "10/01/2026" wins, because "1" follows "0".
        QCOMPARE(column(page.proxy(), 1).at(0), QStringLiteral("ana.silva@example.org"));

        // Caption, panel, combo.
        QCOMPARE(caption.last().at(0).toString(), QStringLiteral("Restitution Visits"));
        // One entry for each restitution of the model, 303 and 305.
        QCOMPARE(page.dateCombo()->count(), 2);
        QCOMPARE(page.dateCombo()->currentText(), QStringLiteral("31/01/2026"));
        KSUI::PublicationRightPanel* panel = page.rightPanel();
        QCOMPARE(panel->statusLabel()->text(), QStringLiteral("Status: Closed"));
        // Status 1 means closed: the switch is off and Delete is offered.
        QVERIFY(!panel->statusSwitch()->isChecked());
        // isVisibleTo tells whether the button would show if the page did, so the same check also
        // works in the tests that never show their page.
        QVERIFY(panel->deleteButton()->isVisibleTo(&page));
        QVERIFY(panel->lastPublicationLabel()->text().contains(QStringLiteral("05/02/2026")));
        KSTest::savePageScreenshot(&page, QStringLiteral("restitution_test"));

        // Records without key values give three columns.
        model->setRestitutions({KS::CKsSentRestitution()});
        // A record built by default has no key values, so both Store columns go and the three
        // fixed ones remain.
        QCOMPARE(model->columnCount(), 3);
    }

    void chooseAnotherDate()
    {
        KSUI::RestitutionPage page;
        openPage(page);
        // Drops the request made for the January restitution, so that the list compared below
        // holds the February one only.
        m_fixture->server.clearLog();
        // The row is found by its text, so the test does not depend on the order of the dates.
        const int row = page.dateCombo()->findText(QStringLiteral("28/02/2026"));
        page.dateCombo()->setCurrentIndex(row);
        // Setting the index from code does not emit the activated signal of a combo box, so the
        // slot is called by hand.
        page.onDateActivated(row);
        QCOMPARE(page.shownPublication()->id(), 305);
        QCOMPARE(page.dateCombo()->currentText(), QStringLiteral("28/02/2026"));
        QCOMPARE(m_fixture->paramsOf(1132),
                 (QList<QStringList>{{QStringLiteral("201"), QStringLiteral("2026-02-28T00:00:00")}}));
        // Publication 305 was listed without a status, which counts as opened.
        QCOMPARE(page.rightPanel()->statusLabel()->text(), QStringLiteral("Status: Opened"));
    }

    // The last column says whether the request to open the document also asks to mark it as read,
    // which depends on the address of the logged-in user.
    void openDocument_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("email");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("markAsRead");
        QTest::newRow("someone else's") << 0 << "manager@example.org" << qint64(821) << false;
        QTest::newRow("mine, other case") << 1 << "manager@example.org" << qint64(822) << true;
        // A user without an address is treated as the recipient, so the document is marked as
        // read.
        QTest::newRow("no address of mine") << 0 << "" << qint64(821) << true;
    }
    void openDocument()
    {
        QFETCH(int, row);
        QFETCH(QString, email);
        QFETCH(qint64, id);
        QFETCH(bool, markAsRead);
        KSUI::RestitutionPage page;
        openPage(page, 4, email);
        QSignalSpy opened(&page, &KSUI::RestitutionPageBase::openRestitutionStreamRequested);
        // The row numbers in the data are those of the source model, while the slot takes an index
        // of the proxy.
        page.onRowDoubleClicked(page.proxy()->mapFromSource(page.tableModel()->index(row, 1)));
        QCOMPARE(m_fixture->paramsOf(1133).last(), QStringList{QString::number(id)});
        // The signal carries, in order, the file name, the decoded bytes, the record id and the
        // mark-as-read flag.
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("results.xlsx"));
        QCOMPARE(opened.at(0).at(1).toByteArray().size(), 22);
        QCOMPARE(opened.at(0).at(2).toLongLong(), id);
        QCOMPARE(opened.at(0).at(3).toBool(), markAsRead);
    }

    void openDocumentRefused()
    {
        KSUI::RestitutionPage page;
        openPage(page);
        // Replaces the good reply of init for this test; the next init puts it back.
        m_fixture->server.script(1133, "ERR\t10020\tNo such document");
        QSignalSpy opened(&page, &KSUI::RestitutionPageBase::openRestitutionStreamRequested);
        // No answers are needed, as error boxes are accepted without taking one.
        FlowDriver driver({});
        page.onRowDoubleClicked(page.proxy()->index(0, 1));
        QCOMPARE(opened.count(), 0);
        // The box can appear after the double click has returned, so the check lets the event loop
        // run until it has been recorded.
        QTRY_COMPARE(driver.errors.size(), 1);
        QVERIFY2(driver.errors.at(0).startsWith(QStringLiteral("Error getting sent restitution")),
                 qPrintable(driver.errors.at(0)));
    }

    // The column sent counts the reopen commands expected, and opened is where the switch ends. A
    // refused command has sent 1 and opened false: it went out and changed nothing.
    void reopen_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("errors");
        QTest::newRow("no") << "No" << QByteArray("OK") << 0 << false << 0;
        QTest::newRow("yes") << "Yes" << QByteArray("OK") << 1 << true << 0;
        QTest::newRow("refused") << "Yes" << QByteArray("ERR\t10050\tPublication locked") << 1 << false << 1;
    }
    void reopen()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, reply);
        QFETCH(int, sent);
        QFETCH(bool, opened);
        QFETCH(int, errors);
        KSUI::RestitutionPage page;
        openPage(page);
        m_fixture->server.script(1071, reply);
        // Must exist before the click, which does not return until the question has been answered.
        FlowDriver driver({answer});
        page.rightPanel()->statusSwitch()->click();
        QCOMPARE(driver.questions, QStringList{QStringLiteral("Publication reopening")});
        // A No must stop the command before it is sent, not merely ignore its reply.
        QCOMPARE(m_fixture->paramsOf(1071).size(), sent);
        if (sent) {
            // The date goes without a time here, whereas the list command 1132 adds T00:00:00.
            QCOMPARE(m_fixture->paramsOf(1071).at(0),
                     (QStringList{QStringLiteral("201"), QStringLiteral("2026-01-31"), QStringLiteral("1")}));
            QCOMPARE(driver.waits, 1);
        }
        // The click itself turns the switch on, so after a No or a refusal the page has to turn it
        // off again.
        QCOMPARE(page.rightPanel()->statusSwitch()->isChecked(), opened);
        // Delete and an opened publication exclude each other, so the two states are compared as
        // opposites.
        QCOMPARE(page.rightPanel()->deleteButton()->isVisibleTo(&page), !opened);
        // With no error expected this passes at the first look; with one expected it waits for the
        // box.
        QTRY_COMPARE(driver.errors.size(), errors);
        if (errors)
            QVERIFY(driver.errors.at(0).startsWith(QStringLiteral("Error reopening publication")));
    }

    // firstAction is the reply to 1051, which looks up the closing action, and status the reply to
    // 1053, which follows the job. The column executed tells whether the flow gets as far as
    // preparing and running the action.
    void close_data()
    {
        QTest::addColumn<QByteArray>("firstAction");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("executed");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("terminated") << QByteArray("OK\t406\t<Action><Name>Close</Name></Action>") << QByteArray("OK\t2\t0\t0\t") << true << false << QString();
        // Status 3 with a text is a failure. The text of the last field ends up behind the title
        // in the error box, and the switch goes back on.
        QTest::newRow("error status") << QByteArray("OK\t406\t<Action><Name>Close</Name></Action>") << QByteArray("OK\t3\t55\t0\tThe mail server refused") << true << true << QString("Error closing publication: The mail server refused");
        // The server knows no closing action, so nothing is prepared or run. The status stays
        // empty because it is not asked for.
        QTest::newRow("no close action") << QByteArray("OK\t0") << QByteArray() << false << true << QString("Error closing publication");
        // clang-format on
    }
    void close()
    {
        QFETCH(QByteArray, firstAction);
        QFETCH(QByteArray, status);
        QFETCH(bool, executed);
        QFETCH(bool, opened);
        QFETCH(QString, error);
        KSUI::RestitutionPage page;
        // Kept to check at the end that the page still shows this very object, whatever the
        // outcome.
        KS::CKsPublication* publication = openPage(page);
        // Opened first, so that the switch can be turned off.
        page.rightPanel()->setCampaignOpened(true);
        m_fixture->server.script(1051, firstAction);
        // An empty status leaves the reply of init in place.
        if (!status.isEmpty())
            m_fixture->server.script(1053, status);
        FlowDriver driver({"Yes"});
        page.rightPanel()->statusSwitch()->click();
        QCOMPARE(driver.questions, QStringList{"Publication closing"});
        // The model and the action type 4, the type carried by the closing action in init's reply.
        QCOMPARE(m_fixture->paramsOf(1051),
                 (QList<QStringList>{{QStringLiteral("201"), QStringLiteral("4")}}));
        // Prepare (1034) and execute (1026) go together: each runs once, or neither does.
        QCOMPARE(m_fixture->paramsOf(1034).size(), executed ? 1 : 0);
        QCOMPARE(m_fixture->paramsOf(1026).size(), executed ? 1 : 0);
        if (executed) {
            // 406 is the id returned by 1051, so the action prepared is the one that was found.
            QCOMPARE(m_fixture->paramsOf(1034).at(0).at(0), QStringLiteral("406"));
            // The second parameter is the XML document naming the publication. It must carry both
            // the date and the restitution flag, since a model can have a campaign and a
            // restitution.
            const QString document = m_fixture->paramsOf(1034).at(0).at(1);
            QVERIFY2(document.contains(QStringLiteral("<DateArrete>2026-01-31</DateArrete>")),
                     qPrintable(document));
            QVERIFY2(document.contains(QStringLiteral("<Restitution>1</Restitution>")), qPrintable(document));
            QCOMPARE(m_fixture->paramsOf(1026).at(0).at(0), QStringLiteral("406"));
            QVERIFY(m_fixture->paramsOf(1026).at(0).at(1).contains(
                QStringLiteral("<DateArrete>2026-01-31</DateArrete>")));
            // The status can be asked for several times during the wait, so only the last request
            // is looked at. 77 is the number 1026 returned.
            QCOMPARE(m_fixture->paramsOf(1053).last(), QStringList{QStringLiteral("77")});
            QCOMPARE(driver.waits, 1);
        }
        // After a failed close the switch has to return to on, although the click had turned it
        // off.
        QCOMPARE(page.rightPanel()->statusSwitch()->isChecked(), opened);
        if (error.isEmpty()) {
            QCOMPARE(driver.errors, QStringList());
        } else {
            QTRY_COMPARE(driver.errors.size(), 1);
            QVERIFY2(driver.errors.at(0).startsWith(error), qPrintable(driver.errors.at(0)));
        }
        // Neither outcome replaces the publication shown.
        QCOMPARE(page.shownPublication(), publication);
    }

    // Giving the window back during the close's wait leaves no handler behind.
    void closeWaitStopped()
    {
        // The default sleep is shared by the whole program. An empty function brings back the real
        // pause, which gives the driver time to find the dialog and reject it.
        KSUI::WaitActionController::setDefaultSleep(KSUI::WaitSleep()); // real waits
        // With this status the job does not finish by itself, so the wait ends through the
        // driver's reject.
        m_fixture->server.script(1053, "OK\t1\t0\t0\t");
        KSUI::RestitutionPage page;
        openPage(page);
        page.rightPanel()->setCampaignOpened(true);
        FlowDriver driver({"Yes"});
        driver.stopWaiting = true;
        page.rightPanel()->statusSwitch()->click();
        // The sleep that does nothing is put back before the first check: a failing QCOMPARE
        // leaves the function at once and would hand real pauses to the tests after this one.
        KSUI::WaitActionController::setDefaultSleep([](int) {});
        QCOMPARE(driver.waits, 1);
        QCOMPARE(driver.errors, QStringList());
        // The action had already been sent when the wait was left; leaving the wait does not call
        // it back.
        QCOMPARE(m_fixture->paramsOf(1026).size(), 1);
    }

    // Giving the window back during the reopen's wait: the request's late
    // reply, not valid, leaves no error for a later report.
    void reopenWaitStopped()
    {
        m_fixture->server.script(1071,
                                 QList<KSTest::CannedReply>{KSTest::CannedReply::trickle("INVALID", 4, 150)});
        KS::ErrorManager* errors = KS::AppContext::errorManager();
        QVERIFY(errors);
        // The error list is not emptied between tests, so only the records added from this point
        // on are looked at.
        const int before = errors->snapshot().size();
        KSUI::RestitutionPage page;
        openPage(page);
        // Created before the click so that it belongs to the manager while the command runs. The
        // page has been loaded by then, so its own requests are over.
        QSignalSpy finished(KS::KsApplication::instance()->networkAccessManager(),
                            &QNetworkAccessManager::finished);
        FlowDriver driver({QStringLiteral("Yes")});
        driver.stopWaiting = true;
        page.rightPanel()->statusSwitch()->click();
        QCOMPARE(driver.waits, 1);
        // wait looks for a signal from now on. The reply therefore has to be still on its way when
        // the click returns, which is why it is sent slowly.
        QVERIFY(finished.wait(5000));
        // Gives slots queued by the finished reply the chance to run before the errors are read.
        QCoreApplication::processEvents();
        QStringList queued;
        const auto records = errors->snapshot();
        for (int i = before; i < records.size(); ++i)
            queued << records.at(i).message;
        // Comparing the list of messages, not a count, makes a failure print what was reported.
        QCOMPARE(queued, QStringList());
        QCOMPARE(driver.errors, QStringList());
    }

    // An empty history means that no command is expected at all. Otherwise it is the third
    // parameter of 1069: 1 to delete the history as well, 0 to keep it.
    void deletePublication_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("history");
        QTest::addColumn<bool>("back");
        // clang-format off
        QTest::newRow("not confirmed") << QStringList{"No"} << QByteArray("OK") << QString() << false;
        QTest::newRow("with history") << QStringList{"Yes", "Yes"} << QByteArray("OK") << "1" << true;
        QTest::newRow("without history") << QStringList{"Yes", "No"} << QByteArray("OK") << "0" << true;
        // The command goes out but the server refuses it, so the page must not go back.
        QTest::newRow("refused") << QStringList{"Yes", "No"} << QByteArray("ERR\t10060\tIn use") << "0" << false;
        // clang-format on
    }
    void deletePublication()
    {
        QFETCH(QStringList, answers);
        QFETCH(QByteArray, reply);
        QFETCH(QString, history);
        QFETCH(bool, back);
        KSUI::RestitutionPage page;
        openPage(page);
        m_fixture->server.script(1069, reply);
        QSignalSpy previous(&page, &KSUI::RestitutionPageBase::shouldGoToPrevious);
        FlowDriver driver(answers);
        page.onDeleteClicked();
        // One question for each answer: a No to the first must keep the question about the history
        // from being asked.
        QCOMPARE(driver.questions.size(), answers.size());
        if (history.isEmpty()) {
            QCOMPARE(m_fixture->paramsOf(1069).size(), 0);
        } else {
            // The last parameter is 1 for a restitution; the replies page sends 0 in the same
            // place for a campaign.
            QCOMPARE(m_fixture->paramsOf(1069),
                     (QList<QStringList>{{QStringLiteral("201"), QStringLiteral("2026-01-31"), history,
                                          QStringLiteral("1")}}));
        }
        // The page asks to be left only once the server has accepted the deletion.
        QCOMPARE(previous.count(), back ? 1 : 0);
        if (reply.startsWith("ERR"))
            QTRY_COMPARE(driver.errors.size(), 1);
    }

    void panelCounts()
    {
        KSUI::PublicationRightPanel panel(false);
        panel.setSelectedEntityCount(1);
        // One takes the singular, zero clears the title, and any other number, even a negative
        // one, takes the plural as it stands.
        QCOMPARE(panel.actionGroup()->title(), QStringLiteral("1 selected entity"));
        panel.setSelectedEntityCount(0);
        QCOMPARE(panel.actionGroup()->title(), QString());
        panel.setSelectedEntityCount(-3);
        QCOMPARE(panel.actionGroup()->title(), QStringLiteral("-3 selected entities"));
        // Null keeps the previous texts.
        KS::CKsPublication campaign;
        campaign.executionDate = QDateTime(QDate(2026, 1, 10), QTime(8, 0), Qt::UTC);
        panel.setPublication(&campaign, QStringLiteral("<i>today</i>"));
        const QString text = panel.lastIntegrationLabel()->text();
        // The text handed in is escaped before it goes into the label, so markup inside it is
        // shown and not interpreted.
        QVERIFY2(text.contains(QStringLiteral("&lt;i&gt;today")), qPrintable(text));
        panel.setPublication(nullptr, QStringLiteral("other"));
        QCOMPARE(panel.lastIntegrationLabel()->text(), text);
        // The pointer is cleared although the texts stay, so the panel no longer refers to the
        // local publication.
        QVERIFY(!panel.publication());
    }

    // Delete is offered for a closed publication only, never for any other status.
    void panelDeleteFollowsTheStatus_data()
    {
        // Delete shows when the status is exactly 1 and the right is given. The label is coarser:
        // it says Closed for every status but 0.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("deleteRight");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("deleteShown");
        // clang-format off
        QTest::newRow("opened")             << 0 << true  << "Status: Opened" << false;
        QTest::newRow("closed")             << 1 << true  << "Status: Closed" << true;
        QTest::newRow("closed, no right")   << 1 << false << "Status: Closed" << false;
        // Reads as Closed and has the right, yet Delete stays hidden because the status is not 1.
        QTest::newRow("status 2")           << 2 << true  << "Status: Closed" << false;
        QTest::newRow("status -1")          << -1 << true << "Status: Closed" << false;
        // clang-format on
    }
    void panelDeleteFollowsTheStatus()
    {
        QFETCH(int, status);
        QFETCH(bool, deleteRight);
        QFETCH(QString, label);
        QFETCH(bool, deleteShown);
        // Both kinds of panel, campaign and restitution, have to keep the same rule.
        for (bool restitution : {false, true}) {
            KSUI::PublicationRightPanel panel(restitution);
            KS::CKsPublication publication;
            // The field is a signed byte, so the -1 of the data is kept as it is.
            publication.status = qint8(status);
            publication.hasDeleteRight = deleteRight;
            panel.setPublication(&publication, QString());
            QCOMPARE(panel.statusLabel()->text(), label);
            QCOMPARE(panel.statusSwitch()->isChecked(), status == 0);
            QCOMPARE(panel.deleteButton()->isVisibleTo(&panel), deleteShown);
            // The switch set back or forth by a command follows the same rule.
            panel.setCampaignOpened(true);
            // With the switch on, Delete is hidden even when the publication itself has status 1.
            QVERIFY(!panel.deleteButton()->isVisibleTo(&panel));
            panel.setCampaignOpened(false);
            // Turning the switch off does not show Delete by itself: the status and the right of
            // the publication decide again. In the row with status 0 it therefore stays hidden.
            QCOMPARE(panel.deleteButton()->isVisibleTo(&panel), deleteShown);
        }
    }

    // In the main window, in both languages: answering No to the reopen
    // question sets the switch back and offers Delete for a closed publication only.
    void cancelledReopenOffersDeleteWhenClosedOnly_data()
    {
        // deleteShown is checked twice, before the click and after the declined question, so
        // declining must bring back exactly the first state.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("deleteRight");
        QTest::addColumn<bool>("deleteShown");
        // clang-format off
        QTest::newRow("closed")                << "en" << 1 << true  << true;
        QTest::newRow("status 2")              << "en" << 2 << true  << false;
        QTest::newRow("closed, no right")      << "en" << 1 << false << false;
        QTest::newRow("fermée")                << "fr" << 1 << true  << true;
        QTest::newRow("statut 2")              << "fr" << 2 << true  << false;
        // clang-format on
    }
    void cancelledReopenOffersDeleteWhenClosedOnly()
    {
        QFETCH(QString, language);
        QFETCH(int, status);
        QFETCH(bool, deleteRight);
        QFETCH(bool, deleteShown);
        // Set before the window is built, so its texts are made in this language; it holds until
        // the end of the test.
        KSTest::SessionLanguage session(language);
        // Has to come before showInWindow, which pulls the publication list.
        scriptRestitutionStatus(status, deleteRight);
        KsMainWindow window;
        KSUI::RestitutionPage* page = showInWindow(window);
        QVERIFY(page);
        KSUI::PublicationRightPanel* panel = page->rightPanel();
        QVERIFY(!panel->statusSwitch()->isChecked());
        QCOMPARE(panel->deleteButton()->isVisibleTo(page), deleteShown);
        // The button is found by its role and not by its text, since the text depends on the
        // language of the row. FlowDriver, which compares texts, would not do here.
        KSTest::ModalAnswerer no([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QAbstractButton* button = box ? box->button(QMessageBox::No) : nullptr;
            // A modal window without a No button is closed, so the test goes on to fail at its
            // checks and does not hang.
            if (button)
                QTimer::singleShot(0, button, &QAbstractButton::click);
            else
                QTimer::singleShot(0, modal, &QWidget::close);
        });
        panel->statusSwitch()->click();
        // Exactly one window: the question, with no error box or wait after it.
        QCOMPARE(no.count, 1);
        QCOMPARE(m_fixture->paramsOf(1071).size(), 0);
        // The click had turned the switch on; the No has to undo that.
        QVERIFY(!panel->statusSwitch()->isChecked());
        QCOMPARE(panel->deleteButton()->isVisibleTo(page), deleteShown);
        // Language, status and right go into the name, so no row overwrites the picture of
        // another, for example restitution_reopen_declined_en_status1_no_right.
        QVERIFY(KSTest::savePageScreenshot(&window,
                                           QStringLiteral("restitution_reopen_declined_%1_status%2%3")
                                               .arg(language)
                                               .arg(status)
                                               .arg(deleteRight ? QString() : QStringLiteral("_no_right"))));
    }

    // A close or reopen the server accepted moves Delete with the switch.
    void acceptedChangesMoveDelete()
    {
        // Starts opened and with the delete right, so only the status can decide whether Delete
        // shows.
        scriptRestitutionStatus(0, true);
        KsMainWindow window;
        KSUI::RestitutionPage* page = showInWindow(window);
        QVERIFY(page);
        KSUI::PublicationRightPanel* panel = page->rightPanel();
        QVERIFY(panel->statusSwitch()->isChecked());
        QVERIFY(!panel->deleteButton()->isVisibleTo(page));
        {
            // The braces end this driver before the next one starts; two at a time would both try
            // to answer the same window.
            FlowDriver driver({"Yes"});
            panel->statusSwitch()->click();
            QCOMPARE(driver.questions, QStringList{"Publication closing"});
            QCOMPARE(driver.errors, QStringList());
        }
        QVERIFY(!panel->statusSwitch()->isChecked());
        // The panel test shows that turning the switch off is not enough for a publication of
        // status 0. Delete appearing here means that the accepted close changed the status too.
        QVERIFY(panel->deleteButton()->isVisibleTo(page));
        {
            FlowDriver driver({"Yes"});
            panel->statusSwitch()->click();
            QCOMPARE(driver.questions, QStringList{"Publication reopening"});
        }
        QCOMPARE(m_fixture->paramsOf(1071).size(), 1);
        QVERIFY(panel->statusSwitch()->isChecked());
        // Reopening has to take the closed status back, or Delete would stay on offer beside an
        // opened switch.
        QVERIFY(!panel->deleteButton()->isVisibleTo(page));
    }

private:
    // The restitution of 31/01/2026 listed with this status and delete right.
    void scriptRestitutionStatus(int status, bool deleteRight)
    {
        // Replaces the two-entry list of init for model 201 with a single entry. It takes effect
        // at the next pull, so it has to be called before the publications are read.
        m_fixture->server.scriptFor(
            1124, QStringLiteral("201"),
            CannedReply::text(
                QStringLiteral("OK\t1\t<Publications><P><Id>303</Id><ModelId>201</ModelId>"
                               "<DateArrete>2026-01-31</DateArrete><DateExecution>2026-02-05T09:"
                               "00:00</DateExecution><NbQstSent>28</NbQstSent><NbQstRead>9"
                               "</NbQstRead><Restitution>1</Restitution><Status>%1</Status>"
                               "<HasDeleteRight>%2</HasDeleteRight></P></Publications>")
                    .arg(status)
                    .arg(deleteRight ? 1 : 0)
                    .toUtf8()));
    }

    // The restitution shown by the main window (shown at 1200 by 800), as the
    // publications page opens it.
    KSUI::RestitutionPage* showInWindow(KsMainWindow& window)
    {
        window.resize(1200, 800);
        window.show();
        // The window is shown before the log-in and the pulls, so the page is later built inside a
        // visible window.
        KS::DataVault* vault = m_fixture->login(4);
        vault->pullProjects();
        // qWaitFor gives a bool, so this helper can leave with a null pointer where a QTRY macro
        // could not be used directly.
        if (!QTest::qWaitFor([&] { return vault->projects().size() == 1; }, 10000))
            return nullptr;
        KS::CKsProject* project = vault->projects().value(101);
        vault->pullModels(project, true);
        KS::CKsModel* model = project->models().value(201);
        vault->pullPublications(model, true);
        KS::CKsPublication* restitution = model->findRestitution({201, QDate(2026, 1, 31)});
        // Null tells the caller that the restitution was not in the list; the callers check it
        // with QVERIFY.
        if (!restitution)
            return nullptr;
        window.onShowRestitution(restitution);
        // The page belongs to the window, so the pointer must not be used after the window has
        // gone. It is null when another kind of page is shown.
        return qobject_cast<KSUI::RestitutionPage*>(window.currentPage());
    }

    // Created in initTestCase, released in cleanupTestCase and used by every test in between.
    std::unique_ptr<KSTest::PagesFixture> m_fixture;
};

KS_PAGES_TEST_MAIN(TestRestitutionPage)
#include "tst_restitution_page.moc"
