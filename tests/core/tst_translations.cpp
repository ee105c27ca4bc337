/*
 * Checks which texts users see after KS::installTranslations switches the program to French, to
 * English or to a language it does not know. A test installs a language into shared translators,
 * then looks texts up as the program would, by context and source, and compares the results
 * exactly. Qt's own texts are sampled through the label of a real Cancel button. Two data tables
 * feed test functions that run once for each row. The last test loads the French catalogues
 * straight from the resources, without installing them.
 */
#include "core/localization/translations.h"

#include <QtTest>
#include <QtWidgets>

namespace {
// The label is read from a freshly built box, so it shows the language installed at the time of
// the call; a box kept from before a switch could still hold its old text. The box owns the
// button, so the text is returned as a QString copy before both are destroyed. Building a widget
// needs a running QApplication.
QString cancelButtonText()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}
// The lookup goes through the translators installed in the application, not through one given
// object. When none of them knows the pair of context and source, Qt returns the source itself,
// which is why a missing entry shows up as the raw key or source text and not as an empty string.
QString translated(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}
} // namespace

// The test functions share the translators, and what one function installs is still in place when
// the next one starts. Each function that looks texts up in the application therefore begins by
// installing the language it needs, which also lets it run alone.
class TestTranslations : public QObject
{
    Q_OBJECT
private:
    // Members and not locals, because Qt keeps only a pointer to an installed translator: the
    // object must live as long as its texts are wanted. The same object is handed over again at
    // each switch, so a new language has to replace the old one in it.
    QTranslator m_app;
    // Receives Qt's own texts, such as button labels. Tests that look only at the application's
    // texts pass nullptr in its place.
    QTranslator m_qt;

private slots:
    void french()
    {
        QVERIFY(KS::installTranslations("fr", &m_app, &m_qt));
        // A QTranslator that loaded nothing is empty, so these two checks show that both objects
        // were really filled, beyond the true returned by the call.
        QVERIFY(!m_app.isEmpty());
        QVERIFY(!m_qt.isEmpty());
        // The language is read from the loaded catalogue itself: asking for "fr" must give one
        // that declares "fr_FR".
        QCOMPARE(m_app.language(), QStringLiteral("fr_FR"));
        // Keys of the shared vocabulary and plain English source texts alike.
        QCOMPARE(translated("QObject", "strKsCannotFindTable %1").arg("T"),
                 QStringLiteral("Table T introuvable"));
        // The source is a lookup key matched character by character, so its spelling here has to
        // stay the same as in the catalogue. Changing a letter would make the lookup return the
        // English source and the comparison fail.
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
        // French goes in first so that the switch has something to remove. Starting from no
        // language at all, the Cancel check below would pass even if a French catalogue were never
        // taken out.
        QVERIFY(KS::installTranslations("fr", &m_app, &m_qt));
        QVERIFY(KS::installTranslations("en", &m_app, &m_qt));
        QCOMPARE(translated("QObject", "strKsCannotFindTable %1").arg("T"),
                 QStringLiteral("Cannot find table T."));
        // The placeholder is part of the key and is filled only after the lookup: the key gives
        // "Incomplete filter %1", then arg("F") makes it "Incomplete filter F". Filling it first
        // would search for a key that is not in the catalogue.
        QCOMPARE(translated("QObject", "strKsIncompleteFilter %1").arg("F"),
                 QStringLiteral("Incomplete filter F"));
        QCOMPARE(translated("QObject", "listActStr"), QStringLiteral("List actions"));
        QCOMPARE(translated("QObject", "Partialy Executed"), QStringLiteral("Partialy Executed"));
        QCOMPARE(cancelButtonText(), QStringLiteral("Cancel"));
    }

