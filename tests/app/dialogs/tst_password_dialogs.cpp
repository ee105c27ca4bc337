/*
 * Checks the two dialogs that make a user change a password or register an e-mail address. Fields
 * are filled directly and OK or Cancel is clicked, while a ModalAnswerer records the message boxes
 * that open and rejects them so that the click can return. No session is open here, so input that
 * passes the local checks ends in a request error, and the title of that box shows how far the
 * dialog got. The two dialogs differ on failure: the password one closes on OK, the e-mail one
 * stays open.
 */
#include "app/dialogs/password_dialogs.h"
#include "core/ui/error_box.h"
#include "support/widget_env.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using KS::MustChangePasswordDialog;
using KS::MustSetEmailDialog;

namespace {
// Title and text of one recorded box; the text stays empty for a window that is not an ErrorBox.
struct Shown
{
    QString title;
    QString text;
};

// The answerer keeps the pointer to the caller's list. Declare the list first and hold the
// returned object for as long as boxes may open.
std::unique_ptr<KSTest::ModalAnswerer> recordBoxes(QList<Shown>* shown)
{
    return std::make_unique<KSTest::ModalAnswerer>([shown](QWidget* modal) {
        auto* box = qobject_cast<KSUI::ErrorBox*>(modal);
        shown->append({modal->windowTitle(), box ? box->text() : QString()});
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
}
} // namespace

class TestPasswordDialogs : public QObject
{
    Q_OBJECT
private slots:
    void passwordChecks_data()
    {
        // The title names the check that stopped the input. An empty text means that only the
        // title is compared.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("empty new")        << "old" << ""    << ""    << "Empty password"        << "Input password is empty";
        // The comparison is case-sensitive, so "new" and "New" are a mismatch.
        QTest::newRow("mismatch")         << "old" << "new" << "New" << "Passwords mismatch"    << "Input password and confirmed password mismatch";
        QTest::newRow("unchanged")        << "old" << "old" << "old" << "Passwords not changed" << "Input password and old password are the same";
        // A change of letter case is a change: it goes on to the server's policy.
        QTest::newRow("case only")        << "old" << "OLD" << "OLD" << "Error getting password policy" << "";
        // An empty current password is not refused locally; it goes on as far as the policy
        // request.
        QTest::newRow("empty current")    << ""    << "new" << "new" << "Error getting password policy" << "";
        // clang-format on
    }
    void passwordChecks()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // The environment is declared before the dialog, so it is destroyed after it.
        KSTest::WidgetEnv env;
        MustChangePasswordDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("MustChangePasswordDialog"));
        dialog.currentPwd->setText(current);
        dialog.newPwd->setText(next);
        dialog.confirmNewPwd->setText(confirm);
        QList<Shown> shown;
        // Must be in place before the click, because the modal box opens inside it and would wait
        // for an answer.
        auto answerer = recordBoxes(&shown);
        dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted)); // OK closes whatever the outcome
        QVERIFY(!dialog.passwordChanged);
        // Checks stop at the first failure, so one click opens one box.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).title, title);
        if (!text.isEmpty()) // the policy request's own error otherwise: no session is open here
            QCOMPARE(shown.at(0).text, text);
    }

    void cancelSendsNothing()
    {
        KSTest::WidgetEnv env;
        MustChangePasswordDialog dialog;
        // Two equal, non-empty values would pass the local checks, so the absence of a box is due
        // to Cancel and not to the input.
        dialog.newPwd->setText(QStringLiteral("x"));
        dialog.confirmNewPwd->setText(QStringLiteral("x"));
        QList<Shown> shown;
        auto answerer = recordBoxes(&shown);
        dialog.buttonBox->button(QDialogButtonBox::Cancel)->click();
        QVERIFY(!dialog.passwordChanged);
        QVERIFY(shown.isEmpty());
        QCOMPARE(dialog.buttonBox->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }

    void emailForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // clang-format off
        QTest::newRow("plain")               << "jane.doe@example.org"  << true;
        // Letters are accepted in either case, in the name and in the domain.
        QTest::newRow("capitals")            << "JANE@EXAMPLE.COM"      << true;
        QTest::newRow("signs in local part") << "a_b%c+d-e@mail-1.io"   << true;
        QTest::newRow("four letters")        << "x@y.info"              << true;
        // The last part of the domain must have two to four letters: "io" and "info" pass,
        // "museum" and "z" do not.
        QTest::newRow("five letters")        << "x@y.museum"            << false;
        QTest::newRow("one letter")          << "x@y.z"                 << false;
        QTest::newRow("digits at the end")   << "x@y.123"               << false;
        // Surrounding spaces are not trimmed; they make the address invalid.
        QTest::newRow("spaces around")       << " x@y.org "             << false;
        QTest::newRow("no dot after at")     << "x@localhost"           << false;
        QTest::newRow("two at signs")        << "x@@y.org"              << false;
        QTest::newRow("empty")               << ""                      << false;
        // clang-format on
    }
    void emailForm()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // The check is static and works on text alone, so no dialog or widget environment is
        // needed.
        QCOMPARE(MustSetEmailDialog::looksLikeEmail(text), accepted);
    }

    void emailDialogStaysOpen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        // clang-format off
        QTest::newRow("bad form")        << "nope"          << "Invalid email address";
        // This address has a valid form, so the dialog sends its request, which fails without a
        // session.
        QTest::newRow("server refuses") << "jane@acme.org" << "Error changing user email";
        // clang-format on
    }
    void emailDialogStaysOpen()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        KSTest::WidgetEnv env;
        MustSetEmailDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("No email registered"));
        // The dialog is shown first so that isVisible can tell afterwards whether OK closed it.
        dialog.show();
        dialog.lineEdit->setText(text);
        QList<Shown> shown;
        auto answerer = recordBoxes(&shown);
        dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(dialog.isVisible());
        // Still 0 after OK: the dialog was not accepted, and the user can correct the address.
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).title, title);
        dialog.buttonBox->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestPasswordDialogs)
#include "tst_password_dialogs.moc"
