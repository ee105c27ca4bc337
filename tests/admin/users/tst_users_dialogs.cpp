// The users dialog, the user form and the rights per model against the
// loopback stand-in: what each sends, who may do what, and where a password may go.
#include "admin/admin.h"
#include "admin/users/user_dialog.h"
#include "admin/users/user_rights_model_dialog.h"
#include "admin/users/users_delegate.h"
#include "admin/users/users_dialog.h"
#include "admin/users/users_table_model.h"
#include "admin/users/users_table_widget.h"
#include "app/dialogs/admin_dialogs.h"
#include "app/shell/ks_main_window.h"
#include "app/startup.h"
#include "core/localization/translations.h"
#include "core/log/logger.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/list_commands.h"
#include "protocol/logon/ks_command_logon.h"
#include "protocol/session/session_manager.h"
#include "support/fit_check.h"
#include "support/modal_steps.h"
#include "support/protocol_env.h"
#include "support/standin_script.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/table_width.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTranslator>
#include <QtTest>

namespace {

QByteArray userItem(int id, const char* login, const char* first, const char* last, int privilege,
                    bool locked, const char* lastLogin, int logins)
{
    return QStringLiteral(
               "<Item><UId>%1</UId><Login>%2</Login><Firstname>%3</Firstname><Lastname>%4</Lastname>"
               "<EMail>%2@example.org</EMail><Privilege>%5</Privilege><Locked>%6</Locked>"
               "<MustChangePwd>1</MustChangePwd><Identifier>ID-%1</Identifier>"
               "<DateLastLogin>%7</DateLastLogin><NbLogins>%8</NbLogins></Item>")
        .arg(id)
        .arg(QLatin1String(login), QLatin1String(first), QLatin1String(last))
        .arg(privilege)
        .arg(locked ? 1 : 0)
        .arg(QLatin1String(lastLogin))
        .arg(logins)
        .toUtf8();
}

// Four users, not in login order: zoe (locked), admin, bob (privilege 7), carl.
QByteArray userList(bool zoeLocked = true)
{
    // The number after OK is the count of items and has to follow the list. Sorted by login the
    // rows are admin 0, bob 1, carl 2 and zoe 3, and the tests address cells by these numbers. The
    // login counts 9, 12, 100 and 3 are picked so that sorting them as text gives a different
    // order from sorting them as numbers.
    return "OK\t4\t<Users>" + userItem(4, "zoe", "Zoe", "Zed", 2, zoeLocked, "2026-03-01T08:00:00", 9) +
           userItem(1, "admin", "Ada", "Admin", 4, false, "2026-01-20T10:00:00", 12) +
           userItem(2, "bob", "Bob", "Odd", 7, false, "2025-12-31T23:00:00", 100) +
           userItem(3, "carl", "Carl", "Count", 1, false, "", 3) + "</Users>";
}

QString element(const QString& document, const QString& name)
{
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(name));
    const QRegularExpressionMatch match = re.match(document);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<none>");
}

// Reads the display text row by row in the order of the model it is given. Passing the model of
// the table itself therefore gives the order on screen, after sorting.
QStringList columnTexts(const QAbstractItemModel* model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Replaces the whole user list of the session manager with a single user whose login is the one
// useInstance puts in the session. The dialogs take the rights of the current user from there, so
// a test for a lower privilege calls this before it builds a dialog and after any useInstance,
// which sets 4 again.
void setCurrentUserPrivilege(int privilege)
{
    KS::CKsUserList users;
    KS::CKsUser me;
    me.setId(1);
    me.setLogin(QStringLiteral("admin"));
    me.setPrivilege(privilege);
    users.users << me;
    CSessionManager::instance()->setUsers(users);
}

} // namespace

