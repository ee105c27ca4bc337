/*
 * Exercises the XML reading and writing of the model, project and publication classes, along with
 * the ownership rules between them. A typical test parses a literal document into a tree, hands it
 * to an object's read method and compares the getters; the writing tests go the other way and
 * check the produced text. Several tests read twice into the same object, because what an absent,
 * empty or malformed element does to an existing value differs from field to field. The ownership
 * tests end an inner scope and look at QPointers afterwards to see what was destroyed with it.
 * Tests share only the constant model document and the publication builder, so they can run in any
 * order.
 */
#include "core/xml/xml_writer.h"
#include "model/model/client_metadata.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/publication/ks_publication.h"
#include "support/image_fixture.h"
#include "support/xml_tree.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using KSTest::parseTree;

namespace {

// Shared by the reading, writing and ownership tests, so a change here must be matched in their
// expected values. FileTimeStamp is deliberately unparsable and must read as a null date. The
// Data, Preview and Excel payloads are base64 and are compared in decoded form, Preview as "pre"
// and Excel as "xls".
const QByteArray fullModel =
    "<Item><MId>5</MId><Name>Survey</Name><BlobName>s.qstx</BlobName><ExcelName>s.xlsx</ExcelName>"
    "<ProjectId>9</ProjectId><PollSendFirst>1</PollSendFirst><PollSendNext>1</PollSendNext>"
    "<PollSendRefusCampClosed>1</PollSendRefusCampClosed><PollSendRefusQstClosed>1</PollSendRefusQstClosed>"
    "<UseAddrValidation>1</UseAddrValidation><Description>d</Description><NbPublications>3</NbPublications>"
    "<Type>2</Type><CreateTimeStamp>2023-01-02T03:04:05</CreateTimeStamp><CreateLogin>ann</CreateLogin>"
    "<UpdateTimeStamp>2023-02-02T03:04:05</UpdateTimeStamp><UpdateLogin>bob</UpdateLogin>"
    "<ExcelTimeStamp>2023-03-02T03:04:05</ExcelTimeStamp><FileTimeStamp>bad</FileTimeStamp>"
    "<Data>UEsDBA==</Data><Preview>cHJl</Preview><Excel>eGxz</Excel>"
    "<Messages><Message Id=\"3\" Type=\"0\" Name=\"Pub\"><Subject>s</Subject><Auto To=\"0\" CC=\"0\" "
    "BCC=\"0\"/>"
    "</Message></Messages>"
    "<Compartments><Compartment "
    "idx=\"1\"><MO>M</MO><TableName>T</TableName></Compartment></Compartments></Item>";

// Builds one publication element. ModelId is fixed at 5, so callers that look publications up by
// model id and date must use a model with id 5. An empty date string produces an empty element,
// not a missing one. The restitution flag decides whether the model lists the entry under
// restitutions or campaigns.
QByteArray publication(int id, const char* date, const char* execution, bool restitution)
{
    return QStringLiteral("<P><Id>%1</Id><ModelId>5</ModelId><DateArrete>%2</DateArrete>"
                          "<DateExecution>%3</DateExecution><Restitution>%4</Restitution></P>")
        .arg(id)
        .arg(date, execution)
        .arg(restitution ? 1 : 0)
        .toUtf8();
}

} // namespace

