/*
 * Declares the shared names without defining them, so that a unit including this header refers to
 * the one object built in server_vocabulary.cpp instead of making its own copy. A declaration left
 * without a definition still compiles and fails at link time once something uses it. The values
 * are not visible here, so they cannot serve in constant expressions, and changing a text
 * recompiles that one source file only. ListSeparator is no document name: splitting "a;b;" on it
 * with the default behaviour of QString::split gives three parts, the last of them empty.
 */
#pragma once

#include <QString>

// Names of the server XML documents (elements and attributes), with a few settings
// keys, the server's value type names and the list separator. Readers and writers
// refer to these constants, never to their own copies of the literal; names compare
// case-sensitively. One constant per distinct text, named after the text itself
// ("System.Decimal" is SystemDecimal, "NULL" is NullText, ";" is ListSeparator).
// They are built before main() runs: do not read them from other static initialisers.
namespace KS {
namespace XmlName {

// Settings keys kept in the same table
extern const QString Action;
// The const makes the compiler refuse an assignment. A caller that needs a changed text takes a
// copy, which shares the characters until its first write and then detaches, leaving the constant
// as it was.
extern const QString RedirectionAddresses;
extern const QString Instance;
extern const QString InstanceList;
extern const QString DoNotShowGroup;
extern const QString DoNotShowExcelImport;
extern const QString DoNotShowSynchro;

// Server value type names and markers
extern const QString SystemDecimal;
extern const QString SystemDouble;
extern const QString SystemDateTime;
extern const QString NullText;

// Command parameter documents
extern const QString Root;
// A lookup table built from these names at namespace scope in another unit may run before they are
// constructed. Build it as a static inside a function instead, so that it is filled on the first
// call, after main() has started.
extern const QString ToDelete;
extern const QString ToAddOrUpdate;
extern const QString ToUpdate;
extern const QString DefaultMessages;
extern const QString ModelActions;
extern const QString ModelMessages;
extern const QString ModelTriggers;
extern const QString ProjectName;
extern const QString SyncActId;
extern const QString Additional;
extern const QString Comment;
// The X11 header Xlib.h defines Status as a macro. In a unit that needs both, include this header
// first, or the preprocessor rewrites this declaration; later uses of the name need the macro
// undefined.
extern const QString Status;
extern const QString List;
extern const QString Item;

// Fields common to server objects
extern const QString Id;
extern const QString Name;
// Inside a class that has its own member called Type, the plain name finds that member even under
// a using directive. XmlName::Type reaches the constant in either case.
extern const QString Type;
extern const QString Description;
extern const QString Data;
extern const QString CreateTimeStamp;
extern const QString CreateLogin;
extern const QString UpdateTimeStamp;
extern const QString UpdateLogin;

// Users and password policy
extern const QString Login;
extern const QString Lastname;
extern const QString Firstname;
extern const QString Privilege;
extern const QString Identifier;
extern const QString EMail;
extern const QString Photo;
extern const QString CypheredPwd;
extern const QString CypheredInit;
extern const QString MustChangePwd;
extern const QString UserRights;
extern const QString RightsCount;
extern const QString IsGest;
extern const QString Locked;
extern const QString EmailNotifications;
extern const QString DateLastLogin;
extern const QString NbLogins;
extern const QString UId;
extern const QString PwdUsed;
extern const QString PwdLenMin;
extern const QString PwdLenMax;
extern const QString PwdMinusCount;
extern const QString PwdMajusCount;
extern const QString PwdNumCount;
extern const QString PwdSymbolCount;
extern const QString PwdChars;
extern const QString PwdSymbols;
extern const QString EnableLifeTime;
extern const QString LifeTimeMinDays;
extern const QString LifeTimeMaxDays;
extern const QString EnablePreviousPasswordsChecks;
extern const QString PreviousPasswordsChecksCount;
extern const QString PwdChecker;
extern const QString PwdCheckerAdmin;

// Models
extern const QString Model;
extern const QString Models;
extern const QString MId;
extern const QString BlobName;
// KS::Project also appears as a type in the usage example of sax_reader.h. A using directive for
// XmlName inside KS would make a plain Project ambiguous between the two, so qualify the constant.
extern const QString Project;
extern const QString ProjectId;
extern const QString PollSendFirst;
extern const QString PollSendNext;
extern const QString PollSendRefusCampClosed;
extern const QString PollSendRefusQstClosed;
extern const QString UseAddrValidation;
extern const QString Preview;
extern const QString ExcelName;
extern const QString Excel;
extern const QString ExcelTimeStamp;
extern const QString FileTimeStamp;
extern const QString NbPublications;
extern const QString ModelName;

// Projects, publications and notifications
extern const QString ImageIndex;
extern const QString NbTemplates;
extern const QString NbActions;
extern const QString HasManagerRights;
extern const QString Read;
extern const QString DateReception;
extern const QString Kernel;
extern const QString NbQstRead;
extern const QString Answer;

// Triggers
extern const QString TId;
extern const QString Activated;
extern const QString Source;
extern const QString TriggeredActions;
extern const QString DiffusionAxis;

// Messages and model metadata
extern const QString Messages;
extern const QString Message;
extern const QString Subject;
extern const QString To;
extern const QString CC;
extern const QString BCC;
extern const QString ReplyTo;
extern const QString ToOverride;
extern const QString Auto;
extern const QString BodyText;
extern const QString HasPublishURL;
extern const QString HasPublishSetup;
extern const QString HasXLStoPDF;
extern const QString ClientDatabase;
extern const QString MetaData;
extern const QString Table;
extern const QString Column;

// Groups
extern const QString Group;
extern const QString Groups;
extern const QString GId;
extern const QString Rights;
// Valid as an identifier only because of its capital letter, since default is a C++ keyword. A
// constant for a lower-case "default" would need a different name, as NullText has.
extern const QString Default;
extern const QString Filters;
extern const QString ItemFilter;
extern const QString AxeFilterIdentifiant;
extern const QString AxesFiltrants;
extern const QString TableName;

// Replies and conversation items
extern const QString Columns;
extern const QString Idx;
extern const QString Ferlon;
extern const QString U;
// Inside a template whose parameter is called T, such as CSimpleXmlReader, the plain name means
// the parameter. The constant has to be written XmlName::T there.
extern const QString T;
extern const QString Lines;
extern const QString Entities;
extern const QString Emails;
extern const QString Axes;
extern const QString AId;
extern const QString HasAnswers;
extern const QString ValidationStatus;
extern const QString QId;
extern const QString CId;
extern const QString UserIdFrom;
extern const QString DateEnvoi;
extern const QString DateEnvoiQst;
extern const QString ValidationTime;
extern const QString ValidationComment;
extern const QString Validator;
extern const QString RefusStatus;
extern const QString EffAddr;
extern const QString FileName;

// Action log
extern const QString Text;

// Actions, action configurations, execution items and kernel values
extern const QString NonExec;
extern const QString Visible;
extern const QString AutoSelect;
extern const QString AutoSelectNoAnswers;
extern const QString AutoSelectPending;
extern const QString AutoSelectInvalidated;
extern const QString DiagMode;
extern const QString DoSign;
extern const QString DoCryptAnswer;
extern const QString GlobalRedirAddr;
extern const QString IdList;
extern const QString AttachName;
extern const QString Items;
extern const QString KernelCols;
extern const QString CertAvailable;
extern const QString Restitution;
extern const QString Params;
extern const QString AttachQst;
extern const QString DoSendMessage;
extern const QString AttachHisto;
extern const QString AuthEMailRedirecting;
extern const QString AddressBook;
extern const QString AffectationRuleTable;
extern const QString TaggedQstName;
extern const QString PublicationFlags;
extern const QString PersoErrorAsErrors;
extern const QString AuthentMode;
extern const QString AddValidationAxes;
extern const QString AddVisualizationAxes;
extern const QString DateArrete;
extern const QString Mode;
extern const QString UseValidationAxes;
extern const QString ExportQstSentWithoutAnswer;
extern const QString FerlonColumns;
extern const QString FerlonColumn;
extern const QString RootPath;
extern const QString PurgePath;
extern const QString AddDateArreteToPath;
extern const QString AddActionNameToPath;
extern const QString ExportParams;
extern const QString PjParams;
extern const QString Differential;
extern const QString DoSendMails;
extern const QString DoWriteFiles;
extern const QString DoZipFiles;
extern const QString DoZipCopiedFiles;
extern const QString SQL;
extern const QString SheetName;
extern const QString QuotePlusMinusStrings;
extern const QString FullGeneratedFilesPath;
extern const QString Format;
extern const QString Tables;
extern const QString CommandTimeout;
extern const QString ActType;
extern const QString QueuedTimeStamp;
extern const QString StartTimeStamp;
extern const QString EndTimeStamp;
extern const QString PreparedTimeStamp;
extern const QString ACSId;
extern const QString ErrorText;
// A QString cannot be a case label, so code that branches on these names uses a chain of equality
// tests or a hash keyed by the constants. In a chain, order does not matter, because no two
// constants hold the same text.
extern const QString ErrorCode;
extern const QString HasWarning;
extern const QString UserCreation;
extern const QString UserRemoveAnswerRight;
extern const QString Close;
extern const QString PastAndFuture;
extern const QString VS;
extern const QString E;
extern const QString LCST;
extern const QString LCS;
extern const QString C;
extern const QString N;
// A parameter or loop variable with the same single letter hides a constant like this one without
// an error, and the comparison then uses the local value. Keep the XmlName:: prefix on the short
// names.
extern const QString V;

// Compartments and their tables
extern const QString Compartments;
extern const QString Compartment;
extern const QString Axis;
extern const QString PB;
extern const QString MO;
extern const QString TR;
extern const QString Sync;
extern const QString CannotHaveTable;
extern const QString AxeLinkAddrBook;
extern const QString AxeEMail;
extern const QString eef;
extern const QString eefString;
extern const QString PurgeData;
extern const QString IntermediateTableName;
extern const QString IntermediateViewName;
extern const QString KeyTableName;
extern const QString Sorting;
extern const QString Direction;
extern const QString Sort;
extern const QString Integration;
// Can stand beside Type because C++ identifiers are case-sensitive. A search or rename that
// ignores case hits both, so use an exact match when changing either.
extern const QString type;
extern const QString idx;
extern const QString UseLastResponseAxes;
extern const QString NewRecordsOnly;
extern const QString AddDataForNonExistingKeys;
extern const QString KeyAxes;
// The declarations follow the same groups and order as the definitions. The language does not
// require it, but keeping the two lists parallel makes an entry present in only one of them easy
// to spot.
extern const QString UpdateAxes;

// Separator of lists kept in one text
extern const QString ListSeparator;

} // namespace XmlName
} // namespace KS
