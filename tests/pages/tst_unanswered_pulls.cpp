// Lists pulled in the background whose request ends without an answer: the
// stand-in drops the connection (after a delay, as a slow server would). Every
// view that waited on the list stops its spinner, none says the list is empty,
// and the next refresh reads the list and shows it. A pull the server refuses
// with an error says neither: the error's box tells the refusal.
#include "page_flow_driver.h"
#include "pages_fixture.h"
#include "support/widget_env.h"

#include "actions/lists/actions_list_widget.h"
#include "actions/lists/triggers_list_widget.h"
#include "app/pages/home_lists.h"
#include "app/pages/home_page.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "pages/projects/expandable_project_widget.h"
#include "pages/projects/project_list_page.h"
#include "pages/publications/publications_page.h"
#include "pages/templates/template_widget.h"
#include "pages/templates/templates_page.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QListWidget>

#include <memory>

using KSTest::CannedReply;

// Named: the tests of a folder are built together.
namespace UnansweredPulls {

// The answers form one chain: project 101 holds model 201, and the publication, the action, the
// trigger and the notification all name model 201. Every list carries a single row, so the tests
// compare counts with 1. An id changed here must also change in the scriptFor() keys below.
const QByteArray kProjects =
    "OK\t1\t<Projects><Project><Id>101</Id><Name>Customer survey</Name></Project></Projects>";
const QByteArray kNotifications =
    "OK\t1\t<Notifications><Notification><Id>701</Id><Type>1</Type><Read>0</Read><CreateTimeStamp>"
    "2026-01-14T17:40:00</CreateTimeStamp><MId>201</MId><ProjectId>101</ProjectId><ModelName>Visits"
    "</ModelName><DateArrete>2026-01-31</DateArrete><QId>812</QId></Notification></Notifications>";
const QByteArray kModels = "OK\t1\t<Models><Model><MId>201</MId><Name>Visits</Name><ProjectId>101</ProjectId>"
                           "<NbPublications>1</NbPublications></Model></Models>";
// A view is one record, so no count stands between OK and the XML, unlike the list answers around
// it.
const QByteArray kModelView = "OK\t<Model><MId>201</MId><Name>Visits</Name><ProjectId>101</ProjectId>"
                              "<Description>Store visits</Description></Model>";
const QByteArray kPublications =
    "OK\t1\t<Publications><P><Id>301</Id><ModelId>201</ModelId><DateArrete>2026-01-31</DateArrete>"
    "<NbQstSent>1</NbQstSent><HasValidationRight>1</HasValidationRight><Restitution>0</Restitution></P>"
    "</Publications>";
const QByteArray kActions = "OK\t1\t<Actions><Action><AId>405</AId><Name>Launch</Name><Type>0</Type><MId>201"
                            "</MId></Action></Actions>";
const QByteArray kTriggers = "OK\t1\t<Triggers><Trigger><TId>501</TId><Name>Remind</Name><Type>0</Type><MId>"
                             "201</MId><Activated>1</Activated></Trigger></Triggers>";

// The spinner a widget owns itself (not one of its children's).
KSUI::WaitingSpinnerWidget* ownSpinner(QWidget* widget)
{
    // The default search goes through all descendants, so a list could be taken for waiting
    // because of the spinner of a card inside it.
    return widget->findChild<KSUI::WaitingSpinnerWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// False for a stopped spinner and also for a widget with no spinner of its own, so a negated check
// needs no null test first.
bool spinning(QWidget* widget)
{
    KSUI::WaitingSpinnerWidget* spinner = ownSpinner(widget);
    return spinner && spinner->isSpinning();
}

} // namespace UnansweredPulls

using namespace UnansweredPulls;

// The tests share one pattern: init() scripts a full set of good answers, the test replaces the
// answer of the pull it wants to fail, opens the page, waits in pullsEnded() and then looks at the
// widgets. Some go on to restore the answers and refresh.
class TestUnansweredPulls : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // A new fixture for each data row, so that a failure scripted by one row, its reply delay
        // and the lists it cached do not reach the next.
        m_fixture = std::make_unique<KSTest::PagesFixture>(true);
        QVERIFY(m_fixture->start());
        answerEverything();
    }
    void cleanup()
    {
        // The windows go first, while the fixture their pages were opened under still exists.
        m_windows.clear();
        m_fixture.reset();
    }

    void homeListsStopWaiting_data()
    {
        QTest::addColumn<bool>("dropProjects");
        QTest::addColumn<bool>("dropNotifications");
        // A delay of 0 also switches off the check that the spinners are seen turning.
        QTest::addColumn<int>("delayMs"); // before the server drops the line
        // How many main windows show the home page at once, all waiting on the same two pulls.
        QTest::addColumn<int>("windows");
        // clang-format off
        QTest::newRow("projects dropped")           << true  << false << 0   << 1;
        QTest::newRow("notifications dropped")      << false << true  << 0   << 1;
        QTest::newRow("both dropped")               << true  << true  << 0   << 1;
        QTest::newRow("a slow server then a failure") << true << true << 800 << 1;
        QTest::newRow("a second window open")       << true  << true  << 0   << 2;
        QTest::newRow("a second window, slow server") << true << true << 800 << 2;
        // clang-format on
    }
    void homeListsStopWaiting()
    {
        QFETCH(bool, dropProjects);
        QFETCH(bool, dropNotifications);
        QFETCH(int, delayMs);
        QFETCH(int, windows);
        // The login comes before the failure scripts and the delay, so that it meets a server that
        // answers normally and at once.
        QVERIFY(m_fixture->login(4));
        if (dropProjects)
            m_fixture->server.script(1115, QList<CannedReply>{CannedReply::close()});
        if (dropNotifications)
            m_fixture->server.script(1108, QList<CannedReply>{CannedReply::close()});
        m_fixture->server.setReplyDelay(delayMs);
        // Made before the pages open, so that a box raised while they load is already counted in
        // driver.errors.
        KSTest::PageFlowDriver driver;
        QList<KSUI::HomePage*> homes;
        for (int i = 0; i < windows; ++i) {
            KSUI::HomePage* home = showHome();
            QVERIFY(home);
            homes << home;
        }
        // Without a delay the line may drop before the test gets to look, so a turning spinner can
        // only be demanded of the slow rows. The last window is the one looked at because it began
        // to wait last.
        if (delayMs > 0) {
            // The server is slow: the lists wait visibly before it drops the line.
            QTRY_VERIFY_WITH_TIMEOUT(
                spinning(homes.last()->projectList()) && spinning(homes.last()->notificationList()), 5000);
        }
        // Both codes are awaited even when only one is dropped, since the spinners of both lists
        // are checked next. A check made earlier could pass simply because no pull had started.
        QVERIFY(pullsEnded({1115, 1108}));
        for (KSUI::HomePage* home : qAsConst(homes)) {
            QTRY_VERIFY_WITH_TIMEOUT(!spinning(home->projectList()), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!spinning(home->notificationList()), 5000);
            // Never read, not said to be empty: each list read nothing says why.
            if (dropNotifications) {
                // Only a dropped list has to give the reason. In the row "projects dropped" the
                // notifications are answered as usual, so nothing is asked of their text here.
                QVERIFY(!home->notificationList()->isEmptyTextShown());
                QVERIFY2(home->notificationList()->shownText().contains(QLatin1String("cannot be reached")),
                         qPrintable(home->notificationList()->shownText()));
            }
            if (dropProjects) {
                QVERIFY2(home->projectList()->shownText().contains(QLatin1String("cannot be reached")),
                         qPrintable(home->projectList()->shownText()));
            }
        }
        // Taken before the refresh, while the failure text is still on screen. The row's tag is
        // part of the name, so rows do not overwrite each other's picture.
        QVERIFY(KSTest::saveScreenshot(homes.first()->window(),
                                       QStringLiteral("unanswered_pulls/home_") +
                                           QString::fromLatin1(QTest::currentDataTag())));
        // Told as before: the failure waits in the error queue, and no box repeats it.
        QVERIFY(!m_fixture->env->errors.snapshot().isEmpty());
        // The limit holds for the whole row: with both lists dropped in two windows, four views
        // fail and there is still no more than one box.
        QVERIFY(driver.errors.size() <= 1);

        // The next refresh (F5) reads the lists again and every window shows them.
        m_fixture->server.setReplyDelay(0);
        // The good answers have to be back before the refresh is asked for, or the new pulls would
        // meet the dropped line again.
        answerEverything();
        // Only the first window asks. The loop below checks every window, so the second one has to
        // be filled by a refresh it did not request.
        emit m_windows.front()->banner()->refreshRequest();
        for (KSUI::HomePage* home : qAsConst(homes)) {
            // The count is awaited before the spinner: the spinner is already still when the
            // refresh is requested, so on its own it would prove nothing, while a dropped list
            // gets its row only from the new answer.
            QTRY_COMPARE_WITH_TIMEOUT(home->projectList()->count(), 1, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(home->notificationList()->count(), 1, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!spinning(home->projectList()) && !spinning(home->notificationList()),
                                     10000);
            // The reason shown after the failure must be gone once the list has rows.
            QCOMPARE(home->projectList()->shownText(), QString());
            QCOMPARE(home->notificationList()->shownText(), QString());
        }
    }

    void publicationsStopWaiting_data()
    {
        QTest::addColumn<int>("code"); // the list the server drops
        QTest::addColumn<int>("delayMs");
        // clang-format off
        QTest::newRow("model list dropped")           << 1122 << 0;
        QTest::newRow("publications dropped")         << 1124 << 0;
        QTest::newRow("a slow server then a failure") << 1124 << 800;
        // clang-format on
    }
    void publicationsStopWaiting()
    {
        QFETCH(int, code);
        QFETCH(int, delayMs);
        KS::DataVault* vault = m_fixture->login(4);
        // The project list is read while the server still answers well, so that the page has a
        // project to show and only the pull under test fails.
        KS::CKsProject* project = listedProject(vault);
        QVERIFY(project);
        KsMainWindow* window = newWindow();
        // The key is the id of the parent asked about: the model list (1122) is asked for project
        // 101, the publications (1124) for model 201. In the row "publications dropped" the model
        // list therefore still arrives, and the failure comes one step later.
        m_fixture->server.scriptFor(code, QString::number(code == 1122 ? 101 : 201), CannedReply::close());
        m_fixture->server.setReplyDelay(delayMs);
        KSTest::PageFlowDriver driver;
        window->onShowPublications(project);
        auto* page = qobject_cast<KSUI::PublicationsPage*>(window->currentPage());
        QVERIFY(page);
        // Naming the dropped code is enough, because the wait also needs the cache to be idle,
        // which covers the other pulls of the page.
        QVERIFY(pullsEnded({code}));
        // Read once, without polling: when the cache has nothing pending, the spinner must already
        // have stopped.
        QVERIFY(!page->spinner()->isSpinning());
        QVERIFY(page->cards().empty());
        QVERIFY(!page->isEmptyMessageShown());
        QVERIFY2(page->shownText().contains(QLatin1String("cannot be reached")),
                 qPrintable(page->shownText()));
        // A failed list must not lock the page: another project can still be chosen.
        QVERIFY(page->projectCombo()->isEnabled());
        QVERIFY(KSTest::saveScreenshot(window, QStringLiteral("unanswered_pulls/publications_") +
                                                   QString::fromLatin1(QTest::currentDataTag())));

        m_fixture->server.setReplyDelay(0);
        answerEverything();
        emit window->banner()->refreshRequest();
        // Cards and spinner are tested together because the spinner is already still before the
        // refresh begins. Only the cards show that the new answer came.
        QTRY_VERIFY_WITH_TIMEOUT(!page->cards().empty() && !page->spinner()->isSpinning(), 10000);
        QCOMPARE(page->shownText(), QString());
    }

    // The server answers a pull with an error: its box tells the refusal, and the list
    // neither says it is empty nor that the server cannot be reached.
    void refusedPullsSayNothing_data()
    {
        // The first two rows are run on the home page and the last two on the publications page,
        // which needs a project to open.
        QTest::addColumn<int>("code");
        // clang-format off
        QTest::newRow("notifications refused") << 1108;
        QTest::newRow("projects refused")      << 1115;
        QTest::newRow("model list refused")    << 1122;
        QTest::newRow("publications refused")  << 1124;
        // clang-format on
    }
    void refusedPullsSayNothing()
    {
        QFETCH(int, code);
        // The fields are the status word, the error code and the message. The message is what the
        // test later looks for in the box.
        const QByteArray refusal = "ERR\t1005\tNot allowed now";
        KSTest::PageFlowDriver driver;
        if (code == 1108 || code == 1115) {
            QVERIFY(m_fixture->login(4));
            m_fixture->server.script(code, refusal);
            KSUI::HomePage* home = showHome();
            QVERIFY(home);
            QVERIFY(pullsEnded({1115, 1108}));
            QTRY_VERIFY_WITH_TIMEOUT(!spinning(home->projectList()) && !spinning(home->notificationList()),
                                     5000);
            // The two lists are of different types, and the conditional operator needs one common
            // type, hence the casts to their base.
            QListWidget* list = code == 1108 ? static_cast<QListWidget*>(home->notificationList())
                                             : static_cast<QListWidget*>(home->projectList());
            QCOMPARE(list->count(), 0);
            // Both lists are checked whichever was refused: the refused one must stay silent, and
            // the other was answered with a row and has no reason to show a text.
            QVERIFY(!home->notificationList()->isEmptyTextShown());
            QCOMPARE(home->notificationList()->shownText(), QString());
            QCOMPARE(home->projectList()->shownText(), QString());
        } else {
            KS::DataVault* vault = m_fixture->login(4);
            KS::CKsProject* project = listedProject(vault);
            QVERIFY(project);
            KsMainWindow* window = newWindow();
            // The models of project 101 must still arrive when the publications are refused, so
            // just the one answer is replaced.
            m_fixture->server.scriptFor(code, QString::number(code == 1122 ? 101 : 201),
                                        CannedReply::text(refusal));
            window->onShowPublications(project);
            auto* page = qobject_cast<KSUI::PublicationsPage*>(window->currentPage());
            QVERIFY(page);
            QVERIFY(pullsEnded({code}));
            QTRY_VERIFY_WITH_TIMEOUT(!page->spinner()->isSpinning(), 5000);
            QVERIFY(page->cards().empty());
            QVERIFY(!page->isEmptyMessageShown());
            QVERIFY(!page->isUnreachableMessageShown());
            QCOMPARE(page->shownText(), QString());
        }
        // Polled, because the box may open after the cache has become idle. The count must be
        // exactly 1, as one refusal gives one box.
        QTRY_VERIFY_WITH_TIMEOUT(driver.errors.size() == 1, 5000);
        QVERIFY2(driver.errors.first().contains(QLatin1String("Not allowed now")),
                 qPrintable(driver.errors.first()));
    }

    // The projects page's card waits for its models' publications under its own spinner.
    void projectCardStopsWaiting()
    {
        KS::DataVault* vault = m_fixture->login(4);
        // The project has to be in the cache before the page opens, and the drop is scripted only
        // afterwards.
        QVERIFY(listedProject(vault));
        KsMainWindow* window = newWindow();
        m_fixture->server.scriptFor(1124, QStringLiteral("201"), CannedReply::close());
        KSTest::PageFlowDriver driver;
        window->showPage(KsMainWindow::Projects, true, false);
        auto* page = qobject_cast<KSUI::ProjectListPage*>(window->currentPage());
        QVERIFY(page);
        // cardAt(0) is null until the page has built its card, so the pointer is fetched only
        // after this wait.
        QTRY_VERIFY_WITH_TIMEOUT(page->cardAt(0) != nullptr, 10000);
        KSUI::ExpandableProjectWidget* card = page->cardAt(0);
        // Publications are keyed by model, so the card can ask for them only after the models of
        // project 101 have come. Waiting for a request of 1124 keeps the checks below from passing
        // before the card gets that far.
        QVERIFY(pullsEnded({1124}));
        QVERIFY(!card->spinner()->isSpinning());
        QVERIFY(!card->isLoading());
    }

    void templatesStopWaiting_data()
    {
        QTest::addColumn<int>("code");
        // The model view is tried both ways, as a dropped line and as an error reply, and the card
        // must stop waiting in either case.
        QTest::addColumn<bool>("refused"); // an error reply in place of the dropped line
        // clang-format off
        QTest::newRow("model list dropped") << 1122 << false;
        QTest::newRow("model view dropped") << 1097 << false;
        QTest::newRow("model view refused") << 1097 << true;
        QTest::newRow("actions dropped")    << 1123 << false;
        QTest::newRow("triggers dropped")   << 1150 << false;
        // clang-format on
    }
    void templatesStopWaiting()
    {
        QFETCH(int, code);
        QFETCH(bool, refused);
        KS::DataVault* vault = m_fixture->login(4);
        KS::CKsProject* project = listedProject(vault);
        QVERIFY(project);
        KsMainWindow* window = newWindow();
        // Only 1122 is keyed by the project (101). The view, the actions and the triggers are all
        // asked for model 201.
        m_fixture->server.scriptFor(code, QString::number(code == 1122 ? 101 : 201),
                                    refused ? CannedReply::text("ERR\t1005\tModel locked")
                                            : CannedReply::close());
        KSTest::PageFlowDriver driver;
        window->onShowTemplates(project);
        auto* page = qobject_cast<KSUI::TemplatesPage*>(window->currentPage());
        QVERIFY(page);
        QVERIFY(pullsEnded({code}));
        KSUI::EmptyAwareListWidget* list = page->templateList();
        QVERIFY(!spinning(list));
        QVERIFY(KSTest::saveScreenshot(window, QStringLiteral("unanswered_pulls/templates_") +
                                                   QString::fromLatin1(QTest::currentDataTag())));
        // Without the model list there is no card and no model for the panes, so the row ends
        // here. The text is only required to differ from the one for an empty list; its wording is
        // left open.
        if (code == 1122) {
            QCOMPARE(list->count(), 0);
            QVERIFY(list->shownText() != list->emptyText);
            return;
        }
        // In the other rows the model list did arrive, so the template is listed even though its
        // view, actions or triggers failed.
        QCOMPARE(list->count(), 1);
        KSUI::TemplateWidget* card = page->cardAt(0);
        QVERIFY(card);
        QVERIFY(!spinning(card));
        // The two panes have different types, and a braced list in a range for needs a single
        // element type, hence the casts to their base.
        for (KSUI::ModelCardPane* pane : {static_cast<KSUI::ModelCardPane*>(page->actionsList()),
                                          static_cast<KSUI::ModelCardPane*>(page->triggersList())}) {
            QVERIFY(!spinning(pane->list()));
            // A pane whose list never came does not say the model has none.
            if (pane->list()->count() == 0)
                QVERIFY(pane->list()->shownText() != pane->list()->emptyText);
        }
    }

private:
    // True once each code was asked for and the cache has nothing left in flight.
    bool pullsEnded(const QList<int>& codes)
    {
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        return QTest::qWaitFor(
            [&] {
                // Both conditions are needed. An idle cache alone also holds before the first pull
                // is sent, and a logged request alone may still be waiting for its answer.
                for (int code : codes) {
                    if (m_fixture->server.requestsOf(code).isEmpty())
                        return false;
                }
                return vault->pendingCommands() == 0;
            },
            20000);
    }

    // Every list answers as the server has it.
    void answerEverything()
    {
        // init() calls this for the starting state, and the refresh tests call it again to put the
        // good answers back over a scripted failure. Lists without a parent are scripted by code
        // alone, the others by code and parent id, so a request for some other id does not get
        // these rows.
        KSTest::StandInServer& server = m_fixture->server;
        server.script(1115, kProjects);
        server.script(1108, kNotifications);
        server.scriptFor(1122, QStringLiteral("101"), CannedReply::text(kModels));
        server.scriptFor(1097, QStringLiteral("201"), CannedReply::text(kModelView));
        server.scriptFor(1124, QStringLiteral("201"), CannedReply::text(kPublications));
        server.scriptFor(1123, QStringLiteral("201"), CannedReply::text(kActions));
        server.scriptFor(1150, QStringLiteral("201"), CannedReply::text(kTriggers));
        server.script(1050, "OK\t0\t<Messages></Messages>");
    }

    KsMainWindow* newWindow()
    {
        // m_windows owns the window until cleanup(), and callers only borrow the pointer. Each
        // window sits behind its own unique_ptr, so adding a second one does not move the first.
        m_windows.push_back(std::make_unique<KsMainWindow>());
        KsMainWindow* window = m_windows.back().get();
        window->resize(1200, 800);
        window->show();
        // Null when the window never shows; it stays in m_windows and is still destroyed in
        // cleanup().
        return QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }

    KSUI::HomePage* showHome()
    {
        KsMainWindow* window = newWindow();
        if (!window)
            return nullptr;
        window->onShowHome();
        // Null if the window did not show or if the current page is not a home page, so callers
        // need only one check.
        return qobject_cast<KSUI::HomePage*>(window->currentPage());
    }

    static KS::CKsProject* listedProject(KS::DataVault* vault)
    {
        vault->pullProjects();
        // Waiting for an idle cache as well as for the row keeps a pull begun here from running
        // into the failure or delay the caller scripts next.
        if (!QTest::qWaitFor(
                [vault] { return vault->projects().size() == 1 && vault->pendingCommands() == 0; }, 10000))
            return nullptr;
        // Looked up by the id given in kProjects. The pointer comes from the vault and is not the
        // caller's to delete.
        return vault->projects().value(101);
    }

    std::unique_ptr<KSTest::PagesFixture> m_fixture;
    // Declared after m_fixture, so the windows are also destroyed before it if cleanup() has not
    // run.
    std::vector<std::unique_ptr<KsMainWindow>> m_windows;
};

KS_PAGES_TEST_MAIN(TestUnansweredPulls)

#include "tst_unanswered_pulls.moc"
