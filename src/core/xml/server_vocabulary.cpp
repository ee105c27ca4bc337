/*
 * Defines the shared QString constants that name elements, attributes and settings keys, so that
 * the whole program works with a single object per name. The header has to be included before the
 * definitions: its extern declarations give them external linkage, whereas a const at namespace
 * scope without one stays private to its unit, and other units would then fail to link.
 * QStringLiteral lays the characters out at compile time, so building a constant copies no text.
 * No constant is built from another, so the order of the groups has no effect on the values. A new
 * name needs a definition here and a matching declaration in the header.
 */
#include "core/xml/server_vocabulary.h"

namespace KS {
namespace XmlName {

// Settings keys kept in the same table
const QString Action = QStringLiteral("Action");
// The identifier can be renamed together with its uses, but the quoted text cannot change on its
// own: a key stored under the old text would no longer be found.
const QString RedirectionAddresses = QStringLiteral("RedirectionAddresses");
const QString Instance = QStringLiteral("Instance");
// InstanceList begins with the whole text of Instance, so a startsWith test for Instance accepts
// this key too. Compare the full text.
const QString InstanceList = QStringLiteral("InstanceList");
const QString DoNotShowGroup = QStringLiteral("DoNotShowGroup");
const QString DoNotShowExcelImport = QStringLiteral("DoNotShowExcelImport");
// Settings keys and XML names share one namespace, so a new key must not reuse an identifier from
// the groups below. The compiler rejects the second definition.
const QString DoNotShowSynchro = QStringLiteral("DoNotShowSynchro");

// Server value type names and markers
const QString SystemDecimal = QStringLiteral("System.Decimal");
// A dot cannot stand in a C++ identifier, so the constant drops it while the text keeps it. A
// value type written as "SystemDouble" does not match.
const QString SystemDouble = QStringLiteral("System.Double");
const QString SystemDateTime = QStringLiteral("System.DateTime");
// This is a text of four characters, not a null QString: isNull() and isEmpty() both return false
// for it. Code that has to recognise the marker must compare with this constant, and a lower-case
// "null" does not match.
const QString NullText = QStringLiteral("NULL");

// Command parameter documents
const QString Root = QStringLiteral("Root");
const QString ToDelete = QStringLiteral("ToDelete");
const QString ToAddOrUpdate = QStringLiteral("ToAddOrUpdate");
// ToUpdate is not contained in ToAddOrUpdate, where AddOr stands between To and Update. Code that
// handles both names needs two comparisons, since not even a substring test for one finds the
// other.
const QString ToUpdate = QStringLiteral("ToUpdate");
const QString DefaultMessages = QStringLiteral("DefaultMessages");
const QString ModelActions = QStringLiteral("ModelActions");
const QString ModelMessages = QStringLiteral("ModelMessages");
const QString ModelTriggers = QStringLiteral("ModelTriggers");
const QString ProjectName = QStringLiteral("ProjectName");
const QString SyncActId = QStringLiteral("SyncActId");
const QString Additional = QStringLiteral("Additional");
const QString Comment = QStringLiteral("Comment");
const QString Status = QStringLiteral("Status");
const QString List = QStringLiteral("List");
const QString Item = QStringLiteral("Item");

// Fields common to server objects
const QString Id = QStringLiteral("Id");
// The group headings do not limit where a constant may be used. Name serves wherever that exact
// text is the element or attribute name, and defining it again in a later group would not compile.
const QString Name = QStringLiteral("Name");
// Differs by case alone from the constant type in the compartments group. "Type" == "type" is
// false for QString, so picking the wrong one compiles and then matches nothing.
const QString Type = QStringLiteral("Type");
const QString Description = QStringLiteral("Description");
const QString Data = QStringLiteral("Data");
const QString CreateTimeStamp = QStringLiteral("CreateTimeStamp");
const QString CreateLogin = QStringLiteral("CreateLogin");
// The S of Stamp is a capital in each name of this table that ends this way, such as
// QueuedTimeStamp and FileTimeStamp. "UpdateTimestamp" would be a different name.
const QString UpdateTimeStamp = QStringLiteral("UpdateTimeStamp");
const QString UpdateLogin = QStringLiteral("UpdateLogin");

// Users and password policy
const QString Login = QStringLiteral("Login");
// Lastname and Firstname have a lower-case n, unlike ProjectName, ModelName and FileName.
// "LastName" would not match.
const QString Lastname = QStringLiteral("Lastname");
const QString Firstname = QStringLiteral("Firstname");
const QString Privilege = QStringLiteral("Privilege");
const QString Identifier = QStringLiteral("Identifier");
// Here the M is a capital, as in AxeEMail and AuthEMailRedirecting, while EmailNotifications and
// Emails have a small one. Copy the spelling of the exact constant rather than deriving it from a
// neighbour.
const QString EMail = QStringLiteral("EMail");
const QString Photo = QStringLiteral("Photo");
const QString CypheredPwd = QStringLiteral("CypheredPwd");
const QString CypheredInit = QStringLiteral("CypheredInit");
const QString MustChangePwd = QStringLiteral("MustChangePwd");
const QString UserRights = QStringLiteral("UserRights");
const QString RightsCount = QStringLiteral("RightsCount");
const QString IsGest = QStringLiteral("IsGest");
const QString Locked = QStringLiteral("Locked");
const QString EmailNotifications = QStringLiteral("EmailNotifications");
const QString DateLastLogin = QStringLiteral("DateLastLogin");
const QString NbLogins = QStringLiteral("NbLogins");
const QString UId = QStringLiteral("UId");
const QString PwdUsed = QStringLiteral("PwdUsed");
const QString PwdLenMin = QStringLiteral("PwdLenMin");
const QString PwdLenMax = QStringLiteral("PwdLenMax");
const QString PwdMinusCount = QStringLiteral("PwdMinusCount");
// PwdMajusCount and PwdMinusCount have the same length and differ only in their second and third
// letters after Pwd is removed, so a swapped pair is easy to overlook and still compiles.
const QString PwdMajusCount = QStringLiteral("PwdMajusCount");
const QString PwdNumCount = QStringLiteral("PwdNumCount");
const QString PwdSymbolCount = QStringLiteral("PwdSymbolCount");
const QString PwdChars = QStringLiteral("PwdChars");
const QString PwdSymbols = QStringLiteral("PwdSymbols");
const QString EnableLifeTime = QStringLiteral("EnableLifeTime");
const QString LifeTimeMinDays = QStringLiteral("LifeTimeMinDays");
const QString LifeTimeMaxDays = QStringLiteral("LifeTimeMaxDays");
const QString EnablePreviousPasswordsChecks = QStringLiteral("EnablePreviousPasswordsChecks");
// Passwords and Checks are both plural, as in EnablePreviousPasswordsChecks. This name is that one
// without Enable and with Count added, so a contains test for "PreviousPasswordsChecks" accepts
// both.
const QString PreviousPasswordsChecksCount = QStringLiteral("PreviousPasswordsChecksCount");
const QString PwdChecker = QStringLiteral("PwdChecker");
const QString PwdCheckerAdmin = QStringLiteral("PwdCheckerAdmin");

// Models
const QString Model = QStringLiteral("Model");
// Several pairs in this table differ by a final s alone, such as Model and Models, Group and
// Groups, Table and Tables, or Item and Items. Both halves of a pair compile in the same place, so
// check that letter first when code finds no element.
const QString Models = QStringLiteral("Models");
const QString MId = QStringLiteral("MId");
const QString BlobName = QStringLiteral("BlobName");
const QString Project = QStringLiteral("Project");
const QString ProjectId = QStringLiteral("ProjectId");
const QString PollSendFirst = QStringLiteral("PollSendFirst");
const QString PollSendNext = QStringLiteral("PollSendNext");
// Refus is spelled the same way in PollSendRefusQstClosed and RefusStatus. The spelling is part of
// the name, so correcting it here would stop the constant from matching documents that use it.
const QString PollSendRefusCampClosed = QStringLiteral("PollSendRefusCampClosed");
const QString PollSendRefusQstClosed = QStringLiteral("PollSendRefusQstClosed");
const QString UseAddrValidation = QStringLiteral("UseAddrValidation");
const QString Preview = QStringLiteral("Preview");
const QString ExcelName = QStringLiteral("ExcelName");
const QString Excel = QStringLiteral("Excel");
// Excel is a prefix of both ExcelName and ExcelTimeStamp. In a chain of startsWith tests, one for
// Excel placed first would take all three.
const QString ExcelTimeStamp = QStringLiteral("ExcelTimeStamp");
const QString FileTimeStamp = QStringLiteral("FileTimeStamp");
const QString NbPublications = QStringLiteral("NbPublications");
// Distinct from the general Name and from BlobName: an equality test for Name does not accept
// "ModelName", although endsWith would.
const QString ModelName = QStringLiteral("ModelName");

// Projects, publications and notifications
const QString ImageIndex = QStringLiteral("ImageIndex");
const QString NbTemplates = QStringLiteral("NbTemplates");
const QString NbActions = QStringLiteral("NbActions");
const QString HasManagerRights = QStringLiteral("HasManagerRights");
const QString Read = QStringLiteral("Read");
const QString DateReception = QStringLiteral("DateReception");
const QString Kernel = QStringLiteral("Kernel");
const QString NbQstRead = QStringLiteral("NbQstRead");
const QString Answer = QStringLiteral("Answer");

// Triggers
const QString TId = QStringLiteral("TId");
const QString Activated = QStringLiteral("Activated");
const QString Source = QStringLiteral("Source");
const QString TriggeredActions = QStringLiteral("TriggeredActions");
const QString DiffusionAxis = QStringLiteral("DiffusionAxis");

// Messages and model metadata
const QString Messages = QStringLiteral("Messages");
const QString Message = QStringLiteral("Message");
const QString Subject = QStringLiteral("Subject");
const QString To = QStringLiteral("To");
const QString CC = QStringLiteral("CC");
const QString BCC = QStringLiteral("BCC");
const QString ReplyTo = QStringLiteral("ReplyTo");
const QString ToOverride = QStringLiteral("ToOverride");
const QString Auto = QStringLiteral("Auto");
const QString BodyText = QStringLiteral("BodyText");
const QString HasPublishURL = QStringLiteral("HasPublishURL");
const QString HasPublishSetup = QStringLiteral("HasPublishSetup");
// The "to" between XLS and PDF is lower case, while both abbreviations are in capitals.
// "HasXLSToPDF" would be another name.
const QString HasXLStoPDF = QStringLiteral("HasXLStoPDF");
const QString ClientDatabase = QStringLiteral("ClientDatabase");
const QString MetaData = QStringLiteral("MetaData");
const QString Table = QStringLiteral("Table");
const QString Column = QStringLiteral("Column");

// Groups
const QString Group = QStringLiteral("Group");
const QString Groups = QStringLiteral("Groups");
const QString GId = QStringLiteral("GId");
const QString Rights = QStringLiteral("Rights");
const QString Default = QStringLiteral("Default");
const QString Filters = QStringLiteral("Filters");
const QString ItemFilter = QStringLiteral("ItemFilter");
const QString AxeFilterIdentifiant = QStringLiteral("AxeFilterIdentifiant");
// The table holds three spellings side by side: Axe as in AxeFilterIdentifiant, Axes as here, and
// Axis as a name of its own. They are separate texts, so do not bring them to one form.
const QString AxesFiltrants = QStringLiteral("AxesFiltrants");
const QString TableName = QStringLiteral("TableName");

// Replies and conversation items
const QString Columns = QStringLiteral("Columns");
const QString Idx = QStringLiteral("Idx");
const QString Ferlon = QStringLiteral("Ferlon");
const QString U = QStringLiteral("U");
const QString T = QStringLiteral("T");
const QString Lines = QStringLiteral("Lines");
const QString Entities = QStringLiteral("Entities");
const QString Emails = QStringLiteral("Emails");
const QString Axes = QStringLiteral("Axes");
const QString AId = QStringLiteral("AId");
const QString HasAnswers = QStringLiteral("HasAnswers");
const QString ValidationStatus = QStringLiteral("ValidationStatus");
const QString QId = QStringLiteral("QId");
const QString CId = QStringLiteral("CId");
const QString UserIdFrom = QStringLiteral("UserIdFrom");
const QString DateEnvoi = QStringLiteral("DateEnvoi");
// DateEnvoi is a prefix of this name. Only an equality test tells the two apart reliably; a
// startsWith test for DateEnvoi accepts both.
const QString DateEnvoiQst = QStringLiteral("DateEnvoiQst");
const QString ValidationTime = QStringLiteral("ValidationTime");
const QString ValidationComment = QStringLiteral("ValidationComment");
const QString Validator = QStringLiteral("Validator");
const QString RefusStatus = QStringLiteral("RefusStatus");
const QString EffAddr = QStringLiteral("EffAddr");
const QString FileName = QStringLiteral("FileName");

// Action log
const QString Text = QStringLiteral("Text");

// Actions, action configurations, execution items and kernel values
const QString NonExec = QStringLiteral("NonExec");
const QString Visible = QStringLiteral("Visible");
const QString AutoSelect = QStringLiteral("AutoSelect");
const QString AutoSelectNoAnswers = QStringLiteral("AutoSelectNoAnswers");
const QString AutoSelectPending = QStringLiteral("AutoSelectPending");
// AutoSelect is a prefix of AutoSelectNoAnswers, AutoSelectPending and this name. Four equality
// tests can run in any order, whereas prefix tests would have to try the longer names first.
const QString AutoSelectInvalidated = QStringLiteral("AutoSelectInvalidated");
const QString DiagMode = QStringLiteral("DiagMode");
const QString DoSign = QStringLiteral("DoSign");
const QString DoCryptAnswer = QStringLiteral("DoCryptAnswer");
const QString GlobalRedirAddr = QStringLiteral("GlobalRedirAddr");
const QString IdList = QStringLiteral("IdList");
const QString AttachName = QStringLiteral("AttachName");
const QString Items = QStringLiteral("Items");
const QString KernelCols = QStringLiteral("KernelCols");
const QString CertAvailable = QStringLiteral("CertAvailable");
const QString Restitution = QStringLiteral("Restitution");
const QString Params = QStringLiteral("Params");
const QString AttachQst = QStringLiteral("AttachQst");
const QString DoSendMessage = QStringLiteral("DoSendMessage");
const QString AttachHisto = QStringLiteral("AttachHisto");
const QString AuthEMailRedirecting = QStringLiteral("AuthEMailRedirecting");
const QString AddressBook = QStringLiteral("AddressBook");
const QString AffectationRuleTable = QStringLiteral("AffectationRuleTable");
const QString TaggedQstName = QStringLiteral("TaggedQstName");
const QString PublicationFlags = QStringLiteral("PublicationFlags");
const QString PersoErrorAsErrors = QStringLiteral("PersoErrorAsErrors");
const QString AuthentMode = QStringLiteral("AuthentMode");
const QString AddValidationAxes = QStringLiteral("AddValidationAxes");
const QString AddVisualizationAxes = QStringLiteral("AddVisualizationAxes");
const QString DateArrete = QStringLiteral("DateArrete");
const QString Mode = QStringLiteral("Mode");
const QString UseValidationAxes = QStringLiteral("UseValidationAxes");
const QString ExportQstSentWithoutAnswer = QStringLiteral("ExportQstSentWithoutAnswer");
const QString FerlonColumns = QStringLiteral("FerlonColumns");
// Ferlon, FerlonColumn and FerlonColumns are three names that each extend the one before, by
// Column and then by s.
const QString FerlonColumn = QStringLiteral("FerlonColumn");
const QString RootPath = QStringLiteral("RootPath");
const QString PurgePath = QStringLiteral("PurgePath");
const QString AddDateArreteToPath = QStringLiteral("AddDateArreteToPath");
const QString AddActionNameToPath = QStringLiteral("AddActionNameToPath");
const QString ExportParams = QStringLiteral("ExportParams");
const QString PjParams = QStringLiteral("PjParams");
const QString Differential = QStringLiteral("Differential");
const QString DoSendMails = QStringLiteral("DoSendMails");
const QString DoWriteFiles = QStringLiteral("DoWriteFiles");
const QString DoZipFiles = QStringLiteral("DoZipFiles");
// Independent of DoZipFiles: Copied stands in the middle, so neither text contains the other and
// each one needs its own lookup.
const QString DoZipCopiedFiles = QStringLiteral("DoZipCopiedFiles");
const QString SQL = QStringLiteral("SQL");
const QString SheetName = QStringLiteral("SheetName");
const QString QuotePlusMinusStrings = QStringLiteral("QuotePlusMinusStrings");
const QString FullGeneratedFilesPath = QStringLiteral("FullGeneratedFilesPath");
const QString Format = QStringLiteral("Format");
const QString Tables = QStringLiteral("Tables");
const QString CommandTimeout = QStringLiteral("CommandTimeout");
const QString ActType = QStringLiteral("ActType");
const QString QueuedTimeStamp = QStringLiteral("QueuedTimeStamp");
const QString StartTimeStamp = QStringLiteral("StartTimeStamp");
const QString EndTimeStamp = QStringLiteral("EndTimeStamp");
const QString PreparedTimeStamp = QStringLiteral("PreparedTimeStamp");
const QString ACSId = QStringLiteral("ACSId");
const QString ErrorText = QStringLiteral("ErrorText");
const QString ErrorCode = QStringLiteral("ErrorCode");
const QString HasWarning = QStringLiteral("HasWarning");
const QString UserCreation = QStringLiteral("UserCreation");
const QString UserRemoveAnswerRight = QStringLiteral("UserRemoveAnswerRight");
const QString Close = QStringLiteral("Close");
const QString PastAndFuture = QStringLiteral("PastAndFuture");
const QString VS = QStringLiteral("VS");
const QString E = QStringLiteral("E");
const QString LCST = QStringLiteral("LCST");
// LCS is the first three characters of LCST, so code that cuts a name to three characters can no
// longer tell them apart: left(3) of "LCST" gives "LCS".
const QString LCS = QStringLiteral("LCS");
const QString C = QStringLiteral("C");
const QString N = QStringLiteral("N");
const QString V = QStringLiteral("V");

// Compartments and their tables
const QString Compartments = QStringLiteral("Compartments");
const QString Compartment = QStringLiteral("Compartment");
const QString Axis = QStringLiteral("Axis");
const QString PB = QStringLiteral("PB");
const QString MO = QStringLiteral("MO");
const QString TR = QStringLiteral("TR");
const QString Sync = QStringLiteral("Sync");
const QString CannotHaveTable = QStringLiteral("CannotHaveTable");
const QString AxeLinkAddrBook = QStringLiteral("AxeLinkAddrBook");
const QString AxeEMail = QStringLiteral("AxeEMail");
const QString eef = QStringLiteral("eef");
// Both this name and eef begin with a lower-case e, unlike most of the table. "EefString" would
// not match.
const QString eefString = QStringLiteral("eefString");
const QString PurgeData = QStringLiteral("PurgeData");
const QString IntermediateTableName = QStringLiteral("IntermediateTableName");
const QString IntermediateViewName = QStringLiteral("IntermediateViewName");
const QString KeyTableName = QStringLiteral("KeyTableName");
const QString Sorting = QStringLiteral("Sorting");
const QString Direction = QStringLiteral("Direction");
// Sort is also the start of Sorting, and both are names in this group, so a prefix test for Sort
// accepts the longer one as well.
const QString Sort = QStringLiteral("Sort");
const QString Integration = QStringLiteral("Integration");
const QString type = QStringLiteral("type");
// The lower-case counterpart of Idx in the replies group. Code must take the constant whose case
// the document uses, since neither matches the other.
const QString idx = QStringLiteral("idx");
const QString UseLastResponseAxes = QStringLiteral("UseLastResponseAxes");
const QString NewRecordsOnly = QStringLiteral("NewRecordsOnly");
const QString AddDataForNonExistingKeys = QStringLiteral("AddDataForNonExistingKeys");
const QString KeyAxes = QStringLiteral("KeyAxes");
// UpdateAxes, KeyAxes and UseLastResponseAxes all end with the text of Axes, so an endsWith test
// for Axes cannot replace comparing the full name.
const QString UpdateAxes = QStringLiteral("UpdateAxes");

// Separator of lists kept in one text
const QString ListSeparator = QStringLiteral(";");

} // namespace XmlName
} // namespace KS
