/*
 * Checks the English and French string tables and the switching between them. The tables are read
 * straight from the resources for the comparison of keys and placeholders, while the other lookups
 * go through the one CLocalization instance. That instance keeps its language from one test to the
 * next, and QtTest runs the slots in the order they are declared, so the test of the state before
 * any language has to stay first. Later tests set the language they need themselves.
 */
#include "core/localization/localizable.h"
#include "core/localization/localization.h"
#include "core/localization/localization_reader.h"

#include <QRegularExpression>
#include <QtTest>

using namespace KS;

namespace {
struct Listener : ILocalizable
{
    // Counts the notifications, which tells a real change of language from a request for the one
    // already in use.
    int calls = 0;
    void languageChanged() override { ++calls; }
};

// The result of parseFile() is dropped here; a table that came back empty would fail the count or
// the key comparison in the caller.
QHash<QByteArray, QString> readTable(const QString& path)
{
    QHash<QByteArray, QString> texts;
    CLocalizationReader reader(&texts);
    reader.parseFile(path);
    return texts;
}
} // namespace

class TestLocalization : public QObject
{
    Q_OBJECT
private slots:
    void beforeAnyLanguage()
    {
        // With no language set, a lookup gives back the key itself and the id is -1. Any slot
        // placed before this one that sets a language would break both checks.
        CLocalization& loc = CLocalization::instance();
        QCOMPARE(loadString("strOK"), QStringLiteral("strOK"));
        QCOMPARE(loc.currentLanguageId(), -1);
    }

    void tablesHoldTheSameKeysAndPlaceholders()
    {
        const auto en = readTable(":/lang/en");
        const auto fr = readTable(":/lang/fr");
        // A string added to or removed from both tables needs this number changed too.
        QCOMPARE(en.size(), 361);
        // Comparing whole sets finds a key missing on either side.
        QCOMPARE(QSet<QByteArray>(en.keyBegin(), en.keyEnd()), QSet<QByteArray>(fr.keyBegin(), fr.keyEnd()));
        // One digit is matched, so "%12" would count as "%1".
        const QRegularExpression placeholder("%\\d");
        for (auto it = en.cbegin(); it != en.cend(); ++it) {
            QVERIFY2(!it.value().isEmpty() && !fr.value(it.key()).isEmpty(), it.key().constData());
            QStringList a, b;
            for (auto m = placeholder.globalMatch(it.value()); m.hasNext();)
                a << m.next().captured();
            for (auto m = placeholder.globalMatch(fr.value(it.key())); m.hasNext();)
                b << m.next().captured();
            // A translation may reorder or repeat its placeholders: "%2 %1 %1" and "%1 %2" both
            // come down to %1, %2 and pass, while a dropped "%2" fails.
            a.sort();
            b.sort();
            a.removeDuplicates();
            b.removeDuplicates();
            QVERIFY2(a == b, it.key().constData());
        }
        // A key renamed in both tables would pass the comparison above, so these are held by name.
        for (const char* key : {"srtInsertMOItemAfter", "srtInsertMO", "srtInsertMOValue",
                                "strSendAnswerError", "strMsgNoExeInPj", "strAspectRatio"})
            QVERIFY2(en.contains(key), key);
    }

