<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>KS::CDlgCredentialsDialog</name>
    <message>
        <source>Authentication</source>
        <translation>Authentification</translation>
    </message>
    <message>
        <source>Please enter your credentials for %1</source>
        <translation>Saisissez vos identifiants pour %1</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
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
</context>
<context>
    <name>KSUI::ErrorBox</name>
    <message>
        <source>Show Detail ...</source>
        <translation>Afficher le détail ...</translation>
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
        <translation>Date d'arrêté</translation>
    </message>
    <message>
        <source>Answer Comment</source>
        <translation>Commentaire de la réponse</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>INCONNU</translation>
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
        <translation>Saisissez le commentaire d'invalidation</translation>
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
    <name>SqlCreationDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Script SQL</translation>
    </message>
</context>
<context>
    <name>KSUI::ErrorBox</name>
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
    <name>KSUI::AnswerPage</name>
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
        <translation> n'existe plus.</translation>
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
        <translation>Fermeture impossible tant qu'une cellule est en cours de modification</translation>
    </message>
    <message>
        <source>Cannot open file </source>
        <translation>Impossible d'ouvrir le fichier </translation>
    </message>
    <message>
        <source>Cannot send the an answer without synchronizing the document</source>
        <translation>Impossible d'envoyer la réponse sans synchroniser le document</translation>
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
        <translation>Supprimer l'élément</translation>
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
        <translation>Saisissez le commentaire d'invalidation</translation>
    </message>
    <message>
        <source>Enter validation comment</source>
        <translation>Saisissez le commentaire de validation</translation>
    </message>
    <message>
        <source>Error invalidating reply</source>
        <translation>Erreur lors de l'invalidation de la réponse</translation>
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
        <source>Export to Excel is not available.</source>
        <translation>L'export vers Excel n'est pas disponible.</translation>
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
        <translation>L'import depuis Excel n'est pas disponible.</translation>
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
        <translation>Commentaire d'invalidation</translation>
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
        <source>Multitab items are not available.</source>
        <translation>Les éléments multi-onglets ne sont pas disponibles.</translation>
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
        <source>Sorting is not available.</source>
        <translation>Le tri n'est pas disponible.</translation>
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
        <translation>La synchronisation n'est pas disponible.</translation>
    </message>
    <message>
        <source>The answer has no server id.</source>
        <translation>La réponse n'a pas d'identifiant serveur.</translation>
    </message>
    <message>
        <source>The dump is not available.</source>
        <translation>Le vidage n'est pas disponible.</translation>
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
        <translation>Vos réponses n'ont été ni transmises ni enregistrées. Voulez-vous enregistrer vos réponses ?</translation>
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
    <name>KS::ProjectDialog</name>
    <message>
        <source>New project</source>
        <translation>Nouveau projet</translation>
    </message>
</context>
<context>
    <name>KSUI::ActionsExecStatusesPage</name>
    <message>
        <source>Actions Execution Statuses</source>
        <translation>États d&apos;exécution des actions</translation>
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
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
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
    <name>KSUI::ExportDialog</name>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Export of models</source>
        <translation>Export des modèles</translation>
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
        <source>Group name can't be empty.</source>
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
    <message>
        <source>Gestionnaire</source>
        <translation>Gestionnaire</translation>
    </message>
    <message>
        <source>Gestionnaire de suivi</source>
        <translation>Gestionnaire de suivi</translation>
    </message>
    <message>
        <source>Répondant</source>
        <translation>Répondant</translation>
    </message>
    <message>
        <source>Valideur</source>
        <translation>Valideur</translation>
    </message>
    <message>
        <source>Visualiseur</source>
        <translation>Visualiseur</translation>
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
    <name>KSUI::ImportDialog</name>
    <message>
        <source>These templates are already in your instance.&lt;br&gt;Select the ones you want to update.</source>
        <translation>Ces modèles existent déjà dans votre instance.&lt;br&gt;Choisissez ceux à mettre à jour.</translation>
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
        <source>Sign in</source>
        <translation>Se connecter</translation>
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
    <message>
        <source>The action ended without a final status from the server (status %1).</source>
        <translation>L&apos;action s&apos;est terminée sans statut final du serveur (statut %1).</translation>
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
</context>
<context>
    <name>KSUI::ProjectListPage</name>
    <message>
        <source>Projects</source>
        <translation>Projets</translation>
    </message>
</context>
<context>
    <name>KSUI::PublicationsPage</name>
    <message>
        <source>Publications</source>
        <translation>Publications</translation>
    </message>
