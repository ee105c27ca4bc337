// Groups and rights, reply records and conversations, notifications and
// pollings, read from their server XML and written back byte for byte.
#include "core/xml/xml_writer.h"
#include "model/group/groups.h"
#include "model/notification/notification.h"
#include "model/reply/answer_list.h"
#include "support/protocol_env.h"
#include "support/xml_tree.h"

#include <QtTest>

#include <stdexcept>

using KSTest::parseTree;
using KSTest::writtenXml;

namespace {

// Feeds hand-written XML through parseTree() into the model classes and checks the fields; for
// groups and mappings it also compares what writtenXml() returns with an exact byte string. No
// server or session takes part. The tests build their own objects and share just the environment,
// whose error list init() empties before each run. The exact strings pin element names, attribute
// order and the width of the rights, so a change in a writer fails here. Missing, empty and
// unreadable values are mixed with normal ones to fix the defaults the readers fall back to.
const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Rights with flags 0 and 9 set.
const QByteArray kRights = "1000000001";

// Covers several cases at once: privilege 1 has two default entries, one group has all its
// attributes and one has nothing but an id, one filter exists for two models, and some ids are
// above 2147483647. The item elements have short names such as G and F, whereas the writer uses
// Group and Model, so the reader cannot depend on those names.
const QByteArray kGroupList =
    "<R><Default>"
    "<E Privilege=\"0\" Rights=\"1\"/><E Privilege=\"1\" Rights=\"11\"/><E Privilege=\"1\" Rights=\"101\"/>"
    "<E Privilege=\"2\" Rights=\"1\"/><E Privilege=\"3\" Rights=\"1\"/></Default>"
    "<Groups>"
    "<G GId=\"3000000000\" Rights=\"" +
    kRights +
    "\" Default=\"1\" Privilege=\"2\"><Name>Sales &amp; Co</Name>"
    "<Filters><F MId=\"7\" Type=\"1\"><Name>Survey</Name><ItemFilter><TableName>T</TableName>"
    "<AxeFilterIdentifiant>Id</AxeFilterIdentifiant><AxesFiltrants>A;B</AxesFiltrants></ItemFilter></F></"
    "Filters></G>"
    "<G GId=\"5\"><Name>Plain</Name></G>"
    "</Groups>"
    "<Models><M MId=\"7\" ProjectId=\"70\" Type=\"1\">Survey</M><M MId=\"8\" ProjectId=\"3000000001\" "
    "Type=\"2\">Poll</M></Models></R>";

} // namespace

