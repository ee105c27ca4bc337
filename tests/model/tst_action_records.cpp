/*
 * Checks the records that describe past runs: the execution items read from XML, the names and
 * icons of their states, and the log text that is split into entries. XML reaches the lists either
 * as a parsed tree or through the streaming reader, and a new reading replaces what a list held.
 * Lenient input is a main concern, such as missing times, ids that are not numbers and damaged log
 * headers.
 */
#include "core/xml/sax_reader.h"
#include "model/action/action_exec_item.h"
#include "model/action/action_log.h"
#include "support/xml_tree.h"

#include <QtTest>

using KSTest::parseTree;

namespace {

// Starts from a new list, so the result depends on the text alone.
KS::LogEntryList parsedLog(const QString& text)
{
    KS::LogEntryList list;
    list.parse(text);
    return list;
}

} // namespace

class TestActionRecords : public QObject
{
    Q_OBJECT
private slots:
    void executionItems()
    {
        KS::CKsActionExecItemList list(3);
        // The id lies above 2 to the power 32 and needs 64 bits. The same time text stands in
        // QueuedTimeStamp and DateArrete on purpose: the first is read as UTC, the second as local
        // time.
        KS::readExecItemList(
            list, *parseTree("<L><Exec><ACSId>8589934600</ACSId><Name>Launch</Name><AId>4</AId>"
                             "<Type>7</Type><Status>6</Status>"
                             "<QueuedTimeStamp>2024-03-01T10:00:00</QueuedTimeStamp>"
                             "<EndTimeStamp></EndTimeStamp><DateArrete>2024-03-01T10:00:00</DateArrete>"
                             "<ErrorText>partial</ErrorText><ErrorCode>12</ErrorCode><Login>ann</Login>"
                             "<HasWarning>2</HasWarning></Exec><Other><ACSId>x</ACSId></Other></L>"));
        QCOMPARE(int(list.size()), 2);
        const KS::CKsActionExecItem& item = list[0];
        QCOMPARE(item.id(), 8589934600LL);
        QCOMPARE(item.actionId, 4LL);
        QCOMPARE(item.type, 7);
        QCOMPARE(item.queued, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(item.statementDate, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::LocalTime));
        QVERIFY(!item.ended.isValid());
        QVERIFY(!item.started.isValid());
        QCOMPARE(item.errorText, QString("partial"));
        QCOMPARE(item.errorCode, 12);
        QCOMPARE(item.login, QString("ann"));
        QVERIFY(item.hasWarning);
        QCOMPARE(item.statusName(), QString("Partialy Executed"));
        // The second element counts despite its name, and its unreadable id becomes 0.
        QCOMPARE(list[1].id(), 0LL);
        QCOMPARE(list[1].status, 0);
        QCOMPARE(list[1].statusName(), QString("Pending"));

        // An empty stamp keeps what an earlier reading gave.
        KS::readExecItem(list[0], *parseTree("<E><QueuedTimeStamp/></E>"));
        QCOMPARE(list[0].queued, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));

        KS::readExecItemList(list, *parseTree("<L/>"));
        QVERIFY(list.empty());
    }

    // The rows -2 and 7 lie just outside the known states and read as Invalid. State -1 has a name
    // but no icon.
    void statusNames_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasIcon");
        QTest::newRow("-2") << -2 << "Invalid" << false;
        QTest::newRow("-1") << -1 << "None" << false;
        QTest::newRow("1") << 1 << "In Progress" << true;
        QTest::newRow("4") << 4 << "Prepared" << true;
        QTest::newRow("7") << 7 << "Invalid" << false;
    }

    void statusNames()
    {
        QFETCH(int, status);
        QFETCH(QString, name);
        QFETCH(bool, hasIcon);
        QCOMPARE(KS::statusName(status), name);
        QCOMPARE(!KS::statusIcon(status).isNull(), hasIcon);
    }

    void logEntries()
    {
        // An entry needs a time in brackets, a TAB and a closed category. Text before the first
        // header is lost, and later lines join the open entry: "[ctx] where b" loses its bracket,
        // while a bracket that is not closed stays as text. The line with the broken header
        // vanishes, so the second entry has four lines.
        const QString text = "lost before the first header\n"
                             "[2024-03-01T10:00:00Z]\t[INFO] started\n"
                             "plain line\n"
                             "[2024-03-01T10:00:05Z]\t[SQL] select a\n"
                             "  from t\n"
                             "[ctx] where b\n"
                             "[no closing bracket\n"
                             "[2024-03-01T10:00:06Z]\t[broken header\n"
                             "[bad-time]\t[XYZ] odd";
        const KS::LogEntryList list = parsedLog(text);
        QCOMPARE(int(list.size()), 3);
        QCOMPARE(list[0].index, 1);
        QCOMPARE(list[0].category, KS::LogCategory::INFO);
        QCOMPARE(list[0].time, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(list[0].text(), QString("started\nplain line"));
        QCOMPARE(list[1].index, 2);
        QCOMPARE(list[1].category, QString("SQL"));
        QCOMPARE(list[1].lines, (QStringList{"select a", "from t", " where b", "[no closing bracket"}));
        QCOMPARE(list[2].category, QString("XYZ"));
        // A time that cannot be read does not prevent the entry; just its time is invalid.
        QVERIFY(!list[2].time.isValid());
        QCOMPARE(list[2].text(), QString("odd"));
        QCOMPARE(KS::LogCategory::all().size(), 9);
    }

    // A reply whose text is blank has to clear the entry parsed before. In the next one, the line
    // breaks around the text must not add lines or entries.
    void logReplies()
    {
        KS::LogEntryList list = parsedLog("[2024-01-01T00:00:00Z]\t[ERR] x");
        KS::CSimpleXmlReader<KS::LogEntryList> reader(&list);
        QCOMPARE(reader.parse("<Log><Text>  \n </Text></Log>"), 0);
        QVERIFY(list.empty());
        QCOMPARE(reader.parse("<Log><Text>\n[2024-01-01T00:00:00Z]\t[WARN] careful\n</Text></Log>"), 0);
        QCOMPARE(int(list.size()), 1);
        QCOMPARE(list[0].category, KS::LogCategory::WARN);
        list.read(*parseTree("<Log/>"));
        QVERIFY(list.empty());
    }
};

QTEST_MAIN(TestActionRecords)
#include "tst_action_records.moc"
