#include "app/ks_application.h"
#include "app/pages/home_lists.h"
#include "app/pages/home_page.h"
#include "app/pages/icon_index_page.h"
#include "app/pages/profile_page.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "app/shell/user_photo_widget.h"
#include "core/ui/error_box.h"
#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "ui/kit/widgets/styled_check_box.h"
#include "ui/kit/widgets/tree_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTranslator>
#include <QtTest>

using KSTest::StandInServer;

namespace {
// The names serve the filter test: "alp" fits Alpha and "Gamma ALP" only if case is ignored, and
// "ta" fits beta and delta.
const QByteArray kProjects = "OK\t5\t<L><P><Id>1</Id><Name>Alpha</Name></P><P><Id>2</Id><Name>beta</Name></P>"
                             "<P><Id>3</Id><Name>Gamma ALP</Name></P><P><Id>4</Id><Name>delta</Name></P>"
                             "<P><Id>5</Id><Name>epsilon</Name></P></L>";
const QByteArray kNotifications =
    "OK\t2\t<L><N><Id>7</Id><MId>3</MId><ProjectId>1</ProjectId><ModelName>Survey</"
    "ModelName></N><N><Id>8</Id><MId>3</MId><ProjectId>1</ProjectId><ModelName>Poll</"
    "ModelName></N></L>";
// With a minimum length of 6, "Ab1" is too short and "Newpass1" passes.
const QByteArray kPolicy = "OK\t1\t<P><PwdUsed>1</PwdUsed><PwdChecker><PwdLenMin>6</PwdLenMin>"
                           "<PwdSymbolCount>0</PwdSymbolCount></PwdChecker></P>";

// The same user that logIn() sets up, as the server would send it; the level fills the Privilege
// element.
QByteArray userList(int level)
{
    return QStringLiteral(
               "OK\t1\t<L><Item><Login>jdoe</Login><FirstName>Jane</FirstName><LastName>Doe</LastName>"
               "<EMail>jane@example.com</EMail><Privilege>%1</Privilege><EmailNotifications>1"
               "</EmailNotifications></Item></L>")
        .arg(level)
        .toUtf8();
}

// Opens a session on the stand-in with a user of that level and builds the cache.
void logIn(StandInServer& server, int level, bool vault = true)
{
    // The level goes both into the user and into the session, and the two must agree. The session
    // is set before the vault is built, because the vault is built from it. With vault false only
    // the session manager is filled, which is enough for tests that read just the user and the
    // session.
    KS::CKsUserList users;
    KS::CKsUser user;
    user.setLogin(QStringLiteral("jdoe"));
    user.setFirstname(QStringLiteral("Jane"));
    user.setLastname(QStringLiteral("Doe"));
    user.setEMail(QStringLiteral("jane@example.com"));
    user.setPrivilege(level);
    users.users << user;
    CSessionManager::instance()->setUsers(users);
    KS::CKsSession session(QStringLiteral("tok"), QStringLiteral("jdoe"),
                           KSTest::ProtocolEnv::httpInstance(server), QString(), level);
    CSessionManager::instance()->setSession(session);
    if (vault)
        KS::KsApplication::instance()->buildDataVault(session);
}

// The filter hides items and does not remove them, so count() stays at 5 and only the items not
// hidden tell what the user sees.
QStringList visibleRows(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->item(i)->isHidden())
            out << list->item(i)->text();
    }
    return out;
}
} // namespace

