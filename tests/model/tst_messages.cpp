/*
 * Checks messages and the model data that carries them: XML in and out, the texts chosen for
 * numeric types and modes, the test that the publish variable stands free in a body, maps of
 * messages keyed by id, and the handover of messages between two model data holders. Most tests
 * parse a small XML literal and compare what the objects report. The handover test follows single
 * message objects by pointer to see who deletes them and when.
 */
#include "core/localization/translations.h"
#include "core/xml/xml_writer.h"
#include "model/message/action_model_data.h"
#include "model/message/ks_message.h"
#include "support/xml_tree.h"

#include <QPointer>
#include <QTranslator>
#include <QtTest>

using KSTest::parseTree;

namespace {

// Returns the whole output, so a comparison also covers the declaration and the final line feed.
QByteArray written(const KS::CKsMessage& m)
{
    return KSTest::writtenXml([&](KS::CXmlWriter& writer) {
        m.writeXml(writer);
        writer.writeEndDocument();
    });
}

// The id is 2^33 + 5, which a 32-bit read would cut down to 5. The empty name, the UpdateLogin
// that is no number and the absent update time exercise the fallbacks.
const QByteArray messageXml =
    "<Message Type=\"5\" Id=\"8589934597\" Name=\"\"><Subject>Reminder [[MODEL_NAME]]</Subject>"
    "<BodyText>Hello&#9;there</BodyText><CC>c@x</CC><BCC></BCC><ReplyTo>r@x</ReplyTo>"
    "<ToOverride></ToOverride><Auto To=\"1\" CC=\"2\" BCC=\"3\"/>"
    "<CreateLogin>12</CreateLogin><UpdateLogin>x</UpdateLogin>"
    "<CreateTimeStamp>2024-02-03T04:05:06</CreateTimeStamp></Message>";

} // namespace

