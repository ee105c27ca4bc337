// The list of replies is read from the stream; it must read exactly what the
// element tree loader reads, errors included, whatever the document's shape.
#include "core/xml/sax_reader.h"
#include "model/reply/answer_list.h"
#include "protocol/command/reply_reader.h"

#include <QtTest>

namespace {

// Gives a null date and a set but invalid one different words, so a reader that mixes them up is
// caught. A valid date gets its time spec appended as a number, because the same clock time in
// local time and in UTC is not the same value: local midnight on 1 February 2024 prints as
// 2024-02-01T00:00:00.000 followed by 0.
QString dateText(const QDateTime& d)
{
    if (!d.isValid())
        return d.isNull() ? QStringLiteral("null") : QStringLiteral("invalid");
    return d.toString(Qt::ISODateWithMs) + QString::number(int(d.timeSpec()));
}

// Every field, so that two lists compare as text and a difference shows where.
QString describe(const KS::CKsAnswerList& list)
{
    QStringList out;
    // Axis columns and displayed axis columns share one format and differ only in the leading
    // word, so a column put in the wrong list changes the text.
    const auto columns = [&out](const char* what, const std::vector<KS::ReplyAxisColumn>& cs) {
        for (const KS::ReplyAxisColumn& c : cs)
            out << QStringLiteral("%1 %2|%3|%4").arg(QLatin1String(what), c.name, c.type).arg(c.usage);
    };
    columns("axis", list.axisColumns);
    columns("shown", list.displayedAxisColumns);
    // Shared by the top-level records and those held by an entity, so both print the same fields
    // in the same order. A null string and an empty one come out alike here, unlike null and
    // invalid dates.
    const auto record = [&out](const KS::ReplyRecord& r) {
        QStringList f;
        f << QString::number(r.answerId) << QString::number(r.userId) << dateText(r.questionnaireSentDate)
          << dateText(r.answerSentDate) << QString::number(r.validationStatus) << r.validationComment
          << dateText(r.validationTime) << r.validator << r.email << QString::number(r.questionnaireId)
          << QString::number(r.refusalStatus) << r.effectiveAddress
          << QString::fromLatin1(r.certificate.toHex()) << r.comment << dateText(r.integrationDate)
          << r.fileName;
        // The order here fixes the position of each digit in the text: 100000000 means that only
        // questionnaireClosed is set. A flag added to ReplyRecord goes unchecked until it is
        // listed here too.
        const bool flags[] = {r.questionnaireClosed,        r.hasValidationRight,
                              r.hasQuestionnaireViewRight,  r.hasAnswerViewRight,
                              r.hasAnswerViewRightForModif, r.hasQuestionnaireViewRightForModif,
                              r.hasAcceptRefusedRight,      r.hasRelanceRight,
                              r.hasCloseQuestionnaireRight};
        QString bits;
        for (bool b : flags)
            bits += QLatin1Char(b ? '1' : '0');
        f << bits;
        // Axis values are appended in their stored order with their usage, so a missing, extra or
        // swapped value changes the line.
        for (const KS::ReplyAxisValue& v : r.axisValues)
            f << QStringLiteral("[%1:%2]").arg(v.text).arg(v.usage);
        out << QStringLiteral("record ") + f.join(QLatin1Char('|'));
    };
    for (const KS::ReplyRecord& r : list.records)
        record(r);
    for (const KS::ReplyEntity& e : list.entities) {
        out << QStringLiteral("entity %1 %2 axes %3")
                   .arg(e.validationStatus)
                   .arg(e.hasAnswers)
                   .arg(QStringList(e.axisValues).join(QLatin1Char('|')));
        // Chat items are indented under their entity's line, which ties them to it. The four flags
        // are printed as adjacent digits, in the order of the arguments.
        for (const KS::CKsChatItem& c : e.conversation)
            out << QStringLiteral("  chat %1|%2|%3|%4|%5|%6|%7|%8%9%10%11|%12")
                       .arg(c.id())
                       .arg(c.conversationId)
                       .arg(c.fromUserId)
                       .arg(dateText(c.sentDate), c.bodyText)
                       .arg(c.questionnaireId)
                       .arg(c.type)
                       .arg(int(c.hasQuestionnaireViewRightForModif))
                       .arg(int(c.hasQuestionnaireViewRight))
                       .arg(int(c.hasCloseQuestionnaireRight))
                       .arg(int(c.questionnaireClosed))
                       .arg(c.fileName);
        for (const KS::ReplyRecord& r : e.records) {
            // This marker goes before a record owned by an entity. Without it, such a record would
            // print exactly like one in the top-level list.
            out << QStringLiteral("  of");
            record(r);
        }
    }
    return out.join(QLatin1Char('\n'));
}

// What a list held before a read, to see whether the read touched it.
KS::CKsAnswerList untouched()
{
    // One recognisable column, printed as "axis before||0". Starting every compared list from the
    // same content shows whether a reader clears, keeps or adds to what was there, also when the
    // read fails.
    KS::CKsAnswerList list;
    list.axisColumns.push_back({QStringLiteral("before"), QString(), 0});
    return list;
}

// Two kinds of column: indexes 0 to 3 carry Ferlon, while 4 and 5 carry a type and a usage. The
// other fragments rely on these indexes, so changing one here changes what their values mean.
const char* const kColumns =
    "<Columns><C Name=\"AId\" Idx=\"0\" Ferlon=\"1\"/><C Name=\"QId\" Idx=\"1\" Ferlon=\"1\"/>"
    "<C Name=\"DateEnvoi\" Idx=\"2\" Ferlon=\"1\"/><C Name=\"Rep_Certif\" Idx=\"3\" Ferlon=\"1\"/>"
    "<C Name=\"Amount\" Idx=\"4\" T=\"System.Decimal\" U=\"4\"/><C Name=\"City\" Idx=\"5\" "
    "T=\"System.String\" "
    "U=\"-3\"/></Columns>";
// Both lines leave out some indexes: the first has no value for 3, the second none for 2, 4 and 5.
// The amount is written with a decimal comma, and the certificate holds a character reference.
const char* const kLines =
    "<Lines><L><V Idx=\"0\">21</V><V Idx=\"1\">9</V><V Idx=\"2\">2024-02-01T00:00:00</V>"
    "<V Idx=\"4\">12,5</V><V Idx=\"5\">Lyon</V></L>"
    "<L><V Idx=\"0\">0</V><V Idx=\"1\">9</V><V Idx=\"3\">c&#233;rt</V></L></Lines>";
// The first entity has three axis values for two typed columns, so the last one is surplus, and
// its list names 404, an id that no line has. The second entity is empty but still counts as one.
const char* const kEntities =
    "<Entities><E ValidationStatus=\"1\" HasAnswers=\"1\"><Emails><I><Id>4</Id><Type>1</Type>"
    "<DateEnvoi>2024-04-01T00:00:00</DateEnvoi><BodyText>hi</BodyText></I></Emails>"
    "<Axes><A>3,25</A><A>Nice</A><A>beyond</A></Axes><List><AId>21</AId><QId>9</QId><AId>404</AId></List></E>"
    "<E/></Entities>";

QByteArray document(const QByteArray& parts)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R>" + parts + "</R>";
}

} // namespace

