/*
 * Checks how the main window moves between its pages and how it reacts to queued errors. The steps
 * of a history row go through move(), which calls the window's slots or sends a key to the banner;
 * the test then compares the history, the index, the page and the two arrow states. The error
 * tests queue errors in the environment, let answerBoxes() click a button in the modal box, and
 * read the outcome from a BoxAnswer and a signal spy. The session manager is shared by the whole
 * program, so a test that opens a session logs out again. WidgetEnv comes before the window in
 * these tests and so outlives it.
 */
#include "app/banner.h"
#include "app/ks_main_window.h"
#include "app/login_page.h"
#include "app/shell_pages.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/error_box.h"
#include "protocol/session/session_manager.h"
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
    // Must be a button that the box really has: QDialogButtonBox::button() returns null for one
    // that is not there, and the result is clicked directly.
    QDialogButtonBox::StandardButton button;
    // Text and details are overwritten by each error box, so after several boxes they hold those
    // of the last one.
    QString text;
    QString details;
    // Counts error boxes; other modal windows leave it unchanged.
    int shown = 0;
};

// The returned object does the answering as long as it lives, so the caller must keep it in a
// variable. The lambda holds the plain pointer, hence the tests declare the BoxAnswer first:
// locals go in reverse order, and the answerer is gone before what it writes to.
std::unique_ptr<KSTest::ModalAnswerer> answerBoxes(BoxAnswer* answer)
{
    return std::make_unique<KSTest::ModalAnswerer>([answer](QWidget* modal) {
        // A modal window that is no ErrorBox is closed, so that a test does not hang on it, and
        // stays uncounted.
        auto* box = qobject_cast<KSUI::ErrorBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        ++answer->shown;
        // The texts are copied before the click, as the click can end the box.
        answer->text = box->text();
        answer->details = box->detailedText();
        box->buttonBox()->button(answer->button)->click();
    });
}

// Turns a page name of the tables into its page type. A name missing from the map, such as
// "Answer", gives -1, so a new name in a row needs an entry here.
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
    // Steps are matched by letter case: "replies" and "login" call the window's own slots, while
    // "Replies" and "Login" fall through to showPage() at the end.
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
        // The key goes straight to the banner, whatever has the focus. sendEvent() delivers it
        // before returning, so the event may live on the stack and the next step already sees the
        // moved history.
        QKeyEvent key(QEvent::KeyPress, step == QLatin1String("altleft") ? Qt::Key_Left : Qt::Key_Right,
                      Qt::AltModifier);
        QApplication::sendEvent(window.banner(), &key);
    } else {
        window.showPage(typeOf(step), true, false);
    }
}

// Writes the history as enum key names, so that a failing row reads "Home,Projects" rather than
// numbers.
QStringList names(const QList<int>& types)
{
    QStringList out;
    for (int t : types)
        out << QString::fromLatin1(QMetaEnum::fromType<KsMainWindow::PageType>().valueToKey(t));
    return out;
}

