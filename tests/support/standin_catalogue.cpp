/*
 * Holds canned server replies as one table from command code to raw reply bytes. A reply is a line
 * of tab-separated fields that starts with OK, mostly followed by numbers, an XML fragment or
 * both. The larger replies used under several codes are constants, and the table copies them in.
 * The entries describe one small world and refer to each other by id: project 1 owns model 10, and
 * the notification, the group rights, the import list and the model view name that same model.
 * Changing an id or a name in one entry therefore means changing it in the others.
 */
#include "standin_catalogue.h"

namespace KSTest {

namespace {
// The 2 after OK matches the two Project elements, so a project added here needs the number raised
// too. The second project leaves out NbTemplates, which gives the client a list where that element
// is present once and absent once. Codes 1115 and 1125 both send this text.
const QByteArray kProjects =
    "OK\t2\t<Projects>"
    "<Project><Id>1</Id><Name>Customer survey</Name><NbTemplates>1</NbTemplates></Project>"
    "<Project><Id>2</Id><Name>Staff survey</Name></Project></Projects>";
// ProjectId 1 has to name a project of kProjects, or the model would hang under a project the
// client was never told about. Codes 1122 and 1126 share it.
const QByteArray kModels = "OK\t1\t<Models><Model><MId>10</MId><Name>Satisfaction 2024</Name>"
                           "<ProjectId>1</ProjectId><Type>0</Type></Model></Models>";
// One file answers six codes, 1059 among the actions and 1027, 1102, 1044, 1103 and 1133 among the
// views, so a change to its name or data shows in all of them.
const QByteArray kFile =
    "OK\t<File><BlobName>answer.qstx</BlobName><Data>UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==</Data></File>";
} // namespace

// The result is a plain list of pairs, which would accept the same code twice without complaint.
// Each code stands here once, so look for it before adding an entry. The number after OK is not
// always a count of elements: 1124 and 1127 send 1 before an empty element.
const QList<QPair<int, QByteArray>>& replyCatalogue()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The constants above are initialised at program start, so a static initialiser in
    // another file must not call this, as it could copy them while they are still empty.
    static const QList<QPair<int, QByteArray>> replies = {
        // Lists of the cache, both codes of each privilege pair.
        {1115, kProjects},
        {1125, kProjects},
        {1122, kModels},
        {1126, kModels},
        {1124, "OK\t1\t<Publications/>"},
        {1127, "OK\t1\t<Publications/>"},
        {1123, "OK\t0\t<Actions/>"},
        {1024, "OK\t0\t<Actions/>"},
        {1150, "OK\t0\t<Triggers/>"},
        {1050, "OK\t1\t<Messages><Message><Id>30</Id><Name>Invitation</Name></Message></Messages>"},
        {1108, "OK\t1\t<Notifications><Notification><Id>40</Id><Type>1</Type><Read>0</Read>"
               "<CreateTimeStamp>2024-05-01T09:00:00</CreateTimeStamp><MId>10</MId><ProjectId>1</ProjectId>"
               "<ModelName>Satisfaction 2024</ModelName></Notification></Notifications>"},
        // Other lists.
        {1060, "OK\t1\t<Users><Item><UId>5</UId><Login>jdoe</Login><Firstname>Jo</Firstname><Lastname>Doe</"
               "Lastname>"
               "<EMail>jo@example.org</EMail><Privilege>4</Privilege></Item></Users>"},
        {1066, "OK\t1\t<Groups><Default/><Groups><Group GId=\"1\" Rights=\"1\" "
               "Privilege=\"2\"><Name>Managers</Name>"
               "</Group></Groups><Models><Model MId=\"10\" ProjectId=\"1\" Type=\"0\">Satisfaction "
               "2024</Model></Models>"
               "</Groups>"},
        {1077, "OK\t1\t<Pollings><Polling><Id>1</Id><StartTimeStamp>2024-05-01T08:00:00</StartTimeStamp>"
               "<EndTimeStamp>2024-05-01T08:01:00</EndTimeStamp><Status>2</Status></Polling></Pollings>"},
        {1040, "OK\t0\t0\t<Replies><Columns/><Lines/><Entities/></Replies>"},
        {1128, "OK\t0\t0\t<Replies><Columns/><Lines/><Entities/></Replies>"},
        {1132, "OK\t0\t0\t<Restitutions/>"},
        {1137, "OK\t0\t<Statuses/>"},
        {1148, "OK\t0\t<Axes/>"},
        // Answers, validation and account.
        {1041, "OK"},
        {1042, "OK"},
        {1153, "OK"},
        {1070, "OK"},
        {1082, "OK"},
        {1151, "OK"},
        {1046, "OK\t1"},
        // Status of a polling run: 2, ended (4 would mean still running).
        {16, "OK\t2"},
        {1071, "OK"},
        {1109, "OK"},
        {1110, "OK"},
        {1134, "OK"},
        {1121, "OK\t1\t1\t0\t2024-05-01"},
        {1141, "OK\t1\t<Users><Item><EMail>jo@example.org</EMail><Privilege>4</Privilege></Item></Users>"},
        {1105, "OK\t1\t<Policy><PwdUsed>0</PwdUsed></Policy>"},
        {1101, "OK"},
        {1138, "OK"},
        {1140, "OK"},
        {1129, "OK"},
        {1139, "OK"},
        {1049, "OK\t2\t<R><Table><Column Name=\"Id\" Type=\"System.Int32\"/>"
               "<Column Name=\"City\" Type=\"System.String\"/></Table>"
               "<Lines><L><C>1</C><C>Lyon</C></L><L><C>2</C><C N=\"1\"/></L></Lines></R>"},
        {1048, "OK\t1\t<Sql>U0VMRUNUIDE=</Sql>"},
        // Export and import.
        {1073, "OK\t<File><BlobName>models.ksexport</BlobName><Data>a3NleHBvcnQ=</Data></File>"},
        {1045, "OK\t1\t<Models><Model MId=\"10\" Type=\"0\" ProjectId=\"1\" ProjectName=\"Customer survey\">"
               "Satisfaction 2024</Model></Models>"},
        {1074, "OK"},
        // Actions.
        {1034, "OK\t<Prepare/>"},
        {1026, "OK\t77"},
        {1053, "OK\t2\t0\t0\t"},
        {1058, "OK\t<Preview><Items/></Preview>"},
        {1059, kFile},
        {1056, "OK"},
        {1057, "OK"},
        {1032, "OK\t1\t<MetaData/>"},
        {1051, "OK\t0"},
        {1089, "OK"},
        {1135, "OK\t2\t<Tables><Table Type=\"1\"><Name>Sales</Name><Column Name=\"Id\" Type=\"int\"/>"
               "<Column Name=\"City\" Type=\"nvarchar\"/></Table>"
               "<Table Type=\"2\"><Name>SalesByCity</Name><Column Name=\"City\" Type=\"nvarchar\"/></Table>"
               "</Tables>"},
        // Inserts, edits and deletions.
        {1116, "OK"},
        {1117, "OK"},
        {1025, "OK"},
        {1035, "OK"},
        {1096, "OK"},
        {1093, "OK"},
        {1033, "OK"},
        {1036, "OK"},
        {1062, "OK"},
        {1064, "OK"},
        {1065, "OK"},
        {1067, "OK"},
        {1145, "OK"},
        {1146, "OK"},
        {1147, "OK"},
        {1136, "OK"},
        {1072, "OK"},
        {1107, "OK"},
        {1106, "OK"},
        {1118, "OK"},
        {1031, "OK"},
        {1095, "OK"},
        {1038, "OK"},
        {1144, "OK"},
        {1063, "OK"},
        {1152, "OK"},
        {1076, "OK"},
        {1055, "OK"},
        {1078, "OK"},
        {1069, "OK"},
        {1054, "OK"},
        {1075, "OK"},
        // Views.
        {1027, kFile},
        {1102, kFile},
        {1044, kFile},
        {1103, kFile},
        {1133, kFile},
        {1037, "OK\t1\t<ActionDef/>"},
        {1097, "OK\t<Model><MId>10</MId><Name>Satisfaction 2024</Name></Model>"},
        {1061, "OK\t1\t<Rights><Models/><Groups/><UserRights/></Rights>"},
        {1143, "OK\t1\t<Trigger/>"},
        {1052, "OK\t<Log><Text/></Log>"},
        {1079, "OK\t<Log><Text/></Log>"},
    };
    return replies;
}

} // namespace KSTest