    void tellingRows_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("english");
        // QtTest reads the narrow literals as UTF-8, so the accented texts need this source to
        // stay saved as UTF-8.
        QTest::addColumn<QString>("french");
        // clang-format off
        QTest::newRow("strOK")             << QByteArray("strOK") << "OK" << "OK";
        QTest::newRow("strCancel")         << QByteArray("strCancel") << "Cancel" << "Annuler";
        QTest::newRow("strYes")            << QByteArray("strYes") << "Yes" << "Oui";
        QTest::newRow("strNo")             << QByteArray("strNo") << "No" << "Non";
        QTest::newRow("strIHMLanguage")    << QByteArray("strIHMLanguage") << "User interface language" << "Langage de l'interface";
        QTest::newRow("strCannotOpenFile") << QByteArray("strCannotOpenFile") << "Cannot open file %1." << "Impossible d'ouvrir le fichier %1.";
        QTest::newRow("strAbout")          << QByteArray("strAbout") << "About..." << "À propos...";
        QTest::newRow("strPassword")       << QByteArray("strPassword") << "Password" << "Mot de passe";
        QTest::newRow("strMnuFic")         << QByteArray("strMnuFic") << "&File" << "&Fichier";
        QTest::newRow("file in use")       << QByteArray("strUnableToOpenFileCheckAlreadyInUse") << "Unable to open file: %1\n\nPlease check that it is not used by another process." << "Impossible d'ouvrir le fichier : %1\n\nVeuillez vérifier qu'il n'est pas utilisé par un autre processus.";
        // clang-format on
    }

    void tellingRows()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, english);
        QFETCH(QString, french);
        CLocalization& loc = CLocalization::instance();
        QVERIFY(loc.setLanguageExact("en"));
        QCOMPARE(loadString(key.constData()), english);
        QVERIFY(loc.setLanguageExact("fr"));
        QCOMPARE(loadString(key.constData()), french);
    }

    void chooseLanguage()
    {
        CLocalization& loc = CLocalization::instance();
        Listener listener;
        loc.addListener(&listener);
        QVERIFY(loc.setLanguageExact("en"));
        // The baseline is taken once English is in use, so a notification from reaching that state
        // does not disturb the counts below.
        const int before = listener.calls;

        QVERIFY(loc.setLanguage("FR"));
        QCOMPARE(loc.currentLanguageId(), 0);
        QCOMPARE(listener.calls, before + 1);
        // The region is ignored and French is already in use, so the call succeeds without telling
        // the listeners.
        QVERIFY(loc.setLanguage("fr_FR"));
        QCOMPARE(listener.calls, before + 1);
        // An unknown language is reported as false, yet the current one does change: it falls back
        // to English, id 1.
        QVERIFY(!loc.setLanguage("de_DE"));
        QCOMPARE(loc.currentLanguageId(), 1);
        QVERIFY(loc.setLanguage("fr-CA"));
        QCOMPARE(loc.currentLanguageId(), 0);

        // Unlike the unknown name above, an id out of range leaves the current language, here
        // French, alone.
        QVERIFY(!loc.setLanguageId(2));
        QCOMPARE(loc.currentLanguageId(), 0);
        QVERIFY(loc.setLanguageId(1));
        QCOMPARE(loc.currentLanguageId(), 1);
        QVERIFY(!loc.setLanguageExact("de"));
        // The count is taken after the refused "de". That "EN" then notifies nobody shows English
        // was still in use, and that case does not matter.
        const int calls = listener.calls;
        QVERIFY(loc.setLanguageExact("EN"));
        QCOMPARE(listener.calls, calls);

        QString caption;
        const QStringList captions = loc.languageCaptions(caption);
        QCOMPARE(caption, QStringLiteral("English"));
        QVERIFY(captions.contains(QStringLiteral("Français")));
        // The instance outlives this stack, so the listener has to be taken off before the slot
        // returns. The change to French that follows is a real one and must no longer reach it.
        loc.clearListeners();
        loc.setLanguageExact("fr");
        QCOMPARE(listener.calls, calls);
    }

    void lookups()
    {
        CLocalization& loc = CLocalization::instance();
        loc.setLanguageExact("en");
        QCOMPARE(loadStringWithoutEllipsis("strAbout"), QStringLiteral("About"));
        QCOMPARE(loadStringWithoutEllipsis("strCancel"), QStringLiteral("Cancel"));
        loc.setLanguageExact("fr");
        QCOMPARE(loadStringWithoutEllipsis("strAbout"), QStringLiteral("À propos"));
        // Once a language is loaded, an unknown key gives an empty string, not the key as it does
        // before any language.
        const QString none = loadString("strNoSuchKey");
        QVERIFY(none.isEmpty());
        QVERIFY(none != QStringLiteral("strNoSuchKey"));
    }

    void readerKeepsFirstOccurrence()
    {
        QHash<QByteArray, QString> texts;
        // parse() replaces what the table held: of "stale", strA and strB two entries are left,
        // and the second strA does not overwrite "one".
        texts.insert("stale", "x");
        CLocalizationReader reader(&texts);
        QCOMPARE(
            reader.parse("<?xml version=\"1.0\" encoding=\"utf-8\"?><root caption=\"Test\"><strA>one</strA>"
                         "<strB>two &amp; more</strB><strA>again</strA></root>"),
            0);
        QCOMPARE(reader.caption(), QStringLiteral("Test"));
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.value("strA"), QStringLiteral("one"));
        QCOMPARE(texts.value("strB"), QStringLiteral("two & more"));

        QHash<QByteArray, QString> broken;
        CLocalizationReader truncated(&broken);
        // The root is never closed, so parse() returns an error, and strA, though read in full
        // before the end of the input, does not reach the table.
        QVERIFY(truncated.parse("<root caption=\"T\"><strA>one</strA>") != 0);
        QVERIFY(broken.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLocalization)
#include "tst_localization.moc"