    void unknownLanguageShowsTextsAsWritten()
    {
        QVERIFY(KS::installTranslations("fr", &m_app, &m_qt));
        // The call must return false and also take the French texts away. Were they left
        // installed, the next line would get "Lister les actions" and not the bare key
        // "listActStr".
        QVERIFY(!KS::installTranslations("xx", &m_app, &m_qt));
        QCOMPARE(translated("QObject", "listActStr"), QStringLiteral("listActStr"));
        QCOMPARE(cancelButtonText(), QStringLiteral("Cancel"));
        // After a refused language the same translator must still be usable, here without any
        // translator for Qt's texts.
        QVERIFY(KS::installTranslations("fr", &m_app, nullptr));
        QCOMPARE(translated("QObject", "Root"), QStringLiteral("Racine"));
    }

    // Texts looked up under a context or key lupdate cannot see (a class name
    // known only at run time, a helper taking the source text): a run of
    // lupdate marks them vanished, and dropping those would lose them.
    void frenchTextsOutOfLupdatesSight_data()
    {
        // Columns must be declared before the first row, and the values of each row follow their
        // order and type. QTest pairs this function with the test of the same name without the
        // _data suffix.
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

    // An entry dropped from the catalogue makes its row fail, since the lookup then returns the
    // source: "Pivot integration" would come back in place of "Intégration par pivot".
    void frenchTextsOutOfLupdatesSight()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, french);
        QVERIFY(KS::installTranslations("fr", &m_app, nullptr));
        // The byte arrays made by toUtf8 are temporaries that live until the end of the full
        // expression, so the pointers stay valid during the lookup. Storing constData() in a
        // variable first would leave it dangling.
        QCOMPARE(translated(context.toUtf8().constData(), source.toUtf8().constData()), french);
    }

    // What English and French users read on the manager's pages and dialogs: the
    // English catalogue rewords some sources, and a source missing from it shows as written.
    void interfaceTexts_data()
    {
        // The row order is context, source, English, French. Where English equals the source, as
        // for "Statement date", the row passes with or without an English entry, because the
        // fallback gives the same text.
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("french");
        // clang-format off
        QTest::newRow("variable menu, answer URL") << "QObject" << "URL to sent Qst" << "URL to sent Qstx" << "URL du questionnaire envoyé";
        QTest::newRow("variable menu, login") << "QObject" << "User Name" << "Username" << "Nom d'utilisateur";
        QTest::newRow("variable menu, password") << "QObject" << "User Password" << "User password" << "Mot de passe de l'utilisateur";
        QTest::newRow("variable menu, date") << "QObject" << "Statement date" << "Statement date" << "Date d'arrêté";
        QTest::newRow("preview headers, file") << "KSUI::PreviewTableModel" << "File name" << "Filename" << "Nom du fichier";
        QTest::newRow("preview headers, redirection") << "KSUI::PreviewTableModel" << "Email Redirection" << "Email redirection" << "Redirection de l'e-mail";
        // The context is what tells equal sources apart: "Dialog" reads "Message" in English here,
        // but "SQL script" under SqlCreationDialog further down.
        QTest::newRow("message dialog title") << "KSUI::MessageDialog" << "Dialog" << "Message" << "Boîte de dialogue";
        QTest::newRow("messages list") << "KSUI::MessagesListWidget" << "Create New Message" << "Create new message" << "Créer un message";
        QTest::newRow("message card") << "KSUI::MessageWidget" << "Delete Message" << "Delete message" << "Supprimer le message";
        QTest::newRow("templates page") << "KSUI::TemplatesPage" << "Import New Template" << "Import new template" << "Importer un modèle";
        QTest::newRow("template card") << "KSUI::TemplateWidget" << "Export Template" << "Export template" << "Exporter le modèle";
        // Texts with a placeholder are compared unfilled, so %1 must appear in the expected
        // translations too.
        QTest::newRow("answer page, PDF saved") << "KSUI::AnswerPage" << "The PDF file \"%1\" has been saved." << "The PDF file \"%1\" has been saved." << "Le fichier PDF « %1 » a été enregistré.";
        QTest::newRow("actions list") << "KSUI::ActionsListWidget" << "Create New Action" << "Create new action" << "Créer une action";
        QTest::newRow("action editor") << "KSUI::CDlgEditAction" << "refresh database table list" << "Refresh database" << "Actualiser la base de données";
        QTest::newRow("action editor base") << "KSUI::BaseEditActionWidget" << "Can Execute" << "Executable" << "Exécutable";
        QTest::newRow("new action") << "KSUI::CDlgSelectAction" << "New Action" << "New action" << "Nouvelle action";
        QTest::newRow("logon gone") << "KSUI::LogonScope" << "This was read under another sign-in: nothing was sent." << "This was read under another sign-in: nothing was sent." << "Ceci a été lu sous une autre connexion : rien n'a été envoyé.";
        // Comparisons are case-sensitive, so a change of capitals alone, here from "trigger" to
        // "Trigger", counts as a different text.
        QTest::newRow("trigger card") << "KSUI::TriggerWidget" << "Delete trigger" << "Delete Trigger" << "Supprimer le déclencheur";
        QTest::newRow("trigger editor") << "KSUI::CDlgEditTrigger" << "Invalid Configuration" << "Invalid configuration" << "Configuration invalide";
        // Sources are not all English: this one is already French, so it is the English catalogue
        // that has to change it.
        QTest::newRow("users list") << "KSUI::UserListWidget" << "Gestionnaire" << "Manager" << "Gestionnaire";
        QTest::newRow("user rights") << "KSUI::UserRightsModelDialog" << "User models rights" << "User templates rights" << "Droits sur modèles";
        QTest::newRow("group rights") << "KSUI::GroupRightsDialog" << "Ajouter un groupe" << "Add a group" << "Ajouter un groupe";
        QTest::newRow("axes selection") << "KSUI::AxesSelectionDialog" << "Axes Selection" << "Axis selection" << "Sélection des axes";
        QTest::newRow("project card") << "KSUI::ProjectWidget" << "Are you sur you want to delete this projet ?" << "Are you sure you want to delete this projet ?" << "Voulez-vous vraiment supprimer ce projet ?";
        QTest::newRow("projects page") << "KSUI::ProjectListPage" << "Create New Project" << "Create new project" << "Créer un projet";
        QTest::newRow("publication panel") << "KSUI::PublicationRightPanel" << "<b>Last Publication Date:</b><br> %1" << "<b>Last publication date:</b><br> %1" << "<b>Dernière publication :</b><br> %1";
        QTest::newRow("restitution page") << "KSUI::RestitutionPage" << "Publication reponening" << "Publication reopening" << "Réouverture de la publication";
        QTest::newRow("polling history") << "KSUI::PollingHistoryPage" << "Polling History" << "Polling history" << "Historique des relevés";
        QTest::newRow("replies header") << "KSUI::RepliesTableModel" << "Latest reply" << "Latest reply" << "Dernière réponse";
        QTest::newRow("notification card") << "KSUI::NotificationWidget" << "Follow up" << "Follow-up" << "Relance";
        QTest::newRow("conversation popup") << "KSUI::ConversationPopupFrame" << "Follow up message" << "Follow-up message" << "Message de relance";
        QTest::newRow("reply card") << "KSUI::AnswerItemWidget" << "Draft opening" << "Open draft" << "Ouverture de brouillon";
        QTest::newRow("run dialog") << "KSUI::ExecuteActionDialog" << "Action Execution Failed" << "Action execution failed" << "Échec de l'exécution de l'action";
        QTest::newRow("kernel run dialog") << "KSUI::ExecuteActionWithKernelDialog" << "Redirect email to the following" << "Redirect all emails to" << "Rediriger tous les e-mails vers";
        QTest::newRow("partial run") << "KSUI::PartialyExecutedCombinedActionDialog" << "View Logs" << "View logs" << "Voir les journaux";
        QTest::newRow("statuses page") << "KSUI::ActionsExecStatusesWidget" << "Voir le journal" << "View log" << "Voir le journal";
        QTest::newRow("wait dialog") << "KSUI::WaitFinishedDialog" << "Cancel the wait" << "Cancel waiting" << "Annuler l'attente";
        QTest::newRow("integration editor") << "KSUI::IntegrationCampaignEditWidget" << "Differential Integraton" << "Differential Integration" << "Intégration différentielle";
        QTest::newRow("column export") << "KSUI::ColumnExportModel" << "Destination Column Name" << "Destination colum name" << "Nom de la colonne de destination";
        QTest::newRow("publication settings") << "KSUI::DeliveryOptionsPanel" << "Descending synchronization of inert patterns" << "Descending synchronization" << "Synchronisation descendante des motifs inertes";
        QTest::newRow("sequence entry") << "KSUI::SequenceEntryParamsEditDialog" << "Configure Entry" << "Configure entry" << "Configurer l'étape";
        QTest::newRow("sql script") << "SqlCreationDialog" << "Dialog" << "SQL script" << "Script SQL";
        QTest::newRow("excel import wizard") << "KS::ImportInfoPage" << "Excel Import Assistant" << "Excel import wizard" << "Assistant d'import Excel";
        QTest::newRow("synchronization wizard") << "KS::SynchronizationInfoPage" << "Synchronization assistant" << "Synchroniization wizard" << "Assistant de synchronisation";
        QTest::newRow("answer page") << "KSUI::AnswerPage" << "Web settings..." << "Web settings" << "Paramètres web...";
        QTest::newRow("answer page sort") << "KSUI::AnswerPage" << "Sort Smallest to Largest" << "Sort smallest to largest" << "Trier du plus petit au plus grand";
        QTest::newRow("action type") << "QObject" << "Launch Campaign" << "Launch campaign" << "Lancement de collecte";
        QTest::newRow("privilege") << "QObject" << "Administrator" << "Administrator" << "Administrateur";
        QTest::newRow("start not taken") << "SingleApplication" << "The running KSAnswer did not answer: %1 was not opened." << "The running KSAnswer did not answer: %1 was not opened." << "Le KSAnswer en cours d'exécution n'a pas répondu : %1 n'a pas été ouvert.";
        QTest::newRow("instance address refused") << "KS::KsInstanceParams" << "The server address \"%1\" holds a '#': the requests sent to it would lose their path and the instance's name. Write the address without '#'." << "The server address \"%1\" holds a '#': the requests sent to it would lose their path and the instance's name. Write the address without '#'." << "L'adresse de serveur « %1 » contient un « # » : les requêtes qui y seraient envoyées perdraient leur chemin et le nom de l'instance. Écrivez l'adresse sans « # ».";
        // The source is a bare key, so both languages need an entry; without one the user would
        // read the key itself.
        QTest::newRow("validation comment") << "QObject" << "validCommentsCantBeEmpty" << "Validation or invalidation comment is required" << "Les commentaires de validation ne peuvent pas être vides.";
        // clang-format on
    }

    void interfaceTexts()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, english);
        QFETCH(QString, french);
        // Named arrays keep the bytes alive for both lookups below, which use the same pointers.
        const QByteArray c = context.toUtf8();
        const QByteArray s = source.toUtf8();
        // English comes first and French then replaces it in the same translator. The next row
        // starts with French still installed, so running through the rows also exercises the
        // switch back to English.
        QVERIFY(KS::installTranslations("en", &m_app, nullptr));
        QCOMPARE(translated(c.constData(), s.constData()), english);
        QVERIFY(KS::installTranslations("fr", &m_app, nullptr));
        QCOMPARE(translated(c.constData(), s.constData()), french);
    }

    void qtCatalogueIsInTheResources()
    {
        // Both translators may be null; the result is not checked, as this test looks only at what
        // the resources hold.
        KS::installTranslations("fr", nullptr, nullptr);
        // Local translators that are never installed: load() tells whether the resource can be
        // read, and the texts installed by earlier tests have no influence.
        QTranslator qt;
        QVERIFY(qt.load(":/qt/qtbase_fr.qm"));
        QTranslator app;
        QVERIFY(app.load(":/translations/app_fr.qm"));
        // Asks this one catalogue directly. Unlike the application-wide lookup,
        // QTranslator::translate gives an empty string for an unknown source, not the source
        // itself.
        QCOMPARE(app.translate("QObject", "Pending"), QStringLiteral("En attente"));
    }
};

// Supplies main() with the application object that widgets and installed translators need. The moc
// output is included after it because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