// The tests tell the requests apart by command code: 1060 reads the users, 1061 the rights, 1062
// inserts, 1063 deletes, 1064 edits, 1065 saves rights and 1106 unlocks. In a received request,
// field 2 is the user id and field 3 the document, except for an insert, which has no id yet and
// carries its document in field 2.
class TestUsersDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Builds what all the tests share: the widget environment first, then the main window, then
    // the running server with a session and a vault on it. cleanupTestCase takes this down with
    // the window going before the environment.
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        // The shell takes queued errors first, as in the application.
        m_window = std::make_unique<KsMainWindow>();
        QVERIFY(m_server.start());
        useInstance(KSTest::ProtocolEnv::httpInstance(m_server));
        // The folder lies under KS_TEST_BUILD_DIR, or under the temporary directory when that
        // variable is not set. mkpath also succeeds when the folder is already there.
        QDir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()))
            .mkpath(QStringLiteral("screenshots/admin-users"));
    }
    // Runs before each test and before each data row. The scripted answers stay on the shared
    // server from one test to the next, so every answer that a test replaces with a refusal is put
    // back here. Code 1061 is not among them: a test that opens the rights on this server scripts
    // its own answer.
    void init()
    {
        m_env->errors.clear();
        m_server.clearLog();
        m_server.script(1060, userList());
        // Project names for the rights per model.
        m_server.script(1115, "OK\t1\t<L><P><Id>101</Id><Name>Retail</Name></P></L>");
        m_server.script(1125, "OK\t1\t<L><P><Id>101</Id><Name>Retail</Name></P></L>");
        for (int code : {1062, 1063, 1064, 1065, 1106})
            m_server.script(code, "OK");
        setCurrentUserPrivilege(4);
    }
    // Qt Test calls this after a failed test too, so a test may point the session at a stopped
    // server, another host or the demo without putting it back itself.
    void cleanup() { useInstance(KSTest::ProtocolEnv::httpInstance(m_server)); }
    void cleanupTestCase()
    {
        // The vault was created with the addresses of m_session and m_manager, so it goes first,
        // while both still exist.
        KS::destroyDataVault();
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_server.stop();
        m_window.reset();
        m_env.reset();
    }

    void usersAreListedSortedWithTheirColumns()
    {
        KSUI::UsersDialog dialog;
        const QAbstractItemModel* shown = dialog.table()->model();
        // No sort has been asked for yet, so this also checks that the dialog opens sorted by
        // login although the server sent zoe first.
        QCOMPARE(columnTexts(shown, 0), (QStringList{"admin", "bob", "carl", "zoe"}));
        // A privilege outside 0 to 4 has no licence name.
        QCOMPARE(columnTexts(shown, 1), (QStringList{"Administrator", "", "Validator", "Manager"}));
        // Column 7 is the locked state, given as a check state, and row 3 is zoe, the only locked
        // user of the four.
        QCOMPARE(shown->index(3, 7).data(Qt::CheckStateRole).toBool(), true);
        // Column 0 carries the whole user record under Qt::UserRole, which is how other code gets
        // from a row to its user.
        QCOMPARE(shown->index(0, 0).data(Qt::UserRole).value<KS::CKsUser>().id(), KS::KsId(1));
        // Dates sort as dates, counts as numbers.
        dialog.table()->sortByColumn(5, Qt::AscendingOrder);
        // Carl has never logged on, and his empty date comes before all others; then follow
        // December 2025, January 2026 and March 2026.
        QCOMPARE(columnTexts(shown, 0), (QStringList{"carl", "bob", "admin", "zoe"}));
        dialog.table()->sortByColumn(6, Qt::DescendingOrder);
        // The counts descend as 100, 12, 9, 3. Compared as text they would descend as 9, 3, 12,
        // 100 and put zoe first.
        QCOMPARE(columnTexts(shown, 0), (QStringList{"bob", "admin", "zoe", "carl"}));
        dialog.table()->sortByColumn(0, Qt::AscendingOrder);

        QVERIFY(dialog.addButton());
        QVERIFY(!dialog.table()->isColumnHidden(8));
        dialog.resize(1200, 360);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("admin-users/users_dialog")));
        // Every e-mail and every header title shows whole.
        QTableView* table = dialog.table();
        const QFontMetrics metrics(table->font());
        for (int row = 0; row < shown->rowCount(); ++row) {
            for (int column : {1, 4}) {
                const QString text = shown->index(row, column).data().toString();
                // The comparison is strict because a column exactly as wide as its text would
                // leave no room for the margins of the cell.
                QVERIFY2(table->columnWidth(column) > metrics.horizontalAdvance(text), qPrintable(text));
            }
        }
        // With the table in wholeWidth, the check covers its full width as well as the single
        // texts. unfitTexts returns one entry per fault, so an empty list is a pass and the joined
        // list is the failure message.
        KSTest::FitOptions whole;
        whole.wholeWidth << table;
        const QStringList unfit = KSTest::unfitTexts(&dialog, whole);
        QVERIFY2(unfit.isEmpty(), qPrintable(KSTest::joinedFaults(unfit)));
    }

    void lockAndUnlockGoThroughTheServer()
    {
        KSUI::UsersDialog dialog;
        dialog.resize(1200, 360);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableView* view = dialog.table();
        // Row 2 is carl (unlocked): a release on the square locks him with the whole record.
        m_server.script(1060, userList());
        // visualRect answers in viewport coordinates and may lie outside the visible part. The
        // cell is scrolled into view first, otherwise the click would miss it.
        view->scrollTo(view->model()->index(2, 7));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(2, 7)).center());
        // Locking has no command of its own: it is an ordinary edit that sends the complete record
        // with Locked set to 1. The login and e-mail are compared to show that the other values
        // travel along and are not blanked.
        const QList<KSTest::ReceivedRequest> edits = m_server.requestsOf(1064);
        QCOMPARE(edits.size(), 1);
        const QString record = edits.first().fields.value(3);
        QCOMPARE(edits.first().fields.value(2), QStringLiteral("3"));
        QCOMPARE(element(record, "Login"), QStringLiteral("carl"));
        QCOMPARE(element(record, "Locked"), QStringLiteral("1"));
        QCOMPARE(element(record, "EMail"), QStringLiteral("carl@example.org"));
        QCOMPARE(m_server.requestsOf(1106).size(), 0);

        // zoe is locked: unlocking sends her id alone.
        m_server.clearLog();
        view->scrollTo(view->model()->index(3, 7));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(3, 7)).center());
        // Unlocking uses its own command with just the id, then reads the list again. The log was
        // cleared before the click, so the single 1060 here is that reload and not the read made
        // on opening.
        QCOMPARE(m_server.requestsOf(1106).size(), 1);
        QCOMPARE(m_server.requestsOf(1106).first().fields.value(2), QStringLiteral("4"));
        QCOMPARE(m_server.requestsOf(1064).size(), 0);
        QCOMPARE(m_server.requestsOf(1060).size(), 1);

        // Outside column 7 a release on the centred square changes nothing.
        m_server.clearLog();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(2, 4)).center());
        // The total count is checked rather than single codes, so that not even a reload of the
        // list goes unnoticed.
        QCOMPARE(m_server.requestCount(), 0);
    }

    void aRefusedLockShowsTheServersState()
    {
        KSUI::UsersDialog dialog;
        dialog.resize(1200, 360);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        m_server.script(1106, "ERR\t2001\tNot allowed");
        // With no steps given, this handles the message boxes that appear and keeps their texts in
        // boxes. It has to exist before the click that causes one.
        KSTest::ModalSteps steps({});
        QTableView* view = dialog.table();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(3, 7)).center());
        // The error reaches the shell through a queue, so the box can come up after mouseClick has
        // returned. The wait keeps the event loop running until it does.
        QTRY_COMPARE_WITH_TIMEOUT(steps.boxes.size(), 1, 5000);
        QVERIFY2(steps.boxes.first().startsWith(QStringLiteral("Error: ")), qPrintable(steps.boxes.first()));
        // The list came back from the server: zoe is still locked.
        QCOMPARE(view->model()->index(3, 0).data().toString(), QStringLiteral("zoe"));
        QCOMPARE(view->model()->index(3, 7).data(Qt::CheckStateRole).toBool(), true);
    }

    // The server goes away after the list was read: a lock that cannot be sent
    // says so once, not once more for the list it could not read again.
    void aLockWithTheServerAwayShowsOneBox()
    {
        // A server of its own is used so that it can be stopped without touching m_server. It has
        // to be running while the dialog is built, because the constructor reads the list, and is
        // stopped only then.
        KSTest::StandInServer gone;
        gone.script(1060, userList());
        QVERIFY(gone.start());
        useInstance(KSTest::ProtocolEnv::httpInstance(gone));
        KSUI::UsersDialog dialog;
        dialog.resize(1200, 360);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        gone.stop();
        KSTest::ModalSteps steps({});
        QTableView* view = dialog.table();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(3, 7)).center());
        QTRY_COMPARE_WITH_TIMEOUT(steps.boxes.size(), 1, 10000);
        // One more round of events gives a second box the chance to appear. Without it the
        // comparison of the whole list could pass too early.
        QCoreApplication::processEvents();
        QCOMPARE(steps.boxes,
                 QStringList{QStringLiteral("Error: The server of instance test cannot be reached.")});
    }

    void aManagerCannotAddLockRemoveNorSave()
    {
        // Set before the dialog is built, as the constructor decides on the add button and on
        // column 8. With 3 there is no button object at all, whereas init leaves 4, which has one.
        setCurrentUserPrivilege(3);
        KSUI::UsersDialog dialog;
        QVERIFY(!dialog.addButton());
        QVERIFY(dialog.table()->isColumnHidden(8));
        QAbstractItemModel* shown = dialog.table()->model();
        QVERIFY(!(shown->index(0, 7).flags() & Qt::ItemIsUserCheckable));
        // The flags only keep the view from offering the change. Calling setData directly shows
        // that the model refuses it as well and reports false.
        QVERIFY(!shown->setData(shown->index(0, 7), true, Qt::CheckStateRole));
        // No menu on a right click.
        dialog.resize(1200, 360);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // sendEvent delivers the event at once, so a menu would open inside that call. It would
        // then be listed in unexpected, as no step is given for it.
        KSTest::ModalSteps steps({});
        const QPoint inRow = dialog.table()->visualRect(shown->index(1, 0)).center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, inRow,
                                    dialog.table()->viewport()->mapToGlobal(inRow));
        QApplication::sendEvent(dialog.table()->viewport(), &menuEvent);
        QVERIFY(steps.unexpected.isEmpty());
        m_server.clearLog();
        // Saving without the right sends no edit but still closes the dialog.
        dialog.save();
        QCOMPARE(m_server.requestsOf(1064).size(), 0);
        QVERIFY(!dialog.isVisible());
    }

    void theContextMenuEditsTheRowsUser()
    {
        KSUI::UsersDialog dialog;
        dialog.resize(1200, 360);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QString title;
        // The steps are used up in order, first the menu and then the form it opens. They are set
        // up beforehand because sendEvent returns only after both have closed; done() then tells
        // that neither was left over.
        KSTest::ModalSteps steps(
            {[](QWidget* menu) { KSTest::chooseMenuAction(menu, QStringLiteral("Edit")); },
             [&](QWidget* modal) {
                 auto* form = qobject_cast<KSUI::UserDialog*>(modal);
                 QVERIFY(form);
                 title = form->windowTitle();
                 form->lastNameEdit()->setText(QStringLiteral("Counter"));
                 form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
             }});
        const QPoint inRow = dialog.table()->visualRect(dialog.table()->model()->index(2, 1)).center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, inRow,
                                    dialog.table()->viewport()->mapToGlobal(inRow));
        QApplication::sendEvent(dialog.table()->viewport(), &menuEvent);
        QVERIFY(steps.done());
        QCOMPARE(title, QStringLiteral("Editing user: carl Carl Count"));
        const QList<KSTest::ReceivedRequest> edits = m_server.requestsOf(1064);
        QCOMPARE(edits.size(), 1);
        QCOMPARE(element(edits.first().fields.value(3), "Lastname"), QStringLiteral("Counter"));
        // The must-change flag and the privilege come from the record.
        QCOMPARE(element(edits.first().fields.value(3), "MustChangePwd"), QStringLiteral("1"));
        QCOMPARE(element(edits.first().fields.value(3), "Privilege"), QStringLiteral("1"));
        QCOMPARE(element(edits.first().fields.value(3), "CypheredPwd"), QStringLiteral("<none>"));
        // Opening and the reload after the edit.
        QCOMPARE(m_server.requestsOf(1060).size(), 2);
    }

    void deletingAUserAsksByLogin_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deletingAUserAsksByLogin()
    {
        QFETCH(bool, yes);
        KSUI::UsersDialog dialog;
        QString text;
        KSTest::ModalSteps steps({[&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            text = box->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        }});
        // The call is made directly with the cell in column 8 of zoe's row. The question opens and
        // is answered inside it, so text is already filled when it returns.
        dialog.removeRow(dialog.table()->model()->index(3, 8));
        QCOMPARE(text, QStringLiteral("Are you sure you want to delete the user : zoe"));
        // Yes sends exactly one delete with the id of the row; No sends none.
        QCOMPARE(m_server.requestsOf(1063).size(), yes ? 1 : 0);
        if (yes)
            QCOMPARE(m_server.requestsOf(1063).first().fields.value(2), QStringLiteral("4"));
    }

    void addingAUserSendsThePasswordOnceAndForgetsIt()
    {
        KSUI::UsersDialog dialog;
        QPointer<KSUI::UserDialog> form;
        // The form can be filled with a password here because the server is on a loopback host; on
        // an unencrypted connection to another host the field is disabled.
        KSTest::ModalSteps steps({[&](QWidget* modal) {
            form = qobject_cast<KSUI::UserDialog*>(modal);
            QVERIFY(form);
            QVERIFY(form->passwordEdit()->isEnabled());
            form->loginEdit()->setText(QStringLiteral("dora"));
            form->passwordEdit()->setText(QStringLiteral("S3cret-Typed!"));
            // The position in the box is the privilege itself: index 2 is expected as Privilege 2
            // in the document below.
            form->privilegeCombo()->setCurrentIndex(2);
            form->resize(360, form->sizeHint().height());
            QVERIFY(KSTest::saveScreenshot(form, QStringLiteral("admin-users/user_dialog_new")));
            form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }});
        QTest::mousePress(dialog.addButton(), Qt::LeftButton);
        QTest::mouseRelease(dialog.addButton(), Qt::LeftButton);
        QVERIFY(steps.done());
        const QList<KSTest::ReceivedRequest> inserts = m_server.requestsOf(1062);
        QCOMPARE(inserts.size(), 1);
        const QString document = inserts.first().fields.value(2);
        QCOMPARE(element(document, "Login"), QStringLiteral("dora"));
        QCOMPARE(element(document, "Privilege"), QStringLiteral("2"));
        // Two checks are needed: the first shows that a password was sent in its ciphered element,
        // the second that the typed text stands nowhere in the document.
        QVERIFY(element(document, "CypheredPwd") != QStringLiteral("<none>"));
        QVERIFY(!document.contains(QStringLiteral("S3cret-Typed!")));
        QCOMPARE(m_server.requestsOf(1060).size(), 2);
    }

    void theRecordForgetsItsPasswordAndTheLogNeverHoldsIt()
    {
        // Both commands are refused on purpose, so that the password is seen to be cleared on the
        // failing path too, for an insert with id 0 and for an edit with id 3.
        m_server.script(1062, "ERR\t3005\tLogin already used");
        m_server.script(1064, "ERR\t3006\tRefused");
        for (bool insert : {true, false}) {
            KS::CKsUser user;
            user.setId(insert ? 0 : 3);
            user.setLogin(QStringLiteral("carl"));
            user.setPassword(QStringLiteral("Log-Me-Not-42"));
            // The record is passed by reference and comes back without its password even though
            // the call failed. A caller that wants to try again has to set it anew.
            QVERIFY(!KSUI::sendUserRecord(user, insert, KSUI::LogonScope()));
            QVERIFY(user.password().isEmpty());
        }
        QCOMPARE(m_server.requestsOf(1062).size(), 1);
        QCOMPARE(m_server.requestsOf(1064).size(), 1);
        const QString cipher = element(m_server.requestsOf(1064).first().fields.value(3), "CypheredPwd");
        // The two refusals have queued their errors. They are expected here and are dropped so
        // that the shell does not show them later.
        m_env->errors.clear();
        QFile log(KS::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        // The refusal has to be in the log first. This proves that these calls were logged, and
        // that the two checks for absence below look at the right file.
        QVERIFY(logged.contains("Login already used"));
        QVERIFY(!logged.contains("Log-Me-Not-42"));
        QVERIFY(!logged.contains(cipher.toUtf8()));

        KSUI::UserDialog form{KSUI::LogonScope()};
        form.passwordEdit()->setText(QStringLiteral("typed"));
        form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        // Accepting the form keeps the password in its record so that the caller can send it. The
        // caller then has to call clearPassword, which empties both the record and the input
        // field.
        QCOMPARE(form.user().password(), QStringLiteral("typed"));
        form.clearPassword();
        QVERIFY(form.passwordEdit()->text().isEmpty());
        QVERIFY(form.user().password().isEmpty());
    }

    void aPasswordNeverTravelsInClear()
    {
        // A plain http:// instance on another host: nothing goes out at all.
        KS::KsInstanceParams plain = KSTest::ProtocolEnv::httpInstance(m_server);
        plain.url = QStringLiteral("http://192.0.2.10/ks");
        useInstance(plain);
        KS::CKsUser user;
        user.setId(3);
        user.setLogin(QStringLiteral("carl"));
        user.setPassword(QStringLiteral("secret"));
        QVERIFY(!KSUI::sendUserRecord(user, false, KSUI::LogonScope()));
        // Exactly one error is queued and it is read straight away, before the event loop lets the
        // shell take it.
        QCOMPARE(m_env->errors.snapshot().size(), 1);
        QCOMPARE(m_env->errors.snapshot().first().message,
                 QStringLiteral("A password is sent only over an encrypted connection; nothing was sent."));
        KSUI::UserDialog form{KSUI::LogonScope()};
        QVERIFY(!form.passwordEdit()->isEnabled());
        // Disabling a field stops typing but not setText. The text gets in this way, and the check
        // after OK shows that the form leaves it out of the record by itself.
        form.passwordEdit()->setText(QStringLiteral("typed anyway"));
        form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QVERIFY(form.user().password().isEmpty());

        // User administration warns first there; No opens nothing.
        QString question;
        KSTest::ModalSteps no({[&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            question = box->text();
            box->button(QMessageBox::No)->click();
        }});
        // The answer No makes the function return false, which is the sign for the caller not to
        // open anything.
        QVERIFY(!KSUI::confirmUserAdministrationTransport(nullptr));
        QVERIFY(question.contains(QStringLiteral("unencrypted connection")));

        // https:// and loopback hosts are not asked about.
        for (const char* url : {"https://192.0.2.10/ks", "http://localhost:8080/ks", "http://[::1]/ks"}) {
            plain.url = QString::fromLatin1(url);
            useInstance(plain);
            // The only step was used up by the question above, so true has to come back here
            // without a box. The address serves as the failure message to show which case broke.
            QVERIFY2(KSUI::confirmUserAdministrationTransport(nullptr), url);
        }
        KS::KsInstanceParams tcp = KSTest::ProtocolEnv::tcpInstance(m_server);
        // The host is moved off loopback first, as a loopback host would count as confidential
        // whatever securityMode says. What remains is decided by securityMode alone: off is
        // refused, on is accepted.
        tcp.server = QStringLiteral("192.0.2.10");
        QVERIFY(!KS::isConfidentialTransport(tcp));
        tcp.securityMode = true;
        QVERIFY(KS::isConfidentialTransport(tcp));
    }

    void theUserFormShowsTheRecord_data()
    {
        QTest::addColumn<int>("privilege");
        QTest::addColumn<bool>("mustChange");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("saved");
        QTest::newRow("developer who must change") << 3 << true << "Developer" << 3;
        QTest::newRow("admin") << 4 << false << "Admin" << 4;
        // A privilege without an entry in the box falls back to the first one. Opening such a
        // record and pressing OK therefore changes it: 9 goes in and 0 is saved.
        QTest::newRow("unknown privilege") << 9 << false << "Replier" << 0;
    }
    void theUserFormShowsTheRecord()
    {
        QFETCH(int, privilege);
        QFETCH(bool, mustChange);
        QFETCH(QString, shown);
        QFETCH(int, saved);
        KS::CKsUser user;
        user.setLogin(QStringLiteral("carl"));
        user.setEMail(QStringLiteral("carl@example.org"));
        user.setPrivilege(privilege);
        user.setMustChangePwd(mustChange);
        KSUI::UserDialog form(user, KSUI::LogonScope(), nullptr);
        QCOMPARE(form.privilegeCombo()->currentText(), shown);
        QCOMPARE(form.mustChangeBox()->isChecked(), mustChange);
        QVERIFY(form.passwordEdit()->text().isEmpty());
        // Characters that cannot make an address are not typed in.
        form.emailEdit()->clear();
        // Key clicks are used because input filtering applies to typed characters; setText would
        // bypass a validator. The space and the comma are dropped one by one and the rest is kept.
        QTest::keyClicks(form.emailEdit(), QStringLiteral("a b,c@d.org"));
        QCOMPARE(form.emailEdit()->text(), QStringLiteral("abc@d.org"));
        form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.user().privilege(), saved);
        QCOMPARE(form.user().mustChangePwd(), mustChange);
        // The form works on its own copy, so the record handed to it still has the old address
        // after the edit was accepted.
        QCOMPARE(user.email(), QStringLiteral("carl@example.org"));
        if (QTest::currentDataTag() == QByteArray("developer who must change")) {
            form.setWindowTitle(QStringLiteral("Editing user: carl Carl Count"));
            form.resize(360, form.sizeHint().height());
            QVERIFY(KSTest::saveScreenshot(&form, QStringLiteral("admin-users/user_dialog_edit")));
        }
    }

    void rightsPerModelAreReadEditedAndSaved()
    {
        // Carl starts with group 22 on model 201 and group 21 on model 202. The groups become
        // columns in the order of the answer, after two leading columns: Managers (21) is column 2
        // and Viewers (22) column 3, which makes the four columns checked below.
        m_server.script(
            1061,
            "OK\t1\t<Rights><Models><Model MId=\"201\" ProjectId=\"101\" Type=\"0\">Satisfaction</Model>"
            "<Model MId=\"202\" ProjectId=\"101\" Type=\"0\">Visits</Model></Models>"
            "<Groups><Group GId=\"21\" Rights=\"0\" Privilege=\"2\"><Name>Managers</Name></Group>"
            "<Group GId=\"22\" Rights=\"0\" Privilege=\"1\"><Name>Viewers</Name></Group></Groups>"
            "<UserRights><Model MId=\"201\"><Group GId=\"22\"/></Model>"
            "<Model MId=\"202\"><Group GId=\"21\"/></Model></UserRights></Rights>");
        KS::CKsUser carl;
        carl.setId(3);
        KSUI::UserRightsModelDialog dialog(carl, KSUI::LogonScope(), nullptr);
        QVERIFY(dialog.loaded());
        QAbstractItemModel* shown = dialog.view()->model();
        QCOMPARE(shown->columnCount(), 4);
        QCOMPARE(shown->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Model"));
        QCOMPARE(shown->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Viewers"));
        QCOMPARE(columnTexts(shown, 1), (QStringList{"Satisfaction", "Visits"}));
        QCOMPARE(shown->index(0, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The same cell also answers under a second role with a text, here "False", as Carl does
        // not have Managers on Satisfaction.
        QCOMPARE(shown->index(0, 2).data(UserRightsRole).toString(), QStringLiteral("False"));
        // A name cell does not toggle.
        QVERIFY(!shown->setData(shown->index(0, 1), Qt::Checked, Qt::CheckStateRole));
        // Satisfaction: Viewers off, Managers on; Visits: Managers off, so it is left out.
        QVERIFY(shown->setData(shown->index(0, 3), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(shown->setData(shown->index(0, 2), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(shown->setData(shown->index(1, 2), Qt::Unchecked, Qt::CheckStateRole));
        dialog.resize(800, 400);
        dialog.setWindowTitle(QStringLiteral("Rights for user: carl Carl Count"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("admin-users/user_rights_dialog")));
        dialog.buttons()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QList<KSTest::ReceivedRequest> saves = m_server.requestsOf(1065);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.first().fields.value(2), QStringLiteral("3"));
        // Model 201 changed from group 22 to group 21. Model 202 lost its only group, so it has no
        // element here; a model without groups is expressed by its absence.
        QVERIFY2(saves.first().fields.value(3).contains(
                     QStringLiteral("<Root><Model MId=\"201\"><Group GId=\"21\"/></Model></Root>")),
                 qPrintable(saves.first().fields.value(3)));
    }

    void rightsThatCouldNotBeReadCannotBeSaved()
    {
        m_server.script(1061, "ERR\t2001\tNo such user");
        KS::CKsUser carl;
        carl.setId(3);
        // Set up before the dialog, because the rights are read in its constructor and the error
        // box already appears there.
        KSTest::ModalSteps steps({});
        KSUI::UserRightsModelDialog dialog(carl, KSUI::LogonScope(), nullptr);
        // The failed read is the command's own report, through the shell.
        QCOMPARE(steps.boxes, QStringList{"Error: 2001 No such user"});
        m_env->errors.clear();
        QVERIFY(!dialog.loaded());
        QCOMPARE(dialog.view()->model()->rowCount(), 0);
        QVERIFY(!dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled());
        // Called directly to get round the disabled button: accept itself also has to refuse to
        // save when nothing was loaded, or empty rights would replace those on the server.
        dialog.accept();
        QCOMPARE(m_server.requestsOf(1065).size(), 0);
    }

    void aListThatCouldNotBeReadSaysWhy_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("shown");
        QTest::newRow("en") << "app_en"
                            << "Error: The server of instance test cannot be reached.";
        QTest::newRow("fr") << "app_fr"
                            << "Erreur: Le serveur de l'instance test est injoignable.";
    }
    void aListThatCouldNotBeReadSaysWhy()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, shown);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/translations/%1.qm").arg(catalogue)));
        // Installed before anything is reported, since a text is translated at the moment it is
        // built. The title "Error" and the sentence both have to come from the catalogue.
        QCoreApplication::installTranslator(&translator);
        // A stand-in started then stopped: nobody answers on its port any more.
        KSTest::StandInServer gone;
        QVERIFY(gone.start());
        useInstance(KSTest::ProtocolEnv::httpInstance(gone));
        gone.stop();
        KSTest::ModalSteps steps({});
        KSUI::UsersDialog dialog(nullptr);
        dialog.show();
        QTRY_COMPARE_WITH_TIMEOUT(steps.boxes.size(), 1, 10000);
        QCoreApplication::processEvents();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(steps.boxes, QStringList{shown});
        // Without a list there is nothing to save, so OK stays disabled.
        QVERIFY(!dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    }

    void aRefusedRightsSaveKeepsTheDialogOpen()
    {
        m_server.script(1061,
                        "OK\t1\t<Rights><Models><Model MId=\"201\" ProjectId=\"101\" Type=\"0\">S</Model>"
                        "</Models><Groups><Group GId=\"21\" Rights=\"0\"><Name>M</Name></Group></Groups>"
                        "<UserRights/></Rights>");
        m_server.script(1065, "ERR\t2001\tRefused");
        KS::CKsUser carl;
        carl.setId(3);
        KSUI::UserRightsModelDialog dialog(carl, KSUI::LogonScope(), nullptr);
        dialog.show();
        KSTest::ModalSteps steps({});
        dialog.accept();
        QTRY_COMPARE_WITH_TIMEOUT(steps.boxes.size(), 1, 5000);
        QVERIFY(steps.boxes.first().startsWith(QStringLiteral("Error: ")));
        // The dialog's own warning, not the shell's critical report.
        QCOMPARE(steps.criticalBoxes, 0);
        // The dialog stays open after the refusal, so the choices made in it are not lost.
        QVERIFY(dialog.isVisible());
    }

    void theDemoManagerAdministersUsers()
    {
        // Fills the hooks through which the rest of the application opens these dialogs; the next
        // line checks that the one for the users was set.
        KS::installAdmin();
        QVERIFY(KS::adminDialogHooks().openUsers);
        // The server is declared before the dialogs and so outlives them. startDemo gives null on
        // any failure, hence the check before the first use.
        const std::unique_ptr<KSTest::StandInServer> demo = startDemo();
        QVERIFY(demo);

        KSUI::UsersDialog dialog;
        QVERIFY(dialog.addButton());
        const QAbstractItemModel* shown = dialog.table()->model();
        QCOMPARE(columnTexts(shown, 0), (QStringList{"abernard", "cdupont", "demo", "manager", "pmartin"}));
        QCOMPARE(shown->index(4, 7).data(Qt::CheckStateRole).toBool(), true);
        dialog.resize(1200, 400);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(KSTest::saveScreenshot(&dialog, QStringLiteral("admin-users/users_dialog_demo")));

        KSUI::UserRightsModelDialog rights(shown->index(1, 0).data(Qt::UserRole).value<KS::CKsUser>(),
                                           KSUI::LogonScope(), nullptr);
        QVERIFY(rights.loaded());
        QCOMPARE(rights.view()->model()->rowCount(), 3);
        // The project names arrive with the project list.
        QTRY_VERIFY_WITH_TIMEOUT(!KS::dataVault().projects().isEmpty(), 5000);
        rights.setWindowTitle(QStringLiteral("Rights for user: cdupont Claire Dupont"));
        rights.resize(800, 400);
        rights.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rights));
        rights.view()->viewport()->update();
        QVERIFY(KSTest::saveScreenshot(&rights, QStringLiteral("admin-users/user_rights_dialog_demo")));
        demo->stop();
    }

    // The users window at the size it opens with, the user form and the rights
    // per model, on the demo's users: every title, header and field shows whole.
    void theDemoWindowsShowTheirTextsWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("French") << QStringLiteral("fr");
    }
    void theDemoWindowsShowTheirTextsWhole()
    {
        QFETCH(QString, language);
        const std::unique_ptr<KSTest::StandInServer> demo = startDemo();
        QVERIFY(demo);
        QTranslator app;
        QTranslator qt;
        QVERIFY(KS::installTranslations(language, &app, &qt));
        // Works as a scope guard: a shared_ptr built from nullptr with a deleter still calls that
        // deleter, which a unique_ptr would not do. It runs on an early return from a failed check
        // too. The translator inside is static because it has to live on while it is installed.
        const std::shared_ptr<void> english(nullptr, [](void*) {
            static QTranslator app;
            KS::installTranslations(QStringLiteral("en"), &app, nullptr);
        });
        const QString shots = QStringLiteral("admin-users/fit_") + language + QLatin1Char('_');
        // In the application's own style and font, with the projects known, as the program shows them.
        const QFont font = QApplication::font();
        const QString style = QApplication::style()->objectName();
        // A second guard of the same kind. Locals go in reverse order, so the dialogs below are
        // destroyed first, then style and font are put back, then English. Both values have to be
        // read before applyStyleAndFonts changes them.
        const std::shared_ptr<void> restore(nullptr, [font, style](void*) {
            QApplication::setStyle(style);
            QApplication::setFont(font);
        });
        KS::applyStyleAndFonts(*qApp);
        KS::dataVault().pullProjects();
        QTRY_VERIFY_WITH_TIMEOUT(!KS::dataVault().projects().isEmpty(), 10000);

        // 1,200 pixels wide, or what the columns need.
        KSUI::UsersDialog dialog;
        // Checked before show, so these are the sizes the dialog gives itself and not what the
        // window system makes of them.
        QVERIFY(dialog.width() >= 1200);
        QCOMPARE(dialog.height(), 500);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::processEvents();
        QVERIFY(KSTest::saveScreenshot(&dialog, shots + QStringLiteral("users")));
        KSTest::FitOptions whole;
        whole.wholeWidth << dialog.table();
        QStringList unfit = KSTest::unfitTexts(&dialog, whole);
        QVERIFY2(unfit.isEmpty(), qPrintable(KSTest::joinedFaults(unfit)));

        // cdupont, by the context menu as the user opens it.
        const QAbstractItemModel* shown = dialog.table()->model();
        QCOMPARE(shown->index(1, 0).data().toString(), QStringLiteral("cdupont"));
        // The step only collects what it finds and the checks follow later, because a failed
        // QVERIFY inside a lambda leaves just the lambda and not the test.
        QStringList formFaults;
        QString formTitle;
        {
            // The menu entry is looked up through the translation of the class that owns it, as
            // its text differs in the French row. The form is rejected, so no edit is sent. The
            // surrounding block ends these steps before the next set is made.
            KSTest::ModalSteps steps(
                {[&](QWidget* menu) { KSTest::chooseMenuAction(menu, KSUI::UsersDelegate::tr("Edit")); },
                 [&](QWidget* modal) {
                     QVERIFY(QTest::qWaitForWindowExposed(modal));
                     QCoreApplication::processEvents();
                     formTitle = modal->windowTitle();
                     KSTest::saveScreenshot(modal, shots + QStringLiteral("user_form"));
                     formFaults = KSTest::unfitTexts(modal);
                     static_cast<QDialog*>(modal)->reject();
                 }});
            const QPoint inRow = dialog.table()->visualRect(shown->index(1, 1)).center();
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, inRow,
                                        dialog.table()->viewport()->mapToGlobal(inRow));
            QApplication::sendEvent(dialog.table()->viewport(), &menuEvent);
            QVERIFY(steps.done());
        }
        QVERIFY(formTitle.endsWith(QStringLiteral(": cdupont Claire Dupont")));
        QVERIFY2(formFaults.isEmpty(), qPrintable(KSTest::joinedFaults(formFaults)));

        // The rights of cdupont, as a double click on the row opens them.
        QStringList rightsFaults;
        bool rightsShown = false;
        KSTest::ModalSteps rightsSteps({[&](QWidget* modal) {
            QVERIFY(QTest::qWaitForWindowExposed(modal));
            auto* rights = qobject_cast<KSUI::UserRightsModelDialog*>(modal);
            QVERIFY(rights);
            // Two leading columns and one for each of the four groups of the demo.
            QCOMPARE(rights->view()->model()->columnCount(), 6);
            QCoreApplication::processEvents();
            KSTest::saveScreenshot(modal, shots + QStringLiteral("user_rights"));
            // Every column shows without scrolling sideways when the screen has room for it.
            KSTest::FitOptions fit;
            const int natural = KSUI::naturalTableWidth(rights->view());
            // The full width is demanded only if the table and 40 pixels more fit on the screen: a
            // table of 900 needs 940 available. On a narrower screen, scrolling sideways is
            // accepted and just the single texts are checked.
            if (natural + 40 <= modal->screen()->availableGeometry().width())
                fit.wholeWidth << rights->view();
            rightsFaults = KSTest::unfitTexts(modal, fit);
            // Set after the checks in the step, so it stays false if the dialog never opened or if
            // one of them failed and left the lambda early.
            rightsShown = true;
            rights->reject();
        }});
        // The slot is called directly instead of sending a double click. It returns once the step
        // has rejected the dialog, so the results can be read on the next line.
        dialog.onUserClicked(shown->index(1, 0));
        QVERIFY(rightsShown);
        QVERIFY2(rightsFaults.isEmpty(), qPrintable(KSTest::joinedFaults(rightsFaults)));
        demo->stop();
    }

private:
    // Has to equal the role number under which the rights model gives its "True" or "False" text.
    static constexpr int UserRightsRole = Qt::UserRole + 1;

    // The demo's stand-in, logged on as its manager, with the vault on it.
    std::unique_ptr<KSTest::StandInServer> startDemo()
    {
        // The order matters: the server has to run before the logon, the logon gives the session,
        // and the user list and the vault both need that session. Each failure returns null, and
        // on success the caller owns the server.
        QString error;
        std::unique_ptr<KSTest::StandInServer> demo = KSTest::StandInScript::startScripted(
            QStringLiteral(KS_TEST_SUPPORT_DIR "/../../examples/demo/password.standin"), &error);
        if (!demo) {
            qWarning("%s", qPrintable(error));
            return nullptr;
        }
        KS::CKsCommandLogon logon;
        logon.setLogin(QStringLiteral("manager"));
        logon.setPassword(QStringLiteral("manager"));
        KS::CKsSession session = logon.runLogon(KSTest::ProtocolEnv::httpInstance(*demo));
        // The token is the one in the demo script. Any other value means that the logon did not go
        // through as the manager, and the demo is given up.
        if (session.token != QStringLiteral("MANAGER-TOKEN-1"))
            return nullptr;
        session.login = QStringLiteral("manager");
        m_session = session;
        CSessionManager::instance()->setSession(m_session);
        // The real list replaces the single user set by useInstance, so the rights of the manager
        // come from the demo's own data and not from a privilege chosen by the test.
        KS::CKsCommandUserList users;
        if (!users.exec(m_session, true, -1))
            return nullptr;
        KS::CKsUserList list = KS::userListFromCommand(users);
        CSessionManager::instance()->setUsers(list);
        KS::createDataVault(&m_session, &m_manager);
        return demo;
    }

    void useInstance(const KS::KsInstanceParams& instance)
    {
        // No logon takes place: the session gets a fixed token and is ready at once. It is
        // assigned to the member before the vault is created, since the vault is given the address
        // of that member, and the privilege comes last so that each switch of instance ends with
        // an administrator.
        m_session = KS::CKsSession(QStringLiteral("admin"), instance);
        m_session.token = QStringLiteral("tok");
        CSessionManager::instance()->setSession(m_session);
        KS::createDataVault(&m_session, &m_manager);
        setCurrentUserPrivilege(4);
    }

    // Reset by hand in cleanupTestCase rather than left to the destructor, so that the window is
    // gone before the environment.
    std::unique_ptr<KSTest::WidgetEnv> m_env;

    std::unique_ptr<KsMainWindow> m_window;
    KSTest::StandInServer m_server;
    // This session and the network manager below are lent to the vault by address. They are
    // members, and not locals of the functions that create the vault, so that they outlive it.
    KS::CKsSession m_session;
    QNetworkAccessManager m_manager;
};

// Creates the application object before the test object, as the widgets need it. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestUsersDialogs)
#include "tst_users_dialogs.moc"
