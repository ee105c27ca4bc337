/*
 * Checks how right sets are read from and written to text, how privilege numbers become names, and
 * which name a user is shown by. Tests with a _data companion run once per row of its table, the
 * others once. Each test builds its own objects, so no state passes from one to another.
 */
#include "protocol/user/ks_user.h"
#include "protocol/user/right_set.h"

#include <QtTest>

#include <stdexcept>

class TestRightsUsers : public QObject
{
    Q_OBJECT
private slots:
    void rightSetFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("set");
        // Positions count from the right: the last character is position 0, so "101" sets 0 and 2.
        QTest::newRow("101") << "101" << QList<int>{0, 2};
        QTest::newRow("spaces around a one") << "  1 " << QList<int>{0};
        // One character over the limit gives an empty set, not the first or last 128 rights.
        QTest::newRow("129 characters") << QString(129, '1') << QList<int>{};
        QTest::newRow("128 characters") << ("1" + QString(127, '0')) << QList<int>{127};
        QTest::newRow("any other digit counts") << "20" << QList<int>{1};
        QTest::newRow("empty") << "" << QList<int>{};
    }

    void rightSetFromText()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, set);
        const KS::CRightSet rights(text);
        // Compares every position, so an extra right fails the row just as a missing one does.
        for (int i = 0; i < KS::CRightSet::size; ++i)
            QCOMPARE(rights.at(i), set.contains(i));
    }

    void rightSetText()
    {
        const QString text = KS::CRightSet("1").toString();
        // The text is padded to the full 128 characters, with position 0 last.
        QCOMPARE(text, QString(127, '0') + "1");
        QCOMPARE(KS::CRightSet(text).toString(), text);
        QVERIFY_EXCEPTION_THROWN(KS::CRightSet().at(128), std::out_of_range);
    }

    void privilegeNames()
    {
        QCOMPARE(KS::privilegeName(0), QString("Replier"));
        QCOMPARE(KS::privilegeName(4), QString("Administrator"));
        QVERIFY(KS::privilegeName(5).isEmpty());
        QVERIFY(KS::privilegeName(-1).isEmpty());
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("shown");
        QTest::newRow("both") << "Jane"
                              << "Doe"
                              << "Jane Doe";
        // With either name missing, the login is shown instead of the half that is there.
        QTest::newRow("first only") << "Jane"
                                    << ""
                                    << "jdoe";
        QTest::newRow("last only") << ""
                                   << "Doe"
                                   << "jdoe";
    }

    void displayName()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, shown);
        KS::CKsUser u;
        u.setLogin("jdoe");
        u.setFirstname(first);
        u.setLastname(last);
        QCOMPARE(u.displayName(), shown);
        QVERIFY(u.emailNotifications()); // default of a new user
    }
};

QTEST_GUILESS_MAIN(TestRightsUsers)
#include "tst_rights_users.moc"
