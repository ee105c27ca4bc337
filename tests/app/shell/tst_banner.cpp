#include "app/dialogs/admin_dialogs.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "app/shell/user_photo_widget.h"
#include "core/ui/error_box.h"
#include "protocol/session/session_manager.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTranslator>
#include <QtTest>

using KSTest::StandInServer;

namespace {
// level < 0: logged out; level 0: a session whose login matches no user.
void logIn(const StandInServer& server, int level, const QString& first = QString(),
           const QString& last = QString())
{
    KS::CKsUserList users;
    KS::CKsUser user;
    user.setLogin(QStringLiteral("jdoe"));
    user.setFirstname(first);
    user.setLastname(last);
    // The privilege is the level itself from 1 upwards: 3 gives 3. For -1 it becomes 1, which has
    // no effect on the session, since that case ends up with an empty session anyway.
    user.setPrivilege(qMax(level, 1));
    // Level 0 leaves the list empty, so the session set below for jdoe finds no matching user.
    if (level != 0)
        users.users << user;
    // The list goes in before the session, so code that looks up jdoe once the session is set
    // already finds the new list.
    CSessionManager::instance()->setUsers(users);
    if (level < 0) {
        // A default-constructed session stands for "logged out"; cleanup uses the same value.
        CSessionManager::instance()->setSession(KS::CKsSession());
        return;
    }
    KS::CKsSession session(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(server));
    // The logout test expects this token back as field 1 of the logout request.
    session.token = QStringLiteral("tok");
    CSessionManager::instance()->setSession(session);
}

// Flattens a menu into one string per action, in menu order, so that a whole menu can be compared
// at once. A submenu is read by recursion and joined with "|", as in "Rights>Users|Groups", which
// keeps it apart from the commas that menuByLevel puts between top-level entries.
QStringList entries(QMenu* menu)
{
    QStringList out;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            out << QStringLiteral("-");
        else if (action->menu())
            out << action->text() + QStringLiteral(">") + entries(action->menu()).join(QLatin1Char('|'));
        else
            out << action->text();
    }
    return out;
}

// Looks at the top level only and needs the exact text. Callers use the result directly, so they
// must ask for an entry that the logged-in level shows. For an entry of a submenu, call it again
// on that submenu, as menuEntriesSignal does for Groups.
QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The file is removed together with dir, so the caller has to keep dir alive until the import is
// over.
QString writeExport(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("models.ksexport"));
    // Closed when the function returns, which flushes the bytes before the caller passes the path
    // on.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("PK\x03\x04export");
    return path;
}
} // namespace

class TestBanner : public QObject
{
    Q_OBJECT
private slots:
    // Started once for all tests; if this check fails, QtTest runs none of the test functions.
    void initTestCase() { QVERIFY(m_server.start()); }
    // Runs after each data row, also after a failed one, so counts taken with requestsOf start
    // from zero in the next row.
    void cleanup()
    {
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_server.clearLog();
    }