// Qt Test finds the tests through the private slots, so a test moved out of this section no longer
// runs. A slot whose name ends in _data supplies rows to the slot of the same name without the
// suffix, which then runs once per row.
class TestModelsProjects : public QObject
{
    Q_OBJECT
private slots:
    void publicationReading()
    {
        KS::CKsPublication p(1);
        // Establishes the starting value, so that the later check after a document without this
        // element shows the value was kept.
        QVERIFY(p.hasDeleteRight);
        // The id is 2^33 + 8, which would shrink to 8 if it passed through 32 bits. It also
        // replaces the 1 given to the constructor. The unknown element must be skipped without
        // disturbing its neighbours.
        p.readXml(
            *parseTree("<P><Id>8589934600</Id><ModelId>5</ModelId><DateArrete>2024-06-30</DateArrete>"
                       "<DateExecution>2024-07-01T10:00:00</DateExecution><Status>258</Status>"
                       "<NbQstSent>x</NbQstSent><NbValid>4</NbValid><NbValid>6</NbValid>"
                       "<ClosedTime>2024-08-01T10:00:00+02:00</ClosedTime><AId>77</AId><Unknown>1</Unknown>"
                       "<HasValidationRight>0</HasValidationRight></P>"));
        QCOMPARE(p.id(), 8589934600LL);
        QCOMPARE(p.statementDate, QDate(2024, 6, 30));
        // A time without an offset is taken as UTC, not as local time; otherwise the result would
        // depend on the machine's time zone.
        QCOMPARE(p.executionDate, QDateTime(QDate(2024, 7, 1), QTime(10, 0), Qt::UTC));
        // 258 comes out as 2, which is 258 - 256: only the low byte survives.
        QCOMPARE(int(p.status), 2);
        // Text that is not a number reads as 0.
        QCOMPARE(p.nbQstSent, 0);
        QCOMPARE(p.nbValid, 6); // the later child wins
        // The +02:00 offset is honoured: 10:00 there is 08:00 UTC.
        QCOMPARE(p.closedTime.toUTC(), QDateTime(QDate(2024, 8, 1), QTime(8, 0), Qt::UTC));
        QCOMPARE(p.actionId, 77LL);
        QVERIFY(!p.hasValidationRight);
        QVERIFY(p.hasDeleteRight); // absent: kept

        const QDateTime closed = p.closedTime;
        // A second read into the same object shows that the dates follow different rules. An empty
        // ClosedTime leaves the previous value alone, while an empty DateExecution and an
        // unparsable DateArrete both reset their fields to null.
        p.readXml(*parseTree(
            "<P><ClosedTime></ClosedTime><DateExecution></DateExecution><DateArrete>x</DateArrete></P>"));
        QCOMPARE(p.closedTime, closed);
        QVERIFY(p.executionDate.isNull());
        QVERIFY(p.statementDate.isNull());
    }

    void sentRestitutions()
    {
        KS::CKsSentRestitutionList list;
        // The second entry is named X instead of R and is still read, so entries are accepted
        // whatever their element name. Column b with usage 2 occurs three times over the two
        // entries, with the values 1, 1 and 2.
        list.read(*parseTree(
            "<L><R><Id>1</Id><DateEnvoi>2024-01-01T00:00:00</DateEnvoi><EMail>a@x</EMail><CId>4</CId>"
            "<Read>1</Read><Kernel><V C=\"b\" U=\"2\">1</V><V C=\"m\" U=\"1\">a@x</V>"
            "<V C=\"a\" U=\"6\">k</V></Kernel></R>"
            "<X><Id>2</Id><Kernel><V C=\"b\" U=\"2\">1</V><V C=\"b\" U=\"2\">2</V></Kernel></X></L>"));
        QCOMPARE(list.restitutions.size(), size_t(2));
        const auto& first = list.restitutions[0];
        QVERIFY(first.read);
        QCOMPARE(first.cId, 4LL);
        QCOMPARE(first.sendDate.timeSpec(), Qt::UTC);
        // The document has no reception date, so the field stays null instead of picking up the
        // send date.
        QVERIFY(first.receptionDate.isNull());
        QCOMPARE(first.kernel.values.size(), size_t(3));
        // Merges the kernel values of both entries. Repeats of b collapse to the first value met,
        // 1, and the later 2 is dropped. Column m, the one with usage 1, is left out, and the rest
        // come in column order, so a precedes b although it was listed last.
        const KS::KernelValueSet columns = list.kernelColumns();
        QStringList seen;
        for (const auto& v : columns.values)
            seen << v.column + "=" + v.raw;
        // One value per key column and usage: the table shows columns.
        QCOMPARE(seen, (QStringList{"a=k", "b=1"}));
    }