class TestMessages : public QObject
{
    Q_OBJECT
private slots:
    void readAndWrite()
    {
        KS::CKsMessage m;
        // A message that has not been read has type -1, not 0, because 0 is a real type.
        QCOMPARE(m.type(), -1);
        m.readXml(*parseTree(messageXml));
        QCOMPARE(m.id(), 8589934597LL);
        QCOMPARE(m.name(), QString("Follow-up")); // an empty name takes the type name
        QCOMPARE(m.bodyText(), QString("Hello\tthere"));
        QCOMPARE(m.autoTo(), 1);
        QCOMPARE(m.autoBcc(), 3);
        QCOMPARE(m.creatorId(), 12LL);
        // Text that is no number gives 0.
        QCOMPARE(m.updaterId(), 0LL);
        QCOMPARE(m.creationTime(), QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)));
        QVERIFY(m.updateTime().isNull());
        // The logins and the creation time are read but not written back. Empty elements such as
        // BCC are kept, and the tab leaves as a character reference.
        QCOMPARE(written(m),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message Type=\"5\" Id=\"8589934597\" "
                            "Name=\"Follow-up\"><Subject>Reminder [[MODEL_NAME]]</Subject>"
                            "<BodyText>Hello&#9;there</BodyText><CC>c@x</CC><BCC></BCC><ReplyTo>r@x</ReplyTo>"
                            "<ToOverride></ToOverride><Auto To=\"1\" CC=\"2\" BCC=\"3\"/></Message>\n"));
        // Clearing the name brings the type name back, so the Name attribute is not written empty
        // for a typed message.
        m.setName(QString());
        QVERIFY(written(m).contains("Name=\"Follow-up\""));

        KS::CKsMessage onlyReplyTo;
        onlyReplyTo.setReplyTo("r@x");
        // A reply-to address alone does not count as content; a blind copy address does.
        QVERIFY(onlyReplyTo.isEmpty());
        onlyReplyTo.setBcc("b@x");
        QVERIFY(!onlyReplyTo.isEmpty());
    }

    void typeNamesAndModes()
    {
        QCOMPARE(KS::messageTypeName(0), QString("Publication"));
        // Type 11 still has a name of its own. Numbers outside the known types, on either side,
        // share one fallback name and have no icon.
        QCOMPARE(KS::messageTypeName(11), QString("Draft"));
        QCOMPARE(KS::messageTypeName(12), QString("Unassigned"));
        QCOMPARE(KS::messageTypeName(-1), QString("Unassigned"));
        QVERIFY(KS::messageTypeIcon(12).isNull());
        QVERIFY(KS::messageTypeIcon(-1).isNull());
        // The second argument chooses the "each" wording.
        QCOMPARE(KS::autoToText(1, true), QString("to each respondent else to each correspondent"));
        QCOMPARE(KS::autoToText(2, false), QString("both"));
        QCOMPARE(KS::autoToText(3, true), QString("custom address"));
        QVERIFY(KS::autoCcText(0).isEmpty());
        QCOMPARE(KS::autoCcText(2), QString("to respondents else to correspondents"));
        // A mode unknown to this client shows nothing rather than failing the view.
        QVERIFY(KS::autoToText(4, false).isEmpty());
        QVERIFY(KS::autoCcText(-1).isEmpty());

        QTranslator fr;
        QVERIFY(KS::installTranslations("fr", &fr, nullptr));
        // The texts are looked up at the moment of the call, so they are fetched while the French
        // translator is installed.
        const QString followUp = KS::messageTypeName(5);
        const QString unassigned = KS::messageTypeName(40);
        const QString plural = KS::autoToText(0, true);
        // The translator has to go before the label check further down, which expects English
        // again.
        QCoreApplication::removeTranslator(&fr);
        QCOMPARE(followUp, QString("Relance"));
        QCOMPARE(unassigned, QString::fromUtf8("Non attribué"));
        QCOMPARE(plural, QString::fromUtf8("à chaque correspondant"));

        QCOMPARE(KS::variableToken(KS::MessageVariable::PUBLISH_URL), QString("[[PUBLISH_URL]]"));
        QCOMPARE(KS::variableLabel("DATE_ARRETE"), QString("Statement date"));
        // The two lists are counted together, so adding or removing a variable means changing this
        // total.
        QCOMPARE(KS::systemVariables().size() + KS::answerAndUserVariables().size(), 18);
    }

    void publishUrlCheck_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("delimited");
        QTest::newRow("between space and full stop") << "Answer at [[PUBLISH_URL]]. Thanks" << true;
        QTest::newRow("starts and ends the body") << "[[PUBLISH_URL]]" << true;
        QTest::newRow("after a line feed, before a question mark") << "Link:\n[[PUBLISH_URL]]?" << true;
        // A colon directly before the variable does not separate it, unlike a space, a line feed
        // or the start of the body.
        QTest::newRow("glued to the word before") << "here:[[PUBLISH_URL]] now" << false;
        QTest::newRow("followed by a letter") << "at [[PUBLISH_URL]]x" << false;
        // The lower-case spelling fails even between spaces, whereas a body without the variable
        // passes.
        QTest::newRow("only in lower case") << "at [[publish_url]] now" << false;
        // An HTML body passes even though letters touch the variable on both sides.
        QTest::newRow("html body") << "<html><a>x[[PUBLISH_URL]]y</a></html>" << true;
        QTest::newRow("no variable") << "Hello" << true;
        // The second occurrence has a space before it, but the first is glued to x and settles the
        // result.
        QTest::newRow("first occurrence decides") << "x[[PUBLISH_URL]] [[PUBLISH_URL]]" << false;
        // The null character is appended separately because a string literal would end at it.
        QTest::newRow("followed by a null character") << QString("at [[PUBLISH_URL]]") + QChar(0) << true;
    }

    void publishUrlCheck()
    {
        QFETCH(QString, body);
        QFETCH(bool, delimited);
        KS::CKsMessage m;
        m.setBodyText(body);
        QCOMPARE(KS::isPublishUrlDelimited(m), delimited);
    }

    void mapModes()
    {
        // Id 4 appears twice, and 6 is the only message without a child element. These two cases
        // tell the modes apart from a plain count of four.
        const auto list =
            parseTree("<Messages><Message Id=\"4\" Type=\"1\"><Subject>a</Subject></Message>"
                      "<Message Id=\"4\" Type=\"2\" Name=\"zeta\"><Subject>b</Subject></Message>"
                      "<Message Id=\"6\" Type=\"2\" Name=\"Alpha\"/>"
                      "<Message Id=\"7\" Type=\"2\" Name=\"beta\"><Subject/></Message></Messages>");
        KS::CKsMessageMap plain;
        plain.update(*list);
        QCOMPARE(plain.size(), 2); // the second 4 re-reads the first; 6 has no child
        QCOMPARE(plain.value(4)->subject(), QString("b"));

        KS::CKsMessageMap appended;
        appended.setAppendMode(true);
        appended.update(*list);
        // In append mode the second message 4 becomes an entry of its own. Message 6 is still
        // skipped, which leaves 4, 4 and 7.
        QCOMPARE(appended.size(), 3);
        appended.update(*parseTree("<Messages><Message Id=\"9\"><Subject/></Message></Messages>"));
        QCOMPARE(appended.size(), 4); // nothing is removed

        QCOMPARE(appended.messagesOfType(2).size(), 2);
        const QList<KS::CKsMessage*> copies = appended.sortedCopies();
        QStringList names;
        for (KS::CKsMessage* c : copies)
            names << c->name();
        // The sort ignores case: with case, both names starting with a capital would come before
        // beta. Message 9 has neither name nor type, so it is read as type 0 and shows up as
        // Publication.
        QCOMPARE(names, (QStringList{"beta", "First Answer", "Publication", "zeta"}));
        QVERIFY(!copies.contains(appended.value(7)));
        // The copies are new objects outside the map, so the caller has to delete them.
        qDeleteAll(copies);
        plain.clear();
        appended.clear();
    }

    void modelDataCopiesAndMoves()
    {
        const auto model = parseTree(
            "<Model><Id>21</Id><Name>M</Name><Project>P</Project><Type>3</Type>"
            "<PollSendNext>1</PollSendNext><Messages><Message Id=\"1\" Type=\"0\"><Subject>s</Subject>"
            "</Message></Messages><Compartments><C Sync=\"1\"><MO>A</MO></C></Compartments></Model>");
        // Held by pointer so that the source can be destroyed before the end of the test, to show
        // that the message it handed over survives.
        auto source = std::make_unique<KS::ActionModelData>();
        source->readModel(*model);
        QCOMPARE(source->modelId, 21LL);
        QCOMPARE(source->modelType, 3);
        QVERIFY(source->pollSendNext);
        QCOMPARE(source->compartments.size(), size_t(1));
        QCOMPARE(source->messages.size(), 1);

        KS::ActionModelData copy(*source);
        // Copying model data clones its messages; the two holders do not share a pointer.
        QVERIFY(copy.messages.value(1) != source->messages.value(1));
        QCOMPARE(copy.messages.value(1)->subject(), QString("s"));

        KS::ActionModelData target;
        // The target starts with a message of its own, so the handover has something to dispose
        // of.
        target.messages.update(*parseTree("<M><Message Id=\"5\"><Subject/></Message></M>"));
        // A QPointer turns null when its object is deleted, so the test can ask about the old
        // message without touching freed memory.
        QPointer<KS::CKsMessage> old = target.messages.value(5);
        bool announced = false;
        connect(old, &KS::CKsMessage::aboutToBeDeleted, this, [&] { announced = true; });
        QPointer<KS::CKsMessage> moved = source->messages.value(1);
        // Hands over the message objects themselves rather than clones. The target's old messages
        // are announced and deleted, and the source keeps its pointers but gives up ownership, so
        // they are deleted only once.
        KS::assignMessageOptions(target, *source);
        QVERIFY(announced && old.isNull());
        QCOMPARE(target.messages.value(1), moved.data());
        QVERIFY(!source->ownsMessages);
        QCOMPARE(target.name, QString("M"));
        {
            // Copies made from a borrowing holder are new objects: the copy owns them.
            KS::ActionModelData copyOfBorrowed(*source);
            QVERIFY(copyOfBorrowed.ownsMessages);
            QVERIFY(copyOfBorrowed.messages.value(1) != moved.data());
        }
        source.reset();
        QVERIFY(!moved.isNull()); // the source no longer owns it

        KS::ActionMetada meta;
        meta.read(*parseTree("<R><HasPublishURL>1</HasPublishURL><HasXLStoPDF>0</HasXLStoPDF>"
                             "<ClientDatabase><T><Name>Sales</Name></T></ClientDatabase>" +
                             QByteArray("<Model><Id>4</Id><Name>N</Name></Model></R>")));
        QVERIFY(meta.HasPublishURL && !meta.HasXLStoPDF);
        QCOMPARE(meta.clientTables.size(), size_t(1));
        // The nested Model element fills the model part of the same metadata object.
        QCOMPARE(meta.model.modelId, 4LL);
    }
};

QTEST_GUILESS_MAIN(TestMessages)
#include "tst_messages.moc"
