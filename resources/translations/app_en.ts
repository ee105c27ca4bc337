<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>KS::CDlgCredentialsDialog</name>
    <message>
        <source>Authentication</source>
        <translation>Authentication</translation>
    </message>
    <message>
        <source>Please enter your credentials for %1</source>
        <translation>Please enter your credentials for %1</translation>
    </message>
    <message>
        <source>User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>KS::CDlgConstraintErrors</name>
    <message>
        <source>Your answers were not sent. Correct the answers listed below, then send again.</source>
        <translation>Your answers were not sent. Correct the answers listed below, then send again.</translation>
    </message>
</context>
<context>
    <name>KS::CKsCommand</name>
    <message>
        <source>Invalid Session</source>
        <translation>Invalid Session</translation>
    </message>
    <message>
        <source>Invalid Instance Information</source>
        <translation>Invalid Instance Information</translation>
    </message>
    <message>
        <source>A request parameter holds a tab or a line break; nothing was sent.</source>
        <translation>A request parameter holds a tab or a line break; nothing was sent.</translation>
    </message>
    <message>
        <source>User Disconnected</source>
        <translation>User Disconnected</translation>
    </message>
    <message>
        <source>No network access manager</source>
        <translation>No network access manager</translation>
    </message>
    <message>
        <source>Fail to import certificate</source>
        <translation>Fail to import certificate</translation>
    </message>
    <message>
        <source>Wrong size for the command response. (expected: %1B, received: %2B)</source>
        <translation>Wrong size for the command response. (expected: %1B, received: %2B)</translation>
    </message>
    <message>
        <source>The server did not answer in time</source>
        <translation>The server did not answer in time</translation>
    </message>
    <message>
        <source>TCP Connection Failed</source>
        <translation>TCP Connection Failed</translation>
    </message>
    <message>
        <source>Socket Error</source>
        <translation>Socket Error</translation>
    </message>
    <message>
        <source>Certificate validation error for %1 : Server name does not match (%2)</source>
        <translation>Certificate validation error for %1 : Server name does not match (%2)</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not valid.</source>
        <translation>The server&apos;s reply is not valid.</translation>
    </message>
    <message>
        <source>The server reply is larger than %1 bytes; it was not read.</source>
        <translation>The server reply is larger than %1 bytes; it was not read.</translation>
    </message>
    <message>
        <source>The server did not finish its reply within %1 s</source>
        <translation>The server did not finish its reply within %1 s</translation>
    </message>
    <message>
        <source>The server sent nothing for %1 s; the request was stopped.</source>
        <translation>The server sent nothing for %1 s; the request was stopped.</translation>
    </message>
</context>
<context>
    <name>KS::KsInstanceParams</name>
    <message>
        <source>The server address &quot;%1&quot; holds a &apos;#&apos;: the requests sent to it would lose their path and the instance&apos;s name. Write the address without &apos;#&apos;.</source>
        <translation>The server address &quot;%1&quot; holds a &apos;#&apos;: the requests sent to it would lose their path and the instance&apos;s name. Write the address without &apos;#&apos;.</translation>
    </message>
</context>
<context>
    <name>KSUI::ActionsExecStatusesPageBase</name>
    <message>
        <source>ActionsExecStatuses</source>
        <translation>Actions Execution Statuses</translation>
    </message>
</context>
<context>
    <name>KS::PatternListPage</name>
    <message numerus="yes">
        <source>%n row(s) left undecided: open the pattern and decide them to go on.</source>
        <translation>
            <numerusform>%n row left undecided: open the pattern and decide it to go on.</numerusform>
            <numerusform>%n rows left undecided: open the pattern and decide them to go on.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KSUI::ErrorBox</name>
    <message>
        <source>Show Detail ...</source>
        <translation>Show Detail ...</translation>
    </message>
</context>
<context>
    <name>KSUI::RichTextEdit</name>
    <message>
        <source>questionBrokenSysVarFormatting</source>
        <translation>Your text selection appears to contain a system variable.
If your formatting overlaps this variable, it may not be interpreted correctly.
Are you sure ?</translation>
    </message>