// The tree loader serves as the reference: the same bytes go through it and through the faster
// readers, and both the success flag and the described lists must agree. Most rows therefore state
// no expected content, only whether the read succeeds, and the last test checks actual values.
class TestAnswerListStream : public QObject
{
    Q_OBJECT
private slots:
    void readsAsTheTree_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        // Copied into QByteArray because two plain character pointers cannot be joined with +.
        const QByteArray c = kColumns;
        const QByteArray l = kLines;
        const QByteArray e = kEntities;
        QTest::newRow("in order") << document(c + l + e) << true;
        // Puts white space between neighbouring tags, so the readers meet text nodes that carry no
        // data.
        QTest::newRow("indented") << QByteArray(document(c + l + e)).replace("><", ">\n  <") << true;
        QTest::newRow("empty root") << QByteArray("<R/>") << true;
        QTest::newRow("no columns") << document(l + e) << true;
        QTest::newRow("columns only") << document(c) << true;
        QTest::newRow("no lines") << document(c + e) << true;
        QTest::newRow("no entities") << document(c + l) << true;
        // Values refer to columns by index, so a reader going forward meets these before it knows
        // what the indexes stand for. The result still has to match that of the tree, which has
        // the whole document at hand.
        QTest::newRow("lines before columns") << document(l + c + e) << true;
        QTest::newRow("entities before lines") << document(c + e + l) << true;
        QTest::newRow("entities first") << document(e + c + l) << true;
        // The second Columns gives index 0 a new name, with neither Ferlon nor a type, and the
        // lines and entities come twice. This shows whether repeated parts replace, add or are
        // ignored in the same way.
        QTest::newRow("parts twice") << document(c + l + "<Columns><C Name=\"X\" Idx=\"0\"/></Columns>" + l +
                                                 e + e)
                                     << true;
        QTest::newRow("parts nested deeper are not parts")
            << document("<Other>" + c + l + "</Other>" + c + "<Other>" + l + "</Other>" + e) << true;
        // The C element has Name both with and without a prefix, with different values, and its
        // only Idx is prefixed. A reader that matches names differently from the tree picks
        // another column.
        QTest::newRow("namespaced parts and attributes")
            << document("<x:Columns xmlns:x=\"urn:x\" xmlns:y=\"urn:y\"><x:C y:Name=\"AId\" Name=\"QId\" "
                        "y:Idx=\"0\" Ferlon=\"1\"/></x:Columns><Lines><L><V>5</V></L></Lines>")
            << true;
        // Column indexes that are missing, negative, very large, not a number or used twice, and
        // one column with neither Ferlon nor a type. The values then use a missing, an empty and
        // an undeclared index, and give index 8 twice.
        QTest::newRow("index rules")
            << document(
                   "<Columns><C Name=\"AId\" Ferlon=\"1\"/><C Name=\"EMail\" Idx=\"-2\" Ferlon=\"1\"/>"
                   "<C Name=\"Far\" Idx=\"99999\" T=\"System.String\"/><C Name=\"Odd\" Idx=\"x\" "
                   "Ferlon=\"1\"/><C Name=\"Taken\" Idx=\"7\" T=\"System.Double\"/><C Name=\"Comment\" "
                   "Idx=\"7\" Ferlon=\"2\"/><C Name=\"Nameless\" Idx=\"8\"/></Columns>"
                   "<Lines><L><V>3</V><V Idx=\"-2\">a@x.org</V><V Idx=\"99999\">far</V><V Idx=\"7\">note</V>"
                   "<V Idx=\"8\">1.5</V><V Idx=\"8\">2,5</V><V Idx=\"4000\">x</V><V Idx=\"\">7</V></L>"
                   "<Other/></Lines>")
            << true;
        // Text broken up by child elements, a comment and CDATA, so a value arrives in several
        // pieces. It also repeats Id, Emails and Axes within one parent, where first, last and
        // joined would give different results.
        QTest::newRow("text around children")
            << document(c + "<Lines><L><V Idx=\"5\">a<b>inner</b>c<!-- x -->d</V><V Idx=\"0\"><b>8</b></V>"
                            "<V Idx=\"1\"><![CDATA[<9>]]></V>tail</L></Lines>"
                            "<Entities><E><Axes><A>1<z>2</z></A><Z/><A/></Axes><List><AId><x>21</x></AId>"
                            "<QId> 9</QId></List><Emails><I><Id>1<q/></Id><Id>2</Id></I>mid<I/></Emails>"
                            "<Emails><I><Id>7</Id></I></Emails><Axes><A>second</A></Axes></E></Entities>")
            << true;
        QTest::newRow("entities of any name") << document(c + l +
                                                          "<Entities><X HasAnswers=\"7\"><List><Q>9</Q>"
                                                          "</List></X><E ValidationStatus=\"-1\"/>"
                                                          "</Entities>")
                                              << true;
        // A single character under 2000 nested elements. A reader that calls itself for each level
        // would go that deep on the stack.
        QString deep;
        for (int i = 0; i < 2000; ++i)
            deep += QStringLiteral("<d>");
        deep += QStringLiteral("x");
        for (int i = 0; i < 2000; ++i)
            deep += QStringLiteral("</d>");
        QTest::newRow("deep inside a value")
            << document(c + "<Lines><L><V Idx=\"5\">" + deep.toUtf8() + "</V></L></Lines>") << true;
        // The first 200 bytes end inside Columns, before any line or entity has been seen.
        QTest::newRow("truncated") << document(c + l + e).left(200) << false;
        // The columns are complete when the error comes, so a reader may already hold part of the
        // result. What it leaves in the list must still equal what the tree leaves.
        QTest::newRow("broken inside a value")
            << document(c + "<Lines><L><V Idx=\"5\">a</W></L></Lines>" + e) << false;
        QTest::newRow("undeclared entity")
            << document(c + "<Lines><L><V Idx=\"5\">&nope;</V></L></Lines>") << false;
        // The second root makes the document ill-formed only after the parts have been read in
        // full, so success cannot be reported before the end of the input.
        QTest::newRow("junk after the root") << document(c + l + e) + "<R/>" << false;
        QTest::newRow("two roots out of order") << document(l + c) + "<R/>" << false;
        // Tab-separated fields in front of the root are an error at this level. Dropping them is
        // the work of readReplyDocument, which is told how many there are.
        QTest::newRow("not xml") << QByteArray("12\t12\t<R>") << false;
    }

    void readsAsTheTree()
    {
        QFETCH(QByteArray, bytes);
        KS::CKsAnswerList viaTree = untouched();
        KS::CSimpleXmlReader<KS::CKsAnswerList> tree(&viaTree);
        const bool treeOk = tree.parse(bytes) == KS::CSAXParserBase::ParseOk;
        KS::CKsAnswerList viaStream = untouched();
        const bool streamOk = KS::readReplyBytes(bytes, &viaStream);
        // Checked against the row first, so that two readers agreeing on a wrong answer still
        // fail. The lists are compared for failed reads too, which covers what an error leaves
        // behind.
        QTEST(streamOk, "ok");
        QCOMPARE(streamOk, treeOk);
        QCOMPARE(describe(viaStream), describe(viaTree));
    }

    // The common shape is read straight from the bytes; any other construct is
    // left to the stream reader; both read what the tree reads.
    void scannerLeavesTheRest_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        // Names the reader expected to finish the document, so a change that quietly sends common
        // replies down the slower road fails even though the content is right. It is kept as an
        // int, which needs no metatype declaration.
        QTest::addColumn<int>("reader");
        const int scanner = int(KS::AnswerListReader::Scanner);
        const int stream = int(KS::AnswerListReader::Stream);
        const QByteArray c = kColumns;
        const QByteArray l = kLines;
        const QByteArray e = kEntities;
        const QByteArray all = c + l + e;
        // Puts the text under test in the string column, between an ordinary value and the
        // entities, so a reader must also carry on correctly after it.
        const auto inValue = [&](const QByteArray& value) {
            return document(c + "<Lines><L><V Idx=\"0\">4</V><V Idx=\"5\">" + value + "</V></L></Lines>" + e);
        };
        QTest::newRow("declared") << document(all) << true << scanner;
        // White space may come before the root here because there is no XML declaration. With one,
        // a single leading space is an error, as a later row shows.
        QTest::newRow("bare, spaced") << "\n <R>" + QByteArray(all).replace("><", ">\n\t<") + "</R >\n"
                                      << true << scanner;
        QTest::newRow("declaration variants")
            << "<?xml version='1.0' encoding='utf-8' standalone='yes' ?><R>" + all + "</R>" << true
            << scanner;
        QTest::newRow("quotes and spacing in tags")
            << document(
                   "<Columns><C Name = 'AId' Idx='0'\tFerlon=\"1\" /><C\nName=\"it's\" Idx='5' "
                   "T='System.String' U='4'/></Columns><Lines><L ><V Idx='0' >3</V ><V Idx=\"5\">x</V></L>"
                   "</Lines>" +
                   e)
            << true << scanner;
        // Decimal 233 and hexadecimal E9 are the same letter, and 1F600 needs two UTF-16 units in
        // a QString. The reference to 13 must stay a carriage return, although a raw one would
        // become a line feed. With its last character escaped, ]]&gt; is legal.
        QTest::newRow("references") << inValue(
                                           "a&amp;b&lt;c&gt;d&quot;e&apos;f&#233;&#xE9;&#x1F600;&#13;]]&gt;")
                                    << true << scanner;
        // The name decodes to A&B< and a tab, which stays a tab because it was written as a
        // reference. Both indexes decode to 0, so the value finds its column only if attributes
        // are decoded before they are compared.
        QTest::newRow("references in attributes")
            << document("<Columns><C Name=\"A&amp;&#x42;&lt;&#9;\" Idx=\"&#48;\" T=\"t\" U=\"4\"/>"
                        "</Columns><Lines><L><V Idx=\"&#48;\">v</V></L></Lines>")
            << true << scanner;
        // Covers UTF-8 sequences of two, three and four bytes.
        QTest::newRow("beyond ASCII") << inValue("Zoë — 東京 😀") << true << scanner;
        QTest::newRow("white space only") << inValue(" \n\t ") << true << scanner;
        QTest::newRow("empty value, empty parts")
            << document("<Columns/>" + c + "<Lines><L><V Idx=\"5\"/><V Idx=\"0\"></V></L></Lines><Entities/>")
            << true << scanner;
        // Left to the stream reader, which knows them.
        QTest::newRow("comment") << inValue("a<!-- b -->c") << true << stream;
        QTest::newRow("CDATA") << inValue("<![CDATA[a<b]]>") << true << stream;
        QTest::newRow("instruction") << inValue("a<?pi x?>b") << true << stream;
        // XML turns both a CR LF pair and a lone CR into one line feed, so the bytes cannot be
        // taken over as they stand.
        QTest::newRow("carriage returns") << inValue("a\r\nb\rc") << true << stream;
        // A raw line end inside an attribute value is read as a space. Between attributes it is
        // plain spacing, and such a tag stays with the scanner.
        QTest::newRow("line end in an attribute")
            << document("<Columns><C Name=\"A\nB\" Idx=\"0\" T=\"t\" U=\"4\"/></Columns>") << true << stream;
        QTest::newRow("namespaces") << "<R xmlns=\"urn:r\">" + all + "</R>" << true << stream;
        // The byte EB is a whole letter in Latin-1 but not valid UTF-8 before a <, so the declared
        // encoding decides whether this can be read.
        QTest::newRow("Latin-1 declared")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R>") + c +
                   "<Lines><L><V Idx=\"5\">Zo\xEB</V></L></Lines></R>"
            << true << stream;
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + document(all) << true << stream;
        QTest::newRow("name beyond ASCII") << document(all + "<Über/>") << true << stream;
        QTest::newRow("document type") << "<!DOCTYPE R><R>" + all + "</R>" << true << stream;
        // With the three named attributes this tag has 73. It is still well formed, so it must be
        // read in full and not refused.
        QByteArray crowded = "<Columns><C Name=\"AId\" Idx=\"0\" Ferlon=\"1\"";
        for (int i = 0; i < 70; ++i)
            crowded += " a" + QByteArray::number(i) + "=\"1\"";
        QTest::newRow("crowded tag") << document(crowded + "/></Columns>" + l) << true << stream;
        // Not well formed: the stream reader finds the error the tree finds.
        QTest::newRow("]]> in content") << inValue("a]]>b") << false << stream;
        QTest::newRow("attribute twice")
            << document("<Columns><C Name=\"A\" Name=\"B\" Idx=\"0\"/></Columns>") << false << stream;
        QTest::newRow("attributes not apart")
            << document("<Columns><C Name=\"A\"Idx=\"0\"/></Columns>") << false << stream;
        QTest::newRow("unquoted attribute") << document("<Columns><C Idx=0/></Columns>") << false << stream;
        // XML itself defines only five named references, and this HTML one is not among them.
        QTest::newRow("unknown reference") << inValue("&eacute;") << false << stream;
        QTest::newRow("reference to no character") << inValue("&#0;") << false << stream;
        QTest::newRow("reference to a surrogate") << inValue("&#xD800;") << false << stream;
        QTest::newRow("unterminated reference") << inValue("a&amp b") << false << stream;
        // C3 opens a two-byte sequence, but the bracket after it cannot continue one.
        QTest::newRow("bad UTF-8") << inValue("a\xC3(b") << false << stream;
        // The literal is split because a hexadecimal escape takes every hex digit that follows:
        // joined, it would be read as the single character 1B.
        QTest::newRow("control character") << inValue("a\x01"
                                                      "b")
                                           << false << stream;
        QTest::newRow("end tag of another") << inValue("a</W>") << false << stream;
        QTest::newRow("unclosed root") << "<R>" + all << false << stream;
        QTest::newRow("text after the root") << document(all) + "x" << false << stream;
        QTest::newRow("declaration not first") << " " + document(all) << false << stream;
    }
    void scannerLeavesTheRest()
    {
        QFETCH(QByteArray, bytes);
        KS::CKsAnswerList viaTree = untouched();
        KS::CSimpleXmlReader<KS::CKsAnswerList> tree(&viaTree);
        const bool treeOk = tree.parse(bytes) == KS::CSAXParserBase::ParseOk;
        KS::CKsAnswerList read = untouched();
        // Starts as Tree, which no row expects, so a call that leaves it unset fails the reader
        // check.
        KS::AnswerListReader used = KS::AnswerListReader::Tree;
        const bool ok = KS::readReplyBytes(bytes, &read, &used);
        QTEST(ok, "ok");
        QCOMPARE(treeOk, ok);
        QTEST(int(used), "reader");
        QCOMPARE(describe(read), describe(viaTree));
        // Rows taken by the scanner would otherwise never reach the stream reader, so it is also
        // run directly on every document. The two have to be interchangeable.
        KS::CKsAnswerList streamed = untouched();
        QCOMPARE(KS::readReplyBytesStreamed(bytes, &streamed), ok);
        QCOMPARE(describe(streamed), describe(viaTree));
    }
    // The command's road: leading fields dropped, bounds checked, then the stream.
    void replyDocumentTakesTheStream()
    {
        KS::CKsAnswerList list;
        // The last argument is the number of tab-separated fields to drop before the XML, here the
        // two 2s.
        QVERIFY(KS::readReplyDocument(
            QStringLiteral("2\t2\t") + QString::fromUtf8(document(QByteArray(kColumns) + kLines + kEntities)),
            &list, 2));
        QCOMPARE(int(list.records.size()), 2);
        QCOMPARE(int(list.entities.size()), 2);
        const KS::ReplyEntity& first = list.entities[0];
        QCOMPARE(int(first.records.size()), 3);
        QCOMPARE(first.records[2].answerId, qint64(21));
        // The reply's 12,5 is read as a number and written again in the system's locale. The
        // expected text is computed the same way, since the decimal sign depends on the machine.
        QCOMPARE(first.records[2].axisValues[0].text, QLocale::system().toString(12.5, 'g', 6));
        // Only two of the three axis values remain, as there are two typed columns, and "beyond"
        // is dropped.
        QCOMPARE(first.axisValues, QList<QString>({QLocale::system().toString(3.25, 'g', 6), "Nice"}));
        QCOMPARE(first.conversation.size(), size_t(1));
        QCOMPARE(first.conversation[0].bodyText, QStringLiteral("hi"));
        // Beyond the attribute bound the document is refused before reading.
        QString crowded = QStringLiteral("<R><Columns><C");
        // Counting from 0 up to and including the limit gives one attribute more than allowed, the
        // smallest tag that must be refused.
        for (int i = 0; i <= KS::maxReplyAttributes; ++i)
            crowded += QStringLiteral(" a%1=\"1\"").arg(i);
        crowded += QStringLiteral("/></Columns></R>");
        KS::CKsAnswerList kept = untouched();
        QVERIFY(!KS::readReplyDocument(crowded, &kept, 0));
        // The list still holds just its initial column, so a refusal leaves the caller's data as
        // it was.
        QCOMPARE(describe(kept), describe(untouched()));
    }
};

// The class is declared in a source file, so the code that moc generates for it has to be included
// below.
QTEST_MAIN(TestAnswerListStream)
#include "tst_answer_list_stream.moc"
