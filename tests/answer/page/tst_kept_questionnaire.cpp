// The server ends the session while the user answers a questionnaire in the main
// window: its box, then the logout asks the answer page's own close question, and
// the user keeps the questionnaire. From then on each server action the user takes
// tells the end again and asks the logout again; background work stays quiet, and
// nothing goes out with the ended session. With two windows, a logout the second
// window's questionnaire stops leaves the first one on a page. A reply kept in a
// window of its own past the end of its logon sends nothing under the next one.
#include "answer/answer.h"
#include "answer/page/answer_page.h"
#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "app/startup.h"
#include "core/app_context.h"
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "core/ui/error_box.h"
#include "model/vault/data_vault.h"
#include "office/office.h"
#include "protocol/session/session_manager.h"
#include "qst/package/qst_document.h"
#include "sheet/formula/function_registry.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "support/answered_qst.h"
#include "support/answer_start.h"
#include "support/login_instance.h"
#include "support/protocol_env.h"
#include "support/qst_package.h"
#include "support/session_language.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "ui/kit/text/rich_text_edit_dialog.h"
#include "ui/sheetview/painting/cell_control_metrics.h"
#include "ui/sheetview/sheet_pane.h"
#include "ui/sheetview/sheet_view.h"
#include "ui/sheetview/sheetview.h"
#include "ui/sheetview/workbook_view.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

using KSTest::StandInServer;

namespace {

// How the user acts on a button, or which work that runs on its own pulls.
enum class Act
{
    Click,
    Key,
    OwnShortcut,
    AccessiblePress,
    StatusTimer,
    TimerPull
};

// When the button's click pulls: at once, after a zero timer, or through a queued connection.
enum class Start
{
    Direct,
    Deferred,
    Queued
};

// A received reply whose B2 takes typing (a text component), with its answers.
QByteArray answerableReply(const QString& path)
{
    KSTest::QstPackage package;
    package.components(QStringLiteral("<c t=\"e\" h=\"Note\"/>"))
        .sheets({"First"})
        .sheet(0, "<rows><r r=\"2\"><c c=\"2\" q=\"0\"/></r></rows>")
        .props(QStringLiteral("version=\"8\" ppi=\"96\""))
        .serverInfo(
            "csntId=\"1A\" qsntId=\"3E8\"",
            "<repo>R1</repo><ConsoAddr>conso@example.org</ConsoAddr><InstanceName>test</InstanceName>");
    KS::CQst document;
    QString error;
    if (!package.write(path) || document.load(path, error) != 0 || document.save(path) != 0)
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types text into a cell of the page's grid as a user does: a click, the first
// character opens the editor, Return closes it.
bool typeInto(KSUI::AnswerPage& page, int column, int row, const QString& text)
{
    auto* frame = dynamic_cast<KS::CWorkbookView*>(page.view());
    KS::CSheetView* grid = frame ? frame->sheetView() : nullptr;
    if (!grid)
        return false;
    const KS::CellPaintRecord* record = nullptr;
    // The cell's place is known once the grid has painted it.
    const bool painted = QTest::qWaitFor(
        [&] {
            for (const KS::SheetPane& pane : grid->panes())
                record = record ? record : pane.findCell(column, row);
            return record != nullptr;
        },
        10000);
    if (!painted)
        return false;
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, record->cellRect.center());
    QTest::keyClicks(grid, text.left(1));
    if (!grid->editorWidget())
        return false;
    QTest::keyClicks(grid->editorWidget(), text.mid(1));
    QTest::keyClick(grid->editorWidget(), Qt::Key_Return);
    return !grid->isEditorOpen();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every modal the program shows: boxes as "title|text", close questions as
// "<window>?" answered with the next button of the script (Cancel once it is empty),
// the validation comment accepted.
struct Driver
{
    explicit Driver(QList<QWidget*> windows) : windows(std::move(windows)) {}
    QList<QWidget*> windows;
    QList<QMessageBox::StandardButton> answers;
    QStringList boxes;
    QStringList questions;
    QStringList questionTexts;
    QStringList unexpected;
    KSTest::ModalAnswerer answerer{[this](QWidget* modal) {
        if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        } else if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            QWidget* owner = question->parentWidget() ? question->parentWidget()->window() : nullptr;
            questions << QString::number(windows.indexOf(owner)) + QLatin1Char('?');
            questionTexts << question->text();
            const QMessageBox::StandardButton button =
                answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
            question->button(button)->click();
        } else if (auto* comment = qobject_cast<KSUI::RichTextEditDialog*>(modal)) {
            comment->accept();
        } else {
            unexpected << QString::fromLatin1(modal->metaObject()->className());
            static_cast<QDialog*>(modal)->reject();
        }
    }};
};

// The Validate button of a received questionnaire's tool bar, once its window is wide
// enough for the whole bar.
QWidget* validateButton(KSUI::AnswerPage& page)
{
    page.showNormal();
    page.resize(1900, 900);
    QWidget* button = nullptr;
    for (QToolBar* bar : page.findChildren<QToolBar*>())
        button = button ? button : bar->widgetForAction(page.action(KSUI::AnswerPage::ActValidation));
    return button && button->isVisible() ? button : nullptr;
}

