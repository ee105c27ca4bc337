// The administration dialogs across another account's sign-in, against two stand-ins:
// the sign-in completing in a dialog's loop closes it, whoever opened it, and nothing
// it does afterwards reaches either server.
#include "admin/admin.h"
#include "admin/groups/group_rights_dialog.h"
#include "admin/messages/message_dialog.h"
#include "admin/transfer/export_dialog.h"
#include "admin/users/user_dialog.h"
#include "admin/users/user_rights_model_dialog.h"
#include "admin/users/users_dialog.h"
#include "admin/users/users_table_widget.h"
#include "app/dialogs/admin_dialogs.h"
#include "app/ks_application.h"
#include "core/number/units.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using KSTest::CannedReply;

namespace {

QByteArray userItem(int id, const char* login, int privilege, bool locked)
{
    return QStringLiteral("<Item><UId>%1</UId><Login>%2</Login><Firstname>F</Firstname><Lastname>L</Lastname>"
                          "<EMail>%2@example.org</EMail><Privilege>%3</Privilege><Locked>%4</Locked>"
                          "<MustChangePwd>0</MustChangePwd><Identifier>ID-%1</Identifier>"
                          "<DateLastLogin></DateLastLogin><NbLogins>1</NbLogins></Item>")
        .arg(id)
        .arg(QLatin1String(login))
        .arg(privilege)
        .arg(locked ? 1 : 0)
        .toUtf8();
}

// A reply with one group, id 21, which is also the group named in the user rights reply that
// init() scripts. A single arg() fills both Rights attributes, since arg() replaces each
// occurrence of the lowest marker.
QByteArray groupList()
{
    const QString none(128, QLatin1Char('0'));
    return QStringLiteral("OK\t1\t<Groups><Default><D Privilege=\"1\" Rights=\"%1\"/></Default><Groups>"
                          "<Group GId=\"21\" Rights=\"%1\" Privilege=\"2\"><Name>Sales</Name></Group>"
                          "</Groups><Models></Models></Groups>")
        .arg(none)
        .toUtf8();
}

// The codes of the logged requests in log order. An empty list means the server has logged nothing
// since its last clearLog(), which is how the tests show that a server was left alone.
QList<int> codesOf(const KSTest::StandInServer& server)
{
    QList<int> codes;
    for (const KSTest::ReceivedRequest& request : server.requests())
        codes << request.code;
    return codes;
}

} // namespace

