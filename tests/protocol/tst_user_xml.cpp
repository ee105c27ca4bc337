/*
 * Checks how user records are read from XML and written back. Reading tests parse a short document
 * into a tree, let the user or the user list read it, and compare the fields. Writing tests put
 * the user under a Root element with the helper below and look at the exact bytes or at the tree
 * parsed from them. The two directions are not mirror images: some fields are only read, and the
 * password is only written, in encrypted form.
 */
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "core/xml/xml_writer.h"
#include "protocol/user/ks_user.h"
#include "protocol/user/password_policy.h"
#include "support/image_fixture.h"
#include "support/xml_tree.h"

#include <QStandardPaths>
#include <QtTest>

using KSTest::parseTree;

namespace {

// The user writes its fields straight into the open element without one of its own, so the helper
// supplies the Root element that a valid document needs.
QByteArray written(const KS::CKsUser& user)
{
    return KSTest::writtenXml([&](KS::CXmlWriter& writer) {
        writer.writeStartElement("Root");
        user.writeXml(writer);
        writer.writeEndElement();
        writer.writeEndDocument();
    });
}

// The id is 2^33 + 8, too large for 32 bits: cut down to an int it would read as 8. The other
// values differ from what an empty user has, so a field that is not read shows up.
const QByteArray fullUser =
    "<Item><UId>8589934600</UId><Login>jdoe</Login><Firstname>Jane</Firstname>"
    "<Lastname>Doe</Lastname><EMail>jd@example.org</EMail><Privilege>2</Privilege>"
    "<Locked>1</Locked><IsGest>0</IsGest><RightsCount>3</RightsCount>"
    "<Identifier>E-17</Identifier><MustChangePwd>1</MustChangePwd>"
    "<EmailNotifications>True</EmailNotifications>"
    "<DateLastLogin>2024-03-05T10:20:30</DateLastLogin><NbLogins>42</NbLogins></Item>";

} // namespace

