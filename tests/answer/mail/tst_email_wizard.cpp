// The mail set-up wizard against a real SMTP server that asks for a password:
// the provider found from the address, the password question, the validation
// mail, the saved keys; and the roads that end on the failure page.
#include "answer/mail/email_config_dialog.h"
#include "answer/mail/email_wizard.h"
#include "answer/transport/address_validation.h"
#include "core/localization/localization.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "support/smtp_sink.h"
#include "support/widget_env.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kUser = "ann@example.org";
} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before each test and
// each data row. The server, the provider list and the settings object are shared by all tests, so
// a test may rely only on what init() puts back.
class TestEmailWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        // The tests compare window titles, subtitles and message texts with English strings, so
        // the language is forced rather than taken from the system.
        QVERIFY(KS::CLocalization::instance().setLanguageExact("en"));
        KSTest::SmtpSink::Options options;
        options.user = kUser;
        options.password = "secret";
        QString error;
        // The server must be listening before the provider list is written, because the list
        // carries the port the server was given.
        QVERIFY2(m_sink.start(options, &error), qPrintable(error));
        KS::setMachineSerialSource([] { return QString("SERIAL-1"); });
        QFile list(m_dir.filePath("mailconfigs.xml"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(
            QString(
                "<list><p name=\"example\" suffix=\"org\" host=\"127.0.0.1\" port=\"%1\" ssl=\"0\"/></list>")
                .arg(m_sink.port())
                .toUtf8());
        list.close();
        setMailConfigsPath(list.fileName());
    }

    void init()
    {
        // Several tests prove that nothing was saved by the absence of a key, which means
        // something only when each test starts with empty settings.
        KS::appSettings().clear();
        // This has to come after clear(), which would remove it again.
        KS::appSettings().setValue("User GUID", "{guid}");
        // That a validation mail was sent is remembered outside the wizard object. Left over from
        // an earlier test, it could let page 2 be passed without a new mail.
        KS::detail::resetValidationMailSent();
    }

    // Flow 0-2-3: password asked, validation mail sent, settings saved on Finish.
    void providerAccountIsTestedValidatedAndSaved()
    {
        QStringList shown;
        // The wizard's questions are modal, so next() and click() do not return until somebody
        // closes them. The answerer does that from inside those calls and records the texts in
        // order. The list is declared first because the lambda holds a reference to it.
        KSTest::ModalAnswerer answerer([&shown](QWidget* w) {
            if (auto* input = qobject_cast<QInputDialog*>(w)) {
                shown << "[password]";
                input->setTextValue("secret");
                input->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                shown << box->text();
                box->accept();
            } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(w)) {
                shown << error->text();
                error->accept();
            }
        });
        CDlgEmailWizard wizard;
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Connection wizard"));
        QVERIFY(!wizard.pixmap(QWizard::WatermarkPixmap).isNull());
        QVERIFY(KSTest::saveScreenshot(&wizard, QStringLiteral("mail_setup_wizard")));
        auto* intro = static_cast<CDlgEmailWizardPageIntro*>(wizard.page(CDlgEmailWizard::PageIntro));
        intro->addressEdit()->setText(kUser);
        // The password question is asked and answered within this call, so both the new page and
        // the recorded prompt can be checked straight after it.
        wizard.next();
        QCOMPARE(wizard.currentId(), int(CDlgEmailWizard::PageTestSettings));
        QCOMPARE(shown, QStringList{"[password]"});
        QCOMPARE(wizard.chosenAccount.displayName, QStringLiteral("example"));
        QCOMPARE(wizard.password, QStringLiteral("secret"));

        // Page 2 cannot be left before a validation was sent.
        wizard.next();
        // The refusal shows only in the unchanged page and the recorded error text.
        QCOMPARE(wizard.currentId(), int(CDlgEmailWizard::PageTestSettings));
        QCOMPARE(shown.last(), QStringLiteral("You must send the validation email"));

        // The server keeps its messages from one test to the next, so the check counts from here
        // instead of expecting exactly one.
        const int before = m_sink.messages().size();
        wizard.currentPage()->findChild<QPushButton*>("sendValidation")->click();
        QVERIFY(m_sink.waitForMessages(before + 1));
        // The login recorded by the server shows that the mail was sent after authentication, not
        // anonymously.
        QCOMPARE(m_sink.messages().last().login, kUser);
        QVERIFY(shown.last().startsWith("An email named « Korvane: settings test »"));
        // A successful validation moves the wizard to the last page by itself; next() is not
        // called again.
        QCOMPARE(wizard.currentId(), int(CDlgEmailWizard::PageConclusion));
        QCOMPARE(wizard.currentPage()->subTitle(), QStringLiteral("The email settings are now complete."));
        // Reaching the last page saves nothing. The keys appear only once Finish is clicked.
        QVERIFY(!KS::appSettings().contains("Message Type"));
        wizard.button(QWizard::FinishButton)->click();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QSettings& s = KS::appSettings();
        // Type 0 is the SMTP sender.
        QCOMPARE(s.value("Message Type").toInt(), 0);
        QCOMPARE(s.value("Return Address").toString(), kUser);
        QCOMPARE(s.value("SMTP Server").toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(s.value("SMTP Port").toInt(), int(m_sink.port()));
        QCOMPARE(s.value("SMTP Login").toString(), kUser);
        QVERIFY(!s.contains("SMTP Password"));
    }

    // The "shown" column lists the dialogs expected in order, with "[password]" standing for the
    // password prompt. An unknown provider ends on the failure page without asking anything.
    void roadsToTheFailurePage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("cancelPassword");
        QTest::addColumn<QStringList>("shown");
        // clang-format off
        QTest::newRow("no provider: 0 then 3")       << "ann@nowhere.test" << false << QStringList();
        QTest::newRow("password cancelled: 0 then 3") << kUser              << true  << QStringList{"[password]"};
        QTest::newRow("empty address stays")         << ""                 << false << QStringList{"You must enter an email address"};
        // clang-format on
    }

    void roadsToTheFailurePage()
    {
        QFETCH(QString, address);
        QFETCH(bool, cancelPassword);
        QFETCH(QStringList, shown);
        QStringList seen;
        KSTest::ModalAnswerer answerer([&seen](QWidget* w) {
            if (auto* input = qobject_cast<QInputDialog*>(w)) {
                seen << "[password]";
                input->reject();
            } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(w)) {
                seen << error->text();
                // The general QDialog case must stay last: QInputDialog is a QDialog too, and
                // tested earlier this branch would accept the password prompt instead of rejecting
                // it.
                error->accept();
            } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
                dialog->accept();
            }
        });
        Q_UNUSED(cancelPassword);
        CDlgEmailWizard wizard;
        wizard.show();
        auto* intro = static_cast<CDlgEmailWizardPageIntro*>(wizard.page(CDlgEmailWizard::PageIntro));
        intro->addressEdit()->setText(address);
        wizard.next();
        QCOMPARE(seen, shown);
        // An empty address keeps the wizard on the first page, so there is no conclusion page to
        // check and no Finish to click.
        if (address.isEmpty()) {
            QCOMPARE(wizard.currentId(), int(CDlgEmailWizard::PageIntro));
            return;
        }
        QCOMPARE(wizard.currentId(), int(CDlgEmailWizard::PageConclusion));
        // Success and failure share the same conclusion page; only the subtitle tells them apart.
        QCOMPARE(wizard.currentPage()->subTitle(),
                 QStringLiteral("KSAnswer could not find any mail account on your system."));
        wizard.button(QWizard::FinishButton)->click();
        // Finish is offered on the failure page as well, but must not write a half-filled account.
        QVERIFY(!KS::appSettings().contains("Message Type"));
        QVERIFY(!KS::appSettings().contains("SMTP Server"));
    }

    void cancelLeavesSettingsAlone()
    {
        CDlgEmailWizard wizard;
        wizard.show();
        wizard.button(QWizard::CancelButton)->click();
        QCOMPARE(wizard.result(), int(QDialog::Rejected));
        QVERIFY(!KS::appSettings().contains("Message Type"));
    }

private:
    // Declared first and so destroyed last, after the server and the temporary folder.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::SmtpSink m_sink;
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestEmailWizard)
#include "tst_email_wizard.moc"