// Plays a manager signed in on m_first whose dialogs are open when alice signs in on m_second.
// init() restores the manager's session and replies before each row, a ModalAnswerer acts inside
// the dialog's own loop, and the request logs of both servers are compared once the dialog has
// returned.
class TestAdminLogons : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        KS::installAdmin();
        QVERIFY(m_first.start());
        QVERIFY(m_second.start());
        // Whatever reaches a server is accepted, and logged for the test to see.
        m_first.setFallback(CannedReply::text("OK"));
        m_second.setFallback(CannedReply::text("OK"));
    }
    // Qt Test runs this before each data row as well as each test function, so every row starts
    // with empty logs and a fresh manager session. Whatever the previous cleanup() caused to be
    // logged is wiped here too.
    void init()
    {
        m_first.clearLog();
        m_second.clearLog();
        m_env->errors.clear();
        // User 7 is the one the steps act on, and user 1 is the signed-in manager, matching the id
        // that signIn() gives its own user.
        m_first.script(1060, "OK\t2\t<Users>" + userItem(1, "manager", 4, false) +
                                 userItem(7, "zoe", 2, true) + "</Users>");
        m_first.script(1061,
                       "OK\t1\t<Rights><Models><Model MId=\"201\" ProjectId=\"101\" Type=\"0\">S</Model>"
                       "</Models><Groups><Group GId=\"21\" Rights=\"0\" Privilege=\"2\"><Name>Sales</Name>"
                       "</Group></Groups><UserRights></UserRights></Rights>");
        m_first.script(1066, groupList());
        signIn(m_first, QStringLiteral("MANAGERTOKEN"), QStringLiteral("manager"), true);
    }
    void cleanupTestCase() { m_env.reset(); }
    // Drops both the session and its cache, so that the next signIn() starts from neither.
    void cleanup()
    {
        CSessionManager::instance()->logout();
        KS::KsApplication::instance()->deleteDataVault();
    }

    // Each dialog the administration opens, with what the user does in it once the
    // other account's sign-in has completed in its loop.
    void dialogsGoWithTheLogonTheyOpenedUnder_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("users: unlock") << "unlock";
        QTest::newRow("users: lock") << "lock";
        QTest::newRow("users: delete") << "delete";
        // "save" is not compared by name below: it is what the last else branch of the Users steps
        // handles. A new row with a step name that no branch knows would therefore run as a click
        // on OK.
        QTest::newRow("users: OK") << "save";
        QTest::newRow("user form: add") << "add";
        QTest::newRow("user rights: OK") << "rights";
        QTest::newRow("group rights: OK") << "groups";
        QTest::newRow("export: OK") << "export";
    }
    void dialogsGoWithTheLogonTheyOpenedUnder()
    {
        QFETCH(QString, step);
        QTemporaryDir dir;
        // Turns null when the dialog is destroyed, which the check at the end relies on. For the
        // "groups" and "export" steps it is never set, so that check holds trivially there.
        QPointer<KSUI::UsersDialog> users;
        QStringList openAfterSignIn;
        // Counts the sign-ins made from inside a dialog. Without it, a dialog that never opened
        // would pass the other checks, since they all expect nothing to have happened.
        int acted = 0;
        // Questions (the clear transport, a deletion) are answered Yes.
        KSTest::ModalAnswerer boxes([](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->accept();
        });
        // The sign-in completes in the loop of the dialog under test; the user, who saw the
        // window a moment ago, still clicks in it.
        auto afterSignIn = [&](QDialog* dialog) {
            signIn(m_second, QStringLiteral("ALICETOKEN"), QStringLiteral("alice"), true);
            // Looked at right after the sign-in and before the step acts, so a dialog closed only
            // by its own later accept() or reject() is still recorded as left open.
            if (dialog->isVisible())
                openAfterSignIn << dialog->metaObject()->className();
            ++acted;
        };
        KSTest::ModalAnswerer steps([&](QWidget* w) {
            if (auto* dialog = qobject_cast<KSUI::UsersDialog*>(w)) {
                users = dialog;
                if (step == QLatin1String("add")) {
                    // Posted rather than called, so this callback returns before the user form
                    // opens on top. The dialog is the timer's context, so the call is dropped if
                    // the dialog is destroyed first. The sign-in then happens in the form's
                    // branch, with the Users dialog still beneath it.
                    QTimer::singleShot(0, dialog, [dialog] { emit dialog->addButton()->pressed(); });
                } else if (step == QLatin1String("rights")) {
                    QTimer::singleShot(0, dialog, [dialog] { dialog->onUserClicked(userIndex(dialog, 7)); });
                } else {
                    afterSignIn(dialog);
                    if (step == QLatin1String("unlock"))
                        dialog->unlockUser(7);
                    else if (step == QLatin1String("lock"))
                        dialog->lockUser(7);
                    else if (step == QLatin1String("delete"))
                        dialog->removeRow(userIndex(dialog, 7));
                    else
                        dialog->okButton()->click();
                    // Ends the loop even if the sign-in or the step left the dialog open, so such
                    // a failure shows up in the checks and does not hang the test.
                    dialog->reject();
                }
            } else if (auto* form = qobject_cast<KSUI::UserDialog*>(w)) {
                afterSignIn(form);
                form->loginEdit()->setText(QStringLiteral("newcomer"));
                form->accept();
                closeUsersLater(users);
            } else if (auto* rights = qobject_cast<KSUI::UserRightsModelDialog*>(w)) {
                afterSignIn(rights);
                rights->accept();
                closeUsersLater(users);
            } else if (auto* groups = qobject_cast<KSUI::GroupRightsDialog*>(w)) {
                afterSignIn(groups);
                groups->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                groups->reject();
            } else if (auto* exporter = qobject_cast<KSUI::ExportDialog*>(w)) {
                afterSignIn(exporter);
                // Any file the export might write lands in the temporary directory, which is
                // removed with dir at the end of the row.
                exporter->fileEdit()->setText(dir.filePath(QStringLiteral("out.ksexport")));
                exporter->templatesBox()->setChecked(false);
                exporter->defaultMessagesBox()->setChecked(true);
                exporter->buttonBox()->button(QDialogButtonBox::Ok)->click();
                exporter->reject();
            }
        });
        // Opened from where the shell opens them.
        const KS::AdminDialogHooks& hooks = KS::adminDialogHooks();
        // The checks that follow rely on the hook returning only once its dialog's loop has ended.
        if (step == QLatin1String("groups"))
            hooks.openGroupRights();
        else if (step == QLatin1String("export"))
            hooks.exportModels();
        else
            hooks.openUsers();
        QCOMPARE(acted, 1);
        // The whole log must be empty, so this also covers the sign-in itself and the building of
        // the new cache.
        QCOMPARE(codesOf(m_second), QList<int>());
        QCOMPARE(openAfterSignIn, QStringList());
        QVERIFY(!users);
        // The first server may rightly have answered the reads scripted in init(), so particular
        // codes are checked here and not the whole log.
        for (int code : {1062, 1064, 1065, 1067, 1073, 1106, 1116})
            QCOMPARE(m_first.requestsOf(code).size(), 0);
    }

    // A message dialog that another sign-in closed before its loop started (while it
    // read the models) does not open when its loop starts, and inserts nowhere.
    void aMessageDialogClosedBeforeItsLoopStaysShut()
    {
        KS::CKsProject project(101);
        auto* model = new KS::CKsModel(201);
        model->setName(QStringLiteral("Satisfaction"));
        project.models().insert(201, model);
        KSUI::MessageDialog dialog;
        // Made after the dialog exists and before insert() is called, which is the moment under
        // test. With newCache false, the cache built in init() stays in place.
        signIn(m_second, QStringLiteral("ALICETOKEN"), QStringLiteral("alice"), false);
        bool shownOpen = false;
        KSTest::ModalAnswerer steps([&](QWidget* w) {
            // Other modal windows are left alone. Should the dialog's loop run after all, a name
            // is filled in and OK clicked, so that a dialog still able to insert would be caught
            // by the request checks below.
            if (w != &dialog)
                return;
            shownOpen = dialog.isVisible();
            dialog.findChild<QLineEdit*>(QStringLiteral("nameLineEdit"))->setText(QStringLiteral("Welcome"));
            dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(dialog.insert(project, model), 0);
        QVERIFY(!shownOpen);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(codesOf(m_second), QList<int>());
        QCOMPARE(m_first.requestsOf(1096).size(), 0);
    }

private:
    // The account signs in as the login page does it: the session, then its own cache.
    static void signIn(const KSTest::StandInServer& server, const QString& token, const QString& login,
                       bool newCache)
    {
        // The session has to be set first, because the cache is built further down from the
        // manager's current session.
        CSessionManager::instance()->setSession(
            KS::CKsSession(token, login, KSTest::ProtocolEnv::httpInstance(server), QString(), 4));
        KS::CKsUserList list;
        KS::CKsUser me;
        me.setId(1);
        me.setLogin(login);
        me.setPrivilege(4);
        list.users << me;
        CSessionManager::instance()->setUsers(list);
        if (!newCache)
            return;
        // The previous account's cache goes before the new one is built, so the two never exist
        // together.
        KS::KsApplication::instance()->deleteDataVault();
        KS::KsApplication::instance()->buildDataVault(*CSessionManager::instance()->session());
    }
    static QModelIndex userIndex(KSUI::UsersDialog* dialog, KS::KsId id)
    {
        // Searches by the user id stored under Qt::UserRole, so the callers do not depend on the
        // row order of the table. Returns an invalid index when no row has that id.
        const QAbstractItemModel* shown = dialog->table()->model();
        for (int row = 0; row < shown->rowCount(); ++row) {
            const QModelIndex index = shown->index(row, 0);
            if (index.data(Qt::UserRole).value<KS::CKsUser>().id() == id)
                return index;
        }
        return {};
    }
    // A Users dialog left open would keep the test waiting.
    static void closeUsersLater(QPointer<KSUI::UsersDialog> users)
    {
        // Runs on a later turn of the event loop, after the answerer's callback has returned. The
        // pointer is captured as a QPointer, so a Users dialog destroyed in the meantime is
        // skipped.
        QTimer::singleShot(0, [users] {
            if (users)
                users->reject();
        });
    }

    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::StandInServer m_first;
    KSTest::StandInServer m_second;
};

// The dialogs close through the application, as the sign-in runs it.
KS_TEST_CUSTOM_MAIN
{
    KSTest::privateHome();
    KS::setLogicalDpiOverride(96);
    KS::KsApplication app(argc, argv);
    TestAdminLogons test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_admin_logons.moc"