class TestUserXml : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Sends the standard paths to test locations, so the user's own settings are left alone.
        QStandardPaths::setTestModeEnabled(true);
        KS::setLogicalDpiOverride(96);
    }

    void readsEveryField()
    {
        KS::CKsUser u;
        u.read(*parseTree(fullUser));
        QCOMPARE(u.id(), 8589934600LL);
        QCOMPARE(u.login(), QString("jdoe"));
        QCOMPARE(u.displayName(), QString("Jane Doe"));
        QCOMPARE(u.email(), QString("jd@example.org"));
        QCOMPARE(u.privilege(), 2);
        QVERIFY(u.locked());
        QVERIFY(!u.isGest());
        // Follows from the RightsCount of 3; the number itself is not checked.
        QVERIFY(u.hasRights());
        QCOMPARE(u.identifier(), QString("E-17"));
        QVERIFY(u.mustChangePwd());
        QVERIFY(u.emailNotifications());
        // The text carries no time zone and must be read as UTC, not as local time.
        QCOMPARE(u.dateLastLogin(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC));
        QCOMPARE(u.nbLogins(), 42);
        QVERIFY(u.password().isEmpty());
    }

    void readsFlagRules_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("hasRights");
        QTest::addColumn<bool>("notifications");
        // IsGest overrules the count: 4 rights are given, yet hasRights must be false.
        QTest::newRow("manager account never counts rights")
            << QByteArray("<Item><IsGest>1</IsGest><RightsCount>4</RightsCount></Item>") << false << false;
        QTest::newRow("notifications as number")
            << QByteArray("<Item><EmailNotifications>2</EmailNotifications></Item>") << false << true;
        // The word is matched with its case: "True" in the full document turns notifications on,
        // "true" does not. A number such as 2 does as well.
        QTest::newRow("notifications lower-case true")
            << QByteArray("<Item><EmailNotifications>true</EmailNotifications></Item>") << false << false;
        QTest::newRow("notifications absent") << QByteArray("<Item><UId>x</UId></Item>") << false << false;
    }

    void readsFlagRules()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, hasRights);
        QFETCH(bool, notifications);
        KS::CKsUser u;
        u.read(*parseTree(xml));
        QCOMPARE(u.hasRights(), hasRights);
        QCOMPARE(u.emailNotifications(), notifications);
        QVERIFY(u.dateLastLogin().isNull());
        // Holds for every row: three have no UId, and the "x" of the last one is not a number.
        // Both cases must end as 0.
        QCOMPARE(u.id(), 0LL);
    }

    void photoOrStockPicture_data()
    {
        QTest::addColumn<QByteArray>("photo");
        QTest::addColumn<bool>("stock");
        QTest::newRow("jpeg") << KSTest::jpegBase64(Qt::red, 40, 30) << false;
        QTest::newRow("absent") << QByteArray() << true;
        QTest::newRow("not a jpeg") << QByteArray("aGVsbG8=") << true;
    }

    void photoOrStockPicture()
    {
        QFETCH(QByteArray, photo);
        QFETCH(bool, stock);
        QByteArray xml = "<Item><UId>3</UId>";
        if (!photo.isEmpty())
            xml += "<Photo>" + photo + "</Photo>";
        xml += "</Item>";
        KS::CKsUser u;
        u.read(*parseTree(xml));
        // A photo is there in every case, so callers need no null check; photoIsStock tells where
        // it came from.
        QVERIFY(!u.photo().isNull());
        QCOMPARE(u.photoIsStock(), stock);
        if (stock)
            QCOMPARE(u.photo(), KS::stockUserPicture());
        else
            QCOMPARE(u.photo().size(), QSize(40, 30));
        // The stock picture is ours, not the user's: it is never sent back.
        QCOMPARE(written(u).contains("<Photo>"), !stock);
    }

    void writesEditDocumentExactly()
    {
        KS::CKsUser u;
        u.read(*parseTree(fullUser));
        // The comparison covers the order of the elements, which differs from the order read.
        // IsGest, RightsCount, EmailNotifications, DateLastLogin and NbLogins were read but are
        // not sent, and without a password or photo their elements are missing altogether.
        QCOMPARE(written(u),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                            "<Root><UId>8589934600</UId><Login>jdoe</Login><Privilege>2</Privilege>"
                            "<Firstname>Jane</Firstname><Lastname>Doe</Lastname><Identifier>E-17</Identifier>"
                            "<EMail>jd@example.org</EMail><MustChangePwd>1</MustChangePwd><Locked>1</Locked>"
                            "</Root>\n"));
    }

    void writesPasswordAndPhoto()
    {
        KS::CKsUser u;
        // The tab has to survive writing and parsing, which it does only if it is kept apart from
        // ordinary white space.
        u.setLogin("new\tuser");
        u.setPassword(QString::fromUtf8("s3cret-é"));
        u.setPhoto(QImage(300, 200, QImage::Format_RGB32));
        const auto root = parseTree(written(u));
        QCOMPARE(root->childText("Login"), QString("new\tuser"));
        const QByteArray iv = QByteArray::fromBase64(root->childText("CypheredInit").toLatin1());
        const QByteArray body = QByteArray::fromBase64(root->childText("CypheredPwd").toLatin1());
        QCOMPARE(iv.size(), 16);
        // The 16-byte initialisation vector travels in an element of its own, while the decryption
        // expects it in front of the encrypted bytes. The order of this sum therefore matters.
        QCOMPARE(KS::decryptSettingString(iv + body), QString::fromUtf8("s3cret-é"));
        const QStringList order = [&] {
            QStringList names;
            for (const auto& c : root->children)
                names << c->name;
            return names;
        }();
        // The first nine names are the plain fields from UId to Locked, written even for a user
        // who has few of them set. The password, its vector and the photo follow.
        QCOMPARE(order.mid(9), (QStringList{"CypheredPwd", "CypheredInit", "Photo"}));
        const QImage sent =
            QImage::fromData(QByteArray::fromBase64(root->childText("Photo").toLatin1()), "JPEG");
        // The picture went in at 300 by 200 and must be sent as 100 by 100.
        QCOMPARE(sent.size(), QSize(100, 100));
    }

    void userListReadsItemsOnly()
    {
        KS::CKsUserList list;
        // A user already in the list shows that reading replaces the content: if it were kept, the
        // size below would be 3.
        list.users.append(KS::CKsUser());
        list.read(*parseTree("<List><Item><UId>2</UId><Login>b</Login></Item><Other><UId>9</UId></Other>"
                             "<Item><UId>1</UId><Login>a</Login></Item></List>"));
        QCOMPARE(list.users.size(), 2);
        // Document order is kept and not sorted by id or login: "b" with id 2 stays ahead of "a"
        // with id 1.
        QCOMPARE(list.users[0].login(), QString("b"));
        QCOMPARE(list.users[1].id(), 1LL);
        QVERIFY(KS::findUserById(list.users, 1));
        // Id 9 belongs to the element named Other, which must be skipped.
        QVERIFY(!KS::findUserById(list.users, 9));
    }
};

QTEST_MAIN(TestUserXml)
#include "tst_user_xml.moc"