</context>
<context>
    <name>KsMainWindow</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Multiple Ssl errors have occured.</source>
        <translation>Multiple Ssl errors have occured.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>validCommentsCantBeEmpty</source>
        <translation>Validation or invalidation comment is required</translation>
    </message>
    <message>
        <source>This text is too long to be edited here: nothing was changed.</source>
        <translation>This text is too long to be edited here: nothing was changed.</translation>
    </message>
    <message>
        <source>Password does not respect syntax constraints</source>
        <translation>Password does not respect syntax constraints</translation>
    </message>
    <message>
        <source>Password cannot be the same as a previous one</source>
        <translation>Password cannot be the same as a previous one</translation>
    </message>
    <message>
        <source>Too soon to change your password</source>
        <translation>Too soon to change your password</translation>
    </message>
    <message>
        <source>Password contains forbidden words</source>
        <translation>Password contains forbidden words</translation>
    </message>
    <message>
        <source>Password cannot contain login</source>
        <translation>Password cannot contain login</translation>
    </message>
    <message>
        <source>Could not connect to instance. Is it launched ?</source>
        <translation>Could not connect to instance. Is it launched ?</translation>
    </message>
    <message>
        <source>Session has become invalid.</source>
        <translation>Session has become invalid.</translation>
    </message>
    <message>
        <source>Polling request rejected.</source>
        <translation>Polling request rejected.</translation>
    </message>
    <message>
        <source>Multiple errors have occured</source>
        <translation>Multiple errors have occured</translation>
    </message>
    <message>
        <source>Replier</source>
        <translation>Replier</translation>
    </message>
    <message>
        <source>Validator</source>
        <translation>Validator</translation>
    </message>
    <message>
        <source>Manager</source>
        <translation>Manager</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Developer</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>strKsCannotFindTable %1</source>
        <translation>Cannot find table %1.</translation>
    </message>
    <message>
        <source>strKsCannotFindColumn %1 %2</source>
        <translation>Cannot find column %1 %2</translation>
    </message>
    <message>
        <source>strKsCannotFindColumn %1</source>
        <translation>Cannot find column %1</translation>
    </message>
    <message>
        <source>Root</source>
        <translation>Root</translation>
    </message>
    <message>
        <source>strKsIncompleteFilter %1</source>
        <translation>Incomplete filter %1</translation>
    </message>
    <message>
        <source>strKsSysVarNotDelimited %1</source>
        <translation>System variable not delimited: %1</translation>
    </message>
    <message>
        <source>No message is selected: the preview was not committed.</source>
        <translation>No message is selected: the preview was not committed.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Pending</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>In Progress</translation>
    </message>
    <message>
        <source>Terminated</source>
        <translation>Terminated</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Prepared</source>
        <translation>Prepared</translation>
    </message>
    <message>
        <source>Diagnostic</source>
        <translation>Diagnostic</translation>
    </message>
    <message>
        <source>Partialy Executed</source>
        <translation>Partialy Executed</translation>
    </message>
    <message>
        <source>Invalid</source>
        <translation>Invalid</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>Validated</source>
        <translation>Validated</translation>
    </message>
    <message>
        <source>Invalidated</source>
        <translation>Invalidated</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>Draft</translation>
    </message>
    <message>
        <source>Not answered</source>
        <translation>Not answered</translation>
    </message>
    <message>
        <source>Reply after validation</source>
        <translation>Reply after validation</translation>
    </message>
    <message>
        <source>campCategoryStr</source>
        <translation>Campaign</translation>
    </message>
    <message>
        <source>delCampStr</source>
        <translation>Delete a campaign</translation>
    </message>
    <message>
        <source>reopenCampStr</source>
        <translation>Reopen a campaign</translation>
    </message>
    <message>
        <source>execCategoryStr</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>execCampStr</source>
        <translation>Run a campaign launch action</translation>
    </message>
    <message>
        <source>execIntegStr</source>
        <translation>Run an integration action</translation>
    </message>
    <message>
        <source>doDashboardStr</source>
        <translation>Run a dashboard publication action</translation>
    </message>
    <message>
        <source>sendRelaunchStr</source>
        <translation>Send a follow-up</translation>
    </message>
    <message>
        <source>closePubliStr</source>
        <translation>Close a publication</translation>
    </message>
    <message>
        <source>runSqlStr</source>
        <translation>Run an SQL action</translation>
    </message>
    <message>
        <source>runDashboardQstStr</source>
        <translation>Run a QSTX dashboard launch action</translation>
    </message>
    <message>
        <source>runCombinedActStr</source>
        <translation>Run a combined action</translation>
    </message>
    <message>
        <source>runUsersManStr</source>
        <translation>Run a users accounts creation action</translation>
    </message>
    <message>
        <source>runReplyRightsStr</source>
        <translation>Run a reply rights withdrawal action</translation>
    </message>
    <message>
        <source>listCategoryStr</source>
        <translation>Lists</translation>
    </message>
    <message>
        <source>listActStr</source>
        <translation>List actions</translation>
    </message>
    <message>
        <source>listTempStr</source>
        <translation>List templates</translation>
    </message>
    <message>
        <source>browseLogsStr</source>
        <translation>Browse logs</translation>
    </message>
    <message>
        <source>listPubliStr</source>
        <translation>List publications</translation>
    </message>
    <message>
        <source>listAnswerStr</source>
        <translation>List answers</translation>
    </message>
    <message>
        <source>listMessagesStr</source>
        <translation>List messages</translation>
    </message>
    <message>
        <source>listProjectsStr</source>
        <translation>List projects</translation>
    </message>
    <message>
        <source>answerCategoryStr</source>
        <translation>Answers</translation>
    </message>
    <message>
        <source>validAnswerStr</source>
        <translation>Validate / Invalidate an answer</translation>
    </message>
    <message>
        <source>acceptRefAnswerStr</source>
        <translation>Accept a refused answer</translation>
    </message>
    <message>
        <source>closeQstStr</source>
        <translation>Close a document</translation>
    </message>
    <message>
        <source>openAnswerWithAnswerStr</source>
        <translation>Open an answer with KSAnswer</translation>
    </message>
    <message>
        <source>openQstSentWithAnswerStr</source>
        <translation>Opend a sent questionnaire with KSAnswer</translation>
    </message>
    <message>
        <source>viewCategoryStr</source>
        <translation>Visualize</translation>
    </message>
    <message>
        <source>viewAnswerStr</source>
        <translation>Visualize an answer</translation>
    </message>
    <message>
        <source>viewTempStr</source>
        <translation>Visualize a template</translation>
    </message>
    <message>
        <source>viewActStr</source>
        <translation>Visualize an action</translation>
    </message>
    <message>
        <source>viewQstSentStr</source>
        <translation>Visualize a sent questionnaire</translation>
    </message>
    <message>
        <source>otherCategoryStr</source>
        <translation>Others</translation>
    </message>
    <message>
        <source>delLogsStr</source>
        <translation>Delete log rows individually</translation>
    </message>
    <message>
        <source>manageMessagesStr</source>
        <translation>Manage messages</translation>
    </message>
    <message>
        <source>Publication</source>
        <translation>Publication</translation>
    </message>
    <message>
        <source>First Answer</source>
        <translation>First Answer</translation>
    </message>
    <message>
        <source>New Answer</source>
        <translation>New Answer</translation>
    </message>
    <message>
        <source>Campaign Closed</source>
        <translation>Campaign Closed</translation>
    </message>
    <message>
        <source>Campaign Closing</source>
        <translation>Campaign Closing</translation>
    </message>
    <message>
        <source>Follow-up</source>
        <translation>Follow-up</translation>
    </message>
    <message>
        <source>Send XLS</source>
        <translation>Send XLS</translation>
    </message>
    <message>
        <source>Answer Denied</source>
        <translation>Answer Denied</translation>
    </message>
    <message>
        <source>Account Created</source>
        <translation>Account Created</translation>
    </message>
    <message>
        <source>Answer Validated</source>
        <translation>Answer Validated</translation>
    </message>
    <message>
        <source>Answer Invalidated</source>
        <translation>Answer Invalidated</translation>
    </message>
    <message>
        <source>Unassigned</source>
        <translation>Unassigned</translation>
    </message>
    <message>
        <source>to the correspondent</source>
        <translation>to the correspondent</translation>
    </message>
    <message>
        <source>to each correspondent</source>
        <translation>to each correspondent</translation>
    </message>
    <message>
        <source>to the respondent else to the correspondent</source>
        <translation>to the respondent else to the correspondent</translation>
    </message>
    <message>
        <source>to each respondent else to each correspondent</source>
        <translation>to each respondent else to each correspondent</translation>
    </message>
    <message>
        <source>both</source>
        <translation>both</translation>
    </message>
    <message>
        <source>to each of the two</source>
        <translation>to each of the two</translation>
    </message>
    <message>
        <source>custom address</source>
        <translation>custom address</translation>
    </message>
    <message>
        <source>to correspondents</source>
        <translation>to correspondents</translation>
    </message>
    <message>
        <source>to respondents else to correspondents</source>
        <translation>to respondents else to correspondents</translation>
    </message>
    <message>
        <source>Answer received</source>
        <translation>Answer received</translation>
    </message>
    <message>
        <source>Answer validated</source>
        <translation>Answer validated</translation>
    </message>
    <message>
        <source>Answer invalidated</source>
        <translation>Answer invalidated</translation>
    </message>
    <message>
        <source>All answer received</source>
        <translation>All answer received</translation>
    </message>
    <message>
        <source>All answers validated</source>
        <translation>All answers validated</translation>
    </message>
    <message>
        <source>All answers invalidated</source>
        <translation>All answers invalidated</translation>
    </message>
    <message>
        <source>Launch Campaign</source>
        <translation>Launch campaign</translation>
    </message>
    <message>
        <source>Integration</source>
        <translation>Integration</translation>
    </message>
    <message>
        <source>Excel Based Restitution</source>
        <translation>Excel Based Restitution</translation>
    </message>
    <message>
        <source>Follow up</source>
        <translation>Follow up</translation>
    </message>
    <message>
        <source>Close Publication</source>
        <translation>Close Publication</translation>
    </message>
    <message>
        <source>SQL</source>
        <translation>SQL</translation>
    </message>
    <message>
        <source>Qst Based Restitution</source>
        <translation>Qst Based Restitution</translation>
    </message>
    <message>
        <source>Launch Restitution</source>
        <translation>Launch Restitution</translation>
    </message>
    <message>
        <source>Combined</source>
        <translation>Combined</translation>
    </message>
    <message>
        <source>Create user</source>
        <translation>Manage users</translation>
    </message>
    <message>
        <source>Remove answer rights</source>
        <translation>Remove reply rights</translation>
    </message>
    <message>
        <source>Open or Close Qst</source>
        <translation>Open or close document</translation>
    </message>
    <message>
        <source>The password must follow the following rules:
