/*
 * Checks the credentials dialog in two ways: built directly, to compare its texts in two
 * languages, and raised by a real command against a local server that demands a login. In the
 * second case the command blocks while the modal dialog is up, so a timer queued beforehand finds
 * the dialog and fills it in or rejects it. The protocol environment is shared by the data rows,
 * and its error list is read after a cancelled login.
 */
#include "answer/credentials_dialog.h"
#include "core/localization/localization.h"
#include "protocol/command/session_commands.h"
#include "protocol/session/ks_session.h"
#include "protocol/transport/credentials_prompt.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// A server asking for Basic credentials: the transport shows the dialog, and
// what the user types goes to the server.
class TestCredentialsDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        KS::installCredentialsDialog();
    }
    void cleanupTestCase()
    {
        // Undone in the reverse order of the setup: the prompt goes first, while the environment
        // it was installed under still exists.
        KS::setCredentialsPrompt(nullptr);
        m_env.reset();
    }

    void texts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("en") << "en"
                            << "Authentication"
                            << "The server at https://h.example requires a username and password."
                            << "Cancel";
        QTest::newRow("fr") << "fr"
                            << "Authentification"
                            << "Le serveur https://h.example demande un nom d'utilisateur et un mot de passe."
                            << "Annuler";
    }

    void texts()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, label);
        QFETCH(QString, cancel);
        QVERIFY(KS::CLocalization::instance().setLanguageExact(language));
        KS::CDlgCredentialsDialog dialog("https://h.example");
        // The language belongs to a shared instance. English is restored before the checks because
        // a failed QCOMPARE returns at once and would leave French set for later tests; the dialog
        // keeps the texts it took when built.
        KS::CLocalization::instance().setLanguageExact("en");
        QCOMPARE(dialog.windowTitle(), title);
        QStringList labels;
        for (const QLabel* l : dialog.findChildren<QLabel*>())
            labels << l->text();
        QVERIFY2(labels.contains(label), qPrintable(labels.join('|')));
        QStringList buttons;
        for (const QPushButton* b : dialog.findChildren<QPushButton*>())
            buttons << b->text();
        QVERIFY2(buttons.contains(cancel), qPrintable(buttons.join('|')));
    }

    void challenge_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }

    void challenge()
    {
        QFETCH(bool, accept);
        // The environment outlives a row, and the cancelled row expects exactly one record, so
        // leftovers would break its count.
        m_env->errors.clear();
        KSTest::StandInServer::Options o;
        o.basicUser = QStringLiteral("web");
        o.basicPassword = QStringLiteral("p@ss");
        KSTest::StandInServer server(o);
        QVERIFY(server.start());
        server.script(2, "OK");

        int shown = 0;
        // Looks again every 10 ms until the active modal window is the dialog. It captures itself
        // by reference in order to queue itself again.
        std::function<void()> drive = [&] {
            auto* dialog = qobject_cast<KS::CDlgCredentialsDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(10, drive);
                return;
            }
            ++shown;
            QCOMPARE(dialog->findChild<QLineEdit*>("password")->echoMode(), QLineEdit::Password);
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit*>("userName")->setText("web");
            dialog->findChild<QLineEdit*>("password")->setText("p@ss");
            dialog->accept();
        };
        // Queued before exec, which returns only after the dialog is closed; the timer fires once
        // an event loop runs inside that call.
        QTimer::singleShot(0, drive);

        KS::CKsSession session(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(server));
        session.token = QStringLiteral("tok");
        KS::CKsCommandStatus command;
        const bool result = command.exec(session);
        QCOMPARE(shown, 1);
        QCOMPARE(result, accept);
        // One challenge in both rows: the right password is not challenged again, and a cancelled
        // dialog leads to no second try.
        QCOMPARE(server.challengeCount(), 1);
        if (accept) {
            QVERIFY(command.isOk());
            QCOMPARE(server.requests().first().authUser, QString("web"));
        } else {
            const auto records = m_env->errors.snapshot();
            QCOMPARE(records.size(), 1);
            QCOMPARE(records.first().kind, 2);
            QCOMPARE(records.first().code, int(QNetworkReply::AuthenticationRequiredError));
        }
    }

private:
    // Held by pointer so that it is created and destroyed at set points around the installed
    // prompt.
    std::unique_ptr<KSTest::ProtocolEnv> m_env;
};

QTEST_MAIN(TestCredentialsDialog)
#include "tst_credentials_dialog.moc"
