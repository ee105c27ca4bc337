// The replies page against the loopback stand-in: the table filled from the
// reply list (states, colours, filter values, the header's check box, number
// sorting), the conversation hook after the entity check, the polling, the
// commands on the checked entities with their exact parameters, the filters
// kept for one publication, the commands looking disabled when they are, and
// the page reached from the main window.
#include "pages/campaign_replies.h"
#include "pages/pages_fixture.h"
#include "support/fit_check.h"
#include "support/modal_steps.h"

#include "actions/wait/wait_action.h"
#include "actions/wait/wait_finished_dialog.h"
#include "admin/messages/message_dialog.h"
#include "admin/messages/select_message_dialog.h"
#include "app/dialogs/message_dialogs.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "app/shell/page_factory.h"
#include "core/app_context.h"
#include "core/ui/error_box.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "pages/conversation/conversation_popup_frame.h"
#include "pages/publications/publication_chart_view.h"
#include "pages/publications/publication_right_panel.h"
#include "pages/publications/publications_page.h"
#include "pages/replies/replies_delegate.h"
#include "pages/replies/replies_page.h"
#include "pages/replies/replies_proxy_model.h"
#include "pages/replies/replies_table_model.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/widgets/cursor_aware_table_view.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/styled_check_box.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

using KSTest::CannedReply;

namespace {

// Fixed fields, then four axis columns: a text, an integer, a decimal and a date.
const char* const kColumns =
    "<Columns><C Name=\"AId\" Idx=\"0\" Ferlon=\"1\"/><C Name=\"QId\" Idx=\"1\" Ferlon=\"1\"/>"
    "<C Name=\"DateEnvoi\" Idx=\"2\" Ferlon=\"1\"/><C Name=\"ValidationStatus\" Idx=\"3\" Ferlon=\"1\"/>"
    "<C Name=\"HasValidationRight\" Idx=\"4\" Ferlon=\"1\"/><C Name=\"Integrated\" Idx=\"5\" Ferlon=\"1\"/>"
    "<C Name=\"Store\" Idx=\"6\" T=\"System.String\" U=\"4\"/><C Name=\"Visits\" Idx=\"7\" "
    "T=\"System.Int32\" U=\"2\"/><C Name=\"Amount\" Idx=\"8\" T=\"System.Decimal\" U=\"0\"/>"
    "<C Name=\"Seen\" Idx=\"9\" T=\"System.DateTime\" U=\"0\"/></Columns>";

// Builds one reply line. A null argument leaves its V element out, which is how a reply without a
// date is written; an empty string would still produce an empty element.
QByteArray line(const char* aid, const char* qid, const char* sent, const char* status, const char* right,
                const char* integrated, const char* store, const char* visits, const char* amount,
                const char* seen)
{
    // The position in this array becomes the Idx attribute, so the order has to be that of
    // kColumns: AId is 0, Store is 6, Seen is 9.
    const char* values[] = {aid, qid, sent, status, right, integrated, store, visits, amount, seen};
    QByteArray xml = "<L>";
    // Ten is the number of values above and of columns in kColumns; the three change together.
    for (int i = 0; i < 10; ++i) {
        if (values[i])
            xml += "<V Idx=\"" + QByteArray::number(i) + "\">" + values[i] + "</V>";
    }
    return xml + "</L>";
}

// Paris: validated, then a later waiting answer. Lyon: invalidated. Nice:
// waiting, never integrated. Geneva: sent, not answered. Brest: validated and
// integrated after.
QByteArray replyList()
{
    // The list comes in two parts that must agree: Lines holds one line per reply, and Entities
    // groups them by the ids in each List. Six lines make five entities, because Paris has two.
    QByteArray xml = "OK\t5\t5\t<Replies>";
    xml += kColumns;
    xml += "<Lines>";
    xml += line("801", "811", "2026-01-12T10:00:00", "1", "1", "2026-01-15T08:00:00", "Paris", "10", "12.5",
                "01/02/2026 10:00:00");
    // Same questionnaire 811 as the line before, sent eight days later and still waiting. This
    // pair produces the warning and the filter value "Reply after validation".
    xml += line("805", "811", "2026-01-20T10:00:00", "0", "1", nullptr, "Paris", "10", "12.5",
                "01/02/2026 10:00:00");
    // "bad date" is there for the date sort, which has to place a value that cannot be read as a
    // date.
    xml += line("802", "812", "2026-01-13T10:00:00", "2", "1", nullptr, "Lyon", "9", "100", "bad date");
    xml += line("803", "814", "2026-01-14T10:00:00", "0", "0", nullptr, "Nice", "100", "3.25",
                "02/01/2026 09:00:00");
    // Reply id 0 and no dates: the questionnaire 813 went out and nobody answered.
    xml += line("0", "813", nullptr, "0", "0", nullptr, "Geneva", "2", "7", nullptr);
    xml += line("804", "815", "2026-01-11T10:00:00", "1", "1", "2026-01-16T08:00:00", "Brest", "25", "20",
                "03/01/2026 09:00:00");
    xml += "</Lines><Entities>";
    // The only entity with a mail; its date, 18 January, is the one expected in table column 4.
    xml += "<E ValidationStatus=\"1\" HasAnswers=\"1\"><Axes><A>Paris</A><A>10</A><A>12.5</A><A/></Axes>"
           "<List><AId>801</AId><AId>805</AId></List><Emails><Mail><Id>1</Id><Type>1</Type><DateEnvoi>"
           "2026-01-18T09:00:00</DateEnvoi></Mail></Emails></E>";
    xml += "<E ValidationStatus=\"2\" HasAnswers=\"1\"><Axes><A>Lyon</A><A>9</A><A>100</A><A/></Axes>"
           "<List><AId>802</AId></List></E>";
    xml += "<E ValidationStatus=\"0\" HasAnswers=\"1\"><Axes><A>Nice</A><A>100</A><A>3.25</A><A/></Axes>"
           "<List><AId>803</AId></List></E>";
    // An entity without answers lists its questionnaire (QId) where the others list their replies
    // (AId).
    xml += "<E ValidationStatus=\"0\" HasAnswers=\"0\"><Axes><A>Geneva</A><A>2</A><A>7</A><A/></Axes>"
           "<List><QId>813</QId></List></E>";
    xml += "<E ValidationStatus=\"1\" HasAnswers=\"1\"><Axes><A>Brest</A><A>25</A><A>20</A><A/></Axes>"
           "<List><AId>804</AId></List></E>";
    return xml + "</Entities></Replies>";
}

// Columns of the page's table, not Idx values of the reply: the check box, the status and three
// more fixed columns come first, so Store is 5 here and 6 in kColumns.
const int kStore = 5;
const int kVisits = 6;
const int kAmount = 7;
const int kSeen = 8;

// Answers the modal windows of a flow in order of appearance.
class FlowDriver : public QObject
{
public:
    // Question boxes get `answers` in turn by button text; the validation dialog
    // gets "Validate" or "Invalidate" from them too; message dialogs are
    // accepted, message choices rejected; error boxes are accepted and recorded.
    explicit FlowDriver(QStringList answers) : m_answers(std::move(answers))
    {
        // The timer is a member, so the connection ends together with the driver.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        // Keeps firing in the nested event loops of modal windows, so they are answered while the
        // test is blocked in the call that opened them.
        m_timer.start(10);
        qApp->installEventFilter(this);
    }
    // Taken off first, so that no event reaches a driver that is being destroyed.
    ~FlowDriver() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A wait dialog may close before the next tick, so its showing is counted as it happens
        // and not when poll finds it.
        if (event->type() == QEvent::Show && qobject_cast<KSUI::WaitFinishedDialog*>(watched))
            ++waits;
        // False passes the event on; true would keep the dialog from receiving its own Show.
        return false;
    }
    // Titles of the question boxes in the order met, answered or not.
    QStringList questions;
    QStringList defaults; // of the questions: the button Return presses
    // Each entry is title, colon, text, so startsWith can check the title alone or both.
    QStringList errors;
    // Titles of the other dialogs: validation, message choice, message editor and logs. Wait
    // dialogs are counted in waits instead.
    QStringList dialogs;
    // The summary line of the last validation dialog, copied while the dialog is still open; empty
    // if it had none.
    QString validationSummary;
    int waits = 0;
    // Has to be set before the flow starts, since a wait dialog is looked at once only.
    bool stopWaiting = false;
    // When set, the message choice is edited to this subject and accepted.
    QString editedChoiceSubject;

private:
    // Runs dry to No: an unforeseen question is declined. For the validation dialog the same No
    // means Validate, because that branch only looks for "Invalidate".
    QString nextAnswer() { return m_answers.isEmpty() ? QStringLiteral("No") : m_answers.takeFirst(); }
    // Takes one window per tick and posts its answer, so it has returned before the window starts
    // to close.
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // The window stays active until the posted answer has run. Without the list of seen
        // windows the next tick would take a second answer for it.
        if (!modal || m_seen.contains(modal))
            return;
        // Marked before its kind is known, because the last branch takes any dialog that is left.
        m_seen << modal;
        // The order of the branches matters: QMessageBox and the others are QDialogs too, so the
        // general QDialog branch has to stay last or it would accept the questions.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            questions << box->windowTitle();
            // An empty text stands for a box without a default button, which keeps this list in
            // step with questions.
            defaults << (box->defaultButton() ? box->defaultButton()->text() : QString());
            const QString answer = nextAnswer();
            for (QAbstractButton* button : box->buttons()) {
                // The comparison is exact, so these answers work with the English button texts
                // only.
                if (button->text() == answer) {
                    QTimer::singleShot(0, button, &QAbstractButton::click);
                    return;
                }
            }
            // Without a matching button the box is rejected, as an open one would hold the test in
            // its event loop.
            QTimer::singleShot(0, box, &QDialog::reject);
        } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(modal)) {
            errors << error->windowTitle() + QStringLiteral(": ") + error->text();
            QTimer::singleShot(0, error, &QDialog::accept);
        } else if (auto* wait = qobject_cast<KSUI::WaitFinishedDialog*>(modal)) {
            // Without the flag the dialog is left alone and closes when the awaited work is done.
            if (stopWaiting)
                QTimer::singleShot(0, wait, &QDialog::reject);
        } else if (auto* validation = qobject_cast<KSUI::ValidationDialog*>(modal)) {
            dialogs << validation->windowTitle();
            validationSummary = validation->summaryLabel() ? validation->summaryLabel()->text() : QString();
            // Takes its answer from the same list as the question boxes, so a test has to give the
            // answers in the order the windows appear.
            QPushButton* button = nextAnswer() == QLatin1String("Invalidate") ? validation->invalidateButton()
                                                                              : validation->validateButton();
            QTimer::singleShot(0, button, &QAbstractButton::click);
        } else if (auto* choice = qobject_cast<KSUI::SelectMessageDialog*>(modal)) {
            dialogs << choice->windowTitle();
            // By default the choice is given up, which the caller sees as a cancelled command.
            if (editedChoiceSubject.isEmpty()) {
                QTimer::singleShot(0, choice, &QDialog::reject);
                return;
            }
            // The editor opens nested; the choice is accepted once it closed.
            QTimer::singleShot(0, choice, [choice] {
                // The posted call runs after poll has returned, so the timer can fire inside the
                // editor's loop. There the last branch fills in the subject and accepts the
                // editor.
                emit choice->editButton()->pressed();
                choice->accept();
            });
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialogs << dialog->windowTitle();
            // Changes the subject only when a test asked for it; otherwise a message dialog is
            // accepted as it was opened.
            if (qobject_cast<KSUI::MessageDialog*>(modal) && !editedChoiceSubject.isEmpty())
                dialog->findChild<QLineEdit*>(QStringLiteral("subjectLineEdit"))
                    ->setText(editedChoiceSubject);
            QTimer::singleShot(0, dialog, &QDialog::accept);
        }
    }
    // Shared by question boxes and validation dialogs, used up from the front.
    QStringList m_answers;
    // Guarded pointers turn null with their window, so a new window at a reused address counts as
    // new.
    QList<QPointer<QWidget>> m_seen;
    QTimer m_timer;
};