// Logs on through the window's login page.
bool logOn(KsMainWindow& window, const QString& login, const QString& password)
{
    KSUI::LoginPage* page = window.loginPage();
    if (window.currentPageType() != KsMainWindow::Login || !page)
        return false;
    page->loginCombo()->setCurrentText(login);
    page->passwordField()->setText(password);
    page->doLogin();
    return !CSessionManager::instance()->session()->token.isEmpty();
}

QAction* bannerAction(KsMainWindow& window, const QString& text)
{
    for (QAction* action : window.banner()->findChildren<QAction*>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(Start)

class TestKeptQuestionnaire : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(KS::CLocalization::instance().setLanguageExact("en"));
        QVERIFY(m_dir.isValid());
        QVERIFY(m_server.start());
        m_server.setFallback(KSTest::CannedReply::text("OK\t0\t<L/>"));
        // Instance "other" at the same address, with accounts of its own.
        m_behind.setFallback(KSTest::CannedReply::text("OK\t0\t<L/>"));
        m_server.serveBehind(m_behind);
    }

    void init()
    {
        m_server.clearLog();
        m_server.script(2, "ERR\t10003\tSession expired");
        KS::KsApplication::instance()->errorManager()->clear();
    }

    void cleanup()
    {
        KS::KsApplication* app = KS::KsApplication::instance();
        if (app->hasDataVault()) {
            QTRY_COMPARE(app->dataVault()->pendingCommands(), 0);
            app->deleteDataVault();
        }
        CSessionManager::instance()->logout();
    }

    // The user keeps the questionnaire each time, then lets it go at the last Validate.
    void userActionsTellTheEndAgain_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("mainBox");
        QTest::addColumn<QString>("validateBox");
        QTest::addColumn<QString>("question");
        // clang-format off
        QTest::newRow("en") << "en" << "Error|10003 Session has become invalid."  << "Error validating reply|10003 Session has become invalid."                      << "Your answers have neither been transmitted nor saved. Do you want to save your answers?";
        QTest::newRow("fr") << "fr" << "Erreur|10003 La session est devenue invalide." << "Erreur lors de la validation de la réponse|10003 La session est devenue invalide." << "Vos réponses n'ont été ni transmises ni enregistrées. Voulez-vous enregistrer vos réponses ?";
        // clang-format on
    }
    void userActionsTellTheEndAgain()
    {
        QFETCH(QString, language);
        QFETCH(QString, mainBox);
        QFETCH(QString, validateBox);
        QFETCH(QString, question);
        const KSTest::SessionLanguage inLanguage(language);
        KSTest::EndingSessions ending(m_server);
        KsMainWindow window;
        QPointer<KSUI::AnswerPage> page = openQuestionnaire(window, QStringLiteral("single.qstx"));
        QVERIFY(page);
        // Home, in a second window, finds the session alive; then the server ends it.
        m_server.script(
            2, {KSTest::CannedReply::text("OK"), KSTest::CannedReply::text("ERR\t10003\tSession expired")});
        startSession();
        KsMainWindow home;
        KS::KsApplication::instance()->registerWindow(&home);
        home.show();
        QCOMPARE(home.currentPageType(), int(KsMainWindow::Home));
        QTRY_COMPARE(KS::KsApplication::instance()->dataVault()->pendingCommands(), 0);
        // An answer window with a questionnaire received from the server, to validate.
        window.onOpenStream(QStringLiteral("Survey.qstx"),
                            fileBytes(m_dir.filePath(QStringLiteral("single.qstx"))), 7, true, true, false,
                            false);
        QCOMPARE(window.answerWindows().size(), 1);
        QPointer<KSUI::AnswerPageBase> received = window.answerWindows().first();
        // Wide enough for the whole tool bar.
        received->showNormal();
        received->resize(1900, 900);
        QWidget* validate = nullptr;
        QAction* validation =
            qobject_cast<KSUI::AnswerPage*>(received.data())->action(KSUI::AnswerPage::ActValidation);
        for (QToolBar* bar : received->findChildren<QToolBar*>())
            validate = validate ? validate : bar->widgetForAction(validation);
        QVERIFY(validate && validate->isVisible());

        Driver driver({&window, &home});
        // Each time: one box, then the close question in the questionnaire's window.
        const auto told = [&](int times) {
            return QTest::qWaitFor([&] { return driver.questions.size() == times; }, 20000) &&
                   driver.boxes.size() == times && driver.questions.last() == QLatin1String("0?");
        };
        // The five-minute status check meets the end: its box, then the close question.
        QTimer::singleShot(0, &window,
                           [] { CSessionManager::instance()->statusController()->checkStatus(); });
        QVERIFY(told(1));
        QCOMPARE(driver.boxes, QStringList{mainBox});
        const int sent = m_server.requestCount();
        // The window without a questionnaire has left the ended session.
        QTRY_COMPARE_WITH_TIMEOUT(home.currentPageType(), int(KsMainWindow::Login), 10000);

        QTest::mouseClick(validate, Qt::LeftButton);
        QVERIFY(told(2));
        QTest::mouseClick(validate, Qt::LeftButton);
        QVERIFY(told(3));
        QCOMPARE(driver.boxes, (QStringList{mainBox, validateBox, validateBox}));
        QVERIFY(page && !page->openedQstPath().isEmpty());
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Answer));

        // Letting the questionnaire go at last logs out.
        driver.answers = {QMessageBox::No};
        QTest::mouseClick(validate, Qt::LeftButton);
        QVERIFY(told(4));
        QTRY_COMPARE_WITH_TIMEOUT(window.currentPageType(), int(KsMainWindow::Login), 10000);
        QCOMPARE(home.currentPageType(), int(KsMainWindow::Login));
        QCOMPARE(driver.questionTexts, QVector<QString>(4, question).toList());
        QCOMPARE(driver.unexpected, QStringList());
        QVERIFY(CSessionManager::instance()->session()->token.isEmpty());
        QCOMPARE(m_server.requestCount(), sent);
        QCOMPARE(m_server.requestsAfterSessionEnded(), QList<int>());
        if (received)
            received->close();
    }

    // In the ended session the user keeps, a pull tells the end again whichever way the
    // user started it: a click, a key, the button's own shortcut, a screen reader's press,
    // or a click whose pull runs later. Only work that runs on its own stays quiet.
    void everyWayOfActingTellsTheEnd_data()
    {
        QTest::addColumn<Act>("act");
        QTest::addColumn<Start>("start");
        QTest::addColumn<bool>("toldByIt");
        // clang-format off
        QTest::newRow("mouse click")            << Act::Click           << Start::Direct   << true;
        QTest::newRow("key press")              << Act::Key             << Start::Direct   << true;
        QTest::newRow("button's own shortcut")  << Act::OwnShortcut     << Start::Direct   << true;
        QTest::newRow("accessibility press")    << Act::AccessiblePress << Start::Direct   << true;
        QTest::newRow("click, pull deferred")   << Act::Click           << Start::Deferred << true;
        QTest::newRow("click, pull queued")     << Act::Click           << Start::Queued   << true;
        QTest::newRow("status timer")           << Act::StatusTimer     << Start::Direct   << false;
        QTest::newRow("timer's pull")           << Act::TimerPull       << Start::Direct   << false;
        // clang-format on
    }
    void everyWayOfActingTellsTheEnd()
    {
        QFETCH(Act, act);
        QFETCH(Start, start);
        QFETCH(bool, toldByIt);
        const QString mainBox = QStringLiteral("Error|10003 Session has become invalid.");
        KSTest::EndingSessions ending(m_server);
        KsMainWindow window;
        QPointer<KSUI::AnswerPage> page = openQuestionnaire(window, QStringLiteral("acting.qstx"));
        QVERIFY(page);
        m_server.script(
            2, {KSTest::CannedReply::text("OK"), KSTest::CannedReply::text("ERR\t10003\tSession expired")});
        startSession();
        KsMainWindow home;
        KS::KsApplication::instance()->registerWindow(&home);
        home.show();
        QCOMPARE(home.currentPageType(), int(KsMainWindow::Home));
        QTRY_COMPARE(KS::KsApplication::instance()->dataVault()->pendingCommands(), 0);
        // A button on Home that pulls the notifications, at once or later.
        const auto pullNotifications = [] {
            if (KS::DataVault* vault = KS::currentDataVault())
                vault->pullNotifications();
        };
        QPushButton pull(QStringLiteral("Pull"), &home);
        pull.setShortcut(QKeySequence(Qt::Key_F9));
        if (start == Start::Deferred)
            connect(&pull, &QPushButton::clicked, &home,
                    [&] { QTimer::singleShot(0, &home, pullNotifications); });
        else
            connect(&pull, &QPushButton::clicked, &home, pullNotifications,
                    start == Start::Queued ? Qt::QueuedConnection : Qt::DirectConnection);
        pull.show();

        Driver driver({&window, &home});
        const auto told = [&](int times) {
            return QTest::qWaitFor([&] { return driver.questions.size() == times; }, 20000) &&
                   driver.boxes.size() == times && driver.questions.last() == QLatin1String("0?");
        };
        // The status check meets the end; the user keeps the questionnaire.
        QTimer::singleShot(0, &window,
                           [] { CSessionManager::instance()->statusController()->checkStatus(); });
        QVERIFY(told(1));
        const int sent = m_server.requestCount();

        // What the work a timer ran had told when it returned: boxes shown, ends met again.
        int toldByTimer = -1;
        QSignalSpy metAgain(CSessionManager::instance(), &CSessionManager::sessionEnded);
        const auto toldSoFar = [&] { return int(driver.boxes.size() - 1 + metAgain.size()); };
        switch (act) {
        case Act::Click:
            QTest::mouseClick(&pull, Qt::LeftButton);
            break;
        case Act::Key:
            pull.setFocus();
            QTest::keyClick(&pull, Qt::Key_Space);
            break;
        case Act::OwnShortcut:
            home.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&home));
            QTest::keyClick(&home, Qt::Key_F9);
            break;
        case Act::AccessiblePress: {
            QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&pull);
            QVERIFY(button && button->actionInterface());
            button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            break;
        }
        case Act::StatusTimer:
            QTimer::singleShot(0, &window, [&] {
                CSessionManager::instance()->statusController()->checkStatus();
                toldByTimer = toldSoFar();
            });
            break;
        case Act::TimerPull:
            // A refresh a timer starts is marked as running on its own where the timer starts it.
            QTimer::singleShot(0, &window, [&] {
                const KS::BackgroundWork background;
                pullNotifications();
                toldByTimer = toldSoFar();
            });
            break;
        }
        if (toldByIt) {
            QVERIFY(told(2));
            QCOMPARE(driver.boxes, (QStringList{mainBox, mainBox}));
        } else {
            QTRY_VERIFY(toldByTimer != -1);
            QCOMPARE(toldByTimer, 0);
            // The user's next pull is told, once.
            QTest::mouseClick(&pull, Qt::LeftButton);
            QVERIFY(told(2));
            QCOMPARE(driver.boxes, (QStringList{mainBox, mainBox}));
        }
        QVERIFY(page && !page->openedQstPath().isEmpty());

        // Letting the questionnaire go logs out.
        driver.answers = {QMessageBox::No};
        QTest::mouseClick(&pull, Qt::LeftButton);
        QVERIFY(told(3));
        QTRY_COMPARE_WITH_TIMEOUT(window.currentPageType(), int(KsMainWindow::Login), 10000);
        QCOMPARE(driver.unexpected, QStringList());
        QCOMPARE(m_server.requestCount(), sent);
        QCOMPARE(m_server.requestsAfterSessionEnded(), QList<int>());
    }

    // Two windows answer questionnaires when the server ends the session; the logout
    // asks them in turn, and one is kept. The windows that let theirs go show a page
    // (the login page, the session being over; Home after the user's own logout), and
    // the kept session tells its end again at the next action.
    void logoutKeptByOneOfTwoWindows_data()
    {
        QTest::addColumn<bool>("fromTopBar");
        QTest::addColumn<int>("keeper");
        QTest::addColumn<int>("firstPage");  // of window 0 once the round stopped
        QTest::addColumn<int>("secondPage"); // of window 1
        QTest::addColumn<QStringList>("asked");
        // clang-format off
        QTest::newRow("ended, second keeps")   << false << 1 << int(KsMainWindow::Login)  << int(KsMainWindow::Answer) << QStringList{"0?", "1?"};
        QTest::newRow("ended, first keeps")    << false << 0 << int(KsMainWindow::Answer) << int(KsMainWindow::Answer) << QStringList{"0?"};
        QTest::newRow("top bar, second keeps") << true  << 1 << int(KsMainWindow::Home)   << int(KsMainWindow::Answer) << QStringList{"0?", "1?"};
        // clang-format on
    }
    void logoutKeptByOneOfTwoWindows()
    {
        QFETCH(bool, fromTopBar);
        QFETCH(int, keeper);
        QFETCH(int, firstPage);
        QFETCH(int, secondPage);
        QFETCH(QStringList, asked);
        KSTest::EndingSessions ending(m_server);
        // A session that goes on asks the server again when Home comes.
        if (fromTopBar)
            m_server.script(2, "OK");
        KsMainWindow first;
        KsMainWindow second;
        QPointer<KSUI::AnswerPage> firstPageOpen = openQuestionnaire(first, QStringLiteral("first.qstx"));
        QVERIFY(firstPageOpen);
        QPointer<KSUI::AnswerPage> secondPageOpen = openQuestionnaire(second, QStringLiteral("second.qstx"));
        QVERIFY(secondPageOpen);
        startSession();
        Driver driver({&first, &second});
        driver.answers = {keeper == 0 ? QMessageBox::Cancel : QMessageBox::No, QMessageBox::Cancel};
        if (fromTopBar) {
            QAction* logout = bannerAction(first, QStringLiteral("Logout"));
            QVERIFY(logout);
            QTimer::singleShot(0, logout, &QAction::trigger);
        } else {
            QTimer::singleShot(0, &first,
                               [] { CSessionManager::instance()->statusController()->checkStatus(); });
        }
        QVERIFY(QTest::qWaitFor([&] { return driver.questions.size() == asked.size(); }, 20000));
        QTRY_VERIFY_WITH_TIMEOUT(first.currentPage() && second.currentPage(), 5000);
        QCOMPARE(driver.questions, asked);
        QCOMPARE(first.currentPageType(), firstPage);
        QCOMPARE(second.currentPageType(), secondPage);
        QTRY_COMPARE(firstPageOpen.isNull(), keeper != 0);
        QVERIFY(secondPageOpen && !secondPageOpen->openedQstPath().isEmpty());
        QCOMPARE(driver.boxes,
                 fromTopBar ? QStringList() : QStringList{"Error|10003 Session has become invalid."});
        if (fromTopBar) {
            QVERIFY(!CSessionManager::instance()->session()->token.isEmpty());
            secondPageOpen->qst().modified = false;
            return;
        }
        // The ended session is told again at the next click, and the logout asked again.
        const int sent = m_server.requestCount();
        driver.answers = {QMessageBox::No, QMessageBox::No};
        KsMainWindow& keeping = keeper == 0 ? first : second;
        QTest::mouseClick(keeping.banner()->homeButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(first.currentPageType() == KsMainWindow::Login &&
                                     second.currentPageType() == KsMainWindow::Login,
                                 20000);
        QCOMPARE(driver.boxes.size(), 2);
        QCOMPARE(driver.unexpected, QStringList());
        QVERIFY(CSessionManager::instance()->session()->token.isEmpty());
        QCOMPARE(m_server.requestCount(), sent);
        QCOMPARE(m_server.requestsAfterSessionEnded(), QList<int>());
    }

    // jdoe answers a questionnaire from a file in each of two windows, and each window
    // opens a reply to review in a window of its own. The server ends the session: the
    // logout asks the first window's questionnaire, which the user lets go, and closes
    // that window's reply; the second window's questionnaire is kept, and its reply
    // stays, saying it is no longer connected. asmith logs on in the first window: the
    // kept reply's Validate says why it sends nothing under that logon, and asmith's
    // logout asks about neither of jdoe's. Once jdoe is signed in again, the reply is
    // validated under jdoe's new logon.
    void replyWindowOutlivesItsLogon_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("ended");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("refusal");
        // clang-format off
        QTest::newRow("en") << "en" << "Error|10003 Session has become invalid."       << "  jdoe@example.org - no longer connected" << "KSAnswer|The session this questionnaire was opened in is over: nothing was sent.\n\nSign in again as jdoe on test to send it.";
        QTest::newRow("fr") << "fr" << "Erreur|10003 La session est devenue invalide." << "  jdoe@example.org - plus connecté"       << "KSAnswer|La session dans laquelle ce questionnaire a été ouvert est terminée : rien n'a été envoyé.\n\nReconnectez-vous en tant que jdoe sur test pour l'envoyer.";
        // clang-format on
    }
    void replyWindowOutlivesItsLogon()
    {
        QFETCH(QString, language);
        QFETCH(QString, ended);
        QFETCH(QString, status);
        QFETCH(QString, refusal);
        const KSTest::SessionLanguage inLanguage(language);
        KSTest::EndingSessions ending(m_server);
        KS::KsApplication* app = KS::KsApplication::instance();
        m_server.script(2, "OK");
        m_server.script(1142, "OK\t0");
        m_server.script(
            1060,
            "OK\t2\t<Users>"
            "<Item><Login>jdoe</Login><EMail>jdoe@example.org</EMail><Privilege>1</Privilege></Item>"
            "<Item><Login>asmith</Login><EMail>asmith@example.org</EMail><Privilege>1</Privilege></Item>"
            "</Users>");
        // Both users are in the questionnaire's entity.
        m_server.scriptFor(1121, QStringLiteral("1000"), KSTest::CannedReply::text("OK\t1\t1"));
        m_server.addAccount(QStringLiteral("jdoe"), QStringLiteral("right"),
                            "OK\tTA\t1\t2024-05-01T10:00:00\t0");
        m_server.addAccount(QStringLiteral("asmith"), QStringLiteral("other"),
                            "OK\tTB\t1\t2024-05-01T10:00:00\t0");
        KSTest::storeLoginInstance(QStringLiteral("test"), m_server.url());
        KsMainWindow window;
        KsMainWindow keeper;
        for (KsMainWindow* each : {&window, &keeper}) {
            app->registerWindow(each);
            each->resize(1200, 700);
            each->show();
        }
        Driver driver({&window, &keeper});
        QVERIFY(logOn(window, QStringLiteral("jdoe"), QStringLiteral("right")));
        QTRY_COMPARE(app->dataVault()->pendingCommands(), 0);

        // In each window, a questionnaire of the instance answered from a file, and a reply
        // to review as the Replies page hands it over.
        QList<QPointer<KSUI::AnswerPage>> replies;
        for (KsMainWindow* each : {&window, &keeper}) {
            const QString path = m_dir.filePath(QStringLiteral("local%1.qstx").arg(replies.size()));
            QVERIFY(KSTest::writeAnsweredQuestionnaire(path, QStringLiteral("test")));
            each->openDocument(path, false, true, false);
            auto* local = qobject_cast<KSUI::AnswerPage*>(each->answerPage());
            QVERIFY(local && local->openedQstPath() == path);
            local->qst().modified = true;
            each->onOpenStream(QStringLiteral("Survey.qstx"), fileBytes(path), 7, true, true, false, false);
            replies << qobject_cast<KSUI::AnswerPage*>(each->answerWindows().value(0));
            QVERIFY(replies.last());
        }
        QPointer<KSUI::AnswerPage> reply = replies.last();
        QWidget* validate = validateButton(*reply);
        QVERIFY(validate);
        QCOMPARE(reply->addressText()->text(), QStringLiteral("  jdoe@example.org"));
        QCOMPARE(driver.boxes, QStringList());

        // The end: the first window lets its questionnaire go, the second keeps its own.
        driver.answers = {QMessageBox::No, QMessageBox::Cancel};
        m_server.script(
            2, {KSTest::CannedReply::text("ERR\t10003\tSession expired"), KSTest::CannedReply::text("OK")});
        QTimer::singleShot(0, &window,
                           [] { CSessionManager::instance()->statusController()->checkStatus(); });
        QVERIFY(QTest::qWaitFor([&] { return driver.questions.size() == 2; }, 20000));
        QCOMPARE(driver.questions, (QStringList{"0?", "1?"}));
        QCOMPARE(driver.boxes, QStringList{ended});
        QTRY_COMPARE_WITH_TIMEOUT(window.currentPageType(), int(KsMainWindow::Login), 10000);
        QCOMPARE(keeper.currentPageType(), int(KsMainWindow::Answer));
        QTRY_VERIFY(replies.first().isNull());
        QVERIFY(reply && !reply->openedQstPath().isEmpty());
        QTRY_COMPARE(reply->addressText()->text(), status);

        // asmith's logon in the first window: the reply sends nothing under it.
        QVERIFY(logOn(window, QStringLiteral("asmith"), QStringLiteral("other")));
        QTRY_COMPARE(app->dataVault()->pendingCommands(), 0);
        QTest::mouseClick(validate, Qt::LeftButton);
        QTRY_COMPARE(driver.boxes.size(), 2);
        QCOMPARE(driver.boxes.last(), refusal);
        QVERIFY(m_server.requestsOf(1041).isEmpty());
        QCOMPARE(reply->addressText()->text(), status);

        // asmith's logout asks neither jdoe's questionnaire nor the reply: they wait for jdoe.
        QTimer::singleShot(0, &window, [&window] { emit window.banner()->logoutRequest(); });
        QTRY_VERIFY_WITH_TIMEOUT(CSessionManager::instance()->session()->token.isEmpty(), 10000);
        QTRY_COMPARE(window.currentPageType(), int(KsMainWindow::Login));
        QCOMPARE(keeper.currentPageType(), int(KsMainWindow::Answer));
        QCOMPARE(driver.questions, (QStringList{"0?", "1?"}));
        QVERIFY(reply && !reply->openedQstPath().isEmpty());

        // jdoe signed in again: the reply's status says so at once, it goes out under that
        // logon, and its window closes.
        m_server.addAccount(QStringLiteral("jdoe"), QStringLiteral("right"),
                            "OK\tTA2\t1\t2024-05-01T10:00:00\t0");
        QVERIFY(logOn(window, QStringLiteral("jdoe"), QStringLiteral("right")));
        QTRY_COMPARE(reply->addressText()->text(), QStringLiteral("  jdoe@example.org"));
        QTRY_COMPARE(app->dataVault()->pendingCommands(), 0);
        QTest::mouseClick(validate, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 10000);
        const QList<KSTest::ReceivedRequest> validations = m_server.requestsOf(1041);
        QCOMPARE(validations.size(), 1);
        QCOMPARE(validations.first().fields.value(1), QStringLiteral("TA2"));
        QCOMPARE(driver.boxes.size(), 2);
        QCOMPARE(driver.questions.size(), 2);
        QCOMPARE(driver.unexpected, QStringList());
        QCOMPARE(m_server.requestsAfterSessionEnded(), QList<int>());
        if (auto* kept = qobject_cast<KSUI::AnswerPage*>(keeper.answerPage()))
            kept->qst().modified = false;
    }

    // A reply kept past the end of jdoe's logon on instance "test" goes with jdoe on that
    // instance: the same alias at the same address, however the address is written. jdoe
    // signs in again somewhere, and the reply's Validate either goes out under that logon,
    // or refuses with the other-account box and sends nothing to any server: on another
    // instance behind the same address (its own jdoe, its own token), or on "test" pointed
    // at another server (as an edit of the Instances page does).
    void keptReplyGoesWithItsInstance_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("otherInstance");
        // Where: "behind" another instance at the kept reply's address, "elsewhere" another
        // server, else the address written out ("%1" the port of the kept reply's server).
        // Signed in on another instance, the window holding a questionnaire of "test" says
        // so first.
        // clang-format off
        QTest::newRow("other instance, same address") << "other" << "behind"                      << "TB"  << false << true;
        QTest::newRow("same name, other server")      << "test"  << "elsewhere"                   << "TO"  << false << false;
        QTest::newRow("trailing slash")               << "test"  << "http://127.0.0.1:%1/ks/"     << "TA2" << true  << false;
        QTest::newRow("scheme in capitals")           << "test"  << "HTTP://127.0.0.1:%1/ks"      << "TA2" << true  << false;
        QTest::newRow("user information")             << "test"  << "http://jdoe@127.0.0.1:%1/ks" << "TA2" << true  << false;
        // clang-format on
    }
    void keptReplyGoesWithItsInstance()
    {
        QFETCH(QString, instance);
        QFETCH(QString, where);
        QFETCH(QString, token);
        QFETCH(bool, sent);
        QFETCH(bool, otherInstance);
        KSTest::EndingSessions ending(m_server);
        StandInServer elsewhere;
        QVERIFY(elsewhere.start());
        elsewhere.setFallback(KSTest::CannedReply::text("OK\t0\t<L/>"));
        m_behind.clearLog();
        KS::KsApplication* app = KS::KsApplication::instance();
        const QByteArray users = "OK\t1\t<Users><Item><Login>jdoe</Login><EMail>jdoe@example.org</EMail>"
                                 "<Privilege>1</Privilege></Item></Users>";
        for (StandInServer* server : {&m_server, &elsewhere, &m_behind}) {
            server->script(2, "OK");
            server->script(1142, "OK\t0");
            server->script(1060, users);
            server->scriptFor(1121, QStringLiteral("1000"), KSTest::CannedReply::text("OK\t1\t1"));
        }
        m_server.addAccount(QStringLiteral("jdoe"), QStringLiteral("right"),
                            "OK\tTA\t1\t2024-05-01T10:00:00\t0");
        elsewhere.addAccount(QStringLiteral("jdoe"), QStringLiteral("right"),
                             "OK\tTO\t1\t2024-05-01T10:00:00\t0");
        m_behind.addAccount(QStringLiteral("jdoe"), QStringLiteral("right"),
                            "OK\tTB\t1\t2024-05-01T10:00:00\t0");
        KSTest::storeLoginInstance(QStringLiteral("test"), m_server.url());
        KsMainWindow window;
        KsMainWindow keeper;
        for (KsMainWindow* each : {&window, &keeper}) {
            app->registerWindow(each);
            each->resize(1200, 700);
            each->show();
        }
        Driver driver({&window, &keeper});
        QVERIFY(logOn(window, QStringLiteral("jdoe"), QStringLiteral("right")));
        QTRY_COMPARE(app->dataVault()->pendingCommands(), 0);
        int opened = 0;
        for (KsMainWindow* each : {&window, &keeper}) {
            const QString local = m_dir.filePath(QStringLiteral("mine%1.qstx").arg(opened++));
            QVERIFY(KSTest::writeAnsweredQuestionnaire(local, QStringLiteral("test")));
            each->openDocument(local, false, true, false);
            auto* page = qobject_cast<KSUI::AnswerPage*>(each->answerPage());
            QVERIFY(page && page->openedQstPath() == local);
            page->qst().modified = true;
        }
        const QString path = m_dir.filePath(QStringLiteral("reply.qstx"));
        QVERIFY(KSTest::writeAnsweredQuestionnaire(path, QStringLiteral("test")));
        keeper.onOpenStream(QStringLiteral("Survey.qstx"), fileBytes(path), 7, true, true, false, false);
        QPointer<KSUI::AnswerPage> reply = qobject_cast<KSUI::AnswerPage*>(keeper.answerWindows().value(0));
        QVERIFY(reply);
        QWidget* validate = validateButton(*reply);
        QVERIFY(validate);

        // The end: the first window lets its questionnaire go, the second keeps its own
        // and with it the reply.
        driver.answers = {QMessageBox::No, QMessageBox::Cancel};
        m_server.script(
            2, {KSTest::CannedReply::text("ERR\t10003\tSession expired"), KSTest::CannedReply::text("OK")});
        QTimer::singleShot(0, &window,
                           [] { CSessionManager::instance()->statusController()->checkStatus(); });
        QVERIFY(QTest::qWaitFor([&] { return driver.questions.size() == 2; }, 20000));
        QTRY_COMPARE_WITH_TIMEOUT(window.currentPageType(), int(KsMainWindow::Login), 10000);
        QTRY_COMPARE(reply->addressText()->text(),
                     QStringLiteral("  jdoe@example.org - no longer connected"));
        QCOMPARE(driver.boxes.size(), 1);

        // jdoe signs in again, on the instance the row names.
        const QString url = where == QLatin1String("behind")      ? m_server.url()
                            : where == QLatin1String("elsewhere") ? elsewhere.url()
                                                                  : where.arg(m_server.port());
        m_server.addAccount(QStringLiteral("jdoe"), QStringLiteral("right"),
                            "OK\tTA2\t1\t2024-05-01T10:00:00\t0");
        KSTest::storeLoginInstance(instance, url);
        window.loginPage()->reloadInstances();
        QVERIFY(logOn(window, QStringLiteral("jdoe"), QStringLiteral("right")));
        QCOMPARE(CSessionManager::instance()->sessionCopy().token, token);
        QTRY_COMPARE(app->dataVault()->pendingCommands(), 0);
        // The reply's status follows the logon at once: its own account's, or still over.
        QTRY_COMPARE(reply->addressText()->text(),
                     sent ? QStringLiteral("  jdoe@example.org")
                          : QStringLiteral("  jdoe@example.org - no longer connected"));
        QTest::mouseClick(validate, Qt::LeftButton);
        if (sent) {
            QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 10000);
            const QList<KSTest::ReceivedRequest> validations = m_server.requestsOf(1041);
            QCOMPARE(validations.size(), 1);
            QCOMPARE(validations.first().fields.value(1), QStringLiteral("TA2"));
            QCOMPARE(driver.boxes.size(), 1);
        } else {
            QTRY_COMPARE(driver.boxes.size(), otherInstance ? 3 : 2);
            QStringList told = driver.boxes.mid(1);
            if (otherInstance)
                QCOMPARE(told.takeFirst(),
                         QStringLiteral("Wrong instance|This file is part of instance test !"));
            QCOMPARE(told, QStringList{"KSAnswer|The session this questionnaire was opened in is "
                                       "over: nothing was sent.\n\nSign in again as jdoe on "
                                       "test to send it."});
            QVERIFY(reply && !reply->openedQstPath().isEmpty());
            QCOMPARE(reply->addressText()->text(),
                     QStringLiteral("  jdoe@example.org - no longer connected"));
            QCOMPARE(m_server.requestsOf(1041).size(), 0);
        }
        QCOMPARE(m_behind.requestsOf(1041).size(), 0);
        QCOMPARE(elsewhere.requestsOf(1041).size(), 0);
        QCOMPARE(driver.unexpected, QStringList());
        QCOMPARE(m_server.requestsAfterSessionEnded(), QList<int>());
        if (auto* kept = qobject_cast<KSUI::AnswerPage*>(keeper.answerPage()))
            kept->qst().modified = false;
    }

    // A reply opened to be validated (a preview: nothing of it can be sent) takes
    // typing; at the end of its session its window asks as any changed questionnaire
    // does, so what was typed never goes without a word. Cancel keeps it, typing and all.
    void typedPreviewIsAskedAtTheEnd_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("cancel keeps it") << int(QMessageBox::Cancel) << true;
        QTest::newRow("no lets it go") << int(QMessageBox::No) << false;
    }
    void typedPreviewIsAskedAtTheEnd()
    {
        QFETCH(int, answer);
        QFETCH(bool, kept);
        KSTest::EndingSessions ending(m_server);
        KS::KsApplication* app = KS::KsApplication::instance();
        m_server.script(2, "OK");
        m_server.script(1142, "OK\t0");
        m_server.script(1060, "OK\t1\t<Users><Item><Login>jdoe</Login><EMail>jdoe@example.org</EMail>"
                              "<Privilege>1</Privilege></Item></Users>");
        m_server.scriptFor(1121, QStringLiteral("1000"), KSTest::CannedReply::text("OK\t1\t1"));
        m_server.addAccount(QStringLiteral("jdoe"), QStringLiteral("right"),
                            "OK\tTA\t1\t2024-05-01T10:00:00\t0");
        KSTest::storeLoginInstance(QStringLiteral("test"), m_server.url());
        KsMainWindow window;
        app->registerWindow(&window);
        window.resize(1200, 700);
        window.show();
        QVERIFY(logOn(window, QStringLiteral("jdoe"), QStringLiteral("right")));
        QTRY_COMPARE(app->dataVault()->pendingCommands(), 0);

        const QByteArray bytes = answerableReply(m_dir.filePath(QStringLiteral("answerable.qstx")));
        QVERIFY(!bytes.isEmpty());
        window.onOpenStream(QStringLiteral("Survey.qstx"), bytes, 7, true, true, false, false);
        QPointer<KSUI::AnswerPage> reply = qobject_cast<KSUI::AnswerPage*>(window.answerWindows().value(0));
        QVERIFY(reply);
        QVERIFY(reply->qst().isPreviewMode());
        QVERIFY(validateButton(*reply));
        QVERIFY(typeInto(*reply, 2, 2, QStringLiteral("Noted")));
        QCOMPARE(reply->qst().workbook()->sheet(0)->cell(2, 2).value().text(), QStringLiteral("Noted"));
        QVERIFY(reply->action(KSUI::AnswerPage::ActUndo)->isEnabled());

        Driver driver({&window, reply->window()});
        driver.answers = {QMessageBox::StandardButton(answer)};
        m_server.script(
            2, {KSTest::CannedReply::text("ERR\t10003\tSession expired"), KSTest::CannedReply::text("OK")});
        QTimer::singleShot(0, &window,
                           [] { CSessionManager::instance()->statusController()->checkStatus(); });
        QVERIFY(QTest::qWaitFor([&] { return !driver.questions.isEmpty(); }, 20000));
        QCOMPARE(driver.questions, QStringList{"1?"});
        QCOMPARE(driver.questionTexts,
                 QStringList{"Your answers have neither been transmitted nor saved. Do you want to save your "
                             "answers?"});
        if (kept) {
            QTRY_COMPARE(reply->addressText()->text(),
                         QStringLiteral("  jdoe@example.org - no longer connected"));
            QCOMPARE(reply->qst().workbook()->sheet(0)->cell(2, 2).value().text(), QStringLiteral("Noted"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 10000);
        }
        QCOMPARE(driver.questions.size(), 1);
        QCOMPARE(driver.unexpected, QStringList());
        QCOMPARE(m_server.requestsAfterSessionEnded(), QList<int>());
    }

private:
    static StandInServer::Options behindOptions()
    {
        StandInServer::Options options;
        options.alias = QStringLiteral("other");
        return options;
    }

    // Opens a changed questionnaire from a file in the window, registered and shown.
    QPointer<KSUI::AnswerPage> openQuestionnaire(KsMainWindow& window, const QString& name)
    {
        const QString path = m_dir.filePath(name);
        if (!KSTest::writeAnsweredQuestionnaire(path))
            return nullptr;
        KS::KsApplication::instance()->registerWindow(&window);
        window.resize(1200, 700);
        window.show();
        window.openDocument(path, false, true, false);
        auto* page = qobject_cast<KSUI::AnswerPage*>(window.answerPage());
        if (!page || page->openedQstPath() != path)
            return nullptr;
        page->qst().modified = true;
        return page;
    }

    // The session of jdoe on the stand-in, with its cache.
    void startSession()
    {
        const KS::CKsSession session(QStringLiteral("T"), QStringLiteral("jdoe"),
                                     KSTest::ProtocolEnv::httpInstance(m_server), QString(), 1);
        CSessionManager::instance()->setSession(session);
        KS::KsApplication::instance()->buildDataVault(session);
    }

    StandInServer m_server;
    StandInServer m_behind{behindOptions()};
    // Outside the temporary folder: a file there would be taken for a received one.
    QTemporaryDir m_dir{qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::currentPath()) +
                        QStringLiteral("/kept_questionnaire_XXXXXX")};
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execWithAnswerPage<TestKeptQuestionnaire>(argc, argv, KSTest::AnswerLook::Styled);
}

#include "tst_kept_questionnaire.moc"
