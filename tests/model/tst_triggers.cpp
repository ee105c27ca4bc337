/*
 * Checks how a trigger is filled from server XML and what it writes back. One group of tests reads
 * list elements through readXml and looks at defaults, kept fields and type lookups. The last test
 * fills the configuration piece by piece from a parsed tree, compares the fields, and then
 * compares the complete XML that the trigger writes. Reading twice into the same trigger shows
 * which fields a partial element resets and which it leaves alone.
 */
#include "core/xml/xml_writer.h"
#include "model/trigger/ks_trigger.h"
#include "support/xml_tree.h"

#include <QtTest>

using KSTest::parseTree;

namespace {

// The trigger's configuration inside the `Root` of the insert and edit commands.
QByteArray written(const KS::CKsTrigger& trigger)
{
    // writeXml emits several sibling elements, so they need a root around them to form one
    // document. The result starts with the XML declaration, which the expected text has to
    // include.
    return KSTest::writtenXml([&](KS::CXmlWriter& writer) {
        writer.writeStartElement("Root");
        trigger.writeXml(writer);
        writer.writeEndElement();
    });
}

} // namespace

class TestTriggers : public QObject
{
    Q_OBJECT
private slots:
    // Just "True" and "1" count as activated. The match is case-sensitive, other numbers such as
    // 70000 are false, and a missing element is false as well.
    void activation_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<bool>("activated");
        QTest::newRow("True") << QByteArray("<Activated>True</Activated>") << true;
        QTest::newRow("1") << QByteArray("<Activated>1</Activated>") << true;
        QTest::newRow("true") << QByteArray("<Activated>true</Activated>") << false;
        QTest::newRow("yes") << QByteArray("<Activated>yes</Activated>") << false;
        QTest::newRow("70000") << QByteArray("<Activated>70000</Activated>") << false;
        QTest::newRow("absent") << QByteArray() << false;
    }

    void activation()
    {
        QFETCH(QByteArray, element);
        QFETCH(bool, activated);
        KS::CKsTrigger trigger(1, 0);
        // Starts from the opposite of the expected value, so a reader that left the flag untouched
        // would fail. In the "absent" row the trigger starts activated and must end up
        // deactivated.
        trigger.setActivated(!activated);
        trigger.readXml(*parseTree("<T><TId>1</TId>" + element + "</T>"));
        QCOMPARE(trigger.isActivated(), activated);
    }

    void listReading()
    {
        KS::CKsTrigger trigger(0, 0);
        // The id is 2^33, which does not fit in 32 bits, and it replaces the 0 given to the
        // constructor.
        trigger.readXml(
            *parseTree("<T><TId>8589934592</TId><Name>On answer</Name><Type>3</Type>"
                       "<Description>d</Description><MId>12</MId>"
                       "<ExecTimeStamp>2024-03-01T10:00:00</ExecTimeStamp>"
                       "<UpdateTimeStamp>2024-02-01T09:00:00</UpdateTimeStamp><UpdateLogin>u</UpdateLogin>"
                       "</T>"));
        QCOMPARE(trigger.id(), 8589934592LL);
        QCOMPARE(trigger.name(), QString("On answer"));
        QCOMPARE(trigger.type(), 3);
        QCOMPARE(trigger.modelId(), 12LL);
        QCOMPARE(trigger.description(), QString("d"));
        QCOMPARE(trigger.updateTimeStamp(), QDateTime(QDate(2024, 2, 1), QTime(9, 0), Qt::UTC));
        // A second read into the same trigger. The empty ExecTimeStamp keeps the earlier time,
        // while the missing UpdateLogin clears the login. Type 9 is stored although it has no name
        // or icon.
        trigger.readXml(
            *parseTree("<T><TId>8589934592</TId><Type>9</Type><ExecTimeStamp></ExecTimeStamp></T>"));
        QCOMPARE(trigger.execTimeStamp(), QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
        QVERIFY(trigger.updateLogin().isEmpty());
        QCOMPARE(trigger.type(), 9);
        QVERIFY(trigger.typeName().isEmpty());
        QVERIFY(trigger.typeIcon().isNull());
    }

    // The lookups are static and take any number; one outside the known types, such as -1, gives
    // an empty name.
    void typeNames()
    {
        QCOMPARE(KS::CKsTrigger::typeName(0), QString("Answer received"));
        QCOMPARE(KS::CKsTrigger::typeName(3), QString("All answer received"));
        QCOMPARE(KS::CKsTrigger::typeName(4), QString("All answers validated"));
        QCOMPARE(KS::CKsTrigger::typeName(5), QString("All answers invalidated"));
        QVERIFY(KS::CKsTrigger::typeName(-1).isEmpty());
        QVERIFY(!KS::CKsTrigger::typeIcon(5).isNull());
    }

    void configurationReadAndWritten()
    {
        KS::CKsTrigger trigger(4, 1);
        const auto view =
            parseTree("<Root><Source><AId>31</AId><Table>Sales</Table><DateArrete Table=\"Sales\"/>"
                      "<DiffusionAxis><Item>Site</Item><Other>Region</Other><Item>Site</Item>"
                      "</DiffusionAxis></Source><DiffusionAxis><A><AId>5</AId><DiffusionAxis><I>x</I>"
                      "<I>y</I></DiffusionAxis></A><B/></DiffusionAxis><TriggeredActions>"
                      "<Item Type=\"1\" ActType=\"4\" AId=\"5\" Idx=\"0\" Filters=\"0\"/></TriggeredActions>"
                      "<DateArrete Table=\"T\" Column=\"C\"/><UId>77</UId></Root>");
        // Each part has its own reader, so the test hands over the matching child elements itself.
        // They belong to the tree in view, which has to outlive these calls.
        trigger.readSource(view->findChild("Source"));
        trigger.readActionDiffusionAxes(*view->findChild("DiffusionAxis"));
        KS::readSequence(*view->findChild("TriggeredActions"), trigger.triggeredActions());
        KS::readColumnRef(trigger.statementDateColumn(), *view->findChild("DateArrete"));
        trigger.setUserId(view->childText("UId").toLongLong());

        QCOMPARE(trigger.source().actionId, 31LL);
        QCOMPARE(trigger.source().statementDateColumn.Table, QString("Sales"));
        // The DateArrete element has no Column attribute, which reads as empty and is written back
        // as an empty attribute.
        QVERIFY(trigger.source().statementDateColumn.Column.isEmpty());
        // The element names inside DiffusionAxis do not matter, so Other counts like Item, and the
        // repeated Site is stored once.
        QCOMPARE(trigger.source().diffusionAxes, (QSet<QString>{"Site", "Region"}));
        // Two entries, one for each child of the Root's own DiffusionAxis; the one nested in
        // Source has three children. The empty B still makes an entry, without axes.
        QCOMPARE(int(trigger.actionDiffusionAxes().size()), 2);
        QCOMPARE(trigger.actionDiffusionAxes()[0].actionId, 5LL);
        QCOMPARE(trigger.actionDiffusionAxes()[0].axes, (QSet<QString>{"x", "y"}));
        QVERIFY(trigger.actionDiffusionAxes()[1].axes.isEmpty());

        // The axes come out sorted, Region before Site, so the text does not depend on the set's
        // internal order. The Params block is written with default values although the input had
        // none, and the action diffusion axes do not appear in the output.
        QCOMPARE(written(trigger),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><Source><AId>31</AId>"
                            "<Table>Sales</Table><DateArrete Table=\"Sales\" Column=\"\"/><DiffusionAxis>"
                            "<Item>Region</Item><Item>Site</Item></DiffusionAxis></Source><TriggeredActions>"
                            "<Item Type=\"1\" ActType=\"4\" AId=\"5\" Idx=\"0\" Filters=\"0\"><Params>"
                            "<AutoSelect>-1</AutoSelect><DoSign>0</DoSign><DoCryptAnswer>0</DoCryptAnswer>"
                            "</Params></Item></TriggeredActions><DateArrete Table=\"T\" Column=\"C\"/>"
                            "<UId>77</UId></Root>"));

        // A null source changes nothing; a source without axes still writes the element.
        trigger.readSource(nullptr);
        QCOMPARE(trigger.source().actionId, 31LL);
        // The temporary tree lives until the end of this statement, so the trigger must not keep
        // pointers into it.
        trigger.readSource(parseTree("<Source><AId>2</AId></Source>").get());
        QVERIFY(trigger.source().diffusionAxes.isEmpty());
        QCOMPARE(trigger.source().statementDateColumn.Table, QString("Sales")); // kept without DateArrete
        // The missing Table was reset to empty, unlike the date column, which still names Sales.
        QVERIFY(written(trigger).contains("<Source><AId>2</AId><Table></Table><DateArrete Table=\"Sales\" "
                                          "Column=\"\"/><DiffusionAxis/></Source>"));
    }
};

QTEST_MAIN(TestTriggers)
#include "tst_triggers.moc"