</source>
        <translation>The password must follow the following rules:
</translation>
    </message>
    <message>
        <source>- a minimum length of %1 characters
</source>
        <translation>- a minimum length of %1 characters
</translation>
    </message>
    <message>
        <source>- a maximum length of %1 characters</source>
        <translation>- a maximum length of %1 characters</translation>
    </message>
    <message>
        <source>- at least one lower case character</source>
        <translation>- at least one lower case character</translation>
    </message>
    <message>
        <source>- at least one upper case character</source>
        <translation>- at least one upper case character</translation>
    </message>
    <message>
        <source>- at least one digit</source>
        <translation>- at least one digit</translation>
    </message>
    <message>
        <source>- at least one symbol character</source>
        <translation>- at least one symbol character</translation>
    </message>
    <message>
        <source>Character set: %1
</source>
        <translation>Character set: %1
</translation>
    </message>
    <message>
        <source>Symbol set: %1</source>
        <translation>Symbol set: %1</translation>
    </message>
    <message>
        <source>load error : decompress error</source>
        <translation>load error : decompress error</translation>
    </message>
    <message>
        <source>load error : file not found</source>
        <translation>load error : file not found</translation>
    </message>
    <message>
        <source>load error : parsing error</source>
        <translation>load error : parsing error</translation>
    </message>
    <message>
        <source>load error : unknown error</source>
        <translation>load error : unknown error</translation>
    </message>
    <message>
        <source>Model&apos;s name</source>
        <translation>Model&apos;s name</translation>
    </message>
    <message>
        <source>Model&apos;s filename</source>
        <translation>Model&apos;s filename</translation>
    </message>
    <message>
        <source>Launch date</source>
        <translation>Launch date</translation>
    </message>
    <message>
        <source>Answer&apos;s sending date</source>
        <translation>Answer&apos;s sending date</translation>
    </message>
    <message>
        <source>Answer&apos;s reception date</source>
        <translation>Answer&apos;s reception date</translation>
    </message>
    <message>
        <source>Answer&apos;s refusal date</source>
        <translation>Answer&apos;s refusal date</translation>
    </message>
    <message>
        <source>Statement date</source>
        <translation>Statement date</translation>
    </message>
    <message>
        <source>Answer&apos;s validation status</source>
        <translation>Answer&apos;s validation status</translation>
    </message>
    <message>
        <source>Validation comment</source>
        <translation>Validation comment</translation>
    </message>
    <message>
        <source>Validation date</source>
        <translation>Validation date</translation>
    </message>
    <message>
        <source>Publication URL</source>
        <translation>Publication URL</translation>
    </message>
    <message>
        <source>URL to instance&apos;s params</source>
        <translation>URL to instance&apos;s params</translation>
    </message>
    <message>
        <source>URL to sent Qst</source>
        <translation>URL to sent Qstx</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>User Password</source>
        <translation>User password</translation>
    </message>
    <message>
        <source>User Privilege FR</source>
        <translation>User Privilege FR</translation>
    </message>
    <message>
        <source>User Privilege EN</source>
        <translation>User Privilege EN</translation>
    </message>
    <message numerus="yes">
        <source>%Ln pattern(s) imported: </source>
        <translation>
            <numerusform>%Ln pattern imported: </numerusform>
            <numerusform>%Ln patterns imported: </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln Rows(s) imported</source>
        <translation>
            <numerusform>%Ln row imported</numerusform>
            <numerusform>%Ln rows imported</numerusform>
        </translation>
    </message>
    <message>
        <source>Validation Comment</source>
        <translation>Validation comment</translation>
    </message>
    <message>
        <source>Statment date</source>
        <translation>Statement date</translation>
    </message>
    <message>
        <source>Answer Comment</source>
        <translation>Answer comment</translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Invalid configuration</translation>
    </message>
</context>
<context>
    <name>KSUI::ValidationDialog</name>
    <message numerus="yes">
        <source>Validation of %Ln entities</source>
        <translation>
            <numerusform>Validation of %Ln entity</numerusform>
            <numerusform>Validation of %Ln entities</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>There are %Ln selected entities</source>
        <translation>
            <numerusform>There is %Ln selected entity</numerusform>
            <numerusform>There are %Ln selected entities</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %Ln can be validated</source>
        <translation>
            <numerusform>, %Ln can be validated</numerusform>
            <numerusform>, %Ln can be validated</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %Ln can be invalidated</source>
        <translation>
            <numerusform>, %Ln can be invalidated</numerusform>
            <numerusform>, %Ln can be invalidated</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> (%Ln have no response)</source>
        <translation>
            <numerusform> (%Ln has no response)</numerusform>
            <numerusform> (%Ln have no response)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SqlCreationDialog</name>
    <message>
        <source>Dialog</source>
        <translation>SQL script</translation>
    </message>
</context>
<context>
    <name>KSUI::AnswerPage</name>
    <message>
        <source>Connection wizard...</source>
        <translation>Connection wizard</translation>
    </message>
    <message>
        <source>E-mail settings...</source>
        <translation>E-mail settings</translation>
    </message>
    <message>
        <source>Sort Largest to Smallest</source>
        <translation>Sort largest to smallest</translation>
    </message>
    <message>
        <source>Sort Newest to Oldest</source>
        <translation>Sort newest to oldest</translation>
    </message>
    <message>
        <source>Sort Oldest to Newest</source>
        <translation>Sort oldest to newest</translation>
    </message>
    <message>
        <source>Sort Smallest to Largest</source>
        <translation>Sort smallest to largest</translation>
    </message>
    <message>
        <source>Web settings...</source>
        <translation>Web settings</translation>
    </message>
    <message>
        <source>The questionnaire could not be received.</source>
        <translation>The questionnaire could not be received.</translation>
    </message>
    <message>
        <source>The questionnaire &quot;%1&quot; could not be received.</source>
        <translation>The questionnaire &quot;%1&quot; could not be received.</translation>
    </message>
    <message>
        <source>The server sent no file for it.</source>
        <translation>The server sent no file for it.</translation>
    </message>
    <message>
        <source>What the server sent is not a readable questionnaire package.</source>
        <translation>What the server sent is not a readable questionnaire package.</translation>
    </message>
</context>
<context>
    <name>KSUI::WaitFinishedDialog</name>
    <message>
        <source>Cancel the wait</source>
        <translation>Cancel waiting</translation>
    </message>