    void partialModelAnswerKeepsUnlistedFields()
    {
        KS::CKsModel model(5);
        // The spy has to be attached before the first read, since that read is the one expected to
        // emit.
        QSignalSpy loaded(&model, &KS::CKsModel::messagesLoaded);
        model.readXml(*parseTree(fullModel));
        QCOMPARE(model.name(), QString("Survey"));
        QCOMPARE(model.projectId(), 9LL);
        QVERIFY(model.hasPublications());
        QVERIFY(model.fileTimeStamp().isNull());
        QCOMPARE(model.createTimeStamp().timeSpec(), Qt::UTC);
        QCOMPARE(model.data(), QByteArray("PK\x03\x04"));
        QCOMPARE(loaded.count(), 1);
        // Messages are keyed by their Id attribute, and reading links each one back to the model.
        QCOMPARE(model.messages().value(3)->model(), &model);
        QCOMPARE(model.compartments().size(), size_t(1));

        // Absent elements fall into two groups. Names, description, project id and the poll and
        // address flags drop to empty, 0 or false, while the publication count, creation and
        // update details, preview, Excel content and messages keep their values. The empty Data
        // element counts as no new content, so the earlier bytes stay.
        model.readXml(*parseTree("<Item><MId>5</MId><Name>Renamed</Name><Type>4</Type><Data></Data></Item>"));
        QCOMPARE(model.name(), QString("Renamed"));
        QCOMPARE(model.type(), 4);
        QVERIFY(model.blobName().isEmpty());
        QVERIFY(model.excelName().isEmpty());
        QVERIFY(model.description().isEmpty());
        QCOMPARE(model.projectId(), 0LL);
        QVERIFY(!model.pollSendFirst() && !model.pollSendNext() && !model.useAddrValidation());
        QVERIFY(model.hasPublications());
        QCOMPARE(model.createLogin(), QString("ann"));
        QCOMPARE(model.updateTimeStamp(), QDateTime(QDate(2023, 2, 2), QTime(3, 4, 5), Qt::UTC));
        QCOMPARE(model.data(), QByteArray("PK\x03\x04"));
        QCOMPARE(model.preview(), QByteArray("pre"));
        QCOMPARE(model.excel(), QByteArray("xls"));
        QCOMPARE(model.messages().size(), 1);
        // Still 1: an answer without a Messages element must not announce messages again.
        QCOMPARE(loaded.count(), 1);

        // An explicit 0 does clear the publication state, unlike a missing element, and a
        // non-empty Data replaces the stored bytes.
        model.readXml(*parseTree("<Item><NbPublications>0</NbPublications><Data>QUJD</Data></Item>"));
        QVERIFY(!model.hasPublications());
        QCOMPARE(model.data(), QByteArray("ABC"));
        model.readXml(*parseTree("<Item/>"));
        QCOMPARE(model.data(), QByteArray("ABC"));
    }

