<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>KS::ApplyDataPage</name>
    <message>
        <source>Import data</source>
        <translation>Import des données</translation>
    </message>
</context>
<context>
    <name>KS::CDlgConstraintErrors</name>
    <message>
        <source>Your answers were not sent. Correct the answers listed below, then send again.</source>
        <translation>Vos réponses n&apos;ont pas été envoyées. Corrigez les réponses listées ci-dessous, puis envoyez-les à nouveau.</translation>
    </message>
</context>
<context>
    <name>KS::CKsCommand</name>
    <message>
        <source>Invalid Session</source>
        <translation>Session invalide</translation>
    </message>
    <message>
        <source>Invalid Instance Information</source>
        <translation>Informations d&apos;instance invalides</translation>
    </message>
    <message>
        <source>A request parameter holds a tab or a line break; nothing was sent.</source>
        <translation>Un paramètre de la requête contient une tabulation ou un saut de ligne ; rien n&apos;a été envoyé.</translation>
    </message>
    <message>
        <source>User Disconnected</source>
        <translation>Utilisateur déconnecté</translation>
    </message>
    <message>
        <source>The server of instance %1 cannot be reached.</source>
        <translation>Le serveur de l&apos;instance %1 est injoignable.</translation>
    </message>
    <message>
        <source>No network access manager</source>
        <translation>Pas de gestionnaire d&apos;accès réseau</translation>
    </message>
    <message>
        <source>Fail to import certificate</source>
        <translation>Échec de l&apos;import du certificat</translation>
    </message>
    <message>
        <source>Wrong size for the command response. (expected: %1B, received: %2B)</source>
        <translation>Taille incorrecte de la réponse à la commande. (attendu : %1 o, reçu : %2 o)</translation>
    </message>
    <message>
        <source>The server did not answer in time</source>
        <translation>Le serveur n&apos;a pas répondu à temps</translation>
    </message>
    <message>
        <source>TCP Connection Failed</source>
        <translation>Échec de la connexion TCP</translation>
    </message>
    <message>
        <source>Socket Error</source>
        <translation>Erreur de socket</translation>
    </message>
    <message>
        <source>Certificate validation error for %1 : Server name does not match (%2)</source>
        <translation>Erreur de validation du certificat pour %1 : le nom du serveur ne correspond pas (%2)</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not valid.</source>
        <translation>La réponse du serveur n&apos;est pas valide.</translation>
    </message>
    <message>
        <source>The server reply is larger than %1 bytes; it was not read.</source>
        <translation>La réponse du serveur dépasse %1 octets ; elle n&apos;a pas été lue.</translation>
    </message>
    <message>
        <source>The server did not finish its reply within %1 s</source>
        <translation>Le serveur n&apos;a pas terminé sa réponse en %1 s</translation>
    </message>
    <message>
        <source>The server sent nothing for %1 s; the request was stopped.</source>
        <translation>Le serveur n&apos;a rien envoyé pendant %1 s ; la requête a été arrêtée.</translation>
    </message>
    <message>
        <source>A password is sent only over an encrypted connection; nothing was sent.</source>
        <translation>Un mot de passe n&apos;est envoyé que par une connexion chiffrée ; rien n&apos;a été envoyé.</translation>
    </message>
    <message>
        <source>The server sent an unusable session token; the logon was ended.</source>
        <translation>Le serveur a envoyé un jeton de session inutilisable ; la connexion a été fermée.</translation>
    </message>
</context>
<context>
    <name>KS::DualPatternPage</name>
    <message>
        <source>Import preparation</source>
        <translation>Préparation de l&apos;import</translation>
    </message>
    <message>
        <source>Impacted pattern list</source>
        <translation>Liste des motifs concernés</translation>
    </message>
</context>
<context>
    <name>KS::DualSheet</name>
    <message>
        <source>Addition</source>
        <translation>Ajout</translation>
    </message>
    <message>
        <source>No Addition</source>
        <translation>Pas d&apos;ajout</translation>
    </message>
    <message>
        <source>Suppression</source>
        <translation>Suppression</translation>
    </message>
    <message>
        <source>No Suppression</source>
        <translation>Pas de suppression</translation>
    </message>
    <message>
        <source>Pattern diff : &quot;%1&quot;</source>
        <translation>Comparaison du motif : &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Tout réinitialiser</translation>
    </message>
    <message>
        <source>Accept local</source>
        <translation>Accepter le local</translation>
    </message>
    <message>
        <source>Accept remote</source>
        <translation>Accepter le distant</translation>
    </message>
    <message>
        <source>Show invalid Values</source>
        <translation>Afficher les valeurs invalides</translation>
    </message>
    <message>
        <source>Warning: formula and conditioning may not reflect the reality. Once validated, the correct values will be displayed.</source>
        <translation>Attention : les formules et les conditionnements peuvent ne pas refléter la réalité. Une fois validées, les bonnes valeurs seront affichées.</translation>
    </message>
    <message>
        <source>Your document</source>
        <translation>Votre document</translation>
    </message>
    <message>
        <source>Your version</source>
        <translation>Votre version</translation>
    </message>
    <message>
        <source>Excel file</source>
        <translation>Fichier Excel</translation>
    </message>
    <message>
        <source>Their version</source>
        <translation>Leur version</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Fusion</translation>
    </message>
    <message>
        <source>Common</source>
        <translation>Communes</translation>
    </message>
    <message>
        <source>ClearFilter</source>
        <translation>Effacer le filtre</translation>
    </message>
    <message>
        <source>Accept their</source>
        <translation>Accepter la leur</translation>
    </message>
    <message>
        <source>Accept Working copy</source>
        <translation>Accepter la copie de travail</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Rejeter</translation>
    </message>
    <message>
        <source>Cancel Decision</source>
        <translation>Annuler la décision</translation>
    </message>
    <message numerus="yes">
        <source>Conflict (%Ln)</source>
        <translation>
            <numerusform>Conflit (%Ln)</numerusform>
            <numerusform>Conflits (%Ln)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>New (%Ln)</source>
        <translation>
            <numerusform>Nouvelle (%Ln)</numerusform>
            <numerusform>Nouvelles (%Ln)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Accepted (%Ln)</source>
        <translation>
            <numerusform>Acceptée (%Ln)</numerusform>
            <numerusform>Acceptées (%Ln)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Rejected (%Ln)</source>
        <translation>
            <numerusform>Rejetée (%Ln)</numerusform>
            <numerusform>Rejetées (%Ln)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undecided (%Ln)</source>
        <translation>
            <numerusform>Non décidée (%Ln)</numerusform>
            <numerusform>Non décidées (%Ln)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KS::ExcelImportWizard</name>
    <message>
        <source>Import from Excel</source>
        <translation>Importer depuis Excel</translation>
    </message>
</context>
<context>
    <name>KS::ImportInfoPage</name>
    <message>
        <source>Excel Import Assistant</source>
        <translation>Assistant d&apos;import Excel</translation>
    </message>
    <message>
        <source>Excel_Import_Assistant_Message</source>
        <translation>Cet assistant vous aide à importer des données depuis un classeur Excel.&lt;br&gt;Pour importer des données, votre classeur Excel doit avoir été préparé : il doit notamment contenir une zone nommée pour chaque valeur à importer. Le plus simple pour obtenir un classeur compatible avec votre document KS est d&apos;exporter ce document vers Excel : le classeur ainsi produit contient toutes les informations et structures nécessaires.&lt;br&gt;L&apos;assistant vous permet aussi de résoudre les conflits entre les valeurs déjà présentes dans le document KS et celles du classeur Excel que vous importez.</translation>
    </message>
</context>
<context>
    <name>KS::KsApplication</name>
    <message>
        <source>File error</source>
        <translation>Erreur de fichier</translation>
    </message>
    <message>
        <source>Error while opening the file !</source>
        <translation>Erreur lors de l&apos;ouverture du fichier !</translation>
    </message>
    <message>
        <source>File rights</source>
        <translation>Droits sur le fichier</translation>
    </message>
    <message>
        <source>You may not open this file !</source>
        <translation>Vous n&apos;êtes pas autorisé à ouvrir ce fichier !</translation>
    </message>
    <message>
        <source>Wrong instance</source>
        <translation>Mauvaise instance</translation>
    </message>
    <message>
        <source>This file is part of instance %1 !</source>
        <translation>Ce fichier fait partie de l&apos;instance %1 !</translation>
    </message>
    <message>
        <source>Invalid instance address: %1</source>
        <translation>Adresse d&apos;instance non valide : %1</translation>
    </message>
    <message>
        <source>Add the server instance &quot;%1&quot;?

Transport: HTTP
Address: %2
Port: %3
Secure: %4</source>
        <translation>Ajouter l&apos;instance de serveur « %1 » ?

Transport : HTTP
Adresse : %2
Port : %3
Sécurisé : %4</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>oui</translation>
    </message>
    <message>
        <source>no</source>
        <translation>non</translation>
    </message>
    <message>
        <source>Warning: this instance does not encrypt its traffic.</source>
        <translation>Attention : cette instance ne chiffre pas ses échanges.</translation>
    </message>
    <message>
        <source>Add the server instance &quot;%1&quot;?

Transport: TCP
Address: %2
Port: %3
Secure: %4</source>
        <translation>Ajouter l&apos;instance de serveur « %1 » ?

Transport : TCP
Adresse : %2
Port : %3
Sécurisé : %4</translation>
    </message>
    <message>
        <source>Invalid file name: %1</source>
        <translation>Nom de fichier non valide : %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither a questionnaire (.qstx) nor an e-mail validation file (.checkmail): it cannot be opened.</source>
        <translation>« %1 » n&apos;est ni un questionnaire (.qstx) ni un fichier de validation d&apos;adresse e-mail (.checkmail) : il ne peut pas être ouvert.</translation>
    </message>
    <message>
        <source>Cannot read the file %1</source>
        <translation>Impossible de lire le fichier %1</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be read.</source>
        <translation>Le fichier « %1 » ne peut pas être lu.</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Ouvrir...</translation>
    </message>
    <message>
        <source>Korvane Questionnaire (*.qstx)</source>
        <translation>Questionnaire Korvane (*.qstx)</translation>
    </message>
</context>
<context>
    <name>KS::KsInstanceParams</name>
    <message>
        <source>The server address &quot;%1&quot; holds a &apos;#&apos;: the requests sent to it would lose their path and the instance&apos;s name. Write the address without &apos;#&apos;.</source>
        <translation>L&apos;adresse de serveur « %1 » contient un « # » : les requêtes qui y seraient envoyées perdraient leur chemin et le nom de l&apos;instance. Écrivez l&apos;adresse sans « # ».</translation>
    </message>
</context>
<context>
    <name>KS::LoadFilePage</name>
    <message>
        <source>Loading file: &quot;%1&quot;</source>
        <translation>Chargement du fichier : « %1 »</translation>
    </message>
</context>
<context>
    <name>KS::MustChangePasswordDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Boîte de dialogue</translation>
    </message>
    <message>
        <source>**An administrator required you change your password.**</source>
        <translation>**Un administrateur vous demande de changer votre mot de passe.**</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>Mot de passe actuel</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Nouveau mot de passe</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>Confirmer le nouveau mot de passe</translation>
    </message>
    <message>
        <source>Empty password</source>
        <translation>Mot de passe vide</translation>
    </message>
    <message>
        <source>Input password is empty</source>
        <translation>Le mot de passe saisi est vide</translation>
    </message>
    <message>
        <source>Passwords mismatch</source>
        <translation>Mots de passe différents</translation>
    </message>
    <message>
        <source>Input password and confirmed password mismatch</source>
        <translation>Le mot de passe saisi et sa confirmation sont différents</translation>
    </message>
    <message>
        <source>Passwords not changed</source>
        <translation>Mot de passe inchangé</translation>
    </message>
    <message>
        <source>Input password and old password are the same</source>
        <translation>Le mot de passe saisi est identique à l&apos;ancien</translation>
    </message>
    <message>
        <source>Error getting password policy</source>
        <translation>Erreur lors de la lecture de la politique de mots de passe</translation>
    </message>
    <message>
        <source>Error with password policy</source>
        <translation>Erreur de politique de mots de passe</translation>
    </message>
    <message>
        <source>Error changing password</source>
        <translation>Erreur lors du changement de mot de passe</translation>
    </message>
    <message>
        <source>Password successfully changed</source>
        <translation>Mot de passe changé</translation>
    </message>
    <message>
        <source>Your password has been successfully changed</source>
        <translation>Votre mot de passe a bien été changé</translation>
    </message>
</context>
<context>
    <name>KS::MustSetEmailDialog</name>
    <message>
        <source>No email registered</source>
        <translation>Aucune adresse e-mail enregistrée</translation>
    </message>
    <message>
        <source>You don&apos;t have any email address saved, please enter one:</source>
        <translation>Vous n&apos;avez enregistré aucune adresse e-mail, veuillez en saisir une :</translation>
    </message>
    <message>
        <source>Invalid email address</source>
        <translation>Adresse e-mail non valide</translation>
    </message>
    <message>
        <source>Input must be an email address</source>
        <translation>La saisie doit être une adresse e-mail</translation>
    </message>
    <message>
        <source>Error changing user email</source>
        <translation>Erreur lors du changement de l&apos;adresse e-mail</translation>
    </message>
</context>
<context>
    <name>KS::PatternDiffTableModel</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Sheet</source>
        <translation>Feuille</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
</context>
<context>
    <name>KS::PatternSync</name>
    <message>
        <source>The synchronization reply holds more than %1 files</source>
        <translation>La réponse de synchronisation contient plus de %1 fichiers</translation>
    </message>
    <message>
        <source>Pattern %1: the table holds %2 lines, but only %3 fit in the sheet</source>
        <translation>Motif %1 : la table contient %2 lignes, mais seules %3 tiennent dans la feuille</translation>
    </message>
