/*
 * Checks how a password policy is read from XML and how it then judges passwords. The tests that
 * need a configured policy get it from policyFrom and pass check a password, a privilege number
 * and a message to fill. With the policy in use, a refusal puts the whole rule list in the message
 * and an accepted password leaves it empty. In these tests privilege 3 is judged by the user
 * checker and 4 by the admin checker.
 */
#include "core/localization/translations.h"
#include "protocol/user/password_policy.h"
#include "support/xml_tree.h"

#include <QTranslator>
#include <QtTest>

namespace {

KS::CKsPasswordPolicy policyFrom(const QByteArray& xml)
{
    auto root = KSTest::parseTree(xml);
    KS::CKsPasswordPolicy policy;
    // The XML is read over a default-constructed policy, so what it leaves out keeps its default:
    // with PwdUsed alone, lengths stay 8 to 16.
    policy.read(*root);
    return policy;
}

// Compared as a whole, so wording, order and line breaks all count, as does the missing break at
// the end. The symbol set has 17 characters, the size defaults() expects, because the apostrophe
// occurs twice.
const QString allRules = "The password must follow the following rules:\n"
                         "- a minimum length of 8 characters\n"
                         "- a maximum length of 16 characters\n"
                         "- at least one lower case character\n"
                         "- at least one upper case character\n"
                         "- at least one digit\n"
                         "- at least one symbol character\n"
                         "Character set: abcdefghijklmnopqrstuvwxyz\n"
                         "Symbol set: !;#@-+,''=_()[]\"&";

} // namespace

class TestPasswordPolicy : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        const KS::CKsPasswordPolicy p;
        QVERIFY(!p.pwdUsed);
        QCOMPARE(p.userChecker.symbols.size(), 17);
        QCOMPARE(p.userChecker.lenMin, 8);
        QCOMPARE(p.adminChecker.lenMax, 16);
        QString message = "untouched";
        // A policy not in use accepts even a null password, though lenMin is 8, and leaves the
        // caller's message as it was.
        QVERIFY(p.check(QString(), 0, message));
        QCOMPARE(message, QString("untouched"));
    }

    void checkDefaultRules_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        QTest::newRow("one of each class") << "Abcdefg1!" << true;
        // The refused rows break one rule apiece, so a failure points to that rule.
        QTest::newRow("no upper case") << "abcdefg1!" << false;
        QTest::newRow("17 characters") << "Abcdefg1!abcdefgh" << false;
        QTest::newRow("7 characters") << "Abcde1!" << false;
        QTest::newRow("space is no symbol") << "Abcdefg1 " << false;
        // Nine characters, or eight without the accented letter: the minimum length is met either
        // way.
        QTest::newRow("accented letter counts in no class") << QString::fromUtf8("Abcdéfg1!") << true;
    }

    void checkDefaultRules()
    {
        QFETCH(QString, password);
        QFETCH(bool, ok);
        const auto policy = policyFrom("<P><PwdUsed>1</PwdUsed></P>");
        QString message;
        QCOMPARE(policy.check(password, 0, message), ok);
        QCOMPARE(message, ok ? QString() : allRules);
    }

    void rulesInFrench()
    {
        QTranslator fr;
        QVERIFY(KS::installTranslations("fr", &fr, nullptr));
        const auto policy = policyFrom("<P><PwdUsed>1</PwdUsed></P>");
        QString message;
        QVERIFY(!policy.check("short", 0, message));
        // Removed before the text is checked, since a failed QVERIFY2 returns at once and other
        // tests expect English.
        QCoreApplication::removeTranslator(&fr);
        QVERIFY2(
            message.startsWith(QString::fromUtf8("Le mot de passe doit respecter les règles suivantes :\n"
                                                 "- une longueur minimale de 8 caractères\n")),
            qPrintable(message));
    }

    void readsCheckersPerPrivilege()
    {
        const auto p = policyFrom("<P><PwdUsed>1</PwdUsed><EnableLifeTime>1</EnableLifeTime>"
                                  "<LifeTimeMaxDays>90</LifeTimeMaxDays>"
                                  "<PwdChecker><PwdLenMin>4</PwdLenMin><PwdLenMax></PwdLenMax>"
                                  "<PwdSymbolCount>0</PwdSymbolCount><PwdChars>abcXYZ</PwdChars></PwdChecker>"
                                  "<PwdCheckerAdmin><PwdLenMin>12</PwdLenMin><PwdLenMax>40</PwdLenMax>"
                                  "<PwdSymbols>*</PwdSymbols></PwdCheckerAdmin></P>");
        QVERIFY(p.enableLifeTime);
        QCOMPARE(p.lifeTimeMaxDays, 90);
        QCOMPARE(p.userChecker.lenMax, 16); // an empty child keeps the default
        // PwdChars feeds both letter classes: "abcXYZ" is folded to abcxyz here and to ABCXYZ for
        // upper case.
        QCOMPARE(p.userChecker.lowerChars, QString("abcxyz"));
        QCOMPARE(p.userChecker.upperChars, QString("ABCXYZ"));
        QCOMPARE(p.adminChecker.symbols, QString("*"));

        QString message;
        // Letters, digits and a space meet the symbol rule only because it is 0.
        QVERIFY(p.check("aX1 cz", 3, message));
        QVERIFY(message.isEmpty());
        QVERIFY(!p.check("aX1 cz", 4, message));
        QVERIFY(message.contains("- a minimum length of 12 characters\n- a maximum length of 40 characters"));
        QVERIFY(message.endsWith("Symbol set: *"));

        QVERIFY(!p.check("ab1 cz", 3, message));
        // A class whose required count is 0 gets no line in the message.
        QVERIFY(!message.contains("symbol character"));
        QVERIFY(message.contains("Character set: abcxyz\n"));
        // A letter outside the server's set counts as nothing.
        QVERIFY(!p.check("dX1 dd", 3, message));
    }
};

QTEST_GUILESS_MAIN(TestPasswordPolicy)
#include "tst_password_policy.moc"