</context>
<context>
    <name>KSUI::ExecuteActionDialog</name>
    <message>
        <source>Execute Action : %1</source>
        <translation>Execute action : %1</translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Invalid configuration</translation>
    </message>
    <message>
        <source>Action Execution Failed</source>
        <translation>Action execution failed</translation>
    </message>
</context>
<context>
    <name>KSUI::ExecuteCombinedDialog</name>
    <message>
        <source>Statment Date</source>
        <translation>Statement date</translation>
    </message>
    <message>
        <source>Empty statment date</source>
        <translation>Empty statemend date</translation>
    </message>
</context>
<context>
    <name>KSUI::ExecuteIntegrationDialog</name>
    <message>
        <source>Statment Date</source>
        <translation>Statement date</translation>
    </message>
    <message>
        <source>Diagnostic</source>
        <translation>Execute in diagnostic mode</translation>
    </message>
    <message>
        <source>strKsSelectDateArrete</source>
        <translation>No statement date selected</translation>
    </message>
</context>
<context>
    <name>KSUI::ExecuteOpenCloseQst</name>
    <message>
        <source>Statment Date</source>
        <translation>Statement date</translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Invalid configuration</translation>
    </message>
    <message>
        <source>strKsKernelNoSelected</source>
        <translation>No entity selected.</translation>
    </message>
</context>
<context>
    <name>KSUI::PartialyExecutedCombinedActionDialog</name>
    <message>
        <source>Action Partialy Executed</source>
        <translation>Action partially executed</translation>
    </message>
    <message>
        <source>View error Message</source>
        <translation>View error message</translation>
    </message>
    <message>
        <source>View Logs</source>
        <translation>View logs</translation>
    </message>
    <message>
        <source>Action Error Message</source>
        <translation>Action error message :</translation>
    </message>
</context>
<context>
    <name>KSUI::SequenceEntryResultModel</name>
    <message>
        <source>Execution Order</source>
        <translation>Execution order</translation>
    </message>
    <message>
        <source>Entry Type</source>
        <translation>Entry type</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>Entry Name</source>
        <translation>Entry name</translation>
    </message>
    <message>
        <source>Execution Status</source>
        <translation>Execution status</translation>
    </message>
</context>
<context>
    <name>KSUI::PageFactory</name>
    <message>
        <source>This page is not available in this version.</source>
        <translation>This page is not available in this version.</translation>
    </message>
</context>
<context>
    <name>KSUI::TableDataDialog</name>
    <message>
        <source>Number of lines displayed</source>
        <translation>Number of lines displayed</translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Validate</translation>
    </message>
</context>
<context>
    <name>KSUI::TableDataButton</name>
    <message>
        <source>Show the table's data</source>
        <translation>Show the table's data</translation>
    </message>
    <message>
        <source>Table data</source>
        <translation>Table data</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a table of the client database.</source>
        <translation>&quot;%1&quot; is not a table of the client database.</translation>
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
        <translation>Column</translation>
    </message>
</context>
<context>
    <name>KSUI::BaseEditActionWidget</name>
    <message>
        <source>Can Execute</source>
        <translation>Executable</translation>
    </message>
    <message>
        <source>Empty Action Name</source>
        <translation>Empty action name</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>SQL Timeout (min)</source>
        <translation>SQL Timeout (min)</translation>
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
        <translation>Attach questionnaire</translation>
    </message>
    <message>
        <source>Attach Histo</source>
        <translation>Attach history</translation>
    </message>
</context>
<context>
    <name>KSUI::CloseCampaignEditWidget</name>
    <message>
        <source>Send closure message</source>
        <translation>Send closure message</translation>
    </message>
    <message>
        <source>Attach Qst</source>
        <translation>Attach questionnaire</translation>
    </message>
    <message>
        <source>Attach Histo</source>
        <translation>Attach history</translation>
    </message>
</context>
<context>
    <name>KSUI::ExecuteSQlEditWidget</name>
    <message>
        <source>Empty SQL query</source>
        <translation>Empty SQL query</translation>
    </message>
</context>
<context>
    <name>KSUI::CDlgEditAction</name>
    <message>
        <source>New &quot;%1&quot; Action Configuration</source>
        <translation>New action %1 configuration</translation>
    </message>
    <message>
        <source>refresh database table list</source>
        <translation>Refresh database</translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Invalid configuration</translation>
    </message>
    <message>
        <source>Edit action : %1</source>
        <translation>Edit action : %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>We can only edit actions with a REAL type...</source>
        <translation>We can only edit actions with a REAL type...</translation>
    </message>
</context>
<context>
    <name>KSUI::ActionWidget</name>
    <message>
        <source>Edit action error</source>
        <translation>Edit action error</translation>
    </message>
    <message>
        <source>Are your sure about deleting action %1</source>
        <translation>Are your sure about deleting action %1 ?</translation>
    </message>
</context>
<context>
    <name>KSUI::CDlgSelectAction</name>
    <message>
        <source>New Action</source>
        <translation>New action</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>KSUI::CDlgSelectTrigger</name>
    <message>
        <source>New Trigger</source>
        <translation>New Trigger</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>KSUI::SelectLaunchActionDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SelectActionDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Choose action</translation>
    </message>
</context>
<context>
    <name>KS::SynchronizationInfoPage</name>
    <message>
        <source>Synchronization assistant</source>
        <translation>Synchroniization wizard</translation>
    </message>
    <message>
        <source>Synchronization_Assistant_Message</source>
        <translation>This assistant helps you synchronize data of your document with data from the project&apos;s database.&lt;br&gt;The assistant allows you to resolve conflicts between values already in the document and the values in the database. You can compare differences and select versions you want to keep in your document.</translation>
    </message>