</context>
<context>
    <name>KS::PatternListPage</name>
    <message>
        <source>Impacted pattern list</source>
        <translation>Liste des motifs concernés</translation>
    </message>
    <message>
        <source>Open conflict resolution</source>
        <translation>Ouvrir la résolution des conflits</translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) left undecided: open the pattern and decide them to go on.</source>
        <translation>
            <numerusform>%n ligne non décidée : ouvrez le motif et décidez-la pour continuer.</numerusform>
            <numerusform>%n lignes non décidées : ouvrez le motif et décidez-les pour continuer.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KS::ProjectDialog</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>From predefined list</source>
        <translation>Depuis la liste prédéfinie</translation>
    </message>
    <message>
        <source>From local file</source>
        <translation>Depuis un fichier local</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Audit</source>
        <translation>Audit</translation>
    </message>
    <message>
        <source>Consulting</source>
        <translation>Conseil</translation>
    </message>
    <message>
        <source>Finance</source>
        <translation>Finance</translation>
    </message>
    <message>
        <source>HR</source>
        <translation>RH</translation>
    </message>
    <message>
        <source>IT</source>
        <translation>Informatique</translation>
    </message>
    <message>
        <source>Legal</source>
        <translation>Juridique</translation>
    </message>
    <message>
        <source>Logistics</source>
        <translation>Logistique</translation>
    </message>
    <message>
        <source>Marketing</source>
        <translation>Marketing</translation>
    </message>
    <message>
        <source>Project Management</source>
        <translation>Gestion de projet</translation>
    </message>
    <message>
        <source>Purchases</source>
        <translation>Achats</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>RD</source>
        <translation>R&amp;D</translation>
    </message>
    <message>
        <source>Sales</source>
        <translation>Ventes</translation>
    </message>
    <message>
        <source>Global Management</source>
        <translation>Direction générale</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>Production</translation>
    </message>
    <message>
        <source>RSE</source>
        <translation>RSE</translation>
    </message>
    <message>
        <source>Select project&apos;s image</source>
        <translation>Choisir l&apos;image du projet</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg)</source>
        <translation>Images (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot; cannot be read.</source>
        <translation>L&apos;image « %1 » ne peut pas être lue.</translation>
    </message>
    <message>
        <source>Insert new project</source>
        <translation>Créer un projet</translation>
    </message>
    <message>
        <source>Insert new project error</source>
        <translation>Erreur lors de la création du projet</translation>
    </message>
    <message>
        <source>Edit project</source>
        <translation>Modifier le projet</translation>
    </message>
    <message>
        <source>Edit project error</source>
        <translation>Erreur lors de la modification du projet</translation>
    </message>
</context>
<context>
    <name>KS::SheetSelectionPage</name>
    <message>
        <source>Select sheets to import</source>
        <translation>Sélectionnez les feuilles à importer</translation>
    </message>
</context>
<context>
    <name>KS::SummaryPage</name>
    <message>
        <source>Summary</source>
        <translation>Résumé</translation>
    </message>
    <message>
        <source>Patterns</source>
        <translation>Motifs</translation>
    </message>
    <message>
        <source>Out of patterns fields</source>
        <translation>Champs hors motifs</translation>
    </message>
    <message>
        <source>Invalid values</source>
        <translation>Valeurs invalides</translation>
    </message>
    <message numerus="yes">
        <source>%n invalid value(s)</source>
        <translation>
            <numerusform>%n valeur invalide</numerusform>
            <numerusform>%n valeurs invalides</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KS::SynchronizationApplyPage</name>
    <message>
        <source>Import data</source>
        <translation>Import des données</translation>
    </message>
</context>
<context>
    <name>KS::SynchronizationFileLoadingPage</name>
    <message>
        <source>Retrieving data</source>
        <translation>Récupération des données</translation>
    </message>
</context>
<context>
    <name>KS::SynchronizationInfoPage</name>
    <message>
        <source>Synchronization assistant</source>
        <translation>Assistant de synchronisation</translation>
    </message>
    <message>
        <source>Synchronization_Assistant_Message</source>
        <translation>Cet assistant vous aide à synchroniser les données de votre document avec les données de la base du projet.&lt;br&gt;L&apos;assistant vous permet de résoudre les conflits entre les valeurs déjà présentes dans le document et celles de la base. Vous pouvez comparer les différences et choisir les versions à garder dans votre document.</translation>
    </message>
</context>
<context>
    <name>KS::SynchronizationSummaryPage</name>
    <message>
        <source>Summary</source>
        <translation>Résumé</translation>
    </message>
    <message>
        <source>Non-inert patterns</source>
        <translation>Motifs non inertes</translation>
    </message>
    <message>
        <source>Out of pattern fields</source>
        <translation>Champs hors motifs</translation>
    </message>
</context>
<context>
    <name>KS::SynchronizationWizard</name>
    <message>
        <source>Synchronization</source>
        <translation>Synchronisation</translation>
    </message>
</context>
<context>
    <name>KS::TemplateDialog</name>
    <message>
        <source>Nouveau modèle</source>
        <translation>Nouveau modèle</translation>
    </message>
    <message>
        <source>Edit model</source>
        <translation>Modifier le modèle</translation>
    </message>
    <message>
        <source>Excel</source>
        <translation>Excel</translation>
    </message>
    <message>
        <source>Respondent must validate their email address</source>
        <translation>Le répondant doit valider son adresse e-mail</translation>
    </message>
    <message>
        <source>Upon receipt of an answer :</source>
        <translation>À la réception d&apos;une réponse :</translation>
    </message>
    <message>
        <source>Send the first answer message</source>
        <translation>Envoyer le message de première réponse</translation>
    </message>
    <message>
        <source>Send the next answer message</source>
        <translation>Envoyer le message de nouvelle réponse</translation>
    </message>
    <message>
        <source>Send the denied answer message for closed campaign</source>
        <translation>Envoyer le message de réponse refusée pour campagne fermée</translation>
    </message>
    <message>
        <source>Send the denied answer message for closed questionnaire</source>
        <translation>Envoyer le message de réponse refusée pour questionnaire fermé</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projet</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Messages :</source>
        <translation>Messages :</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Download the Excel file</source>
        <translation>Télécharger le fichier Excel</translation>
    </message>
    <message>
        <source>Select template file</source>
        <translation>Choisir le fichier du modèle</translation>
    </message>
    <message>
        <source>Korvane Questionnaire (*.qstx)</source>
        <translation>Questionnaire Korvane (*.qstx)</translation>
    </message>
    <message>
        <source>Excel Document (*.xls *.xlsx *.xlsm)</source>
        <translation>Document Excel (*.xls *.xlsx *.xlsm)</translation>
    </message>
    <message>
        <source>Select Excel file</source>
        <translation>Choisir le fichier Excel</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Excel workbook (*.xlsx)</source>
        <translation>Classeur Excel (*.xlsx)</translation>
    </message>
    <message>
        <source>Download Excel error</source>
        <translation>Erreur lors du téléchargement du fichier Excel</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be written: %2</source>
        <translation>Le fichier « %1 » ne peut pas être écrit : %2</translation>
    </message>
    <message>
        <source>Add message</source>
        <translation>Ajouter un message</translation>
    </message>
    <message>
        <source>A message named &quot;%1&quot; is already in the list.</source>
        <translation>Un message nommé « %1 » est déjà dans la liste.</translation>
    </message>
    <message>
        <source>Error deleting message</source>
        <translation>Erreur lors de la suppression du message</translation>
    </message>
    <message>
        <source>Unable to delete the only message of type &quot;%1&quot;</source>
        <translation>Impossible de supprimer le seul message de type « %1 »</translation>
    </message>
    <message>
        <source>Insert new template error</source>
        <translation>Erreur lors de la création du modèle</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be read: %2</source>
        <translation>Le fichier « %1 » ne peut pas être lu : %2</translation>
    </message>
</context>
<context>
    <name>KS::TranspoPage</name>
    <message>
        <source>Changed sheets following full synchronization</source>
        <translation>Feuilles modifiées par la synchronisation complète</translation>
    </message>
</context>
<context>
    <name>KSUI::ActionWidget</name>
    <message>
        <source>Edit action error</source>
        <translation>Erreur de modification de l’action</translation>
    </message>
    <message>
        <source>&lt;b&gt;Last edit by:&lt;/b&gt; %1 on %2</source>
        <translation>&lt;b&gt;Dernière modification par :&lt;/b&gt; %1 le %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Last executed by:&lt;/b&gt; %1 on %2</source>
        <translation>&lt;b&gt;Dernière exécution par :&lt;/b&gt; %1 le %2</translation>
    </message>
    <message>
        <source>Run Action</source>
        <translation>Exécuter l&apos;action</translation>
    </message>
    <message>
        <source>Edit Action</source>
        <translation>Modifier l&apos;action</translation>
    </message>
    <message>
        <source>Duplicate Action</source>
        <translation>Dupliquer l&apos;action</translation>
    </message>
    <message>
        <source>Delete Action</source>
        <translation>Supprimer l&apos;action</translation>
    </message>
    <message>
        <source>Action execution</source>
        <translation>Exécution de l&apos;action</translation>
    </message>
    <message>
        <source>The publication was successful, would you like to go to the replies page ?</source>
        <translation>La publication a réussi, voulez-vous aller à la page des réponses ?</translation>
    </message>
    <message>
        <source>Action resulted in success</source>
        <translation>L&apos;action s&apos;est terminée avec succès</translation>
    </message>
    <message>
        <source>Error duplicating action</source>
        <translation>Erreur lors de la duplication de l&apos;action</translation>
    </message>
    <message>
        <source>Delete action</source>
        <translation>Supprimer l&apos;action</translation>
    </message>
    <message>
        <source>Are your sure about deleting action %1</source>
        <translation>Voulez-vous vraiment supprimer l&apos;action %1 ?</translation>
    </message>
    <message>
        <source>Error deleting action</source>
        <translation>Erreur lors de la suppression de l&apos;action</translation>
    </message>
</context>
<context>
    <name>KSUI::ActionsExecStatusesModel</name>
    <message>
        <source>Action Name</source>
        <translation>Nom de l&apos;action</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Statement Date</source>
        <translation>Date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Statut</translation>
    </message>
    <message>
        <source>Queued on</source>
        <translation>Mise en file le</translation>
    </message>
    <message>
        <source>Started on</source>
        <translation>Démarrée le</translation>
    </message>
    <message>
        <source>Prepared on</source>
        <translation>Préparée le</translation>
    </message>
    <message>
        <source>Ended on</source>
        <translation>Terminée le</translation>
    </message>
    <message>
        <source>Launched by</source>
        <translation>Lancée par</translation>
    </message>
</context>
<context>
    <name>KSUI::ActionsExecStatusesPageBase</name>
    <message>
        <source>ActionsExecStatuses</source>
        <translation>États d&apos;exécution des actions</translation>
    </message>
</context>
<context>
    <name>KSUI::ActionsExecStatusesWidget</name>
    <message>
        <source>Action preview failed</source>
        <translation>Échec de la prévisualisation de l&apos;action</translation>
    </message>
    <message>
        <source>Action error message code %1</source>
        <translation>Message d&apos;erreur de l&apos;action, code %1</translation>
    </message>
    <message>
        <source>Delete action execution history</source>
        <translation>Supprimer l&apos;historique d&apos;exécution des actions</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure about deleting these %Ln rows</source>
        <translation>
            <numerusform>Êtes-vous sûr de vouloir supprimer cette ligne</numerusform>
            <numerusform>Êtes-vous sûr de vouloir supprimer ces %Ln lignes</numerusform>
        </translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Action log retrieving failed</source>
        <translation>Échec de la récupération du journal de l&apos;action</translation>
    </message>
    <message>
        <source>Deleting action execution history failed</source>
        <translation>Échec de la suppression de l&apos;historique d&apos;exécution</translation>
    </message>
    <message>
        <source>Prévisualiser</source>
        <translation>Prévisualiser</translation>
    </message>
    <message>
        <source>Voir l&apos;erreur</source>
        <translation>Voir l&apos;erreur</translation>
    </message>
    <message>
        <source>Voir le journal</source>
        <translation>Voir le journal</translation>
    </message>
    <message>
        <source>Supprimer les lignes sélectionnées</source>
        <translation>Supprimer les lignes sélectionnées</translation>
    </message>
</context>
<context>
    <name>KSUI::ActionsListWidget</name>
    <message>
        <source>Filter</source>
        <translation>Filtrer</translation>
    </message>
    <message>
        <source>This model has no action</source>
        <translation>Ce modèle n&apos;a aucune action</translation>
    </message>
    <message>
        <source>Please select a model</source>
        <translation>Veuillez sélectionner un modèle</translation>
    </message>
    <message>
        <source>Create New Action</source>
        <translation>Créer une action</translation>
    </message>
    <message>
        <source>Show hidden actions</source>
        <translation>Afficher les actions masquées</translation>
    </message>
</context>
<context>
    <name>KSUI::AnswerItemWidget</name>
    <message>
        <source>UNKNOWN</source>
        <translation>INCONNU</translation>
    </message>
    <message>
        <source>No comment</source>
        <translation>Aucun commentaire</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Received on </source>
        <translation>Reçu le </translation>
    </message>
    <message>
        <source>Integrated on </source>
        <translation>Intégré le </translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Invalidate</source>
        <translation>Invalider</translation>
    </message>
    <message>
        <source>Open to validate</source>
        <translation>Ouvrir pour valider</translation>
    </message>
    <message>
        <source>Refused answer</source>
        <translation>Réponse refusée</translation>
    </message>
    <message>
        <source>Open draft</source>
        <translation>Ouvrir le brouillon</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Clear validation status</source>
        <translation>Effacer le statut de validation</translation>
    </message>
    <message>
        <source>Delete answer</source>
        <translation>Supprimer la réponse</translation>
    </message>
    <message>
        <source>Accept answer</source>
        <translation>Accepter la réponse</translation>
    </message>
    <message>
        <source>Open qstx</source>
        <translation>Ouvrir le questionnaire</translation>
    </message>
    <message>
        <source>Open qstx and its answers</source>
        <translation>Ouvrir le questionnaire et ses réponses</translation>
    </message>
    <message>
        <source>Close qstx</source>
        <translation>Fermer le questionnaire</translation>
    </message>
    <message>
        <source>Close qstx and its answers</source>
        <translation>Fermer le questionnaire et ses réponses</translation>
    </message>
    <message>
        <source>Do you really want to delete this answer?</source>
        <translation>Voulez-vous vraiment supprimer cette réponse ?</translation>
    </message>
    <message>
        <source>Error clearing validation status</source>
        <translation>Erreur lors de l&apos;effacement du statut de validation</translation>
    </message>
    <message>
        <source>Error deleting answer</source>
        <translation>Erreur lors de la suppression de la réponse</translation>
    </message>
    <message>
        <source>Error accepting answer</source>
        <translation>Erreur lors de l&apos;acceptation de la réponse</translation>
    </message>
    <message>
        <source>Draft opening</source>
        <translation>Ouverture de brouillon</translation>
    </message>
    <message>
        <source>You&apos;re about to open a draft which is not the last one created</source>
        <translation>Vous allez ouvrir un brouillon qui n&apos;est pas le dernier créé</translation>
    </message>
    <message>
        <source>Open last draft</source>
        <translation>Ouvrir le dernier brouillon</translation>
    </message>
    <message>
        <source>Open this draft</source>
        <translation>Ouvrir ce brouillon</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Edit comment</source>
        <translation>Modifier le commentaire</translation>
    </message>
    <message>
        <source>Error editing validation comment</source>
        <translation>Erreur lors de la modification du commentaire de validation</translation>
    </message>
    <message>
        <source>Error editing comment</source>
        <translation>Erreur lors de la modification du commentaire</translation>
    </message>
    <message>
        <source>Error validating reply</source>
        <translation>Erreur lors de la validation de la réponse</translation>
    </message>
    <message>
        <source>Error invalidating reply</source>
        <translation>Erreur lors de l&apos;invalidation de la réponse</translation>
    </message>
</context>
<context>
    <name>KSUI::AnswerPage</name>
    <message>
        <source>%1 - no longer connected</source>
        <translation>%1 - plus connecté</translation>
    </message>
    <message>
        <source>The session this questionnaire was opened in is over: nothing was sent.

Sign in again as %1 on %2 to send it.</source>
        <translation>La session dans laquelle ce questionnaire a été ouvert est terminée : rien n&apos;a été envoyé.

Reconnectez-vous en tant que %1 sur %2 pour l&apos;envoyer.</translation>
    </message>
    <message>
        <source>The PDF file &quot;%1&quot; has been saved.</source>
        <translation>Le fichier PDF « %1 » a été enregistré.</translation>
    </message>
    <message>
        <source>The questionnaire could not be received.</source>
        <translation>Le questionnaire n'a pas pu être reçu.</translation>
    </message>
    <message>
        <source>The questionnaire &quot;%1&quot; could not be received.</source>
        <translation>Le questionnaire « %1 » n'a pas pu être reçu.</translation>
    </message>
    <message>
        <source>The server sent no file for it.</source>
        <translation>Le serveur n'a envoyé aucun fichier pour lui.</translation>
    </message>
    <message>
        <source>What the server sent is not a readable questionnaire package.</source>
        <translation>Ce que le serveur a envoyé n'est pas un paquet de questionnaire lisible.</translation>
    </message>
    <message>
        <source> after</source>
        <translation> après</translation>
    </message>
    <message>
        <source> before</source>
        <translation> avant</translation>
    </message>
    <message>
        <source> does not exist anymore.</source>
        <translation> n&apos;existe plus.</translation>
    </message>
    <message>
        <source> to: </source>
        <translation> en : </translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Accès refusé</translation>
    </message>
    <message>
        <source>Address %1 not validated</source>
        <translation>Adresse %1 non validée</translation>
    </message>
    <message>
        <source>Address not configured</source>
        <translation>Adresse non configurée</translation>
    </message>
    <message>
        <source>All of the data are correctly filled in.</source>
        <translation>Toutes les données sont correctement renseignées.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete </source>
        <translation>Voulez-vous vraiment supprimer </translation>
    </message>
    <message>
        <source>Are you sure you want to save the draft without any comments ?</source>
        <translation>Voulez-vous vraiment enregistrer le brouillon sans commentaire ?</translation>
    </message>
    <message>
        <source>Are you sure you want to send the answer without any comments ?</source>
        <translation>Voulez-vous vraiment envoyer la réponse sans commentaire ?</translation>
    </message>
    <message>
        <source>Cannot close as long as a cell is being edited</source>
        <translation>Fermeture impossible tant qu&apos;une cellule est en cours de modification</translation>
    </message>
    <message>
        <source>Cannot open file </source>
        <translation>Impossible d&apos;ouvrir le fichier </translation>
    </message>
    <message>
        <source>Cannot send the an answer without synchronizing the document</source>
        <translation>Impossible d&apos;envoyer la réponse sans synchroniser le document</translation>
    </message>
    <message>
        <source>Clear all filtering</source>
        <translation>Effacer tous les filtres</translation>
    </message>
    <message>
        <source>Clear overfiltering filters</source>
        <translation>Effacer les filtres qui masquent tout</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commentaire</translation>
    </message>
    <message>
        <source>Connection wizard...</source>
        <translation>Assistant de connexion...</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Delete the item</source>
        <translation>Supprimer l&apos;élément</translation>
    </message>
    <message>
        <source>Delete the line</source>
        <translation>Supprimer la ligne</translation>
    </message>
    <message>
        <source>Delete this item</source>
        <translation>Supprimer cet élément</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>Brouillon</translation>
    </message>
    <message>
        <source>E-mail settings...</source>
        <translation>Paramètres de messagerie...</translation>
    </message>
    <message>
        <source>Enter invalidation comment</source>
        <translation>Saisissez le commentaire d&apos;invalidation</translation>
    </message>
    <message>
        <source>Enter validation comment</source>
        <translation>Saisissez le commentaire de validation</translation>
    </message>
    <message>
        <source>Error invalidating reply</source>
        <translation>Erreur lors de l&apos;invalidation de la réponse</translation>
    </message>
    <message>
        <source>Error validating reply</source>
        <translation>Erreur lors de la validation de la réponse</translation>
    </message>
    <message>
        <source>Excel workbook (*.xlsx)</source>
        <translation>Classeur Excel (*.xlsx)</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Export to Excel</source>
        <translation>Exporter vers Excel</translation>
    </message>
    <message>
        <source>File </source>
        <translation>Le fichier </translation>
    </message>
    <message>
        <source>Filter...</source>
        <translation>Filtrer...</translation>
    </message>
    <message>
        <source>Go to the next cell within the constraint</source>
        <translation>Aller à la cellule suivante de la contrainte</translation>
    </message>
    <message>
        <source>Go to the previous cell within the constraint</source>
        <translation>Aller à la cellule précédente de la contrainte</translation>
    </message>
    <message>
        <source>Import from Excel</source>
        <translation>Importer depuis Excel</translation>
    </message>
    <message>
        <source>Import from Excel is not available.</source>
        <translation>L&apos;import depuis Excel n&apos;est pas disponible.</translation>
    </message>
    <message>
        <source>Insert a line below</source>
        <translation>Insérer une ligne en dessous</translation>
    </message>
    <message>
        <source>Insert a(n) </source>
        <translation>Insérer un(e) </translation>
    </message>
    <message>
        <source>Insert an item below</source>
        <translation>Insérer un élément en dessous</translation>
    </message>
    <message>
        <source>Invalid items data source</source>
        <translation>Source de données des éléments invalide</translation>
    </message>
    <message>
        <source>Invalidation</source>
        <translation>Invalidation</translation>
    </message>
    <message>
        <source>Invalidation comment</source>
        <translation>Commentaire d&apos;invalidation</translation>
    </message>
    <message>
        <source>It is already opened by </source>
        <translation>Il est déjà ouvert par </translation>
    </message>
    <message>
        <source>Items data source is empty</source>
        <translation>La source de données des éléments est vide</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>Mandatory answer</source>
        <translation>Réponse obligatoire</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Ouvrir...</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Rename </source>
        <translation>Renommer </translation>
    </message>
    <message>
        <source>Rename this item</source>
        <translation>Renommer cet élément</translation>
    </message>
    <message>
        <source>Restitution</source>
        <translation>Restitution</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation>Enregistrer sous...</translation>
    </message>
    <message>
        <source>Select pattern</source>
        <translation>Sélectionner le motif</translation>
    </message>
    <message>
        <source>Select pattern column</source>
        <translation>Sélectionner la colonne du motif</translation>
    </message>
    <message>
        <source>Select pattern row</source>
        <translation>Sélectionner la ligne du motif</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Sort A to Z</source>
        <translation>Trier de A à Z</translation>
    </message>
    <message>
        <source>Sort Largest to Smallest</source>
        <translation>Trier du plus grand au plus petit</translation>
    </message>
    <message>
        <source>Sort Newest to Oldest</source>
        <translation>Trier du plus récent au plus ancien</translation>
    </message>
    <message>
        <source>Sort Oldest to Newest</source>
        <translation>Trier du plus ancien au plus récent</translation>
    </message>
    <message>
        <source>Sort Smallest to Largest</source>
        <translation>Trier du plus petit au plus grand</translation>
    </message>
    <message>
        <source>Sort Z to A</source>
        <translation>Trier de Z à A</translation>
    </message>
    <message>
        <source>Special Paste</source>
        <translation>Collage spécial</translation>
    </message>
    <message>
        <source>Successful transmission.</source>
        <translation>Transmission réussie.</translation>
    </message>
    <message>
        <source>Successful transmission. Do you want to save your answers?</source>
        <translation>Transmission réussie. Voulez-vous enregistrer vos réponses ?</translation>
    </message>
    <message>
        <source>Synchronization</source>
        <translation>Synchronisation</translation>
    </message>
    <message>
        <source>Synchronization in progress...</source>
        <translation>Synchronisation en cours...</translation>
    </message>
    <message>
        <source>Synchronization is not available.</source>
        <translation>La synchronisation n&apos;est pas disponible.</translation>
    </message>
    <message>
        <source>The answer has no server id.</source>
        <translation>La réponse n&apos;a pas d&apos;identifiant serveur.</translation>
    </message>
    <message>
        <source>Unable to delete the line. A pattern must contain at least one visible line.</source>
        <translation>Impossible de supprimer la ligne. Un motif doit contenir au moins une ligne visible.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>Validation</source>
        <translation>Validation</translation>
    </message>
    <message>
        <source>Validation comment</source>
        <translation>Commentaire de validation</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>View constraints</source>
        <translation>Voir les contraintes</translation>
    </message>
    <message>
        <source>Web settings...</source>
        <translation>Paramètres web...</translation>
    </message>
    <message>
        <source>Your answers have neither been transmitted nor saved. Do you want to save your answers?</source>
        <translation>Vos réponses n&apos;ont été ni transmises ni enregistrées. Voulez-vous enregistrer vos réponses ?</translation>
    </message>
    <message>
        <source>Korvane Questionnaire (*.qstx)</source>
        <translation>Questionnaire Korvane (*.qstx)</translation>
    </message>
</context>
<context>
    <name>KSUI::AnswerPageBase</name>
    <message>
        <source>Answer</source>
        <translation>Répondre</translation>
    </message>
</context>
<context>
    <name>KSUI::AxesColumnMatchDialog</name>
    <message>
        <source>Match</source>
        <translation>Correspondance</translation>
    </message>
</context>
<context>
    <name>KSUI::AxesColumnMatchModel</name>
    <message>
        <source>Table : %1</source>
        <translation>Table: %1</translation>
    </message>
    <message>
        <source>View : %1</source>
        <translation>Vue: %1</translation>
    </message>
    <message>
        <source>Compartment : %1</source>
        <translation>Compartiment: %1</translation>
    </message>
</context>
<context>
    <name>KSUI::AxesSelectionDialog</name>
    <message>
        <source>Axes Selection</source>
        <translation>Sélection des axes</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>KSUI::Banner</name>
    <message>
        <source>Logout</source>
        <translation>Déconnexion</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Répondre</translation>
    </message>
    <message>
        <source>Projects</source>
        <translation>Projets</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Modèles</translation>
    </message>
    <message>
        <source>Actions History</source>
        <translation>Historique des actions</translation>
    </message>
    <message>
        <source>Polling History</source>
        <translation>Historique des relevés</translation>
    </message>
    <message>
        <source>Rights</source>
        <translation>Droits</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Utilisateurs</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Groupes</translation>
    </message>
    <message>
        <source>Manage instances</source>
        <translation>Gérer les instances</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Icon Index</source>
        <translation>Index des icônes</translation>
    </message>
    <message>
        <source>Polling could not be launched</source>
        <translation>Le relevé n&apos;a pas pu être lancé</translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Choisir un fichier</translation>
    </message>
    <message>
        <source>Korvane export files (*.ksexport)</source>
        <translation>Fichiers d&apos;export Korvane (*.ksexport)</translation>
    </message>
    <message>
        <source>Error during import</source>
        <translation>Erreur pendant l&apos;import</translation>
    </message>
    <message>
        <source>Cannot read %1</source>
        <translation>Impossible de lire %1</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Import resulted in success</source>
        <translation>L&apos;import a réussi</translation>
    </message>
</context>
<context>
    <name>KSUI::BaseEditActionWidget</name>
    <message>
        <source>Can Execute</source>
        <translation>Exécutable</translation>
    </message>
    <message>
        <source>Empty Action Name</source>
        <translation>Nom d’action vide</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>SQL Timeout (min)</source>
        <translation>Délai SQL (min)</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Visible</translation>
    </message>
</context>
<context>
    <name>KSUI::CDlgEditAction</name>
    <message>
        <source>New &quot;%1&quot; Action Configuration</source>
        <translation>Configuration de la nouvelle action %1</translation>
    </message>
    <message>
        <source>refresh database table list</source>
        <translation>Actualiser la base de données</translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Configuration invalide</translation>
    </message>
    <message>
        <source>Edit action : %1</source>
        <translation>Modifier l’action : %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>We can only edit actions with a REAL type...</source>
        <translation>Seules les actions d’un type réel peuvent être modifiées...</translation>
    </message>
</context>
<context>
    <name>KSUI::CDlgEditTrigger</name>
    <message>
        <source>New Trigger Configuration</source>
        <translation>Configuration du nouveau déclencheur</translation>
    </message>
    <message>
        <source>Edit trigger : %1</source>
        <translation>Modifier le déclencheur : %1</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>refresh database table list</source>
        <translation>Actualiser la base de données</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Source action</source>
        <translation>Action source</translation>
    </message>
    <message>
        <source>Fitlering diffusion axis</source>
        <translation>Axes de diffusion filtrants</translation>
    </message>
    <message>
        <source>Filtering values table</source>
        <translation>Table des valeurs filtrantes</translation>
    </message>
    <message>
        <source>Filtering statement date table</source>
        <translation>Table de date d&apos;arrêté filtrante</translation>
    </message>
    <message>
        <source>Source column</source>
        <translation>Colonne source</translation>
    </message>
    <message>
        <source>Triggered actions statement date table</source>
        <translation>Table de date d&apos;arrêté des actions déclenchées</translation>
    </message>
    <message>
        <source>Triggered actions user</source>
        <translation>Utilisateur des actions déclenchées</translation>
    </message>
    <message>
        <source>Execute following actions :</source>
        <translation>Exécuter les actions suivantes :</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Configuration invalide</translation>
    </message>
    <message>
        <source>Empty trigger name</source>
        <translation>Nom du déclencheur vide</translation>
    </message>
    <message>
        <source>The name and the description cannot hold a tab or a line break</source>
        <translation>Le nom et la description ne peuvent contenir ni tabulation ni saut de ligne</translation>
    </message>
    <message numerus="yes">
        <source>Unknown Action(s)</source>
        <translation>
            <numerusform>Action inconnue</numerusform>
            <numerusform>Actions inconnues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Unknown action for id(s) : %1</source>
        <translation>
            <numerusform>Action inconnue d&apos;id : %1</numerusform>
            <numerusform>Actions inconnues d&apos;ids : %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Unknown filtering values table</source>
        <translation>Table des valeurs filtrantes inconnue</translation>
    </message>
    <message>
        <source>Filtering values table %1 does not exist in database</source>
        <translation>La table des valeurs filtrantes %1 n&apos;existe pas dans la base</translation>
    </message>
    <message>
        <source>Unknown statement date table</source>
        <translation>Table de date d&apos;arrêté inconnue</translation>
    </message>
    <message>
        <source>Statement date table %1 does not exist in database</source>
        <translation>La table de date d&apos;arrêté %1 n&apos;existe pas dans la base</translation>
    </message>
    <message>
        <source>Unknown column name for filtering statement date table</source>
        <translation>Nom de colonne inconnu pour la table de date d&apos;arrêté filtrante</translation>
    </message>
    <message>
        <source>Column %1 does not exist in filtering statement date table %2</source>
        <translation>La colonne %1 n&apos;existe pas dans la table de date d&apos;arrêté filtrante %2</translation>
    </message>
    <message>
        <source>Unknown triggered actions statement date table</source>
        <translation>Table de date d&apos;arrêté des actions déclenchées inconnue</translation>
    </message>
    <message>
        <source>Triggered actions statement date table %1 does not exist in database</source>
        <translation>La table de date d&apos;arrêté des actions déclenchées %1 n&apos;existe pas dans la base</translation>
    </message>
    <message>
        <source>Unknown column name for triggered actions statement date table</source>
        <translation>Nom de colonne inconnu pour la table de date d&apos;arrêté des actions déclenchées</translation>
    </message>
    <message>
        <source>Column %1 does not exist in triggered actions statement date table %2</source>
        <translation>La colonne %1 n&apos;existe pas dans la table de date d&apos;arrêté des actions déclenchées %2</translation>
    </message>
</context>
<context>
    <name>KSUI::CDlgInstance</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>KSUI::CDlgSelectAction</name>
    <message>
        <source>New Action</source>
        <translation>Nouvelle action</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>KSUI::CDlgSelectTrigger</name>
    <message>
        <source>New Trigger</source>
        <translation>Nouveau déclencheur</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>KSUI::CFilterSelectionPopup</name>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Clear all filtering</source>
        <translation>Effacer tous les filtres</translation>
    </message>
    <message>
        <source>Clear this filter</source>
        <translation>Effacer ce filtre</translation>
    </message>
    <message>
        <source>Contains ...</source>
        <translation>Contient ...</translation>
    </message>
    <message>
        <source>(SelectAll)</source>
        <translation>(Tout sélectionner)</translation>
    </message>
    <message>
        <source>(Select visible items)</source>
        <translation>(Sélectionner les éléments visibles)</translation>
    </message>
</context>
<context>
    <name>KSUI::CampaignDiffusionPanel</name>
    <message>
        <source>strKsMustSelectDateArreteCol</source>
        <translation>Vous devez sélectionner une colonne de date d&apos;arrêté</translation>
    </message>
    <message numerus="yes">
        <source>missing visualization axis : %1</source>
        <translation>
            <numerusform>axe de visualisation manquant : %1</numerusform>
            <numerusform>axes de visualisation manquants : %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>missing validation axis : %1</source>
        <translation>
            <numerusform>axe de validation manquant : %1</numerusform>
            <numerusform>axes de validation manquants : %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Blocking Customization Error</source>
        <translation>Erreur de paramétrage bloquante</translation>
    </message>
    <message>
        <source>Additional validation axes</source>
        <translation>Axes de validation supplémentaires</translation>
    </message>
    <message>
        <source>Additional visualisation axes</source>
        <translation>Axes de visualisation supplémentaires</translation>
    </message>
    <message>
        <source>Axis not found</source>
        <translation>Axe introuvable</translation>
    </message>
    <message>
        <source>Statment Date Table</source>
        <translation>Colonne de date d&apos;arrêté</translation>
    </message>
</context>
<context>
    <name>KSUI::CampaignFollowUpEditWidget</name>
    <message>
        <source>Attach Qst</source>
        <translation>Joindre le questionnaire</translation>
    </message>
    <message>
        <source>Attach Histo</source>
        <translation>Joindre l’historique</translation>
    </message>
</context>
<context>
    <name>KSUI::ChatItemWidget</name>
    <message>
        <source>Sent on </source>
        <translation>Envoyé le </translation>
    </message>
    <message>
        <source>Closed questionnaire</source>
        <translation>Questionnaire fermé</translation>
    </message>
    <message>
        <source>Open the questionnaire</source>
        <translation>Ouvrir le questionnaire</translation>
    </message>
    <message>
        <source>Open qstx</source>
        <translation>Ouvrir le questionnaire</translation>
    </message>
    <message>
        <source>Open qstx and its answers</source>
        <translation>Ouvrir le questionnaire et ses réponses</translation>
    </message>
    <message>
        <source>Close qstx</source>
        <translation>Fermer le questionnaire</translation>
    </message>
    <message>
        <source>Close qstx and its answers</source>
        <translation>Fermer le questionnaire et ses réponses</translation>
    </message>
</context>
<context>
    <name>KSUI::CloseCampaignEditWidget</name>
    <message>
        <source>Send closure message</source>
        <translation>Envoyer un message de clôture</translation>
    </message>
    <message>
        <source>Attach Qst</source>
        <translation>Joindre le questionnaire</translation>
    </message>
    <message>
        <source>Attach Histo</source>
        <translation>Joindre l’historique</translation>
    </message>
</context>
<context>
    <name>KSUI::ColumnExportModel</name>
    <message>
        <source>&lt;Enter a value&gt;</source>
        <translation>&lt;Saisir une valeur&gt;</translation>
    </message>
    <message>
        <source>Column Name</source>
        <translation>Nom de la colonne</translation>
    </message>
    <message>
        <source>Destination Column Name</source>
        <translation>Nom de la colonne de destination</translation>
    </message>
</context>
<context>
    <name>KSUI::CombinedEditWidget</name>
    <message>
        <source>Statment Date Table</source>
        <translation>Table de date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Source Column</source>
        <translation>Colonne source</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Missing statment date column</source>
        <translation>Colonne de date d&apos;arrêté manquante</translation>
    </message>
    <message>
        <source>Unknow Action for entry number &quot;%1&quot;</source>
        <translation>Action inconnue pour l&apos;étape numéro &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Entry %1 &quot;%2&quot; is not configured</source>
        <translation>L&apos;étape %1 &quot;%2&quot; n&apos;est pas configurée</translation>
    </message>
</context>
<context>
    <name>KSUI::CompartmentMerge</name>
    <message>
        <source>The following compartments have been removed :
</source>
        <translation>Les compartiments suivants ont été supprimés :
</translation>
    </message>
    <message>
        <source>Compartments removed</source>
        <translation>Compartiments supprimés</translation>
    </message>
</context>
<context>
    <name>KSUI::CompartmentTreeItemDelegate</name>
    <message>
        <source>N/A</source>
        <translation>N/A</translation>
    </message>
    <message>
        <source>Key field</source>
        <translation>Champ clé</translation>
    </message>
    <message>
        <source>Pivot</source>
        <translation>Pivot</translation>
    </message>
    <message>
        <source>Compartment SQL script</source>
        <translation>Script SQL du compartiment</translation>
    </message>
    <message>
        <source>Add a destination table</source>
        <translation>Ajouter une table de destination</translation>
    </message>
    <message>
        <source>Delete a destination table</source>
        <translation>Supprimer une table de destination</translation>
    </message>
    <message>
        <source>Cancel table integration order editing</source>
        <translation>Annuler la modification de l&apos;ordre d&apos;intégration des tables</translation>
    </message>
    <message>
        <source>Edit table integration order</source>
        <translation>Modifier l&apos;ordre d&apos;intégration des tables</translation>
    </message>
</context>
<context>
    <name>KSUI::CompartmentTreeLegendWidget</name>
    <message>
        <source>Multi-tabs</source>
        <translation>Multi-onglets</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Motif</translation>
    </message>
    <message>
        <source>Transposition</source>
        <translation>Transposition</translation>
    </message>
</context>
<context>
    <name>KSUI::CompartmentTreeModel</name>
    <message>
        <source>Error in compartment configuration %1, %2, %3 : </source>
        <translation>Erreur de configuration compartiment %1, %2, %3 : </translation>
    </message>
    <message>
        <source>Duplicate Intermadiate Table &quot;%1&quot;</source>
        <translation>Table intermédiaire « %1 » en double</translation>
    </message>
    <message>
        <source>empty key axes</source>
        <translation>axes clés vides</translation>
    </message>
    <message>
        <source>empty axes to be modified</source>
        <translation>axes à modifier vides</translation>
    </message>
    <message>
        <source>pivot custom axes empty</source>
        <translation>axes personnalisés du pivot vides</translation>
    </message>
    <message>
        <source>pivot use last response</source>
        <translation>le pivot utilise la dernière réponse</translation>
    </message>
    <message>
        <source>At least one compartment should have a table</source>
        <translation>Au moins un compartiment doit avoir une table</translation>
    </message>
</context>
<context>
    <name>KSUI::CompartmentTreeWidget</name>
    <message>
        <source>In Compartment &quot;%1&quot; table &quot;%2&quot; does not exist in database</source>
        <translation>Dans le compartiment « %1 », la table « %2 » n&apos;existe pas dans la base</translation>
    </message>
    <message>
        <source>In Compartment &quot;%1&quot; table &quot;%2&quot; the folowing key axes does not exist : %3</source>
        <translation>Dans le compartiment « %1 », table « %2 », les axes clés suivants n&apos;existent pas : %3</translation>
    </message>
    <message>
        <source>In Compartment &quot;%1&quot; table &quot;%2&quot; the folowing update axes does not exist : %3</source>
        <translation>Dans le compartiment « %1 », table « %2 », les axes à modifier suivants n&apos;existent pas : %3</translation>
    </message>
    <message>
        <source>In Compartment &quot;%1&quot; table &quot;%2&quot; the folowing custom axes does not exist : %3</source>
        <translation>Dans le compartiment « %1 », table « %2 », les axes personnalisés suivants n&apos;existent pas : %3</translation>
    </message>
    <message>
        <source>Unknown statement date table</source>
        <translation>Table de date d&apos;arrêté inconnue</translation>
    </message>
</context>
<context>
    <name>KSUI::ConversationCommands</name>
    <message>
        <source>Error getting qstx</source>
        <translation>Erreur lors de la récupération du fichier</translation>
    </message>
    <message>
        <source>Error closing qstx</source>
        <translation>Erreur lors de la fermeture du questionnaire</translation>
    </message>
    <message>
        <source>Error closing qstx and its answers</source>
        <translation>Erreur lors de la fermeture du questionnaire et de ses réponses</translation>
    </message>
    <message>
        <source>Error Opening qstx</source>
        <translation>Erreur lors de l&apos;ouverture du questionnaire</translation>
    </message>
    <message>
        <source>Error Opening qstx and its answers</source>
        <translation>Erreur lors de l&apos;ouverture du questionnaire et de ses réponses</translation>
    </message>
</context>
<context>
    <name>KSUI::ConversationPopupFrame</name>
    <message>
        <source>Follow up message</source>
        <translation>Message de relance</translation>
    </message>
    <message>
        <source>Users of the entity</source>
        <translation>Utilisateurs de l&apos;entité</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Send custom follow up message to the entity</source>
        <translation>Envoyer un message de relance personnalisé à l&apos;entité</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Attach Qst</source>
        <translation>Joindre le questionnaire</translation>
    </message>
    <message>
        <source>Error sending folluw up</source>
        <translation>Erreur lors de l&apos;envoi de la relance</translation>
    </message>
    <message>
        <source>Empty follow up message</source>
        <translation>Message de relance vide</translation>
    </message>
    <message>
        <source>Your custom follow up message is empty !</source>
        <translation>Votre message de relance personnalisé ne doit pas être vide.</translation>
    </message>
    <message>
        <source>The model has no follow-up action.</source>
        <translation>Le modèle n&apos;a pas d&apos;action de relance.</translation>
    </message>
    <message>
        <source>Action execution</source>
        <translation>Exécution de l&apos;action</translation>
    </message>
    <message>
        <source>Action resulted in success</source>
        <translation>L&apos;action s&apos;est terminée avec succès</translation>
    </message>
    <message>
        <source>The follow-up action did not end successfully (status %1).</source>
        <translation>L&apos;action de relance ne s&apos;est pas terminée avec succès (statut %1).</translation>
    </message>
</context>
<context>
    <name>KSUI::DBTableColumnSelection</name>
    <message>
        <source>Table</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Colonne</translation>
    </message>
</context>
<context>
    <name>KSUI::EntryTreeModel</name>
    <message>
        <source>Polling</source>
        <translation>Relevé</translation>
    </message>
</context>
<context>
    <name>KSUI::ErrorBox</name>
    <message>
        <source>Show Detail ...</source>
        <translation>Afficher le détail ...</translation>
    </message>
    <message>
        <source>Show Details...</source>
        <translation>Afficher les détails...</translation>
    </message>
    <message>
        <source>Hide Details...</source>
        <translation>Masquer les détails...</translation>
    </message>
</context>
<context>
    <name>KSUI::ErrorPage</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>KSUI::ExecuteActionDialog</name>
    <message>
        <source>This action no longer exists on the server: it was not run.</source>
        <translation>Cette action n&apos;existe plus sur le serveur : elle n&apos;a pas été exécutée.</translation>
    </message>
    <message>
        <source>The action ended without a final status from the server (status %1).</source>
        <translation>L&apos;action s&apos;est terminée sans statut final du serveur (statut %1).</translation>
    </message>
    <message>
        <source>Action has been partialy executed with the following warnings:
</source>
        <translation>L&apos;action a été partiellement exécutée avec les avertissements suivants :
</translation>
    </message>
    <message>
        <source>Execute Action : %1</source>
        <translation>Exécuter l&apos;action : %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Configuration invalide</translation>
    </message>
    <message>
        <source>Action preparation failed</source>
        <translation>Échec de la préparation de l&apos;action</translation>
    </message>
    <message>
        <source>Action Execution Failed</source>
        <translation>Échec de l&apos;exécution de l&apos;action</translation>
    </message>
</context>
<context>
    <name>KSUI::ExecuteActionWithKernelDialog</name>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Redirect email to the following</source>
        <translation>Rediriger tous les e-mails vers</translation>
    </message>
    <message numerus="yes">
        <source>%n selected entity(ies)</source>
        <translation>
            <numerusform>%n entité sélectionnée</numerusform>
            <numerusform>%n entités sélectionnées</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Configuration invalide</translation>
    </message>
    <message>
        <source>Empty kernel</source>
        <translation>Noyau vide</translation>
    </message>
    <message>
        <source>No Messages</source>
        <translation>Aucun message</translation>
    </message>
    <message>
        <source>Edit message</source>
        <translation>Modifier le message</translation>
    </message>
    <message>
        <source>strKsNoGlobalRedirectAddr</source>
        <translation>Adresse de redirection globale manquante</translation>
    </message>
    <message>
        <source>strKsInvalidRedirectAddr</source>
        <translation>Adresse de redirection globale invalide</translation>
    </message>
    <message>
        <source>strKsKernelNoSelected</source>
        <translation>Aucune entité sélectionnée.</translation>
    </message>
    <message>
        <source>Statment Date</source>
        <translation>Date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Diagnostic mode</source>
        <translation>Exécuter en mode diagnostic</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>Chiffrement</translation>
    </message>
    <message>
        <source>strKsKernelNoDateArreteSelected</source>
        <translation>Aucune date d&apos;arrêté sélectionnée</translation>
    </message>
    <message>
        <source>strKsSysVarNotDelimited %1</source>
        <translation>Variable système non délimitée : %1</translation>
    </message>
</context>
<context>
    <name>KSUI::ExecuteCombinedDialog</name>
    <message>
        <source>Statment Date</source>
        <translation>Date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Empty statment date</source>
        <translation>Date d&apos;arrêté vide</translation>
    </message>
</context>
<context>
    <name>KSUI::ExecuteIntegrationDialog</name>
    <message>
        <source>Statment Date</source>
        <translation>Date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Diagnostic</source>
        <translation>Diagnostic</translation>
    </message>
    <message>
        <source>strKsSelectDateArrete</source>
        <translation>Aucune date d&apos;arrêté sélectionnée</translation>
    </message>
</context>
<context>
    <name>KSUI::ExecuteOpenCloseQst</name>
    <message>
        <source>Invalid Configuration</source>
        <translation>Configuration invalide</translation>
    </message>
    <message>
        <source>Empty kernel</source>
        <translation>Noyau vide</translation>
    </message>
    <message>
        <source>Statment Date</source>
        <translation>Date d&apos;arrêté</translation>
    </message>
    <message>
        <source>strKsKernelNoSelected</source>
        <translation>Aucune entité sélectionnée.</translation>
    </message>
</context>
<context>
    <name>KSUI::ExecuteSQlEditWidget</name>
    <message>
        <source>Empty SQL query</source>
        <translation>Requête SQL vide</translation>
    </message>
</context>
<context>
    <name>KSUI::ExecuteXLFrlSimpleDialog</name>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Redirect email to the following</source>
        <translation>Rediriger tous les e-mails vers</translation>
    </message>
    <message numerus="yes">
        <source>%n selected entity(ies)</source>
        <translation>
            <numerusform>%n entité sélectionnée</numerusform>
            <numerusform>%n entités sélectionnées</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Configuration invalide</translation>
    </message>
    <message>
        <source>Empty kernel</source>
        <translation>Noyau vide</translation>
    </message>
    <message>
        <source>No Messages</source>
        <translation>Aucun message</translation>
    </message>
    <message>
        <source>Edit message</source>
        <translation>Modifier le message</translation>
    </message>
    <message>
        <source>strKsNoGlobalRedirectAddr</source>
        <translation>Adresse de redirection globale manquante</translation>
    </message>
    <message>
        <source>strKsInvalidRedirectAddr</source>
        <translation>Adresse de redirection globale invalide</translation>
    </message>
    <message>
        <source>strKsKernelNoSelected</source>
        <translation>Aucune entité sélectionnée.</translation>
    </message>
    <message>
        <source>Statment Date</source>
        <translation>Date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Diagnostic mode</source>
        <translation>Exécuter en mode diagnostic</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>Chiffrement</translation>
    </message>
    <message>
        <source>strKsKernelNoDateArreteSelected</source>
        <translation>Aucune date d&apos;arrêté sélectionnée</translation>
    </message>
    <message>
        <source>strKsSysVarNotDelimited %1</source>
        <translation>Variable système non délimitée : %1</translation>
    </message>
</context>
<context>
    <name>KSUI::ExpandableProjectWidget</name>
    <message>
        <source>Show more</source>
        <translation>Afficher plus</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Modèles</translation>
    </message>
    <message>
        <source>Show less</source>
        <translation>Afficher moins</translation>
    </message>
</context>
<context>
    <name>KSUI::ExportDialog</name>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Choose export parameters</source>
        <translation>Choisir les paramètres d&apos;export</translation>
    </message>
    <message>
        <source>File :</source>
        <translation>Fichier :</translation>
    </message>
    <message>
        <source>Select file</source>
        <translation>Choisir un fichier</translation>
    </message>
    <message>
        <source>Default messages</source>
        <translation>Messages par défaut</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Modèles</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Triggers</source>
        <translation>Déclencheurs</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Select export file</source>
        <translation>Choisir le fichier d&apos;export</translation>
    </message>
    <message>
        <source>Korvane export files (*.ksexport)</source>
        <translation>Fichiers d&apos;export Korvane (*.ksexport)</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be written: %2</source>
        <translation>Le fichier « %1 » ne peut pas être écrit : %2</translation>
    </message>
    <message>
        <source>File must not be empty</source>
        <translation>Le fichier ne doit pas être vide</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; has been successfully exported.</source>
        <translation>Le fichier « %1 » a bien été exporté.</translation>
    </message>
</context>
<context>
    <name>KSUI::FilteredPage</name>
    <message>
        <source>Collapse All</source>
        <translation>Tout replier</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Modèles</translation>
    </message>
    <message>
        <source>Select project</source>
        <translation>Sélectionner un projet</translation>
    </message>
    <message>
        <source>[ALL]</source>
        <translation>[TOUS]</translation>
    </message>
</context>
<context>
    <name>KSUI::ForgottenPasswordDialog</name>
    <message>
        <source>Forgotten Password</source>
        <translation>Mot de passe oublié</translation>
    </message>
    <message>
        <source>Instance</source>
        <translation>Instance</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Missing user name.</source>
        <translation>Nom d&apos;utilisateur manquant.</translation>
    </message>
    <message>
        <source>Missing email.</source>
        <translation>Adresse e-mail manquante.</translation>
    </message>
</context>
<context>
    <name>KSUI::GroupRightsDialog</name>
    <message>
        <source>Groups</source>
        <translation>Groupes</translation>
    </message>
    <message>
        <source>View Table</source>
        <translation>Voir la table</translation>
    </message>
    <message>
        <source>Select columns</source>
        <translation>Sélectionner les colonnes</translation>
    </message>
    <message>
        <source>Group rights</source>
        <translation>Droits des groupes</translation>
    </message>
    <message>
        <source>Model filters</source>
        <translation>Filtres sur modèles</translation>
    </message>
    <message>
        <source>Ajouter un groupe</source>
        <translation>Ajouter un groupe</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Rename the group</source>
        <translation>Renommer le groupe</translation>
    </message>
    <message>
        <source>Delete the group</source>
        <translation>Supprimer le groupe</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the group %1 ?</source>
        <translation>Etes-vous sûr de vouloir supprimer le groupe %1 ?</translation>
    </message>
    <message>
        <source>Group name :</source>
        <translation>Nom du groupe :</translation>
    </message>
    <message>
        <source>Invalid configuration</source>
        <translation>Configuration invalide</translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Configuration invalide</translation>
    </message>
    <message>
        <source>Group name can&apos;t be empty.</source>
        <translation>Le nom du groupe ne peut pas être vide.</translation>
    </message>
    <message>
        <source>Group %1 already exists.</source>
        <translation>Le groupe %1 existe déjà.</translation>
    </message>
    <message>
        <source>Le nom du groupe ne peut pas être vide</source>
        <translation>Le nom du groupe ne peut pas être vide.</translation>
    </message>
    <message>
        <source>Le groupe %1 existe déjà.</source>
        <translation>Le groupe %1 existe déjà.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>KSUI::HistoryPage</name>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Publication name</source>
        <translation>Nom de la publication</translation>
    </message>
    <message>
        <source>Statement date</source>
        <translation>Date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Select project</source>
        <translation>Sélectionner un projet</translation>
    </message>
</context>
<context>
    <name>KSUI::HistoryPageBase</name>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
</context>
<context>
    <name>KSUI::HomePage</name>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Create new project</source>
        <translation>Créer un projet</translation>
    </message>
    <message>
        <source>Mark as read all notifications</source>
        <translation>Tout marquer comme lu</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtrer</translation>
    </message>
    <message numerus="yes">
        <source>Project(s)</source>
        <translation>
            <numerusform>Projet(s)</numerusform>
            <numerusform>Projet(s)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Notification(s)</source>
        <translation>
            <numerusform>Notification(s)</numerusform>
            <numerusform>Notification(s)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KSUI::IconIndexPage</name>
    <message>
        <source>Icon Index</source>
        <translation>Index des icônes</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Action status</source>
        <translation>État des actions</translation>
    </message>
    <message>
        <source>Action success</source>
        <translation>Action réussie</translation>
    </message>
    <message>
        <source>Action failed</source>
        <translation>Action en échec</translation>
    </message>
    <message>
        <source>Action has warning</source>
        <translation>Action avec avertissement</translation>
    </message>
    <message>
        <source>Action not executed</source>
        <translation>Action non exécutée</translation>
    </message>
    <message>
        <source>Action partialy executed</source>
        <translation>Action partiellement exécutée</translation>
    </message>
    <message>
        <source>Action pending</source>
        <translation>Action en attente</translation>
    </message>
    <message>
        <source>Action in progress</source>
        <translation>Action en cours</translation>
    </message>
    <message>
        <source>Action prepared</source>
        <translation>Action préparée</translation>
    </message>
    <message>
        <source>Action executed in diagnostic mode</source>
        <translation>Action exécutée en mode diagnostic</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Conversation</translation>
    </message>
    <message>
        <source>Respondant without account</source>
        <translation>Répondant sans compte</translation>
    </message>
    <message>
        <source>Open the document</source>
        <translation>Ouvrir le document</translation>
    </message>
    <message>
        <source>Edit commnent</source>
        <translation>Modifier le commentaire</translation>
    </message>
    <message>
        <source>Validate the document</source>
        <translation>Valider le document</translation>
    </message>
    <message>
        <source>Invalidate the document</source>
        <translation>Invalider le document</translation>
    </message>
    <message>
        <source>Open the document for validatation</source>
        <translation>Ouvrir le document pour validation</translation>
    </message>
    <message>
        <source>Open the document for edition</source>
        <translation>Ouvrir le document pour modification</translation>
    </message>
    <message>
        <source>Show entity users</source>
        <translation>Afficher les utilisateurs de l&apos;entité</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Autres</translation>
    </message>
    <message>
        <source>Open/Save the document as draft</source>
        <translation>Ouvrir/enregistrer le document comme brouillon</translation>
    </message>
    <message>
        <source>Send follow-up/document</source>
        <translation>Envoyer la relance/le document</translation>
    </message>
    <message>
        <source>Clear instance cache</source>
        <translation>Vider le cache de l&apos;instance</translation>
    </message>
    <message>
        <source>Group rights</source>
        <translation>Droits des groupes</translation>
    </message>
    <message>
        <source>Model filters</source>
        <translation>Filtres des modèles</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
</context>
<context>
    <name>KSUI::ImportChoiceDialog</name>
    <message>
        <source>Choose templates to import</source>
        <translation>Choix des modèles à importer</translation>
    </message>
    <message>
        <source>These templates are already in your instance.&lt;br&gt;Select the ones you want to update.</source>
        <translation>Ces modèles existent déjà dans votre instance.&lt;br&gt;Choisissez ceux à mettre à jour.</translation>
    </message>
</context>
<context>
    <name>KSUI::ImportDialog</name>
    <message>
        <source>Choose templates to import</source>
        <translation>Choix des modèles à importer</translation>
    </message>
    <message>
        <source>These templates are already in your instance.&lt;br&gt;Select the ones you want to update.</source>
        <translation>Ces modèles existent déjà dans votre instance.&lt;br&gt;Choisissez ceux à mettre à jour.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>KSUI::InfoPage</name>
    <message>
        <source>Do not show this message again</source>
        <translation>Ne plus afficher ce message</translation>
    </message>
</context>
<context>
    <name>KSUI::InstanceModel</name>
    <message>
        <source>yes</source>
        <translation>oui</translation>
    </message>
    <message>
        <source>no</source>
        <translation>non</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Hôte</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>Chiffrement</translation>
    </message>
</context>
<context>
    <name>KSUI::InstancePage</name>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Vider le cache</translation>
    </message>
    <message>
        <source>Duplication Instance</source>
        <translation>Instance en double</translation>
    </message>
    <message>
        <source>An instance named %1 already exist</source>
        <translation>Une instance nommée %1 existe déjà</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the instance: %1</source>
        <translation>Voulez-vous vraiment supprimer l&apos;instance : %1</translation>
    </message>
    <message>
        <source>Are you sure you want to clean the instance: %1</source>
        <translation>Voulez-vous vraiment vider l&apos;instance : %1</translation>
    </message>
</context>
<context>
    <name>KSUI::InstanceParamsWidget</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message>
        <source>Url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Without https, passwords are sent in clear text.</source>
        <translation>Sans https, les mots de passe circulent en clair.</translation>
    </message>
    <message>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Hôte</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Ssl</source>
        <translation>SSL</translation>
    </message>
    <message>
        <source>Allow Different Certificate Name</source>
        <translation>Autoriser un autre nom de certificat</translation>
    </message>
    <message>
        <source>Use client certificate</source>
        <translation>Utiliser un certificat client</translation>
    </message>
    <message>
        <source>Certificate</source>
        <translation>Certificat</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
</context>
<context>
    <name>KSUI::IntegrationCampaignEditWidget</name>
    <message>
        <source>Answer</source>
        <translation>Réponses</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Données</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>Pièces jointes</translation>
    </message>
    <message>
        <source>Differential Integraton</source>
        <translation>Intégration différentielle</translation>
    </message>
    <message>
        <source>strKsDateArrete</source>
        <translation>Date d&apos;arrêté</translation>
    </message>
    <message>
        <source>strKsEmptyCustomAxes</source>
        <translation>Axes personnalisés vides</translation>
    </message>
    <message>
        <source>strKsPjRootPathMustBeAbsolute</source>
        <translation>Le chemin doit être absolu</translation>
    </message>
    <message>
        <source>strKsMustSelectDateArreteCol</source>
        <translation>Vous devez sélectionner une colonne de date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Compartments removed</source>
        <translation>Compartiments supprimés</translation>
    </message>
    <message>
        <source>Validation status</source>
        <translation>Statut de validation</translation>
    </message>
    <message>
        <source>Answers selection</source>
        <translation>Sélection des réponses</translation>
    </message>
    <message>
        <source>Custom Axes</source>
        <translation>Axes personnalisés</translation>
    </message>
    <message>
        <source>Statement Date Table</source>
        <translation>Table de la date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Source column</source>
        <translation>Colonne source</translation>
    </message>
    <message>
        <source>Attachments directory (server)</source>
        <translation>Dossier des pièces jointes (serveur)</translation>
    </message>
    <message>
        <source>Attachments will be stored in:</source>
        <translation>Les pièces jointes seront enregistrées dans :</translation>
    </message>
    <message>
        <source>The following compartments have been removed :
</source>
        <translation>Les compartiments suivants ont été supprimés :
</translation>
    </message>
    <message>
        <source>Include questionnaires without answers.</source>
        <translation>Inclure les questionnaires sans réponse.</translation>
    </message>
    <message>
        <source>Add subdirectory per action name</source>
        <translation>Ajouter un sous-dossier par nom d&apos;action</translation>
    </message>
    <message>
        <source>Add subdirectory per statement date</source>
        <translation>Ajouter un sous-dossier par date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Empty folder before integration</source>
        <translation>Vider le dossier avant l&apos;intégration</translation>
    </message>
    <message>
        <source>Every file in the attachments folder will be deleted before each integration. Empty the folder before integration?</source>
        <translation>Tous les fichiers du dossier des pièces jointes seront supprimés avant chaque intégration. Vider le dossier avant l&apos;intégration ?</translation>
    </message>
    <message>
        <source>all</source>
        <translation>toutes</translation>
    </message>
    <message>
        <source>validated</source>
        <translation>validées</translation>
    </message>
    <message>
        <source>invalidated</source>
        <translation>invalidées</translation>
    </message>
    <message>
        <source>all but validated</source>
        <translation>toutes sauf validées</translation>
    </message>
    <message>
        <source>all but invalidated</source>
        <translation>toutes sauf invalidées</translation>
    </message>
    <message>
        <source>all but waiting for validation</source>
        <translation>toutes sauf en attente de validation</translation>
    </message>
    <message>
        <source>all answers</source>
        <translation>toutes les réponses</translation>
    </message>
    <message>
        <source>last by validation axes combination</source>
        <translation>la dernière par combinaison d&apos;axes de validation</translation>
    </message>
    <message>
        <source>last by custom axes combination</source>
        <translation>la dernière par combinaison d&apos;axes personnalisés</translation>
    </message>
    <message>
        <source>Every ticked system column needs a destination column name</source>
        <translation>Chaque colonne système cochée doit avoir un nom de colonne de destination</translation>
    </message>
</context>
<context>
    <name>KSUI::InvalidImportValuesDialog</name>
    <message>
        <source>Invalid import values</source>
        <translation>Valeurs d&apos;import invalides</translation>
    </message>
</context>
<context>
    <name>KSUI::InvalidImportValuesModel</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>KSUI::KernelModel</name>
    <message>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>Email redirection</source>
        <translation>Redirection des e-mails</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
</context>
<context>
    <name>KSUI::KernelPanel</name>
    <message>
        <source>strKsMustSelectCA</source>
        <translation>Vous devez sélectionner un carnet d&apos;adresses</translation>
    </message>
    <message>
        <source>strKsMustSelectAxeEmail</source>
        <translation>Vous devez sélectionner un axe e-mail</translation>
    </message>
    <message>
        <source>strKsMustSelectRA</source>
        <translation>Vous devez sélectionner une règle d&apos;affectation</translation>
    </message>
    <message>
        <source>strKsMustSelectRALinkAddrBook</source>
        <translation>Vous devez lier un carnet d&apos;adresses à votre règle d&apos;affectation</translation>
    </message>
    <message>
        <source>strKsMustSelectAtLeastOneDiffusionAxis</source>
        <translation>Vous devez sélectionner au moins un axe de diffusion</translation>
    </message>
    <message numerus="yes">
        <source>missing diffusion axis : %1</source>
        <translation>
            <numerusform>axe de diffusion manquant : %1</numerusform>
            <numerusform>axes de diffusion manquants : %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Allow email redirection</source>
        <translation>Autoriser la redirection des e-mails</translation>
    </message>
    <message>
        <source>Adress book</source>
        <translation>Carnet d&apos;adresses</translation>
    </message>
    <message>
        <source>Email Axis</source>
        <translation>Axe e-mail</translation>
    </message>
    <message>
        <source>Assignment relationship</source>
        <translation>Règle d&apos;affectation</translation>
    </message>
    <message>
        <source>Link Axis</source>
        <translation>Axe de liaison</translation>
    </message>
    <message>
        <source>Diffusion Axes</source>
        <translation>Axes de diffusion</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Nom de fichier</translation>
    </message>
    <message>
        <source>Unknown column name for address book table</source>
        <translation>Nom de colonne inconnu pour la table du carnet d&apos;adresses</translation>
    </message>
    <message>
        <source>Column %1 does not exist in address book table %2</source>
        <translation>La colonne %1 n&apos;existe pas dans la table du carnet d&apos;adresses %2</translation>
    </message>
    <message>
        <source>Unknown address book table</source>
        <translation>Table du carnet d&apos;adresses inconnue</translation>
    </message>
    <message>
        <source>Address book table %1 does not exist in database</source>
        <translation>La table du carnet d&apos;adresses %1 n&apos;existe pas dans la base</translation>
    </message>
    <message>
        <source>Unknown column name for affection rule table</source>
        <translation>Nom de colonne inconnu pour la table de la règle d&apos;affectation</translation>
    </message>
    <message>
        <source>Column %1 does not exist in affection rule table %2</source>
        <translation>La colonne %1 n&apos;existe pas dans la table de la règle d&apos;affectation %2</translation>
    </message>
    <message>
        <source>Unknown affection rule table</source>
        <translation>Table de la règle d&apos;affectation inconnue</translation>
    </message>
    <message>
        <source>Affection rule table %1 does not exist in database</source>
        <translation>La table de la règle d&apos;affectation %1 n&apos;existe pas dans la base</translation>
    </message>
    <message>
        <source>Axis not found</source>
        <translation>Axe introuvable</translation>
    </message>
</context>
<context>
    <name>KSUI::LaunchCampaignEditWidget</name>
    <message>
        <source>Diffusion</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Données</translation>
    </message>
    <message>
        <source>Model Messages</source>
        <translation>Messages du modèle</translation>
    </message>
    <message>
        <source>Publication</source>
        <translation>Publication</translation>
    </message>
    <message>
        <source>No authentification</source>
        <translation>Aucune authentification</translation>
    </message>
    <message>
        <source>AD authentification for user opening the document</source>
        <translation>Authentification AD de l&apos;utilisateur qui ouvre le document</translation>
    </message>
    <message>
        <source>AD authentification for user opening the document and email checking</source>
        <translation>Authentification AD de l&apos;utilisateur qui ouvre le document et vérification de l&apos;e-mail</translation>
    </message>
    <message>
        <source>AD authentification, only user with the same email adress may open the document</source>
        <translation>Authentification AD : seul un utilisateur ayant la même adresse e-mail peut ouvrir le document</translation>
    </message>
    <message>
        <source>Authentification</source>
        <translation>Authentification</translation>
    </message>
</context>
<context>
    <name>KSUI::LaunchRestitutionEditWidget</name>
    <message>
        <source>Diffusion</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Données</translation>
    </message>
    <message>
        <source>Model Messages</source>
        <translation>Messages du modèle</translation>
    </message>
    <message>
        <source>Publication</source>
        <translation>Publication</translation>
    </message>
</context>
<context>
    <name>KSUI::LoginPage</name>
    <message>
        <source>Enter your login</source>
        <translation>Saisissez votre identifiant</translation>
    </message>
    <message>
        <source>Enter your password</source>
        <translation>Saisissez votre mot de passe</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Revenir</translation>
    </message>
    <message>
        <source>Open a local document</source>
        <translation>Ouvrir un document local</translation>
    </message>
    <message>
        <source>Forgotten password</source>
        <translation>Mot de passe oublié</translation>
    </message>
    <message>
        <source>Or</source>
        <translation>Ou</translation>
    </message>
    <message>
        <source>Open Id</source>
        <translation>Open Id</translation>
    </message>
    <message>
        <source>Connect with : %1</source>
        <translation>Se connecter avec : %1</translation>
    </message>
    <message>
        <source>Missing Password</source>
        <translation>Mot de passe manquant</translation>
    </message>
    <message>
        <source>Missing Information</source>
        <translation>Information manquante</translation>
    </message>
    <message>
        <source>Login error</source>
        <translation>Erreur de connexion</translation>
    </message>
    <message>
        <source>Already logged</source>
        <translation>Déjà connecté</translation>
    </message>
    <message>
        <source>Password reset</source>
        <translation>Réinitialisation du mot de passe</translation>
    </message>
    <message>
        <source>Password has been reset</source>
        <translation>Le mot de passe a été réinitialisé</translation>
    </message>
    <message>
        <source>An email with a new password has been sent to </source>
        <translation>Un courriel contenant un nouveau mot de passe a été envoyé à </translation>
    </message>
    <message>
        <source>Reset failed, contact your admin</source>
        <translation>La réinitialisation a échoué, contactez votre administrateur</translation>
    </message>
    <message>
        <source>Password Reset Failed</source>
        <translation>Échec de la réinitialisation du mot de passe</translation>
    </message>
    <message>
        <source>The server&apos;s reply to the logon could not be read.</source>
        <translation>La réponse du serveur à la connexion est illisible.</translation>
    </message>
    <message>
        <source>No user matches the login of this session.</source>
        <translation>Aucun utilisateur ne correspond à l&apos;identifiant de cette session.</translation>
    </message>
    <message>
        <source>Current selected instance does not use KS authentication ! Password cannot be changed.</source>
        <translation>L&apos;instance choisie n&apos;utilise pas l&apos;authentification KS ! Le mot de passe ne peut pas être changé.</translation>
    </message>
</context>
<context>
    <name>KSUI::LogsModel</name>
    <message>
        <source>lines</source>
        <translation>lignes</translation>
    </message>
    <message>
        <source>timestamp</source>
        <translation>horodatage</translation>
    </message>
    <message>
        <source>type</source>
        <translation>type</translation>
    </message>
    <message>
        <source>log</source>
        <translation>journal</translation>
    </message>
</context>
<context>
    <name>KSUI::LogsViewDialog</name>
    <message>
        <source>Logs</source>
        <translation>Journaux</translation>
    </message>
</context>
<context>
    <name>KSUI::LogonScope</name>
    <message>
        <source>This was read under another sign-in: nothing was sent.</source>
        <translation>Ceci a été lu sous une autre connexion : rien n&apos;a été envoyé.</translation>
    </message>
</context>
<context>
    <name>KSUI::MessageDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Boîte de dialogue</translation>
    </message>
    <message>
        <source>Publication</source>
        <translation>Publication</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>To</source>
        <translation>À</translation>
    </message>
    <message>
        <source>CC</source>
        <translation>Cc</translation>
    </message>
    <message>
        <source>BCC</source>
        <translation>Cci</translation>
    </message>
    <message>
        <source>Reply to</source>
        <translation>Répondre à</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Objet</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Insert new message</source>
        <translation>Créer un message</translation>
    </message>
    <message>
        <source>Insert new message error</source>
        <translation>Erreur lors de la création du message</translation>
    </message>
    <message>
        <source>Edit message</source>
        <translation>Modifier le message</translation>
    </message>
    <message>
        <source>This message is not stored on the server yet.</source>
        <translation>Ce message n&apos;est pas encore enregistré sur le serveur.</translation>
    </message>
    <message>
        <source>This message was deleted while you were editing it: your changes could not be applied.</source>
        <translation>Ce message a été supprimé pendant que vous le modifiiez : vos modifications n&apos;ont pas pu être appliquées.</translation>
    </message>
    <message>
        <source>Edit message error</source>
        <translation>Erreur lors de la modification du message</translation>
    </message>
    <message numerus="yes">
        <source>Follow up (%Ln selected entities)</source>
        <translation>
            <numerusform>Relance (%Ln entité sélectionnée)</numerusform>
            <numerusform>Relance (%Ln entités sélectionnées)</numerusform>
        </translation>
    </message>
    <message>
        <source>Follow up</source>
        <translation>Relance</translation>
    </message>
    <message>
        <source>Attach Qst</source>
        <translation>Joindre le questionnaire</translation>
    </message>
    <message>
        <source>This model has no follow-up message.</source>
        <translation>Ce modèle n&apos;a aucun message de relance.</translation>
    </message>
    <message>
        <source>Default Message</source>
        <translation>Message par défaut</translation>
    </message>
    <message>
        <source>Default Messages</source>
        <translation>Messages par défaut</translation>
    </message>
</context>
<context>
    <name>KSUI::MessagePanel</name>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Error deleting message</source>
        <translation>Erreur lors de la suppression du message</translation>
    </message>
    <message>
        <source>Unable to delete the only message of type &quot;%1&quot;</source>
        <translation>Impossible de supprimer le seul message de type « %1 »</translation>
    </message>
</context>
<context>
    <name>KSUI::MessageTableModel</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Objet</translation>
    </message>
</context>
<context>
    <name>KSUI::MessageWidget</name>
    <message>
        <source>&lt;b&gt;Created by:&lt;/b&gt; %1 on %2</source>
        <translation>&lt;b&gt;Créé par :&lt;/b&gt; %1 le %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Last edit by:&lt;/b&gt; %1 on %2</source>
        <translation>&lt;b&gt;Dernière modification par :&lt;/b&gt; %1 le %2</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>Edit Message</source>
        <translation>Modifier le message</translation>
    </message>
    <message>
        <source>Delete Message</source>
        <translation>Supprimer le message</translation>
    </message>
    <message>
        <source>Are your sure about deleting message %1</source>
        <translation>Voulez-vous vraiment supprimer le message %1 ?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Error deleting template</source>
        <translation>Erreur lors de la suppression du message</translation>
    </message>
</context>
<context>
    <name>KSUI::MessagesListWidget</name>
    <message>
        <source>This model has no message</source>
        <translation>Ce modèle n&apos;a aucun message</translation>
    </message>
    <message>
        <source>Please select a model</source>
        <translation>Veuillez sélectionner un modèle</translation>
    </message>
    <message>
        <source>Create New Message</source>
        <translation>Créer un message</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtrer</translation>
    </message>
</context>
<context>
    <name>KSUI::ModelFiltersModel</name>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projet</translation>
    </message>
    <message>
        <source>Filtering Table/View</source>
        <translation>Table/Vue filtre</translation>
    </message>
    <message>
        <source>Identifying column</source>
        <translation>Colonne de l&apos;identifiant</translation>
    </message>
    <message>
        <source>Filtering columns</source>
        <translation>Colonnes filtrantes</translation>
    </message>
</context>
<context>
    <name>KSUI::MoveToAnotherProjectDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Error moving template to another project</source>
        <translation>Erreur lors du déplacement du modèle vers un autre projet</translation>
    </message>
</context>
<context>
    <name>KSUI::NotificationList</name>
    <message>
        <source>You don&apos;t have any notifications</source>
        <translation>Vous n&apos;avez aucune notification</translation>
    </message>
</context>
<context>
    <name>KSUI::NotificationWidget</name>
    <message>
        <source>New answer</source>
        <translation>Nouvelle réponse</translation>
    </message>
    <message>
        <source>New publication</source>
        <translation>Nouvelle publication</translation>
    </message>
    <message>
        <source>Validated answer</source>
        <translation>Réponse validée</translation>
    </message>
    <message>
        <source>Invalidated answer</source>
        <translation>Réponse invalidée</translation>
    </message>
    <message>
        <source>New draft</source>
        <translation>Nouveau brouillon</translation>
    </message>
    <message>
        <source>Publication closed</source>
        <translation>Publication fermée</translation>
    </message>
    <message>
        <source>New restitution</source>
        <translation>Nouvelle restitution</translation>
    </message>
    <message>
        <source>Validated all answers</source>
        <translation>Toutes les réponses validées</translation>
    </message>
    <message>
        <source>Follow up</source>
        <translation>Relance</translation>
    </message>
    <message>
        <source>A new answer for the publication %1 with the following statement date %2 has been received.</source>
        <translation>Une nouvelle réponse a été reçue pour la publication %1 à la date d&apos;arrêté %2.</translation>
    </message>
    <message>
        <source>A new publication %1 with the following statement date %2 has been launched.</source>
        <translation>Une nouvelle publication %1 a été lancée à la date d&apos;arrêté %2.</translation>
    </message>
    <message>
        <source>Your answer has been validated.</source>
        <translation>Votre réponse a été validée.</translation>
    </message>
    <message>
        <source>Your answer has been invalidated.</source>
        <translation>Votre réponse a été invalidée.</translation>
    </message>
    <message>
        <source>A new draft for the publication %1 with the following statement date %2 has been written.</source>
        <translation>Un nouveau brouillon a été écrit pour la publication %1 à la date d&apos;arrêté %2.</translation>
    </message>
    <message>
        <source>The publication %1 with the following statement date %2 has been closed</source>
        <translation>La publication %1 à la date d&apos;arrêté %2 a été fermée</translation>
    </message>
    <message>
        <source>A new restitution %1 with the following statement date %2 has been executed.</source>
        <translation>Une nouvelle restitution %1 a été exécutée à la date d&apos;arrêté %2.</translation>
    </message>
    <message>
        <source>You&apos;ve received a follow up for the publication %1 with the following statement date %2.</source>
        <translation>Vous avez reçu une relance pour la publication %1 à la date d&apos;arrêté %2.</translation>
    </message>
    <message>
        <source>Delete Notification</source>
        <translation>Supprimer la notification</translation>
    </message>
</context>
<context>
    <name>KSUI::OIDCWrapper</name>
    <message>
        <source>The local sign-in reply port %1 is not available.</source>
        <translation>Le port local %1 de réponse à la connexion n&apos;est pas disponible.</translation>
    </message>
    <message>
        <source>The identity provider&apos;s addresses must use https.</source>
        <translation>Les adresses du fournisseur d&apos;identité doivent utiliser https.</translation>
    </message>
    <message>
        <source>The identity provider&apos;s reply holds no access token.</source>
        <translation>La réponse du fournisseur d&apos;identité ne contient aucun jeton d&apos;accès.</translation>
    </message>
    <message>
        <source>The identity provider refused the token request: %1</source>
        <translation>Le fournisseur d&apos;identité a refusé la demande de jeton : %1</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Se connecter</translation>
    </message>
</context>
<context>
    <name>KSUI::OpenCloseQstEditWidget</name>
    <message>
        <source>Adress book</source>
        <translation>Carnet d&apos;adresses</translation>
    </message>
    <message>
        <source>Email Axis</source>
        <translation>Axe e-mail</translation>
    </message>
    <message>
        <source>Assignment relationship</source>
        <translation>Règle d&apos;affectation</translation>
    </message>
    <message>
        <source>Link Axis</source>
        <translation>Axe de liaison</translation>
    </message>
    <message>
        <source>Statment Date Table</source>
        <translation>Table de date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Source Column</source>
        <translation>Colonne source</translation>
    </message>
    <message>
        <source>Close documents</source>
        <translation>Fermer les documents</translation>
    </message>
    <message>
        <source>Open documents</source>
        <translation>Ouvrir les documents</translation>
    </message>
    <message>
        <source>Include previous answer</source>
        <translation>Inclure la réponse précédente</translation>
    </message>
    <message>
        <source>Diffusion axes</source>
        <translation>Axes de diffusion</translation>
    </message>
    <message>
        <source>Missing statement date column</source>
        <translation>Colonne de date d&apos;arrêté manquante</translation>
    </message>
    <message>
        <source>strKsMustSelectCA</source>
        <translation>Vous devez sélectionner un carnet d&apos;adresses</translation>
    </message>
    <message>
        <source>strKsMustSelectAxeEmail</source>
        <translation>Vous devez sélectionner un axe e-mail</translation>
    </message>
    <message>
        <source>strKsMustSelectRA</source>
        <translation>Vous devez sélectionner une règle d&apos;affectation</translation>
    </message>
    <message>
        <source>strKsMustSelectRALinkAddrBook</source>
        <translation>Vous devez lier un carnet d&apos;adresses à votre règle d&apos;affectation</translation>
    </message>
    <message>
        <source>strKsMustSelectAtLeastOneDiffusionAxis</source>
        <translation>Vous devez sélectionner au moins un axe de diffusion</translation>
    </message>
</context>
<context>
    <name>KSUI::OutputOptionRows</name>
    <message>
        <source>Send emails</source>
        <translation>Envoyer les e-mails</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>Store files</source>
        <translation>Enregistrer les fichiers</translation>
    </message>
    <message>
        <source>At least one of &apos;Send emails&apos; or &apos;Store files&apos; option must be checked</source>
        <translation>Au moins une des options « Envoyer les e-mails » ou « Enregistrer les fichiers » doit être cochée</translation>
    </message>
</context>
<context>
    <name>KSUI::PageFactory</name>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Cette page n’est pas disponible dans cette version.</translation>
    </message>
</context>
<context>
    <name>KSUI::PartialyExecutedCombinedActionDialog</name>
    <message>
        <source>Action Partialy Executed</source>
        <translation>Action partiellement exécutée</translation>
    </message>
    <message>
        <source>View error Message</source>
        <translation>Voir le message d&apos;erreur</translation>
    </message>
    <message>
        <source>View Logs</source>
        <translation>Voir les journaux</translation>
    </message>
    <message>
        <source>Action Error Message</source>
        <translation>Message d&apos;erreur de l&apos;action</translation>
    </message>
</context>
<context>
    <name>KSUI::PollingHistoryPage</name>
    <message>
        <source>Polling History</source>
        <translation>Historique des relevés</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>View Logs</source>
        <translation>Voir les journaux</translation>
    </message>
    <message>
        <source>Remove the selected polling runs from the history</source>
        <translation>Supprimer de l&apos;historique les relevés sélectionnés</translation>
    </message>
    <message>
        <source>Show the log of the selected polling run</source>
        <translation>Afficher le journal du relevé sélectionné</translation>
    </message>
</context>
<context>
    <name>KSUI::PollingHistoryPageBase</name>
    <message>
        <source>Polling History</source>
        <translation>Historique des relevés</translation>
    </message>
</context>
<context>
    <name>KSUI::PollingInfoModel</name>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Échec</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>En cours</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Statut</translation>
    </message>
</context>
<context>
    <name>KSUI::PreparedRun</name>
    <message>
        <source>The action ended without a final status from the server (status %1).</source>
        <translation>L&apos;action s&apos;est terminée sans statut final du serveur (statut %1).</translation>
    </message>
    <message>
        <source>Action execution</source>
        <translation>Exécution de l&apos;action</translation>
    </message>
</context>
<context>
    <name>KSUI::PreviewPage</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>Exécuter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Action execution</source>
        <translation>Exécution de l&apos;action</translation>
    </message>
    <message>
        <source>Action Execution Failed</source>
        <translation>Échec de l&apos;exécution de l&apos;action</translation>
    </message>
    <message>
        <source>The publication was successful, would you like to go to the replies page ?</source>
        <translation>La publication a réussi, voulez-vous aller à la page des réponses ?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) generated</source>
        <translation>
            <numerusform>%n fichier généré</numerusform>
            <numerusform>%n fichiers générés</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KSUI::PreviewPageBase</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
