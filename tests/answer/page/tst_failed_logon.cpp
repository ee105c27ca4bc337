// A logon that fails on the login page opened no session: whatever code it
// failed with, even one that ends a session, it shows its box and leaves the
// questionnaire the user opened from a file as it was, unsaved answers and
// all. Run with the real answer page in a registered main window, as the
// application runs it.
#include "answer/answer.h"
#include "answer/page/answer_page.h"
#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/shell/ks_main_window.h"
#include "app/startup.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "office/office.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/session_manager.h"
#include "sheet/formula/function_registry.h"
#include "support/answer_start.h"
#include "support/certificate_kit.h"
#include "support/login_instance.h"
#include "support/qst_package.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "ui/sheetview/sheetview.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using KSTest::StandInServer;

namespace {

// Answers every box as a hurried user would: `answer` (No, which loses the
// answers) to the question about the answers, Abort to a certificate
// question, and records each as "title|text".
struct HurriedUser
{
    QStringList seen;
    int askedToSave = 0;
    QMessageBox::StandardButton answer = QMessageBox::No;
    KSTest::ModalAnswerer answerer{[this](QWidget* modal) {
        QString text;
        QAbstractButton* pressed = nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            pressed = box->button(answer);
            askedToSave += pressed ? 1 : 0;
        } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(modal)) {
            text = error->text();
            pressed = error->buttonBox()->button(QDialogButtonBox::Abort);
        }
        seen << modal->windowTitle() + QLatin1Char('|') + text;
        if (pressed)
            pressed->click();
        else
            modal->close();
    }};
};

} // namespace

