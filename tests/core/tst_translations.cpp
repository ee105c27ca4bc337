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

    // Texts looked up under a context or key lupdate cannot see (a class name
    // known only at run time, a helper taking the source text): a run of
    // lupdate marks them vanished, and dropping those would lose them.
    void frenchTextsOutOfLupdatesSight_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("french");
        QTest::newRow("kernel dialog key") << "KSUI::ExecuteActionWithKernelDialog"
                                           << "strKsKernelNoSelected"
                                           << "Aucune entité sélectionnée.";
        QTest::newRow("Excel kernel dialog") << "KSUI::ExecuteXLFrlSimpleDialog"
                                             << "Statment Date"
                                             << "Date d'arrêté";
        QTest::newRow("kernel panel key") << "KSUI::KernelPanel"
                                          << "strKsMustSelectCA"
                                          << "Vous devez sélectionner un carnet d'adresses";
        QTest::newRow("integration form") << "TableIntegrationDialog"
                                          << "Pivot integration"
                                          << "Intégration par pivot";
        QTest::newRow("group rights") << "KSUI::GroupRightsDialog"
                                      << "Group name :"
                                      << "Nom du groupe :";
        QTest::newRow("questionnaire reader") << "QObject"
                                              << "load error : file not found"
                                              << "erreur de chargement : fichier introuvable";
        QTest::newRow("conversation commands") << "KSUI::ConversationCommands"
                                               << "Error getting qstx"
                                               << "Erreur lors de la récupération du fichier";
    }

    void frenchTextsOutOfLupdatesSight()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, french);
        QVERIFY(KS::installTranslations("fr", &m_app, nullptr));
        QCOMPARE(translated(context.toUtf8().constData(), source.toUtf8().constData()), french);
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