// init() runs before each data row too, so the errors counted in groupFilters() belong to that row
// alone.
class TestGroupsReplies : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_env = std::make_unique<KSTest::ProtocolEnv>(); }
    void init() { m_env->errors.clear(); }
    void cleanupTestCase() { m_env.reset(); }

    void groupListReads()
    {
        KS::CKsGroupList list;
        list.read(*parseTree(kGroupList));
        // Five default entries are read but two are kept, those of privileges 1 and 2. The entries
        // for 0 and 3 are dropped.
        QCOMPARE(int(list.defaultRights.size()), 2);
        // Rights are printed with flag 0 at the right end, so 101 means flags 0 and 2. The first
        // entry for privilege 1 was 11; the later one replaces it and is not combined with it.
        QCOMPARE(list.defaultRights.at(1).toString().right(3), QStringLiteral("101")); // the later entry
        QCOMPARE(list.defaultRights.at(2).toString().right(1), QStringLiteral("1"));
        QCOMPARE(int(list.groups.size()), 2);
        const KS::CKsGroup& g = list.groups[0];
        QCOMPARE(g.id(), qint64(3000000000));
        QCOMPARE(g.name(), QStringLiteral("Sales & Co"));
        // Flag 9 is the tenth character from the right in 1000000001. Flag 1 is tested as well, to
        // catch a reader that sets too many.
        QVERIFY(g.rights().at(0) && g.rights().at(9) && !g.rights().at(1));
        QVERIFY(g.isDefault);
        QCOMPARE(g.privilege, 2);
        QCOMPARE(int(g.filters.size()), 1);
        // The text A;B is split at the semicolon into separate column names.
        QCOMPARE(g.filters[0].filteringColumns, QStringList({"A", "B"}));
        QCOMPARE(int(list.models.size()), 2);
        QCOMPARE(list.models[1].projectId, qint64(3000000001));
        QCOMPARE(list.models[1].name, QStringLiteral("Poll"));
    }

    void groupsWriteByteExactAndRoundTrip()
    {
        KS::CKsGroupList list;
        list.read(*parseTree(kGroupList));
        // writeGroups() writes sibling Group elements without a parent, so the test supplies a
        // root to make a complete document.
        const QByteArray xml = writtenXml([&](KS::CXmlWriter& w) {
            w.writeStartElement("Root");
            KS::writeGroups(list.groups, w);
            w.writeEndElement();
        });
        // Rights are written at a fixed width of 128 characters, padded with zeros on the left:
        // 118 zeros and the 10 characters of kRights.
        const QByteArray rights = QByteArray(118, '0') + kRights;
        // The second group was read without a Rights attribute and is written with 128 zeros, not
        // with the attribute left out. It has no filters and gets no Filters element.
        QCOMPARE(xml, kDecl + "<Root><Group GId=\"3000000000\" Rights=\"" + rights +
                          "\"><Name>Sales &amp; Co</Name>"
                          "<Filters><Model MId=\"7\" Type=\"1\"><ItemFilter><TableName>T</TableName>"
                          "<AxeFilterIdentifiant>Id</AxeFilterIdentifiant><AxesFiltrants>A;B</AxesFiltrants>"
                          "</ItemFilter></Model></Filters></Group>"
                          "<Group GId=\"5\" Rights=\"" +
                          QByteArray(128, '0') + "\"><Name>Plain</Name></Group></Root>");
        // Read back: privilege, default flag and filter names are not written.
        KS::CKsGroupList again;
        // Cuts the groups out of the root to put them into the shape the reader expects. The start
        // skips the declaration and the 6 characters of <Root>; the length leaves out those 6 and
        // the 7 of </Root>, hence 13.
        again.read(*parseTree("<R><Groups>" + xml.mid(kDecl.size() + 6, xml.size() - kDecl.size() - 13) +
                              "</Groups></R>"));
        QCOMPARE(again.groups[0].id(), qint64(3000000000));
        QVERIFY(again.groups[0].rights() == list.groups[0].rights());
        // The values lost in writing return as defaults, 0, false and an empty name, so the
        // written form alone cannot restore a group in full.
        QCOMPARE(again.groups[0].privilege, 0);
        QVERIFY(!again.groups[0].isDefault);
        QCOMPARE(again.groups[0].filters[0].name, QString());
        QCOMPARE(again.groups[0].filters[0].tableName, QStringLiteral("T"));
    }

    void groupFilters_data()
    {
        // The text is placed inside the ItemFilter of a single filter called Survey, the name
        // expected in the error message.
        QTest::addColumn<QByteArray>("itemFilter");
        QTest::addColumn<bool>("complete");
        // clang-format off
        QTest::newRow("complete")             << QByteArray("<TableName>T</TableName><AxeFilterIdentifiant>I</AxeFilterIdentifiant><AxesFiltrants>A</AxesFiltrants>") << true;
        // An empty table name and an empty column list still count as complete.
        QTest::newRow("empty columns text")   << QByteArray("<TableName/><AxeFilterIdentifiant>I</AxeFilterIdentifiant><AxesFiltrants/>")                           << true;
        // The table and the filtering column are both given here, so the missing identifying
        // column alone makes the filter incomplete.
        QTest::newRow("no identifying column")<< QByteArray("<TableName>T</TableName><AxeFilterIdentifiant/><AxesFiltrants>A</AxesFiltrants>")                        << false;
        // clang-format on
    }
    void groupFilters()
    {
        QFETCH(QByteArray, itemFilter);
        KS::CKsGroup group;
        group.read(
            *parseTree("<G GId=\"1\"><Name>G</Name><Filters><F MId=\"7\"><Name>Survey</Name><ItemFilter>" +
                       itemFilter + "</ItemFilter></F></Filters></G>"));
        QFETCH(bool, complete);
        // The check returns its verdict and also records an error when it fails, so a caller need
        // not report it again. The snapshot has to be taken after this call.
        QCOMPARE(KS::checkGroupFilters(group), complete);
        const auto errors = m_env->errors.snapshot();
        QCOMPARE(errors.size(), complete ? 0 : 1);
        if (!complete)
            QCOMPARE(errors.first().message, QStringLiteral("Incomplete filter Survey"));
    }

    void filterRowsCoverEveryModel()
    {
        KS::CKsGroupList list;
        list.read(*parseTree(kGroupList));
        // Group 0 has a filter for model 7 only, but the result has a row for each model in the
        // list, so an editor can offer the ones without a filter too.
        const auto filtered = KS::groupFilterRows(list, 0);
        QCOMPARE(int(filtered.size()), 2);
        QCOMPARE(filtered[0].filter.tableName, QStringLiteral("T"));
        // The filter element carries no project id; 70 comes from the entry for model 7 in the
        // model list.
        QCOMPARE(filtered[0].projectId, qint64(70));
        // The row for model 8 is made up from the model list: id, type and name are filled in and
        // the filter's table stays empty.
        QCOMPARE(filtered[1].filter.modelId, qint64(8));
        QCOMPARE(filtered[1].filter.modelType, 2);
        QCOMPARE(filtered[1].filter.name, QStringLiteral("Poll"));
        QVERIFY(filtered[1].filter.tableName.isEmpty());
        // A group without any filter gets the same two rows.
        QCOMPARE(int(KS::groupFilterRows(list, 1).size()), 2);
        // There are two groups, so 2 is the first index past the end. It throws, as does -1 below,
        // where a conversion to an unsigned index must not slip through.
        QVERIFY_EXCEPTION_THROWN(KS::groupFilterRows(list, 2), std::out_of_range);
        QVERIFY_EXCEPTION_THROWN(KS::groupFilterRows(list, -1), std::out_of_range);
    }

    void mappingReadsAndWritesSetBitsOnly()
    {
        KS::CKsModelGroupMapping mapping;
        // The rights name a group 99 and a model 77 that are not in the lists above them, and
        // model 6 has no rights at all. The larger model id comes first, to test the order of the
        // output.
        mapping.read(*parseTree("<R><Models><M MId=\"3000000002\" Type=\"1\" ProjectId=\"3000000003\">Big</M>"
                                "<M MId=\"4\">Small</M><M MId=\"6\">None</M></Models>"
                                "<Groups><G GId=\"10\" Privilege=\"2\"><Name>A</Name></G><G "
                                "GId=\"3000000004\"><Name>B</Name></G></Groups>"
                                "<UserRights><M MId=\"3000000002\"><G GId=\"3000000004\"/><G GId=\"99\"/></M>"
                                "<M MId=\"4\"><G GId=\"10\"/><G GId=\"3000000004\"/></M><M MId=\"77\"><G "
                                "GId=\"10\"/></M></UserRights></R>"));
        // The rights for the unknown model 77 do not create a model: the three listed ones remain.
        QCOMPARE(mapping.models().size(), 3);
        QCOMPARE(mapping.models().value(3000000002)->projectId(), qint64(3000000003));
        QCOMPARE(mapping.groupList.groups[0].privilege, 2);
        const QByteArray xml = writtenXml([&](KS::CXmlWriter& w) {
            w.writeStartElement("Root");
            mapping.write(w);
            w.writeEndElement();
        });
        // Models are written by ascending id, 4 before 3000000002, although they were read the
        // other way round. Model 6 is left out because no group is set for it, and the unknown ids
        // 99 and 77 have vanished.
        QCOMPARE(xml, kDecl + "<Root><Model MId=\"4\"><Group GId=\"10\"/><Group GId=\"3000000004\"/></Model>"
                              "<Model MId=\"3000000002\"><Group GId=\"3000000004\"/></Model></Root>");
    }

    void mappingCopiesShareTheirModels()
    {
        // Kept outside the block so that the model can be checked after the mapping that created
        // it is gone.
        KS::CKsModel* model = nullptr;
        KS::CKsModelGroupMapping kept;
        {
            KS::CKsModelGroupMapping first;
            first.read(*parseTree("<R><Models><M MId=\"4\">Small</M></Models></R>"));
            model = first.models().value(4);
            // The copy is made just before first is destroyed at the end of the block. It must
            // share ownership of the models, not merely copy their pointers.
            kept = first;
        }
        // The copy still reaches the model after the original went.
        QCOMPARE(kept.models().value(4), model);
        // Reads through the pointer taken from the first mapping. If that mapping had deleted its
        // models, this would be a use of freed memory.
        QCOMPARE(model->name(), QStringLiteral("Small"));
    }

    void chatUsers()
    {
        KS::CKsChatUserList users;
        // The element name matters in this reader, unlike in the group list: Other is skipped, so
        // three children give two users. An empty Privilege reads as 0.
        users.read(*parseTree("<R><Item><EMail>a@x.org</EMail><Privilege>2</Privilege></Item><Other/>"
                              "<Item><EMail>b@x.org</EMail><Privilege/></Item></R>"));
        QCOMPARE(int(users.users.size()), 2);
        QCOMPARE(users.users[0].privilege, 2);
        QCOMPARE(users.users[1].email, QStringLiteral("b@x.org"));
        QCOMPARE(users.users[1].privilege, 0);
    }

    void replyRecordsReadEveryColumnKind()
    {
        KS::CKsAnswerList list;
        // Columns marked Ferlon="1" are matched by name to fixed fields of the record, and the
        // rest become axis columns. Values find their column through Idx. Unknown is marked but
        // matches no field, and index 40 has no column; both values are dropped without disturbing
        // the others.
        list.load(*parseTree(
            "<R><Columns>"
            "<C Name=\"AId\" Idx=\"0\" Ferlon=\"1\"/><C Name=\"DateEnvoi\" Idx=\"1\" Ferlon=\"1\"/>"
            "<C Name=\"ValidationStatus\" Idx=\"2\" Ferlon=\"1\"/><C Name=\"EMail\" Idx=\"3\" Ferlon=\"1\"/>"
            "<C Name=\"Rep_Certif\" Idx=\"4\" Ferlon=\"1\"/><C Name=\"HasValidationRight\" Idx=\"5\" "
            "Ferlon=\"1\"/>"
            "<C Name=\"QstClosed\" Idx=\"6\" Ferlon=\"1\"/><C Name=\"HasRelanceRight\" Idx=\"7\" "
            "Ferlon=\"1\"/>"
            "<C Name=\"UId\" Idx=\"8\" Ferlon=\"1\"/><C Name=\"Unknown\" Idx=\"9\" Ferlon=\"1\"/>"
            "<C Name=\"Amount\" Idx=\"10\" T=\"System.Decimal\" U=\"4\"/><C Name=\"City\" Idx=\"11\" "
            "T=\"System.String\" U=\"0\"/>"
            "<C Name=\"Rate\" Idx=\"12\" T=\"System.Double\"/>"
            "</Columns><Lines><L>"
            "<V Idx=\"0\">3000000005</V><V Idx=\"1\">2024-05-01T10:00:00</V><V Idx=\"2\">2</V><V "
            "Idx=\"3\">a@x.org</V>"
            "<V Idx=\"4\">cért</V><V Idx=\"5\">1</V><V Idx=\"6\">true</V><V Idx=\"7\">2</V><V "
            "Idx=\"8\">44</V>"
            "<V Idx=\"9\">ignored</V><V Idx=\"10\">12,5</V><V Idx=\"11\">12,5</V><V Idx=\"12\">n/a</V><V "
            "Idx=\"40\">x</V>"
            "</L></Lines></R>"));
        // The axis columns are Amount, City and Rate. Only Amount is displayed, since City has
        // usage 0 and Rate gives none.
        QCOMPARE(int(list.axisColumns.size()), 3);
        QCOMPARE(int(list.displayedAxisColumns.size()), 1);
        QCOMPARE(list.displayedAxisColumns[0].name, QStringLiteral("Amount"));
        QCOMPARE(int(list.records.size()), 1);
        const KS::ReplyRecord& r = list.records[0];
        QCOMPARE(r.answerId, qint64(3000000005));
        // The date has no offset and is taken as UTC, so the result does not depend on the
        // machine's time zone.
        QCOMPARE(r.answerSentDate, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(int(r.validationStatus), 2);
        QCOMPARE(r.email, QStringLiteral("a@x.org"));
        // The certificate is kept as UTF-8 bytes: the accented letter takes the two bytes c3 a9.
        QCOMPARE(r.certificate, QByteArray("c\xc3\xa9rt"));
        QVERIFY(r.hasValidationRight);
        QVERIFY(!r.questionnaireClosed); // "true" is not "1"
        QVERIFY(!r.hasRelanceRight);     // nor is "2"
        QCOMPARE(r.userId, qint64(44));
        // In a decimal column 12,5 is read as the number 12.5 and then formatted for the system
        // locale, so the expected text has to be built with that locale too.
        QCOMPARE(r.axisValues[0].text, QLocale::system().toString(12.5, 'g', 6));
        QCOMPARE(r.axisValues[0].usage, 4);
        // The same characters in a string column stay exactly as they were sent.
        QCOMPARE(r.axisValues[1].text, QStringLiteral("12,5"));
        // Text that is not a number is kept as it is in a numeric column, so nothing the server
        // sent is lost from view.
        QCOMPARE(r.axisValues[2].text, QStringLiteral("n/a"));
    }

    void entitiesGatherTheirRecords()
    {
        KS::CKsAnswerList list;
        // The entity lists one questionnaire and three answers by id, and the records are looked
        // up among the lines. Two lines share questionnaire 9 without an answer, and no line has
        // answer 404.
        list.load(*parseTree(
            "<R><Columns><C Name=\"AId\" Idx=\"0\" Ferlon=\"1\"/><C Name=\"QId\" Idx=\"1\" Ferlon=\"1\"/>"
            "<C Name=\"DateEnvoi\" Idx=\"2\" Ferlon=\"1\"/><C Name=\"DateEnvoiQst\" Idx=\"3\" Ferlon=\"1\"/>"
            "<C Name=\"EMail\" Idx=\"4\" Ferlon=\"1\"/><C Name=\"Region\" Idx=\"5\" "
            "T=\"System.String\"/></Columns>"
            "<Lines>"
            "<L><V Idx=\"0\">0</V><V Idx=\"1\">9</V><V Idx=\"3\">2024-01-01T00:00:00</V><V "
            "Idx=\"4\">first</V></L>"
            "<L><V Idx=\"0\">0</V><V Idx=\"1\">9</V><V Idx=\"4\">second</V></L>"
            "<L><V Idx=\"0\">21</V><V Idx=\"1\">9</V><V Idx=\"2\">2024-02-01T00:00:00</V></L>"
            "<L><V Idx=\"0\">22</V><V Idx=\"1\">9</V><V Idx=\"2\">2024-03-01T00:00:00</V></L>"
            "</Lines><Entities>"
            "<E ValidationStatus=\"1\" "
            "HasAnswers=\"1\"><Emails><I><Id>1</Id><Type>1</Type><DateEnvoi>2024-04-01T00:00:00</DateEnvoi></"
            "I>"
            "<I><Id>2</Id><Type>2</Type><DateEnvoi>2024-05-01T00:00:00</DateEnvoi><QstClosed/></I></Emails>"
            "<Axes><A>North</A><A>beyond</A></Axes>"
            "<List><AId>21</AId><QId>9</QId><AId>22</AId><AId>404</AId></List></E>"
            "</Entities></R>"));
        QCOMPARE(int(list.entities.size()), 1);
        const KS::ReplyEntity& e = list.entities[0];
        QCOMPARE(e.axisValues, QList<QString>({"North"})); // values past the columns are dropped
        QCOMPARE(int(e.validationStatus), 1);
        QVERIFY(e.hasAnswers);
        QCOMPARE(int(e.records.size()), 4);
        // Unanswered first (the unknown id among them), then answers newest first.
        QCOMPARE(e.records[0].email, QStringLiteral("first"));
        // Answer 404 has no line and becomes a default record with id 0 and no address. The entity
        // keeps four records, as many as its list has ids.
        QCOMPARE(e.records[1].answerId, qint64(0));
        QCOMPARE(e.records[1].email, QString());
        // Answer 22 was sent in March and 21 in February, so 22 comes first although the entity
        // lists 21 before it.
        QCOMPARE(e.records[2].answerId, qint64(22));
        QCOMPARE(e.records[3].answerId, qint64(21));
        // The message of May is newer but has type 2, and it does not count as a follow-up. The
        // one of April has type 1 and gives the date.
        QCOMPARE(KS::lastFollowUpDate(e.conversation), QDateTime(QDate(2024, 4, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(KS::latestReply(e).answerId, qint64(22));
        QCOMPARE(KS::entityIndexOfQuestionnaire(list.entities, 9), 0);
        // An unknown questionnaire gives -1, which must be tested before it is used as an index.
        QCOMPARE(KS::entityIndexOfQuestionnaire(list.entities, 8), -1);
    }

    void entityQueries_data()
    {
        QTest::addColumn<QList<int>>("statuses"); // answered records, answer dates ascending
        QTest::addColumn<int>("entityStatus");
        QTest::addColumn<int>("reference"); // index of the reference reply, -1: a default record
        // clang-format off
        QTest::newRow("all drafts")        << QList<int>{3, 3} << 0 << -1;
        // The draft is the later answer, yet the invalid one before it decides both results.
        QTest::newRow("invalid and draft") << QList<int>{2, 3} << 2 << 0;
        // The waiting answer holds the entity at 0, while the reference is the invalid answer at
        // index 1.
        QTest::newRow("waiting and invalid")<< QList<int>{0, 2} << 0 << 1;
        QTest::newRow("invalid then valid")<< QList<int>{2, 1} << 1 << 1;
        // A valid answer wins over a later invalid one, so the newest answer does not simply
        // decide. Together with the row above, this shows that the order of the two makes no
        // difference to the status.
        QTest::newRow("valid then invalid")<< QList<int>{1, 2} << 1 << 0;
        QTest::newRow("none")              << QList<int>{}     << 0 << -1;
        // clang-format on
    }
    void entityQueries()
    {
        QFETCH(QList<int>, statuses);
        KS::ReplyEntity entity;
        for (int i = 0; i < statuses.size(); ++i) {
            KS::ReplyRecord r;
            // Ids start at 100 so that the expected reference can be worked out from its index:
            // index 1 is answer 101, sent on 2 January.
            r.answerId = 100 + i;
            r.validationStatus = qint8(statuses.at(i));
            r.answerSentDate = QDateTime(QDate(2024, 1, 1 + i), QTime(0, 0), Qt::UTC);
            entity.records.push_back(r);
        }
        // It carries status 1, which would make the entity valid if it counted. Its answer id
        // stays 0, and that keeps it out; the row without answers would otherwise expect 1.
        KS::ReplyRecord unanswered; // never counts
        unanswered.validationStatus = 1;
        entity.records.push_back(unanswered);
        QTEST(int(KS::entityValidationStatus(entity)), "entityStatus");
        QFETCH(int, reference);
        if (reference < 0 && statuses.isEmpty())
            QCOMPARE(KS::referenceReply(entity).answerId, qint64(0));
        else
            QCOMPARE(KS::referenceReply(entity).answerId,
                     reference < 0 ? qint64(0) : qint64(100 + reference));
    }

    void noColumnsLeavesTheListEmpty()
    {
        KS::CKsAnswerList list;
        list.load(*parseTree(
            "<R><Columns><C Name=\"AId\" Idx=\"0\" Ferlon=\"1\"/></Columns><Lines><L/></Lines></R>"));
        // An empty line still makes a record, as long as there are columns.
        QCOMPARE(int(list.records.size()), 1);
        // The same object is loaded again, so this also shows that a new load drops the earlier
        // record and does not add to it.
        list.load(*parseTree("<R><Lines><L/></Lines></R>"));
        QVERIFY(list.records.empty());
    }

    void notificationsNewestFirstAndMerged()
    {
        KS::CKsObjectsMap<KS::CKsNotification> map;
        map.update(*parseTree("<L><N><Id>1</Id><Type>3</Type><Read>1</"
                              "Read><CreateTimeStamp>2024-01-01T10:00:00</CreateTimeStamp>"
                              "<DateArrete>2024-01-31T00:00:00+02:00</DateArrete><MId>3000000006</MId></N>"
                              "<N><Id>2</Id><CreateTimeStamp>2024-01-01T11:00:00</"
                              "CreateTimeStamp><DateArrete>2024-02-01T00:00:00</DateArrete></N></L>"));
        QList<KS::CKsNotification*> list = map.values();
        // Notification 2 was created at 11:00 and 1 at 10:00, so the order is 2, 1, the reverse of
        // the ids.
        std::sort(list.begin(), list.end(), KS::CKsNotification::isNewer);
        QCOMPARE(list.first()->id(), qint64(2));
        KS::CKsNotification* first = map.value(1);
        QCOMPARE(first->type(), qint16(3));
        QVERIFY(first->read());
        QCOMPARE(first->modelId(), qint64(3000000006));
        // The offset in the text is kept, +02:00 being 7200 seconds, so the statement date is not
        // shifted to another day.
        QCOMPARE(first->statementDate().offsetFromUtc(), 7200);
        // A statement date without an offset is local time, unlike the creation time, which is
        // read as UTC. Treating both alike would move one of them.
        QCOMPARE(map.value(2)->statementDate().timeSpec(), Qt::LocalTime);
        // A newer answer without a creation time keeps the one known.
        map.update(*parseTree("<L><N><Id>1</Id></N></L>"));
        // The update merges into the existing object, so pointers held by views stay valid.
        QCOMPARE(map.value(1), first);
        QCOMPARE(first->createTimeStamp(), QDateTime(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC));
        // The missing Read element puts the flag back to false, while the missing creation time
        // left the old value. Not every absent field is treated the same way in a merge.
        QVERIFY(!first->read());
        map.clear();
    }

    void pollingRecords()
    {
        KS::PollingInfoList list;
        // The second record has an unreadable id and empty values. It is kept with defaults and
        // not dropped, so the list still has two items.
        list.read(*parseTree(
            "<L><P><Id>4</Id><StartTimeStamp>2024-01-01T10:00:00</StartTimeStamp><Status>2</Status></P>"
            "<P><Id>x</Id><EndTimeStamp/><Status/></P></L>"));
        QCOMPARE(int(list.items.size()), 2);
        QCOMPARE(list.items[0].id, qint64(4));
        QCOMPARE(list.items[0].startTimeStamp, QDateTime(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC));
        // The first record has no end time at all, and that reads as a null date rather than an
        // error.
        QVERIFY(list.items[0].endTimeStamp.isNull());
        QCOMPARE(list.items[0].status, 2);
        QCOMPARE(list.items[1].id, qint64(0));
        QCOMPARE(list.items[1].status, 0);
    }

private:
    // Created in initTestCase() and released in cleanupTestCase(). init() uses it without a check,
    // so it has to exist before the first test.
    std::unique_ptr<KSTest::ProtocolEnv> m_env;
};

QTEST_MAIN(TestGroupsReplies)
#include "tst_groups_replies.moc"