</context>
<context>
    <name>KSUI::PreviewTableModel</name>
    <message>
        <source>File name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>Email Redirection</source>
        <translation>Redirection de l&apos;e-mail</translation>
    </message>
</context>
<context>
    <name>KSUI::ProfilePage</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Upload picture</source>
        <translation>Envoyer une photo</translation>
    </message>
    <message>
        <source>Current password</source>
        <translation>Mot de passe actuel</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Nouveau mot de passe</translation>
    </message>
    <message>
        <source>Confirm new password</source>
        <translation>Confirmer le nouveau mot de passe</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>Changer le mot de passe</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Receive emails in addition to notifications</source>
        <translation>Recevoir des e-mails en plus des notifications</translation>
    </message>
    <message>
        <source>Select profile picture</source>
        <translation>Choisir la photo de profil</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg)</source>
        <translation>Images (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Error uploading picture</source>
        <translation>Erreur lors de l&apos;envoi de la photo</translation>
    </message>
    <message>
        <source>Empty password</source>
        <translation>Mot de passe vide</translation>
    </message>
    <message>
        <source>Input password is empty</source>
        <translation>Le mot de passe saisi est vide</translation>
    </message>
    <message>
        <source>Passwords mismatch</source>
        <translation>Mots de passe différents</translation>
    </message>
    <message>
        <source>Input password and confirmed password mismatch</source>
        <translation>Le mot de passe saisi et sa confirmation sont différents</translation>
    </message>
    <message>
        <source>Passwords not changed</source>
        <translation>Mot de passe inchangé</translation>
    </message>
    <message>
        <source>Input password and old password are the same</source>
        <translation>Le mot de passe saisi est identique à l&apos;ancien</translation>
    </message>
    <message>
        <source>Error getting password policy</source>
        <translation>Erreur lors de la lecture de la politique de mots de passe</translation>
    </message>
    <message>
        <source>Error with password policy</source>
        <translation>Erreur de politique de mots de passe</translation>
    </message>
    <message>
        <source>Error changing password</source>
        <translation>Erreur lors du changement de mot de passe</translation>
    </message>
    <message>
        <source>Password successfully changed</source>
        <translation>Mot de passe changé</translation>
    </message>
    <message>
        <source>Your password has been successfully changed</source>
        <translation>Votre mot de passe a bien été changé</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
</context>
<context>
    <name>KSUI::ProjectListPage</name>
    <message>
        <source>Filter:</source>
        <translation>Filtre :</translation>
    </message>
    <message>
        <source>Create New Project</source>
        <translation>Créer un projet</translation>
    </message>
</context>
<context>
    <name>KSUI::ProjectListPageBase</name>
    <message>
        <source>Projects</source>
        <translation>Projets</translation>
    </message>
</context>
<context>
    <name>KSUI::ProjectTableModel</name>
    <message>
        <source>Template</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Statement Date</source>
        <translation>Date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Publication Dimensions</source>
        <translation>Dimensions de la publication</translation>
    </message>
    <message>
        <source>Entities (Replies/Views)</source>
        <translation>Entités (réponses/consultations)</translation>
    </message>
</context>
<context>
    <name>KSUI::ProjectWidget</name>
    <message>
        <source>Publications</source>
        <translation>Publications</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Modèles</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Delete project</source>
        <translation>Supprimer le projet</translation>
    </message>
    <message>
        <source>Are you sur you want to delete this projet ?</source>
        <translation>Voulez-vous vraiment supprimer ce projet ?</translation>
    </message>
    <message>
        <source>Delete project error</source>
        <translation>Erreur lors de la suppression du projet</translation>
    </message>
</context>
<context>
    <name>KSUI::PublicationCommands</name>
    <message>
        <source>The model has no follow-up action.</source>
        <translation>Le modèle n&apos;a pas d&apos;action de relance.</translation>
    </message>
    <message>
        <source>The server did not close the publication.</source>
        <translation>Le serveur n'a pas fermé la publication.</translation>
    </message>
    <message>
        <source>The server did not reopen the publication.</source>
        <translation>Le serveur n'a pas rouvert la publication.</translation>
    </message>
    <message>
        <source>Select closing campaign message</source>
        <translation>Choisir le message de fermeture de campagne</translation>
    </message>
    <message>
        <source>Your have more than one closing campaign message. &lt;br&gt; Please select a specific one.</source>
        <translation>Vous avez plus d&apos;un message de fermeture de campagne. &lt;br&gt; Veuillez en choisir un.</translation>
    </message>
    <message>
        <source>Publication reponening</source>
        <translation>Réouverture de la publication</translation>
    </message>
    <message>
        <source>Error reopening publication</source>
        <translation>Erreur lors de la réouverture de la publication</translation>
    </message>
    <message>
        <source>The model has no action that closes a publication.</source>
        <translation>Le modèle n&apos;a aucune action qui ferme une publication.</translation>
    </message>
    <message>
        <source>Error closing publication</source>
        <translation>Erreur lors de la fermeture de la publication</translation>
    </message>
    <message>
        <source>Error deleting publication</source>
        <translation>Erreur lors de la suppression de la publication</translation>
    </message>
</context>
<context>
    <name>KSUI::DeliveryOptionsPanel</name>
    <message>
        <source>HTTP check</source>
        <translation>Vérification HTTP</translation>
    </message>
    <message>
        <source>When opening a qstx file, Answer checks the status of the questionnaire sent for this entity.</source>
        <translation>À l&apos;ouverture d&apos;un fichier qstx, Answer vérifie le statut du questionnaire envoyé pour cette entité.</translation>
    </message>
    <message>
        <source>HTTP delivery</source>
        <translation>Distribution HTTP</translation>
    </message>
    <message>
        <source>The mail sent does not include any attached qstx file. The qstx file can be accessed through the variable [[PUBLISH_URL]] used in the sent mail.</source>
        <translation>L&apos;e-mail envoyé ne contient aucun fichier qstx joint. Le fichier qstx est accessible par la variable [[PUBLISH_URL]] utilisée dans l&apos;e-mail envoyé.</translation>
    </message>
    <message>
        <source>Descending synchronization of inert patterns</source>
        <translation>Synchronisation descendante des motifs inertes</translation>
    </message>
    <message>
        <source>Sync on questionnaire opening</source>
        <translation>Synchroniser à l&apos;ouverture du questionnaire</translation>
    </message>
    <message>
        <source>Authorize full synchronization</source>
        <translation>Autoriser la synchronisation complète</translation>
    </message>
    <message>
        <source>Use this action</source>
        <translation>Utiliser cette action</translation>
    </message>
    <message>
        <source>Use the following Action</source>
        <translation>Utiliser l&apos;action suivante</translation>
    </message>
    <message>
        <source>HTTP data submission</source>
        <translation>Envoi des données par HTTP</translation>
    </message>
    <message>
        <source>KSAnswer sends its answer to KSServer by communicating to KSWeb using HTTP (it does not use mail)</source>
        <translation>KSAnswer envoie sa réponse à KSServer en communiquant avec KSWeb par HTTP (sans passer par l&apos;e-mail)</translation>
    </message>
    <message>
        <source>Send by email if HTTP fails</source>
        <translation>Envoyer par e-mail si HTTP échoue</translation>
    </message>
    <message>
        <source>Sync before submission</source>
        <translation>Synchroniser avant l&apos;envoi</translation>
    </message>
    <message>
        <source>Use the following Action</source>
        <comment>restitution</comment>
        <translation>Utiliser l&apos;action suivante</translation>
    </message>
</context>
<context>
    <name>KSUI::PublicationRightPanel</name>
    <message>
        <source>Integrate replies</source>
        <translation>Intégrer les réponses</translation>
    </message>
    <message>
        <source>Follow up</source>
        <translation>Relance</translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Publications</source>
        <translation>Publications</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>&lt;b&gt;Last Publication Date:&lt;/b&gt;&lt;br&gt; %1</source>
        <translation>&lt;b&gt;Dernière publication :&lt;/b&gt;&lt;br&gt; %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;Last Integration Date:&lt;/b&gt;&lt;br&gt; %1</source>
        <translation>&lt;b&gt;Dernière intégration :&lt;/b&gt;&lt;br&gt; %1</translation>
    </message>
    <message>
        <source>Status: %1</source>
        <translation>Statut : %1</translation>
    </message>
    <message>
        <source>Opened</source>
        <translation>Ouverte</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Fermée</translation>
    </message>
    <message>
        <source>1 selected entity</source>
        <translation>1 entité sélectionnée</translation>
    </message>
    <message>
        <source>%1 selected entities</source>
        <translation>%1 entités sélectionnées</translation>
    </message>
</context>
<context>
    <name>KSUI::PublicationTableModel</name>
    <message>
        <source>Restitution</source>
        <translation>Restitution</translation>
    </message>
    <message>
        <source>Campaign</source>
        <translation>Campagne</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Statement Date</source>
        <translation>Date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>Not Answered</source>
        <translation>Sans réponse</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En attente de validation</translation>
    </message>
    <message>
        <source>Invalidated</source>
        <translation>Invalidées</translation>
    </message>
    <message>
        <source>Validated</source>
        <translation>Validées</translation>
    </message>
    <message>
        <source>Last Launch</source>
        <translation>Dernier lancement</translation>
    </message>
    <message>
        <source>Last Follow-up</source>
        <translation>Dernière relance</translation>
    </message>
</context>
<context>
    <name>KSUI::PublicationWidget</name>
    <message>
        <source>Restitution</source>
        <translation>Restitution</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>No publication</source>
        <translation>Aucune publication</translation>
    </message>
    <message>
        <source>Campaign closed</source>
        <translation>Campagne fermée</translation>
    </message>
    <message>
        <source>Replies</source>
        <translation>Réponses</translation>
    </message>
    <message>
        <source>Latest initiation on %1</source>
        <translation>Dernier lancement le %1</translation>
    </message>
</context>
<context>
    <name>KSUI::PublicationsPage</name>
    <message>
        <source>Mosaic view</source>
        <translation>Vue mosaïque</translation>
    </message>
    <message>
        <source>List view</source>
        <translation>Vue liste</translation>
    </message>
    <message>
        <source>Select project</source>
        <translation>Sélectionner un projet</translation>
    </message>
    <message>
        <source>You don&apos;t have any publications</source>
        <translation>Vous n&apos;avez aucune publication</translation>
    </message>
    <message>
        <source>Go to actions</source>
        <translation>Aller aux actions</translation>
    </message>
    <message>
        <source>Go to restitution</source>
        <translation>Aller à la restitution</translation>
    </message>
    <message>
        <source>Go to replies</source>
        <translation>Aller aux réponses</translation>
    </message>
</context>
<context>
    <name>KSUI::PublicationsPageBase</name>
    <message>
        <source>Publications</source>
        <translation>Publications</translation>
    </message>
</context>
<context>
    <name>KSUI::RemoveModelRight</name>
    <message>
        <source>Source table</source>
        <translation>Table source</translation>
    </message>
    <message>
        <source>Email column</source>
        <translation>Colonne e-mail</translation>
    </message>
    <message>
        <source>Missing Source Table</source>
        <translation>Table source manquante</translation>
    </message>
    <message>
        <source>Missing email</source>
        <translation>E-mail manquant</translation>
    </message>
</context>
<context>
    <name>KSUI::RepliesPage</name>
    <message>
        <source>Publication closing</source>
        <translation>Fermeture de la publication</translation>
    </message>
    <message>
        <source>Are you sure about closing the publication ?</source>
        <translation>Êtes-vous sûr de vouloir fermer la publication ?</translation>
    </message>
    <message>
        <source>Integration preparation failed</source>
        <translation>Échec de la préparation de l&apos;intégration</translation>
    </message>
    <message>
        <source>Integration failed</source>
        <translation>Échec de l&apos;intégration</translation>
    </message>
    <message>
        <source>Integration</source>
        <translation>Intégration</translation>
    </message>
    <message>
        <source>Action execution</source>
        <translation>Exécution de l&apos;action</translation>
    </message>
    <message>
        <source>Action resulted in success</source>
        <translation>L&apos;action s&apos;est terminée avec succès</translation>
    </message>
    <message>
        <source>No entity selected</source>
        <translation>Aucune entité sélectionnée</translation>
    </message>
    <message>
        <source>You must select at least one entity.</source>
        <translation>Vous devez sélectionner au moins une entité.</translation>
    </message>
    <message>
        <source>Error while sending follow-up message</source>
        <translation>Erreur lors de l&apos;envoi du message de relance</translation>
    </message>
    <message>
        <source>The model has no follow-up action.</source>
        <translation>Le modèle n&apos;a pas d&apos;action de relance.</translation>
    </message>
    <message>
        <source>No entity selected with responses</source>
        <translation>Aucune entité sélectionnée avec des réponses</translation>
    </message>
    <message>
        <source>At least one entity with a response must be selected !</source>
        <translation>Au moins une entité ayant une réponse doit être sélectionnée !</translation>
    </message>
    <message>
        <source>Error setting enitities validation status</source>
        <translation>Erreur lors du changement du statut de validation des entités</translation>
    </message>
    <message>
        <source>Are you sure about clearing all validations ?</source>
        <translation>Voulez-vous vraiment effacer toutes les validations ?</translation>
    </message>
    <message>
        <source>Error clearing validations</source>
        <translation>Erreur lors de l&apos;effacement des validations</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Publication reopening</source>
        <translation>Réouverture de la publication</translation>
    </message>
    <message>
        <source>Are you sure about reopening the publication ?</source>
        <translation>Voulez-vous vraiment rouvrir la publication ?</translation>
    </message>
    <message>
        <source>Delete publication</source>
        <translation>Supprimer la publication</translation>
    </message>
    <message>
        <source>Are your sure about deleting this publication ?</source>
        <translation>Voulez-vous vraiment supprimer cette publication ?</translation>
    </message>
    <message>
        <source>Delete history</source>
        <translation>Supprimer l&apos;historique</translation>
    </message>
    <message>
        <source>Do you want to delete the publication&apos;s history ?</source>
        <translation>Voulez-vous supprimer l&apos;historique de la publication ?</translation>
    </message>
    <message>
        <source>Clear Validations</source>
        <translation>Effacer les validations</translation>
    </message>
    <message>
        <source>Campaign %1</source>
        <translation>Campagne %1</translation>
    </message>
    <message>
        <source>Polling</source>
        <translation>Relevé</translation>
    </message>
    <message>
        <source>The replies of this campaign could not be read.</source>
        <translation>Les réponses de cette campagne n&apos;ont pas pu être lues.</translation>
    </message>
</context>
<context>
    <name>KSUI::RepliesPageBase</name>
    <message>
        <source>Replies</source>
        <translation>Réponses</translation>
    </message>
</context>
<context>
    <name>KSUI::RepliesTableModel</name>
    <message>
        <source>Not Answered</source>
        <translation>Sans réponse</translation>
    </message>
    <message>
        <source>Not answered</source>
        <translation>Sans réponse</translation>
    </message>
    <message>
        <source>An answer has been received and has been waiting since the last validated one</source>
        <translation>Une réponse a été reçue et attend depuis la dernière réponse validée</translation>
    </message>
    <message>
        <source>Validation</source>
        <translation>Validation</translation>
    </message>
    <message>
        <source>Latest integration</source>
        <translation>Dernière intégration</translation>
    </message>
    <message>
        <source>Latest reply</source>
        <translation>Dernière réponse</translation>
    </message>
    <message>
        <source>Last follow up</source>
        <translation>Dernière relance</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionDiffusionPanel</name>
    <message>
        <source>strKsMustSelectDateArreteCol</source>
        <translation>Vous devez sélectionner une colonne de date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Blocking Customization Error</source>
        <translation>Erreur de paramétrage bloquante</translation>
    </message>
    <message>
        <source>Statment Date Table</source>
        <translation>Table de date d&apos;arrêté</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionModel</name>
    <message>
        <source>Seen</source>
        <translation>Vue</translation>
    </message>
    <message>
        <source>Not seen</source>
        <translation>Non vue</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Statut</translation>
    </message>
    <message>
        <source>Recipient</source>
        <translation>Destinataire</translation>
    </message>
    <message>
        <source>Last opening date</source>
        <translation>Date de dernière ouverture</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionPage</name>
    <message>
        <source>Publication closing</source>
        <translation>Fermeture de la publication</translation>
    </message>
    <message>
        <source>Are you sure about closing the publication ?</source>
        <translation>Êtes-vous sûr de vouloir fermer la publication ?</translation>
    </message>
    <message>
        <source>Restitution %1</source>
        <translation>Restitution %1</translation>
    </message>
    <message>
        <source>Error getting sent restitution</source>
        <translation>Erreur lors de la lecture de la restitution envoyée</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Publication reponening</source>
        <translation>Réouverture de la publication</translation>
    </message>
    <message>
        <source>Are your sure about reopening the publication ?</source>
        <translation>Voulez-vous vraiment rouvrir la publication ?</translation>
    </message>
    <message>
        <source>Delete publication</source>
        <translation>Supprimer la publication</translation>
    </message>
    <message>
        <source>Are your sure about deleting this publication ?</source>
        <translation>Voulez-vous vraiment supprimer cette publication ?</translation>
    </message>
    <message>
        <source>Delete history</source>
        <translation>Supprimer l&apos;historique</translation>
    </message>
    <message>
        <source>Are your sure about deleting this publication&apos;s history ?</source>
        <translation>Voulez-vous vraiment supprimer l&apos;historique de cette publication ?</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionPageBase</name>
    <message>
        <source>Restitution</source>
        <translation>Restitution</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionQstDiffusionPanel</name>
    <message>
        <source>strKsMustSelectDateArreteCol</source>
        <translation>Vous devez sélectionner une colonne de date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Blocking Customization Error</source>
        <translation>Erreur de paramétrage bloquante</translation>
    </message>
    <message>
        <source>Statment Date Table</source>
        <translation>Table de date d&apos;arrêté</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionQstEditWidget</name>
    <message>
        <source>Diffusion</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Données</translation>
    </message>
    <message>
        <source>Model Messages</source>
        <translation>Messages du modèle</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionXlsDiffusionPanel</name>
    <message>
        <source>Excel</source>
        <translation>Excel</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Generated file format</source>
        <translation>Format du fichier généré</translation>
    </message>
    <message>
        <source>The server cannot convert workbooks to PDF</source>
        <translation>Le serveur ne peut pas convertir les classeurs en PDF</translation>
    </message>
    <message>
        <source>Unknown file format</source>
        <translation>Format de fichier inconnu</translation>
    </message>
    <message>
        <source>The generated file format %1 is unknown: choose Excel or PDF.</source>
        <translation>Le format de fichier généré %1 est inconnu : choisissez Excel ou PDF.</translation>
    </message>
    <message>
        <source>You must choose the generated file format</source>
        <translation>Vous devez choisir le format du fichier généré</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionXlsEditWidget</name>
    <message>
        <source>Diffusion</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Données</translation>
    </message>
    <message>
        <source>Model Messages</source>
        <translation>Messages du modèle</translation>
    </message>
</context>
<context>
    <name>KSUI::RichTextEdit</name>
    <message>
        <source>Bold</source>
        <translation>Gras</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Italique</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Souligné</translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation>Aligner à gauche</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centrer</translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation>Aligner à droite</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>Justifier</translation>
    </message>
    <message>
        <source>Color :</source>
        <translation>Couleur :</translation>
    </message>
    <message>
        <source>Color...</source>
        <translation>Couleur...</translation>
    </message>
    <message>
        <source>Text Size</source>
        <translation>Taille du texte</translation>
    </message>
    <message>
        <source>questionBrokenSysVarFormatting</source>
        <translation>Votre sélection de texte semble contenir une variable système.
Si votre mise en forme chevauche cette variable, elle risque de ne pas être interprétée correctement.
Êtes-vous sûr ?</translation>
    </message>
</context>
<context>
    <name>KSUI::RichTextEditDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>KSUI::SelectAllProxyModel</name>
    <message>
        <source>(Select all)</source>
        <translation>(Tout sélectionner)</translation>
    </message>
</context>
<context>
    <name>KSUI::SelectLaunchActionDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>KSUI::SelectMessageDialog</name>
    <message>
        <source>Edit message</source>
        <translation>Modifier le message</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>KSUI::SequenceEntryModel</name>
    <message>
        <source>Order</source>
        <translation>Ordre</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtre</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Polling</source>
        <translation>Relevé</translation>
    </message>
</context>
<context>
    <name>KSUI::SequenceEntryParamsEditDialog</name>
    <message>
        <source>Configure Entry</source>
        <translation>Configurer l&apos;étape</translation>
    </message>
    <message>
        <source>Do sign</source>
        <translation>Signer</translation>
    </message>
    <message>
        <source>Do crypt</source>
        <translation>Chiffrer</translation>
    </message>
    <message>
        <source>Auto select mode</source>
        <translation>Sélection automatique</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Sans réponse</translation>
    </message>
    <message>
        <source>Pending</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Invalidated</source>
        <translation>Invalidées</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Edit the message</source>
        <translation>Modifier le message</translation>
    </message>
</context>
<context>
    <name>KSUI::SequenceEntryResultModel</name>
    <message>
        <source>Not executed</source>
        <translation>Non exécutée</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Succès</translation>
    </message>
    <message>
        <source>Polling</source>
        <translation>Relevé</translation>
    </message>
    <message>
        <source>Execution Order</source>
        <translation>Ordre d&apos;exécution</translation>
    </message>
    <message>
        <source>Entry Type</source>
        <translation>Type d&apos;entrée</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Entry Name</source>
        <translation>Nom de l&apos;entrée</translation>
    </message>
    <message>
        <source>Execution Status</source>
        <translation>Statut d&apos;exécution</translation>
    </message>
</context>
<context>
    <name>KSUI::SortInfoEditDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Colonne</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Ascendant</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Descendant</translation>
    </message>
</context>
<context>
    <name>KSUI::SortingInfoItemModel</name>
    <message>
        <source>Column</source>
        <translation>Colonne</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Ascendant</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Descendant</translation>
    </message>
</context>
<context>
    <name>KSUI::StatementDateRow</name>
    <message>
        <source>Source Column</source>
        <translation>Colonne source</translation>
    </message>
    <message>
        <source>Unknown statement date table</source>
        <translation>Table de date d&apos;arrêté inconnue</translation>
    </message>
    <message>
        <source>Statement date table %1 does not exist in database</source>
        <translation>La table de date d&apos;arrêté %1 n&apos;existe pas dans la base</translation>
    </message>
    <message>
        <source>Unknown column name for statement date table</source>
        <translation>Nom de colonne inconnu pour la table de date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Column %1 does not exist in statement date table %2</source>
        <translation>La colonne %1 n&apos;existe pas dans la table de date d&apos;arrêté %2</translation>
    </message>
</context>
<context>
    <name>KSUI::TableComboBoxItemModel</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
</context>
<context>
    <name>KSUI::TableDataButton</name>
    <message>
        <source>Show the table&apos;s data</source>
        <translation>Afficher les données de la table</translation>
    </message>
    <message>
        <source>Table data</source>
        <translation>Données de la table</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a table of the client database.</source>
        <translation>« %1 » n’est pas une table de la base client.</translation>
    </message>
</context>
<context>
    <name>KSUI::TableDataDialog</name>
    <message>
        <source>Number of lines displayed</source>
        <translation>Nombre de lignes affichées</translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Valider</translation>
    </message>
</context>
<context>
    <name>KSUI::TableIntegrationDialog</name>
    <message>
        <source>Table integration &quot;%1&quot;</source>
        <translation>Intégration de la table &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>Vide</translation>
    </message>
    <message>
        <source>Excel string</source>
        <translation>Chaîne Excel</translation>
    </message>
    <message>
        <source>Excel code</source>
        <translation>Code Excel</translation>
    </message>
    <message>
        <source>Fixed string</source>
        <translation>Chaîne fixe</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Pivot custom axes is empty</source>
        <translation>Les aves pivots personnalisés sont vides.</translation>
    </message>
    <message>
        <source>Key axes is empty</source>
        <translation>Les axes clés sont vides.</translation>
    </message>
    <message>
        <source>Update axes is empty</source>
        <translation>Les axes de mise à jour sont vides.</translation>
    </message>
    <message>
        <source>Intermediate Table is Empty</source>
        <translation>Table intermédiaire vide</translation>
    </message>
    <message>
        <source>Key Table Same Destination</source>
        <translation>La destination de la table clé est identique.</translation>
    </message>
    <message>
        <source>Pivot Table Same Intermediate</source>
        <translation>L&apos;intermédiaire de la table pivot est identique.</translation>
    </message>
    <message>
        <source>Key Table Same Intermadiate</source>
        <translation>L&apos;intermédiaire de la table clé est identique.</translation>
    </message>
    <message>
        <source>Does not contain Axis : &quot;%1&quot;</source>
        <translation>Ne contient pas l&apos;axe : &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>KSUI::TemplateWidget</name>
    <message>
        <source>The template &quot;%1&quot; holds no file: there is nothing to export.</source>
        <translation>Le modèle « %1 » ne contient aucun fichier : il n'y a rien à exporter.</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>Collapse template</source>
        <translation>Replier le modèle</translation>
    </message>
    <message>
        <source>Go to last publication</source>
        <translation>Aller à la dernière publication</translation>
    </message>
    <message>
        <source>&lt;b&gt;Last edit by:&lt;/b&gt; %1 on %2</source>
        <translation>&lt;b&gt;Dernière modification par :&lt;/b&gt; %1 le %2</translation>
    </message>
    <message>
        <source>Expand template</source>
        <translation>Déplier le modèle</translation>
    </message>
    <message>
        <source>Export Template</source>
        <translation>Exporter le modèle</translation>
    </message>
    <message>
        <source>Duplicate Template</source>
        <translation>Dupliquer le modèle</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Move to another project</source>
        <translation>Déplacer vers un autre projet</translation>
    </message>
    <message>
        <source>Delete Template</source>
        <translation>Supprimer le modèle</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistiques</translation>
    </message>
    <message>
        <source>Excel workbook (*.xlsx)</source>
        <translation>Classeur Excel (*.xlsx)</translation>
    </message>
    <message>
        <source>Korvane Questionnaire (*.qstx)</source>
        <translation>Questionnaire Korvane (*.qstx)</translation>
    </message>
    <message>
        <source>Error exporting template</source>
        <translation>Erreur lors de l&apos;export du modèle</translation>
    </message>
    <message>
        <source>Error duplicating template</source>
        <translation>Erreur lors de la duplication du modèle</translation>
    </message>
    <message>
        <source>Delete template</source>
        <translation>Supprimer le modèle</translation>
    </message>
    <message>
        <source>Are your sure about deleting template %1</source>
        <translation>Voulez-vous vraiment supprimer le modèle %1 ?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Error deleting template</source>
        <translation>Erreur lors de la suppression du modèle</translation>
    </message>
    <message numerus="yes">
        <source>Number of publication(s) : %Ln</source>
        <translation>
            <numerusform>Nombre de publications : %Ln</numerusform>
            <numerusform>Nombre de publications : %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Number of action(s) : %Ln</source>
        <translation>
            <numerusform>Nombre d&apos;actions : %Ln</numerusform>
            <numerusform>Nombre d&apos;actions : %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Number of message(s) : %Ln</source>
        <translation>
            <numerusform>Nombre de messages : %Ln</numerusform>
            <numerusform>Nombre de messages : %Ln</numerusform>
        </translation>
    </message>
    <message>
        <source>Date of Creation : %1</source>
        <translation>Date de création : %1</translation>
    </message>
    <message>
        <source>By : %1</source>
        <translation>Par : %1</translation>
    </message>
    <message>
        <source>Date of last modification : %1</source>
        <translation>Date de dernière modification : %1</translation>
    </message>
    <message>
        <source>Statistics of template %1</source>
        <translation>Statistiques du modèle %1</translation>
    </message>
</context>
<context>
    <name>KSUI::TemplatesPage</name>
    <message>
        <source>Filter</source>
        <translation>Filtrer</translation>
    </message>
    <message>
        <source>This project has no model</source>
        <translation>Ce projet n&apos;a aucun modèle</translation>
    </message>
    <message>
        <source>Please select a project</source>
        <translation>Veuillez sélectionner un projet</translation>
    </message>
    <message>
        <source>Import New Template</source>
        <translation>Importer un modèle</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Triggers</source>
        <translation>Déclencheurs</translation>
    </message>
    <message>
        <source>Select project</source>
        <translation>Sélectionner un projet</translation>
    </message>
    <message>
        <source>Please select a model</source>
        <translation>Veuillez sélectionner un modèle</translation>
    </message>
    <message>
        <source>Collapse all templates</source>
        <translation>Replier tous les modèles</translation>
    </message>
    <message>
        <source>Expand all templates</source>
        <translation>Déplier tous les modèles</translation>
    </message>
</context>
<context>
    <name>KSUI::TemplatesPageBase</name>
    <message>
        <source>Templates</source>
        <translation>Modèles</translation>
    </message>
</context>
<context>
    <name>KSUI::TriggerWidget</name>
    <message>
        <source>Last executed on:</source>
        <translation>Dernière exécution le :</translation>
    </message>
    <message>
        <source>Edit Trigger</source>
        <translation>Modifier le déclencheur</translation>
    </message>
    <message>
        <source>Delete Trigger</source>
        <translation>Supprimer le déclencheur</translation>
    </message>
    <message>
        <source>Error (des)activacting trigger</source>
        <translation>Erreur lors de l&apos;activation ou de la désactivation du déclencheur</translation>
    </message>
    <message>
        <source>Delete trigger</source>
        <translation>Supprimer le déclencheur</translation>
    </message>
    <message>
        <source>Are your sure about deleting trigger %1</source>
        <translation>Voulez-vous vraiment supprimer le déclencheur %1 ?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Error deleting trigger</source>
        <translation>Erreur lors de la suppression du déclencheur</translation>
    </message>
</context>
<context>
    <name>KSUI::TriggersListWidget</name>
    <message>
        <source>Filter</source>
        <translation>Filtrer</translation>
    </message>
    <message>
        <source>This model has no trigger</source>
        <translation>Ce modèle n&apos;a aucun déclencheur</translation>
    </message>
    <message>
        <source>Please select a model</source>
        <translation>Veuillez sélectionner un modèle</translation>
    </message>
    <message>
        <source>Create new trigger</source>
        <translation>Créer un déclencheur</translation>
    </message>
</context>
<context>
    <name>KSUI::UserCreationTab</name>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Source table</source>
        <translation>Table source</translation>
    </message>
    <message>
        <source>User name column</source>
        <translation>Colonne identifiant</translation>
    </message>
    <message>
        <source>Email column</source>
        <translation>Colonne e-mail</translation>
    </message>
    <message>
        <source>First name column</source>
        <translation>Colonne prénom</translation>
    </message>
    <message>
        <source>Last name column</source>
        <translation>Colonne nom</translation>
    </message>
    <message>
        <source>Missing Source Table</source>
        <translation>Table source manquante</translation>
    </message>
    <message>
        <source>Missing email</source>
        <translation>E-mail manquant</translation>
    </message>
    <message>
        <source>Missing username</source>
        <translation>Identifiant manquant</translation>
    </message>
    <message>
        <source>Missing last name</source>
        <translation>Nom manquant</translation>
    </message>
    <message>
        <source>Missing first name</source>
        <translation>Prénom manquant</translation>
    </message>
    <message>
        <source>Missing message</source>
        <translation>Message manquant</translation>
    </message>
    <message>
        <source>Write or edit the message</source>
        <translation>Écrire ou modifier le message</translation>
    </message>
</context>
<context>
    <name>KSUI::UserDialog</name>
    <message>
        <source>User</source>
        <translation>Utilisateur</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Prénom</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Only over an encrypted connection</source>
        <translation>Uniquement par une connexion chiffrée</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Must change password</source>
        <translation>Doit changer de mot de passe</translation>
    </message>
    <message>
        <source>Identifier</source>
        <translation>Identifiant</translation>
    </message>
    <message>
        <source>Replier</source>
        <translation>Répondant</translation>
    </message>
    <message>
        <source>Validator</source>
        <translation>Valideur</translation>
    </message>
    <message>
        <source>Manager</source>
        <translation>Gestionnaire</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Développeur</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>Admin</translation>
    </message>
    <message>
        <source>Privilege</source>
        <translation>Privilège</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>KSUI::UserListWidget</name>
    <message>
        <source>Valideur</source>
        <translation>Valideur</translation>
    </message>
    <message>
        <source>Gestionnaire</source>
        <translation>Gestionnaire</translation>
    </message>
    <message>
        <source>Développeur</source>
        <translation>Développeur</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>Admin</translation>
    </message>
    <message>
        <source>Répondant</source>
        <translation>Répondant</translation>
    </message>
</context>
<context>
    <name>KSUI::UserRightsMappingTableModel</name>
    <message>
        <source>Project</source>
        <translation>Projet</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Vrai</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Faux</translation>
    </message>
</context>
<context>
    <name>KSUI::UserRightsModelDialog</name>
    <message>
        <source>User models rights</source>
        <translation>Droits sur modèles</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>KSUI::UsersDelegate</name>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Editing user: </source>
        <translation>Modification de l&apos;utilisateur : </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>KSUI::UsersDialog</name>
    <message>
        <source>Users</source>
        <translation>Utilisateurs</translation>
    </message>
    <message>
        <source>This server is reached over an unencrypted connection: the user accounts you see and change can be read on the way. Passwords cannot be set over it.
Continue?</source>
        <translation>Ce serveur est joint par une connexion non chiffrée : les comptes utilisateurs que vous consultez et modifiez peuvent être lus en chemin. Les mots de passe ne peuvent pas être définis par cette connexion.
Continuer ?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Rights for user: </source>
        <translation>Droits de l&apos;utilisateur : </translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the user : %1</source>
        <translation>Voulez-vous vraiment supprimer l&apos;utilisateur : %1 ?</translation>
    </message>
</context>
<context>
    <name>KSUI::UsersTableModel</name>
    <message>
        <source>Login</source>
        <translation>Identifiant</translation>
    </message>
    <message>
        <source>Licence</source>
        <translation>Licence</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Firstname</source>
        <translation>Prénom</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Date last login</source>
        <translation>Date de dernière connexion</translation>
    </message>
    <message>
        <source>Logins for a month</source>
        <translation>Connexions sur un mois</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Verrouillé</translation>
    </message>
</context>
<context>
    <name>KSUI::ValidationDialog</name>
    <message numerus="yes">
        <source>Validation of %Ln entities</source>
        <translation>
            <numerusform>Validation de %Ln entité</numerusform>
            <numerusform>Validation de %Ln entités</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>There are %Ln selected entities</source>
        <translation>
            <numerusform>%Ln entité sélectionnée</numerusform>
            <numerusform>%Ln entités sélectionnées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %Ln can be validated</source>
        <translation>
            <numerusform>, %Ln peut être validée</numerusform>
            <numerusform>, %Ln peuvent être validées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %Ln can be invalidated</source>
        <translation>
            <numerusform>, %Ln peut être invalidée</numerusform>
            <numerusform>, %Ln peuvent être invalidées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> (%Ln have no response)</source>
        <translation>
            <numerusform> (%Ln sans réponse)</numerusform>
            <numerusform> (%Ln sans réponse)</numerusform>
        </translation>
    </message>
    <message>
        <source>Enter validation comment</source>
        <translation>Saisissez le commentaire de validation</translation>
    </message>
    <message>
        <source>Enter invalidation comment</source>
        <translation>Saisissez le commentaire d&apos;invalidation</translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Invalidate</source>
        <translation>Invalider</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>KSUI::WaitFinishedDialog</name>
    <message>
        <source>Execution in process</source>
        <translation>Exécution en cours</translation>
    </message>
    <message>
        <source>Cancel the wait</source>
        <translation>Annuler l&apos;attente</translation>
    </message>
</context>
<context>
    <name>KSUI::XLFrlTableModel</name>
    <message>
        <source>Table/View</source>
        <translation>Table/Vue</translation>
    </message>
    <message>
        <source>Excel sheetname</source>
        <translation>Nom de la feuille Excel</translation>
    </message>
    <message>
        <source>Sorting order</source>
        <translation>Ordre de tri</translation>
    </message>
</context>
<context>
    <name>KSUI::XLFrlTableWidget</name>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
</context>
<context>
    <name>KsMainWindow</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Multiple Ssl errors have occured.</source>
        <translation>Plusieurs erreurs SSL se sont produites.</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Réponse</translation>
    </message>
    <message>
        <source>Projects</source>
        <translation>Projets</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Modèles</translation>
    </message>
    <message>
        <source>Publications</source>
        <translation>Publications</translation>
    </message>
    <message>
        <source>Replies</source>
        <translation>Réponses</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Instances</source>
        <translation>Instances</translation>
    </message>
    <message>
        <source>Restitution</source>
        <translation>Restitution</translation>
    </message>
    <message>
        <source>Actions Execution Statuses</source>
        <translation>États d&apos;exécution des actions</translation>
    </message>
    <message>
        <source>Polling History</source>
        <translation>Historique des relevés</translation>
    </message>
    <message>
        <source>Icon Index</source>
        <translation>Index des icônes</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abandonner</translation>
    </message>
    <message>
        <source>Error getting sent restitution</source>
        <translation>Erreur lors de la lecture de la restitution envoyée</translation>
    </message>
    <message>
        <source>Wrong instance</source>
        <translation>Mauvaise instance</translation>
    </message>
    <message>
        <source>This qst is part of instance %1 !</source>
        <translation>Ce questionnaire fait partie de l&apos;instance %1 !</translation>
    </message>
    <message>
        <source>Error getting qstx</source>
        <translation>Erreur lors de la lecture du questionnaire</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Password does not respect syntax constraints</source>
        <translation>Le mot de passe ne respecte pas les règles de syntaxe</translation>
    </message>
    <message>
        <source>Password cannot be the same as a previous one</source>
        <translation>Le mot de passe ne peut pas être identique à un mot de passe précédent</translation>
    </message>
    <message>
        <source>Too soon to change your password</source>
        <translation>Trop tôt pour changer votre mot de passe</translation>
    </message>
    <message>
        <source>Password contains forbidden words</source>
        <translation>Le mot de passe contient des mots interdits</translation>
    </message>
    <message>
        <source>Password cannot contain login</source>
        <translation>Le mot de passe ne peut pas contenir l&apos;identifiant</translation>
    </message>
    <message>
        <source>Could not connect to instance. Is it launched ?</source>
        <translation>Connexion à l&apos;instance impossible. Est-elle démarrée ?</translation>
    </message>
    <message>
        <source>Session has become invalid.</source>
        <translation>La session est devenue invalide.</translation>
    </message>
    <message>
        <source>Polling request rejected.</source>
        <translation>Requête d&apos;interrogation refusée.</translation>
    </message>
    <message>
        <source>Multiple errors have occured</source>
        <translation>Plusieurs erreurs se sont produites</translation>
    </message>
    <message>
        <source>Replier</source>
        <translation>Répondant</translation>
    </message>
    <message>
        <source>Validator</source>
        <translation>Valideur</translation>
    </message>
    <message>
        <source>Manager</source>
        <translation>Gestionnaire</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Developpeur</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Administrateur</translation>
    </message>
    <message>
        <source>strKsCannotFindTable %1</source>
        <translation>Table %1 introuvable</translation>
    </message>
    <message>
        <source>strKsCannotFindColumn %1 %2</source>
        <translation>Impossible de trouver la colonne %1 %2</translation>
    </message>
    <message>
        <source>strKsCannotFindColumn %1</source>
        <translation>Impossible de trouver la colonne %1</translation>
    </message>
    <message>
        <source>Root</source>
        <translation>Racine</translation>
    </message>
    <message>
        <source>strKsIncompleteFilter %1</source>
        <translation>Filtre %1 incomplet</translation>
    </message>
    <message>
        <source>strKsSysVarNotDelimited %1</source>
        <translation>Variable système non délimitée : %1</translation>
    </message>
    <message>
        <source>No message is selected: the preview was not committed.</source>
        <translation>Aucun message choisi : l’aperçu n’a pas été validé.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Pending</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>En cours</translation>
    </message>
    <message>
        <source>Terminated</source>
        <translation>Terminée</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Prepared</source>
        <translation>Préparée</translation>
    </message>
    <message>
        <source>Diagnostic</source>
        <translation>Diagnostic</translation>
    </message>
    <message>
        <source>Partialy Executed</source>
        <translation>Partiellement exécutée</translation>
    </message>
    <message>
        <source>Invalid</source>
        <translation>Invalide</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En attente de validation</translation>
    </message>
    <message>
        <source>Validated</source>
        <translation>Validée</translation>
    </message>
    <message>
        <source>Invalidated</source>
        <translation>Invalidée</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>Brouillon</translation>
    </message>
    <message>
        <source>Not answered</source>
        <translation>Sans réponse</translation>
    </message>
    <message>
        <source>Reply after validation</source>
        <translation>Réponse après validation</translation>
    </message>
    <message>
        <source>campCategoryStr</source>
        <translation>Campagne</translation>
    </message>
    <message>
        <source>delCampStr</source>
        <translation>Supprimer une campagne</translation>
    </message>
    <message>
        <source>reopenCampStr</source>
        <translation>Rouvir une campagne</translation>
    </message>
    <message>
        <source>execCategoryStr</source>
        <translation>Exécution</translation>
    </message>
    <message>
        <source>execCampStr</source>
        <translation>Exécuter une action de lancement de collecte</translation>
    </message>
    <message>
        <source>execIntegStr</source>
        <translation>Exécuter une action d&apos;intégration</translation>
    </message>
    <message>
        <source>doDashboardStr</source>
        <translation>Effectuer une restitution</translation>
    </message>
    <message>
        <source>sendRelaunchStr</source>
        <translation>Envoyer une relance</translation>
    </message>
    <message>
        <source>closePubliStr</source>
        <translation>Fermer une publication</translation>
    </message>
    <message>
        <source>runSqlStr</source>
        <translation>Exécuter une phrase SQL</translation>
    </message>
    <message>
        <source>runDashboardQstStr</source>
        <translation>Effectuer une restitution QSTX</translation>
    </message>
    <message>
        <source>runCombinedActStr</source>
        <translation>Effectuer une action combinée</translation>
    </message>
    <message>
        <source>runUsersManStr</source>
        <translation>Effectuer une action de création d&apos;utilsateurs</translation>
    </message>
    <message>
        <source>runReplyRightsStr</source>
        <translation>Effectuer une action de suppression de droits de réponse</translation>
    </message>
    <message>
        <source>listCategoryStr</source>
        <translation>Listes</translation>
    </message>
    <message>
        <source>listActStr</source>
        <translation>Lister les actions</translation>
    </message>
    <message>
        <source>listTempStr</source>
        <translation>Lister les modèles</translation>
    </message>
    <message>
        <source>browseLogsStr</source>
        <translation>Consulter l&apos;historique</translation>
    </message>
    <message>
        <source>listPubliStr</source>
        <translation>Lister les publications</translation>
    </message>
    <message>
        <source>listAnswerStr</source>
        <translation>Lister les réponses</translation>
    </message>
    <message>
        <source>listMessagesStr</source>
        <translation>Lister les messages</translation>
    </message>
    <message>
        <source>listProjectsStr</source>
        <translation>Lister les projets</translation>
    </message>
    <message>
        <source>answerCategoryStr</source>
        <translation>Réponses</translation>
    </message>
    <message>
        <source>validAnswerStr</source>
        <translation>Valider/Invalider une réponse</translation>
    </message>
    <message>
        <source>acceptRefAnswerStr</source>
        <translation>Accepter une réponse refusée</translation>
    </message>
    <message>
        <source>closeQstStr</source>
        <translation>Fermer un questionnaire</translation>
    </message>
    <message>
        <source>openAnswerWithAnswerStr</source>
        <translation>Ouvrir une réponse avec KSAnswer</translation>
    </message>
    <message>
        <source>openQstSentWithAnswerStr</source>
        <translation>Ouvrir un questionnaire envoyé avec KSAnswer</translation>
    </message>
    <message>
        <source>viewCategoryStr</source>
        <translation>Visualisation</translation>
    </message>
    <message>
        <source>viewAnswerStr</source>
        <translation>Visualiser une réponse</translation>
    </message>
    <message>
        <source>viewTempStr</source>
        <translation>Visualiser un modèle</translation>
    </message>
    <message>
        <source>viewActStr</source>
        <translation>Visualiser une action</translation>
    </message>
    <message>
        <source>viewQstSentStr</source>
        <translation>Visualiser un questionnaire envoyé</translation>
    </message>
    <message>
        <source>otherCategoryStr</source>
        <translation>Autres</translation>
    </message>
    <message>
        <source>delLogsStr</source>
        <translation>Supprimer individuellement les lignes de l&apos;historique</translation>
    </message>
    <message>
        <source>manageMessagesStr</source>
        <translation>Gérer les messages</translation>
    </message>
    <message>
        <source>Publication</source>
        <translation>Publication</translation>
    </message>
    <message>
        <source>First Answer</source>
        <translation>Première réponse</translation>
    </message>
    <message>
        <source>New Answer</source>
        <translation>Nouvelle réponse</translation>
    </message>
    <message>
        <source>Campaign Closed</source>
        <translation>Campagne fermée</translation>
    </message>
    <message>
        <source>Campaign Closing</source>
        <translation>Fermeture de campagne</translation>
    </message>
    <message>
        <source>Follow-up</source>
        <translation>Relance</translation>
    </message>
    <message>
        <source>Send XLS</source>
        <translation>Envoi XLS</translation>
    </message>
    <message>
        <source>Answer Denied</source>
        <translation>Réponse refusée</translation>
    </message>
    <message>
        <source>Account Created</source>
        <translation>Compte créé</translation>
    </message>
    <message>
        <source>Answer Validated</source>
        <translation>Réponse validée</translation>
    </message>
    <message>
        <source>Answer Invalidated</source>
        <translation>Réponse invalidée</translation>
    </message>
    <message>
        <source>Unassigned</source>
        <translation>Non attribué</translation>
    </message>
    <message>
        <source>to the correspondent</source>
        <translation>au correspondant</translation>
    </message>
    <message>
        <source>to each correspondent</source>
        <translation>à chaque correspondant</translation>
    </message>
    <message>
        <source>to the respondent else to the correspondent</source>
        <translation>au répondant, sinon au correspondant</translation>
    </message>
    <message>
        <source>to each respondent else to each correspondent</source>
        <translation>à chaque répondant, sinon à chaque correspondant</translation>
    </message>
    <message>
        <source>both</source>
        <translation>les deux</translation>
    </message>
    <message>
        <source>to each of the two</source>
        <translation>à chacun des deux</translation>
    </message>
    <message>
        <source>custom address</source>
        <translation>adresse personnalisée</translation>
    </message>
    <message>
        <source>to correspondents</source>
        <translation>aux correspondants</translation>
    </message>
    <message>
        <source>to respondents else to correspondents</source>
        <translation>aux répondants, sinon aux correspondants</translation>
    </message>
    <message>
        <source>Answer received</source>
        <translation>Réponse reçue</translation>
    </message>
    <message>
        <source>Answer validated</source>
        <translation>Réponse validée</translation>
    </message>
    <message>
        <source>Answer invalidated</source>
        <translation>Réponse invalidée</translation>
    </message>
    <message>
        <source>All answer received</source>
        <translation>Toutes les réponses reçues</translation>
    </message>
    <message>
        <source>All answers validated</source>
        <translation>Toutes les réponses validées</translation>
    </message>
    <message>
        <source>All answers invalidated</source>
        <translation>Toutes les réponses invalidées</translation>
    </message>
    <message>
        <source>Launch Campaign</source>
        <translation>Lancement de collecte</translation>
    </message>
    <message>
        <source>Integration</source>
        <translation>Intégration</translation>
    </message>
    <message>
        <source>Excel Based Restitution</source>
        <translation>Restitution Excel</translation>
    </message>
    <message>
        <source>Follow up</source>
        <translation>Relance</translation>
    </message>
    <message>
        <source>Close Publication</source>
        <translation>Fermeture de publication</translation>
    </message>
    <message>
        <source>SQL</source>
        <translation>SQL</translation>
    </message>
    <message>
        <source>Qst Based Restitution</source>
        <translation>Restitution QST</translation>
    </message>
    <message>
        <source>Launch Restitution</source>
        <translation>Lancement de restitution</translation>
    </message>
    <message>
        <source>Combined</source>
        <translation>Combinée</translation>
    </message>
    <message>
        <source>Create user</source>
        <translation>Création d&apos;utilisateurs</translation>
    </message>
    <message>
        <source>Remove answer rights</source>
        <translation>Suppression des droits de réponse</translation>
    </message>
    <message>
        <source>Open or Close Qst</source>
        <translation>Ouverture ou fermeture de questionnaire</translation>
    </message>
    <message>
        <source>The password must follow the following rules:
</source>
        <translation>Le mot de passe doit respecter les règles suivantes :
</translation>
    </message>
    <message>
        <source>- a minimum length of %1 characters
</source>
        <translation>- une longueur minimale de %1 caractères
</translation>
    </message>
    <message>
        <source>- a maximum length of %1 characters</source>
        <translation>- une longueur maximale de %1 caractères</translation>
    </message>
    <message>
        <source>- at least one lower case character</source>
        <translation>- au moins une minuscule</translation>
    </message>
    <message>
        <source>- at least one upper case character</source>
        <translation>- au moins une majuscule</translation>
    </message>
    <message>
        <source>- at least one digit</source>
        <translation>- au moins un chiffre</translation>
    </message>
    <message>
        <source>- at least one symbol character</source>
        <translation>- au moins un symbole</translation>
    </message>
    <message>
        <source>Character set: %1
</source>
        <translation>Caractères : %1
</translation>
    </message>
    <message>
        <source>Symbol set: %1</source>
        <translation>Symboles : %1</translation>
    </message>
    <message>
        <source>load error : decompress error</source>
        <translation>erreur de chargement : décompression impossible</translation>
    </message>
    <message>
        <source>load error : file not found</source>
        <translation>erreur de chargement : fichier introuvable</translation>
    </message>
    <message>
        <source>load error : parsing error</source>
        <translation>erreur de chargement : erreur d&apos;analyse</translation>
    </message>
    <message>
        <source>load error : unknown error</source>
        <translation>erreur de chargement : erreur inconnue</translation>
    </message>
    <message>
        <source>Model&apos;s name</source>
        <translation>Nom du modèle</translation>
    </message>
    <message>
        <source>Model&apos;s filename</source>
        <translation>Nom de fichier du modèle</translation>
    </message>
    <message>
        <source>Launch date</source>
        <translation>Date de lancement</translation>
    </message>
    <message>
        <source>Answer&apos;s sending date</source>
        <translation>Date d&apos;envoi de la réponse</translation>
    </message>
    <message>
        <source>Answer&apos;s reception date</source>
        <translation>Date de réception de la réponse</translation>
    </message>
    <message>
        <source>Answer&apos;s refusal date</source>
        <translation>Date de refus de la réponse</translation>
    </message>
    <message>
        <source>Statement date</source>
        <translation>Date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Answer&apos;s validation status</source>
        <translation>Statut de validation de la réponse</translation>
    </message>
    <message>
        <source>Validation comment</source>
        <translation>Commentaire de validation</translation>
    </message>
    <message>
        <source>Validation date</source>
        <translation>Date de validation</translation>
    </message>
    <message>
        <source>Publication URL</source>
        <translation>URL de publication</translation>
    </message>
    <message>
        <source>URL to instance&apos;s params</source>
        <translation>URL des paramètres de l&apos;instance</translation>
    </message>
    <message>
        <source>URL to sent Qst</source>
        <translation>URL du questionnaire envoyé</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>User Password</source>
        <translation>Mot de passe de l&apos;utilisateur</translation>
    </message>
    <message>
        <source>User Privilege FR</source>
        <translation>Privilège utilisateur FR</translation>
    </message>
    <message>
        <source>User Privilege EN</source>
        <translation>Privilège utilisateur EN</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>No pattern imported</source>
        <translation>Aucun motif importé</translation>
    </message>
    <message numerus="yes">
        <source>%Ln pattern(s) imported: </source>
        <translation>
            <numerusform>%Ln motif importé : </numerusform>
            <numerusform>%Ln motifs importés : </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln Rows(s) imported</source>
        <translation>
            <numerusform>%Ln ligne importée</numerusform>
            <numerusform>%Ln lignes importées</numerusform>
        </translation>
    </message>
    <message>
        <source>Validation Comment</source>
        <translation>Commentaire de validation</translation>
    </message>
    <message>
        <source>Statment date</source>
        <translation>Date d&apos;arrêté</translation>
    </message>
    <message>
        <source>Answer Comment</source>
        <translation>Commentaire de la réponse</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>INCONNU</translation>
    </message>
    <message>
        <source>Answer version</source>
        <translation>Version de la réponse</translation>
    </message>
    <message>
        <source>Answer sending date (UTC)</source>
        <translation>Date d&apos;envoi de la réponse (UTC)</translation>
    </message>
    <message>
        <source>Answer reception date (UTC)</source>
        <translation>Date de réception de la réponse (UTC)</translation>
    </message>
    <message>
        <source>Validation status</source>
        <translation>Statut de validation</translation>
    </message>
    <message>
        <source>Validation date (UTC)</source>
        <translation>Date de validation (UTC)</translation>
    </message>
    <message>
        <source>Windows User</source>
        <translation>Utilisateur Windows</translation>
    </message>
    <message>
        <source>Windows Domaine</source>
        <translation>Domaine Windows</translation>
    </message>
    <message>
        <source>Windows Version</source>
        <translation>Version de Windows</translation>
    </message>
    <message>
        <source>Answerer&apos;s email</source>
        <translation>E-mail du répondant</translation>
    </message>
    <message>
        <source>Integration Date/Time (UTC)</source>
        <translation>Date/heure d&apos;intégration (UTC)</translation>
    </message>
    <message>
        <source>Answer send mode</source>
        <translation>Mode d&apos;envoi de la réponse</translation>
    </message>
    <message>
        <source>User Connected</source>
        <translation>Utilisateur connecté</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Configuration invalide</translation>
    </message>
    <message>
        <source>Kernel</source>
        <translation>Noyau</translation>
    </message>
    <message>
        <source>System&apos;s variables</source>
        <translation>Variables système</translation>
    </message>
    <message>
        <source>Diffusion</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Incomplete filter %1</source>
        <translation>Filtre %1 incomplet</translation>
    </message>
    <message>
        <source>The private temporary folder cannot be made.</source>
        <translation>Le dossier temporaire privé ne peut pas être créé.</translation>
    </message>
    <message>
        <source>The preview file cannot be created in &quot;%1&quot;.</source>
        <translation>Le fichier d&apos;aperçu ne peut pas être créé dans « %1 ».</translation>
    </message>
    <message>
        <source>The preview file &quot;%1&quot; cannot be written.</source>
        <translation>Le fichier d&apos;aperçu « %1 » ne peut pas être écrit.</translation>
    </message>
    <message>
        <source>The server gave no usable file name.</source>
        <translation>Le serveur n&apos;a donné aucun nom de fichier utilisable.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; does not exist.</source>
        <translation>Le dossier « %1 » n&apos;existe pas.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be written.</source>
        <translation>Le fichier « %1 » ne peut pas être écrit.</translation>
    </message>
    <message>
        <source>validCommentsCantBeEmpty</source>
        <translation>Les commentaires de validation ne peuvent pas être vides.</translation>
    </message>
    <message>
        <source>This text is too long to be edited here: nothing was changed.</source>
        <translation>Ce texte est trop long pour être modifié ici : rien n&apos;a été changé.</translation>
    </message>
</context>
<context>
    <name>SelectActionDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Choisir l’action</translation>
    </message>
</context>
<context>
    <name>SingleApplication</name>
    <message>
        <source>The running KSAnswer did not answer: no new window was opened.</source>
        <translation>Le KSAnswer en cours d&apos;exécution n&apos;a pas répondu : aucune nouvelle fenêtre n&apos;a été ouverte.</translation>
    </message>
    <message>
        <source>The running KSAnswer did not answer: %1 was not opened.</source>
        <translation>Le KSAnswer en cours d&apos;exécution n&apos;a pas répondu : %1 n&apos;a pas été ouvert.</translation>
    </message>
</context>
<context>
    <name>SqlCreationDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Script SQL</translation>
    </message>
</context>
<context>
    <name>TableIntegrationDialog</name>
    <message>
        <source>Method</source>
        <translation>Méthode</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avancé</translation>
    </message>
    <message>
        <source>Pivot integration</source>
        <translation>Intégration par pivot</translation>
    </message>
    <message>
        <source>Last answer axes</source>
        <translation>Axes de dernière réponse</translation>
    </message>
    <message>
        <source>Customized axes</source>
        <translation>Axes personnalisés</translation>
    </message>
    <message>
        <source>New records only (by pivot axes)</source>
        <translation>Seulement les nouveaux enregistrements (par axes pivots)</translation>
    </message>
    <message>
        <source>Key fields integration</source>
        <translation>Intégration par champs clés</translation>
    </message>
    <message>
        <source>Key axes</source>
        <translation>Axes clés</translation>
    </message>
    <message>
        <source>Axes to be modified</source>
        <translation>Axes à modifier</translation>
    </message>
    <message>
        <source>Add data for missing keys</source>
        <translation>Ajouter les données pour les clés n&apos;existant pas</translation>
    </message>
    <message>
        <source>Intermediate table</source>
        <translation>Table intermédiaire</translation>
    </message>
    <message>
        <source>Intermediate view</source>
        <translation>Vue intermédiaire</translation>
    </message>
    <message>
        <source>Pivot table</source>
        <translation>Table pivot</translation>
    </message>
    <message>
        <source>Keys table</source>
        <translation>Table des clés</translation>
    </message>
    <message>
        <source>Excel errors format</source>
        <translation>Format des erreurs Excel</translation>
    </message>
    <message>
        <source>Empty table</source>
        <translation>Purger la table</translation>
    </message>
</context>
<context>
    <name>KS::ResolutionMethod</name>
    <message>
        <source>Customize</source>
        <translation>Personnaliser</translation>
    </message>
    <message>
        <source>Accept local data</source>
        <translation>Accepter les données locales</translation>
    </message>
    <message>
        <source>Accept incoming data</source>
        <translation>Accepter les données entrantes</translation>
    </message>
    <message>
        <source>Accept all new data, resolve conflicts using local data</source>
        <translation>Accepter toutes les nouvelles données, résoudre les conflits avec les données locales</translation>
    </message>
    <message>
        <source>Accept all new data, resolve conflicts using incoming data</source>
        <translation>Accepter toutes les nouvelles données, résoudre les conflits avec les données entrantes</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorer</translation>
    </message>
</context>
<context>
    <name>KS::QstChangedCellModel</name>
    <message>
        <source>Sheet</source>
        <translation>Feuille</translation>
    </message>
    <message>
        <source>Cell</source>
        <translation>Cellule</translation>
    </message>
    <message>
        <source>Old value</source>
        <translation>Ancienne valeur</translation>
    </message>
    <message>
        <source>New value</source>
        <translation>Nouvelle valeur</translation>
    </message>
</context>
<context>
    <name>KS::CCsvReader</name>
    <message>
        <source>a column holds more than %1 characters</source>
        <translation>une colonne contient plus de %1 caractères</translation>
    </message>
    <message>
        <source>a record is longer than %1 characters</source>
        <translation>un enregistrement dépasse %1 caractères</translation>
    </message>
    <message>
        <source>more than %1 records</source>
        <translation>plus de %1 enregistrements</translation>
    </message>
    <message>
        <source>a record has more than %1 fields</source>
        <translation>un enregistrement a plus de %1 champs</translation>
    </message>
    <message>
        <source>File %1: cannot be read</source>
        <translation>Fichier %1 : illisible</translation>
    </message>
    <message>
        <source>File %1: %2</source>
        <translation>Fichier %1 : %2</translation>
    </message>
    <message>
        <source>File %1: row %2 contains more columns than headers</source>
        <translation>Fichier %1 : la ligne %2 contient plus de colonnes que d'en-têtes</translation>
    </message>
</context>
</TS>