class TestFailedLogon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_kit.generate(m_certDir.path(), &error), qPrintable(error));
        m_kit.trustCaByDefault();
    }
    void init()
    {
        KS::appSettings().clear();
        KSTest::removeLegacyInstances();
        CSessionManager::instance()->logout();
        KS::KsApplication::instance()->errorManager()->clear();
    }

    // The four kinds of failure that end a session when one is open (its end,
    // its token refused, a code past 1,000,000, the certificate's name refused),
    // over HTTP and over TCP with TLS; a certificate question aborted over
    // HTTPS; and a new session the server ends before the logon is through.
    // The logon is made in a second window beside the questionnaire's, whose
    // window shows it, or kept it when the user tried the login page there.
    void failedLogonKeepsTheQuestionnaire_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QByteArray>("logonReply");
        QTest::addColumn<QByteArray>("userList");
        QTest::addColumn<QStringList>("shown");
        const QByteArray accepted = "OK\tT1\t1\t2024-05-01T10:00:00\t0";
        const QByteArray ended = "ERR\t10003\tSession expired";
        const QByteArray refused = "ERR\t10004\tBad token";
        const QByteArray away = "ERR\t1000001\tNo instance";
        const QStringList endedBox{"Login error|10003 Session has become invalid."};
        const QStringList refusedBox{"Login error|10004 Session has become invalid."};
        const QStringList awayBox{"Login error|1000001 Could not connect to instance. Is it launched ?"};
        const QStringList nameBox{"Login error|1000006 Certificate validation error for 127.0.0.1 : Server "
                                  "name does not match (wrong.example)"};
        const QStringList httpsBoxes{
            "KSAnswer|The host name did not match any of the valid hosts for this certificate",
            "Login error|6 The host name did not match any of the valid hosts for this certificate"};
        // clang-format off
        QTest::newRow("http, session ended")              << "beside" << "http"  << ended    << QByteArray() << endedBox;
        QTest::newRow("http, token refused")              << "beside" << "http"  << refused  << QByteArray() << refusedBox;
        QTest::newRow("http, past 1000000")               << "beside" << "http"  << away     << QByteArray() << awayBox;
        QTest::newRow("http, user list ends it")          << "beside" << "http"  << accepted << ended        << endedBox;
        QTest::newRow("tls, session ended")               << "beside" << "tls"   << ended    << QByteArray() << endedBox;
        QTest::newRow("tls, token refused")               << "beside" << "tls"   << refused  << QByteArray() << refusedBox;
        QTest::newRow("tls, past 1000000")                << "beside" << "tls"   << away     << QByteArray() << awayBox;
        QTest::newRow("tls, certificate name")            << "beside" << "wrong" << QByteArray() << QByteArray() << nameBox;
        QTest::newRow("https, certificate aborted")       << "beside" << "https" << QByteArray() << QByteArray() << httpsBoxes;
        QTest::newRow("kept behind, http, past 1000000")  << "behind" << "http"  << away     << QByteArray() << awayBox;
        QTest::newRow("kept behind, tls, certificate name") << "behind" << "wrong" << QByteArray() << QByteArray() << nameBox;
        // clang-format on
    }
    void failedLogonKeepsTheQuestionnaire()
    {
        QFETCH(QString, road);
        QFETCH(QString, server);
        QFETCH(QByteArray, logonReply);
        QFETCH(QByteArray, userList);
        QFETCH(QStringList, shown);
        StandInServer::Options options;
        options.http = server == QLatin1String("http") || server == QLatin1String("https");
        options.tls = server != QLatin1String("http");
        const bool wrongName = server == QLatin1String("wrong") || server == QLatin1String("https");
        options.certFile = wrongName ? m_kit.wrongName.cert : m_kit.server.cert;
        options.keyFile = wrongName ? m_kit.wrongName.key : m_kit.server.key;
        StandInServer stand(options);
        QVERIFY(stand.start());
        stand.script(1142, QByteArray("OK\t0"));
        stand.addAccount(QStringLiteral("jdoe"), QStringLiteral("right"), logonReply);
        if (!userList.isEmpty())
            stand.script(1060, userList);
        KSTest::storeLoginInstance(QStringLiteral("test"), options.http ? stand.url() : QString(),
                                   options.http ? 0 : stand.port());

        // The questionnaire is opened from a file before any logon, and answered.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Survey.qstx"));
        QVERIFY(KSTest::sampleQuestionnaire().write(path));
        KS::KsApplication* app = KS::KsApplication::instance();
        HurriedUser user;
        std::unique_ptr<KsMainWindow> window(new KsMainWindow);
        app->registerWindow(window.get());
        QVERIFY(app->openTarget(window.get(), path));
        auto* answers = qobject_cast<KSUI::AnswerPage*>(window->answerPage());
        QVERIFY(answers);
        QCOMPARE(answers->openedQstPath(), path);
        answers->qst().modified = true;

        if (road == QLatin1String("behind")) {
            // Leaving the questionnaire for the login page asks first; the user keeps it,
            // and its page with it.
            user.answer = QMessageBox::Cancel;
            window->onShowLogin();
            QCOMPARE(user.askedToSave, 1);
            QCOMPARE(window->currentPageType(), int(KsMainWindow::Answer));
            user.askedToSave = 0;
            user.answer = QMessageBox::No;
        }
        std::unique_ptr<KsMainWindow> second(new KsMainWindow);
        app->registerWindow(second.get());
        KsMainWindow* logonWindow = second.get();
        QCOMPARE(logonWindow->currentPageType(), int(KsMainWindow::Login));
        KSUI::LoginPage* login = logonWindow->loginPage();
        QVERIFY(login);
        // What the page's first look at the instance showed is not this failure's.
        QCoreApplication::processEvents();
        user.seen.clear();
        app->errorManager()->clear();

        login->loginCombo()->setCurrentText(QStringLiteral("jdoe"));
        login->passwordField()->setText(QStringLiteral("right"));
        login->doLogin();
        // A logout would follow as soon as the logon's code has returned to the loop.
        const bool asked = QTest::qWaitFor([&user] { return user.askedToSave > 0; }, 1000);
        QCOMPARE(user.seen, shown);
        QVERIFY(!asked);
        QVERIFY(CSessionManager::instance()->session()->token.isEmpty());
        QCOMPARE(window->answerPage(), answers);
        QCOMPARE(answers->openedQstPath(), path);
        QVERIFY(answers->qst().modified);
        QCOMPARE(logonWindow->currentPageType(), int(KsMainWindow::Login));
        QCOMPARE(window->currentPageType(), int(KsMainWindow::Answer));

        // No session's end was told: the next failure speaks.
        user.seen.clear();
        login->doLogin();
        QCOMPARE(user.seen, QStringList{"Missing Information|Missing Password"});
        QCOMPARE(user.askedToSave, 0);
        answers->qst().modified = false;
    }

private:
    QTemporaryDir m_certDir;
    KSTest::CertificateKit m_kit;
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execWithAnswerPage<TestFailedLogon>(argc, argv, KSTest::AnswerLook::Plain);
}

#include "tst_failed_logon.moc"
