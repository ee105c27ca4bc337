/*
 * Checks the actions themselves: creation by type, reading of list elements and definitions, the
 * exchange of a run, and the way actions are found through maps, models and projects. A run
 * follows a fixed path. Prepare parameters are built, the reply fills rows, messages and dates,
 * the user's choices are set, and one document is built for execution. What an empty reply or a
 * reset clears differs between the kinds of action, so many checks compare the state before and
 * after. Expected documents are complete strings, which also fixes the order and the presence of
 * their elements.
 */
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/xml/sax_reader.h"
#include "model/action/action_map.h"
#include "model/action/combined_actions.h"
#include "model/action/followup_actions.h"
#include "model/action/integration_actions.h"
#include "model/action/kernel_actions.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "support/xml_tree.h"

#include <QMutex>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using KSTest::parseTree;

namespace {

// Stands in front of each document an action builds. It is a QString here because the parameters
// are strings and not byte arrays.
const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// Creates an action as its concrete class. The caller owns it, and a type that does not belong to
// T ends in the assertion instead of a null pointer used later.
template <typename T> std::unique_ptr<T> make(int type, qint64 id = 1)
{
    std::unique_ptr<T> action(dynamic_cast<T*>(KS::CKsAction::create(type, id)));
    Q_ASSERT(action);
    return action;
}

// Relies on the action giving exactly one execute parameter. In builds without assertions,
// value(0) returns an empty string for an empty list, so the comparison that follows fails without
// reading out of range.
QString executeDocument(KS::CKsAction& action)
{
    QStringList params;
    action.buildExecuteParams(params);
    Q_ASSERT(params.size() == 1);
    return params.value(0);
}

// Returns the whole list, because its length matters: some actions need no prepare parameter and
// others send one document.
QStringList prepareParams(KS::CKsAction& action)
{
    QStringList params;
    action.buildPrepareParams(params);
    return params;
}

// Builds a row by hand with the single key column Site, for tests that need a row to be present
// before a reply comes in.
KS::KernelValueSet row(const QString& site, const QString& email = QString())
{
    KS::KernelValueSet r;
    KS::KernelValue v;
    v.column = "Site";
    v.type = "S";
    v.usage = KS::UsageKey;
    v.raw = v.display = site;
    r.values.push_back(v);
    r.email = email;
    return r;
}

// The two messages behave differently once they have no name. Message 8 has type 5 and is written
// with the name Follow-up, while message 7 of type 0 is left out of the execute document when its
// name is emptied.
const QByteArray messagesXml =
    "<Messages><Message Type=\"0\" Id=\"7\" Name=\"P\"><Subject>S</Subject></Message>"
    "<Message Type=\"5\" Id=\"8\" Name=\"\"><Subject>T</Subject></Message></Messages>";

// Two compartments of which one carries an MO element. The tests expect Region and Site, the axes
// of the other one, so Inner must not show up.
const QByteArray rootCompartments =
    "<Compartments><Compartment><MO>m</MO><Axes><Axis Name=\"Inner\"/></Axes>"
    "</Compartment><Compartment><Axes><Axis Name=\"Region\"/><Axis Name=\"Site\"/>"
    "</Axes></Compartment></Compartments>";

// The written form of a message that has just a subject: empty texts still have their tags and the
// three Auto flags are 0. Name and subject go into one arg() call, so a percent sign with a digit
// in the name is not taken for a place to fill.
QString messageElement(int type, qint64 id, const QString& name, const QString& subject)
{
    return QString(
               "<Message Type=\"%1\" Id=\"%2\" "
               "Name=\"%3\"><Subject>%4</Subject><BodyText></BodyText><CC></CC>"
               "<BCC></BCC><ReplyTo></ReplyTo><ToOverride></ToOverride><Auto To=\"0\" CC=\"0\" BCC=\"0\"/>"
               "</Message>")
        .arg(type)
        .arg(id)
        .arg(name, subject);
}

} // namespace

// The slots build their own actions and share just the error manager, so they can run in any
// order.
class TestActions : public QObject
{
    Q_OBJECT

    KS::ErrorManager m_errors;
    QMutex m_logMutex;

private slots:
    void initTestCase() { KS::AppContext::install(&m_errors, &m_logMutex); }
    void cleanupTestCase() { KS::AppContext::uninstall(); }
    // The commit test counts exactly one error record, so none may be left from the test before
    // it.
    void init() { m_errors.takeAll(); }

