// Three windows of one program against the demo's stand-in, in both languages: the
// server ends the manager's session while the windows answer questionnaires; the
// first lets its questionnaire go and shows the login page, the third keeps its own,
// and the second, which holds none, shows the login page too. A login page reached in
// the kept session has the login page's own bar. The respondent then logs in from the
// first window: no window shows anything the manager's logon read, and each Home
// lists the respondent's own projects and notifications, pulled for that logon.
// The windows are saved under screenshots/kept_session_logon/.
#include "answer/page/answer_page.h"
#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/pages/home_lists.h"
#include "app/pages/home_page.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "app/shell/shell_pages.h"
#include "app/shell/user_photo_widget.h"
#include "core/ui/error_box.h"
#include "model/vault/data_vault.h"
#include "pages/projects/project_widget.h"
#include "protocol/session/session_manager.h"
#include "qst/package/qst_document.h"
#include "support/demo_windows.h"
#include "support/kept_session.h"
#include "support/program_start.h"
#include "support/qst_package.h"
#include "support/session_language.h"
#include "support/standin_script.h"
#include "support/widget_env.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Every modal: boxes as "title|text", close questions as "<window>?", answered with the
// next button of the script (Cancel, keeping the questionnaire, once it is empty).
struct Driver
{
    QList<KsMainWindow*> windows;
    QList<QMessageBox::StandardButton> answers;
    QStringList boxes;
    QStringList questions;
    KSTest::ModalAnswerer answerer{[this](QWidget* modal) {
        if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        } else if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            QWidget* owner = question->parentWidget() ? question->parentWidget()->window() : nullptr;
            questions << QString::number(windows.indexOf(qobject_cast<KsMainWindow*>(owner))) +
                             QLatin1Char('?');
            const QMessageBox::StandardButton button =
                answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
            question->button(button)->click();
        } else {
            boxes << QString::fromLatin1(modal->metaObject()->className());
            static_cast<QDialog*>(modal)->reject();
        }
    }};
};

// The ids a list of Home holds, sorted; {-1} when the window shows no Home.
QList<qint64> listed(KsMainWindow* window, bool projects)
{
    KSUI::HomePage* home = KSTest::homeOf(window);
    if (!home)
        return {-1};
    QListWidget* list = projects ? static_cast<QListWidget*>(home->projectList())
                                 : static_cast<QListWidget*>(home->notificationList());
    QList<qint64> ids;
    for (int row = 0; row < list->count(); ++row)
        ids << list->item(row)->data(Qt::UserRole).toLongLong();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The project cards of a window's Home once made; empty while any is missing.
QList<KSUI::ProjectWidget*> projectCards(KsMainWindow* window)
{
    KSUI::HomePage* home = KSTest::homeOf(window);
    if (!home)
        return {};
    QList<KSUI::ProjectWidget*> cards;
    KSUI::ProjectList* list = home->projectList();
    for (int row = 0; row < list->count(); ++row) {
        auto* card = qobject_cast<KSUI::ProjectWidget*>(list->itemWidget(list->item(row)));
        if (!card)
            return {};
        cards << card;
    }
    return cards;
}

// The login page's own bar: no Home button, no photo, no session in the title.
bool showsLoginBar(KsMainWindow* window)
{
    return !window->banner()->homeButton()->isVisible() && !window->banner()->photo()->isVisible() &&
           window->windowTitle() == QLatin1String("KSAnswer");
}

} // namespace

