// A failure the user caused or met is said in one box, under the title of what
// failed, in the session's language: a refused or unreachable logon on the
// login page of a main window, and the two roads of a publication link whose
// file the server refuses.
#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/shell/ks_main_window.h"
#include "app/shell/page_factory.h"
#include "app/shell/shell_pages.h"
#include "core/error/error_manager.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "model/vault/data_vault.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/session_manager.h"
#include "support/certificate_kit.h"
#include "support/closed_port.h"
#include "support/login_instance.h"
#include "support/protocol_env.h"
#include "support/session_language.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

using KSTest::CannedReply;
using KSTest::StandInServer;

namespace {

// jdoe logs on with `password` typed into the page, and what the logon queued is shown.
void logOnAsJdoe(KSUI::LoginPage* login, const QString& password)
{
    login->loginCombo()->setCurrentText(QStringLiteral("jdoe"));
    login->passwordField()->setText(password);
    login->doLogin();
    // Boxes for queued errors open from the event loop; without this turn, callers would compare a
    // list that is still empty.
    QCoreApplication::processEvents();
}

// Drops what the login page's first look at the instance showed or queued: it is
// not the failure under test.
void dropFirstLook(QStringList* seen)
{
    // Events run first, so that whatever is waiting shows up in the list before it is cleared. In
    // the other order, a late box would be counted as the logon's.
    QCoreApplication::processEvents();
    seen->clear();
    KS::KsApplication::instance()->errorManager()->clear();
}

} // namespace

