// A questionnaire sent from a main window's own answer page while signed in, as
// the program runs against the demo's stand-in, in both languages: the send says
// that it went, the questionnaire and its file are let go, and the window goes
// back to the page the questionnaire was opened from (a draft too, without a
// word); a questionnaire that was the window's first page (opened before another
// window signed in) leaves for Home. Never an empty page. Sent from a window of its
// own, the questionnaire says so too before its window closes.
#include "answer/page/answer_page.h"
#include "app/ks_application.h"
#include "app/shell/ks_main_window.h"
#include "core/ui/error_box.h"
#include "protocol/session/session_manager.h"
#include "qst/package/qst_document.h"
#include "support/demo_windows.h"
#include "support/kept_session.h"
#include "support/program_start.h"
#include "support/session_language.h"
#include "support/standin_script.h"
#include "support/widget_env.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Every modal by its text (other dialogs by their class), answered with OK.
struct Driver
{
    QStringList shown;
    KSTest::ModalAnswerer answerer{[this](QWidget* modal) {
        if (auto* error = qobject_cast<KSUI::ErrorBox*>(modal)) {
            shown << error->text();
            error->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown << box->text();
            box->accept();
        } else {
            shown << QStringLiteral("[%1]").arg(QString::fromLatin1(modal->metaObject()->className()));
            static_cast<QDialog*>(modal)->reject();
        }
    }};
};

} // namespace

class TestSentQuestionnaire : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        QString error;
        m_server = KSTest::startDemoInstance(&error);
        QVERIFY2(m_server, qPrintable(error));
        // The answers go to the stand-in's web component.
        m_server->script(10, "OK");
    }
    void cleanup()
    {
        KSTest::closeDemoWindows();
        m_server.reset();
    }

    void sendLeavesForAPage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("openedFirst");
        QTest::addColumn<bool>("ownWindow");
        QTest::addColumn<bool>("draft");
        QTest::addColumn<int>("landing");
        QTest::addColumn<QStringList>("told");
        // clang-format off
        QTest::newRow("from Projects, en")      << "en" << false << false << false << int(KsMainWindow::Projects) << QStringList{"Successful transmission."};
        QTest::newRow("from Projects, fr")      << "fr" << false << false << false << int(KsMainWindow::Projects) << QStringList{"Transmission réussie."};
        QTest::newRow("opened first, en")       << "en" << true  << false << false << int(KsMainWindow::Home)     << QStringList{"Successful transmission."};
        QTest::newRow("opened first, fr")       << "fr" << true  << false << false << int(KsMainWindow::Home)     << QStringList{"Transmission réussie."};
        QTest::newRow("a draft, from Projects") << "en" << false << false << true  << int(KsMainWindow::Projects) << QStringList();
        QTest::newRow("own window, en")         << "en" << false << true  << false << int(KsMainWindow::Projects) << QStringList{"Successful transmission."};
        QTest::newRow("own window, fr")         << "fr" << false << true  << false << int(KsMainWindow::Projects) << QStringList{"Transmission réussie."};
        QTest::newRow("a draft, own window")    << "en" << false << true  << true  << int(KsMainWindow::Projects) << QStringList();
        // clang-format on
    }
    void sendLeavesForAPage()
    {
        QFETCH(QString, language);
        QFETCH(bool, openedFirst);
        QFETCH(bool, ownWindow);
        QFETCH(bool, draft);
        QFETCH(int, landing);
        QFETCH(QStringList, told);
        const KSTest::SessionLanguage inLanguage(language);
        const QList<KsMainWindow*> windows = KSTest::openDemoWindows(2);
        QCOMPARE(windows.size(), 2);
        KsMainWindow* window = windows.at(0);
        const QString path = m_dir.filePath(QStringLiteral("sent %1.qstx").arg(QTest::currentDataTag()));
        QVERIFY(KSTest::writeDemoQuestionnaire(path));
        if (openedFirst) {
            // Opened from the login page; the other window signs in meanwhile.
            window->openDocument(path, false, true, false);
            QVERIFY(KSTest::logInAsDemoAccount(windows.at(1), QStringLiteral("demo")));
            QTRY_COMPARE_WITH_TIMEOUT(window->currentPageType(), int(KsMainWindow::Answer), 10000);
        } else {
            QVERIFY(KSTest::logInAsDemoAccount(window, QStringLiteral("demo")));
            QVERIFY(window->showPage(KsMainWindow::Projects, true, false));
            window->openDocument(path, false, true, ownWindow);
        }
        QPointer<KSUI::AnswerPage> page = qobject_cast<KSUI::AnswerPage*>(
            ownWindow ? window->answerWindows().value(0) : window->answerPage());
        QVERIFY(page);
        QCOMPARE(page->openedQstPath(), path);
        QVERIFY(QFile::exists(path + QStringLiteral(".lck")));
        KS::CKSServerSentQstInfo& info = page->qst().serverInfo;
        info.urlPublication = m_server->url();
        info.newWebMode = true;
        info.publicationFlags = 0x8;
        page->setDraftAllowed(draft);
        page->updateActions(true, false);
        page->commentEditor()->setPlainText(QStringLiteral("done"));

        Driver driver;
        (draft ? page->draftButtonWidget() : page->sendButtonWidget())->click();
        if (ownWindow)
            QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(window->currentPageType(), landing, 20000);
        // A draft says nothing, as a draft never does.
        QCOMPARE(driver.shown, told);
        QCOMPARE(m_server->requestsOf(10).size(), 1);
        // The window shows its page, not an empty host.
        QVERIFY(window->currentPage());
        QTRY_VERIFY_WITH_TIMEOUT(window->currentPage()->isVisible(), 10000);
        QVERIFY(!window->hasOpenedDocument());
        QVERIFY(!QFile::exists(path + QStringLiteral(".lck")));
    }

private:
    std::unique_ptr<KSTest::StandInServer> m_server;
    // Outside the temporary folder: a file there would be taken for a received one.
    QTemporaryDir m_dir{qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::currentPath()) +
                        QStringLiteral("/sent_questionnaire_XXXXXX")};
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execAsProgram<TestSentQuestionnaire>(argc, argv, KSTest::ProgramLook::Plain);
}

#include "tst_sent_questionnaire.moc"