</context>
<context>
    <name>KS::DualSheet</name>
    <message numerus="yes">
        <source>Conflict (%Ln)</source>
        <translation>
            <numerusform>Conflict (%Ln)</numerusform>
            <numerusform>Conflict (%Ln)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>New (%Ln)</source>
        <translation>
            <numerusform>New (%Ln)</numerusform>
            <numerusform>New (%Ln)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Accepted (%Ln)</source>
        <translation>
            <numerusform>Accepted (%Ln)</numerusform>
            <numerusform>Accepted (%Ln)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Rejected (%Ln)</source>
        <translation>
            <numerusform>Rejected (%Ln)</numerusform>
            <numerusform>Rejected (%Ln)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undecided (%Ln)</source>
        <translation>
            <numerusform>Undecided (%Ln)</numerusform>
            <numerusform>Undecided (%Ln)</numerusform>
        </translation>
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
        <translation>Preview</translation>
    </message>
    <message>
        <source>Redirect email to the following</source>
        <translation>Redirect all emails to</translation>
    </message>
    <message numerus="yes">
        <source>%n selected entity(ies)</source>
        <translation>
            <numerusform>%n selected entity</numerusform>
            <numerusform>%n selected entities</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Invalid configuration</translation>
    </message>
    <message>
        <source>Empty kernel</source>
        <translation>Empty kernel</translation>
    </message>
    <message>
        <source>No Messages</source>
        <translation>No messages</translation>
    </message>
    <message>
        <source>Edit message</source>
        <translation>Edit message</translation>
    </message>
    <message>
        <source>strKsNoGlobalRedirectAddr</source>
        <translation>Global redirection address missing</translation>
    </message>
    <message>
        <source>strKsInvalidRedirectAddr</source>
        <translation>Invalid global redirection address</translation>
    </message>
    <message>
        <source>strKsKernelNoSelected</source>
        <translation>No entity selected.</translation>
    </message>
    <message>
        <source>Statment Date</source>
        <translation>Statement date</translation>
    </message>
    <message>
        <source>Diagnostic mode</source>
        <translation>Execute in diagnostic mode</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>Encryption</translation>
    </message>
    <message>
        <source>strKsKernelNoDateArreteSelected</source>
        <translation>No statement date selected</translation>
    </message>
    <message>
        <source>strKsSysVarNotDelimited %1</source>
        <translation>System variable not delimited: %1</translation>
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
        <translation>Preview</translation>
    </message>
    <message>
        <source>Redirect email to the following</source>
        <translation>Redirect email to the following</translation>
    </message>
    <message numerus="yes">
        <source>%n selected entity(ies)</source>
        <translation>
            <numerusform>%n selected entity</numerusform>
            <numerusform>%n selected entities</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Invalid configuration</translation>
    </message>
    <message>
        <source>Empty kernel</source>
        <translation>Empty kernel</translation>
    </message>
    <message>
        <source>No Messages</source>
        <translation>No messages</translation>
    </message>
    <message>
        <source>Edit message</source>
        <translation>Edit message</translation>
    </message>
    <message>
        <source>strKsNoGlobalRedirectAddr</source>
        <translation>Global redirection address missing</translation>
    </message>
    <message>
        <source>strKsInvalidRedirectAddr</source>
        <translation>Invalid global redirection address</translation>
    </message>
    <message>
        <source>strKsKernelNoSelected</source>
        <translation>No entity selected.</translation>
    </message>
    <message>
        <source>strKsSysVarNotDelimited %1</source>
        <translation>System variable not delimited: %1.</translation>
    </message>
</context>
<context>
    <name>KSUI::LogonScope</name>
    <message>
        <source>This was read under another sign-in: nothing was sent.</source>
        <translation>This was read under another sign-in: nothing was sent.</translation>
    </message>
</context>
<context>
    <name>KSUI::MessageDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Message</translation>
    </message>
    <message numerus="yes">
        <source>Follow up (%Ln selected entities)</source>
        <translation>
            <numerusform>Follow up (%Ln selected entity)</numerusform>
            <numerusform>Follow up (%Ln selected entities)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KSUI::AxesSelectionDialog</name>
    <message>
        <source>Axes Selection</source>
        <translation>Axis selection</translation>
    </message>
</context>
<context>
    <name>KSUI::ModelFiltersModel</name>
    <message>
        <source>Model</source>
        <translation>Template</translation>
    </message>
</context>
<context>
    <name>KSUI::GroupRightsDialog</name>
    <message>
        <source>View Table</source>
        <translation>View table</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>Group rights</source>
        <translation>Group rights</translation>
    </message>
    <message>
        <source>Model filters</source>
        <translation>Model filters</translation>
    </message>
    <message>
        <source>Ajouter un groupe</source>
        <translation>Add a group</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Rename the group</source>
        <translation>Rename the group</translation>
    </message>
    <message>
        <source>Delete the group</source>
        <translation>Delete the group</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the group %1 ?</source>
        <translation>Are you sure you want to delete the group %1 ?</translation>
    </message>
    <message>
        <source>Group name :</source>
        <translation>Group name :</translation>
    </message>
    <message>
        <source>Invalid configuration</source>
        <translation>Invalid configuration</translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Invalid configuration</translation>
    </message>
    <message>
        <source>Group name can't be empty.</source>
        <translation>Group name can't be empty.</translation>
    </message>
    <message>
        <source>Group %1 already exists.</source>
        <translation>Group %1 already exists.</translation>
    </message>
    <message>
        <source>Le nom du groupe ne peut pas être vide</source>
        <translation>Group name cannot be empty</translation>
    </message>
    <message>
        <source>Le groupe %1 existe déjà.</source>
        <translation>Group %1 already exists.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Gestionnaire</source>
        <translation>Manager</translation>
    </message>
    <message>
        <source>Gestionnaire de suivi</source>
        <translation>Tracking manager</translation>
    </message>
    <message>
        <source>Répondant</source>
        <translation>Replier</translation>
    </message>
    <message>
        <source>Valideur</source>
        <translation>Validator</translation>
    </message>
    <message>
        <source>Visualiseur</source>
        <translation>Viewer</translation>
    </message>
</context>
<context>
    <name>KSUI::TableIntegrationDialog</name>
    <message>
        <source>Key Table Same Destination</source>
        <translation>Key table same destination</translation>
    </message>
    <message>
        <source>Pivot Table Same Intermediate</source>
        <translation>Pivot table same intermediate</translation>
    </message>
    <message>
        <source>Key Table Same Intermadiate</source>
        <translation>Key table same intermadiate</translation>
    </message>
</context>
<context>
    <name>KSUI::ColumnExportModel</name>
    <message>
        <source>&lt;Enter a value&gt;</source>
        <translation>&lt;Enter value&gt;</translation>
    </message>
    <message>
        <source>Column Name</source>
        <translation>Column name</translation>
    </message>
    <message>
        <source>Destination Column Name</source>
        <translation>Destination colum name</translation>
    </message>
</context>
<context>
    <name>KSUI::IntegrationCampaignEditWidget</name>
    <message>
        <source>Answer</source>
        <translation>Answers</translation>
    </message>
    <message>
        <source>Differential Integraton</source>
        <translation>Differential Integration</translation>
    </message>
    <message>
        <source>strKsDateArrete</source>
        <translation>Statement date</translation>
    </message>
    <message>
        <source>strKsEmptyCustomAxes</source>
        <translation>Empty custom axes</translation>
    </message>
    <message>
        <source>strKsPjRootPathMustBeAbsolute</source>
        <translation>File path must be absolute</translation>
    </message>
    <message>
        <source>strKsMustSelectDateArreteCol</source>
        <translation>You must select a statement date column</translation>
    </message>
    <message>
        <source>Custom Axes</source>
        <translation>Custom axes</translation>
    </message>
    <message>
        <source>Statement Date Table</source>
        <translation>Statement date table</translation>
    </message>
