// The people of an entity, grouped by role, as the server lists them.
#include "admin/users/user_list_widget.h"
#include "app/shell/user_photo_widget.h"
#include "core/ui/error_box.h"
#include "model/group/groups.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QLabel>
#include <QtTest>

using KSUI::UserListWidget;

namespace {

// Builds the reply from pairs of e-mail text and privilege. The count is that of entries and not
// of addresses: {"a@x,b@x;c@x", 0} counts as 1 though it names three people. The e-mail text is
// inserted unescaped, so a row that needs markup characters passes them as entities.
QByteArray usersReply(const QList<QPair<QString, int>>& entries)
{
    QByteArray xml = "<Users>";
    for (const auto& e : entries)
        xml += "<Item><EMail>" + e.first.toUtf8() + "</EMail><Privilege>" + QByteArray::number(e.second) +
               "</Privilege></Item>";
    return "OK\t" + QByteArray::number(entries.size()) + "\t" + xml + "</Users>";
}

// "Title: name, name | Title: name" in tree order.
QString layoutText(UserListWidget& list)
{
    // A person whose row has no card yet reads as "?", so a missing card shows up in the
    // comparison and does not crash it. An empty tree gives an empty string.
    QStringList groups;
    for (int g = 0; g < list.topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = list.topLevelItem(g);
        QStringList names;
        for (int c = 0; c < group->childCount(); ++c) {
            QWidget* row = list.itemWidget(group->child(c), 0);
            names << (row ? row->findChild<QLabel*>()->text() : QStringLiteral("?"));
        }
        groups << group->text(0) + ": " + names.join(", ");
    }
    return groups.join(" | ");
}

} // namespace

class TestUserListWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        QVERIFY(m_server.start());
        KS::CKsSession session(QStringLiteral("manager"), KSTest::ProtocolEnv::httpInstance(m_server));
        session.token = QStringLiteral("tok");
        CSessionManager::instance()->setSession(session);
        KS::CKsUserList users;
        for (const char* login : {"vera", "max"}) {
            KS::CKsUser user;
            user.setLogin(QString::fromLatin1(login));
            user.setEMail(QString::fromLatin1(login) + QStringLiteral("@example.org"));
            QImage photo(30, 30, QImage::Format_RGB32);
            photo.fill(QColor(QStringLiteral("#4080c0")));
            user.setPhoto(photo);
            users.users.append(user);
        }
        // A user without e-mail is never the owner of an empty address part.
        KS::CKsUser noMail;
        noMail.setLogin(QStringLiteral("nomail"));
        users.users.append(noMail);
        CSessionManager::instance()->setUsers(users);
    }
    void cleanupTestCase()
    {
        // The session that points at the server is replaced before the server stops.
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_server.stop();
        m_env.reset();
    }

    void groupsByRole_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("highest role first, known users by login") << usersReply({{"r1@example.org", 0}, {"vera@example.org", 1}, {"max@example.org", 4}}) << "Admin: max | Valideur: vera | Répondant: r1@example.org";
        // Groups follow the privilege number downwards, so 7 comes first, then 3, 2 and -1. Both 7
        // and -1 get the title Répondant, and d@x joins the group already made for c@x instead of
        // opening a second one at the end.
        QTest::newRow("every role title") << usersReply({{"a@x", 2}, {"b@x", 3}, {"c@x", 7}, {"d@x", -1}}) << "Répondant: c@x, d@x | Développeur: b@x | Gestionnaire: a@x";
        QTest::newRow("addresses split at commas and semicolons") << usersReply({{"a@x,b@x;c@x", 0}}) << "Répondant: a@x, b@x, c@x";
        // a@x is listed under 0 and twice under 2, and appears once under 2. vera is listed under
        // 0 and 1 and appears under 1. Nobody is left for 0, so no Répondant group is made.
        QTest::newRow("an address listed twice stays under its highest role") << usersReply({{"a@x;vera@example.org", 0}, {"vera@example.org", 1}, {"a@x,a@x", 2}}) << "Gestionnaire: a@x | Valideur: vera";
        // The text splits into a@x, an empty part, b@x and another empty part. The second empty
        // part is a duplicate of the first and is dropped. The one kept shows an empty name and
        // not nomail, whose e-mail is empty too.
        QTest::newRow("empty parts shown once") << usersReply({{"a@x;;b@x,", 0}}) << "Répondant: a@x, , b@x";
        // The XML reader turns the entities back into <b>x</b>, and the label has to show those
        // characters as they are.
        QTest::newRow("addresses are plain text") << usersReply({{"&lt;b&gt;x&lt;/b&gt;", 0}}) << "Répondant: <b>x</b>";
        QTest::newRow("nobody") << QByteArray("OK\t0\t<Users/>") << "";
        QTest::newRow("refused") << QByteArray("ERR\t10090\tNo entity") << "";
        // clang-format on
    }
    void groupsByRole()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        // Cleared so that the count of 1141 requests below covers this row alone.
        m_server.clearLog();
        m_server.script(1141, reply);
        m_env->errors.clear();
        UserListWidget list;
        list.resize(260, 520);
        list.fillFromEntity(73);
        QCOMPARE(m_server.requestsOf(1141).size(), 1);
        // The first two fields are skipped; the entity id must be the only one after them.
        QCOMPARE(m_server.requestsOf(1141)[0].fields.mid(2), QStringList{"73"});
        QCOMPARE(layoutText(list), expected);
        // The server's refusal is announced at once.
        QCOMPARE(m_env->errors.hasCode(10090), reply.startsWith("ERR"));
        for (int g = 0; g < list.topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = list.topLevelItem(g);
            QVERIFY(group->isExpanded());
            QCOMPARE(group->background(0).color(), QColor(QStringLiteral("#20afd0")));
            QCOMPARE(group->foreground(0).color(), QColor(Qt::white));
            QCOMPARE(group->sizeHint(0), QSize(200, 50));
            for (int c = 0; c < group->childCount(); ++c) {
                // These lists are short, so each person is expected to have a card straight after
                // the fill, even though the list has not been shown.
                auto* label = list.itemWidget(group->child(c), 0)->findChild<QLabel*>();
                QCOMPARE(label->textFormat(), Qt::PlainText);
                QCOMPARE(list.itemWidget(group->child(c), 0)->findChild<KSUI::UserPhotoWidget*>()->diameter(),
                         60);
            }
        }
        // One row is enough for the screenshot. The folder is created first because saving an
        // image does not create missing directories.
        if (QByteArray(QTest::currentDataTag()).startsWith("highest")) {
            list.show();
            const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
            QDir dir(root + QStringLiteral("/screenshots/conversation"));
            dir.mkpath(QStringLiteral("."));
            QVERIFY(list.grab().save(dir.absoluteFilePath(QStringLiteral("user-list.png"))));
        }
    }

    void fillingAddsToWhatIsShown()
    {
        m_server.script(1141, usersReply({{"vera@example.org", 1}}));
        UserListWidget list;
        list.fillFromEntity(1);
        // A new reply for the second fill. The same role must continue the group already shown,
        // with a@x after vera, and not replace it or open another.
        m_server.script(1141, usersReply({{"a@x", 1}}));
        list.fillFromEntity(2);
        QCOMPARE(layoutText(list), QStringLiteral("Valideur: vera, a@x"));
        // Wide enough for the names beside the photos.
        QVERIFY(list.sizeHint().width() > 66 + 20);
    }

    // A long list makes the cards of the rows near the view only; the others
    // come as they scroll into view, each showing its own person.
    void longListMakesCardsAsRowsShow()
    {
        // The 600 entries are max, then p000 to p597, then vera. max is alone under Admin, so the
        // Répondant group holds 599 rows, with vera at index 598.
        const int n = 600;
        QList<QPair<QString, int>> entries{{"max@example.org", 4}};
        for (int i = 0; i < n - 2; ++i)
            entries.append({QStringLiteral("p%1@x").arg(i, 3, 10, QLatin1Char('0')), 0});
        entries.append({"vera@example.org", 0});
        m_server.script(1141, usersReply(entries));
        UserListWidget list;
        list.resize(260, 520);
        list.show();
        // Which rows are in view only has a meaning once the window is on screen, so the list is
        // filled after that.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.fillFromEntity(5);
        QCOMPARE(list.topLevelItemCount(), 2);
        QTreeWidgetItem* respondents = list.topLevelItem(1);
        QCOMPARE(respondents->text(0), QStringLiteral("Répondant"));
        QCOMPARE(respondents->childCount(), n - 1);
        QVERIFY(respondents->isExpanded());

        // Captures the variable by reference because respondents is pointed at a new item after
        // the list is cleared; a copy would still refer to the deleted one. An item that is not in
        // this group has index -1 and can only be max.
        const auto expectedName = [&respondents](QTreeWidgetItem* item) {
            const int index = respondents->indexOfChild(item);
            if (index < 0)
                return QStringLiteral("max");
            return index == respondents->childCount() - 1
                       ? QStringLiteral("vera")
                       : QStringLiteral("p%1@x").arg(index, 3, 10, QLatin1Char('0'));
        };
        // Every row in view shows its own person's card in its place.
        const auto checkInView = [&]() {
            // Returns an empty string when all is right, otherwise a sentence on the first row
            // that is wrong, which then appears in the failure message. The count guards against
            // passing merely because no row was in view.
            int shown = 0;
            for (QTreeWidgetItem* item = list.topLevelItem(0); item; item = list.itemBelow(item)) {
                if (!item->parent())
                    continue;
                const QRect rect = list.visualItemRect(item);
                if (!rect.intersects(list.viewport()->rect()))
                    continue;
                QWidget* card = list.itemWidget(item, 0);
                if (!card)
                    return QStringLiteral("%1 in view without a card").arg(expectedName(item));
                if (card->findChild<QLabel*>()->text() != expectedName(item))
                    return QStringLiteral("%1 shows %2")
                        .arg(expectedName(item), card->findChild<QLabel*>()->text());
                // Both rectangles are in viewport coordinates, so a card left behind at another
                // row's position is caught even when its text is right.
                if (!card->isVisible() || !rect.contains(card->geometry().center()))
                    return QStringLiteral("the card of %1 is out of place").arg(expectedName(item));
                ++shown;
            }
            return shown > 0 ? QString() : QStringLiteral("no row in view");
        };
        // Polls while events are processed, since cards may be made some time after the fill has
        // returned.
        QTRY_COMPARE_WITH_TIMEOUT(checkInView(), QString(), 10000);
        int made = 0;
        for (int c = 0; c < respondents->childCount(); ++c)
            made += list.itemWidget(respondents->child(c), 0) ? 1 : 0;
        // With 600 entries the limit is 150 cards, far below the 599 rows, so making every card at
        // once fails here.
        QVERIFY2(made < n / 4, qPrintable(QString::number(made)));
        QTreeWidgetItem* last = respondents->child(n - 2);
        // The last row must still be without a card, otherwise waiting for it after the scroll
        // would prove nothing.
        QVERIFY(!list.itemWidget(last, 0));

        // Scrolled to the end: the last person, a user of the session, by login.
        list.scrollToBottom();
        QTRY_VERIFY_WITH_TIMEOUT(list.itemWidget(last, 0), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(checkInView(), QString(), 10000);
        QCOMPARE(list.itemWidget(last, 0)->findChild<QLabel*>()->text(), QStringLiteral("vera"));
        QCOMPARE(list.itemWidget(last, 0)->findChild<KSUI::UserPhotoWidget*>()->diameter(), 60);

        // Cleared and filled again while rows still wait: the new rows fill as before.
        list.clear();
        list.scrollToTop();
        // No new reply is scripted: the one set at the start answers this request as well, hence
        // the same number of rows.
        list.fillFromEntity(5);
        // clear() deleted the earlier items, so the pointer has to be fetched again before
        // checkInView() reads through it. The old last pointer must not be used from here on.
        respondents = list.topLevelItem(1);
        QCOMPARE(respondents->childCount(), n - 1);
        QTRY_COMPARE_WITH_TIMEOUT(checkInView(), QString(), 10000);
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::StandInServer m_server;
};

QTEST_MAIN(TestUserListWidget)
#include "tst_user_list_widget.moc"
