/*
 * Checks how action configurations travel between XML and memory. The usual path is to create an
 * action through its factory, parse a literal document into a tree, let the configuration read it,
 * then compare fields or the text written back. Several tests read more than once into the same
 * object, because what a second reading keeps, empties or replaces is part of the expected
 * behaviour. Reference checks depend on the client tables in the metadata, so those have to be
 * loaded before a reading. Messages go to one shared error manager, which is installed for the
 * whole run and drained between tests.
 */
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/xml/xml_writer.h"
#include "model/action/action_config.h"
#include "model/action/ks_action.h"
#include "model/action/sequence_entry.h"
#include "support/xml_tree.h"

#include <QMutex>
#include <QtTest>

#include <memory>

using KSTest::parseTree;

namespace {

// The text must have exactly the length of what the writer puts first, because written() cuts by
// this size without comparing the characters. One byte more or less would shift every expected
// document.
const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The configuration as the insert and edit commands write it, without the declaration.
QByteArray written(const KS::IActionConfig& config)
{
    // The writer exists for the duration of the lambda; the complete text comes back afterwards,
    // with the declaration still in front.
    return KSTest::writtenXml([&](KS::CXmlWriter& writer) {
               // The element is opened here and not by the configuration, which adds the
               // CommandTimeout attribute and the children. An attribute needs a start tag that is
               // still open, so nothing may be written between this call and config.write().
               writer.writeStartElement("Action");
               config.write(writer);
               writer.writeEndElement();
           })
        .mid(declaration.size());
}

// Two small tables that the reference checks run against: Sales with Amount and Day, People with
// Mail. Tests count on these exact names, for instance Sales/Day is accepted and Sales/Missing is
// refused.
std::vector<KS::Table> clientTables()
{
    std::vector<KS::Table> tables;
    // The parsed tree is a temporary that lives until the end of this statement, long enough for
    // the tables to be filled.
    KS::readTables(tables,
                   *parseTree("<L><T><Name>Sales</Name><Column Name=\"Amount\"/><Column Name=\"Day\"/></T>"
                              "<T><Name>People</Name><Column Name=\"Mail\"/></T></L>"));
    return tables;
}

// The configuration of a new action of the type, with the client tables loaded.
struct ConfigFixture
{
    // The type has to be one the factory knows, 0 to 11, since the pointer is used without a test
    // for null. Passing false for withTables leaves out the tables, which is how tests show that a
    // named table cannot be confirmed without them.
    explicit ConfigFixture(int type, bool withTables = true) : action(KS::CKsAction::create(type, 1))
    {
        // Set at construction so that the tables are in place before the first read(), which looks
        // up references while reading.
        if (withTables)
            action->config()->metadata.clientTables = clientTables();
    }
    KS::IActionConfig& config() { return *action->config(); }
    // A type that does not match throws std::bad_cast and fails the test at once. Tests hold the
    // returned reference across several readings, which works because read() fills the existing
    // object; it must not be used after the fixture is gone.
    template <typename T> T& as() { return dynamic_cast<T&>(*action->config()); }
    // May be called repeatedly on one fixture. Nothing is reset in between, so values left by an
    // earlier reading or set by hand show whether the next one touches them.
    void read(const QByteArray& xml) { action->config()->read(*parseTree(xml)); }

    // Owns the action made by the factory, so the action ends with the fixture even when a failed
    // check leaves the test early.
    std::unique_ptr<KS::CKsAction> action;
};

// Shared by the Excel and the questionnaire rows below. It shows the written form of emptiness: an
// empty text gives an opening and a closing tag, and an empty list of diffusion axes adds no
// element at all.
const QByteArray emptyKernelBlock =
    "<AuthEMailRedirecting>0</AuthEMailRedirecting>"
    "<AddressBook><TableName></TableName><AxeEMail></AxeEMail></AddressBook>"
    "<AffectationRuleTable><TableName></TableName><AxeLinkAddrBook></AxeLinkAddrBook>"
    "</AffectationRuleTable>";

} // namespace

// The slots share one error manager, so a test that expects messages takes them itself before it
// counts again.
class TestActionConfigs : public QObject
{
    Q_OBJECT

