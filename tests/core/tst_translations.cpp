#include "core/localization/translations.h"

#include <QtTest>
#include <QtWidgets>

namespace {
QString cancelButtonText()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}
QString translated(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}
} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT
private:
    QTranslator m_app;
    QTranslator m_qt;

private slots:
    void french()
    {
        QVERIFY(KS::installTranslations("fr", &m_app, &m_qt));
        QVERIFY(!m_app.isEmpty());
        QVERIFY(!m_qt.isEmpty());
        QCOMPARE(m_app.language(), QStringLiteral("fr_FR"));
        // Keys of the shared vocabulary and plain English source texts alike.
        QCOMPARE(translated("QObject", "strKsCannotFindTable %1").arg("T"),
                 QStringLiteral("Table T introuvable"));
        QCOMPARE(translated("QObject", "Partialy Executed"), QStringLiteral("Partiellement exécutée"));
        QCOMPARE(translated("QObject", "listActStr"), QStringLiteral("Lister les actions"));
        QCOMPARE(translated("QObject", "Administrator"), QStringLiteral("Administrateur"));
        QCOMPARE(translated("QObject", "Multiple errors have occured"),
                 QStringLiteral("Plusieurs erreurs se sont produites"));
        QCOMPARE(translated("KSUI::ErrorBox", "Show Detail ..."), QStringLiteral("Afficher le détail ..."));
        // Qt's own texts come from the system's French catalogue.
        QCOMPARE(cancelButtonText(), QStringLiteral("Annuler"));
    }

    // English gives the keys their texts and shows plain sources as written; Qt
    // has no English catalogue, so the French one must not stay installed.
    void backToEnglish()
    {
        QVERIFY(KS::installTranslations("fr", &m_app, &m_qt));
        QVERIFY(KS::installTranslations("en", &m_app, &m_qt));
        QCOMPARE(translated("QObject", "strKsCannotFindTable %1").arg("T"),
                 QStringLiteral("Cannot find table T."));
        QCOMPARE(translated("QObject", "strKsIncompleteFilter %1").arg("F"),
                 QStringLiteral("Incomplete filter F"));
        QCOMPARE(translated("QObject", "listActStr"), QStringLiteral("List actions"));
        QCOMPARE(translated("QObject", "Partialy Executed"), QStringLiteral("Partialy Executed"));
        QCOMPARE(cancelButtonText(), QStringLiteral("Cancel"));
    }

    void unknownLanguageShowsTextsAsWritten()
    {
        QVERIFY(KS::installTranslations("fr", &m_app, &m_qt));
        QVERIFY(!KS::installTranslations("xx", &m_app, &m_qt));
        QCOMPARE(translated("QObject", "listActStr"), QStringLiteral("listActStr"));
        QCOMPARE(cancelButtonText(), QStringLiteral("Cancel"));
        QVERIFY(KS::installTranslations("fr", &m_app, nullptr));
        QCOMPARE(translated("QObject", "Root"), QStringLiteral("Racine"));
    }

    void qtCatalogueIsInTheResources()
    {
        KS::installTranslations("fr", nullptr, nullptr);
        QTranslator qt;
        QVERIFY(qt.load(":/qt/qtbase_fr.qm"));
        QTranslator app;
        QVERIFY(app.load(":/translations/app_fr.qm"));
        QCOMPARE(app.translate("QObject", "Pending"), QStringLiteral("En attente"));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
