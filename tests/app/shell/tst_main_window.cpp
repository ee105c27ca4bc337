/*
 * Drives the application's main window through its public slots, signals and key events, and
 * checks page history, page lifetime, window titles, error handling, answer windows and saved
 * geometry. The table-driven tests take their rows from the slot of the same name ending in _data,
 * and each run builds a fresh window after a WidgetEnv, so the environment outlives the window.
 * The session, the page factory, the settings and the TLS exceptions are reached through static
 * calls and outlast a single window, so tests that change them set them up before use and several
 * put them back at the end. Error boxes are modal, so an answerer made by answerBoxes has to be
 * alive before the call that raises one.
 */
#include "app/login/login_page.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "app/shell/page_factory.h"
#include "app/shell/shell_pages.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/error_box.h"
#include "protocol/command/session_commands.h"
#include "protocol/session/session_manager.h"
#include "protocol/transport/ssl_exceptions.h"
#include "support/certificate_kit.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {
// Answers error boxes with one button and remembers their texts.
struct BoxAnswer
{
    // Must be a button the box really offers: QDialogButtonBox::button() returns null for an
    // absent one, and the answerer clicks the result directly.
    QDialogButtonBox::StandardButton button;
    QString text;
    QString details;
    // Counts error boxes over the whole life of this struct, also when a second answerer is made
    // for it, so later checks compare running totals.
    int shown = 0;
};

// The lambda keeps the bare pointer, so the BoxAnswer has to outlive the returned answerer. The
// button is read when a box appears, not when the answerer is made, and text and details hold the
// last box only.
std::unique_ptr<KSTest::ModalAnswerer> answerBoxes(BoxAnswer* answer)
{
    return std::make_unique<KSTest::ModalAnswerer>([answer](QWidget* modal) {
        auto* box = qobject_cast<KSUI::ErrorBox*>(modal);
        if (!box) {
            // A modal of another type is closed and left out of the count, so shown stays a count
            // of error boxes.
            modal->close();
            return;
        }
        ++answer->shown;
        answer->text = box->text();
        answer->details = box->detailedText();
        // Text and details are copied before the click, since the click may end the box.
        box->buttonBox()->button(answer->button)->click();
    });
}

// Knows just the page names used in the history table. Another name gives -1, which move() would
// hand to showPage() as it is, so a new page name in the table needs an entry here first.
int typeOf(const QString& name)
{
    static const QMap<QString, int> types{
        {"Login", KsMainWindow::Login},       {"Home", KsMainWindow::Home},
        {"Projects", KsMainWindow::Projects}, {"Templates", KsMainWindow::Templates},
        {"Replies", KsMainWindow::Replies},   {"Preview", KsMainWindow::Preview},
        {"Profile", KsMainWindow::Profile}};
    return types.value(name, -1);
}

// Runs one move of the table below on the window.
void move(KsMainWindow& window, const QString& step)
{
    if (step == QLatin1String("clear")) {
        window.onClearPages();
    } else if (step == QLatin1String("prev")) {
        window.onShowPrevious();
    } else if (step == QLatin1String("next")) {
        window.onShowNext();
    } else if (step == QLatin1String("prevrefresh")) {
        window.onShowPreviousAndRefresh();
    } else if (step == QLatin1String("replies")) {
        window.onShowReplies(nullptr);
    } else if (step == QLatin1String("login")) {
        window.onShowLogin();
    } else if (step == QLatin1String("altleft") || step == QLatin1String("altright")) {
        // Sent to the banner rather than to the window, so the key has to be picked up from a
        // child widget. sendEvent() delivers before it returns, which is why the event can live on
        // the stack.
        QKeyEvent key(QEvent::KeyPress, step == QLatin1String("altleft") ? Qt::Key_Left : Qt::Key_Right,
                      Qt::AltModifier);
        QApplication::sendEvent(window.banner(), &key);
    } else {
        // A word that is not a command is taken as a page name, so "Home" becomes showPage(Home,
        // true, false). Commands are lower case and page names capitalised: "replies" calls the
        // slot, "Replies" shows the page directly.
        window.showPage(typeOf(step), true, false);
    }
}

// Turns page types into their enum key names, so that a failed comparison prints "Home,Projects"
// instead of numbers. A value without a key becomes an empty entry, which still shows as a stray
// comma when the list is joined.
QStringList names(const QList<int>& types)
{
    QStringList out;
    for (int t : types)
        out << QString::fromLatin1(QMetaEnum::fromType<KsMainWindow::PageType>().valueToKey(t));
    return out;
}