</context>
<context>
    <name>KSUI::RepliesPage</name>
    <message>
        <source>Replies</source>
        <translation>Réponses</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionPage</name>
    <message>
        <source>Restitution</source>
        <translation>Restitution</translation>
    </message>
</context>
<context>
    <name>KSUI::TemplatesPage</name>
    <message>
        <source>Templates</source>
        <translation>Modèles</translation>
    </message>
</context>
<context>
    <name>KSUI::UsersDialog</name>
    <message>
        <source>Users</source>
        <translation>Utilisateurs</translation>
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
    <name>KSUI::TableDataButton</name>
    <message>
        <source>Show the table's data</source>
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
    <name>KSUI::ExecuteSQlEditWidget</name>
    <message>
        <source>Empty SQL query</source>
        <translation>Requête SQL vide</translation>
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
    <name>KSUI::ActionWidget</name>
    <message>
        <source>Edit action error</source>
        <translation>Erreur de modification de l’action</translation>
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
    <name>KSUI::SelectLaunchActionDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
    <name>KS::DualSheet</name>
    <message>
        <source>Addition</source>
        <translation>Ajout</translation>
    </message>
    <message>
        <source>No Addition</source>
        <translation>Pas d'ajout</translation>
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
        <source>Pattern diff : "%1"</source>
        <translation>Comparaison du motif : "%1"</translation>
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
    <name>KS::PatternListPage</name>
    <message>
        <source>Impacted pattern list</source>
        <translation>Liste des motifs concernés</translation>
    </message>
    <message>
        <source>Open conflict resolution</source>
        <translation>Ouvrir la résolution des conflits</translation>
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
    <name>KS::TranspoPage</name>
    <message>
        <source>Changed sheets following full synchronization</source>
        <translation>Feuilles modifiées par la synchronisation complète</translation>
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
    <name>KSUI::InvalidImportValuesDialog</name>
    <message>
        <source>Invalid import values</source>
        <translation>Valeurs d'import invalides</translation>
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
        <translation>Colonne de l'identifiant</translation>
    </message>
    <message>
        <source>Filtering columns</source>
        <translation>Colonnes filtrantes</translation>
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
        <translation>L'intermédiaire de la table pivot est identique.</translation>
    </message>
    <message>
        <source>Key Table Same Intermadiate</source>
        <translation>L'intermédiaire de la table clé est identique.</translation>
    </message>
    <message>
        <source>Does not contain Axis : &quot;%1&quot;</source>
        <translation>Ne contient pas l'axe : &quot;%1&quot;</translation>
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
        <translation>Ajouter les données pour les clés n'existant pas</translation>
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
        <translation>Date d'arrêté</translation>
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
        <translation>Vous devez sélectionner une colonne de date d'arrêté</translation>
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
        <translation>Table de la date d'arrêté</translation>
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
</context>
<context>
    <name>KSUI::KernelPanel</name>
    <message>
        <source>strKsMustSelectCA</source>
        <translation>Vous devez sélectionner un carnet d'adresses</translation>
    </message>
    <message>
        <source>strKsMustSelectAxeEmail</source>
        <translation>Vous devez sélectionner un axe e-mail</translation>
    </message>
    <message>
        <source>strKsMustSelectRA</source>
        <translation>Vous devez sélectionner une règle d'affectation</translation>
    </message>
    <message>
        <source>strKsMustSelectRALinkAddrBook</source>
        <translation>Vous devez lier un carnet d'adresses à votre règle d'affectation</translation>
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
</context>
<context>
    <name>KSUI::CampaignDiffusionPanel</name>
    <message>
        <source>strKsMustSelectDateArreteCol</source>
        <translation>Vous devez sélectionner une colonne de date d'arrêté</translation>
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
</context>
<context>
    <name>KSUI::RestitutionDiffusionPanel</name>
    <message>
        <source>strKsMustSelectDateArreteCol</source>
        <translation>Vous devez sélectionner une colonne de date d'arrêté</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionQstDiffusionPanel</name>
    <message>
        <source>strKsMustSelectDateArreteCol</source>
        <translation>Vous devez sélectionner une colonne de date d'arrêté</translation>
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
        <translation>Erreur lors de l'effacement du statut de validation</translation>
    </message>
    <message>
        <source>Error deleting answer</source>
        <translation>Erreur lors de la suppression de la réponse</translation>
    </message>
    <message>
        <source>Error accepting answer</source>
        <translation>Erreur lors de l'acceptation de la réponse</translation>
    </message>
    <message>
        <source>Draft opening</source>
        <translation>Ouverture de brouillon</translation>
    </message>
    <message>
        <source>You're about to open a draft which is not the last one created</source>
        <translation>Vous allez ouvrir un brouillon qui n'est pas le dernier créé</translation>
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
        <translation>Erreur lors de l'invalidation de la réponse</translation>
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
    <name>KSUI::ConversationItemWidget</name>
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
        <translation>Erreur lors de l'ouverture du questionnaire</translation>
    </message>
    <message>
        <source>Error Opening qstx and its answers</source>
        <translation>Erreur lors de l'ouverture du questionnaire et de ses réponses</translation>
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
        <translation>Utilisateurs de l'entité</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Send custom follow up message to the entity</source>
        <translation>Envoyer un message de relance personnalisé à l'entité</translation>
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
        <translation>Erreur lors de l'envoi de la relance</translation>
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
        <translation>Le modèle n'a pas d'action de relance.</translation>
    </message>
    <message>
        <source>Action execution</source>
        <translation>Exécution de l'action</translation>
    </message>
    <message>
        <source>Action resulted in success</source>
        <translation>L'action s'est terminée avec succès</translation>
    </message>
    <message>
        <source>The follow-up action did not end successfully (status %1).</source>
        <translation>L'action de relance ne s'est pas terminée avec succès (statut %1).</translation>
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
</context>
<context>
    <name>KS::ExcelImportWizard</name>
    <message>
        <source>Import from Excel</source>
        <translation>Importer depuis Excel</translation>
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
    <name>KS::SheetSelectionPage</name>
    <message>
        <source>Select sheets to import</source>
        <translation>Sélectionnez les feuilles à importer</translation>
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
    <name>KS::ApplyDataPage</name>
    <message>
        <source>Import data</source>
        <translation>Import des données</translation>
    </message>