// Each test stores one instance named test or sets a session for it, provokes one failure and
// compares the complete list of boxes shown. Comparing the whole list catches a missing box, a
// second one and a wrong title alike. Most tests also check that the error manager is empty
// afterwards, so nothing is left to surface in a later box.
class TestFailureBoxes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QString error;
        QVERIFY2(m_kit.generate(m_certDir.path(), &error), qPrintable(error));
        // With the kit's authority trusted, the wrong-name certificate fails on its name alone,
        // while the self-signed one still fails on its issuer. The rows of the TLS tests depend on
        // that difference.
        m_kit.trustCaByDefault();
    }
    // Runs before each data row. Settings, session and error queue are shared by the whole
    // process, so an instance or an error from one row would otherwise show up in the next.
    void init()
    {
        KS::appSettings().clear();
        KSTest::removeLegacyInstances();
        CSessionManager::instance()->setSession(KS::CKsSession());
        KS::KsApplication::instance()->errorManager()->clear();
        m_server.clearLog();
    }
    void cleanup()
    {
        CSessionManager::instance()->logout();
        // Only the tests that call buildDataVault are sure to leave a vault, hence the question
        // before deleting. The logout comes first, while the vault still exists.
        if (KS::KsApplication::instance()->hasDataVault())
            KS::KsApplication::instance()->deleteDataVault();
    }

    void failedLogonShowsOneBox_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("serverAway");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("wrong password, en") << "en" << false << "nope"  << "Login error|3001 Bad login or password";
        // Only the title changes with the language: the code and the text come from the server's
        // reply and are shown as sent. The messages made by the client, in the rows below, are
        // translated.
        QTest::newRow("wrong password, fr") << "fr" << false << "nope"  << "Erreur de connexion|3001 Bad login or password";
        QTest::newRow("server away, en")    << "en" << true  << "nope"  << "Login error|The server of instance test cannot be reached.";
        QTest::newRow("server away, fr")    << "fr" << true  << "nope"  << "Erreur de connexion|Le serveur de l'instance test est injoignable.";
        // The password is accepted here. The failure comes from the token in the reply that
        // scriptJdoeAccount sets up.
        QTest::newRow("unusable token, en") << "en" << false << "right" << "Login error|The server sent an unusable session token; the logon was ended.";
        QTest::newRow("unusable token, fr") << "fr" << false << "right" << "Erreur de connexion|Le serveur a envoyé un jeton de session inutilisable ; la connexion a été fermée.";
        // clang-format on
    }
    void failedLogonShowsOneBox()
    {
        QFETCH(QString, language);
        QFETCH(bool, serverAway);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        KSTest::SessionLanguage language_(language);
        scriptJdoeAccount();
        // A stand-in started then stopped: its port answers nothing any more.
        StandInServer gone;
        if (serverAway) {
            QVERIFY(gone.start());
            gone.stop();
        }
        // The instance has to be stored before the window is built, since the login page looks at
        // it from the start.
        KSTest::storeLoginInstance(QStringLiteral("test"), serverAway ? gone.url() : m_server.url());
        KsMainWindow window;
        auto* login = qobject_cast<KSUI::LoginPage*>(window.page(KsMainWindow::Login));
        QVERIFY(login);
        KSTest::ShownBoxes boxes;
        logOnAsJdoe(login, password);
        QCOMPARE(boxes.seen, QStringList{shown});
        // The box must have used up the error; one left in the queue would be shown again later.
        QVERIFY(KS::KsApplication::instance()->errorManager()->snapshot().isEmpty());
        // This matters most for the unusable token: the server accepted that logon, yet no session
        // may remain on the client.
        QVERIFY(CSessionManager::instance()->session()->token.isEmpty());
    }

    // Over TCP, a server that does not answer is said to be unreachable, and a
    // certificate the client refuses (its name, or its issuer) keeps its own
    // reason: one box each, under the page's title, and nothing beside it.
    void tcpLogonFailureShowsOneBox_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("server away, en")    << "en" << "away"  << "Login error|The server of instance test cannot be reached.|";
        QTest::newRow("server away, fr")    << "fr" << "away"  << "Erreur de connexion|Le serveur de l'instance test est injoignable.|";
        QTest::newRow("name mismatch, en")  << "en" << "wrong" << "Login error|1000006 Certificate validation error for 127.0.0.1 : Server name does not match (wrong.example)|";
        QTest::newRow("name mismatch, fr")  << "fr" << "wrong" << "Erreur de connexion|1000006 Erreur de validation du certificat pour 127.0.0.1 : le nom du serveur ne correspond pas (wrong.example)|";
        QTest::newRow("untrusted, en")      << "en" << "untrusted" << "Login error|9 The certificate is self-signed, and untrusted|";
        QTest::newRow("untrusted, fr")      << "fr" << "untrusted" << "Erreur de connexion|9 Le certificat est auto-signé et non approuvé|";
        // clang-format on
    }
    void tcpLogonFailureShowsOneBox()
    {
        QFETCH(QString, language);
        QFETCH(QString, server);
        QFETCH(QString, shown);
        KSTest::SessionLanguage language_(language);
        StandInServer::Options options;
        options.http = false;
        options.tls = true;
        options.certFile = m_kit.wrongName.cert;
        options.keyFile = m_kit.wrongName.key;
        if (server == QLatin1String("untrusted")) {
            options.certFile = m_kit.selfSigned.cert;
            options.keyFile = m_kit.selfSigned.key;
        }
        StandInServer tls(options);
        KSTest::ClosedPort closed;
        quint16 port = closed.port();
        if (server != QLatin1String("away")) {
            QVERIFY(tls.start());
            tls.script(1142, QByteArray("OK\t0"));
            port = tls.port();
        } else {
            QVERIFY(closed.isValid());
        }
        // The empty address together with a port makes this an instance reached over TCP; the HTTP
        // tests pass an address and no port.
        KSTest::storeLoginInstance(QStringLiteral("test"), QString(), port);
        KsMainWindow window;
        auto* login = qobject_cast<KSUI::LoginPage*>(window.page(KsMainWindow::Login));
        QVERIFY(login);
        // Each box as "title|text|details".
        QStringList seen;
        // Failures may appear in a plain message box or in an ErrorBox, so both are read. Another
        // kind of window would leave its title alone in the list and fail the comparison.
        KSTest::ModalAnswerer answerer([&seen](QWidget* modal) {
            QStringList parts{modal->windowTitle()};
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                parts << box->text() << box->detailedText();
            else if (auto* error = qobject_cast<KSUI::ErrorBox*>(modal))
                parts << error->text() << error->detailedText();
            seen << parts.join(QLatin1Char('|'));
            modal->close();
        });
        // Whatever the page's first look at the instance queued is not this failure's.
        dropFirstLook(&seen);
        logOnAsJdoe(login, QStringLiteral("secret"));
        QCOMPARE(seen, QStringList{shown});
        QVERIFY(KS::KsApplication::instance()->errorManager()->snapshot().isEmpty());
        QVERIFY(CSessionManager::instance()->session()->token.isEmpty());
        // The certificate is refused before any command is sent, so neither the logon information
        // request nor the password reaches the server.
        QCOMPARE(tls.requestCount(), 0);
    }

    // Over HTTPS the refused certificate is first a question; aborted, the logon
    // fails with the certificate's reason in one box, not the handshake's bare failure.
    void httpsLogonRefusalShowsItsReason_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("shown");
        // clang-format off
        QTest::newRow("name mismatch, en") << "en" << "wrong"     << QStringList{"KSAnswer|The host name did not match any of the valid hosts for this certificate|",
                                                                                 "Login error|6 The host name did not match any of the valid hosts for this certificate|"};
        QTest::newRow("name mismatch, fr") << "fr" << "wrong"     << QStringList{"KSAnswer|Le nom d'hôte ne correspondait à aucun des hôtes valides pour ce certificat|",
                                                                                 "Erreur de connexion|6 Le nom d'hôte ne correspondait à aucun des hôtes valides pour ce certificat|"};
        QTest::newRow("untrusted, en")     << "en" << "untrusted" << QStringList{"KSAnswer|The certificate is self-signed, and untrusted|",
                                                                                 "Login error|6 The certificate is self-signed, and untrusted|"};
        QTest::newRow("untrusted, fr")     << "fr" << "untrusted" << QStringList{"KSAnswer|Le certificat est auto-signé et non approuvé|",
                                                                                 "Erreur de connexion|6 Le certificat est auto-signé et non approuvé|"};
        // clang-format on
    }
    void httpsLogonRefusalShowsItsReason()
    {
        QFETCH(QString, language);
        QFETCH(QString, server);
        QFETCH(QStringList, shown);
        KSTest::SessionLanguage language_(language);
        StandInServer::Options options;
        options.http = true;
        options.tls = true;
        // The two kinds of refusal differ only in the certificate offered; the rest of the
        // exchange is the same.
        options.certFile = server == QLatin1String("wrong") ? m_kit.wrongName.cert : m_kit.selfSigned.cert;
        options.keyFile = server == QLatin1String("wrong") ? m_kit.wrongName.key : m_kit.selfSigned.key;
        StandInServer https(options);
        QVERIFY(https.start());
        https.script(1142, QByteArray("OK\t0"));
        KSTest::storeLoginInstance(QStringLiteral("test"), https.url());
        // Each box as "title|text|details"; the certificate question is aborted.
        // The page's first look at the instance asks it too.
        QStringList seen;
        // The certificate question is recognised by its Abort button, which is clicked to refuse
        // the certificate. The error box that follows has none and is simply closed. Closing the
        // question as well would not state the answer being tested.
        KSTest::ModalAnswerer answerer([&seen](QWidget* modal) {
            QStringList parts{modal->windowTitle()};
            auto* error = qobject_cast<KSUI::ErrorBox*>(modal);
            if (error)
                parts << error->text() << error->detailedText();
            seen << parts.join(QLatin1Char('|'));
            QAbstractButton* abort = error ? error->buttonBox()->button(QDialogButtonBox::Abort) : nullptr;
            if (abort)
                abort->click();
            else
                modal->close();
        });
        KsMainWindow window;
        auto* login = qobject_cast<KSUI::LoginPage*>(window.page(KsMainWindow::Login));
        QVERIFY(login);
        // The first look has already asked the certificate question once. Without dropping it, the
        // list would hold that question in addition to the two boxes of the logon.
        dropFirstLook(&seen);
        logOnAsJdoe(login, QStringLiteral("secret"));
        // The comparison covers number and order: a third box, such as one for the failed
        // handshake itself, would break it.
        QCOMPARE(seen, shown);
        QVERIFY(KS::KsApplication::instance()->errorManager()->snapshot().isEmpty());
        QVERIFY(CSessionManager::instance()->session()->token.isEmpty());
        // Aborting must stop the exchange before the first request, so the password is not sent
        // over a refused connection.
        QCOMPARE(https.requestCount(), 0);
    }

    // After a failed logon's box the next password is typed into the cleared
    // password field: the spinner took the focus away while the logon ran.
    void passwordFieldFocusedAfterBox_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("wrong password, en")   << "en" << "nope" << "Login error|3001 Bad login or password";
        QTest::newRow("wrong password, fr")   << "fr" << "nope" << "Erreur de connexion|3001 Bad login or password";
        // An empty password makes keyClicks type nothing, and the logon ends with the page's own
        // message about the missing field.
        QTest::newRow("missing password, en") << "en" << ""     << "Missing Information|Missing Password";
        QTest::newRow("missing password, fr") << "fr" << ""     << "Information manquante|Mot de passe manquant";
        // clang-format on
    }
    void passwordFieldFocusedAfterBox()
    {
        QFETCH(QString, language);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        KSTest::SessionLanguage language_(language);
        scriptJdoeAccount();
        KSTest::storeLoginInstance(QStringLiteral("test"), m_server.url());
        KsMainWindow window;
        window.show();
        // Keyboard focus exists only in an active window, so the focus checks and typed keys below
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* login = qobject_cast<KSUI::LoginPage*>(window.page(KsMainWindow::Login));
        QVERIFY(login);
        QLineEdit* field = login->passwordField();
        // The page must put the focus into the password field by itself when it opens; the test
        // never clicks there.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // Keys go where the focus is, as the user's do.
        QWidget* const focused = nullptr;
        QTest::keyClicks(focused, password);
        QCOMPARE(field->text(), password);
        // Created after typing and before Return, so it is ready when the logon opens its box.
        KSTest::ShownBoxes boxes;
        QTest::keyClick(focused, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(boxes.seen, QStringList{shown});
        // The rejected password must be gone; otherwise "again", typed below, would be added to it
        // and the last check would fail.
        QVERIFY(field->text().isEmpty());
        // The field is the window's focus; once the window is active again (a
        // window manager activates it when the box closes) it takes the keys.
        QCOMPARE(window.focusWidget(), field);
        if (!window.isActiveWindow())
            window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(focused, QStringLiteral("again"));
        QCOMPARE(field->text(), QStringLiteral("again"));
    }

    // Over TCP, the session check of a page says once, after the check, that
    // the server cannot be reached, and leaves nothing behind for a later box.
    void tcpSessionCheckShowsOneBox_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("en") << "en"
                            << "Error|The server of instance test cannot be reached.";
        QTest::newRow("fr") << "fr"
                            << "Erreur|Le serveur de l'instance test est injoignable.";
    }
    void tcpSessionCheckShowsOneBox()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        KSTest::SessionLanguage language_(language);
        // Held by pointer and local to the test, because it is stopped halfway through and must
        // not affect the shared server.
        std::unique_ptr<StandInServer> tcp = KSTest::plainTcpStandIn();
        QVERIFY(tcp->start());
        // Command 2 is what the session check sends; this reply makes the first hasSession
        // succeed.
        tcp->script(2, QByteArray("OK"));
        KS::KsApplication* app = KS::KsApplication::instance();
        const KS::CKsSession session(QStringLiteral("tok"), QStringLiteral("jdoe"),
                                     KSTest::ProtocolEnv::tcpInstance(*tcp), QString(), 1);
        // The manager and the vault both get the session before the window is built, so the window
        // starts out signed in.
        CSessionManager::instance()->setSession(session);
        app->buildDataVault(session);
        KsMainWindow window;
        // Shows that the check works while the server is up, so the failure below is due to the
        // stop alone.
        QVERIFY(app->dataVault()->hasSession());
        tcp->stop();
        KSTest::ShownBoxes boxes;
        // The same question with the server gone: the answer is false straight away, while the box
        // comes later from the event loop.
        QVERIFY(!app->dataVault()->hasSession());
        // Not from inside the check: its page still runs it.
        QVERIFY(boxes.seen.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.seen.isEmpty(), 10000);
        // One more turn of the event loop after the first box, so that a second one would be
        // caught by the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(boxes.seen, QStringList{shown});
        QVERIFY(app->errorManager()->snapshot().isEmpty());
    }

    void refusedPublicationShowsOneBox_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDate>("statementDate");
        QTest::addColumn<QString>("shown");
        // The two dates match the two publications scripted below: 5 March is publication 77, the
        // questionnaire, and 1 April is publication 78, the restitution. The date alone decides
        // which road a row takes.
        const QDate campaign(2024, 3, 5);
        const QDate restitution(2024, 4, 1);
        // clang-format off
        QTest::newRow("questionnaire, en") << "en" << campaign    << "Error getting qstx|3050 No such questionnaire";
        QTest::newRow("questionnaire, fr") << "fr" << campaign    << "Erreur lors de la lecture du questionnaire|3050 No such questionnaire";
        QTest::newRow("restitution, en")   << "en" << restitution << "Error getting sent restitution|3050 No such questionnaire";
        QTest::newRow("restitution, fr")   << "fr" << restitution << "Erreur lors de la lecture de la restitution envoyée|3050 No such questionnaire";
        // clang-format on
    }
    void refusedPublicationShowsOneBox()
    {
        QFETCH(QString, language);
        QFETCH(QDate, statementDate);
        QFETCH(QString, shown);
        KSTest::SessionLanguage language_(language);
        const QByteArray projects = "OK\t1\t<L><P><Id>12</Id><Name>Project</Name></P></L>";
        // Commands without a script of their own get an empty list, so that building the vault and
        // the window adds no error of its own to the boxes.
        m_server.setFallback(CannedReply::text("OK\t0\t<L/>"));
        m_server.script(2, QByteArray("OK"));
        // Commands 1115 and 1125 both answer with the same single project, 12, which is the one
        // the link names.
        m_server.script(1115, projects);
        m_server.script(1125, projects);
        m_server.script(1122, QByteArray("OK\t1\t<L><M><MId>34</MId><Name>Survey</Name></M></L>"));
        // Both publications belong to model 34 and differ in date and in the Restitution flag, 0
        // for the first and 1 for the second.
        m_server.script(
            1124, QByteArray("OK\t2\t<L><P><Id>77</Id><MId>34</MId><DateArrete>2024-03-05</DateArrete>"
                             "<Restitution>0</Restitution></P><P><Id>78</Id><MId>34</MId>"
                             "<DateArrete>2024-04-01</DateArrete><Restitution>1</Restitution></P></L>"));
        // Both commands are refused with the same error, so the two roads differ only in the title
        // of their box.
        m_server.script(1103, QByteArray("ERR\t3050\tNo such questionnaire"));
        m_server.script(1133, QByteArray("ERR\t3050\tNo such questionnaire"));
        KSTest::storeLoginInstance(QStringLiteral("test"), m_server.url());
        KS::KsApplication* app = KS::KsApplication::instance();
        const KS::CKsSession session(QStringLiteral("tok"), QStringLiteral("jdoe"),
                                     KSTest::ProtocolEnv::httpInstance(m_server), QString(), 1);
        CSessionManager::instance()->setSession(session);
        app->buildDataVault(session);
        KsMainWindow window;
        app->dataVault()->pullProjects();
        // The projects arrive asynchronously, and the link can only be resolved once project 12 is
        // in the vault.
        QTRY_VERIFY_WITH_TIMEOUT(app->dataVault()->projects().size() == 1, 10000);
        KSTest::ShownBoxes boxes;
        // 12 and 34 are the project and model from the scripted lists; with statementDate they
        // lead to publication 77 or 78.
        const bool opened = window.onShowPublication(QStringLiteral("test"), 12, 34, statementDate, 56);
        QCOMPARE(opened, statementDate == QDate(2024, 4, 1)); // the restitution road says true either way
        QCoreApplication::processEvents();
        QCOMPARE(boxes.seen, QStringList{shown});
        // A refused file must not leave an answer window behind, on either road.
        QVERIFY(window.answerWindows().isEmpty());
        // Waits until no command is pending before the fallback is changed back; a late one would
        // otherwise get the error reply.
        QTRY_COMPARE(app->dataVault()->pendingCommands(), 0);
        m_server.setFallback(CannedReply::text("ERR\t9999\tNo reply scripted"));
    }

