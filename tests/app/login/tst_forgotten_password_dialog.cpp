/*
 * Checks that the forgotten password dialog accepts OK only when both fields hold something.
 * Errors are not shown in a box here: they pass through the environment's ErrorManager, whose
 * signal the test turns into a list of texts. A row with an expected message must leave the dialog
 * open, one without must accept it silently.
 */
#include "app/login/forgotten_password_dialog.h"
#include "core/error/error_manager.h"
#include "support/widget_env.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace KSUI;

class TestForgottenPasswordDialog : public QObject
{
    Q_OBJECT
private slots:
    void forgottenPasswordDialogChecksFields_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("both empty")      << ""    << ""        << "Missing user name.";
        QTest::newRow("email empty")     << "bob" << ""        << "Missing email.";
        // Fields are not trimmed, so spaces count as filled in.
        QTest::newRow("spaces count")    << "  "  << " "       << "";
        QTest::newRow("filled")          << "bob" << "b@x.org" << "";
        // clang-format on
    }
    void forgottenPasswordDialogChecksFields()
    {
        QFETCH(QString, user);
        QFETCH(QString, email);
        QFETCH(QString, message);
        KSTest::WidgetEnv env;
        QStringList shown;
        // takeAll empties the manager as it reads, so a handled error does not linger for later.
        connect(&env.errors, &KS::ErrorManager::errorTriggered, this,
                [&] { shown << KS::ErrorManager::errorText(env.errors.takeAll().value(0)); });
        ForgottenPasswordDialog dialog(QStringLiteral("Acme"));
        dialog.userNameEdit->setText(user);
        dialog.emailEdit->setText(email);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
        if (message.isEmpty()) {
            QCOMPARE(accepted.count(), 1);
            QVERIFY(shown.isEmpty());
        } else {
            QCOMPARE(accepted.count(), 0);
            // With both fields empty just the user name is reported, so one message at a time
            // appears.
            QCOMPARE(shown, QStringList{message});
        }
    }
};

QTEST_MAIN(TestForgottenPasswordDialog)
#include "tst_forgotten_password_dialog.moc"