    void factoryAndTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("name");
        // The message type is -1 both for actions that work without a message and for types the
        // factory does not know.
        QTest::addColumn<int>("messageType");
        QTest::newRow("0") << 0 << "KS::CKsActionLaunchCampaign"
                           << "Launch Campaign" << 0;
        QTest::newRow("1") << 1 << "KS::CKsActionIntCamp"
                           << "Integration" << -1;
        QTest::newRow("2") << 2 << "KS::CKsActionXLFrlSimple"
                           << "Excel Based Restitution" << 6;
        QTest::newRow("3") << 3 << "KS::CKsActionRelance"
                           << "Follow up" << 5;
        QTest::newRow("4") << 4 << "KS::CKsActionCloseCamp"
                           << "Close Publication" << 4;
        QTest::newRow("5") << 5 << "KS::CKsActionExecSQL"
                           << "SQL" << -1;
        QTest::newRow("6") << 6 << "KS::CKsActionRestitutionQst"
                           << "Qst Based Restitution" << 0;
        QTest::newRow("7") << 7 << "KS::CKsActionLaunchRestitution"
                           << "Launch Restitution" << 0;
        QTest::newRow("8") << 8 << "KS::CKsActionCombined"
                           << "Combined" << -1;
        QTest::newRow("9") << 9 << "KS::CKsActionCreateMassUser"
                           << "Create user" << 8;
        QTest::newRow("10") << 10 << "KS::CKsActionRemoveAnswerRights"
                            << "Remove answer rights" << -1;
        QTest::newRow("11") << 11 << "KS::CKsActionOpenCloseQst"
                            << "Open or Close Qst" << -1;
        // The last two rows lie directly above and below the known range of 0 to 11. Their empty
        // class name tells the test to expect no action.
        QTest::newRow("12") << 12 << QString() << QString() << -1;
        QTest::newRow("-1") << -1 << QString() << QString() << -1;
    }

    void factoryAndTypes()
    {
        QFETCH(int, type);
        QFETCH(QString, className);
        QFETCH(QString, name);
        QFETCH(int, messageType);
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(type, 42));
        // The free functions are checked before the branch, because they also have to answer for
        // an unknown type, with an empty name and -1.
        QCOMPARE(KS::actionTypeName(type), name);
        QCOMPARE(KS::messageTypeForActionType(type), messageType);
        if (className.isEmpty()) {
            QVERIFY(!action);
            QVERIFY(KS::actionTypeIcon(type).isNull());
            return;
        }
        QVERIFY(action);
        // The meta object reports the real class and not the pointer type. A subclass without its
        // own Q_OBJECT would show the name of its base here.
        QCOMPARE(QString(action->metaObject()->className()), className);
        QCOMPARE(action->type(), type);
        QCOMPARE(action->id(), 42LL);
        QCOMPARE(action->config()->type(), type);
        QVERIFY(action->isVisible());
        QVERIFY(!action->isNonExecutable());
        QVERIFY(!action->statementDate().isValid());
        QVERIFY(!action->selectedMessage());
        // The cast also demands that the configuration of every type derives from the common base;
        // for one that did not, the null result would be used here.
        QCOMPARE(dynamic_cast<const KS::BaseActionConfig*>(action->config())->CommandTimeout, 1800);
        // Applies to the actions that work with a kernel. Both accessors have to lead to the same
        // object, and the cast to the shared base makes the two pointers comparable.
        if (auto* kernel = dynamic_cast<KS::CKsActionWithKernel*>(action.get()))
            QCOMPARE(static_cast<KS::IActionConfig*>(kernel->kernelConfig()), action->config());
    }

    void readingActionElements()
    {
        auto action = make<KS::CKsActionExecSQL>(5);
        // The type 65541 is 65536 plus 5, so the lower 16 bits give 5. The id is 2 to the power 33
        // plus 1 and needs 64 bits. NonExec holds no number and reads as false, and the missing
        // Visible element means visible.
        const QByteArray element =
            "<A><AId>8589934593</AId><Name>Purge</Name><Type>65541</Type>"
            "<Description>d</Description><MId>3</MId><NonExec>x</NonExec>"
            "<UpdateTimeStamp>2023-04-05T06:07:08</UpdateTimeStamp><UpdateLogin>u</UpdateLogin>"
            "<CreateTimeStamp>2023-01-01T00:00:00</CreateTimeStamp><ExecLogin>e</ExecLogin>"
            "</A>";
        action->readXml(*parseTree(element));
        QCOMPARE(action->id(), 8589934593LL);
        QCOMPARE(action->name(), QString("Purge"));
        QCOMPARE(action->type(), 5); // cut to 16 bits
        QCOMPARE(action->modelId(), 3LL);
        QVERIFY(!action->isNonExecutable());
        QVERIFY(action->isVisible());
        QCOMPARE(action->updateTime(), QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8), Qt::UTC));
        QCOMPARE(action->execLogin(), QString("e"));

        // A second reading of the same action separates three cases. The empty UpdateTimeStamp
        // keeps the earlier time, the unreadable CreateTimeStamp leaves an invalid one, and the
        // missing Description empties the text.
        action->readXml(*parseTree("<A><AId>1</AId><Visible>0</Visible><NonExec>2</NonExec><UpdateTimeStamp>"
                                   "</UpdateTimeStamp><CreateTimeStamp>bad</CreateTimeStamp></A>"));
        QVERIFY(!action->isVisible());
        QVERIFY(action->isNonExecutable());
        QCOMPARE(action->updateTime(), QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8), Qt::UTC));
        QVERIFY(!action->createTime().isValid());
        QVERIFY(action->description().isEmpty());
    }

    void readingDefinitions()
    {
        auto action = make<KS::CKsActionExecSQL>(5);
        // The three parts stand side by side under the root: the id of the synchronous action, the
        // metadata and the configuration.
        action->readDefinition(
            *parseTree("<Root><Additional SyncActId=\"77\"/><MetaData><HasXLStoPDF>1</HasXLStoPDF>"
                       "<Model><Name>Survey</Name></Model></MetaData><Action CommandTimeout=\"9\">"
                       "<SQL>select 1</SQL></Action></Root>"));
        // Fetched once and used again after the second definition, so readDefinition() has to fill
        // the existing configuration and not replace it.
        auto* config = dynamic_cast<KS::ActionExecSQLConfig*>(action->config());
        QCOMPARE(action->syncActionId(), 77LL);
        QCOMPARE(config->SQL, QString("select 1"));
        QCOMPARE(config->CommandTimeout, 9);
        QVERIFY(config->metadata.HasXLStoPDF);
        QCOMPARE(config->metadata.model.name, QString("Survey"));

        // A root that is itself the configuration element.
        action->readDefinition(*parseTree("<Action><Additional/><SQL>select 2</SQL></Action>"));
        QCOMPARE(action->syncActionId(), 0LL);
        QCOMPARE(config->SQL, QString("select 2"));
        // The 9 of the first definition does not linger; the missing attribute brings back 1800.
        QCOMPARE(config->CommandTimeout, 1800);
    }

    // Takes a launch through prepare, choice and execute, then checks which elements an Excel
    // restitution leaves out, and ends with replies that are empty or cannot be parsed.
    void kernelActions()
    {
        auto launch = make<KS::CKsActionLaunchCampaign>(0);
        QVERIFY(prepareParams(*launch).isEmpty());
        launch->setDoSign(true);
        // Before any reply there is no statement date, and the element is left out completely. The
        // Kernel element is written even without rows.
        QCOMPARE(executeDocument(*launch),
                 declaration +
                     "<Root><DoSign>1</DoSign><DoCryptAnswer>0</DoCryptAnswer><DiagMode>0</DiagMode>"
                     "<Preview>0</Preview><Kernel/></Root>");

        // The text up to the TAB, here 42, is cut off and the rest is parsed. One reply fills
        // everything the next step needs: metadata, configuration, date, certificate flag, rows,
        // messages and compartments.
        launch->readPrepareResponse(
            "42\t<Reply><MetaData><Model><Name>Survey</Name></Model></MetaData>"
            "<Action><TaggedQstName>t.qstx</TaggedQstName></Action>"
            "<DateArrete>2024-03-01</DateArrete><CertAvailable>1</CertAvailable><Kernel>"
            "<VS><V C=\"Site\" T=\"S\" U=\"2\">Site</V></VS>"
            "<VS><V C=\"Site\" T=\"S\" U=\"2\">Paris</V></VS>"
            "<VS><V C=\"Site\" T=\"S\" U=\"2\">Lyon</V></VS></Kernel>" +
            messagesXml + rootCompartments + "</Reply>");
        QCOMPARE(launch->statementDate(), QDate(2024, 3, 1));
        QVERIFY(launch->certAvailable());
        QCOMPARE(int(launch->kernel().size()), 3);
        // Row 0 holds the column titles and keeps its place. Paris came before Lyon in the reply,
        // so Lyon at index 1 proves the sorting.
        QCOMPARE(launch->kernel()[1].values[0].raw, QString("Lyon")); // rows after the first sorted
        QCOMPARE(launch->messages().size(), 2);
        QCOMPARE(launch->compartmentAxes(), (QStringList{"Region", "Site"}));
        QCOMPARE(launch->launchConfig()->TaggedQstName, QString("t.qstx"));
        QCOMPARE(launch->launchConfig()->metadata.model.name, QString("Survey"));

        // The selection decides what is sent. Of the three rows, just this one appears in the
        // document below, with the address set by hand as its E attribute.
        launch->kernel()[1].selected = true;
        launch->kernel()[1].email = "b@x";
        launch->setDoSign(false);
        launch->setDoCryptAnswer(true);
        launch->setDiagMode(true);
        launch->setPreview(true);
        launch->setGlobalRedirectionAddress("all@x");
        // Messages are looked up by id. This one has type 5, so after its name is emptied it is
        // still sent, as Follow-up.
        KS::CKsMessage* message = launch->messages().value(8);
        message->setName(QString());
        launch->setSelectedMessage(message);
        // The redirection address and the message appear now that they are set; the first document
        // had neither. The date leads and the rows come last.
        QCOMPARE(executeDocument(*launch),
                 declaration +
                     "<Root><DateArrete>2024-03-01</DateArrete><DoSign>0</DoSign><DoCryptAnswer>1"
                     "</DoCryptAnswer><DiagMode>1</DiagMode><GlobalRedirAddr>all@x</GlobalRedirAddr>"
                     "<Preview>1</Preview>" +
                     messageElement(5, 8, "Follow-up", "T") +
                     "<Kernel><VS E=\"b@x\"><V C=\"Site\" T=\"S\" U=\"2\">Lyon</V></VS></Kernel></Root>");

        // Excel restitutions never sign; without a date the document starts with DiagMode.
        auto excel = make<KS::CKsActionXLFrlSimple>(2);
        excel->setDoSign(true);
        excel->setDoCryptAnswer(true);
        QVERIFY(!excel->canSignAndEncrypt());
        QCOMPARE(executeDocument(*excel),
                 declaration + "<Root><DiagMode>0</DiagMode><Preview>0</Preview><Kernel/></Root>");

        // An empty reply clears the kernel and the date; one that does not parse reads nothing more.
        launch->readPrepareResponse(QString());
        QVERIFY(launch->kernel().empty());
        QVERIFY(!launch->statementDate().isValid());
        // The certificate flag is not touched by the empty reply, although the rows and the date
        // are cleared.
        QVERIFY(launch->certAvailable());
        // The TAB is at position 0, so nothing stands before it that could be cut off.
        launch->readPrepareResponse("\t<Reply><DateArrete>2024-03-02</DateArrete></Reply>");
        QCOMPARE(launch->statementDate(), QDate(2024, 3, 2)); // a leading TAB is parsed with the document
        // After the cut, what remains is a lone closing tag, which does not parse. The date of the
        // reply before is gone nevertheless, so clearing comes before parsing.
        launch->readPrepareResponse("<Reply><DateArrete>2024-03-01</DateArrete>\t</Reply>");
        QVERIFY(!launch->statementDate().isValid()); // only the text after the TAB is read
    }

    // Fills a questionnaire restitution with everything a run can leave behind, then checks what
    // resetPrepared() clears and what has to remain for the preview page.
    void previewAndReset()
    {
        auto qst = make<KS::CKsActionRestitutionQst>(6);
        // Without a TAB the reply is parsed as a whole.
        qst->readPrepareResponse("<Reply>" + messagesXml + "<Kernel><VS/></Kernel></Reply>");
        // A QPointer turns null when its object is deleted, so the check after the reset can tell
        // whether the message is still alive.
        QPointer<KS::CKsMessage> chosen = qst->messages().value(7);
        qst->setSelectedMessage(chosen);
        qst->setPreview(true);
        qst->setDoSign(true);
        qst->setGlobalRedirectionAddress("a@x");
        qst->setExecutionStatusId(99);

        // In the first item the address equals the value of the Mail column, and the row gets no
        // address of its own. In the second, other@x differs from n@x and is therefore kept with
        // the row.
        qst->readPreviewResponse(
            "<Reply><Items><Item><Id>5</Id><AttachName>a.pdf</AttachName><EMail>m@x</EMail>"
            "<VS><V C=\"Mail\" T=\"S\" U=\"1\">m@x</V><V C=\"Site\" T=\"S\" U=\"2\">Lyon</V></VS></Item>"
            "<Item><Id>6</Id><AttachName>b.pdf</AttachName><EMail>other@x</EMail>"
            "<VS><V C=\"Mail\" T=\"S\" U=\"1\">n@x</V></VS></Item></Items></Reply>");
        const KS::CKsActionPreviewData items = qst->previewItems();
        QCOMPARE(int(items.size()), 2);
        QCOMPARE(items[0].id(), 5LL);
        QCOMPARE(items[0].name(), QString("a.pdf"));
        QVERIFY(items[0].valueSet.email.isEmpty());
        QCOMPARE(items[0].valueSet.values[0].column, QString("Site")); // keys first
        QCOMPARE(items[1].valueSet.email, QString("other@x"));

        // Clears the rows, the signing choice, the redirection address, the status id, the
        // messages and the selection. The preview flag and the preview items stay, because the
        // page showing them is still in use at that point.
        qst->resetPrepared();
        QVERIFY(qst->kernel().empty());
        QVERIFY(!qst->doSign());
        QVERIFY(qst->globalRedirectionAddress().isEmpty());
        QCOMPARE(qst->executionStatusId(), 0LL);
        QVERIFY(!qst->selectedMessage());
        QVERIFY(qst->messages().isEmpty());
        QVERIFY(qst->isPreview());
        QCOMPARE(int(qst->previewItems().size()), 2);
        // The message chosen during the run outlives the reset, for the preview page's commit.
        QVERIFY(chosen);
        QCOMPARE(chosen->subject(), QString("S"));

        // A prepare reply that drops the selected message leaves no dangling selection.
        qst->readPrepareResponse("<Reply>" + messagesXml + "</Reply>");
        // Selected on purpose right before a reply without messages, so that the selection would
        // point to nothing if it were not cleared along with them.
        qst->setSelectedMessage(qst->messages().value(8));
        qst->readPrepareResponse("<Reply><Messages/></Reply>");
        QVERIFY(!qst->selectedMessage());
    }

    // Checks both ways the commit can end. Without a selected message it returns false, leaves the
    // caller's string alone and records one error of kind 1.
    void commitDocuments()
    {
        auto launch = make<KS::CKsActionLaunchRestitution>(7);
        QString document = "unchanged";
        QVERIFY(!launch->commitDocument(document));
        QCOMPARE(document, QString("unchanged"));
        const QVector<KS::ErrorRecord> errors = m_errors.takeAll();
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0].kind, 1);
        QVERIFY(!errors[0].message.isEmpty());

        launch->readPrepareResponse("<Reply>" + messagesXml + "</Reply>");
        launch->setSelectedMessage(launch->messages().value(7));
        QVERIFY(launch->commitDocument(document));
        // The message element itself is the root here; there is no Root element around it as in
        // the execute documents.
        QCOMPARE(document, declaration + messageElement(0, 7, "P", "S"));
    }

    void followUpAndClosing()
    {
        auto relance = make<KS::CKsActionRelance>(3);
        // Even without a date one parameter is sent, an empty Root, whereas a launch sends none.
        QCOMPARE(prepareParams(*relance), QStringList{declaration + "<Root/>"});
        // The empty DateArrete is written here, unlike in the documents of kernel actions, where a
        // missing date leaves no element.
        QCOMPARE(executeDocument(*relance),
                 declaration +
                     "<Root><DateArrete></DateArrete><AutoSelect>0</AutoSelect><List/>"
                     "<Params><AttachQst>0</AttachQst><AttachHisto>0</AttachHisto></Params></Root>");

        relance->setStatementDate(QDate(2024, 1, 31));
        QCOMPARE(prepareParams(*relance),
                 QStringList{declaration + "<Root><DateArrete>2024-01-31</DateArrete></Root>"});
        // The child X between the rows is skipped. The reply names no date, so the one set by hand
        // stays.
        relance->readPrepareResponse("<Reply><List><VS><V C=\"Site\" T=\"S\" U=\"2\">Paris</V></VS><X/>"
                                     "<VS E=\"a@x\"><V C=\"Site\" T=\"S\" U=\"2\">Lyon</V></VS></List>" +
                                     messagesXml + "<KernelCols><C>Site</C><C>Mail</C></KernelCols></Reply>");
        QCOMPARE(int(relance->followUpRows.size()), 2);
        QCOMPARE(relance->kernelColumns, (QStringList{"Site", "Mail"}));
        QCOMPARE(relance->statementDate(), QDate(2024, 1, 31));

        // Row 1 is Lyon. The document below writes it without the E attribute that the reply had
        // given it.
        relance->followUpRows[1].selected = true;
        relance->setSelectedMessage(relance->messages().value(7));
        dynamic_cast<KS::ActionRelanceConfig*>(relance->config())->AttachQst = true;
        QCOMPARE(executeDocument(*relance),
                 declaration +
                     "<Root><DateArrete>2024-01-31</DateArrete><AutoSelect>0</AutoSelect><List>"
                     "<VS><V C=\"Site\" T=\"S\" U=\"2\">Lyon</V></VS></List>" +
                     messageElement(0, 7, "P", "S") +
                     "<Params><AttachQst>1</AttachQst><AttachHisto>0</AttachHisto></Params></Root>");

        // Ids take the place of the row list: with them present, IdList is written and the
        // selected row no longer appears. Questionnaire ids come before answer ids.
        relance->questionnaireIds = {4};
        relance->answerIds = {5, 6};
        relance->messages().value(7)->setName(QString()); // a message without a name is not sent
        // As IdList and Params follow each other directly in this text, it also proves that the
        // message with the emptied name is missing.
        QVERIFY(executeDocument(*relance).contains(
            "<AutoSelect>0</AutoSelect><IdList><QId>4</QId><AId>5</AId><AId>6</AId></IdList><Params>"));
        // The automatic selection has priority. The ids are still set, yet neither they nor the
        // rows are written, and the three criteria stand in their place.
        relance->autoSelect = true;
        relance->autoSelectPending = true;
        QVERIFY(executeDocument(*relance).contains(
            "<AutoSelect>1</AutoSelect><AutoSelectNoAnswers>0</AutoSelectNoAnswers><AutoSelectPending>1"
            "</AutoSelectPending><AutoSelectInvalidated>0</AutoSelectInvalidated><Params>"));

        relance->resetPrepared();
        QVERIFY(relance->followUpRows.empty() && relance->kernelColumns.isEmpty());
        QVERIFY(!relance->autoSelect && !relance->autoSelectPending);
        QVERIFY(relance->questionnaireIds.empty() && relance->answerIds.empty());
        // Adds one row by hand, as the reset has already emptied the list and the effect of the
        // empty reply could not be seen otherwise.
        relance->followUpRows.resize(1);
        relance->readPrepareResponse(QString());
        QVERIFY(relance->followUpRows.empty());

        auto close = make<KS::CKsActionCloseCamp>(4);
        // Changes both documents of the closing action: the prepare document and the execute
        // document each gain a Restitution element.
        close->setRestitution(true);
        QCOMPARE(prepareParams(*close),
                 QStringList{declaration + "<Root><Restitution>1</Restitution></Root>"});
        QCOMPARE(executeDocument(*close),
                 declaration +
                     "<Root><DateArrete></DateArrete><Params><AttachQst>0</AttachQst><DoSendMessage>0"
                     "</DoSendMessage><AttachHisto>0</AttachHisto></Params><Restitution>1</Restitution>"
                     "</Root>");
        close->readPrepareResponse("<Reply>" + messagesXml + rootCompartments +
                                   "<KernelCols><C>Site</C></KernelCols></Reply>");
        close->setStatementDate(QDate(2024, 2, 29));
        close->setSelectedMessage(close->messages().value(8));
        QCOMPARE(prepareParams(*close),
                 QStringList{declaration +
                             "<Root><DateArrete>2024-02-29</DateArrete><Restitution>1</Restitution>"
                             "</Root>"});
        // The message follows the date directly. A closing has no automatic selection and no row
        // list between them.
        QVERIFY(executeDocument(*close).startsWith(declaration + "<Root><DateArrete>2024-02-29</DateArrete>" +
                                                   messageElement(5, 8, "Follow-up", "T") + "<Params>"));
        QCOMPARE(close->kernelColumns(), QStringList{"Site"});
        // An empty reply leaves the column names of a closing in place; it takes resetPrepared()
        // to clear them. The restitution choice survives even that.
        close->readPrepareResponse(QString());
        QCOMPARE(close->kernelColumns(), QStringList{"Site"});
        close->resetPrepared();
        QVERIFY(close->kernelColumns().isEmpty());
        QVERIFY(close->restitution());
    }

    // Covers two opposites: an integration, whose reply offers dates and whose document names
    // entities, and the SQL action, which takes nothing from the reply and sends nothing.
    void integrationAndSql()
    {
        auto integration = make<KS::CKsActionIntCamp>(1);
        QVERIFY(prepareParams(*integration).isEmpty());
        // Three dates remain from five children. The one under Other and the Item without a date
        // are skipped. The rest is sorted, and the date that occurs twice is kept twice.
        integration->readPrepareResponse(
            "<Reply><DateArrete>2024-03-01</DateArrete><List><Item><DateArrete>2024-03-01</DateArrete></Item>"
            "<Item><DateArrete>2023-12-31</DateArrete></Item><Other><DateArrete>2020-01-01</DateArrete></"
            "Other>"
            "<Item/><Item><DateArrete>2024-03-01</DateArrete></Item></List></Reply>");
        QCOMPARE(integration->availableStatementDates(),
                 (std::vector<QDate>{QDate(2023, 12, 31), QDate(2024, 3, 1), QDate(2024, 3, 1)}));
        QCOMPARE(integration->statementDate(), QDate(2024, 3, 1));
        // The ids are written in the order given, 12 before 7, without sorting.
        integration->entityIds = {12, 7};
        integration->setDiagMode(true);
        QCOMPARE(executeDocument(*integration),
                 declaration + "<Root><DateArrete>2024-03-01</DateArrete><DiagMode>1</DiagMode><Entities>"
                               "<Item>12</Item><Item>7</Item></Entities></Root>");
        // Resets the entities, the date and the diagnostic mode but keeps the three dates on
        // offer. Those go away with the empty reply further down.
        integration->resetPrepared();
        QVERIFY(integration->entityIds.empty());
        QCOMPARE(int(integration->availableStatementDates().size()), 3);
        QCOMPARE(executeDocument(*integration),
                 declaration + "<Root><DateArrete></DateArrete><DiagMode>0</DiagMode><Entities/></Root>");
        integration->readPrepareResponse(QString());
        QVERIFY(integration->availableStatementDates().empty());

        // The SQL text stays in the configuration the server holds; the run sends nothing of it.
        auto sql = make<KS::CKsActionExecSQL>(5);
        dynamic_cast<KS::ActionExecSQLConfig*>(sql->config())->SQL = "DROP TABLE x";
        // The reply carries a date, but the SQL action does not adopt it.
        sql->readPrepareResponse("<Reply><DateArrete>2024-03-01</DateArrete></Reply>");
        QVERIFY(!sql->statementDate().isValid());
        QVERIFY(prepareParams(*sql).isEmpty());
        QCOMPARE(executeDocument(*sql), declaration + "<Root/>");
    }

    void combinedUserAndQuestionnaireState()
    {
        auto combined = make<KS::CKsActionCombined>(8);
        combined->combinedConfig()->read(
            *parseTree("<Action><List><Item Type=\"1\" ActType=\"3\" AId=\"12\"/></List>"
                       "</Action>"));
        // Two elements named DateArrete stand in a row. The first holds the date of this run, the
        // second the table and column from the configuration.
        QCOMPARE(executeDocument(*combined),
                 declaration + "<Root><DateArrete></DateArrete><DateArrete Table=\"\" Column=\"\"/><List>"
                               "<Item Type=\"1\" ActType=\"3\" AId=\"12\" Idx=\"0\" Filters=\"0\"><Params>"
                               "<AutoSelect>-1</AutoSelect><DoSign>0</DoSign><DoCryptAnswer>0</DoCryptAnswer>"
                               "</Params></Item></List></Root>");
        combined->setStatementDate(QDate(2022, 5, 6));
        // A reply without a date leaves the date set by hand alone, and the next reply, which has
        // one, replaces it.
        combined->readPrepareResponse("<Reply><Kernel/></Reply>");
        QCOMPARE(combined->statementDate(), QDate(2022, 5, 6));
        combined->readPrepareResponse("<Reply><DateArrete>2024-03-01</DateArrete></Reply>");
        QCOMPARE(combined->statementDate(), QDate(2024, 3, 1));

        KS::CKsActionCombined::EntryResultList results;
        // The first item has no Type and falls back to 1, Filters 2 reads as false, and the
        // unreadable ACSId becomes 0. The second element counts although it is not named Item.
        results.read(
            *parseTree("<R><List><Item AId=\"3\" ActType=\"1\" Idx=\"2\" Filters=\"2\"><Status>3</Status>"
                       "<ErrorCode>17</ErrorCode><ErrorText>boom</ErrorText><HasWarning>1</HasWarning>"
                       "<ACSId>x</ACSId></Item><Other Type=\"0\" Filters=\"1\"><ACSId>99</ACSId></Other>"
                       "</List></R>"));
        QCOMPARE(int(results.size()), 2);
        QCOMPARE(results[0].actionId, 3LL);
        QCOMPARE(results[0].entryType, 1);
        QCOMPARE(results[0].actionType, 1);
        QCOMPARE(results[0].index, 2);
        QVERIFY(!results[0].filters);
        QCOMPARE(results[0].status, 3);
        QCOMPARE(results[0].errorCode, 17);
        QCOMPARE(results[0].errorText, QString("boom"));
        QVERIFY(results[0].hasWarning);
        QCOMPARE(results[0].executionStatusId, 0LL);
        QCOMPARE(results[1].entryType, 0);
        QVERIFY(results[1].filters);
        QCOMPARE(results[1].executionStatusId, 99LL);
        // The same list is filled again through the streaming reader, and a document without
        // entries has to leave it empty.
        KS::CSimpleXmlReader<KS::CKsActionCombined::EntryResultList> reader(&results);
        QCOMPARE(reader.parse("<R/>"), 0);
        QVERIFY(results.empty());

        auto user = make<KS::CKsActionCreateMassUser>(9);
        auto rights = make<KS::CKsActionRemoveAnswerRights>(10);
        // Neither the user creation nor the removal of answer rights has choices for a run, so
        // both send the same empty Root.
        QCOMPARE(executeDocument(*user), declaration + "<Root/>");
        QCOMPARE(executeDocument(*rights), executeDocument(*user));

        auto state = make<KS::CKsActionOpenCloseQst>(11);
        state->setDiagMode(true);
        state->setPreview(true);
        // The diagnostic mode and the preview are both set, yet neither is written for this type.
        QCOMPARE(executeDocument(*state), declaration + "<Root><Kernel/></Root>");
        // The empty first row stands where the titles would be, which puts Paris at index 1.
        state->readPrepareResponse("<Reply><DateArrete>2024-03-01</DateArrete><Kernel><VS/>"
                                   "<VS><V C=\"Site\" T=\"S\" U=\"2\">Paris</V></VS></Kernel></Reply>");
        QCOMPARE(int(state->kernel().size()), 2);
        state->kernel()[1].selected = true;
        QCOMPARE(executeDocument(*state),
                 declaration + "<Root><DateArrete>2024-03-01</DateArrete><Kernel><VS><V C=\"Site\" T=\"S\" "
                               "U=\"2\">Paris</V></VS></Kernel></Root>");
        state->resetPrepared();
        QVERIFY(state->kernel().empty());
        // Puts in a row and a date so that the bare reply has something to clear. The date goes as
        // well, unlike with a combined action, which keeps it when the reply has none.
        state->kernel().push_back(row("x"));
        state->setStatementDate(QDate(2024, 3, 1));
        state->readPrepareResponse("<Reply/>");
        QVERIFY(state->kernel().empty());
        QVERIFY(!state->statementDate().isValid());
    }

    void actionMapQueriesAndSorting()
    {
        KS::CKsActionMap map;
        // Seven elements go in and six actions come out, as type 12 is unknown to the factory and
        // is skipped.
        map.update(*parseTree("<L><A><AId>5</AId><Type>0</Type><Name>b</Name>"
                              "<UpdateTimeStamp>2024-01-02T00:00:00</UpdateTimeStamp></A>"
                              "<A><AId>3</AId><Type>7</Type><Name>A</Name></A>"
                              "<A><AId>9</AId><Type>8</Type><Name>z</Name></A>"
                              "<A><AId>4</AId><Type>12</Type><Name>unknown kind</Name></A>"
                              "<A><AId>6</AId><Type>1</Type><Name>int late</Name>"
                              "<UpdateTimeStamp>2024-05-01T00:00:00</UpdateTimeStamp></A>"
                              "<A><AId>7</AId><Type>1</Type><Name>int early</Name>"
                              "<CreateTimeStamp>2024-03-01T00:00:00</CreateTimeStamp></A>"
                              "<A><AId>8</AId><Type>0</Type><Name>b</Name></A></L>"));
        QCOMPARE(map.size(), 6);
        QVERIFY(!map.value(4));
        QCOMPARE(map.actionsOfType(0), (QList<KS::CKsAction*>{map.value(5), map.value(8)}));
        // Action 6 was updated in May. Action 7 was never updated, so its creation in March stands
        // in as its last modification and puts it first.
        QCOMPARE(map.actionsOfType(1, KS::lessByLastModification),
                 (QList<KS::CKsAction*>{map.value(7), map.value(6)}));
        // The types are the ones wanted and the name is the one excluded. Actions 5 and 8 are both
        // called b, so just action 3 remains.
        QCOMPARE(map.actionsOfTypesExcept({0, 7}, "b"), QList<KS::CKsAction*>{map.value(3)});
        // Combined first, then launches by name without case, equal names in id order.
        QCOMPARE(map.actionsNotOfType(1, true),
                 (QList<KS::CKsAction*>{map.value(9), map.value(3), map.value(5), map.value(8)}));
        // Without the sorting, the result is in id order: int late with id 6 comes before int
        // early with id 7.
        QCOMPARE(map.actionsNotOfType(0, false),
                 (QList<KS::CKsAction*>{map.value(3), map.value(6), map.value(7), map.value(9)}));
        map.clear();
    }

    // Links two models of one project with their actions, triggers and publications, and ends with
    // the deletion of everything.
    void modelsProjectsAndPublicationsReachActions()
    {
        KS::CKsProject project(1);
        project.models().update(
            *parseTree("<L><M><MId>10</MId><Name>first</Name></M><M><MId>20</MId></M></L>"));
        KS::CKsModel* first = project.models().value(10);
        KS::CKsModel* second = project.models().value(20);
        // The spies have to be connected before the adopting calls below, since a QSignalSpy does
        // not see signals sent earlier.
        QSignalSpy actionsAdopted(first, &KS::CKsModel::actionListUpdated);
        QSignalSpy triggersAdopted(first, &KS::CKsModel::triggerListUpdated);

        first->actions().update(
            *parseTree("<L><A><AId>2</AId><Type>1</Type><UpdateTimeStamp>2024-02-01T00:00:00"
                       "</UpdateTimeStamp></A><A><AId>3</AId><Type>0</Type></A>"
                       "<A><AId>4</AId><Type>1</Type><CreateTimeStamp>2024-01-01T00:00:00"
                       "</CreateTimeStamp></A></L>"));
        // The id 2 exists in both models, with type 1 in the first and type 0 here, so that the
        // search across the project has to choose.
        second->actions().update(
            *parseTree("<L><A><AId>2</AId><Type>0</Type></A><A><AId>5</AId><Type>0</Type></A></L>"));
        // Adopting is what connects the actions to their model. The second model skips this step,
        // and its action 5 still has no model when that is checked below.
        first->adoptActions();
        first->triggers().update(*parseTree("<L><T><TId>1</TId><Type>4</Type></T></L>"));
        first->adoptTriggers();
        QCOMPARE(actionsAdopted.count(), 1);
        QCOMPARE(triggersAdopted.count(), 1);
        QCOMPARE(first->actions().value(3)->model(), first);
        QCOMPARE(first->triggers().value(1)->model(), first);
        QCOMPARE(first->triggers().value(1)->type(), 4);
        QVERIFY(!second->actions().value(5)->model());

        QCOMPARE(project.findAction(2), first->actions().value(2)); // the model with the lower id wins
        QCOMPARE(project.findAction(5), second->actions().value(5));
        QVERIFY(!project.findAction(6));
        // The result goes model by model, so action 3 of the first model comes before action 2 of
        // the second.
        QCOMPARE(project.actionsOfType(0),
                 (QList<KS::CKsAction*>{first->actions().value(3), second->actions().value(2),
                                        second->actions().value(5)}));

        // Three cases for the launch action of a publication: action 3 is a launch, action 2 is an
        // integration and therefore does not count, and 99 does not exist.
        first->publications().update(
            *parseTree("<L><P><Id>1</Id><AId>3</AId></P><P><Id>2</Id><AId>2</AId></P>"
                       "<P><Id>3</Id><AId>99</AId></P></L>"));
        first->rebuildPublicationLists();
        KS::CKsPublication* launched = first->publications().value(1);
        QCOMPARE(static_cast<KS::CKsAction*>(launched->launchAction()), first->actions().value(3));
        QVERIFY(!first->publications().value(2)->launchAction()); // an integration action
        QVERIFY(!first->publications().value(3)->launchAction());
        // Of the two integration actions, 4 is taken. Its creation in January is earlier than the
        // update of 2 in February, so time decides here and not the lower id.
        QCOMPARE(static_cast<KS::CKsAction*>(launched->integrationAction()), first->actions().value(4));
        // The actions of the second model are both launches, so its publication has no integration
        // action.
        second->publications().update(*parseTree("<L><P><Id>4</Id></P></L>"));
        second->rebuildPublicationLists();
        QVERIFY(!second->publications().value(4)->integrationAction());

        // Deleting the project deletes the actions, announced first.
        QSignalSpy actionGoes(first->actions().value(3), &KS::CKsAction::aboutToBeDeleted);
        // From here on the model pointers and their actions must not be used any more. The count
        // is read from the spy, which belongs to the test and remains valid.
        project.models().clear();
        QCOMPARE(actionGoes.count(), 1);
    }
};

// A main function of its own makes this file a separate test program; the moc output for the class
// has to follow.
QTEST_MAIN(TestActions)
#include "tst_actions.moc"