private:
    // The stand-in's logon information, and jdoe's account: the right password
    // gets a token no later request could carry.
    void scriptJdoeAccount()
    {
        m_server.script(1142, QByteArray("OK\t0"));
        // The token field is "T", a line break and "1", so the line break is part of the token.
        // The row with the password "right" expects the logon to be ended for it, whereas another
        // password such as "nope" is refused with error 3001.
        m_server.addAccount(QStringLiteral("jdoe"), QStringLiteral("right"),
                            QByteArray("OK\tT\n1\t1\t2024-05-01T10:00:00\t0"));
    }

    StandInServer m_server;
    QTemporaryDir m_certDir;
    KSTest::CertificateKit m_kit;
};

// A main of its own is needed because the tests call KsApplication::instance(), which QTEST_MAIN
// would not create. The order counts: the private home, TMPDIR and the DPI override are set before
// the application object starts, so nothing reads the user's own environment first. The test
// object comes last, so its temporary certificate directory is created under the private home as
// well.
KS_TEST_CUSTOM_MAIN
{
    KSTest::privateHome();
    qputenv("TMPDIR", QFile::encodeName(KSTest::privateHome()));
    KS::setLogicalDpiOverride(96);
    KS::KsApplication app(argc, argv);
    TestFailureBoxes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_failure_boxes.moc"