    // Server ids are 64-bit: a project id past 32 bits keeps the model in its project.
    void modelProjectIdIs64Bit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("projectId");
        // clang-format off
        QTest::newRow("small")            << "9"                   << qint64(9);
        // 2^31 is the first value that no longer fits a signed 32-bit integer.
        QTest::newRow("past 32 bits")     << "2147483648"          << qint64(2147483648LL);
        // 2^32 + 5 would turn into the plausible id 5 if cut to 32 bits, which is harder to notice
        // than a negative number.
        QTest::newRow("past 32 unsigned") << "4294967301"          << qint64(4294967301LL);
        QTest::newRow("largest")          << "9223372036854775807" << qint64(9223372036854775807LL);
        // The whole text must be numeric: the 9 after the x is not picked out, and the result is
        // 0.
        QTest::newRow("not a number")     << "x9"                  << qint64(0);
        QTest::newRow("empty")            << ""                    << qint64(0);
        // clang-format on
    }
    void modelProjectIdIs64Bit()
    {
        QFETCH(QString, text);
        QFETCH(qint64, projectId);
        KS::CKsModel model(5);
        model.readXml(*parseTree("<Item><Name>M</Name><ProjectId>" + text.toUtf8() + "</ProjectId></Item>"));
        QCOMPARE(model.projectId(), projectId);
        const QByteArray out = KSTest::writtenXml([&](KS::CXmlWriter& writer) {
            model.writeXml(writer);
            writer.writeEndDocument();
        });
        // Checks the round trip, so a narrowing on the writing side is caught as well. For the
        // rows that read as 0, the element is still written, with the value 0.
        QVERIFY2(out.contains("<ProjectId>" + QByteArray::number(projectId) + "</ProjectId>"),
                 out.constData());
    }

    void modelWritesItsDocument()
    {
        KS::CKsModel model(5);
        model.readXml(*parseTree(fullModel));
        // With both emptied, the expected document has no Preview or Excel element at all, whereas
        // empty message fields such as BodyText are still written as empty elements.
        model.setPreview(QByteArray());
        model.setExcel(QByteArray());
        const QByteArray out = KSTest::writtenXml([&](KS::CXmlWriter& writer) {
            model.writeXml(writer);
            writer.writeEndDocument();
        });
        // The comparison is exact, so element and attribute order matter. Output order is not
        // input order: Type precedes Description, and a message's Type attribute precedes its Id.
        // Timestamps, logins, the publication count and compartments are read from the source
        // document but do not appear here.
        QCOMPARE(out, QByteArray(
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Model><Name>Survey</Name>"
                          "<BlobName>s.qstx</BlobName><ExcelName>s.xlsx</ExcelName><ProjectId>9</ProjectId>"
                          "<PollSendFirst>1</PollSendFirst><PollSendNext>1</PollSendNext>"
                          "<PollSendRefusCampClosed>1</PollSendRefusCampClosed>"
                          "<PollSendRefusQstClosed>1</PollSendRefusQstClosed>"
                          "<UseAddrValidation>1</UseAddrValidation><Type>2</Type><Description>d</Description>"
                          "<Data>UEsDBA==</Data><Messages><Message Type=\"0\" Id=\"3\" Name=\"Pub\">"
                          "<Subject>s</Subject><BodyText></BodyText><CC></CC><BCC></BCC><ReplyTo></ReplyTo>"
                          "<ToOverride></ToOverride><Auto To=\"0\" CC=\"0\" BCC=\"0\"/></Message></Messages>"
                          "</Model>\n"));
    }

    void campaignOrdering()
    {
        KS::CKsModel model(5);
        // Publications 2 and 3 share an execution date, 2 has no statement date, and 4 is the
        // single restitution, with the same statement date as campaign 3.
        model.publications().update(
            *parseTree("<L>" + publication(1, "2020-01-01", "2024-01-01T00:00:00", false) +
                       publication(2, "", "2024-03-01T00:00:00", false) +
                       publication(3, "2021-06-30", "2024-03-01T00:00:00", false) +
                       publication(4, "2021-06-30", "2024-02-01T00:00:00", true) + "</L>"));
        // Attached after the update, so the total of 3 covers only signals emitted by the rebuild.
        QSignalSpy pubs(&model, &KS::CKsModel::publicationListUpdated);
        QSignalSpy camps(&model, &KS::CKsModel::campaignListUpdated);
        QSignalSpy rests(&model, &KS::CKsModel::restitutionListUpdated);
        model.rebuildPublicationLists();
        QCOMPARE(pubs.count() + camps.count() + rests.count(), 3);
        QList<KS::KsId> ids;
        for (const auto* p : model.campaigns())
            ids << p->id();
        // Campaigns run from the latest statement date to the oldest, with the undated one last:
        // 2021-06-30, 2020-01-01, then none.
        QCOMPARE(ids, (QList<KS::KsId>{3, 1, 2}));
        QCOMPARE(model.restitutions().size(), 1);
        QCOMPARE(model.restitutions()[0]->model(), &model);
        QCOMPARE(model.restitutions()[0]->modelName(), QString());
        // Equal execution dates: the first in list order wins.
        QCOMPARE(model.lastCampaign()->id(), 3LL);
        QCOMPARE(model.lastRestitution()->id(), 4LL);
        QCOMPARE(model.findCampaign({5, QDate(2020, 1, 1)})->id(), 1LL);
        QCOMPARE(model.findCampaign({5, QDate(2021, 6, 30)})->id(), 3LL);
        // Campaign 3 and restitution 4 have the same model id and date, so each lookup must search
        // its own list.
        QCOMPARE(model.findRestitution({5, QDate(2021, 6, 30)})->id(), 4LL);
        // The date matches but the model id does not, and both parts of the key must agree.
        QVERIFY(!model.findRestitution({6, QDate(2021, 6, 30)}));
        QVERIFY(KS::CKsModel(1).lastCampaign() == nullptr);
    }

    void dialogCopyLeavesMessagesAlive()
    {
        KS::CKsModel owner(5);
        owner.readXml(*parseTree(fullModel));
        // A QPointer turns null when its object is destroyed, which makes the survival check
        // possible without touching freed memory.
        QPointer<KS::CKsMessage> message = owner.messages().value(3);
        {
            // A model built with false as second argument must not delete the messages put into
            // it. The inner scope destroys the copy while the owner is still alive, so only the
            // copy's destructor could have removed the message.
            KS::CKsModel copy(5, false);
            copy.messages().insert(3, message);
        }
        QVERIFY(!message.isNull());
    }

    void projectReading_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("expected");
        // 16 is the highest index accepted; anything outside the range falls back to 0 instead of
        // being clamped, so 17 gives 0 and not 16.
        QTest::newRow("16 stays") << "16" << 16;
        QTest::newRow("17") << "17" << 0;
        QTest::newRow("-1") << "-1" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void projectReading()
    {
        QFETCH(QString, index);
        QFETCH(int, expected);
        KS::CKsProject project(1);
        // NbActions is 2^33, whose low 32 bits are all zero, so a 32-bit read would give 0 and
        // fail the check.
        project.readXml(
            *parseTree(QStringLiteral("<P><Name>N</Name><NbActions>8589934592</NbActions>"
                                      "<NbTemplates>x</NbTemplates><HasManagerRights>1</HasManagerRights>"
                                      "<ImageIndex>%1</ImageIndex><Data>%2</Data></P>")
                           .arg(index, QString::fromLatin1(KSTest::jpegBase64(Qt::blue, 8, 6)))
                           .toUtf8()));
        QCOMPARE(project.imageIndex(), expected);
        QCOMPARE(project.nbActions(), 8589934592LL);
        QCOMPARE(project.nbTemplates(), 0LL);
        QVERIFY(project.hasManagerRights());
        QCOMPARE(project.image().size(), QSize(8, 6));

        project.readXml(*parseTree("<P><Name>N</Name></P>"));
        QCOMPARE(project.image().size(), QSize(8, 6)); // no Data: kept
        // An empty Data element removes the project image. This is the opposite of the model,
        // where an empty Data keeps the stored content.
        project.readXml(*parseTree("<P><Data/></P>"));
        QVERIFY(project.image().isNull());
    }

    void projectDocument()
    {
        const KS::CKsProject plain(0, "P&Q", "d", QImage(), 3);
        // The ampersand must be escaped in the name, and a null image still yields an empty Data
        // element.
        QCOMPARE(plain.toXmlDocument(),
                 QString("<?xml version=\"1.0\"?><Project><Name>P&amp;Q</Name>"
                         "<Description>d</Description><ImageIndex>3</ImageIndex><Data></Data>"
                         "</Project>\n"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        const KS::CKsProject pictured(0, "P", "", image, 0);
        const auto doc = parseTree(pictured.toXmlDocument().toUtf8());
        const QImage back =
            QImage::fromData(QByteArray::fromBase64(doc->childText("Data").toLatin1()), "JPEG");
        // JPEG is lossy, so only the size is compared, not the pixels.
        QCOMPARE(back.size(), QSize(4, 4));
    }

    void projectOwnsModelsAndGathersPublications()
    {
        QPointer<KS::CKsModel> first;
        QPointer<KS::CKsPublication> publicationOfFirst;
        bool announced = false;
        {
            KS::CKsProject project(1);
            // The id is accepted as a child element or as an attribute. The list gives 2 before 1,
            // yet the map keys come back in ascending order.
            project.models().update(
                *parseTree("<L><M><MId>2</MId><Name>b</Name></M><M MId=\"1\"><Name>a</Name></M></L>"));
            QCOMPARE(project.models().map().keys(), (QList<KS::KsId>{1, 2}));
            // Sets the project link on the models just read; the check on project() below relies
            // on this call.
            project.adoptModels();
            first = project.models().value(1);
            QCOMPARE(first->project(), &project);
            QCOMPARE(project.models().sortedByName(Qt::CaseInsensitive, true).first(), first.data());
            first->publications().update(
                *parseTree("<L>" + publication(10, "2020-01-01", "", false) + "</L>"));
            project.models().value(2)->publications().update(
                *parseTree("<L>" + publication(11, "2020-01-01", "", true) + "</L>"));
            publicationOfFirst = first->publications().value(10);
            // The flag lives outside the inner scope because the signal is expected while the
            // project is being destroyed at its closing brace.
            connect(first, &KS::CKsModel::aboutToBeDeleted, this, [&] { announced = true; });

            // Declared after the project, so it is destroyed first, while the gathered
            // publications still exist. It collects campaigns and restitutions alike, from both
            // models.
            KS::CKsObjectsMap<KS::CKsPublication> all;
            project.gatherPublications(all);
            QCOMPARE(all.map().keys(), (QList<KS::KsId>{10, 11}));
        }
        // Destroying the project takes its models with it, and each model its publications; the
        // signal must have been sent on the way.
        QVERIFY(announced);
        QVERIFY(first.isNull());
        QVERIFY(publicationOfFirst.isNull());
    }

    void clientMetadata()
    {
        KS::CKsClientMetadata meta;
        // The nested Model element is read into the embedded model, each child of ClientDatabase
        // becomes a table, the unknown element is ignored, and a flag that is absent reads as
        // false.
        meta.read(*parseTree(
            "<R><HasPublishURL>1</HasPublishURL><ClientDatabase><T><Name>S</Name></T></ClientDatabase>"
            "<Model><Name>M</Name><Type>3</Type></Model><Other/></R>"));
        QVERIFY(meta.HasPublishURL);
        QVERIFY(!meta.HasXLStoPDF);
        QCOMPARE(meta.clientTables.size(), size_t(1));
        QCOMPARE(meta.model.name(), QString("M"));
        QCOMPARE(meta.model.type(), 3);
    }
};

// Runs on QCoreApplication, so no display is needed; QImage works without a GUI application. The
// moc include that follows is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestModelsProjects)
#include "tst_models_projects.moc"