</context>
<context>
    <name>KSUI::SequenceEntryParamsEditDialog</name>
    <message>
        <source>Configure Entry</source>
        <translation>Configurer l'étape</translation>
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
    <name>KSUI::CombinedEditWidget</name>
    <message>
        <source>Statment Date Table</source>
        <translation>Table de date d'arrêté</translation>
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
        <translation>Colonne de date d'arrêté manquante</translation>
    </message>
    <message>
        <source>Unknow Action for entry number "%1"</source>
        <translation>Action inconnue pour l'étape numéro "%1"</translation>
    </message>
    <message>
        <source>Entry %1 "%2" is not configured</source>
        <translation>L'étape %1 "%2" n'est pas configurée</translation>
    </message>
</context>
<context>
    <name>KSUI::OpenCloseQstEditWidget</name>
    <message>
        <source>Adress book</source>
        <translation>Carnet d'adresses</translation>
    </message>
    <message>
        <source>Email Axis</source>
        <translation>Axe e-mail</translation>
    </message>
    <message>
        <source>Assignment relationship</source>
        <translation>Règle d'affectation</translation>
    </message>
    <message>
        <source>Link Axis</source>
        <translation>Axe de liaison</translation>
    </message>
    <message>
        <source>Statment Date Table</source>
        <translation>Table de date d'arrêté</translation>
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
        <translation>Colonne de date d'arrêté manquante</translation>
    </message>
    <message>
        <source>strKsMustSelectCA</source>
        <translation>Vous devez sélectionner un carnet d'adresses</translation>
    </message>
    <message>
        <source>strKsMustSelectAxeEmail</source>
        <translation>Vous devez sélectionner un axe e-mail</translation>
    </message>
    <message>
        <source>strKsMustSelectRA</source>
        <translation>Vous devez sélectionner une règle d'affectation</translation>
    </message>
    <message>
        <source>strKsMustSelectRALinkAddrBook</source>
        <translation>Vous devez lier un carnet d'adresses à votre règle d'affectation</translation>
    </message>
    <message>
        <source>strKsMustSelectAtLeastOneDiffusionAxis</source>
        <translation>Vous devez sélectionner au moins un axe de diffusion</translation>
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
        <translation>Table de date d'arrêté filtrante</translation>
    </message>
    <message>
        <source>Source column</source>
        <translation>Colonne source</translation>
    </message>
    <message>
        <source>Triggered actions statement date table</source>
        <translation>Table de date d'arrêté des actions déclenchées</translation>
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
            <numerusform>Action inconnue d'id : %1</numerusform>
            <numerusform>Actions inconnues d'ids : %1</numerusform>
        </translation>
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
    <name>KSUI::PreparedRun</name>
    <message>
        <source>The action ended without a final status from the server (status %1).</source>
        <translation>L&apos;action s&apos;est terminée sans statut final du serveur (statut %1).</translation>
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
</TS>