class TestKeptSessionLogon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // A stand-in of its own for each test: the tests change its replies.
    void init()
    {
        QString error;
        m_server = KSTest::startDemoInstance(&error);
        QVERIFY2(m_server, qPrintable(error));
    }
    void cleanup()
    {
        KSTest::closeDemoWindows();
        m_server.reset();
    }

    void newLogonShowsOnlyItsOwnLists_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("fr") << "fr";
    }
    void newLogonShowsOnlyItsOwnLists()
    {
        QFETCH(QString, language);
        const KSTest::SessionLanguage inLanguage(language);
        QList<KsMainWindow*> windows = KSTest::openDemoWindows(3);
        QCOMPARE(windows.size(), 3);
        QVERIFY(KSTest::logInAsDemoAccount(windows.at(0), QStringLiteral("manager")));
        for (KsMainWindow* window : qAsConst(windows)) {
            QTRY_COMPARE_WITH_TIMEOUT(listed(window, true), (QList<qint64>{101, 102, 103}), 20000);
            QTRY_COMPARE_WITH_TIMEOUT(listed(window, false), (QList<qint64>{701, 702}), 20000);
        }
        QVERIFY(KSTest::homeOf(windows.at(1))->newProjectButton()->isVisible());

        Driver driver;
        driver.windows = windows;
        // The first window lets its questionnaire go, the third keeps its own.
        QVERIFY(openQuestionnaire(windows.at(0), QStringLiteral("first.qstx")));
        QVERIFY(openQuestionnaire(windows.at(2), QStringLiteral("third.qstx")));
        driver.answers = {QMessageBox::No, QMessageBox::Cancel};
        KSTest::EndingSessions ending(*m_server);
        KSTest::endSessionAtStatusCheck(*m_server);
        QVERIFY(QTest::qWaitFor([&] { return driver.questions.size() == 2; }, 20000));
        QCOMPARE(driver.questions, (QStringList{"0?", "2?"}));
        QTRY_COMPARE_WITH_TIMEOUT(windows.at(0)->currentPageType(), int(KsMainWindow::Login), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(windows.at(1)->currentPageType(), int(KsMainWindow::Login), 10000);
        QVERIFY(showsLoginBar(windows.at(1)));
        QCOMPARE(windows.at(2)->currentPageType(), int(KsMainWindow::Answer));
        QCOMPARE(driver.boxes.size(), 1);
        QVERIFY2(driver.boxes.first().contains(QLatin1String("10003")), qPrintable(driver.boxes.first()));
        // The login page of the kept session has its own bar (checked last, below).
        const bool loginBar = showsLoginBar(windows.at(0));

        // The respondent logs in where the questionnaire went; the notifications are theirs.
        m_server->script(2, "OK");
        m_server->script(
            1108,
            "OK\t1\t<Notifications><Notification><Id>703</Id><Type>1</Type><Read>0</Read><CreateTimeStamp>"
            "2026-01-15T09:00:00</CreateTimeStamp><MId>201</MId><ProjectId>101</ProjectId><ModelName>"
            "Customer satisfaction 2026</ModelName><DateArrete>2026-01-31</DateArrete><QId>813</QId>"
            "</Notification></Notifications>");
        m_server->clearLog();
        QVERIFY(KSTest::logInAsDemoAccount(windows.at(0), QStringLiteral("demo")));
        for (int index : {0, 1}) {
            KsMainWindow* window = windows.at(index);
            QTRY_COMPARE_WITH_TIMEOUT(window->currentPageType(), int(KsMainWindow::Home), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(listed(window, true), QList<qint64>{101}, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(listed(window, false), QList<qint64>{703}, 20000);
            QVERIFY(!KSTest::homeOf(window)->newProjectButton()->isVisible());
            QTRY_COMPARE_WITH_TIMEOUT(projectCards(window).size(), 1, 10000);
            QVERIFY(!projectCards(window).first()->templatesButton());
            QVERIFY(window->banner()->homeButton()->isVisible());
            QVERIFY(window->windowTitle() != QLatin1String("KSAnswer"));
            QVERIFY(KSTest::saveScreenshot(
                window, QStringLiteral("kept_session_logon/%1_window_%2").arg(language).arg(index + 1)));
        }
        QVERIFY(!m_server->requestsOf(1125).isEmpty());
        QVERIFY(!m_server->requestsOf(1108).isEmpty());
        // Nothing the respondent's logon sent asked for the manager's lists.
        QVERIFY(m_server->requestsOf(1115).isEmpty());
        QCOMPARE(m_server->requestsAfterSessionEnded(), QList<int>());
        QVERIFY(loginBar);
    }

private:
    // A changed questionnaire from a file, in the window's own answer page.
    bool openQuestionnaire(KsMainWindow* window, const QString& name)
    {
        const QString path = m_dir.filePath(name);
        if (!KSTest::writeDemoQuestionnaire(path))
            return false;
        window->openDocument(path, false, true, false);
        auto* page = qobject_cast<KSUI::AnswerPage*>(window->answerPage());
        if (!page || page->openedQstPath() != path)
            return false;
        page->qst().modified = true;
        return true;
    }

    std::unique_ptr<KSTest::StandInServer> m_server;
    // Outside the temporary folder: a file there would be taken for a received one.
    QTemporaryDir m_dir{qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::currentPath()) +
                        QStringLiteral("/kept_session_logon_XXXXXX")};
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execAsProgram<TestKeptSessionLogon>(argc, argv, KSTest::ProgramLook::Plain);
}

#include "tst_kept_session_logon.moc"