</context>
<context>
    <name>KSUI::KernelPanel</name>
    <message>
        <source>Link Axis</source>
        <translation>Link axis</translation>
    </message>
    <message>
        <source>strKsMustSelectCA</source>
        <translation>You must select an adress book</translation>
    </message>
    <message>
        <source>strKsMustSelectAxeEmail</source>
        <translation>You must select an email axis</translation>
    </message>
    <message>
        <source>strKsMustSelectRA</source>
        <translation>You must select an affectation rule</translation>
    </message>
    <message>
        <source>strKsMustSelectRALinkAddrBook</source>
        <translation>You must link an adress book to your affectation rule</translation>
    </message>
    <message>
        <source>strKsMustSelectAtLeastOneDiffusionAxis</source>
        <translation>You must select at least one diffusion axis</translation>
    </message>
    <message numerus="yes">
        <source>missing diffusion axis : %1</source>
        <translation>
            <numerusform>missing diffusion axis : %1</numerusform>
            <numerusform>missing diffusion axes : %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KSUI::CampaignDiffusionPanel</name>
    <message>
        <source>Blocking Customization Error</source>
        <translation>Blocking customization error</translation>
    </message>
    <message>
        <source>strKsMustSelectDateArreteCol</source>
        <translation>You must select a statement date column</translation>
    </message>
    <message numerus="yes">
        <source>missing visualization axis : %1</source>
        <translation>
            <numerusform>missing visualization axis : %1</numerusform>
            <numerusform>missing visualization axes : %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>missing validation axis : %1</source>
        <translation>
            <numerusform>missing validation axis : %1</numerusform>
            <numerusform>missing validation axes : %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Statment Date Table</source>
        <translation>Statement date column</translation>
    </message>
</context>
<context>
    <name>KSUI::StatementDateRow</name>
    <message>
        <source>Source Column</source>
        <translation>Source column</translation>
    </message>
</context>
<context>
    <name>KSUI::DeliveryOptionsPanel</name>
    <message>
        <source>Descending synchronization of inert patterns</source>
        <translation>Descending synchronization</translation>
    </message>
    <message>
        <source>Use the following Action</source>
        <translation>Use the following Action</translation>
    </message>
    <message>
        <source>Use the following Action</source>
        <comment>restitution</comment>
        <translation>Use the foloowing action</translation>
    </message>
</context>
<context>
    <name>KSUI::LaunchRestitutionEditWidget</name>
    <message>
        <source>Model Messages</source>
        <translation>Template messages</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionXlsEditWidget</name>
    <message>
        <source>Model Messages</source>
        <translation>Template messages</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionDiffusionPanel</name>
    <message>
        <source>Blocking Customization Error</source>
        <translation>Blocking customization error</translation>
    </message>
    <message>
        <source>strKsMustSelectDateArreteCol</source>
        <translation>You must select a statement date column.</translation>
    </message>
    <message>
        <source>Statment Date Table</source>
        <translation>Statment date table</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionQstDiffusionPanel</name>
    <message>
        <source>Blocking Customization Error</source>
        <translation>Blocking customization error</translation>
    </message>
    <message>
        <source>strKsMustSelectDateArreteCol</source>
        <translation>You must select a statement date column</translation>
    </message>
    <message>
        <source>Statment Date Table</source>
        <translation>Statment date table</translation>
    </message>
</context>
<context>
    <name>KSUI::MessagesListWidget</name>
    <message>
        <source>Create New Message</source>
        <translation>Create new message</translation>
    </message>
    <message>
        <source>Please select a model</source>
        <translation>Please select a template</translation>
    </message>
    <message>
        <source>This model has no message</source>
        <translation>This template has no message</translation>
    </message>
</context>
<context>
    <name>KSUI::MessageWidget</name>
    <message>
        <source>Edit Message</source>
        <translation>Edit message</translation>
    </message>
    <message>
        <source>Delete Message</source>
        <translation>Delete message</translation>
    </message>
    <message>
        <source>Are your sure about deleting message %1</source>
        <translation>Are your sure about deleting message %1 ?</translation>
    </message>
</context>
<context>
    <name>KS::TemplateDialog</name>
    <message>
        <source>Nouveau modèle</source>
        <translation>New template</translation>
    </message>
</context>
<context>
    <name>KSUI::AnswerItemWidget</name>
    <message>
        <source>UNKNOWN</source>
        <translation>Unkown</translation>
    </message>
    <message>
        <source>No comment</source>
        <translation>No comment</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Received on </source>
        <translation>Received on </translation>
    </message>
    <message>
        <source>Integrated on </source>
        <translation>Integrated on </translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Validate</translation>
    </message>
    <message>
        <source>Invalidate</source>
        <translation>Invalidate</translation>
    </message>
    <message>
        <source>Open to validate</source>
        <translation>Open to validate</translation>
    </message>
    <message>
        <source>Refused answer</source>
        <translation>Refused answer</translation>
    </message>
    <message>
        <source>Open draft</source>
        <translation>Open draft</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Clear validation status</source>
        <translation>Clear validation status</translation>
    </message>
    <message>
        <source>Delete answer</source>
        <translation>Delete answer</translation>
    </message>
    <message>
        <source>Accept answer</source>
        <translation>Accept answer</translation>
    </message>
    <message>
        <source>Open qstx</source>
        <translation>Open qstx</translation>
    </message>
    <message>
        <source>Open qstx and its answers</source>
        <translation>Open qstx and its answers</translation>
    </message>
    <message>
        <source>Close qstx</source>
        <translation>Close qstx</translation>
    </message>
    <message>
        <source>Close qstx and its answers</source>
        <translation>Close qstx and its answers</translation>
    </message>
    <message>
        <source>Do you really want to delete this answer?</source>
        <translation>Do you really want to delete this answer?</translation>
    </message>
    <message>
        <source>Error clearing validation status</source>
        <translation>Error clearing validation status</translation>
    </message>
    <message>
        <source>Error deleting answer</source>
        <translation>Error deleting answer</translation>
    </message>
    <message>
        <source>Error accepting answer</source>
        <translation>Error accepting answer</translation>
    </message>
    <message>
        <source>Draft opening</source>
        <translation>Open draft</translation>
    </message>
    <message>
        <source>You're about to open a draft which is not the last one created</source>
        <translation>You are about to open a draft which is not the latest created</translation>
    </message>
    <message>
        <source>Open last draft</source>
        <translation>Open latest draft</translation>
    </message>
    <message>
        <source>Open this draft</source>
        <translation>Open this draft</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Edit comment</source>
        <translation>Edit comment</translation>
    </message>
    <message>
        <source>Error editing validation comment</source>
        <translation>Error while editing  validation comment</translation>
    </message>
    <message>
        <source>Error editing comment</source>
        <translation>Error while editing comment</translation>
    </message>
    <message>
        <source>Error validating reply</source>
        <translation>Error validating reply</translation>
    </message>
    <message>
        <source>Error invalidating reply</source>
        <translation>Error invalidating reply</translation>
    </message>
</context>
<context>
    <name>KSUI::ChatItemWidget</name>
    <message>
        <source>Sent on </source>
        <translation>Sent on </translation>
    </message>
    <message>
        <source>Closed questionnaire</source>
        <translation>Closed questionnaire</translation>
    </message>
    <message>
        <source>Open the questionnaire</source>
        <translation>Open the questionnaire</translation>
    </message>
    <message>
        <source>Open qstx</source>
        <translation>Open qstx</translation>
    </message>
    <message>
        <source>Open qstx and its answers</source>
        <translation>Open qstx and its answers</translation>
    </message>
    <message>
        <source>Close qstx</source>
        <translation>Close qstx</translation>
    </message>
    <message>
        <source>Close qstx and its answers</source>
        <translation>Close qstx and its answers</translation>
    </message>
