// The mail settings dialog and the provider list: look-up by address, the
// configuration string, the dialog's rows and saved keys, and the validation
// mail delivered to a real SMTP server.
#include "answer/mail/email_config_dialog.h"
#include "answer/transport/address_validation.h"
#include "core/localization/localization.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "support/smtp_sink.h"
#include "support/widget_env.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The cases share one SMTP server and the process-wide settings; init resets the settings before
// each case, while the server keeps its received messages.
class TestEmailConfigDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        QVERIFY(KS::CLocalization::instance().setLanguageExact("en"));
        QString error;
        // A failure here stops the whole run, as Qt Test skips the remaining cases when
        // initTestCase fails.
        QVERIFY2(m_sink.start(KSTest::SmtpSink::Options(), &error), qPrintable(error));
        // A fixed serial keeps the results independent of the machine running the tests.
        KS::setMachineSerialSource([] { return QString("SERIAL-1"); });
    }

    // Runs before every case and every data row. The list path must be set again each time because
    // detectedAccountsWhenNoProvider points it at a file that does not exist.
    void init()
    {
        KS::appSettings().clear();
        KS::detail::resetValidationMailSent();
        setMailConfigsPath(":/mailconfigs.xml");
    }

    // An empty provider means that no list entry may match the address.
    void providerLookup_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("provider");
        // clang-format off
        QTest::newRow("gmail com")            << "ann@gmail.com"       << "gmail";
        // Matching ignores case, yet providerLookup also expects the address back exactly as
        // typed, in capitals.
        QTest::newRow("capitals")             << "ANN@GMAIL.COM"       << "gmail";
        // What follows the provider name matters: gmail accepts "com" but not "fr", whereas
        // outlook accepts "fr".
        QTest::newRow("gmail fr")             << "ann@gmail.fr"        << "";
        QTest::newRow("outlook any rest")     << "ann@outlook.fr"      << "outlook";
        // Everything after the first dot of the domain counts as one rest, here "co.uk". By the
        // same rule "com.fr" in the next row is not "com", so gmail does not match.
        QTest::newRow("hotmail two labels")   << "ann@hotmail.co.uk"   << "hotmail";
        QTest::newRow("three labels")         << "ann@gmail.com.fr"    << "";
        // From here on the addresses lack a part the look-up needs: the at sign, the dot after it,
        // the name before that dot, or the rest after it.
        QTest::newRow("no at sign")           << "ann.gmail.com"       << "";
        QTest::newRow("no dot after at")      << "ann@gmail"           << "";
        QTest::newRow("empty domain")         << "ann@.com"            << "";
        QTest::newRow("empty rest")           << "ann@gmail."          << "";
        // clang-format on
    }

    void providerLookup()
    {
        QFETCH(QString, address);
        QFETCH(QString, provider);
        // No detected accounts are passed, so a result can come only from the provider list.
        const KS::MailAccount account = findProviderAccount(address, {});
        QCOMPARE(account.displayName, provider);
        QCOMPARE(account.address, provider.isEmpty() ? QString() : address);
    }

    void gmailConfiguration()
    {
        // The string is host, the address three times, then two numbers. The second check shows
        // their order: the arguments 1 and 465 become the fifth and sixth fields.
        QCOMPARE(findProviderAccount("ann@gmail.com", {}).config,
                 QStringLiteral("smtp.gmail.com;ann@gmail.com;ann@gmail.com;ann@gmail.com;2;587"));
        QCOMPARE(formatProviderConfig("h", "a@b.c", 1, 465), QStringLiteral("h;a@b.c;a@b.c;a@b.c;1;465"));
    }

    // Without a list, the detected accounts of the same address: type 6 first.
    void detectedAccountsWhenNoProvider()
    {
        // The new directory is empty, so missing.xml does not exist and the look-up has to fall
        // back on the detected accounts.
        QTemporaryDir dir;
        setMailConfigsPath(dir.filePath("missing.xml"));
        std::vector<KS::MailAccount> detected(3);
        // Bob's entry comes first and has type 6, but its address differs, so it must never win.
        // For ann, Native is chosen although Plain stands before it, because type 6 outranks
        // position.
        detected[0] = {"Other", "bob@gmail.com", "x", 6};
        detected[1] = {"Plain", "ann@gmail.com", "p", 0};
        detected[2] = {"Native", "ann@gmail.com", "n", 6};
        QCOMPARE(findProviderAccount("ann@gmail.com", detected).displayName, QStringLiteral("Native"));
        // Removes Native, leaving the type 0 entry as the only one for ann; it is then accepted.
        detected.pop_back();
        QCOMPARE(findProviderAccount("ann@gmail.com", detected).displayName, QStringLiteral("Plain"));
        QCOMPARE(findProviderAccount("zed@gmail.com", detected).displayName, QString());
    }

    void readerTakesEveryChildOfTheRoot()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("list.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The two children have different tag names, since the reader must not depend on them. The
        // second has an empty port and no ssl attribute, and both must read as 0.
        file.write(
            "<x><a name=\"one\" suffix=\"*\" host=\"h1\" port=\"25\"/><b name=\"two\" port=\"\"/></x>");
        // Closing flushes the buffered text to disk before the reader opens the same path.
        file.close();
        CMailConfigsReader reader;
        QCOMPARE(reader.parseFile(file.fileName()), 0);
        QCOMPARE(int(reader.providers.size()), 2);
        QCOMPARE(reader.providers[0].host, QStringLiteral("h1"));
        QCOMPARE(reader.providers[0].port, 25);
        QCOMPARE(reader.providers[1].name, QStringLiteral("two"));
        QCOMPARE(reader.providers[1].port, 0);
        QCOMPARE(reader.providers[1].ssl, 0);
    }

    void okSavesTheKeys()
    {
        // Stored before the dialog is built, so that its server field can show the value on
        // opening.
        KS::appSettings().setValue("SMTP Server", "mail.example.org");
        CDlgEmailConfig dialog;
        QCOMPARE(dialog.typeCombo()->currentIndex(), 0);
        QCOMPARE(dialog.formLayout()->rowCount(), 6);
        auto* server =
            qobject_cast<QLineEdit*>(dialog.formLayout()->itemAt(1, QFormLayout::FieldRole)->widget());
        QVERIFY(server);
        QCOMPARE(server->text(), QStringLiteral("mail.example.org"));
        QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
        bool passwordRow = false;
        // The password field is recognised by its echo mode alone, wherever it sits in the form.
        for (QLineEdit* edit : edits)
            passwordRow = passwordRow || edit->echoMode() == QLineEdit::PasswordEchoOnEdit;
        QVERIFY(passwordRow);
        dialog.addressEdit()->setText("ann@example.org");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("mail_settings_dialog")));
        // The button is found by its English text, which relies on the language set in
        // initTestCase.
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == "OK")
                button->click();
        }
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(KS::appSettings().value("Message Type").toInt(), 0);
        QCOMPARE(KS::appSettings().value("Return Address").toString(), QStringLiteral("ann@example.org"));
    }

    void cancelWritesNothing()
    {
        CDlgEmailConfig dialog;
        dialog.addressEdit()->setText("ann@example.org");
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == "Cancel")
                button->click();
        }
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // init emptied the settings, so either key being present would mean that the dialog had
        // written it.
        QVERIFY(!KS::appSettings().contains("Message Type"));
        QVERIFY(!KS::appSettings().contains("Return Address"));
    }

    void validationMailIsDelivered()
    {
        QSettings& s = KS::appSettings();
        s.setValue("SMTP Server", "127.0.0.1");
        s.setValue("SMTP Port", m_sink.port());
        s.setValue("SMTP SSL Mode", 0);
        s.setValue("User GUID", "{guid}");
        // The server is shared by the whole class, so the wait below is for one message more than
        // it already holds, not for a fixed total.
        const int before = m_sink.messages().size();
        CDlgEmailConfig dialog;
        dialog.addressEdit()->setText("ann@example.org");
        QStringList shown;
        // Must be in place before the click, since the click brings up a modal box that would
        // otherwise wait for a user. Each widget handed over has to be a QDialog for the cast
        // below to hold.
        KSTest::ModalAnswerer answerer([&shown](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                shown << box->text();
            else if (auto* error = qobject_cast<KSUI::ErrorBox*>(w))
                shown << error->text();
            static_cast<QDialog*>(w)->accept();
        });
        dialog.findChild<QPushButton*>("sendValidation")->click();
        QVERIFY(m_sink.waitForMessages(before + 1));
        QCOMPARE(m_sink.messages().last().mailFrom, QStringLiteral("ann@example.org"));
        // Comparing the whole list also proves that exactly one box appeared, and so no error box
        // beside the notice.
        QCOMPARE(shown,
                 QStringList{"An email named « Korvane: settings test » has been sent to your email "
                             "address.\n\nOpen the file Answer.checkmail attached to this email to complete "
                             "your email address validation process."});
        // Sending the mail ends the dialog as OK does, with the accepted result.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(KS::appSettings().value("Message Type").toInt(), 0);
    }

private:
    // Members are destroyed in reverse order, so the server goes first, while this environment
    // still exists.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::SmtpSink m_sink;
};

QTEST_MAIN(TestEmailConfigDialog)
#include "tst_email_config_dialog.moc"