    KS::ErrorManager m_errors;
    // Handed to the application context together with the error manager. Both are members, so they
    // outlive the installation that points to them.
    QMutex m_logMutex;

    // Empties the manager as it reads it, so a message is counted once. Consecutive checks for a
    // size of 1 therefore each prove one new message, not a growing total.
    QStringList takeMessages()
    {
        QStringList out;
        for (const KS::ErrorRecord& r : m_errors.takeAll())
            out << r.message;
        return out;
    }

private slots:
    // QtTest calls this once before the first test, so the context is there before any
    // configuration reports something.
    void initTestCase() { KS::AppContext::install(&m_errors, &m_logMutex); }
    // Runs after the last test and takes the context down while the manager and the mutex still
    // exist.
    void cleanupTestCase() { KS::AppContext::uninstall(); }
    // QtTest calls this before each test function and each data row, so messages left by a failing
    // row cannot spoil the next one.
    void init() { m_errors.takeAll(); }

    // Canonical documents of every kind survive a read and a write byte for byte.
    void documentsOfEveryKind_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("xml");

        // The flags value 4294967295 is 2 to the power 32 minus 1, the largest unsigned 32-bit
        // number, and would not survive a signed int. The statement date names a table that is not
        // among the client tables, yet it has to come back without a message: launch
        // configurations do not check this reference, while integration ones do.
        const QByteArray launch =
            "<Action CommandTimeout=\"60\"><AuthEMailRedirecting>1</AuthEMailRedirecting>"
            "<AddressBook><TableName>Book</TableName><AxeEMail>Mail</AxeEMail></AddressBook>"
            "<AffectationRuleTable><TableName>Rules</TableName><AxeLinkAddrBook>Link</AxeLinkAddrBook>"
            "<DiffusionAxis>Region</DiffusionAxis><DiffusionAxis>Site</DiffusionAxis></AffectationRuleTable>"
            "<TaggedQstName>q.qstx</TaggedQstName><PublicationFlags>4294967295</PublicationFlags>"
            "<PersoErrorAsErrors>0</PersoErrorAsErrors><AuthentMode>2</AuthentMode>"
            "<AddValidationAxes><Axis>Region</Axis></AddValidationAxes><AddVisualizationAxes/>"
            "<Compartments/><DateArrete Table=\"Unknown\" Column=\"Day\"/></Action>";
        // Types 0 and 7 share one format, so the same document has to pass for both.
        QTest::newRow("launch campaign") << 0 << launch;
        QTest::newRow("launch restitution") << 7 << launch;
        // Chosen so that no rule of the reader changes anything: a root path is present, so the
        // purge and date flags may stay set, and Sales/Day exists in the client tables. Column
        // types 2 and 16 lie inside the accepted range; 0 and 17, tried further down, do not.
        QTest::newRow("integration")
            << 1
            << QByteArray(
                   "<Action CommandTimeout=\"1800\"><ExportParams><Mode>1</Mode>"
                   "<ValidationStatus>3</ValidationStatus><UseValidationAxes>0</UseValidationAxes>"
                   "<ExportQstSentWithoutAnswer>1</ExportQstSentWithoutAnswer><Axes/><FerlonColumns>"
                   "<FerlonColumn Type=\"2\">Amount</FerlonColumn><FerlonColumn "
                   "Type=\"16\">Day</FerlonColumn>"
                   "</FerlonColumns></ExportParams><PjParams><RootPath>/data/out</RootPath>"
                   "<PurgePath>1</PurgePath><AddDateArreteToPath>1</AddDateArreteToPath>"
                   "<AddActionNameToPath>0</AddActionNameToPath></PjParams><Compartments/>"
                   "<Differential>1</Differential><DateArrete Table=\"Sales\" Column=\"Day\"/></Action>");
        // The sort entries name Day before Amount, against the column order of the table, so the
        // order of the document has to be kept. The second table has no name and still survives,
        // and as it has no sorting, no Sorting element is written for it.
        QTest::newRow("excel restitution")
            << 2
            << "<Action CommandTimeout=\"1800\">" + emptyKernelBlock +
                   "<Params><FullGeneratedFilesPath>/out</FullGeneratedFilesPath><DoSendMails>1</DoSendMails>"
                   "<DoWriteFiles>0</DoWriteFiles><DoZipFiles>1</DoZipFiles><DoZipCopiedFiles>1</"
                   "DoZipCopiedFiles>"
                   "<Format>1</Format></Params><Tables><Table><Name>Sales</Name><SheetName>S1</SheetName>"
                   "<QuotePlusMinusStrings>0</QuotePlusMinusStrings><Sorting><Sort Direction=\"1\">Day</Sort>"
                   "<Sort Direction=\"0\">Amount</Sort></Sorting></Table><Table><Name></Name>"
                   "<SheetName>Blank</SheetName><QuotePlusMinusStrings>1</QuotePlusMinusStrings></Table>"
                   "</Tables></Action>";
        QTest::newRow("follow-up") << 3
                                   << QByteArray(
                                          "<Action CommandTimeout=\"1800\"><Params><AttachQst>1</AttachQst>"
                                          "<AttachHisto>0</AttachHisto></Params></Action>");
        // Since the comparison is byte for byte, it also fixes the order of the children, here
        // with DoSendMessage between the two attachment flags.
        QTest::newRow("closing") << 4
                                 << QByteArray(
                                        "<Action CommandTimeout=\"1800\"><Params><AttachQst>0</AttachQst>"
                                        "<DoSendMessage>1</DoSendMessage><AttachHisto>1</AttachHisto>"
                                        "</Params></Action>");
        // Shows the escaping inside element text: the less-than sign and the double quotes come
        // back as entities, while the apostrophe stays as it is.
        QTest::newRow("sql") << 5
                             << QByteArray(
                                    "<Action CommandTimeout=\"1800\"><SQL>DELETE FROM t WHERE a &lt; 3; "
                                    "-- it's &quot;kept&quot;</SQL></Action>");
        QTest::newRow("questionnaire restitution")
            << 6
            << "<Action CommandTimeout=\"1800\">" + emptyKernelBlock +
                   "<TaggedQstName>r.qstx</TaggedQstName><PublicationFlags>5</PublicationFlags>"
                   "<PersoErrorAsErrors>1</PersoErrorAsErrors><Compartments/><Params><DoSendMails>1</"
                   "DoSendMails>"
                   "<DoWriteFiles>1</DoWriteFiles><DoZipFiles>0</DoZipFiles><DoZipCopiedFiles>0</"
                   "DoZipCopiedFiles>"
                   "</Params></Action>";
        // The id 8589934592 is 2 to the power 33, so it is lost if it passes through a 32-bit
        // integer. The second item has no message and must not gain an empty one. The empty
        // DateArrete element is written here, whereas an integration leaves it out.
        QTest::newRow("combined")
            << 8
            << QByteArray("<Action CommandTimeout=\"1800\"><DateArrete Table=\"\" Column=\"\"/><List>"
                          "<Item Type=\"1\" ActType=\"3\" AId=\"12\" Idx=\"0\" Filters=\"1\"><Params>"
                          "<Message Type=\"5\" Id=\"9\" Name=\"Remind\"><Subject>Please</Subject><BodyText>"
                          "</BodyText><CC></CC><BCC></BCC><ReplyTo></ReplyTo><ToOverride></ToOverride>"
                          "<Auto To=\"1\" CC=\"0\" BCC=\"0\"/></Message><AutoSelect>2</AutoSelect>"
                          "<DoSign>1</DoSign><DoCryptAnswer>0</DoCryptAnswer></Params></Item>"
                          "<Item Type=\"2\" ActType=\"1\" AId=\"8589934592\" Idx=\"1\" Filters=\"0\"><Params>"
                          "<AutoSelect>-1</AutoSelect><DoSign>0</DoSign><DoCryptAnswer>1</DoCryptAnswer>"
                          "</Params></Item></List></Action>");
        QTest::newRow("user creation")
            << 9
            << QByteArray(
                   "<Action CommandTimeout=\"1800\"><UserCreation><Table>People</Table><Login>L</Login>"
                   "<EMail>Mail</EMail><Lastname>N</Lastname><Firstname>F</Firstname>"
                   "<Message Type=\"8\" Id=\"4\" Name=\"Welcome\"><Subject>Hi</Subject><BodyText>Body"
                   "</BodyText><CC></CC><BCC></BCC><ReplyTo></ReplyTo><ToOverride></ToOverride>"
                   "<Auto To=\"0\" CC=\"0\" BCC=\"0\"/></Message></UserCreation></Action>");
        // A timeout of 0 is a value of its own and is not replaced by 1800. The table Leavers is
        // not among the client tables, and it is kept without a message.
        QTest::newRow("answer-right removal")
            << 10
            << QByteArray("<Action CommandTimeout=\"0\"><UserRemoveAnswerRight><Table>Leavers</Table>"
                          "<EMail>Mail</EMail></UserRemoveAnswerRight></Action>");
        QTest::newRow("open/close")
            << 11
            << QByteArray(
                   "<Action CommandTimeout=\"1800\"><AddressBook><TableName>Book</TableName>"
                   "<AxeEMail>Mail</AxeEMail></AddressBook><AffectationRuleTable><TableName>R"
                   "</TableName><AxeLinkAddrBook>L</AxeLinkAddrBook><DiffusionAxis>A</DiffusionAxis>"
                   "</AffectationRuleTable><DateArrete Table=\"Sales\" Column=\"Day\"/><Close>1</Close>"
                   "<PastAndFuture>1</PastAndFuture></Action>");
    }

    // Reads each document into a new configuration and writes it back. Besides equal bytes it
    // demands silence, because a reading that refused a reference would report it.
    void documentsOfEveryKind()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, xml);
        ConfigFixture f(type);
        QCOMPARE(f.config().type(), type);
        f.read(xml);
        QCOMPARE(written(f.config()), xml);
        QCOMPARE(takeMessages(), QStringList());
    }

    // Writes each configuration before anything is read, so the text shows what construction sets.
    // The launch configuration is then read from an empty element to show that the value for a
    // missing child can differ from the starting value: the flags go from 11 to 0.
    void newConfigurationsWriteTheirDefaults()
    {
        ConfigFixture launch(0, false);
        // A new configuration counts as empty although it already carries values such as the flags
        // 11. The last check of this test reads nothing but a model name into the metadata, and
        // that is enough to change the answer.
        QVERIFY(launch.config().isEmpty());
        // The unset statement date leaves no element, while the unset axis and compartment lists
        // each leave an empty one.
        QCOMPARE(
            written(launch.config()),
            QByteArray("<Action CommandTimeout=\"1800\"><AuthEMailRedirecting>1</AuthEMailRedirecting>"
                       "<AddressBook><TableName></TableName><AxeEMail></AxeEMail></AddressBook>"
                       "<AffectationRuleTable><TableName></TableName><AxeLinkAddrBook></AxeLinkAddrBook>"
                       "</AffectationRuleTable><TaggedQstName></TaggedQstName>"
                       "<PublicationFlags>11</PublicationFlags><PersoErrorAsErrors>1</PersoErrorAsErrors>"
                       "<AuthentMode>0</AuthentMode><AddValidationAxes/><AddVisualizationAxes/>"
                       "<Compartments/></Action>"));
        // Missing flags read false although new configurations start true.
        launch.read("<Action/>");
        auto& l = launch.as<KS::ActionLaunchPublicationConfig>();
        QVERIFY(!l.PersoErrorAsErrors);
        QVERIFY(!l.AuthEMailRedirecting);
        QCOMPARE(l.PublicationFlags, 0u);

        ConfigFixture integration(1, false);
        // Validation axes are on from the start, and in that state no Axes element is written, not
        // even an empty one.
        QCOMPARE(written(integration.config()),
                 QByteArray("<Action CommandTimeout=\"1800\"><ExportParams><Mode>0</Mode>"
                            "<ValidationStatus>0</ValidationStatus><UseValidationAxes>1</UseValidationAxes>"
                            "<ExportQstSentWithoutAnswer>0</ExportQstSentWithoutAnswer><FerlonColumns/>"
                            "</ExportParams><PjParams><RootPath></RootPath><PurgePath>0</PurgePath>"
                            "<AddDateArreteToPath>0</AddDateArreteToPath><AddActionNameToPath>0"
                            "</AddActionNameToPath></PjParams><Compartments/><Differential>0</Differential>"
                            "</Action>"));

        ConfigFixture user(9, false);
        // No Message element appears as long as the configuration has no message.
        QCOMPARE(written(user.config()),
                 QByteArray("<Action CommandTimeout=\"1800\"><UserCreation><Table></Table><Login></Login>"
                            "<EMail></EMail><Lastname></Lastname><Firstname></Firstname></UserCreation>"
                            "</Action>"));

        // The model context decides emptiness.
        launch.config().metadata.read(*parseTree("<MetaData><Model><Name>Survey</Name></Model></MetaData>"));
        QVERIFY(!launch.config().isEmpty());
    }

    void commandTimeout_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<int>("timeout");
        // A missing attribute gives 1800, whatever the field held before.
        QTest::newRow("missing") << QByteArray("<Action/>") << 1800;
        // An attribute that is present but empty is read as a number that fails, so the result is
        // 0 and not the 1800 of a missing one.
        QTest::newRow("empty") << QByteArray("<Action CommandTimeout=\"\"/>") << 0;
        QTest::newRow("signed") << QByteArray("<Action CommandTimeout=\"-30\"/>") << -30;
        QTest::newRow("plus") << QByteArray("<Action CommandTimeout=\"+30\"/>") << 30;
        // Blanks are not trimmed. The leading one makes the number invalid, and an invalid number
        // reads as 0.
        QTest::newRow("space") << QByteArray("<Action CommandTimeout=\" 30\"/>") << 0;
        // The digits at the front are not salvaged: 30s gives 0, not 30.
        QTest::newRow("text") << QByteArray("<Action CommandTimeout=\"30s\"/>") << 0;
    }

    void commandTimeout()
    {
        QFETCH(QByteArray, element);
        QFETCH(int, timeout);
        // Runs over all twelve types, since each of them has to take the attribute in the same way
        // through the common base.
        for (int type = 0; type <= 11; ++type) {
            ConfigFixture f(type);
            auto& base = f.as<KS::BaseActionConfig>();
            // None of the rows expects 5, so a reading that left the field alone would be noticed.
            base.CommandTimeout = 5;
            f.read(element);
            QCOMPARE(base.CommandTimeout, timeout);
            // Compares just the beginning, because the children differ by type. This also demands
            // that the timeout is the first attribute written.
            QVERIFY(
                written(base).startsWith("<Action CommandTimeout=\"" + QByteArray::number(timeout) + "\""));
        }
    }

    // The mode column holds the value in memory, which need not be the number in the document. The
    // last column holds the text written back, where the number of the document returns.
    void integrationModes_data()
    {
        QTest::addColumn<QByteArray>("exportParams");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("useValidationAxes");
        QTest::addColumn<QStringList>("axes");
        QTest::addColumn<QByteArray>("writtenParams");

        // Mode 0 without validation axes becomes 2 in memory and is written as 0 again. The empty
        // axis is skipped, and the child named Other still counts as an axis, so the list is
        // Region and Site.
        QTest::newRow("explicit axes")
            << QByteArray("<Mode>0</Mode><UseValidationAxes>0</UseValidationAxes><Axes><Axis>Region</Axis>"
                          "<Axis></Axis><Other>Site</Other></Axes>")
            << 2 << false << QStringList{"Region", "Site"}
            << QByteArray("<Mode>0</Mode><ValidationStatus>0</ValidationStatus>"
                          "<UseValidationAxes>0</UseValidationAxes><ExportQstSentWithoutAnswer>0"
                          "</ExportQstSentWithoutAnswer><Axes><Axis>Region</Axis><Axis>Site</Axis></Axes>"
                          "<FerlonColumns/>");
        // The document asks for validation axes, but mode 1 switches them off. The explicit list
        // is then used, so Region is read and written.
        QTest::newRow("mode 1 drops validation axes")
            << QByteArray(
                   "<Mode>1</Mode><UseValidationAxes>1</UseValidationAxes><Axes><Axis>Region</Axis></Axes>")
            << 1 << false << QStringList{"Region"}
            << QByteArray("<Mode>1</Mode><ValidationStatus>0</ValidationStatus>"
                          "<UseValidationAxes>0</UseValidationAxes><ExportQstSentWithoutAnswer>0"
                          "</ExportQstSentWithoutAnswer><Axes><Axis>Region</Axis></Axes><FerlonColumns/>");
        // With validation axes on, mode 0 stays 0 and the axis Region is neither kept nor written.
        // Of the three columns, types 0 and 17 are dropped and type 1 remains.
        QTest::newRow("validation axes ignore the list")
            << QByteArray(
                   "<Mode>0</Mode><UseValidationAxes>1</UseValidationAxes><Axes><Axis>Region</Axis></Axes>"
                   "<FerlonColumns><FerlonColumn Type=\"0\">x</FerlonColumn><FerlonColumn Type=\"17\">y"
                   "</FerlonColumn><FerlonColumn Type=\"1\">z</FerlonColumn></FerlonColumns>")
            << 0 << true << QStringList()
            << QByteArray(
                   "<Mode>0</Mode><ValidationStatus>0</ValidationStatus>"
                   "<UseValidationAxes>1</UseValidationAxes><ExportQstSentWithoutAnswer>0"
                   "</ExportQstSentWithoutAnswer><FerlonColumns><FerlonColumn Type=\"1\">z</FerlonColumn>"
                   "</FerlonColumns>");
    }

    void integrationModes()
    {
        QFETCH(QByteArray, exportParams);
        QFETCH(int, mode);
        QFETCH(bool, useValidationAxes);
        QFETCH(QStringList, axes);
        QFETCH(QByteArray, writtenParams);
        ConfigFixture f(1);
        f.read("<Action><ExportParams>" + exportParams + "</ExportParams></Action>");
        auto& c = f.as<KS::ActionIntCampConfig>();
        QCOMPARE(c.Mode, mode);
        QCOMPARE(c.UseValidationAxes, useValidationAxes);
        QCOMPARE(c.Axes, axes);
        // Including the enclosing tags makes this an exact match of the whole export block, while
        // the rest of the document is left open.
        QVERIFY(written(c).contains("<ExportParams>" + writtenParams + "</ExportParams>"));
    }

    void integrationPathsAndStatementDate()
    {
        ConfigFixture f(1);
        auto& c = f.as<KS::ActionIntCampConfig>();
        // Set by hand so that the next reading has something to overwrite: an empty RootPath
        // element empties the path and does not keep it.
        c.RootPath = "/kept";
        f.read("<Action><PjParams><RootPath></RootPath><PurgePath>1</PurgePath><AddDateArreteToPath>1"
               "</AddDateArreteToPath></PjParams><DateArrete Table=\"Nowhere\" Column=\"\"/></Action>");
        QVERIFY(c.RootPath.isEmpty());
        // Both flags stand as 1 in the document, but without a root path they are read as false.
        QVERIFY(!c.PurgePath);
        QVERIFY(!c.AddDateArreteToPath);
        // Without a column the reference stays as read, unchecked.
        QCOMPARE(c.DateArrete.Table, QString("Nowhere"));
        QCOMPARE(takeMessages(), QStringList());
        // A missing "ExportParams" reads as an export with an explicit (empty) axis list.
        QCOMPARE(c.Mode, 2);

        // An editor that leaves PurgePath set without a root path still sends 0.
        c.PurgePath = true;
        QVERIFY(written(c).contains("<PjParams><RootPath></RootPath><PurgePath>0</PurgePath>"));

        // The table exists and the column does not. The whole reference is then dropped, not just
        // the column, and exactly one message tells of it.
        f.read("<Action><DateArrete Table=\"Sales\" Column=\"Missing\"/></Action>");
        QVERIFY(c.DateArrete.isEmpty());
        QCOMPARE(takeMessages().size(), 1);

        // The same reference that the fixture with tables accepts is refused here, because without
        // client tables nothing can confirm it.
        ConfigFixture bare(1, false);
        bare.read("<Action><DateArrete Table=\"Sales\" Column=\"Day\"/></Action>");
        QVERIFY(bare.as<KS::ActionIntCampConfig>().DateArrete.isEmpty());
        QCOMPARE(takeMessages().size(), 1);

        // The questionnaire restitution applies the same check as the integration.
        ConfigFixture qst(6, false);
        qst.read("<Action><DateArrete Table=\"Sales\" Column=\"Day\"/></Action>");
        QVERIFY(qst.as<KS::ActionRestitutionQstConfig>().DateArrete.isEmpty());
        QCOMPARE(takeMessages().size(), 1);
    }

    // Follows one Excel configuration through three readings while its metadata changes in
    // between, as the same document gives different results depending on the metadata.
    void excelRestitutionNormalisation()
    {
        const QByteArray doc = "<Action><Params><DoSendMails>0</DoSendMails><DoZipFiles>1</DoZipFiles>"
                               "<Format>2</Format></Params><Tables><Table><Name>Sales</Name></Table>"
                               "<X><Name>Gone</Name></X><Table><Name></Name><SheetName>Blank</SheetName>"
                               "</Table><Table><Name>sales</Name></Table></Tables></Action>";
        ConfigFixture f(2);
        f.read(doc);
        auto& c = f.as<KS::ActionXLFrlSimpleConfig>();
        // Format 2 is reduced to 1 while HasXLStoPDF is off.
        QCOMPARE(c.Format, 1);
        // Zipping is asked for, but as no mails are to be sent the flag is dropped.
        QVERIFY(!c.DoZipFiles);
        // Four entries stand in the document and two remain: Sales and the unnamed one. Gone is
        // not a client table, and the lower-case sales does not add a second entry either.
        QCOMPARE(int(c.Tables.size()), 2);
        QCOMPARE(c.Tables[0].Name, QString("Sales"));
        QVERIFY(c.Tables[0].QuotePlusMinusStrings); // absent reads true
        QCOMPARE(c.Tables[1].SheetName, QString("Blank"));

        // Has to be set before the reading, because the format is settled while reading and not
        // when the field is used.
        f.config().metadata.HasXLStoPDF = true;
        f.read(doc);
        QCOMPARE(c.Format, 2);

        // Without "Params" the file settings stay; without client tables only unnamed entries stay.
        c.FullGeneratedFilesPath = "/kept";
        // Sales was accepted a moment ago and is now dropped, which shows that the names are
        // checked against the current tables at each reading.
        f.config().metadata.clientTables.clear();
        f.read("<Action><Tables><Table><Name>Sales</Name></Table><Table><Name></Name></Table></Tables></"
               "Action>");
        QCOMPARE(c.FullGeneratedFilesPath, QString("/kept"));
        QCOMPARE(c.Format, 2);
        QCOMPARE(int(c.Tables.size()), 1);
        QVERIFY(c.Tables[0].Name.isEmpty());
        QCOMPARE(takeMessages(), QStringList());
    }

    // The cases share a pattern. When the enclosing element is missing, its fields keep their
    // values; when it is present, a missing child empties its field. The message of the user
    // creation is the exception and stays. Values are set beforehand so that both outcomes can be
    // told apart.
    void keptAndEmptiedFields()
    {
        ConfigFixture removal(10);
        auto& r = removal.as<KS::ActionRemoveAnswerRightsConfig>();
        r.Table = "kept";
        removal.read("<Action/>");
        QCOMPARE(r.Table, QString("kept"));
        // The block is present this time, so the missing Table child empties the field that the
        // reading before had left alone.
        removal.read("<Action><UserRemoveAnswerRight><EMail>m</EMail></UserRemoveAnswerRight></Action>");
        QVERIFY(r.Table.isEmpty());
        QCOMPARE(r.EMail, QString("m"));

        ConfigFixture user(9);
        auto& u = user.as<KS::ActionCreateMassUserConfig>();
        user.read(
            "<Action><UserCreation><Table>People</Table><Message Type=\"8\" Id=\"3\"><Subject>S</Subject>"
            "</Message></UserCreation></Action>");
        user.read("<Action><UserCreation><Login>x</Login></UserCreation></Action>");
        QVERIFY(u.Table.isEmpty());
        QCOMPARE(u.Message.subject(), QString("S")); // a missing message keeps the previous one
        // Copied after both readings, so the copy has to carry the kept message as well as the
        // plain fields.
        const KS::ActionCreateMassUserConfig copy(u);
        QCOMPARE(copy.Message.subject(), QString("S"));
        QCOMPARE(copy.Login, QString("x"));

        ConfigFixture follow(3);
        auto& fu = follow.as<KS::ActionRelanceConfig>();
        // Set to true first, as false could not show the difference between a flag that was kept
        // and one that was reset.
        fu.AttachQst = true;
        follow.read("<Action/>");
        QVERIFY(fu.AttachQst);
        follow.read("<Action><Params/></Action>");
        QVERIFY(!fu.AttachQst);

        ConfigFixture launch(0);
        auto& l = launch.as<KS::ActionLaunchPublicationConfig>();
        l.DateArrete = {"Sales", "Day"};
        l.AddressBook.TableName = "Book";
        // Neither the date nor the address book occurs in this document, so both keep their
        // values. The axis children are taken by position, whatever their element names are.
        launch.read("<Action><AddValidationAxes><A>x</A><B>y</B></AddValidationAxes></Action>");
        QCOMPARE(l.DateArrete.Table, QString("Sales"));
        QCOMPARE(l.AddressBook.TableName, QString("Book"));
        QCOMPARE(l.AddValidationAxes, (QStringList{"x", "y"}));
    }

    void sequenceEntries_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("filters");
        QTest::addColumn<int>("autoSelect");
        QTest::addColumn<bool>("doSign");

        // An item without attributes gives the starting values: type 1, no filters and an
        // automatic selection of -1.
        QTest::newRow("bare") << QByteArray("<Item/>") << 1 << false << -1 << false;
        // Filters is on for 1 alone; 2 reads as false.
        QTest::newRow("filters 2") << QByteArray("<Item Type=\"0\" Filters=\"2\"><Params/></Item>") << 0
                                   << false << -1 << false;
        // Text that is not a number gives 0 for AutoSelect, which differs from the -1 of a missing
        // element. DoSign accepts 3 as true, unlike the Filters attribute.
        QTest::newRow("filters 1") << QByteArray("<Item Filters=\"1\"><Params><AutoSelect>x</AutoSelect>"
                                                 "<DoSign>3</DoSign></Params></Item>")
                                   << 1 << true << 0 << true;
    }

    void sequenceEntries()
    {
        QFETCH(QByteArray, item);
        QFETCH(int, type);
        QFETCH(bool, filters);
        QFETCH(int, autoSelect);
        QFETCH(bool, doSign);
        KS::SequenceEntry entry;
        entry.read(*parseTree(item));
        QCOMPARE(entry.Type, type);
        QCOMPARE(entry.Filters, filters);
        QCOMPARE(entry.AutoSelect, autoSelect);
        QCOMPARE(entry.DoSign, doSign);
        QVERIFY(!entry.DoCryptAnswer);
        // The key is read by a separate function from the same element, so both readers have to
        // agree on the defaults for type and filters.
        const KS::SequenceEntryKey key = KS::readSequenceEntryKey(*parseTree(item));
        QCOMPARE(key.Type, type);
        QCOMPARE(key.Filters, filters);
    }

    void combinedSequenceIsReplaced()
    {
        ConfigFixture f(8);
        auto& c = f.as<KS::ActionCombinedConfig>();
        f.read("<Action><List><Item AId=\"1\"/><Item AId=\"2\"/></List></Action>");
        QCOMPARE(int(c.sequence.size()), 2);
        // Taken before the next reading replaces the list. The check on its second entry, id 2,
        // proves that the copy holds entries of its own.
        const KS::ActionCombinedConfig copy(c);
        // One entry replaces the former two instead of joining them, and an element name other
        // than Item is accepted.
        f.read("<Action><List><Other AId=\"3\"/></List></Action>");
        QCOMPARE(int(c.sequence.size()), 1);
        QCOMPARE(c.sequence[0].AId, 3LL);
        QCOMPARE(copy.sequence[1].AId, 2LL);
        // A missing List empties the sequence, in contrast to the blocks of other configurations
        // that keep their values when they are missing.
        f.read("<Action/>");
        QVERIFY(c.sequence.empty());
        QVERIFY(written(c).contains("<DateArrete Table=\"\" Column=\"\"/><List/>"));
    }
};

// Provides the main function that runs the slots. The class is declared in a source file, so the
// moc output has to be included after it.
QTEST_MAIN(TestActionConfigs)
#include "tst_action_configs.moc"