</context>
<context>
    <name>KSUI::ConversationCommands</name>
    <message>
        <source>Error getting qstx</source>
        <translation>Error while getting file</translation>
    </message>
    <message>
        <source>Error closing qstx</source>
        <translation>Error closing qstx</translation>
    </message>
    <message>
        <source>Error closing qstx and its answers</source>
        <translation>Error closing qstx and its answers</translation>
    </message>
    <message>
        <source>Error Opening qstx</source>
        <translation>Error Opening qstx</translation>
    </message>
    <message>
        <source>Error Opening qstx and its answers</source>
        <translation>Error Opening qstx and its answers</translation>
    </message>
</context>
<context>
    <name>KSUI::ConversationPopupFrame</name>
    <message>
        <source>Follow up message</source>
        <translation>Follow-up message</translation>
    </message>
    <message>
        <source>Users of the entity</source>
        <translation>Users of the entity</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Send custom follow up message to the entity</source>
        <translation>Send custom follow up message to the entity</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Attach Qst</source>
        <translation>Attach Qst</translation>
    </message>
    <message>
        <source>Error sending folluw up</source>
        <translation>Error while sending follow-up message</translation>
    </message>
    <message>
        <source>Empty follow up message</source>
        <translation>Empty follow-up message</translation>
    </message>
    <message>
        <source>Your custom follow up message is empty !</source>
        <translation>Your custom follow-up message must not be empty.</translation>
    </message>
    <message>
        <source>The model has no follow-up action.</source>
        <translation>The model has no follow-up action.</translation>
    </message>
    <message>
        <source>Action execution</source>
        <translation>Action execution</translation>
    </message>
    <message>
        <source>Action resulted in success</source>
        <translation>Action resulted in success</translation>
    </message>
    <message>
        <source>The follow-up action did not end successfully (status %1).</source>
        <translation>The follow-up action did not end successfully (status %1).</translation>
    </message>
</context>
<context>
    <name>KSUI::UserListWidget</name>
    <message>
        <source>Valideur</source>
        <translation>Validator</translation>
    </message>
    <message>
        <source>Gestionnaire</source>
        <translation>Manager</translation>
    </message>
    <message>
        <source>Développeur</source>
        <translation>Developer</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>Admin</translation>
    </message>
    <message>
        <source>Répondant</source>
        <translation>Respondent</translation>
    </message>
</context>
<context>
    <name>KSUI::UserRightsModelDialog</name>
    <message>
        <source>User models rights</source>
        <translation>User templates rights</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>KSUI::UserRightsMappingTableModel</name>
    <message>
        <source>Project</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>True</source>
        <translation>True</translation>
    </message>
    <message>
        <source>False</source>
        <translation>False</translation>
    </message>
</context>
<context>
    <name>KS::ImportInfoPage</name>
    <message>
        <source>Excel Import Assistant</source>
        <translation>Excel import wizard</translation>
    </message>
    <message>
        <source>Excel_Import_Assistant_Message</source>
        <translation>This wizard helps you to import data from an Excel spreadsheet.&lt;br&gt;In order to import data, your Excel spreadsheet must have been prepared beforehand: it must, in particular, contains a name area for each value you want to import. The simplest way to create an Excel spreadsheet compatible with your KS document is to export this document to Excel: the spreadsheet thus generated contains all necessary information and structures.&lt;br&gt;The wizard also allows you to resolve conflicts between the values already present in the KS document and the values in the Excel workbook that you want to import.</translation>
    </message>
</context>
<context>
    <name>KS::SummaryPage</name>
    <message numerus="yes">
        <source>%n invalid value(s)</source>
        <translation>
            <numerusform>%n invalid value</numerusform>
            <numerusform>%n invalid values</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KSUI::ActionsListWidget</name>
    <message>
        <source>This model has no action</source>
        <translation>This template has no action</translation>
    </message>
    <message>
        <source>Please select a model</source>
        <translation>Please select a template</translation>
    </message>
    <message>
        <source>Create New Action</source>
        <translation>Create new action</translation>
    </message>
</context>
<context>
    <name>KSUI::TriggersListWidget</name>
    <message>
        <source>Please select a model</source>
        <translation>Please select a template</translation>
    </message>
</context>
<context>
    <name>KSUI::TriggerWidget</name>
    <message>
        <source>Error (des)activacting trigger</source>
        <translation>Error (des)activating trigger</translation>
    </message>
    <message>
        <source>Delete trigger</source>
        <translation>Delete Trigger</translation>
    </message>
</context>
<context>
    <name>KSUI::TemplatesPage</name>
    <message>
        <source>This project has no model</source>
        <translation>This project has no template</translation>
    </message>
    <message>
        <source>Import New Template</source>
        <translation>Import new template</translation>
    </message>
    <message>
        <source>Please select a model</source>
        <translation>Please select a template</translation>
    </message>
</context>
<context>
    <name>KSUI::TemplateWidget</name>
    <message>
        <source>Go to last publication</source>
        <translation>Go to latest publication</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Answers</translation>
    </message>
    <message>
        <source>Export Template</source>
        <translation>Export template</translation>
    </message>
    <message>
        <source>Delete Template</source>
        <translation>Delete template</translation>
    </message>
    <message>
        <source>Are your sure about deleting template %1</source>
        <translation>Are your sure about deleting template %1 ?</translation>
    </message>
    <message numerus="yes">
        <source>Number of publication(s) : %Ln</source>
        <translation>
            <numerusform>Number of publications : %Ln</numerusform>
            <numerusform>Number of publications : %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Number of action(s) : %Ln</source>
        <translation>
            <numerusform>Number of actions : %Ln</numerusform>
            <numerusform>Number of actions : %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Number of message(s) : %Ln</source>
        <translation>
            <numerusform>Number of messages : %Ln</numerusform>
            <numerusform>Number of messages : %Ln</numerusform>
        </translation>
    </message>
    <message>
        <source>The template &quot;%1&quot; holds no file: there is nothing to export.</source>
        <translation>The template &quot;%1&quot; holds no file: there is nothing to export.</translation>
    </message>
</context>
<context>
    <name>KSUI::NotificationWidget</name>
    <message>
        <source>A new draft for the publication %1 with the following statement date %2 has been written.</source>
        <translation>A new draft for the publication %1 with  statement date %2 has been saved.</translation>
    </message>
    <message>
        <source>The publication %1 with the following statement date %2 has been closed</source>
        <translation>The publication %1 with statement date %2 has been closed.</translation>
    </message>
    <message>
        <source>A new restitution %1 with the following statement date %2 has been executed.</source>
        <translation>A new restitution %1 with statement date %2 has been executed.</translation>
    </message>
    <message>
        <source>Follow up</source>
        <translation>Follow-up</translation>
    </message>
    <message>
        <source>You've received a follow up for the publication %1 with the following statement date %2.</source>
        <translation>You have received a follow-up for the publication %1 with statement date %2.</translation>
    </message>
</context>
<context>
    <name>KSUI::SequenceEntryParamsEditDialog</name>
    <message>
        <source>Configure Entry</source>
        <translation>Configure entry</translation>
    </message>