    void menuByLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("menu");
        // The tail shared by all levels. It starts with a separator, so each row puts its own
        // entries and a comma in front of it.
        const QString common = QStringLiteral("-,Manage instances,-,About,Icon Index");
        // clang-format off
        QTest::newRow("logged out")  << -1 << "Login," + common;
        QTest::newRow("level 1")     << 1  << "Home,Answer," + common;
        // A session without a matching user gets the same menu as level 1, the smallest one for a
        // signed-in user.
        QTest::newRow("no user")     << 0  << "Home,Answer," + common;
        QTest::newRow("level 2")     << 2  << "Home,Answer,Projects,Templates,Actions History,Polling History," + common;
        QTest::newRow("level 3")     << 3  << "Home,Answer,Projects,Templates,Actions History,Polling History,Rights>Users|Groups,-,Export,Import," + common;
        // clang-format on
    }
    void menuByLevel()
    {
        QFETCH(int, level);
        QFETCH(QString, menu);
        KSTest::WidgetEnv env;
        logIn(m_server, level);
        KSUI::Banner banner;
        // Needed for the isVisible checks below: children of a window that is not shown report
        // themselves as invisible whatever their own state.
        banner.show();
        QMenu built;
        banner.fillMenu(&built);
        QCOMPARE(entries(&built).join(QLatin1Char(',')), menu);
        QCOMPARE(banner.homeButton()->isVisible(), level >= 0);
        QCOMPARE(banner.photo()->isVisible(), level >= 0);
        // On macOS, Qt uses this role to move the entry into the application menu.
        QCOMPARE(entry(&built, QStringLiteral("About"))->menuRole(), QAction::AboutRole);
        QStringList profile;
        // When signed in, the first action stands for the user's name, so it is compared as the
        // fixed word "name" and its own text is left to userNameInProfileMenu. When logged out,
        // the first action is Login and its real text is compared.
        for (QAction* action : banner.profileMenu()->actions())
            profile << (action == banner.profileMenu()->actions().value(0) && level >= 0
                            ? QStringLiteral("name")
                            : action->text());
        QCOMPARE(profile.join(QLatin1Char(',')),
                 level >= 0 ? QStringLiteral("name,Profile,Logout") : QStringLiteral("Login"));
    }

    // The export and import entries keep their English names in every language.
    void exportAndImportAreNotTranslated()
    {
        KSTest::WidgetEnv env;
        logIn(m_server, 3);
        QTranslator french;
        QVERIFY(french.load(QStringLiteral(":/translations/app_fr.qm")));
        // Installed before the banner is built and the menu filled, because the texts are looked
        // up at that time.
        QCoreApplication::installTranslator(&french);
        KSUI::Banner banner;
        QMenu built;
        banner.fillMenu(&built);
        // Removed before the checks, since a failing check leaves the function at once. The
        // entries already filled in keep their French texts, which the next check relies on.
        QCoreApplication::removeTranslator(&french);
        const QStringList shown = entries(&built);
        // Shows that the translation was really in force; without this, English names for Export
        // and Import would prove nothing.
        QCOMPARE(shown.mid(0, 2), (QStringList{"Accueil", "Répondre"}));
        // If Export were translated, indexOf would give -1 and the slice would not match the two
        // names.
        QCOMPARE(shown.mid(shown.indexOf(QStringLiteral("Export")), 2), (QStringList{"Export", "Import"}));
    }

    void menuEntriesSignal()
    {
        KSTest::WidgetEnv env;
        logIn(m_server, 3);
        KSUI::Banner banner;
        QMenu built;
        banner.fillMenu(&built);
        // A trigger emits at once, so the counts can be read without waiting for events.
        QSignalSpy projects(&banner, &KSUI::Banner::shouldGoToProjects);
        QSignalSpy icons(&banner, &KSUI::Banner::shouldGoToIconIndex);
        QSignalSpy groups(&banner, &KSUI::Banner::shouldOpenGroupRights);
        entry(&built, QStringLiteral("Projects"))->trigger();
        entry(&built, QStringLiteral("Icon Index"))->trigger();
        // Groups sits one level down, so Rights is found first and the search goes on in its
        // submenu.
        entry(entry(&built, QStringLiteral("Rights"))->menu(), QStringLiteral("Groups"))->trigger();
        QCOMPARE(projects.count(), 1);
        QCOMPARE(icons.count(), 1);
        QCOMPARE(groups.count(), 1);
    }

    void userNameInProfileMenu_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("shown");
        QTest::newRow("both names") << "Jane"
                                    << "Doe"
                                    << "Jane Doe";
        // One missing name is enough to fall back to the login: "Jane" with no last name shows
        // "jdoe", not "Jane".
        QTest::newRow("no last name") << "Jane"
                                      << ""
                                      << "jdoe";
        QTest::newRow("no first name") << ""
                                       << "Doe"
                                       << "jdoe";
    }
    void userNameInProfileMenu()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, shown);
        KSTest::WidgetEnv env;
        KSUI::Banner banner;
        // The banner exists before the logon here, so the name can only appear through
        // updateForSession. The second half checks that the same call also empties the label and
        // the photo after a logout.
        logIn(m_server, 1, first, last);
        banner.updateForSession();
        QCOMPARE(banner.userNameLabel()->text(), shown);
        logIn(m_server, -1);
        banner.updateForSession();
        QCOMPARE(banner.userNameLabel()->text(), QString());
        QVERIFY(banner.photo()->image().isNull());
    }

    void historyButtonsAndRefreshStates()
    {
        KSTest::WidgetEnv env;
        KSUI::Banner banner;
        QVERIFY(!banner.previousButton()->isEnabled());
        QVERIFY(!banner.nextButton()->isEnabled());
        // Icons are compared as rendered pixels, because QIcon has no comparison of its own. This
        // is the look of a disabled button.
        const QImage grey = banner.previousButton()->icon().pixmap(24, 24).toImage();
        banner.enablePreviousPageButton(true);
        banner.enableNextPageButton(true);
        QVERIFY(banner.previousButton()->icon().pixmap(24, 24).toImage() != grey);
        banner.refreshStarted();
        QVERIFY(!banner.isEnabled());
        // Both buttons were enabled or untouched before; they now report disabled because the
        // banner around them is.
        QVERIFY(!banner.previousButton()->isEnabled());
        QVERIFY(!banner.refreshButton()->isEnabled());
        // Given while the bar is disabled, and it has to survive until refreshEnded. The previous
        // button went true, then false, and ends disabled; the next button was only set to true
        // and ends enabled.
        banner.enablePreviousPageButton(false);
        banner.refreshEnded();
        QVERIFY(banner.isEnabled());
        QVERIFY(banner.refreshButton()->isEnabled());
        QVERIFY(!banner.previousButton()->isEnabled()); // the last state given wins
        QVERIFY(banner.nextButton()->isEnabled());
        QCOMPARE(banner.previousButton()->icon().pixmap(24, 24).toImage(), grey);
        // The page shown when no refresh is running; import ends on the same one.
        QCOMPARE(banner.refreshStack()->currentIndex(), 1);
    }

    void pollingStates()
    {
        KSTest::WidgetEnv env;
        KSUI::Banner banner;
        // Taken before the error, so that resetRefreshButton can be checked to bring back this
        // very picture and an empty tooltip.
        const QImage normal = banner.refreshButton()->icon().pixmap(24, 24).toImage();
        banner.showPollingError();
        QCOMPARE(banner.refreshButton()->toolTip(), QStringLiteral("Polling could not be launched"));
        QVERIFY(banner.refreshButton()->icon().pixmap(24, 24).toImage() != normal);
        banner.resetRefreshButton();
        QCOMPARE(banner.refreshButton()->toolTip(), QString());
        QCOMPARE(banner.refreshButton()->icon().pixmap(24, 24).toImage(), normal);
    }

    void logoutSendsCommandAndSignals()
    {
        KSTest::WidgetEnv env;
        logIn(m_server, 1);
        KSUI::Banner banner;
        QSignalSpy logout(&banner, &KSUI::Banner::logoutRequest);
        // The server refuses the logout command, yet logoutRequest must still be emitted once, so
        // a user can leave whatever the server says.
        m_server.script(1, QByteArray("ERR\t5\tgone"));
        // Logout is the last entry of the signed-in profile menu, as menuByLevel checks.
        banner.profileMenu()->actions().last()->trigger();
        QCOMPARE(logout.count(), 1); // the result does not matter
        QCOMPARE(m_server.requestsOf(1).size(), 1);
        QCOMPARE(m_server.requestsOf(1).first().fields.value(1), QStringLiteral("tok"));
    }

    // The column prepared is the reply to command 1045, sent first, and imported is the reply to
    // command 1074, which carries the choice. An empty answer means that no choice dialog is
    // expected.
    void import_data()
    {
        QTest::addColumn<QByteArray>("prepared");
        QTest::addColumn<QString>("answer"); // what the choice dialog gets
        QTest::addColumn<QByteArray>("imported");
        QTest::addColumn<QString>("toUpdate"); // "-": no import sent
        QTest::addColumn<QString>("box");
        const QByteArray two = "OK\tx\t<Models><M MId=\"4\" ProjectId=\"1\" ProjectName=\"P\">a</M>"
                               "<M MId=\"9\" ProjectId=\"1\" ProjectName=\"P\">b</M></Models>";
        // clang-format off
        QTest::newRow("no model exists")   << QByteArray("OK\tx\t<Models/>") << ""       << QByteArray("OK")          << "<ToUpdate/>"                  << "Import";
        // The models are 4 and 9 in that order. Ticking row 1 of the list picks the second, so 9
        // alone appears in ToUpdate.
        QTest::newRow("second one ticked") << two                            << "tick 1" << QByteArray("OK")          << "<ToUpdate><MId>9</MId></ToUpdate>" << "Import";
        QTest::newRow("dialog cancelled")  << two                            << "cancel" << QByteArray("OK")          << "-"                            << "";
        QTest::newRow("import refused")    << QByteArray("OK\tx\t<Models/>") << ""       << QByteArray("ERR\t9\tbroken") << "<ToUpdate/>"               << "Error during import";
        // clang-format on
    }
    void import()
    {
        QFETCH(QByteArray, prepared);
        QFETCH(QString, answer);
        QFETCH(QByteArray, imported);
        QFETCH(QString, toUpdate);
        QFETCH(QString, box);
        KSTest::WidgetEnv env;
        // The shell takes notified errors first, as in the application.
        KsMainWindow shell;
        logIn(m_server, 3);
        m_server.script(1045, prepared);
        m_server.script(1074, imported);
        QTemporaryDir dir;
        const QString path = writeExport(dir);
        // Stands for the window around the banner. It owns the banner and must be enabled again
        // when the import ends.
        QWidget host;
        auto* banner = new KSUI::Banner(&host);
        QSignalSpy refresh(banner, &KSUI::Banner::refreshRequest);
        bool hostDisabledDuringImport = false;
        QStringList boxes;
        // Has to exist before importFile, which opens its dialogs while it runs. Choice dialogs
        // are answered as the row says; other modal windows have their title noted and are closed.
        KSTest::ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* choice = qobject_cast<KSUI::ImportChoiceDialog*>(modal)) {
                // A failing check inside the lambda marks the test as failed but leaves only the
                // lambda.
                QCOMPARE(choice->windowTitle(), QStringLiteral("Choose templates to import"));
                QCOMPARE(choice->list()->count(), 2);
                if (answer == QLatin1String("cancel")) {
                    choice->reject();
                    return;
                }
                choice->list()->item(1)->setCheckState(Qt::Checked);
                choice->accept();
                return;
            }
            hostDisabledDuringImport = hostDisabledDuringImport || !host.isEnabled();
            boxes << modal->windowTitle();
            modal->close();
        });
        banner->importFile(path);
        QCOMPARE(m_server.requestsOf(1045).size(), 1);
        const QList<KSTest::ReceivedRequest> imports = m_server.requestsOf(1074);
        // After a cancelled choice the file has been prepared on the server, but no import and no
        // refresh may follow.
        if (toUpdate == QLatin1String("-")) {
            QCOMPARE(imports.size(), 0);
            QCOMPARE(refresh.count(), 0);
            // The host is never shown, so isVisible would be false; isVisibleTo asks whether the
            // button would appear if the host were.
            QVERIFY(banner->refreshButton()->isVisibleTo(&host));
        } else {
            QCOMPARE(imports.size(), 1);
            QVERIFY(imports.first().fields.last().contains(toUpdate));
            // Exactly one box, also for a refused import: the error must not be shown a second
            // time by the shell.
            QCOMPARE(boxes, QStringList{box});
            // A refused import asks for a refresh as well, not only a successful one.
            QCOMPARE(refresh.count(), 1);
        }
        QVERIFY(host.isEnabled());
        QCOMPARE(banner->refreshStack()->currentIndex(), 1);
        // The directory is remembered in every row, even when the import was cancelled or refused.
        QCOMPARE(KS::appSettings().value(QStringLiteral("KsExportLastOpenDir")).toString(),
                 QFileInfo(path).absolutePath());
    }

    // The bar is as high in every window, whatever its caption and whether
    // the window opened signed in: its caption fits its font to the bar.
    void barHeightIgnoresItsCaption_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("caption");
        QTest::newRow("signed out, Login") << -1 << "Login";
        QTest::newRow("signed in, Home") << 3 << "Home";
        QTest::newRow("signed in, long name")
            << 3 << "Customer satisfaction survey for the northern region stores, spring wave";
    }
    void barHeightIgnoresItsCaption()
    {
        QFETCH(int, level);
        QFETCH(QString, caption);
        // The reference height comes from a window opened while logged out, with its caption left
        // as it is.
        logIn(m_server, -1);
        KsMainWindow plain;
        plain.resize(1200, 800);
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        const int height = plain.banner()->height();
        QVERIFY(height > 0);

        // The session is set before the second window is built, so this window opens signed in for
        // the level 3 rows.
        logIn(m_server, level, QStringLiteral("Jane"), QStringLiteral("Doe"));
        KsMainWindow window;
        window.banner()->updateCaption(caption);
        window.banner()->updateForSession();
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.banner()->height(), height);
        window.resize(1700, 800);
        // The new width reaches the banner through events, so it is awaited; the height is
        // compared only after that, when the wider layout is in place.
        QTRY_COMPARE(window.banner()->width(), 1700);
        QCOMPARE(window.banner()->height(), height);
    }

    void screenshots()
    {
        KSTest::WidgetEnv env;
        for (int level : {-1, 1, 2, 3}) {
            logIn(m_server, level, QStringLiteral("Jane"), QStringLiteral("Doe"));
            QWidget window;
            window.resize(1200, 400);
            auto* banner = new KSUI::Banner(&window);
            // There is no layout in this window, so the banner gets the full width and its own
            // preferred height by hand.
            banner->setGeometry(0, 0, 1200, banner->sizeHint().height());
            banner->updateCaption(QStringLiteral("Home"));
            banner->updateForSession();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QMenu menu;
            banner->fillMenu(&menu);
            // popup returns at once, where exec would block until the menu closes and leave no
            // chance to take the picture.
            menu.popup(window.mapToGlobal(QPoint(0, banner->height())));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            const QString name = level < 0 ? QStringLiteral("top_bar_menu_logged_out")
                                           : QStringLiteral("top_bar_menu_level_%1").arg(level);
            QVERIFY(KSTest::saveScreenshot(&menu, name));
            menu.close();
            // The bar and the profile menu are pictured for one level only; the main menu is
            // pictured for all four.
            if (level == 3) {
                QVERIFY(KSTest::saveScreenshot(&window, QStringLiteral("top_bar")));
                banner->profileMenu()->popup(window.mapToGlobal(QPoint(1000, 56)));
                QVERIFY(QTest::qWaitForWindowExposed(banner->profileMenu()));
                QVERIFY(
                    KSTest::saveScreenshot(banner->profileMenu(), QStringLiteral("top_bar_profile_menu")));
                banner->profileMenu()->close();
            }
        }
    }

private:
    // Shared by all tests. A reply is scripted per command number, and requestsOf reads back what
    // arrived for that number.
    StandInServer m_server;
};

QTEST_MAIN(TestBanner)
#include "tst_banner.moc"