// Reads the rows in the model's present order. With another role it gives, for instance, the
// filter values in place of the texts shown.
QStringList column(const QAbstractItemModel* model, int c, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, c).data(role).toString();
    return texts;
}

// An empty string stands for a cell that sets no colour. The others come as lower-case #rrggbb, so
// the expected values must be written that way.
QStringList colours(const QAbstractItemModel* model, int c, int role)
{
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QVariant value = model->index(r, c).data(role);
        names << (value.isValid() ? value.value<QBrush>().color().name() : QString());
    }
    return names;
}

// Saves a widget under <build>/screenshots/replies/<name>.png.
bool saveScreenshot(QWidget* widget, const QString& name)
{
    // Lets pending layout and paint events run, so the picture shows the state just set.
    QCoreApplication::processEvents();
    return KSTest::saveScreenshot(widget, QStringLiteral("replies/") + name);
}

} // namespace

// The tests share one fixture and are kept apart by init, which runs before every test function
// and data row. Most load the page through openPage, tick rows with check, start a command under a
// FlowDriver and then read the server's log.
class TestRepliesPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Made here and not in a constructor, so a server that does not start is reported as a
        // failure and the tests are left out.
        m_fixture = std::make_unique<KSTest::PagesFixture>(true);
        QVERIFY(m_fixture->start());
    }
    void cleanupTestCase() { m_fixture.reset(); }
    // Scripts the good case for each command, and a test replaces only what it is about. Commands
    // 2 and 1108 and the default sleep are not set again here, so the tests that change them
    // restore them.
    void init()
    {
        KSTest::StandInServer& server = m_fixture->server;
        // The counts and parameters checked later take for granted that the log starts empty.
        server.clearLog();
        server.script(
            1115, "OK\t1\t<Projects><Project><Id>101</Id><Name>Customer survey</Name></Project></Projects>");
        server.scriptFor(
            1122, QStringLiteral("101"),
            CannedReply::text("OK\t1\t<Models><Model><MId>201</MId><Name>Visits</Name><ProjectId>101"
                              "</ProjectId><NbPublications>2</NbPublications></Model></Models>"));
        // Message 601 is the reminder used by the follow-up. There are two messages of type 4, so
        // closing a campaign has to ask which one to send; a test with a single one replaces this
        // reply.
        server.scriptFor(
            1097, QStringLiteral("201"),
            CannedReply::text(
                "OK\t<Model><MId>201</MId><Name>Visits</Name><ProjectId>101</ProjectId><Messages>"
                "<Message Id=\"601\" Type=\"5\" Name=\"Reminder\"><Subject>Please answer</Subject>"
                "<BodyText>Dear customer</BodyText><Auto To=\"1\" CC=\"0\" BCC=\"0\"/></Message>"
                "<Message Id=\"602\" Type=\"4\" Name=\"Closing A\"><Auto To=\"0\" CC=\"0\" "
                "BCC=\"0\"/></Message>"
                "<Message Id=\"603\" Type=\"4\" Name=\"Closing B\"><Auto To=\"0\" CC=\"0\" "
                "BCC=\"0\"/></Message>"
                "</Messages></Model>"));
        // Campaign 301 of 31 January is the one opened by openPage; 302 of 28 February is there
        // for the change of date. Both give the validation right.
        server.scriptFor(
            1124, QStringLiteral("201"),
            CannedReply::text("OK\t2\t<Publications><P><Id>301</Id><ModelId>201</ModelId><DateArrete>"
                              "2026-01-31</DateArrete><DateExecution>2026-01-05T09:00:00</DateExecution>"
                              "<NbQstSent>5</NbQstSent><HasValidationRight>1</HasValidationRight>"
                              "<Restitution>0</Restitution></P><P><Id>302</Id><ModelId>201</ModelId>"
                              "<DateArrete>2026-02-28</DateArrete><HasValidationRight>1</HasValidationRight>"
                              "<Restitution>0</Restitution></P></Publications>"));
        // Action 405 is the integration; its id must come back in command 1034.
        server.scriptFor(1123, QStringLiteral("201"),
                         CannedReply::text("OK\t1\t<Actions><Action><AId>405</AId><Name>Integrate</Name>"
                                           "<Type>1</Type><MId>201</MId></Action></Actions>"));
        // With 1 the page does not poll; 0 makes it poll before it reads the list.
        server.script(5, "OK\t1");
        server.script(1040, replyList());
        // The reply to the entity check, saying that the user is not in the entity.
        server.script(1121, "OK\t0\t0\t0\t2026-01-01");
        server.script(1153, "OK");
        server.script(1069, "OK");
        // The follow-up action, of type 3. The closing tests replace it with one of type 4.
        server.script(1051, "OK\t402\t<Action><Name>Remind the late ones</Name><Type>3</Type></Action>");
        // The server prepares three rows whatever is checked, so the follow-up test can see that
        // the page keeps those of the checked entities.
        server.script(1034, "OK\t<R><List><VS><V U=\"2\" C=\"Store\" T=\"System.String\">Paris</V></VS>"
                            "<VS><V U=\"2\" C=\"Store\" T=\"System.String\">Lyon</V></VS>"
                            "<VS><V U=\"2\" C=\"Store\" T=\"System.String\">Nice</V></VS></List></R>");
        // The number 77 comes back as the parameter of the status command 1053.
        server.script(1026, "OK\t77");
        server.script(1053, "OK\t2\t0\t0\t");
    }

    // The page shown for the campaign of 31/01/2026, loaded.
    KS::CKsPublication* openPage(KSUI::RepliesPage& page, int privilege = 4)
    {
        // The vault returned by the log-in is the one all the following pulls go through. As a
        // slot with arguments this helper is not run as a test.
        KS::DataVault* vault = m_fixture->login(privilege);
        vault->pullProjects();
        // The macro holds a plain return, which a function returning a pointer cannot contain; the
        // lambda takes it.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(vault->projects().size() == 1, 10000); }();
        KS::CKsProject* project = vault->projects().value(101);
        vault->pullModels(project, true);
        KS::CKsModel* model = project->models().value(201);
        vault->pullPublications(model, true);
        // A campaign is found by model id and statement date together.
        KS::CKsPublication* campaign = model->findCampaign({201, QDate(2026, 1, 31)});
        // Set before the refresh, which reads the replies of the publication just given.
        page.setPublication(campaign);
        page.refresh(false);
        return campaign;
    }

    // Checks the rows of these stores, through the delegate's press.
    static void check(KSUI::RepliesPage& page, const QStringList& stores)
    {
        // Goes through the proxy, so a row hidden by a filter is not reached.
        for (int r = 0; r < page.proxy()->rowCount(); ++r) {
            // The value handed over is empty: the row's own state is switched over, as by a press.
            // The helper therefore counts on rows that start unchecked.
            if (stores.contains(page.proxy()->index(r, kStore).data().toString()))
                page.proxy()->setData(page.proxy()->index(r, 0), QVariant(), Qt::CheckStateRole);
        }
    }

    void tableFromTheList()
    {
        KSUI::RepliesPage page;
        page.resize(1200, 700);
        page.show();
        // Has to exist before openPage, whose loading sends the caption.
        QSignalSpy caption(&page, &KSUI::BasePage::captionUpdated);
        openPage(page);
        // One request and no more, with the statement date written with a midnight time.
        QCOMPARE(m_fixture->paramsOf(1040),
                 (QList<QStringList>{{"201", "2026-01-31T00:00:00", "1", "0", "0"}}));
        QCOMPARE(caption.last().at(0).toString(), QStringLiteral("Campaign Visits"));
        KSUI::RepliesProxyTableModel* view = page.proxy();
        // Five rows from six lines: replies 801 and 805 belong to the same entity, Paris.
        QCOMPARE(view->rowCount(), 5);
        // Five fixed columns and the four axis columns of kColumns.
        QCOMPARE(view->columnCount(), 9);
        // Sorted by the first axis column.
        QCOMPARE(column(view, kStore), (QStringList{"Brest", "Geneva", "Lyon", "Nice", "Paris"}));
        // Paris still reads Validated although a later answer is waiting; the filter value below
        // is where the difference shows.
        QCOMPARE(column(view, 1),
                 (QStringList{"Validated", "Not answered", "Invalidated", "Waiting", "Validated"}));
        // The filter role has texts of its own. "Not Answered" is spelled otherwise than the cell,
        // and Paris becomes "Reply after validation", so the filter can tell it from Brest.
        QCOMPARE(
            column(view, 1, KSUI::RepliesTableModel::FilterRole),
            (QStringList{"Validated", "Not Answered", "Invalidated", "Waiting", "Reply after validation"}));
        // Rows follow the store order: Brest, Geneva, Lyon, Nice, Paris. The two validated ones
        // share a colour, so the background does not show the later answer.
        QCOMPARE(colours(view, 1, Qt::BackgroundRole),
                 (QStringList{"#a9d18e", "#bea9a9", "#c00000", "#f4b183", "#a9d18e"}));
        QCOMPARE(colours(view, 1, Qt::ForegroundRole),
                 QVector<QString>(5, QStringLiteral("#ffffff")).toList());
        // Only the answer after the validated one carries the warning.
        QVERIFY(!view->index(4, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(
            view->index(4, 1).data(Qt::ToolTipRole).toString(),
            QStringLiteral("An answer has been received and has been waiting since the last validated one"));
        // Brest is validated as well, but nothing came after, so the cell holds no icon at all.
        QVERIFY(!view->index(0, 1).data(Qt::DecorationRole).isValid());
        // The latest reply of Paris is the validated one; the answer of Nice was never integrated.
        QVERIFY(view->index(4, 3).data().toString().startsWith(QStringLiteral("12/01/2026")));
        // The date of the mail listed for the Paris entity, 18 January.
        QVERIFY(view->index(4, 4).data().toString().startsWith(QStringLiteral("18/01/2026")));
        // The colour marks a reply that was not integrated: Lyon and Nice. Brest and Paris have an
        // integration date, and Geneva has no reply to mark.
        QCOMPARE(colours(view, 3, Qt::ForegroundRole), (QStringList{"", "", "#d18a1f", "#d18a1f", ""}));
        QCOMPARE(colours(view, 2, Qt::BackgroundRole),
                 QVector<QString>(5, QStringLiteral("#b1d9e2")).toList());
        // Geneva never answered, so the cell is empty and not a date made from nothing.
        QCOMPARE(view->index(1, 3).data().toString(), QString());
        // Headers, alignment, emphasis and cursor.
        QCOMPARE(view->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Validation"));
        QCOMPARE(view->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Latest reply"));
        QCOMPARE(view->headerData(kVisits, Qt::Horizontal).toString(), QStringLiteral("Visits"));
        // The alignment follows the column's type: text to the left, Int32 to the right, Decimal
        // in the middle.
        QCOMPARE(view->index(0, kStore).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignLeft | Qt::AlignVCenter));
        QCOMPARE(view->index(0, kVisits).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(view->index(0, kAmount).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        // Emphasis follows the U attribute of the column: Store has 4 and is emphasised, Amount
        // has 0 and is not.
        QCOMPARE(view->index(0, kStore).data(KSUI::RepliesTableModel::EmphasisRole).toBool(), true);
        QCOMPARE(view->index(0, kAmount).data(KSUI::RepliesTableModel::EmphasisRole).toBool(), false);
        // The status cell shows a hand as it can be clicked; the check column leaves the cursor
        // alone.
        QCOMPARE(view->index(0, 1).data(KSUI::RepliesTableModel::CursorRole).toInt(),
                 int(Qt::PointingHandCursor));
        QVERIFY(!view->index(0, 0).data(KSUI::RepliesTableModel::CursorRole).isValid());
        // The header's filter values come from the filter role; the check column has none.
        QVERIFY(!page.header()->isFilterEnabled(0));
        // The popup lists the filter values and not the texts shown, so this one appears although
        // no cell displays it.
        QVERIFY(page.header()->columnValues(1).contains(QStringLiteral("Reply after validation")));
        // With the validation right: the right column, not the top combo.
        QVERIFY(page.rightFrame()->isVisible());
        QVERIFY(!page.topFrame()->isVisible());
        // One entry for each campaign of the model, 31 January and 28 February.
        QCOMPARE(page.rightCombo()->count(), 2);
        QCOMPARE(page.rightCombo()->currentText(), QStringLiteral("31/01/2026"));
        QVERIFY(saveScreenshot(&page, QStringLiteral("replies_validation_right")));
        // Without the right: the top combo and no side panel.
        KSUI::RepliesPage plain;
        plain.resize(1200, 700);
        plain.show();
        // The same publication 301, now without the right, and alone in the list.
        m_fixture->server.scriptFor(
            1124, QStringLiteral("201"),
            CannedReply::text(
                "OK\t1\t<Publications><P><Id>301</Id><ModelId>201</ModelId><DateArrete>2026-01-31"
                "</DateArrete><HasValidationRight>0</HasValidationRight></P></Publications>"));
        // Both pages refer to the same publication object, so the right read again below belongs
        // to that shared object.
        plain.setPublication(page.shownPublication());
        // The refresh reads the publication list again, which brings in the changed right; the
        // frames follow it.
        plain.refresh(true);
        QVERIFY(plain.topFrame()->isVisible());
        QVERIFY(!plain.rightFrame()->isVisible());
        QCOMPARE(plain.topCombo()->currentText(), QStringLiteral("31/01/2026"));
        QVERIFY(saveScreenshot(&plain, QStringLiteral("replies_without_validation_right")));
    }

    // The values of a column that matters are drawn in bold: a column sized to
    // its values keeps room for them in bold, and the others stay regular.
    void columnsSizedToTheirValuesShowBoldValuesWhole()
    {
        KS::CKsAnswerList list;
        // Usage 4 is emphasised and usage 8 is not, so one row holds a bold and a regular cell,
        // both with long values.
        list.axisColumns = {{QStringLiteral("Store"), QStringLiteral("System.String"), 4},
                            {QStringLiteral("Region"), QStringLiteral("System.String"), 8}};
        KS::ReplyRecord record;
        record.answerId = 801;
        record.axisValues = {{QStringLiteral("Saint-Rémy-de-Provence, Grand-Rue"), 4},
                             {QStringLiteral("Provence-Alpes-Côte d'Azur, Bouches-du-Rhône"), 8}};
        KS::ReplyEntity entity;
        entity.records.push_back(record);
        list.entities.push_back(entity);
        KSUI::RepliesTableModel model;
        // The model works without a publication. The list is moved into it and must not be used
        // afterwards.
        model.setAnswers(nullptr, std::move(list));
        QTableView view;
        // The view is the delegate's parent and deletes it; setItemDelegate alone does not take
        // ownership.
        view.setItemDelegate(new KSUI::RepliesDelegate(&view));
        view.setModel(&model);
        view.resize(1600, 300);
        view.show();
        // The columns are sized only once the window is exposed, with its final style and font in
        // force.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Asks the delegate for the size of each cell, so the room for bold text has to come from
        // the delegate.
        view.resizeColumnsToContents();
        // Both halves are checked first; if no cell were emphasised, the width check would prove
        // nothing about bold text.
        QVERIFY(model.index(0, kStore).data(KSUI::RepliesTableModel::EmphasisRole).toBool());
        QVERIFY(!model.index(0, kStore + 1).data(KSUI::RepliesTableModel::EmphasisRole).toBool());
        QStringList faults;
        // The function gives the checker the font each cell is drawn with. Measured in the view's
        // regular font, a bold value that is cut off would pass.
        KSTest::fit_detail::checkCells(&view, &faults, [&view](const QModelIndex& index) {
            QFont font = view.font();
            if (index.data(KSUI::RepliesTableModel::EmphasisRole).toBool())
                font.setWeight(QFont::Bold);
            return font;
        });
        QVERIFY2(faults.isEmpty(), qPrintable(KSTest::joinedFaults(faults)));
    }

    void numbersSortAsNumbers_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QStringList>("stores");
        // The visits are 2, 9, 10, 25 and 100. Sorted as text, 10 and 100 would come before 2.
        QTest::newRow("integer") << kVisits << QStringList{"Geneva", "Lyon", "Paris", "Brest", "Nice"};
        // The amounts are 3.25, 7, 12.5, 20 and 100; as text 100 would come before 3.25.
        QTest::newRow("decimal") << kAmount << QStringList{"Nice", "Geneva", "Paris", "Brest", "Lyon"};
        // A date that does not read as one sorts as text, after the dates.
        QTest::newRow("date") << kSeen << QStringList{"Nice", "Brest", "Paris", "Geneva", "Lyon"};
    }
    void numbersSortAsNumbers()
    {
        QFETCH(int, section);
        QFETCH(QStringList, stores);
        KSUI::RepliesPage page;
        openPage(page);
        // Sorted through the table, as a click on the header does, and not by calling the model.
        page.table()->sortByColumn(section, Qt::AscendingOrder);
        QCOMPARE(column(page.proxy(), kStore), stores);
    }

    // A column whose list holds every value it shows is passed over by the
    // filter; one value left out hides exactly the rows showing it.
    void filterListsOfEveryValueHideNothing_data()
    {
        // Three kinds of column: a status whose filter value differs from its text, a date and a
        // plain axis text.
        QTest::addColumn<int>("section");
        QTest::newRow("status") << 1;
        QTest::newRow("latest reply date") << 3;
        QTest::newRow("store") << kStore;
    }
    void filterListsOfEveryValueHideNothing()
    {
        QFETCH(int, section);
        KSUI::RepliesPage page;
        openPage(page);
        KSUI::FilterableHeaderView* header = page.header();
        // The source rows are not touched by the filter, so they give the full number and the
        // values to count.
        const QAbstractItemModel* source = page.proxy()->sourceModel();
        const int rows = source->rowCount();
        // Taken before any filter is set, so the list holds the values of all rows.
        const QVariantList every = header->columnValues(section);
        // With a single value, leaving it out would empty the list and test something else.
        QVERIFY(every.size() >= 2);
        // Values no row shows change nothing either, up to the long lists' rule.
        QVariantList more = every;
        for (int i = 0; i < 20; ++i)
            more << QStringLiteral("absent %1").arg(i);
        // Having every value in the list has to hide nothing, whether or not the list also holds
        // values no row shows.
        for (const QVariantList& list : {every, more}) {
            header->setSectionFilter(section, list);
            QCOMPARE(page.proxy()->rowCount(), rows);
        }
        // Any value would do. For the status the first may be shared by no other row, hence the
        // count below instead of a fixed 1.
        const QVariant left = every.first();
        int showing = 0;
        // Counted in the source with the filter role, the one the header takes its values from, so
        // the expected number does not depend on the proxy under test.
        for (int r = 0; r < rows; ++r)
            showing += source->index(r, section).data(KSUI::RepliesTableModel::FilterRole) == left ? 1 : 0;
        QVERIFY(showing > 0);
        for (QVariantList list : {every, more}) {
            // Works on the loop's own copy, so every stays whole for the last step.
            list.removeAll(left);
            header->setSectionFilter(section, list);
            QCOMPARE(page.proxy()->rowCount(), rows - showing);
        }
        // A complete list set after a narrowed one has to bring back the hidden rows.
        header->setSectionFilter(section, every);
        QCOMPARE(page.proxy()->rowCount(), rows);
    }

    void headerCheckBoxFollowsTheVisibleRows()
    {
        KSUI::RepliesPage page;
        page.resize(1200, 700);
        page.show();
        openPage(page);
        KSUI::RepliesProxyTableModel* view = page.proxy();
        // Nothing is checked right after loading.
        QCOMPARE(view->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Only the check column has a header box; another section gives no state at all.
        QVERIFY(!view->headerData(1, Qt::Horizontal, Qt::CheckStateRole).isValid());
        // Only the validated rows stay visible.
        page.header()->setSectionFilter(1, {QStringLiteral("Validated")});
        // Brest alone: the filter value of Paris is "Reply after validation" and not "Validated",
        // although its cell reads Validated.
        QCOMPARE(view->rowCount(), 1);
        // A press on the check cell toggles that row only.
        KSUI::RepliesDelegate delegate;
        // Sent straight to the delegate with an empty style option, so the test needs no cell
        // position on the screen.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QVERIFY(delegate.editorEvent(&press, view, QStyleOptionViewItem(), view->index(0, 0)));
        QCOMPARE(view->checkedCount(), 1);
        // One row is visible and it is checked. The four hidden rows are unchecked and do not
        // count.
        QCOMPARE(view->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        page.header()->setSectionFilter(1, {QStringLiteral("Validated"), QStringLiteral("Waiting")});
        QCOMPARE(view->rowCount(), 2);
        // Nice has joined Brest and is not checked, so the box turns to partly checked without any
        // row having changed.
        QCOMPARE(view->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
        QCOMPARE(page.rightPanel()->actionGroup()->title(), QStringLiteral("1 selected entity"));
        QCOMPARE(view->checkedEntities().size(), size_t(1));
        // The check stays with the entity and not with the row number, so it is still Brest after
        // the filter changed.
        QCOMPARE(view->checkedEntities().front().axisValues.value(0), QStringLiteral("Brest"));
    }

    // inEntity is the reply to 1121, whose first field is 1 when the user belongs to the entity.
    // Either that or the validation right of the reply is enough to open the conversation.
    void conversationOpensAfterTheEntityCheck_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QByteArray>("inEntity");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("questionnaire");
        QTest::newRow("validation right") << "Paris" << QByteArray("OK\t0\t0") << true << "811";
        // The Nice reply has HasValidationRight 0 and the server says the user is not in the
        // entity, so nothing opens.
        QTest::newRow("no right, not in the entity") << "Nice" << QByteArray("OK\t0\t0") << false << "814";
        QTest::newRow("no right, in the entity") << "Nice" << QByteArray("OK\t1\t0") << true << "814";
    }
    void conversationOpensAfterTheEntityCheck()
    {
        QFETCH(QString, store);
        QFETCH(QByteArray, inEntity);
        QFETCH(bool, opens);
        QFETCH(QString, questionnaire);
        m_fixture->server.script(1121, inEntity);
        KSUI::RepliesPage page;
        page.resize(1200, 700);
        page.show();
        openPage(page);
        // Loading the page sends requests too; from here on the log holds those of the double
        // click.
        m_fixture->server.clearLog();
        // The row is found by store, because the table is sorted and not in the order of the list.
        int row = column(page.proxy(), kStore).indexOf(store);
        page.onRowDoubleClicked(page.proxy()->index(row, 2));
        // The entity check is made in every case, even when the validation right alone would
        // decide.
        QCOMPARE(m_fixture->paramsOf(1121), (QList<QStringList>{{questionnaire}}));
        KSUI::ConversationPopupFrame* popup = page.conversation();
        if (!opens) {
            QVERIFY(!popup);
            // The table is disabled while the conversation is open; when it does not open, the
            // table must not be left locked.
            QVERIFY(page.table()->isEnabled());
            return;
        }
        QVERIFY(popup);
        // The popup asks for the people of the entity clicked.
        QCOMPARE(m_fixture->paramsOf(1141), (QList<QStringList>{{questionnaire}}));
        QVERIFY(popup->isPopupVisible());
        // Keeps the user from starting a second conversation in the table behind the popup.
        QVERIFY(!page.table()->isEnabled());
        // A reload hides it and gives the table back.
        page.onConversationRefreshRequested();
        QVERIFY(!popup->isPopupVisible());
        QVERIFY(page.table()->isEnabled());
    }

    void pollingRunsWhenTheServerAsks_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("logs");
        // The status of the run is the field after OK: 0 is a success and 3 a failure, which makes
        // the page fetch and show the log.
        QTest::newRow("success") << QByteArray("OK\t0") << true << 0;
        QTest::newRow("failed run") << QByteArray("OK\t3") << false << 1;
    }
    void pollingRunsWhenTheServerAsks()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, ok);
        QFETCH(int, logs);
        KSTest::StandInServer& server = m_fixture->server;
        // Asks the page to poll. It has to be scripted before openPage, as the polling is part of
        // the refresh.
        server.script(5, "OK\t0");
        server.script(1046, "OK\t42");
        server.script(16, status);
        server.script(1079, "OK\t<Log><Item><Text>Mailbox unreachable</Text></Item></Log>");
        KSUI::RepliesPage page;
        QSignalSpy good(&page, &KSUI::RepliesPageBase::pollingOk);
        QSignalSpy bad(&page, &KSUI::RepliesPageBase::pollingError);
        // In place before openPage, because the wait and the log dialog appear during the loading
        // itself.
        FlowDriver driver({});
        openPage(page);
        QCOMPARE(driver.waits, 1);
        // 42 is the number returned by 1046. It is looked for among all the fields, so its
        // position is not fixed by this test.
        QVERIFY(server.requestsOf(16).value(0).fields.contains(QStringLiteral("42")));
        QCOMPARE(m_fixture->paramsOf(1079).size(), logs);
        // The log is an ordinary dialog to the driver, which notes its title and accepts it.
        QCOMPARE(driver.dialogs.count(QStringLiteral("Logs")), logs);
        QCOMPARE(good.size(), ok ? 1 : 0);
        QCOMPARE(bad.size(), ok ? 0 : 1);
        // The reload went on.
        QCOMPARE(page.proxy()->rowCount(), 5);
        // Not asked: no polling.
        server.script(5, "OK\t1");
        server.clearLog();
        page.refresh(true);
        // Start command 1046 is missing when the server answers 1, so the refresh goes straight to
        // the list.
        QCOMPARE(server.requestsOf(1046).size(), 0);
    }

    void followUpRunsThroughTheWait()
    {
        KSUI::RepliesPage page;
        openPage(page);
        {
            // Gone before the next driver starts: two drivers would race for one modal.
            FlowDriver none({});
            // With nothing checked the command ends in an error box and goes no further.
            page.onFollowUp();
            QTRY_COMPARE(none.errors.size(), 1);
            QVERIFY(none.errors.at(0).startsWith(QStringLiteral("No entity selected")));
        }
        check(page, {"Paris", "Nice"});
        // Removes the requests of the loading, so that the single 1040 counted at the end is the
        // reload.
        m_fixture->server.clearLog();
        FlowDriver driver({});
        page.onFollowUp();
        // The title carries the number of checked entities, so the user sees how many will be
        // reminded.
        QCOMPARE(driver.dialogs.value(0), QStringLiteral("Follow up (2 selected entities)"));
        // The action is looked up by model and type 3, the type of the follow-up action in init.
        QCOMPARE(m_fixture->paramsOf(1051), (QList<QStringList>{{"201", "3"}}));
        QCOMPARE(m_fixture->paramsOf(1034).size(), 1);
        QCOMPARE(driver.waits, 1);
        // The status is asked for the number returned by 1026, which ties the wait to the action
        // just started.
        QCOMPARE(m_fixture->paramsOf(1053).value(0).value(0), QStringLiteral("77"));
        // The prepared rows of the checked entities only, with the chosen message.
        const QString execute = m_fixture->paramsOf(1026).value(0).join(QLatin1Char('|'));
        // The server prepared Paris, Lyon and Nice. Lyon was not checked and has to be dropped
        // before the execution, or it would be reminded too.
        QVERIFY2(execute.contains(QStringLiteral(">Paris<")) && execute.contains(QStringLiteral(">Nice<")) &&
                     !execute.contains(QStringLiteral(">Lyon<")),
                 qPrintable(execute));
        // The subject of message 601, read from the model and sent along with the rows.
        QVERIFY(execute.contains(QStringLiteral("Please answer")));
        QCOMPARE(driver.errors, QStringList());
        // The success is told in a message box, which the driver lists among the questions.
        QCOMPARE(driver.questions, QStringList{"Action execution"});
        // Reloaded afterwards: the checks are gone.
        QCOMPARE(m_fixture->paramsOf(1040).size(), 1);
        // Checks left in place would let a second follow-up go to the same entities.
        QCOMPARE(page.proxy()->checkedCount(), 0);
    }

    // The three endings of a job by the first status field: 2 gives a message, 5 opens the log and
    // 3 gives an error with the server's words.
    void integrationOfTheCheckedEntities_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("terminated") << QByteArray("OK\t2\t0\t0\t") << QStringList{"Action execution"} << QStringList() << QString();
        QTest::newRow("diagnostic") << QByteArray("OK\t5\t0\t0\t") << QStringList() << QStringList{"Logs"} << QString();
        QTest::newRow("error") << QByteArray("OK\t3\t12\t0\tTable locked") << QStringList() << QStringList() << "Integration failed";
        // clang-format on
    }
    void integrationOfTheCheckedEntities()
    {
        QFETCH(QByteArray, status);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, dialogs);
        QFETCH(QString, error);
        m_fixture->server.script(1053, status);
        m_fixture->server.script(1034, "OK\t<R/>");
        // The log of the action, read only when the status calls for it.
        m_fixture->server.script(1052, "OK\t<Log><Item><Text>Integrated 3 rows</Text></Item></Log>");
        KSUI::RepliesPage page;
        openPage(page);
        // Geneva has not answered and Paris has, so one of the two checked entities must be left
        // out.
        check(page, {"Geneva", "Paris"});
        m_fixture->server.clearLog();
        FlowDriver driver({});
        page.onIntegrateReplies();
        // 405 comes from the action list of the model (1123), and not from the lookup 1051 that
        // the follow-up uses.
        QCOMPARE(m_fixture->paramsOf(1034).value(0).value(0), QStringLiteral("405"));
        // The questionnaires of the checked entities that were not answered.
        const QString execute = m_fixture->paramsOf(1026).value(0).join(QLatin1Char('|'));
        // 813 is Geneva's questionnaire. 811 belongs to Paris, which has already answered, and
        // must not be sent.
        QVERIFY2(execute.contains(QStringLiteral("<Item>813</Item>")) &&
                     !execute.contains(QStringLiteral("811")),
                 qPrintable(execute));
        QCOMPARE(driver.waits, 1);
        QCOMPARE(driver.questions, questions);
        QCOMPARE(driver.dialogs, dialogs);
        // One log request for each log dialog, so the log is not fetched for nothing.
        QCOMPARE(m_fixture->paramsOf(1052).size(), dialogs.size());
        if (error.isEmpty()) {
            QCOMPARE(driver.errors, QStringList());
        } else {
            QTRY_COMPARE(driver.errors.size(), 1);
            // The title says what failed and the text keeps the server's reason; both have to be
            // there.
            QVERIFY2(driver.errors.at(0).startsWith(error) && driver.errors.at(0).contains("Table locked"),
                     qPrintable(driver.errors.at(0)));
        }
        // Whatever the ending, the button must be usable again.
        QVERIFY(page.rightPanel()->integrateButton()->isEnabled());
    }

    void integrationPreparationFailure()
    {
        // Fails the step before the execution, so the action must not be started.
        m_fixture->server.script(1034, "ERR\t-5\tNo table");
        KSUI::RepliesPage page;
        openPage(page);
        m_fixture->server.clearLog();
        FlowDriver driver({});
        page.onIntegrateReplies();
        QTRY_COMPARE(driver.errors.size(), 1);
        QVERIFY(driver.errors.at(0).startsWith(QStringLiteral("Integration preparation failed")));
        QCOMPARE(m_fixture->server.requestsOf(1026).size(), 0);
        // The early way out has to enable the button again as well, not just the normal end.
        QVERIFY(page.rightPanel()->integrateButton()->isEnabled());
    }

    void clearingValidationsAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("sent");
        QTest::newRow("no") << "No" << 0;
        QTest::newRow("yes") << "Yes" << 1;
    }
    void clearingValidationsAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(int, sent);
        // Command 1054 clears the validations. It is not part of the usual replies, so it is
        // scripted here.
        m_fixture->server.script(1054, "OK");
        KSUI::RepliesPage page;
        openPage(page);
        m_fixture->server.clearLog();
        FlowDriver driver({answer});
        // The entry is reached by its position; its text is checked first, so a new entry in front
        // of it shows up here.
        QCOMPARE(page.contextMenu()->actions().value(0)->text(), QStringLiteral("Clear Validations"));
        page.contextMenu()->actions().value(0)->trigger();
        QCOMPARE(driver.questions.size(), 1);
        // A No has to stop the command before it reaches the server.
        QCOMPARE(m_fixture->paramsOf(1054).size(), sent);
        if (sent) {
            QCOMPARE(m_fixture->paramsOf(1054).value(0), (QStringList{"201", "2026-01-31"}));
            // The list is read again after the clearing, as the statuses shown are out of date by
            // then.
            QCOMPARE(m_fixture->paramsOf(1040).size(), 1);
        }
    }

    void followUpWaitCanBeLeft()
    {
        // The job stays unfinished with this status, so only the driver can end the wait.
        m_fixture->server.script(1053, "OK\t1\t0\t0\t");
        // The default sleep is shared by all tests of the program; with real pauses the driver has
        // time to find the dialog.
        KSUI::WaitActionController::setDefaultSleep(KSUI::WaitSleep()); // real waits
        KSUI::RepliesPage page;
        openPage(page);
        check(page, {"Paris"});
        FlowDriver driver({});
        driver.stopWaiting = true;
        QElapsedTimer clock;
        clock.start();
        page.onFollowUp();
        // Restored before the first check, since a failing one returns at once and would slow down
        // the tests that follow.
        KSUI::WaitActionController::setDefaultSleep([](int) {});
        QCOMPARE(driver.waits, 1);
        // The wait ends through the driver's reject and not through a long timeout.
        QVERIFY(clock.elapsed() < 5000);
        // No outcome was reported; the page reloaded all the same.
        QCOMPARE(driver.errors, QStringList());
        QCOMPARE(page.proxy()->rowCount(), 5);
    }

    void validationSendsTheLatestAnswers_data()
    {
        // document is the part of the sent XML that matters: the new status, 1 for validated or 2
        // for invalidated, and the reply ids. With Brest and Nice checked, Validate sends 803
        // only, because Brest is validated already.
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("document");
        // clang-format off
        QTest::newRow("validate") << QStringList{"Brest", "Nice"} << "Validate" << "<Status>1</Status><List><Item>803</Item></List>";
        // Invalidating concerns a validated reply too, so Brest's 804 goes along with Nice's 803.
        QTest::newRow("invalidate") << QStringList{"Brest", "Nice"} << "Invalidate" << "<Status>2</Status><List><Item>804</Item><Item>803</Item></List>";
        // Paris: its latest answer is the waiting one after the validation.
        QTest::newRow("after validation") << QStringList{"Paris", "Geneva"} << "Invalidate" << "<Status>2</Status><List><Item>805</Item></List>";
        // clang-format on
    }
    void validationSendsTheLatestAnswers()
    {
        QFETCH(QStringList, checked);
        QFETCH(QString, choice);
        QFETCH(QString, document);
        KSUI::RepliesPage page;
        openPage(page);
        // Done before the log is cleared and the command started, which works on the entities
        // checked at that moment.
        check(page, checked);
        m_fixture->server.clearLog();
        FlowDriver driver({choice});
        page.onValidate();
        QCOMPARE(driver.dialogs.size(), 1);
        // The comment is the editor's HTML; the status and the ids are what matter here.
        QString sent = m_fixture->paramsOf(1153).value(0).value(0);
        // The comment stands between the fields and varies with the editor, so it is cut out
        // before the compact text is searched.
        sent.remove(QRegularExpression(QStringLiteral("<Comment>.*</Comment>")));
        QVERIFY2(sent.contains(document), qPrintable(sent));
        // Geneva has no reply to validate. It is not sent, and the summary has to tell the user
        // that one of the entities was left out.
        if (checked.contains(QStringLiteral("Geneva")))
            QVERIFY2(driver.validationSummary.contains(QStringLiteral("(1 has no response)")),
                     qPrintable(driver.validationSummary));
        QCOMPARE(m_fixture->paramsOf(1040).size(), 1); // reloaded
    }

    void validationNeedsAnAnsweredEntity()
    {
        KSUI::RepliesPage page;
        openPage(page);
        // Geneva is the only entity without a reply, so something is checked and there is still
        // nothing to validate.
        check(page, {"Geneva"});
        m_fixture->server.clearLog();
        FlowDriver driver({});
        page.onValidate();
        QTRY_COMPARE(driver.errors.size(), 1);
        QVERIFY(driver.errors.at(0).startsWith(QStringLiteral("No entity selected with responses")));
        // The refusal comes before the dialog and before any request.
        QCOMPARE(m_fixture->server.requestsOf(1153).size(), 0);
    }

    void filtersKeptForTheSamePublicationOnly()
    {
        KSUI::RepliesPage page;
        page.resize(1200, 700);
        page.show();
        openPage(page);
        // The user narrows the stores down to one in the header's popup.
        emit page.header()->selectAllChanged(kStore, Qt::PartiallyChecked);
        // Setting the filter from code does not send the signal a user's click would, which is why
        // it is emitted by hand above: the page learns from it which column is narrowed.
        page.header()->setSectionFilter(kStore, {QStringLiteral("Lyon")});
        QCOMPARE(page.proxy()->rowCount(), 1);
        page.refresh(true);
        // The reload fills the table anew, so the single row shows that the filter was put back
        // afterwards.
        QCOMPARE(page.proxy()->rowCount(), 1);
        // Saved as the list of accepted values under the number of the column.
        QCOMPARE(page.savedFilters().value(kStore), QVariantList{QStringLiteral("Lyon")});
        // A filter that hides every row is kept too.
        page.header()->setSectionFilter(kStore, {QStringLiteral("Oslo")});
        page.refresh(true);
        // Oslo is no store of the list. A page that dropped values it cannot find would show all
        // five rows here.
        QCOMPARE(page.proxy()->rowCount(), 0);
        // Accepting every value again forgets the column.
        emit page.header()->selectAllChanged(kStore, Qt::Checked);
        // A column with everything accepted must not be saved, or values arriving later would be
        // hidden.
        QVERIFY(page.filteredColumns().isEmpty());
        emit page.header()->selectAllChanged(kStore, Qt::PartiallyChecked);
        page.header()->setSectionFilter(kStore, {QStringLiteral("Lyon")});
        // Another statement date: the filters go.
        page.rightCombo()->setCurrentIndex(0);
        // The slot is called by hand because a combo box does not emit activated when its index is
        // set from code.
        page.onStatementDateActivated(0);
        // Row 0 is 28 February, the later of the two dates.
        QCOMPARE(page.shownPublication()->statementDate, QDate(2026, 2, 28));
        QVERIFY(page.filteredColumns().isEmpty());
        // All five rows are back, as the same scripted list is read for the new date without the
        // filter.
        QCOMPARE(page.proxy()->rowCount(), 5);
    }

    // A command of the side panel that cannot act is drawn otherwise than when
    // it can: the panel's buttons and the switch on either side.
    void disabledCommandsLookDisabled_data()
    {
        QTest::addColumn<QString>("command");
        // clang-format off
        QTest::newRow("integrate replies") << "integrate";
        QTest::newRow("follow up")         << "follow up";
        QTest::newRow("validate")          << "validate";
        QTest::newRow("switch opened")     << "switch opened";
        QTest::newRow("switch closed")     << "switch closed";
        QTest::newRow("delete")            << "delete";
        // clang-format on
    }
    void disabledCommandsLookDisabled()
    {
        QFETCH(QString, command);
        KSUI::RepliesPage page;
        page.resize(1200, 700);
        page.show();
        openPage(page);
        KSUI::PublicationRightPanel* panel = page.rightPanel();
        // While the panel waits for its data the commands may be disabled for that reason, which
        // would spoil the comparison.
        QVERIFY(!panel->isWaiting());
        // The buttons come in the order in which they were created: integrate, follow up,
        // validate. Positions 1 and 2 below rest on that.
        const QList<QPushButton*> group = panel->actionGroup()->findChildren<QPushButton*>();
        QCOMPARE(group.size(), 3);
        QWidget* widget = nullptr;
        if (command == QLatin1String("integrate"))
            widget = panel->integrateButton();
        else if (command == QLatin1String("follow up"))
            widget = group.at(1);
        else if (command == QLatin1String("validate"))
            widget = group.at(2);
        else if (command.startsWith(QLatin1String("switch")))
            widget = panel->statusSwitch();
        else
            widget = panel->deleteButton();
        // The switch is drawn differently on each side, so both are compared with their own
        // disabled look.
        if (widget == panel->statusSwitch())
            panel->statusSwitch()->setChecked(command == QLatin1String("switch opened"));
        // Delete is hidden for an opened campaign; it is shown here so that there is something to
        // draw.
        widget->show();
        widget->setEnabled(true);
        // The change of state reaches the style through events, so they have to run before the
        // picture is taken.
        QCoreApplication::processEvents();
        const QImage enabled = widget->grab().toImage();
        widget->setEnabled(false);
        QCoreApplication::processEvents();
        const QImage disabled = widget->grab().toImage();
        QVERIFY(!enabled.isNull());
        // Same widget, size and text in both pictures: only the enabled state can make them
        // differ.
        QVERIFY2(enabled != disabled, qPrintable(command));
    }

    // Clearing validations asked for from the chart before the replies are
    // read shows its entry disabled; once read, enabled.
    void clearValidationsWaitsVisibly()
    {
        KSUI::RepliesPage page;
        page.resize(1200, 700);
        page.show();
        KS::CKsPublication* january = openPage(page);
        QVERIFY(january);
        QMenu* menu = page.contextMenu();
        QCOMPARE(menu->actions().size(), 1);
        QAction* clear = menu->actions().constFirst();
        // Mouse events of a scrolling view go to its viewport, so the click is sent there and not
        // to the view.
        QWidget* chart = page.rightPanel()->chartView()->viewport();
        // The menu may open after the click has returned, so the helper waits until it is visible
        // and tells whether it was.
        auto rightClick = [&] {
            QTest::mouseClick(chart, Qt::RightButton, Qt::NoModifier, chart->rect().center());
            return QTest::qWaitFor([&] { return menu->isVisible(); }, 5000);
        };
        QVERIFY(rightClick());
        QVERIFY(clear->isEnabled());
        // Closed before the next click; a menu still open would make the second wait succeed at
        // once.
        menu->close();

        // Another campaign, not read yet.
        KS::CKsPublication* february = january->model()->findCampaign({201, QDate(2026, 2, 28)});
        QVERIFY(february);
        // Set without a refresh, so the replies of February have not been asked for and the panel
        // keeps waiting.
        page.setPublication(february);
        QVERIFY(page.rightPanel()->isWaiting());
        QVERIFY(rightClick());
        // The menu still opens, so the user sees the command and sees that it cannot be used yet.
        QVERIFY(!clear->isEnabled());
        menu->close();
    }

    void deletionAsksTwice_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("sent");
        // clang-format off
        QTest::newRow("no") << QStringList{"No"} << QStringList();
        // Cancel at the second question gives up the whole deletion, though the first was answered
        // Yes. No only keeps the history.
        QTest::newRow("cancel the history") << QStringList{"Yes", "Cancel"} << QStringList();
        QTest::newRow("keep the history") << QStringList{"Yes", "No"} << QStringList{"201", "2026-01-31", "0", "0"};
        // The third parameter is 1 to delete the history too. The last is 0 for a campaign, where
        // the restitution page sends 1.
        QTest::newRow("with the history") << QStringList{"Yes", "Yes"} << QStringList{"201", "2026-01-31", "1", "0"};
        // clang-format on
    }
    void deletionAsksTwice()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, sent);
        KSUI::RepliesPage page;
        openPage(page);
        QSignalSpy back(&page, &KSUI::RepliesPageBase::shouldGoToPrevious);
        FlowDriver driver(answers);
        page.executeDelete();
        // The question about the history must not follow a No to the first.
        QCOMPARE(driver.questions.size(), answers.size());
        // value(0) gives an empty list when nothing was sent, which matches the empty expectation.
        QCOMPARE(m_fixture->paramsOf(1069).value(0), sent);
        QCOMPARE(back.size(), sent.isEmpty() ? 0 : 1);
    }

    void closingAsksWhichMessage()
    {
        // Replaces the follow-up action of init with a closing one, of type 4.
        m_fixture->server.script(1051,
                                 "OK\t410\t<Action><Name>Close the month</Name><Type>4</Type></Action>");
        KSUI::RepliesPage page;
        openPage(page);
        m_fixture->server.clearLog();
        FlowDriver driver({"Yes"});
        // setChecked does not emit clicked, so the switch is turned by hand and the slot called
        // directly, as after a user's click.
        page.rightPanel()->statusSwitch()->setChecked(false);
        page.executeCampaignStatusChange(false);
        QCOMPARE(driver.questions, QStringList{"Publication closing"});
        // The model has two closing messages, 602 and 603, so the page has to ask; the driver
        // gives the choice up.
        QCOMPARE(driver.dialogs, QStringList{"Select closing campaign message"});
        QCOMPARE(m_fixture->server.requestsOf(1026).size(), 0);
        // Giving up the choice counts as a cancel: nothing is run and the switch returns to
        // opened.
        QVERIFY(page.rightPanel()->statusSwitch()->isChecked());
    }

    // A closing message edited in the choice is sent as edited; the model's
    // message stays as the server has it.
    void closingSendsTheMessageEditedInTheChoice()
    {
        m_fixture->server.script(1051,
                                 "OK\t410\t<Action><Name>Close the month</Name><Type>4</Type></Action>");
        KSUI::RepliesPage page;
        openPage(page);
        m_fixture->server.clearLog();
        FlowDriver driver({"Yes"});
        // Makes the driver edit the chosen message and accept it, where it would otherwise reject
        // the choice.
        driver.editedChoiceSubject = QStringLiteral("Closed for good");
        page.rightPanel()->statusSwitch()->setChecked(false);
        page.executeCampaignStatusChange(false);
        // The editor opens inside the choice, so its title comes second.
        QCOMPARE(driver.dialogs, (QStringList{"Select closing campaign message", "Edit message"}));
        const QList<KSTest::ReceivedRequest> executed = m_fixture->server.requestsOf(1026);
        QCOMPARE(executed.size(), 1);
        // All fields are joined, so the check does not depend on which parameter carries the
        // message.
        const QString sent = executed.value(0).fields.join(QLatin1Char('\t'));
        QVERIFY2(sent.contains(QStringLiteral("<Subject>Closed for good</Subject>")), qPrintable(sent));
        KS::CKsModel* model = KS::dataVault().projects().value(101)->models().value(201);
        // Message 602 has no subject in the scripted model. It must stay empty, or the edit made
        // for this one closing would show up in the next.
        QCOMPARE(model->messages().value(602)->subject(), QString());
    }

    // Closing takes a question whose default is No; a refusal that brings no
    // reason of the server's still says what did not happen.
    void closingAsksFirstAndSaysARefusal_data()
    {
        // executions tells whether the closing action was started. After both rows the switch has
        // to be on again.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<int>("executions");
        QTest::addColumn<QStringList>("errors");
        // clang-format off
        QTest::newRow("no keeps it open")      << "No"  << QByteArray("OK\t2\t0\t0\t") << 0 << QStringList();
        // The last field of the status is empty, so the page puts a sentence of its own behind the
        // title and does not show an empty box.
        QTest::newRow("refused without words") << "Yes" << QByteArray("OK\t3\t0\t0\t") << 1 << QStringList{"Error closing publication: The server did not close the publication."};
        // clang-format on
    }
    void closingAsksFirstAndSaysARefusal()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, status);
        QFETCH(int, executions);
        QFETCH(QStringList, errors);
        KSTest::StandInServer& server = m_fixture->server;
        server.script(1051, "OK\t410\t<Action><Name>Close the month</Name><Type>4</Type></Action>");
        // A single closing message, so no choice has to be made and the question is the only
        // window before the closing.
        server.scriptFor(
            1097, QStringLiteral("201"),
            CannedReply::text("OK\t<Model><MId>201</MId><Name>Visits</Name><ProjectId>101</ProjectId>"
                              "<Messages><Message Id=\"602\" Type=\"4\" Name=\"Closing\"><Auto "
                              "To=\"0\" CC=\"0\" BCC=\"0\"/></Message></Messages></Model>"));
        server.script(1053, status);
        KSUI::RepliesPage page;
        openPage(page);
        server.clearLog();
        FlowDriver driver({answer});
        page.rightPanel()->statusSwitch()->setChecked(false);
        page.executeCampaignStatusChange(false);
        QCOMPARE(driver.questions, QStringList{"Publication closing"});
        // Return on the question must not close a campaign, which is why its default button is
        // checked and not only its answer.
        QCOMPARE(driver.defaults, QStringList{"No"});
        QCOMPARE(server.requestsOf(1026).size(), executions);
        QCOMPARE(driver.errors, errors);
        // Declined or refused, the campaign is still open and the switch has to say so.
        QVERIFY(page.rightPanel()->statusSwitch()->isChecked());
    }

    // The model's messages are read for the follow-up when no page has read them yet.
    void followUpReadsTheModelsMessages()
    {
        KSUI::RepliesPage page;
        // openPage is not used here: the models are pulled another way, so that the model is known
        // while its details are not.
        KS::DataVault* vault = m_fixture->login(4);
        vault->pullProjects();
        QTRY_VERIFY_WITH_TIMEOUT(vault->projects().size() == 1, 10000);
        KS::CKsProject* project = vault->projects().value(101);
        vault->pullProjectModels(project, false);
        QTRY_VERIFY_WITH_TIMEOUT(project->models().value(201), 10000);
        KS::CKsModel* model = project->models().value(201);
        // The precondition of the test: with the details loaded, the follow-up would find the
        // messages without reading them.
        QVERIFY(!model->detailsLoaded());
        vault->pullPublications(model, true);
        page.setPublication(model->findCampaign({201, QDate(2026, 1, 31)}));
        page.refresh(false);
        check(page, {"Paris"});
        FlowDriver driver({});
        page.onFollowUp();
        QCOMPARE(driver.errors, QStringList());
        // The dialog opens without an error, so the messages had been read by then.
        QCOMPARE(driver.dialogs.value(0), QStringLiteral("Follow up (1 selected entity)"));
    }

    // The Replies page of a registered window, as the application shows it.
    KSUI::RepliesPage* showInWindow(KsMainWindow& window)
    {
        // The log-in comes before the window is registered and the page opened; the vault pulled
        // from here on belongs to that session.
        KS::DataVault* vault = m_fixture->login(4);
        KS::KsApplication::instance()->registerWindow(&window);
        // Only what this road queues is shown.
        KS::AppContext::errorManager()->clear();
        window.resize(1200, 800);
        window.show();
        vault->pullProjects();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(vault->projects().size() == 1, 10000); }();
        KS::CKsProject* project = vault->projects().value(101);
        // Leaves with null and not through a macro, as the helper returns a pointer; the callers
        // check it with QVERIFY.
        if (!project)
            return nullptr;
        KSUI::RepliesPage* page = KSTest::showCampaignReplies(window, vault, project);
        if (page)
            [&] { QTRY_COMPARE_WITH_TIMEOUT(page->proxy()->rowCount(), 5, 10000); }();
        // The window's first pulls are answered before the road starts.
        if (!m_fixture->pullsAnswered())
            return nullptr;
        // The window owns the page. The callers keep it in a guarded pointer, since it is
        // destroyed during their test.
        return page;
    }

    // The server ends the session under Integrate or Follow-up: the failure's box,
    // then the login page; the page and the cache go once the command's slot has
    // returned to the event loop. The slot is run from the event loop, as a click runs it.
    void sessionEndedUnderACommand_data()
    {
        // The two commands report the end of the session under their own titles. The text is the
        // program's own and not the "Session expired" sent by the server.
        QTest::addColumn<bool>("followUp");
        QTest::addColumn<QString>("box");
        QTest::newRow("integrate") << false << "Integration failed: 10003 Session has become invalid.";
        QTest::newRow("follow-up")
            << true << "Error while sending follow-up message: 10003 Session has become invalid.";
    }
    void sessionEndedUnderACommand()
    {
        QFETCH(bool, followUp);
        QFETCH(QString, box);
        KsMainWindow window;
        // Becomes null when the page is destroyed, which is what these tests wait for.
        QPointer<KSUI::RepliesPage> page = showInWindow(window);
        QVERIFY(page);
        // Geneva has not answered and serves the integration; both entities can be followed up.
        check(*page, {"Paris", "Geneva"});
        // The session ends at the execution, when the command is already well under way in its
        // slot.
        m_fixture->server.script(1026, "ERR\t10003\tSession expired");
        // Created after the page has been loaded, so it observes the end of the session caused by
        // the command and not the log-in.
        KSTest::EndingSessions ending(m_fixture->server);
        FlowDriver driver({});
        // Attached while the page still exists; its destruction is the last step of the sequence,
        // so the checks after it see the final state.
        QSignalSpy gone(page.data(), &QObject::destroyed);
        // Posted with the page as context, so the command starts from the event loop entered by
        // the wait below. Called directly, the loop the page waits for would not be reached in the
        // same way.
        QTimer::singleShot(0, page, [page, followUp] {
            if (followUp)
                page->onFollowUp();
            else
                page->onIntegrateReplies();
        });
        QVERIFY(gone.wait(20000));
        // Nothing may go out with the ended session, not even the reload that normally follows a
        // command.
        QCOMPARE(m_fixture->server.requestsAfterSessionEnded(), QList<int>());
        // Exactly one box: the end of the session must not be reported a second time by another
        // part.
        QCOMPARE(driver.errors, QStringList{box});
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Login));
        QVERIFY(CSessionManager::instance()->session()->token.isEmpty());
        // The cached data belongs to the ended session and has to go with it.
        QVERIFY(!KS::KsApplication::instance()->hasDataVault());
    }

    // The server ends the session while the follow-up message is being written (a
    // background list answers 10003): the box, then the message dialog closes, and
    // the page goes once the dialog's caller has returned.
    void sessionEndedUnderTheFollowUpDialog()
    {
        KsMainWindow window;
        QPointer<KSUI::RepliesPage> page = showInWindow(window);
        QVERIFY(page);
        check(*page, {"Paris"});
        QStringList boxes;
        bool closed = false;
        // The step runs while the follow-up dialog is open and ends the session from inside it.
        KSTest::ModalSteps driver({[&](QWidget* modal) {
            // Guarded, because the dialog may be destroyed during the wait below.
            QPointer<KSUI::MessageDialog> dialog = qobject_cast<KSUI::MessageDialog*>(modal);
            QVERIFY(dialog);
            m_fixture->server.script(1108, "ERR\t10003\tSession expired");
            // Sends the background request 1108, which gets the error scripted on the line before.
            KS::KsApplication::instance()->dataVault()->pullNotifications();
            // Waits in a nested loop until the dialog is hidden or gone. The error box has to be
            // dealt with in the meantime, which the same driver does.
            closed = QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 10000);
        }});
        m_fixture->server.clearLog();
        KSTest::EndingSessions ending(m_fixture->server);
        QSignalSpy gone(page.data(), &QObject::destroyed);
        QTimer::singleShot(0, page, [page] { page->onFollowUp(); });
        QVERIFY(gone.wait(20000));
        // Checked out here because a QVERIFY inside the step would only leave the lambda.
        QVERIFY(closed);
        QCOMPARE(m_fixture->server.requestsAfterSessionEnded(), QList<int>());
        QCOMPARE(driver.boxes, QStringList{"Error: 10003 Session has become invalid."});
        QCOMPARE(driver.unexpected, QStringList());
        // The dialog was closed by the program and not accepted, so no reminder may be sent.
        QCOMPARE(m_fixture->server.requestsOf(1026).size(), 0);
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Login));
        QVERIFY(!KS::KsApplication::instance()->hasDataVault());
        // init does not script 1108, so the good reply is put back for the tests that follow.
        m_fixture->server.script(1108, "OK\t0\t<Notifications/>");
    }

    // The status check that runs every five minutes meets the end of the session, which
    // no page reports: the user still reads it in one box, then the login page comes,
    // and nothing more is sent with the ended session.
    void sessionEndedUnderTheStatusCheck()
    {
        KsMainWindow window;
        QPointer<KSUI::RepliesPage> page = showInWindow(window);
        QVERIFY(page);
        // The status check is command 2; it is the only request that fails here.
        m_fixture->server.script(2, "ERR\t10003\tSession expired");
        KSTest::EndingSessions ending(m_fixture->server);
        FlowDriver driver({});
        QSignalSpy gone(page.data(), &QObject::destroyed);
        // Called directly in place of the five-minute timer, but from the event loop as the timer
        // would do it.
        QTimer::singleShot(0, page, [] { CSessionManager::instance()->statusController()->checkStatus(); });
        QVERIFY(gone.wait(20000));
        // Put back by hand because init does not script command 2, and before the checks, which
        // may leave the function.
        m_fixture->server.script(2, "OK");
        QCOMPARE(m_fixture->server.requestsAfterSessionEnded(), QList<int>());
        // The title is the plain "Error", as no command of a page was running that could give its
        // own.
        QCOMPARE(driver.errors, QStringList{"Error: 10003 Session has become invalid."});
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Login));
        QVERIFY(!KS::KsApplication::instance()->hasDataVault());
    }

    // The re-open question is open when a background list meets the end of the session;
    // its box comes over the question, and the user then answers Yes. The re-open and the
    // reload after it send nothing and say nothing more, the page stays while its slot
    // runs, and the login page comes once the slot has returned.
    void sessionEndedUnderTheReopenQuestion()
    {
        KsMainWindow window;
        QPointer<KSUI::RepliesPage> page = showInWindow(window);
        QVERIFY(page);
        KSTest::EndingSessions ending(m_fixture->server);
        QStringList questions;
        bool boxFirst = false;
        // The step refers to the driver it is being handed to. That works because it runs only
        // later, when a window appears and the driver is complete.
        KSTest::ModalSteps driver({[&](QWidget* modal) {
            auto* question = qobject_cast<QMessageBox*>(modal);
            QVERIFY(question);
            questions << question->windowTitle();
            m_fixture->server.script(1108, "ERR\t10003\tSession expired");
            KS::KsApplication::instance()->dataVault()->pullNotifications();
            // The question is held open until the error box has been recorded, which fixes the
            // order: the box first, then the answer.
            boxFirst = QTest::qWaitFor([&] { return !driver.boxes.isEmpty(); }, 10000);
            // Answers Yes after the session has ended, so the re-open command starts without a
            // valid session.
            question->button(QMessageBox::Yes)->click();
        }});
        bool pageInSlot = false;
        QSignalSpy gone(page.data(), &QObject::destroyed);
        QTimer::singleShot(0, page, [&] {
            page->executeCampaignStatusChange(true);
            // Read right after the call returns: the guarded pointer is still set only if the page
            // outlived its own slot.
            pageInSlot = page;
        });
        QVERIFY(gone.wait(20000));
        // Restored before the checks, since a failing one would leave the error reply to the next
        // test.
        m_fixture->server.script(1108, "OK\t0\t<Notifications/>");
        QVERIFY(boxFirst);
        QVERIFY(pageInSlot);
        QCOMPARE(questions, QStringList{"Publication reopening"});
        // Yes was answered after the end, so both the re-open and its reload had to be held back.
        QCOMPARE(m_fixture->server.requestsAfterSessionEnded(), QList<int>());
        // The re-open adds no box of its own to the one that announced the end of the session.
        QCOMPARE(driver.boxes, QStringList{"Error: 10003 Session has become invalid."});
        QCOMPARE(driver.unexpected, QStringList());
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Login));
        QVERIFY(!KS::KsApplication::instance()->hasDataVault());
    }

    void reachedFromThePublicationsPage()
    {
        // The answer page records what it is handed.
        struct Opened
        {
            QString name;
            QByteArray bytes;
            qint64 id = 0;
        } opened;
        // Stands in for the answer page, so the test sees what the window hands over without
        // opening a real document.
        class RecordingAnswerPage : public KSUI::AnswerPageBase
        {
        public:
            RecordingAnswerPage(QWidget* parent, Opened* opened)
                : KSUI::AnswerPageBase(parent), m_opened(opened)
            {
            }
            // Keeps the first three arguments; the flags are not looked at.
            bool openStream(const QString& name, const QByteArray& bytes, qint64 id, bool, bool, bool, bool,
                            bool) override
            {
                *m_opened = {name, bytes, id};
                // Reports success, so the window treats the document as opened.
                return true;
            }

        private:
            // Points to the local variable of the test, so the pages must not be used after the
            // test function ends.
            Opened* m_opened;
        };
        // The factory is set for the whole program and captures a local variable by reference, so
        // it has to be reset before the function ends.
        KSUI::setPageFactory<KSUI::AnswerPageBase>(
            [&](QWidget* parent) { return new RecordingAnswerPage(parent, &opened); });
        KS::DataVault* vault = m_fixture->login(4);
        KsMainWindow window;
        window.resize(1200, 800);
        window.show();
        vault->pullProjects();
        QTRY_VERIFY_WITH_TIMEOUT(vault->projects().size() == 1, 10000);
        KS::CKsProject* project = vault->projects().value(101);
        window.onShowPublications(project);
        auto* publications = qobject_cast<KSUI::PublicationsPage*>(window.currentPage());
        QVERIFY(publications);
        vault->pullModels(project, true);
        KS::CKsModel* model = project->models().value(201);
        vault->pullPublications(model, true);
        // The signal is emitted by hand in place of a click in the publications list; the window
        // is connected to it and changes the page.
        emit publications->shouldGoToReplies(model->findCampaign({201, QDate(2026, 1, 31)}));
        auto* replies = qobject_cast<KSUI::RepliesPage*>(window.currentPage());
        QVERIFY(replies);
        // The list is read after the page has been opened, so the rows are waited for.
        QTRY_COMPARE_WITH_TIMEOUT(replies->proxy()->rowCount(), 5, 10000);
        // The caption names the model, as plain text.
        QCOMPARE(window.banner()->caption(), QStringLiteral("Campaign Visits"));
        // The label is found by its text, since the banner gives the caption as a string only.
        const QList<QLabel*> labels = window.banner()->findChildren<QLabel*>();
        const auto caption = std::find_if(labels.begin(), labels.end(), [](QLabel* l) {
            return l->text() == QLatin1String("Campaign Visits");
        });
        QVERIFY(caption != labels.end());
        // A model name is data from the server. As plain text any markup in it is shown and not
        // interpreted.
        QCOMPARE((*caption)->textFormat(), Qt::PlainText);
        // A file fetched in the conversation goes to the answer page.
        QByteArray bytes("PK-package");
        // Emitted as the conversation would do it. 805 is the reply id and has to arrive
        // unchanged.
        emit replies->openStreamRequested(QStringLiteral("visit.qstx"), bytes, 805, true, false, false,
                                          false);
        QCOMPARE(opened.name, QStringLiteral("visit.qstx"));
        QCOMPARE(opened.bytes, bytes);
        QCOMPARE(opened.id, qint64(805));
        // An empty function removes the recording factory, so later pages are no longer built from
        // the local variable.
        KSUI::setPageFactory<KSUI::AnswerPageBase>({});
        // The answer page is a window of its own and does not close with the main window, so it is
        // looked up and closed here.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<KSUI::AnswerPageBase*>(w))
                w->close();
        }
    }

private:
    // Created once for the whole run; the tests reach the server and the log-in through it.
    std::unique_ptr<KSTest::PagesFixture> m_fixture;
};

KS_PAGES_TEST_MAIN(TestRepliesPage)
#include "tst_replies_page.moc"