// Builds a session object from fixed values without contacting a server. The instance carries just
// a name, which is enough for tests that look at the title or the logged-in state; tests that talk
// to a server build their instance with ProtocolEnv::httpInstance() instead.
KS::CKsSession openSession(const QString& instanceName)
{
    KS::KsInstanceParams instance;
    instance.name = instanceName;
    return KS::CKsSession(QStringLiteral("tok"), QStringLiteral("alice"), instance, QString(), 1);
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // The moves are separated by spaces and run from left to right; the history is the expected
    // page names joined by commas, and index is the position in it. The last two columns are the
    // expected states of the banner's previous and next buttons.
    void historyMoves_data()
    {
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("history");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // clang-format off
        QTest::newRow("new window")               << ""                                              << "Login"         << 0  << "Login"     << false << false;
        // Showing the page that is already current adds no second entry, so the index stays 0 and
        // neither button is enabled.
        QTest::newRow("same page twice")          << "clear Home Home"                               << "Home"          << 0  << "Home"      << false << false;
        // Three pages give Home,Projects,Replies at index 2, and two steps back lead to index 0.
        // Showing Templates from there cuts off the entries after Home and appends, which leaves
        // Home,Templates at index 1 with nothing ahead.
        QTest::newRow("back twice then new page") << "clear Home Projects Replies prev prev Templates" << "Home,Templates" << 1 << "Templates" << true  << false;
        QTest::newRow("back then forward")        << "clear Home Projects prev next"                 << "Home,Projects" << 1  << "Projects"  << true  << false;
        // A preview leaves no lasting entry: of the three pages shown, Home and Projects remain,
        // and the two steps back end on Home at index 0 with Projects still ahead.
        QTest::newRow("back over a preview")      << "clear Home Preview Projects prev prev"         << "Home,Projects" << 0  << "Home"      << false << true;
        // The replies slot takes the place of the preview entry instead of following it, so going
        // back from Replies leads to Home at index 0.
        QTest::newRow("replies replace preview")  << "clear Home Preview replies"                    << "Home,Replies"  << 1  << "Replies"   << true  << false;
        QTest::newRow("previous at the start")    << "clear Home prev"                               << "Home"          << 0  << "Home"      << false << false;
        // Both ways of going forward are tried at the last entry, the slot and the key, and
        // neither may move the index past the end.
        QTest::newRow("next at the end")          << "clear Home next altright"                      << "Home"          << 0  << "Home"      << false << false;
        QTest::newRow("alt left goes back")       << "clear Home Projects altleft"                   << "Home,Projects" << 0  << "Home"      << false << true;
        // The login page is shown without being recorded: the history is empty and the index is
        // -1, so neither button can lead back to pages seen before the login.
        QTest::newRow("login empties history")    << "clear Home Projects login"                     << ""              << -1 << "Login"     << false << false;
        // Unlike a plain step back, this one also drops what lies ahead. After "prev" the index is
        // 1 on Projects; "prevrefresh" moves to Home and leaves it as the single entry, so next is
        // disabled.
        QTest::newRow("back and refresh")         << "clear Home Projects Replies prev prevrefresh"  << "Home"          << 0  << "Home"      << false << false;
        // clang-format on
    }
    void historyMoves()
    {
        QFETCH(QString, moves);
        QFETCH(QString, history);
        QFETCH(int, index);
        QFETCH(QString, current);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        KSTest::WidgetEnv env;
        KsMainWindow window;
        // Empty parts are skipped, so the row with no moves runs no step at all and checks the
        // window just as its constructor left it.
        for (const QString& step : moves.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            move(window, step);
        QCOMPARE(names(window.history()).join(QLatin1Char(',')), history);
        QCOMPARE(window.historyIndex(), index);
        QCOMPARE(window.currentPageType(), typeOf(current));
        // The type and the widget are checked separately, because the window could report the
        // right type while still showing another page.
        QCOMPARE(window.currentPage(), window.page(typeOf(current)));
        QCOMPARE(window.banner()->isPreviousEnabled(), previous);
        QCOMPARE(window.banner()->isNextEnabled(), next);
    }

    // The second column tells whether coming back to a page that already exists makes it emit
    // startRefresh. Home, Templates and Publications are shown again as they were; the other four
    // types are refreshed.
    void pagesCreatedOnceAndRefreshedByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("refreshed");
        // clang-format off
        QTest::newRow("Home")         << int(KsMainWindow::Home)         << false;
        QTest::newRow("Templates")    << int(KsMainWindow::Templates)    << false;
        QTest::newRow("Publications") << int(KsMainWindow::Publications) << false;
        QTest::newRow("Projects")     << int(KsMainWindow::Projects)     << true;
        QTest::newRow("Replies")      << int(KsMainWindow::Replies)      << true;
        QTest::newRow("Profile")      << int(KsMainWindow::Profile)      << true;
        QTest::newRow("IconIndex")    << int(KsMainWindow::IconIndex)    << true;
        // clang-format on
    }
    void pagesCreatedOnceAndRefreshedByType()
    {
        QFETCH(int, type);
        QFETCH(bool, refreshed);
        KSTest::WidgetEnv env;
        KsMainWindow window;
        window.showPage(type, true, false);
        // A QPointer turns null if the page is destroyed, so the later comparison with
        // first.data() also fails when the window deleted the page and built another.
        QPointer<QWidget> first = window.page(type);
        QVERIFY(first);
        auto* page = qobject_cast<KSUI::BasePage*>(first.data());
        QVERIFY(page);
        QCOMPARE(window.banner()->caption(), KsMainWindow::pageCaption(type));
        // Going to another page makes the next call a real switch; without this the window would
        // still be on the tested type and the call would do nothing.
        window.showPage(KsMainWindow::Login, true, false);
        // The spy is attached after the first showing, so a refresh that belongs to creating the
        // page is not counted.
        QSignalSpy started(page, &KSUI::BasePage::startRefresh);
        window.showPage(type, true, false);
        QCOMPARE(window.page(type), first.data());
        QCOMPARE(started.count(), refreshed ? 1 : 0);
        // The signal by itself does not put the page into the refreshing state; in the logout test
        // that takes a call to notifyRefreshStarted().
        QVERIFY(!page->isRefreshing());
        window.showPage(type, true, false); // current type again: nothing
        QCOMPARE(started.count(), refreshed ? 1 : 0);
    }

    // The title is worked out when the page changes, not when the session does. Both directions
    // are covered: setting a session leaves the old title until Home is shown, and after the
    // logout the switch to Projects takes the instance name away again.
    void titleFollowsSession()
    {
        KSTest::WidgetEnv env;
        KsMainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("KSAnswer"));
        CSessionManager::instance()->setSession(openSession(QStringLiteral("Acme")));
        QCOMPARE(window.windowTitle(), QStringLiteral("KSAnswer")); // from the next switch on
        window.showPage(KsMainWindow::Home, true, false);
        QCOMPARE(window.windowTitle(), QStringLiteral("KSAnswer - Acme"));
        CSessionManager::instance()->logout();
        window.showPage(KsMainWindow::Projects, true, false);
        QCOMPARE(window.windowTitle(), QStringLiteral("KSAnswer"));
    }

    // A page still refreshing goes once its refresh has returned, unseen meanwhile; the
    // pages that hold no session data stay.
    void logoutDropsRefreshingPagesAfterTheirRefresh()
    {
        KSTest::WidgetEnv env;
        KsMainWindow window;
        // The order matters: Profile comes last and is therefore the current page when the pages
        // are cleared.
        for (int type : {KsMainWindow::Home, KsMainWindow::Replies, KsMainWindow::Instances,
                         KsMainWindow::IconIndex, KsMainWindow::Answer, KsMainWindow::Profile})
            window.showPage(type, true, false);
        // Window.page() tells whether the window still knows a page, the QPointer whether the
        // widget still exists. The replies page needs both, since it is to be forgotten first and
        // destroyed later.
        QPointer<QWidget> replies = window.page(KsMainWindow::Replies);
        QPointer<QWidget> home = window.page(KsMainWindow::Home);
        QPointer<QWidget> profile = window.page(KsMainWindow::Profile);
        QPointer<QWidget> instances = window.page(KsMainWindow::Instances);
        // Marks the replies page as busy without starting any real request, so the test decides
        // when the refresh ends.
        qobject_cast<KSUI::BasePage*>(replies.data())->notifyRefreshStarted();
        window.clearPagesAfterLogout();
        // Checked without running the event loop in between, so an idle page has to be gone by the
        // time clearPagesAfterLogout() returns.
        QVERIFY(!home);
        QVERIFY(!profile); // the current page goes too
        QVERIFY(replies && !replies->isVisible());
        // The window has already let go of the page although the widget is alive, so a new visit
        // during the refresh could not get the old one back.
        QVERIFY(!window.page(KsMainWindow::Replies));
        QVERIFY(instances);
        QVERIFY(window.page(KsMainWindow::IconIndex));
        QVERIFY(window.page(KsMainWindow::Answer));
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Login));
        QCOMPARE(window.historyIndex(), -1);
        qobject_cast<KSUI::BasePage*>(replies.data())->notifyRefreshFinished();
        // Waits with the event loop running, which allows the page to be deleted later instead of
        // inside its own notification.
        QTRY_VERIFY(!replies);
        // Made anew on the next visit.
        window.showPage(KsMainWindow::Replies, true, false);
        QVERIFY(window.page(KsMainWindow::Replies));
    }

    void sslQuestionIgnoredIsRemembered()
    {
        KSTest::WidgetEnv env;
        KsMainWindow window;
        QSignalSpy logout(&window, &KsMainWindow::logoutRequest);
        // The third argument groups the errors: the first two carry 3, the value that
        // questionAsked() passes below, and the last carries 0. The final false queues an error
        // without showing a box, so all three are waiting when the question is asked.
        env.errors.addError(QStringLiteral("The host name did not match"), 22, 3, false);
        env.errors.addError(QStringLiteral("The certificate has expired"), 6, 3, false);
        env.errors.addError(QStringLiteral("unrelated"), 5, 0, false);
        BoxAnswer answer{QDialogButtonBox::Ignore, {}, {}, 0};
        auto answerer = answerBoxes(&answer);
        // The box opens and is answered inside this emit, so the results can be checked on the
        // next line without waiting.
        emit env.errors.questionAsked(3);
        QCOMPARE(answer.shown, 1);
        // Two matching errors give a general text, with the single messages in the details, one
        // per line in the order they were queued. With one error, as in the abort test, the
        // message itself is the text.
        QCOMPARE(answer.text, QStringLiteral("Multiple Ssl errors have occured."));
        QCOMPARE(answer.details, QStringLiteral("The host name did not match\nThe certificate has expired"));
        QVERIFY(KS::AppContext::rememberedAnswer(0));
        QCOMPARE(logout.count(), 0);
        QCOMPARE(env.errors.snapshot().size(), 1); // other kinds stay queued
    }

    void sslQuestionAbortedLogsOut()
    {
        KSTest::WidgetEnv env;
        KsMainWindow window;
        QSignalSpy logout(&window, &KsMainWindow::logoutRequest);
        env.errors.addError(QStringLiteral("self-signed"), 9, 3, false);
        BoxAnswer answer{QDialogButtonBox::Abort, {}, {}, 0};
        auto answerer = answerBoxes(&answer);
        emit env.errors.questionAsked(3);
        QCOMPARE(answer.text, QStringLiteral("self-signed"));
        // An abort is not remembered, so a later question would not be taken as already answered;
        // here it leads to exactly one logout request.
        QVERIFY(!KS::AppContext::rememberedAnswer(0));
        QCOMPARE(logout.count(), 1);
    }

    void sessionEndingErrorLogsOutOnce()
    {
        KSTest::WidgetEnv env;
        KsMainWindow window;
        // The session has to be open first: the error is about a session becoming invalid, and the
        // test needs one that can end.
        CSessionManager::instance()->setSession(openSession(QStringLiteral("Acme")));
        QSignalSpy logout(&window, &KsMainWindow::logoutRequest);
        BoxAnswer answer{QDialogButtonBox::Ok, {}, {}, 0};
        auto answerer = answerBoxes(&answer);
        // The final true makes the queued errors appear at once, so the box has been shown and
        // answered before addError() returns. The text comes from code 10003, not from the "gone"
        // given here.
        env.errors.addError(QStringLiteral("gone"), 10003, 0, true);
        QCOMPARE(answer.shown, 1);
        QCOMPARE(answer.text, QStringLiteral("10003 Session has become invalid."));
        // Checks just that a logout was asked for; the exact number of signals per combination of
        // codes is pinned in sessionEndingRule().
        QVERIFY(logout.count() >= 1);
        CSessionManager::instance()->logout();
    }

    // A real TLS peer with a self-signed certificate: Ignore holds for that host,
    // port and certificate only; Abort asks for the logout.
    void sslQuestionAgainstATlsPeer()
    {
        KSTest::WidgetEnv env;
        // Holds the generated certificate and key files and deletes them when it goes out of
        // scope. Being declared before both servers, it outlives them.
        QTemporaryDir certDir;
        KSTest::CertificateKit kit;
        QString error;
        QVERIFY2(kit.generate(certDir.path(), &error), qPrintable(error));
        KSTest::StandInServer::Options options;
        options.tls = true;
        options.certFile = kit.selfSigned.cert;
        options.keyFile = kit.selfSigned.key;
        KSTest::StandInServer first(options);
        // Uses the same certificate as the first server and differs in where it listens, so an
        // exception that looked at the certificate alone would wrongly cover this one too.
        KSTest::StandInServer second(options);
        QVERIFY(first.start());
        QVERIFY(second.start());
        first.script(2, QByteArray("OK"));
        second.script(2, QByteArray("OK"));
        // The exceptions are static and could still hold one from earlier, which would suppress
        // the question expected below. They are cleared again at the end for the same reason.
        KS::SslExceptions::clear();
        KsMainWindow window;
        QSignalSpy logout(&window, &KsMainWindow::logoutRequest);
        const auto sessionOn = [](const KSTest::StandInServer& server) {
            return KS::CKsSession(QStringLiteral("tok"), QStringLiteral("jdoe"),
                                  KSTest::ProtocolEnv::httpInstance(server), QString(), 1);
        };
        BoxAnswer answer{QDialogButtonBox::Ignore, {}, {}, 0};
        auto answerer = answerBoxes(&answer);
        KS::CKsCommandStatus status;
        // The command runs to its end inside exec(), including the box. Ignore lets the request
        // through, so the server counts one request and exec() returns true.
        QVERIFY(status.exec(sessionOn(first), true, -1));
        QCOMPARE(answer.shown, 1);
        QCOMPARE(first.requestCount(), 1);
        // A new command object shows that the exception is kept outside the command that raised
        // the question.
        KS::CKsCommandStatus again;
        QVERIFY(again.exec(sessionOn(first), true, -1));
        QCOMPARE(answer.shown, 1); // the same peer is not asked twice
        // The second server has to raise a question of its own, and this time it is refused. The
        // count of boxes goes from 1 to 2.
        answer.button = QDialogButtonBox::Abort;
        answerer = answerBoxes(&answer);
        KS::CKsCommandStatus other;
        QVERIFY(!other.exec(sessionOn(second), true, -1));
        QCOMPARE(answer.shown, 2);
        // The abort takes effect before anything is sent: the second server has seen no request at
        // all.
        QCOMPARE(second.requestCount(), 0);
        QVERIFY(logout.count() >= 1);
        KS::SslExceptions::clear();
        env.errors.clear();
    }

    // Maps a short slot name to the page it has to reach. The names are also the keys of the map
    // in the test, so a new row needs an entry there. Three of them, templates, messages and
    // actions, share the Templates page.
    void navigationSlotsReachTheirPages_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("type");
        // clang-format off
        QTest::newRow("home")             << "home"         << int(KsMainWindow::Home);
        QTest::newRow("templates")        << "templates"    << int(KsMainWindow::Templates);
        QTest::newRow("messages")         << "messages"     << int(KsMainWindow::Templates);
        QTest::newRow("actions")          << "actions"      << int(KsMainWindow::Templates);
        QTest::newRow("publications")     << "publications" << int(KsMainWindow::Publications);
        QTest::newRow("replies")          << "replies"      << int(KsMainWindow::Replies);
        QTest::newRow("history")          << "history"      << int(KsMainWindow::History);
        QTest::newRow("preview")          << "preview"      << int(KsMainWindow::Preview);
        QTest::newRow("restitution")      << "restitution"  << int(KsMainWindow::Restitution);
        QTest::newRow("exec statuses")    << "statuses"     << int(KsMainWindow::ActionsExecStatuses);
        QTest::newRow("instances")        << "instances"    << int(KsMainWindow::Instances);
        QTest::newRow("polling history")  << "polling"      << int(KsMainWindow::PollingHistory);
        QTest::newRow("icon index")       << "icons"        << int(KsMainWindow::IconIndex);
        QTest::newRow("answer")           << "answer"       << int(KsMainWindow::Answer);
        // clang-format on
    }
    void navigationSlotsReachTheirPages()
    {
        QFETCH(QString, slot);
        QFETCH(int, type);
        KSTest::WidgetEnv env;
        KsMainWindow window;
        // A new window starts with Login in its history. Clearing it first makes Projects the
        // first entry, so the expected history is always "Projects," followed by the target.
        window.onClearPages();
        window.showPage(KsMainWindow::Projects, true, false);
        // The functions capture the window by reference and none runs until it is looked up, so
        // one row calls one slot.
        const QMap<QString, std::function<void()>> moves{
            {"home", [&] { window.onShowHome(); }},
            {"templates", [&] { window.onShowTemplates(nullptr); }},
            {"messages", [&] { window.onShowMessages(nullptr, 7); }},
            {"actions", [&] { window.onShowActions(nullptr, 7); }},
            {"publications", [&] { window.onShowPublications(nullptr); }},
            {"replies", [&] { window.onShowReplies(nullptr); }},
            {"history", [&] { window.onShowHistory(nullptr); }},
            {"preview", [&] { window.onShowActionPreview(nullptr, 5); }},
            {"restitution", [&] { window.onShowRestitution(nullptr); }},
            {"statuses", [&] { window.onShowActionsExecStatuses(nullptr, 7); }},
            {"instances", [&] { window.onShowInstances(); }},
            {"polling", [&] { window.onShowPollingHistory(); }},
            {"icons", [&] { window.onShowIconIndex(); }},
            {"answer", [&] { window.onShowAnswer(); }}};
        // A name missing from the map yields an empty std::function, and calling that throws
        // std::bad_function_call.
        moves.value(slot)();
        QCOMPARE(window.currentPageType(), type);
        QCOMPARE(window.currentPage(), window.page(type));
        QCOMPARE(names(window.history()).join(QLatin1Char(',')),
                 QStringLiteral("Projects,") +
                     QString::fromLatin1(QMetaEnum::fromType<KsMainWindow::PageType>().valueToKey(type)));
        QVERIFY(window.banner()->isPreviousEnabled());
        // These two slots do more than switch pages: messages selects pane 1, actions pane 2, and
        // the 7 passed to the slot has to arrive as the selected model.
        if (slot == QLatin1String("messages") || slot == QLatin1String("actions")) {
            auto* templates = qobject_cast<KSUI::TemplatesPageBase*>(window.page(KsMainWindow::Templates));
            QCOMPARE(templates->pane(), slot == QLatin1String("messages") ? 1 : 2);
            QCOMPARE(templates->selectedModel(), qint64(7));
        }
    }

    void separateAnswerWindows()
    {
        KSTest::WidgetEnv env;
        CSessionManager::instance()->setSession(openSession(QStringLiteral("Acme")));
        KsMainWindow window;
        // The first window is closed below and deletes itself, so it is watched by a QPointer; the
        // second is deleted by hand and a plain pointer is enough.
        QPointer<KSUI::AnswerPageBase> first = window.onShowAnswerWindow();
        KSUI::AnswerPageBase* second = window.onShowAnswerWindow();
        QCOMPARE(window.answerWindows().size(), 2);
        QCOMPARE(first->windowTitle(), QStringLiteral("KSAnswer - Acme"));
        QVERIFY(first->isWindow());
        QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));
        first->close();
        // WA_DeleteOnClose deletes through the event loop, so the window still exists right after
        // close() and the check has to wait.
        QTRY_VERIFY(!first);
        QCOMPARE(window.answerWindows(), QList<KSUI::AnswerPageBase*>{second});
        // A sent answer refreshes the replies page when it is shown.
        window.showPage(KsMainWindow::Replies, true, false);
        auto* replies = qobject_cast<KSUI::BasePage*>(window.currentPage());
        // Attached after the page is shown, so the single refresh counted comes from the answer
        // that was sent, not from the visit.
        QSignalSpy refreshed(replies, &KSUI::BasePage::startRefresh);
        emit second->answerSent();
        QCOMPARE(refreshed.count(), 1);
        // A direct delete, without a close, has to take the window off the list at once; otherwise
        // answerWindows() would keep a dangling pointer.
        delete second;
        QVERIFY(window.answerWindows().isEmpty());
        CSessionManager::instance()->logout();
    }

    // The menu's Answer shows the answer page in the window itself: the top bar
    // stays, Alt+Left leads back, and the close button closes the window.
    void menuAnswerStaysUnderTheTopBar()
    {
        KSTest::WidgetEnv env;
        CSessionManager::instance()->setSession(openSession(QStringLiteral("Acme")));
        KsMainWindow window;
        window.resize(1200, 700);
        window.show();
        // The window is really shown here because isVisible() on the banner stays false as long as
        // its parent window is hidden.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.onShowHome();
        emit window.banner()->shouldGoToAnswer();
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Answer));
        // The answer page is part of this window. onShowAnswerWindow(), by contrast, adds an entry
        // to this list.
        QVERIFY(window.answerWindows().isEmpty());
        QVERIFY(window.banner()->isVisible());
        QVERIFY(KSTest::saveScreenshot(&window, QStringLiteral("main_window_menu_answer")));
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
        // The key goes to the page rather than the banner, so the arrows have to work from the
        // page content too. The way back sends it to the Home page in the same manner.
        QApplication::sendEvent(window.currentPage(), &left);
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Home));
        QVERIFY(window.banner()->isVisible());
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::AltModifier);
        QApplication::sendEvent(window.currentPage(), &right);
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Answer));
        QSignalSpy closed(&window, &KsMainWindow::closed);
        // The answer page is current again, and in that state closing sends no logout, as the
        // "answer shown" row further down checks. The session therefore needs no server behind it.
        window.close();
        QCOMPARE(closed.count(), 1);
        QVERIFY(window.isHidden());
        CSessionManager::instance()->logout();
    }

    void streamsOpenInSeparateWindows()
    {
        KSTest::WidgetEnv env;
        QList<bool> forced;
        // Stands in for the answer page and opens nothing: it notes the forcePreview flag of each
        // call and reports success.
        class Recording : public KSUI::AnswerPageBase
        {
        public:
            Recording(QWidget* parent, QList<bool>* forced) : AnswerPageBase(parent), m_forced(forced) {}
            bool openStream(const QString&, const QByteArray&, qint64, bool, bool, bool, bool forcePreview,
                            bool) override
            {
                *m_forced << forcePreview;
                return true;
            }

        private:
            QList<bool>* m_forced;
        };
        // Set before any page is made, so the separate windows opened below are built from this
        // class.
        KSUI::setPageFactory<KSUI::AnswerPageBase>(
            [&](QWidget* parent) { return new Recording(parent, &forced); });
        KsMainWindow window;
        window.showPage(KsMainWindow::History, true, false);
        window.showPage(KsMainWindow::Preview, true, false);
        // Both signals carry the same four flags, so the difference expected below, false for
        // History and true for Preview, has to come from the window knowing which page sent the
        // stream.
        emit qobject_cast<KSUI::HistoryPageBase*>(window.page(KsMainWindow::History))
            ->openStreamRequested(QStringLiteral("a.qstx"), QByteArray("PK"), 1, true, false, true, false);
        emit qobject_cast<KSUI::PreviewPageBase*>(window.page(KsMainWindow::Preview))
            ->openStreamRequested(QStringLiteral("b.qstx"), QByteArray("PK"), 2, true, false, true, false);
        QCOMPARE(forced, (QList<bool>{false, true}));
        QCOMPARE(window.answerWindows().size(), 2);
        for (KSUI::AnswerPageBase* answer : window.answerWindows())
            delete answer;
        // The factory is shared by the whole program and refers to the local list, so it must not
        // stay in place after this test.
        KSUI::setPageFactory<KSUI::AnswerPageBase>({});
    }

    // The codes are queued together and judged together, and logouts is the number of signals
    // expected. No code decides alone: 5 asks for a logout next to 1000001 but not next to 999 and
    // 1000000, and 2000001 does nothing by itself but belongs to a pair that gives 2.
    void sessionEndingRule_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("logouts");
        // clang-format off
        QTest::newRow("10003 then 2000001")      << QList<int>{10003, 2000001}   << true  << 2;
        QTest::newRow("2000004 then 10004")      << QList<int>{2000004, 10004}   << true  << 0;
        QTest::newRow("small codes only")        << QList<int>{5, 999, 1000000}  << true  << 0;
        QTest::newRow("small then large")        << QList<int>{5, 1000001}       << true  << 2;
        QTest::newRow("2000001 alone")           << QList<int>{2000001}          << true  << 0;
        QTest::newRow("logged out, 10004")       << QList<int>{10004}            << false << 0;
        // clang-format on
    }
    void sessionEndingRule()
    {
        QFETCH(QList<int>, codes);
        QFETCH(bool, loggedIn);
        QFETCH(int, logouts);
        KSTest::WidgetEnv env;
        KsMainWindow window;
        if (loggedIn)
            CSessionManager::instance()->setSession(openSession(QStringLiteral("Acme")));
        QSignalSpy logout(&window, &KsMainWindow::logoutRequest);
        BoxAnswer answer{QDialogButtonBox::Ok, {}, {}, 0};
        auto answerer = answerBoxes(&answer);
        // The last error alone is added with true, so the earlier ones wait in the queue. For {5,
        // 1000001} that means "e0" is queued silently and "e1" brings up the box for both.
        for (int i = 0; i < codes.size(); ++i)
            env.errors.addError(QStringLiteral("e%1").arg(i), codes.at(i), 0, i + 1 == codes.size());
        QCOMPARE(answer.shown, 1); // every queued error in one box
        QCOMPARE(logout.count(), logouts);
        // Answering the box empties the queue; errors left behind would be counted again with the
        // next one.
        QVERIFY(env.errors.snapshot().isEmpty());
        CSessionManager::instance()->logout();
    }

    // Two windows with the same history exist at once, so a key handled for the whole application
    // would move both. The key is sent to one window at a time, and the other has to stay where it
    // is.
    void altArrowsActOnlyInTheirWindow()
    {
        KSTest::WidgetEnv env;
        KsMainWindow first;
        KsMainWindow second;
        for (KsMainWindow* w : {&first, &second}) {
            w->showPage(KsMainWindow::Home, true, false);
            w->showPage(KsMainWindow::Projects, true, false);
        }
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
        QApplication::sendEvent(second.banner(), &left);
        QCOMPARE(second.currentPageType(), int(KsMainWindow::Home));
        QCOMPARE(first.currentPageType(), int(KsMainWindow::Projects));
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::AltModifier);
        QApplication::sendEvent(first.banner(), &right); // on the last entry: consumed, no move
        QCOMPARE(first.currentPageType(), int(KsMainWindow::Projects));
        QCOMPARE(second.currentPageType(), int(KsMainWindow::Home));
    }

    // Refuse installs an answer page that will not close. The logout is sent when another page is
    // current, left out when the answer page is, and a refusal stops the closing itself, with no
    // logout either.
    void closeSendsLogoutUnlessAnswering_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<int>("logouts");
        QTest::addColumn<bool>("closed");
        // clang-format off
        QTest::newRow("home shown")              << int(KsMainWindow::Home)   << false << 1 << true;
        QTest::newRow("answer shown")            << int(KsMainWindow::Answer) << false << 0 << true;
        QTest::newRow("questionnaire kept open") << int(KsMainWindow::Home)   << true  << 0 << false;
        // clang-format on
    }
    void closeSendsLogoutUnlessAnswering()
    {
        QFETCH(int, shown);
        QFETCH(bool, refuse);
        QFETCH(int, logouts);
        QFETCH(bool, closed);
        KSTest::WidgetEnv env;
        KSTest::StandInServer server;
        QVERIFY(server.start());
        server.script(1, QByteArray("OK"));
        class Refusing : public KSUI::AnswerPageBase
        {
        public:
            using AnswerPageBase::AnswerPageBase;
            // Returning false is how the answer page keeps the main window open.
            bool closeQst() override { return false; }
        };
        // Has to come before the window is made, because the answer page is created through the
        // factory on its first visit.
        if (refuse)
            KSUI::setPageFactory<KSUI::AnswerPageBase>([](QWidget* parent) { return new Refusing(parent); });
        KS::CKsSession session(QStringLiteral("tok"), QStringLiteral("jdoe"),
                               KSTest::ProtocolEnv::httpInstance(server), QString(), 1);
        CSessionManager::instance()->setSession(session);
        KsMainWindow window;
        // The answer page is created in every row, even where Home is current afterwards. The
        // refusal has to count although its page is in the background.
        window.showPage(KsMainWindow::Answer, true, false);
        window.showPage(shown, true, false);
        window.show();
        QSignalSpy closedSpy(&window, &KsMainWindow::closed);
        window.close();
        // Read directly after close(), so the logout request has to have reached the server by the
        // time close() returns.
        QCOMPARE(server.requestsOf(1).size(), logouts);
        QCOMPARE(closedSpy.count(), closed ? 1 : 0);
        // The geometry is written only when the window really closes; after a refusal the key must
        // still be absent.
        QCOMPARE(KS::appSettings().contains(QStringLiteral("mainWindowState/width")), closed);
        KSUI::setPageFactory<KSUI::AnswerPageBase>({});
        CSessionManager::instance()->logout();
    }

    // Position and size are judged separately. The saved width is too large in every row, so the
    // size is dropped each time, yet (30, 40) is still applied as a position. (0, 0) counts as
    // nothing saved, and one coordinate beyond the screen rejects both.
    void geometryKeptWithinTheScreen_data()
    {
        QTest::addColumn<QPoint>("saved");
        QTest::addColumn<int>("extraWidth"); // the saved width: the screen's plus this
        QTest::addColumn<bool>("moved");
        // clang-format off
        QTest::newRow("origin is not a move")   << QPoint(0, 0)       << 10 << false;
        QTest::newRow("inside the screen")      << QPoint(30, 40)     << 10 << true;
        QTest::newRow("left beyond the screen") << QPoint(100000, 40) << 10 << false;
        QTest::newRow("top beyond the screen")  << QPoint(30, 100000) << 10 << false;
        // clang-format on
    }
    void geometryKeptWithinTheScreen()
    {
        QFETCH(QPoint, saved);
        QFETCH(int, extraWidth);
        QFETCH(bool, moved);
        KSTest::WidgetEnv env;
        // A throwaway window, made before any setting is written, gives the position a window gets
        // by itself. The rejected rows are compared with it.
        const QPoint unmoved = KsMainWindow().pos();
        const QSize screen = KS::primaryScreenSize();
        QSettings& settings = KS::appSettings();
        settings.setValue(QStringLiteral("mainWindowState/left"), saved.x());
        settings.setValue(QStringLiteral("mainWindowState/top"), saved.y());
        // On a screen 1920 wide this saves 1930. The height of 100 would fit, so finding another
        // height shows that width and height are rejected together.
        settings.setValue(QStringLiteral("mainWindowState/width"), screen.width() + extraWidth);
        settings.setValue(QStringLiteral("mainWindowState/height"), 100);
        KsMainWindow window;
        QCOMPARE(window.pos(), moved ? saved : unmoved);
        // Wider than the screen: the saved size is not applied.
        QVERIFY(window.height() != 100);
    }

    // The program's first start, with nothing saved, opens maximised; a start
    // after a window closed unmaximised keeps that.
    void firstStartOpensMaximised_data()
    {
        QTest::addColumn<QVariant>("saved"); // "mainWindowState/maximized", invalid: never saved
        QTest::addColumn<bool>("maximised");
        // clang-format off
        QTest::newRow("first start")         << QVariant()      << true;
        QTest::newRow("closed maximised")    << QVariant(true)  << true;
        QTest::newRow("closed unmaximised")  << QVariant(false) << false;
        // clang-format on
    }
    void firstStartOpensMaximised()
    {
        QFETCH(QVariant, saved);
        QFETCH(bool, maximised);
        KSTest::WidgetEnv env;
        QSettings& settings = KS::appSettings();
        // Removes the whole group, so the first row starts with no saved state at all.
        settings.remove(QStringLiteral("mainWindowState"));
        // An invalid QVariant stands for a key that was never written. Storing it would create the
        // key, and the first start would no longer be tested.
        if (saved.isValid())
            settings.setValue(QStringLiteral("mainWindowState/maximized"), saved);
        KsMainWindow window;
        // The saved state is applied by this call; a plain show(), as used in the other tests, is
        // not what is tested here.
        window.showAsSaved();
        QVERIFY(window.isVisible());
        QCOMPARE(window.isMaximized(), maximised);
    }

    void screenshots()
    {
        KSTest::WidgetEnv env;
        KsMainWindow window;
        window.resize(1200, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(KSTest::saveScreenshot(&window, QStringLiteral("main_window_login")));
        window.showPage(KsMainWindow::Projects, true, false);
        QVERIFY(KSTest::saveScreenshot(&window, QStringLiteral("main_window_projects")));
        // The top bar is the blue strip across the top.
        const QImage image = window.grab().toImage();
        // Samples the middle of the 1200 wide window, 5 pixels from the top. The image counts
        // device pixels, so this is the middle at a scale factor of 1.
        QCOMPARE(image.pixelColor(600, 5), QColor(QStringLiteral("#20afd0")));
    }
};

// Creates the application object that widgets need and runs the private slots in the order they
// are declared. The moc output is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