</context>
<context>
    <name>KSUI::CombinedEditWidget</name>
    <message>
        <source>Statment Date Table</source>
        <translation>Statment date table</translation>
    </message>
    <message>
        <source>Source Column</source>
        <translation>Source column</translation>
    </message>
</context>
<context>
    <name>KSUI::OpenCloseQstEditWidget</name>
    <message>
        <source>Link Axis</source>
        <translation>Link axis</translation>
    </message>
    <message>
        <source>Statment Date Table</source>
        <translation>Statment date table</translation>
    </message>
    <message>
        <source>Source Column</source>
        <translation>Source column</translation>
    </message>
    <message>
        <source>strKsMustSelectCA</source>
        <translation>You must select an adress book</translation>
    </message>
    <message>
        <source>strKsMustSelectAxeEmail</source>
        <translation>You must select an email axis</translation>
    </message>
    <message>
        <source>strKsMustSelectRA</source>
        <translation>You must select an affectation rule</translation>
    </message>
    <message>
        <source>strKsMustSelectRALinkAddrBook</source>
        <translation>You must link an adress book to your affectation rule</translation>
    </message>
    <message>
        <source>strKsMustSelectAtLeastOneDiffusionAxis</source>
        <translation>You must select at least one diffusion axis</translation>
    </message>
</context>
<context>
    <name>KSUI::RemoveModelRight</name>
    <message>
        <source>Missing Source Table</source>
        <translation>Missing source table</translation>
    </message>
</context>
<context>
    <name>KSUI::UserCreationTab</name>
    <message>
        <source>User name column</source>
        <translation>Username column</translation>
    </message>
    <message>
        <source>Missing Source Table</source>
        <translation>Missing source table</translation>
    </message>
</context>
<context>
    <name>KSUI::CDlgEditTrigger</name>
    <message>
        <source>refresh database table list</source>
        <translation>Refresh database</translation>
    </message>
    <message>
        <source>Invalid Configuration</source>
        <translation>Invalid configuration</translation>
    </message>
    <message numerus="yes">
        <source>Unknown Action(s)</source>
        <translation>
            <numerusform>Unknown action</numerusform>
            <numerusform>Unknown actions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Unknown action for id(s) : %1</source>
        <translation>
            <numerusform>Unknown action with id : %1</numerusform>
            <numerusform>Unknown action with ids : %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KSUI::ActionsExecStatusesModel</name>
    <message>
        <source>Action Name</source>
        <translation>Action name</translation>
    </message>
    <message>
        <source>Statement Date</source>
        <translation>Statement date</translation>
    </message>
</context>
<context>
    <name>KSUI::ActionsExecStatusesWidget</name>
    <message>
        <source>Prévisualiser</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Voir l&apos;erreur</source>
        <translation>View error</translation>
    </message>
    <message>
        <source>Voir le journal</source>
        <translation>View log</translation>
    </message>
    <message>
        <source>Supprimer les lignes sélectionnées</source>
        <translation>Deleted selected rows</translation>
    </message>
    <message>
        <source>Delete action execution history</source>
        <translation>Delete action execution history.</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure about deleting these %Ln rows</source>
        <translation>
            <numerusform>Are you sure about deleting these %Ln rows</numerusform>
            <numerusform>Are you sure about deleting these %Ln rows</numerusform>
        </translation>
    </message>
    <message>
        <source>Action log retrieving failed</source>
        <translation>Action log retrieving failed.</translation>
    </message>
    <message>
        <source>Deleting action execution history failed</source>
        <translation>Deleting action execution history failed.</translation>
    </message>
</context>
<context>
    <name>KSUI::PreviewPage</name>
    <message numerus="yes">
        <source>%n file(s) generated</source>
        <translation>
            <numerusform>%n file generated</numerusform>
            <numerusform>%n files generated</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KSUI::PollingHistoryPage</name>
    <message>
        <source>Polling History</source>
        <translation>Polling history</translation>
    </message>
</context>
<context>
    <name>KSUI::PollingHistoryPageBase</name>
    <message>
        <source>Polling History</source>
        <translation>Polling history</translation>
    </message>
</context>
<context>
    <name>KSUI::PreviewTableModel</name>
    <message>
        <source>File name</source>
        <translation>Filename</translation>
    </message>
    <message>
        <source>Email Redirection</source>
        <translation>Email redirection</translation>
    </message>
</context>
<context>
    <name>KSUI::ProjectListPage</name>
    <message>
        <source>Create New Project</source>
        <translation>Create new project</translation>
    </message>
</context>
<context>
    <name>KSUI::ProjectWidget</name>
    <message>
        <source>Are you sur you want to delete this projet ?</source>
        <translation>Are you sure you want to delete this projet ?</translation>
    </message>
</context>
<context>
    <name>KSUI::PublicationCommands</name>
    <message>
        <source>The model has no follow-up action.</source>
        <translation>The model has no follow-up action.</translation>
    </message>
    <message>
        <source>Publication reponening</source>
        <translation>Publication reopening</translation>
    </message>
    <message>
        <source>The server did not close the publication.</source>
        <translation>The server did not close the publication.</translation>
    </message>
    <message>
        <source>The server did not reopen the publication.</source>
        <translation>The server did not reopen the publication.</translation>
    </message>
</context>
<context>
    <name>KSUI::PublicationRightPanel</name>
    <message>
        <source>&lt;b&gt;Last Publication Date:&lt;/b&gt;&lt;br&gt; %1</source>
        <translation>&lt;b&gt;Last publication date:&lt;/b&gt;&lt;br&gt; %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;Last Integration Date:&lt;/b&gt;&lt;br&gt; %1</source>
        <translation>&lt;b&gt;Last integration date:&lt;/b&gt;&lt;br&gt; %1</translation>
    </message>
</context>
<context>
    <name>KSUI::RestitutionPage</name>
    <message>
        <source>Publication reponening</source>
        <translation>Publication reopening</translation>
    </message>
    <message>
        <source>Publication closing</source>
        <translation>Publication closing</translation>
    </message>
    <message>
        <source>Are you sure about closing the publication ?</source>
        <translation>Are you sure about closing the publication ?</translation>
    </message>
</context>
<context>
    <name>KS::PatternSync</name>
    <message>
        <source>Pattern %1: the table holds %2 lines, but only %3 fit in the sheet</source>
        <translation>Pattern %1: the table holds %2 lines, but only %3 fit in the sheet</translation>
    </message>
</context>
<context>
    <name>KSUI::RepliesPage</name>
    <message>
        <source>Publication closing</source>
        <translation>Publication closing</translation>
    </message>
    <message>
        <source>Are you sure about closing the publication ?</source>
        <translation>Are you sure about closing the publication ?</translation>
    </message>
</context>
<context>
    <name>KSUI::ImportDialog</name>
    <message>
        <source>Choose templates to import</source>
        <translation>Choose templates to import</translation>
    </message>
</context>
<context>
    <name>KSUI::ImportChoiceDialog</name>
    <message>
        <source>Choose templates to import</source>
        <translation>Choose templates to import</translation>
    </message>
</context>
</TS>