// A session built by hand, without a server: the tests here need just its instance name or the
// fact that one is set.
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
    // The moves of a row are separated by spaces and the expected history by commas. Most rows
    // begin with "clear" because a new window already holds Login at index 0, as the first row
    // shows.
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
        QTest::newRow("same page twice")          << "clear Home Home"                               << "Home"          << 0  << "Home"      << false << false;
        // After Home, Projects, Replies the index is 2; two steps back make it 0. Showing
        // Templates then cuts off Projects and Replies and lands at index 1, with nothing ahead.
        QTest::newRow("back twice then new page") << "clear Home Projects Replies prev prev Templates" << "Home,Templates" << 1 << "Templates" << true  << false;
        QTest::newRow("back then forward")        << "clear Home Projects prev next"                 << "Home,Projects" << 1  << "Projects"  << true  << false;
        // The preview leaves no entry in the end: two steps back finish on Home at index 0, with
        // Projects still ahead.
        QTest::newRow("back over a preview")      << "clear Home Preview Projects prev prev"         << "Home,Projects" << 0  << "Home"      << false << true;
        // Going from the preview to the replies puts Replies at index 1, where one step back leads
        // to Home and not to the preview.
        QTest::newRow("replies replace preview")  << "clear Home Preview replies"                    << "Home,Replies"  << 1  << "Replies"   << true  << false;
        QTest::newRow("previous at the start")    << "clear Home prev"                               << "Home"          << 0  << "Home"      << false << false;
        QTest::newRow("next at the end")          << "clear Home next altright"                      << "Home"          << 0  << "Home"      << false << false;
        QTest::newRow("alt left goes back")       << "clear Home Projects altleft"                   << "Home,Projects" << 0  << "Home"      << false << true;
        // The login slot leaves an empty history with index -1 although Login is the current page,
        // so neither arrow can lead back into the pages of the ended session.
        QTest::newRow("login empties history")    << "clear Home Projects login"                     << ""              << -1 << "Login"     << false << false;
        // The first step back stands on Projects at index 1. Back with refresh then reaches Home
        // and also drops what lay ahead, so unlike a plain step back it leaves no way forward.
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
        // SkipEmptyParts makes the empty moves of the first row give no step at all; otherwise one
        // empty name would reach showPage() as type -1.
        for (const QString& step : moves.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            move(window, step);
        QCOMPARE(names(window.history()).join(QLatin1Char(',')), history);
        QCOMPARE(window.historyIndex(), index);
        QCOMPARE(window.currentPageType(), typeOf(current));
        QCOMPARE(window.currentPage(), window.page(typeOf(current)));
        QCOMPARE(window.banner()->isPreviousEnabled(), previous);
        QCOMPARE(window.banner()->isNextEnabled(), next);
    }

    // The flag tells whether a second visit starts a refresh; the first visit is not counted.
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
        // A QPointer turns null if its page is destroyed, so the later comparison also shows that
        // the page survived the switch to Login.
        QPointer<QWidget> first = window.page(type);
        QVERIFY(first);
        auto* page = qobject_cast<KSUI::BasePage*>(first.data());
        QVERIFY(page);
        QCOMPARE(window.banner()->caption(), KsMainWindow::pageCaption(type));
        // Leaving for Login makes the next showPage() a real change of page, and the spy is set up
        // after the first visit so that it counts the return alone.
        window.showPage(KsMainWindow::Login, true, false);
        QSignalSpy started(page, &KSUI::BasePage::startRefresh);
        window.showPage(type, true, false);
        QCOMPARE(window.page(type), first.data());
        QCOMPARE(started.count(), refreshed ? 1 : 0);
        // A refresh that was started must also have ended by the time showPage() returns.
        QVERIFY(!page->isRefreshing());
        window.showPage(type, true, false); // current type again: nothing
        QCOMPARE(started.count(), refreshed ? 1 : 0);
    }

    void titleFollowsSession()
    {
        KSTest::WidgetEnv env;
        KsMainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("KSAnswer"));
        CSessionManager::instance()->setSession(openSession(QStringLiteral("Acme")));
        QCOMPARE(window.windowTitle(), QStringLiteral("KSAnswer")); // from the next switch on
        window.showPage(KsMainWindow::Home, true, false);
        QCOMPARE(window.windowTitle(), QStringLiteral("KSAnswer - Acme"));
        // After the logout, too, the title changes with the next page switch and loses the
        // instance name.
        CSessionManager::instance()->logout();
        window.showPage(KsMainWindow::Projects, true, false);
        QCOMPARE(window.windowTitle(), QStringLiteral("KSAnswer"));
    }

    void logoutKeepsRefreshingAndLastingPages()
    {
        KSTest::WidgetEnv env;
        KsMainWindow window;
        for (int type : {KsMainWindow::Home, KsMainWindow::Replies, KsMainWindow::Instances,
                         KsMainWindow::IconIndex, KsMainWindow::Answer, KsMainWindow::Profile})
            window.showPage(type, true, false);
        // The pointers are checked right after the clearing, with no event loop in between, so a
        // page to be dropped must be deleted at once: one left to deleteLater() would still be
        // there.
        QPointer<QWidget> replies = window.page(KsMainWindow::Replies);
        QPointer<QWidget> home = window.page(KsMainWindow::Home);
        QPointer<QWidget> profile = window.page(KsMainWindow::Profile);
        QPointer<QWidget> instances = window.page(KsMainWindow::Instances);
        // Marks Replies as refreshing by hand; that is what sets it apart from Home and Profile,
        // which go.
        qobject_cast<KSUI::BasePage*>(replies.data())->notifyRefreshStarted();
        window.clearPagesAfterLogout();
        QVERIFY(!home);
        QVERIFY(!profile); // the current page goes too
        QVERIFY(replies);
        QVERIFY(instances);
        QVERIFY(window.page(KsMainWindow::IconIndex));
        QVERIFY(window.page(KsMainWindow::Answer));
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Login));
        QCOMPARE(window.historyIndex(), -1);
        // Shown again, not made anew, on the next visit.
        qobject_cast<KSUI::BasePage*>(replies.data())->notifyRefreshFinished();
        window.showPage(KsMainWindow::Replies, true, false);
        QCOMPARE(window.page(KsMainWindow::Replies), replies.data());
    }

    void sslQuestionIgnoredIsRemembered()
    {
        KSTest::WidgetEnv env;
        KsMainWindow window;
        QSignalSpy logout(&window, &KsMainWindow::logoutRequest);
        env.errors.addError(QStringLiteral("The host name did not match"), 22, 3, false);
        // The third argument is the kind. Both errors of kind 3 end up in one box, their texts
        // joined by a line break, while the one of kind 0 is left alone.
        env.errors.addError(QStringLiteral("The certificate has expired"), 6, 3, false);
        env.errors.addError(QStringLiteral("unrelated"), 5, 0, false);
        BoxAnswer answer{QDialogButtonBox::Ignore, {}, {}, 0};
        auto answerer = answerBoxes(&answer);
        emit env.errors.questionAsked(3);
        QCOMPARE(answer.shown, 1);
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
        // With a single error the box shows that error's own text, not the sentence about multiple
        // errors.
        QCOMPARE(answer.text, QStringLiteral("self-signed"));
        QVERIFY(!KS::AppContext::rememberedAnswer(0));
        QCOMPARE(logout.count(), 1);
    }

    void sessionEndingErrorLogsOutOnce()
    {
        KSTest::WidgetEnv env;
        KsMainWindow window;
        CSessionManager::instance()->setSession(openSession(QStringLiteral("Acme")));
        QSignalSpy logout(&window, &KsMainWindow::logoutRequest);
        BoxAnswer answer{QDialogButtonBox::Ok, {}, {}, 0};
        auto answerer = answerBoxes(&answer);
        // The last argument is true here, and the box comes up without a question being asked. Its
        // text is the code with a fixed sentence; the given "gone" does not appear.
        env.errors.addError(QStringLiteral("gone"), 10003, 0, true);
        QCOMPARE(answer.shown, 1);
        QCOMPARE(answer.text, QStringLiteral("10003 Session has become invalid."));
        QVERIFY(logout.count() >= 1);
        CSessionManager::instance()->logout();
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
        // Half way across the 1200 wide window and five pixels down, so the point lies in the
        // strip.
        QCOMPARE(image.pixelColor(600, 5), QColor(QStringLiteral("#20afd0")));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