class TestShellPages : public QObject
{
    Q_OBJECT
private slots:
    // The server is started once for all tests. If it fails to start, QtTest skips the test
    // functions instead of letting each one fail.
    void initTestCase() { QVERIFY(m_server.start()); }
    void init()
    {
        // The request log starts empty for each test, so the counts taken with requestsOf() are
        // those of that test alone.
        m_server.clearLog();
        // Users below level 3 get their projects through the other list command.
        m_server.script(1115, kProjects);
        m_server.script(1125, kProjects);
        m_server.script(1108, kNotifications);
        // Scripted again before each test because profilePasswordGate() replaces this reply.
        m_server.script(1142, QByteArray("OK\t0"));
        m_server.script(2, QByteArray("OK"));
        // While the flag is set, a page refresh does nothing. homeListsFilterAndCounts() raises it
        // by hand, and a failure there would otherwise silence the refreshes of the tests after
        // it.
        KS::KsApplication::instance()->pageRefreshRunning = false;
    }
    // The vault goes first, while the session it was built from is still in place.
    void cleanup()
    {
        KS::KsApplication::instance()->deleteDataVault();
        CSessionManager::instance()->setSession(KS::CKsSession());
    }

    void homeNewProjectByLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("shown");
        QTest::newRow("level 1") << 1 << false;
        QTest::newRow("level 2") << 2 << false;
        // Level 3 is the first that may create projects; 1 and 2 lie below the limit.
        QTest::newRow("level 3") << 3 << true;
    }
    void homeNewProjectByLevel()
    {
        QFETCH(int, level);
        QFETCH(bool, shown);
        logIn(m_server, level);
        KSUI::HomePage home;
        // isVisible() is true only for a button whose page is itself shown, so the page has to be
        // shown before the check.
        home.show();
        QCOMPARE(home.newProjectButton()->isVisible(), shown);
        // The page's own refresh ends here, so its request is not counted by the next test.
        QTRY_COMPARE(home.projectList()->count(), 5);
    }

    void homeListsFilterAndCounts()
    {
        logIn(m_server, 2);
        KSUI::HomePage home;
        // Shown, the page asks the server; the lists fill on the update.
        home.show();
        QTRY_COMPARE(home.projectList()->count(), 5);
        QTRY_COMPARE(home.notificationList()->count(), 2);
        // Showing the page sends the project command once. The count must stay at 1 through the
        // cached and the blocked refresh below.
        QCOMPARE(m_server.requestsOf(1125).size(), 1);
        home.filterField()->setText(QStringLiteral("alp"));
        // Applied by a direct call, so the result can be compared at once without waiting for the
        // field to react.
        home.applyFilter(home.filterField()->text());
        QCOMPARE(visibleRows(home.projectList()), (QStringList{"Alpha", "Gamma ALP"}));
        home.applyFilter(QString());
        QCOMPARE(visibleRows(home.projectList()).size(), 5);
        // A cached refresh shows the cache at once and keeps the filter.
        home.filterField()->setText(QStringLiteral("ta"));
        // Only the field was changed, so the two rows left prove that the refresh reads the field
        // and applies the filter to the rebuilt list.
        home.refresh(false);
        QCOMPARE(m_server.requestsOf(1125).size(), 1);
        QCOMPARE(visibleRows(home.projectList()), (QStringList{"beta", "delta"}));
        // The title counts all 5 projects, not the 2 that the filter leaves visible.
        QCOMPARE(home.projectsButton()->text(), KSUI::HomePage::tr("Project(s)", nullptr, 5));
        QCOMPARE(home.notificationsTitle()->text(), KSUI::HomePage::tr("Notification(s)", nullptr, 2));
        // A refresh while another page refreshes does nothing.
        KS::KsApplication::instance()->pageRefreshRunning = true;
        // Even a refresh that asks for fresh data gives way to the flag: no request is sent and
        // the list is left alone.
        home.refresh(true);
        QCOMPARE(m_server.requestsOf(1125).size(), 1);
        QCOMPARE(home.projectList()->count(), 5);
        KS::KsApplication::instance()->pageRefreshRunning = false;
    }

    void homeMarkAllRead_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("accepted") << QByteArray("OK");
        QTest::newRow("refused") << QByteArray("ERR\t4\tno");
    }
    void homeMarkAllRead()
    {
        QFETCH(QByteArray, reply);
        logIn(m_server, 1);
        m_server.script(1109, reply);
        KSUI::HomePage home;
        home.show();
        QTRY_COMPARE(home.notificationList()->count(), 2);
        KSTest::ShownBoxes boxes;
        home.markAllReadButton()->click();
        // Compared without waiting, since the command has been sent and answered by the time
        // click() returns; the new pull comes later and is waited for.
        QCOMPARE(m_server.requestsOf(1109).size(), 1);
        // Pulled again from the server whatever the answer.
        QTRY_COMPARE(m_server.requestsOf(1108).size(), 2);
        QTRY_COMPARE(home.notificationList()->count(), 2);
        // A refusal is notified to the window, which shows it.
        QCOMPARE(KS::AppContext::errorManager()->snapshot().size(), reply.startsWith("OK") ? 0 : 1);
        // The error manager is shared, and profilePasswordGate() expects it to be empty.
        KS::AppContext::errorManager()->clear();
    }

    void profilePasswordGate_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("platform passwords") << QByteArray("OK\t0") << true << true;
        QTest::newRow("external sign-in") << QByteArray("OK\t2") << true << false;
        // The server would answer with the value that disables the change, so an enabled button
        // proves that the reply was never received and that an unknown answer leaves the change
        // allowed.
        QTest::newRow("unreachable") << QByteArray("OK\t2") << false << true;
    }
    void profilePasswordGate()
    {
        QFETCH(QByteArray, info);
        QFETCH(bool, reachable);
        QFETCH(bool, enabled);
        m_server.script(1142, info);
        logIn(m_server, 1, false);
        if (!reachable) {
            KS::KsInstanceParams nowhere = KSTest::ProtocolEnv::httpInstance(m_server);
            // Only the address differs from the normal session; nothing is expected to listen on
            // port 9, so the page's question fails.
            nowhere.url = QStringLiteral("http://127.0.0.1:9/ks");
            CSessionManager::instance()->setSession(
                KS::CKsSession(QStringLiteral("tok"), QStringLiteral("jdoe"), nowhere, QString(), 1));
        }
        KSUI::ProfilePage page;
        page.show();
        QCOMPARE(page.changeButton()->isEnabled(), enabled);
        QCOMPARE(page.newPassword()->isEnabled(), enabled);
        QCOMPARE(page.nameValue()->text(), QStringLiteral("Jane Doe"));
        QCOMPARE(page.emailValue()->text(), QStringLiteral("jane@example.com"));
        // The failed question must stay silent: the user did not ask for anything, so no error is
        // reported.
        QVERIFY(KS::AppContext::errorManager()->snapshot().isEmpty());
    }

    void profileWithoutMatchingUser()
    {
        logIn(m_server, 1, false);
        KS::CKsUserList none;
        // The session still names jdoe, but the list no longer holds that login. The page has to
        // cope with the missing user and show empty values.
        CSessionManager::instance()->setUsers(none);
        KSUI::ProfilePage page;
        QCOMPARE(page.nameValue()->text(), QString());
        QCOMPARE(page.emailValue()->text(), QString());
    }

    void profilePictureIsSentAt200By200()
    {
        logIn(m_server, 1);
        m_server.script(1129, QByteArray("OK"));
        // After the upload the page reads the users again, and this reply serves that request.
        m_server.script(1060, userList(1));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wide.jpg"));
        // A 4 to 1 picture shows which scaling is used: keeping the proportions would give 200 by
        // 50, while the page must send 200 by 200.
        QImage wide(400, 100, QImage::Format_RGB32);
        wide.fill(Qt::red);
        QVERIFY(wide.save(path, "JPG"));
        KSUI::ProfilePage page;
        QSignalSpy banner(&page, &KSUI::ProfilePage::shouldUpdateBanner);
        page.uploadPicture(path);
        const QList<KSTest::ReceivedRequest> sent = m_server.requestsOf(1129);
        QCOMPARE(sent.size(), 1);
        // The picture travels as the last field of the request, a JPEG in base64, and is decoded
        // again to measure it.
        const QImage received =
            QImage::fromData(QByteArray::fromBase64(sent.first().fields.last().toLatin1()), "JPG");
        QCOMPARE(received.size(), QSize(200, 200)); // distorted, not cropped
        QCOMPARE(m_server.requestsOf(1060).size(), 1);
        QCOMPARE(banner.count(), 1);
        // The refresh after the upload raises the guard and must lower it again, or later
        // refreshes would be skipped.
        QVERIFY(!KS::KsApplication::instance()->pageRefreshRunning);
    }

    void profileFailedRefreshClearsTheGuard()
    {
        logIn(m_server, 1);
        m_server.script(1060, QByteArray("ERR\t3\tno"));
        KSTest::ShownBoxes boxes;
        KSUI::ProfilePage page;
        QSignalSpy banner(&page, &KSUI::ProfilePage::shouldUpdateBanner);
        page.refresh(true);
        // The user list was refused, so there is nothing new for the banner and the signal must
        // not be sent.
        QCOMPARE(banner.count(), 0);
        // The failure path has to lower the guard as well; left up, it would block the refreshes
        // of every page from then on.
        QVERIFY(!KS::KsApplication::instance()->pageRefreshRunning);
    }

    // The rows follow the checks in their order, and the title of the box tells which one stopped
    // the change. The last column counts change commands sent: 0 while a check fails, 1 once all
    // of them pass, whatever the server then answers.
    void profilePasswordRules_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("changesSent");
        // clang-format off
        QTest::newRow("empty")            << "old"   << ""        << ""        << kPolicy                  << QByteArray("OK")        << "Empty password"                 << 0;
        // The two words have the same length and differ in one letter, so only a full comparison
        // catches it.
        QTest::newRow("mismatch")         << "old"   << "Newpass1" << "Newpasz1" << kPolicy                  << QByteArray("OK")        << "Passwords mismatch"             << 0;
        // "Same1" has 5 characters and would also fail the policy's minimum of 6. Getting this
        // title proves that the comparison with the current password comes before the policy.
        QTest::newRow("same as current")  << "Same1" << "Same1"   << "Same1"   << kPolicy                  << QByteArray("OK")        << "Passwords not changed"          << 0;
        // Without a policy the new password cannot be checked, so the change is given up and not
        // sent.
        QTest::newRow("policy refused")   << "old"   << "Newpass1" << "Newpass1" << QByteArray("ERR\t2\tno") << QByteArray("OK")        << "Error getting password policy"  << 0;
        QTest::newRow("too short")        << "old"   << "Ab1"     << "Ab1"     << kPolicy                  << QByteArray("OK")        << "Error with password policy"     << 0;
        QTest::newRow("change refused")   << "old"   << "Newpass1" << "Newpass1" << kPolicy                  << QByteArray("ERR\t9\tno") << "Error changing password"       << 1;
        QTest::newRow("changed")          << "old"   << "Newpass1" << "Newpass1" << kPolicy                  << QByteArray("OK")        << "Password successfully changed"  << 1;
        // clang-format on
    }
    void profilePasswordRules()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(QByteArray, policy);
        QFETCH(QByteArray, change);
        QFETCH(QString, title);
        QFETCH(int, changesSent);
        logIn(m_server, 1, false);
        m_server.script(1105, policy);
        m_server.script(1101, change);
        KSUI::ProfilePage page;
        page.currentPassword()->setText(current);
        page.newPassword()->setText(next);
        page.confirmation()->setText(confirm);
        KSTest::ShownBoxes boxes;
        page.changeButton()->click();
        // Each attempt ends in exactly one box, success included.
        QCOMPARE(boxes.seen.size(), 1);
        // An entry holds the title up to the first '|', and only that part is compared.
        QCOMPARE(boxes.seen.first().section(QLatin1Char('|'), 0, 0), title);
        QCOMPARE(m_server.requestsOf(1101).size(), changesSent);
        // The three fields are emptied after a failure too, so no password stays on the page.
        QVERIFY(page.currentPassword()->text().isEmpty());
        QVERIFY(page.newPassword()->text().isEmpty());
        QVERIFY(page.confirmation()->text().isEmpty());
        QVERIFY(page.isEnabled());
    }

    void profileEmailOption_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("kept");
        QTest::newRow("accepted") << QByteArray("OK") << true;
        QTest::newRow("refused") << QByteArray("ERR\t1\tno") << false;
    }
    void profileEmailOption()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, kept);
        logIn(m_server, 1, false);
        m_server.script(1140, reply);
        KSUI::ProfilePage page;
        KSTest::ShownBoxes boxes;
        // The starting state is read and not assumed, so the expected values hold whichever way
        // the option begins.
        const bool before = page.emailOption()->isChecked();
        page.emailOption()->click();
        QCOMPARE(m_server.requestsOf(1140).size(), 1);
        // The last field carries the new state: "0" when the option was on before the click, "1"
        // when it was off.
        QCOMPARE(m_server.requestsOf(1140).first().fields.last(),
                 before ? QStringLiteral("0") : QStringLiteral("1"));
        // A refused change has to flip the box back, so that it shows what the server still holds.
        QCOMPARE(page.emailOption()->isChecked(), kept ? !before : before);
    }

    void iconIndexRowsAndSizes()
    {
        KSTest::WidgetEnv env(false);
        KSUI::IconIndexPage page;
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Counts groups and their children, the two levels the trees have, because a group takes
        // up a row as well.
        const auto rows = [](QTreeWidget* tree) {
            int count = tree->topLevelItemCount();
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                count += tree->topLevelItem(i)->childCount();
            return count;
        };
        QCOMPARE(rows(page.leftTree()), 26);
        QCOMPARE(rows(page.rightTree()), 27);
        // 40 pixels for each of the 27 rows plus 40 more, so 1120.
        QCOMPARE(KSUI::IconIndexPage::treeHeight(page.rightTree()), 27 * 40 + 40);
        // The container takes the height of the taller tree, the right one; the left one ends at
        // 26 * 40 + 40 = 1080.
        QCOMPARE(page.container()->height(), 27 * 40 + 40);
        QCOMPARE(page.leftTree()->height(), 26 * 40 + 40);
        // The trees share the width in halves, each giving up 5 pixels.
        QCOMPARE(page.leftTree()->width(), page.container()->width() / 2 - 5);
        QTreeWidgetItem* status = page.rightTree()->topLevelItem(0);
        QCOMPARE(status->text(0), QStringLiteral("Action status"));
        QCOMPARE(status->child(0)->text(0), QStringLiteral("Action executed in diagnostic mode"));
        QCOMPARE(status->child(8)->text(0), QStringLiteral("Action success"));
        QCOMPARE(page.leftTree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("Close Publication"));
        QVERIFY(!status->child(0)->data(0, Qt::DecorationRole).value<QPixmap>().isNull());
        // Every action type and message kind, and their groups, are drawn.
        for (int i = 0; i < page.leftTree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* group = page.leftTree()->topLevelItem(i);
            // On failure the text of the row is printed, as a bare check would not say which
            // picture is missing.
            QVERIFY2(!group->data(0, Qt::DecorationRole).value<QPixmap>().isNull(),
                     qPrintable(group->text(0)));
            for (int j = 0; j < group->childCount(); ++j)
                QVERIFY2(!group->child(j)->data(0, Qt::DecorationRole).value<QPixmap>().isNull(),
                         qPrintable(group->child(j)->text(0)));
        }
        QVERIFY(KSTest::saveScreenshot(&page, QStringLiteral("icon_index")));
        QVERIFY(KSTest::saveScreenshot(page.container(), QStringLiteral("polish/icon_index")));
    }

    void iconIndexClicksAndLanguageChange()
    {
        KSTest::WidgetEnv env(false);
        KSUI::IconIndexPage page;
        page.resize(1000, 700);
        page.show();
        QTreeWidgetItem* group = page.leftTree()->topLevelItem(1);
        QVERIFY(group->isExpanded());
        // The signal is emitted directly, without a mouse event. A click on a group toggles it, so
        // two clicks bring it back.
        emit page.leftTree()->itemClicked(group, 0);
        QVERIFY(!group->isExpanded());
        emit page.leftTree()->itemClicked(group, 0);
        QVERIFY(group->isExpanded());
        emit page.leftTree()->itemClicked(page.leftTree()->topLevelItem(0), 0);
        QVERIFY(page.leftTree()->selectedItems().isEmpty());
        // A translation that renames one row: the group is sorted again in the new texts.
        class Renaming : public QTranslator
        {
        public:
            // A QTranslator that has loaded no file reports itself as empty, and
            // installTranslator() then sends no language change event. Returning false makes the
            // event go out.
            bool isEmpty() const override { return false; }
            QString translate(const char*, const char* source, const char*, int) const override
            {
                // A null string means "not translated", so Qt falls back to the source text and
                // just this one row changes.
                return QByteArray(source) == "Action failed" ? QStringLiteral("Zz failed") : QString();
            }
        } renaming;
        QCoreApplication::installTranslator(&renaming);
        // "Zz failed" sorts last and so takes index 8, where "Action success" stood in English.
        QTRY_COMPARE(page.rightTree()->topLevelItem(0)->child(8)->text(0), QStringLiteral("Zz failed"));
        // Has to come before the end of the function, as the translator is a local object that Qt
        // must no longer refer to.
        QCoreApplication::removeTranslator(&renaming);
        // Group 0 was last clicked above, so finding each group open shows that the rebuild
        // expands them again.
        for (int i = 0; i < page.leftTree()->topLevelItemCount(); ++i)
            QVERIFY(page.leftTree()->topLevelItem(i)->isExpanded());
        // Two and three groups as before: a language change refills the trees and does not append
        // to them.
        QCOMPARE(page.leftTree()->topLevelItemCount(), 2);
        QCOMPARE(page.rightTree()->topLevelItemCount(), 3);
    }

    // French chosen while logged in: the menus, Home, Profile, the Icon Index and
    // the top bar all follow, and English comes back the same way.
    void languageReachesEveryShellText()
    {
        logIn(m_server, 3);
        // The profile's own server commands are not this test's matter.
        KSTest::ShownBoxes boxes;
        KS::KsApplication* app = KS::KsApplication::instance();
        auto* window = new KsMainWindow;
        app->registerWindow(window);
        window->resize(1200, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Visits all three pages before the language changes, so that they exist and have to
        // follow the change instead of being built in the new language. Home comes last and is the
        // current page for the first caption check.
        window->showPage(KsMainWindow::Profile, true, false);
        window->onShowIconIndex();
        window->onShowHome();
        auto* home = qobject_cast<KSUI::HomePage*>(window->page(KsMainWindow::Home));
        auto* profile = qobject_cast<KSUI::ProfilePage*>(window->page(KsMainWindow::Profile));
        auto* icons = qobject_cast<KSUI::IconIndexPage*>(window->page(KsMainWindow::IconIndex));
        QVERIFY(home && profile && icons);
        // Fills a new menu on each call, so the texts are those of the language in force at that
        // moment.
        const auto menuTexts = [window] {
            QMenu menu;
            window->banner()->fillMenu(&menu);
            QStringList texts;
            for (QAction* action : menu.actions()) {
                if (!action->isSeparator())
                    texts << action->text();
            }
            return texts;
        };
        const auto profileTexts = [window] {
            QStringList texts;
            // The profile menu also has actions without a text, which are left out of the
            // comparison.
            for (QAction* action : window->banner()->profileMenu()->actions()) {
                if (!action->text().isEmpty())
                    texts << action->text();
            }
            return texts;
        };

        emit window->languageChangeRequest(QStringLiteral("fr"));
        // Waits for the first text to change; the others are compared at once, as they belong to
        // the same change. The trailing space is part of the button's text.
        QTRY_COMPARE(home->newProjectButton()->text(), QStringLiteral("Créer un projet "));
        QCOMPARE(home->markAllReadButton()->text(), QStringLiteral("Tout marquer comme lu "));
        QCOMPARE(home->filterField()->placeholderText(), QStringLiteral("Filtrer"));
        QCOMPARE(home->projectsButton()->text(), QStringLiteral("Projet(s)"));
        QCOMPARE(window->banner()->caption(), QStringLiteral("Accueil"));
        QCOMPARE(menuTexts(),
                 (QStringList{"Accueil", "Répondre", "Projets", "Modèles", "Historique des actions",
                              "Historique des relevés", "Droits", "Export", "Import", "Gérer les instances",
                              "À propos", "Index des icônes"}));
        QCOMPARE(profileTexts(), (QStringList{"Profil", "Déconnexion"}));
        QCOMPARE(profile->changeButton()->text(), QStringLiteral("Changer le mot de passe"));
        QCOMPARE(profile->backButton()->text(), QStringLiteral("Retour"));
        QCOMPARE(icons->rightTree()->topLevelItem(2)->text(0), QStringLiteral("Autres"));
        QVERIFY(KSTest::saveScreenshot(window, QStringLiteral("home_page_fr")));
        // The caption is set from the page being shown, so each page is visited to check its
        // French title.
        window->showPage(KsMainWindow::Profile, true, false);
        QCOMPARE(window->banner()->caption(), QStringLiteral("Profil"));
        QVERIFY(KSTest::saveScreenshot(window, QStringLiteral("profile_page_fr")));
        window->onShowIconIndex();
        QCOMPARE(window->banner()->caption(), QStringLiteral("Index des icônes"));
        QVERIFY(KSTest::saveScreenshot(window, QStringLiteral("icon_index_fr")));

        emit window->languageChangeRequest(QStringLiteral("en"));
        QTRY_COMPARE(home->newProjectButton()->text(), QStringLiteral("Create new project "));
        QCOMPARE(profile->changeButton()->text(), QStringLiteral("Change password"));
        QCOMPARE(icons->rightTree()->topLevelItem(2)->text(0), QStringLiteral("Others"));
        QCOMPARE(menuTexts().first(), QStringLiteral("Home"));
        QCOMPARE(profileTexts(), (QStringList{"Profile", "Logout"}));
        // The Icon Index was shown last and is still the current page, so its own title must have
        // gone back to English without being shown again.
        QCOMPARE(window->banner()->caption(), QStringLiteral("Icon Index"));
        // The window is deleted before cleanup() takes away the vault and the session that its
        // pages use.
        delete window;
    }

    void screenshots()
    {
        logIn(m_server, 3);
        m_server.script(1142, QByteArray("OK\t0"));
        {
            // The inner block destroys Home before the profile page is made, so only one page
            // lives at a time.
            KSUI::HomePage home;
            home.resize(1200, 640);
            home.show();
            QVERIFY(QTest::qWaitForWindowExposed(&home));
            QTRY_COMPARE(home.projectList()->count(), 5);
            home.refresh(false);
            QVERIFY(KSTest::saveScreenshot(&home, QStringLiteral("home_page")));
        }
        KSUI::ProfilePage profile;
        profile.resize(1200, 640);
        profile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&profile));
        QVERIFY(KSTest::saveScreenshot(&profile, QStringLiteral("profile_page")));
    }

private:
    // Shared by all tests; init() clears its log and scripts the common replies again.
    StandInServer m_server;
};

// The private home and the fixed DPI of 96 are set before the application object is created, so
// they are already in force when it starts. A plain QTEST_MAIN would not create the KsApplication
// that the pages and the tests reach through instance().
KS_TEST_CUSTOM_MAIN
{
    KSTest::privateHome();
    KS::setLogicalDpiOverride(96);
    KS::KsApplication app(argc, argv);
    TestShellPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell_pages.moc"
