/*
 * Runs the SAX readers over small documents given as bytes, files and zip entries, and checks the
 * result code together with the callbacks that were made. Most slots set up a Recorder with the
 * names to collect, parse, and compare the lists it filled. DepthReader covers trees too deep to
 * dump, and the two loadFromXml forms cover the filling of a target object. The fixtures share one
 * temporary directory, so the slots use different file names. The Recorder adds to its lists on
 * each parse and does not reset them itself, which matters where one is reused.
 */
#include "core/xml/sax_reader.h"

#include <QtTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <stdexcept>

using KS::CSAXElement;

namespace {

// The parsers' result codes.
constexpr int kOk = KS::CSAXParserBase::ParseOk, kNotFound = KS::CSAXParserBase::ParseNotFound,
              kOpenFailed = KS::CSAXParserBase::ParseOpenFailed,
              kXmlError = KS::CSAXParserBase::ParseXmlError;

// name[a=1,b=2]{text}(children...) -- text shown only when not null.
QString dump(const CSAXElement& e)
{
    QString out = e.qualifiedName();
    if (!e.attributes.empty()) {
        QStringList attrs;
        for (const auto& a : e.attributes)
            attrs << a.name + '=' + a.value;
        out += '[' + attrs.join(',') + ']';
    }
    // An empty text that is not null would print as {}, so the dump tells it apart from an absent
    // text.
    if (!e.text.isNull())
        out += '{' + QString(e.text).replace('\n', "\\n") + '}';
    // Children are dumped by recursion, so the call stack grows with the depth of the tree. The
    // case with 100000 levels measures its tree with DepthReader instead.
    if (!e.children.empty()) {
        QStringList kids;
        for (const auto& c : e.children)
            kids << dump(*c);
        out += '(' + kids.join(' ') + ')';
    }
    return out;
}

// Records what the loop hands out; collects the elements named in `collectNames`.
class Recorder : public KS::CMixedSAXParser<QString>
{
public:
    QStringList collectNames;
    // Name of the element whose end tag requests the stop. The dump is recorded before the
    // request, so this element is still in ends.
    QString stopAfter;
    // The throw comes after the name has been popped and the dump recorded.
    QString throwAt;
    // The throw comes before the name is pushed, so states holds no entry for an element whose
    // start failed.
    QString throwAtStart;
    QStringList starts;
    QStringList ends; // dump of every node at its end tag
    int rootCount = 0;

    // states is the stack inherited from the parser. It is 0 after a parse when each start was
    // matched by an end.
    int depth() const { return int(states.size()); }

protected:
    void startElement(CSAXElement& e, bool& collect) override
    {
        starts << e.qualifiedName();
        rootCount += e.isRoot ? 1 : 0;
        // Matches the local name, while starts records the qualified one: asking for row collects
        // x:row.
        collect = collectNames.contains(e.name);
        if (e.name == throwAtStart)
            throw std::runtime_error("reader failed");
        states.push_back(e.name);
    }
    void endElement(CSAXElement& e) override
    {
        // On a mismatch QCOMPARE returns from the handler, so the name stays on the stack and no
        // dump is recorded.
        QCOMPARE(states.back(), e.name);
        states.pop_back();
        ends << dump(e);
        if (e.name == throwAt)
            throw std::runtime_error("reader failed");
        if (e.name == stopAfter)
            stopRequested = true;
    }
};

// Collects the root and measures how deep its tree goes.
class DepthReader : public KS::CMixedSAXParser<bool>
{
public:
    int rootDepth = 0;

protected:
    // The root alone asks to be collected; the elements below it join its tree without asking.
    void startElement(CSAXElement& e, bool& collect) override { collect = e.isRoot; }
    void endElement(CSAXElement& e) override
    {
        if (!e.isRoot)
            return;
        const CSAXElement* node = &e;
        // Follows the first children in a loop, so the depth costs no call stack. Counting starts
        // at 1 for the root: a chain of n elements below it gives n + 1.
        for (rootDepth = 1; !node->children.empty(); ++rootDepth)
            node = node->children.front().get();
    }
};

// Target with a loadFromXml member. loaded tells whether the loader was called at all, apart from
// what it found.
struct Person
{
    QString name;
    int age = -1;
    bool loaded = false;
    void loadFromXml(const CSAXElement& root)
    {
        loaded = true;
        name = root.childText("Name");
        age = root.childInt("Age", -1);
    }
};

} // namespace

namespace KS {
// Has no loadFromXml member, so CSimpleXmlReader has to reach the free function below. Both stand
// in KS, which is the namespace searched for a Tags argument.
struct Tags
{
    QStringList names;
};
// Loader found by argument-dependent lookup.
void loadFromXml(Tags& target, const CSAXElement& root)
{
    for (const auto& c : root.children)
        target.names << c->attributeValue("v");
}
} // namespace KS

class TestSaxReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns the path, so a call can stand as the argument of parseFile. The file is flushed and
    // closed when f goes out of scope, before the caller uses the path. Failures end the run
    // through qFatal, because QVERIFY returns without a value and cannot be used in a function
    // that returns a QString.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write fixture %s", qPrintable(path));
        return path;
    }

    // Adds one entry for each pair, in list order. Method 0 stores the bytes uncompressed and also
    // sets the level to 0; zipEntryThatCannotBeOpened uses it to get headers it can patch.
    QString writeZip(const QString& name, const QList<QPair<QString, QByteArray>>& entries,
                     int method = Z_DEFLATED)
    {
        const QString path = m_dir.filePath(name);
        QuaZip zip(path);
        if (!zip.open(QuaZip::mdCreate))
            qFatal("cannot create zip");
        for (const auto& entry : entries) {
            QuaZipFile f(&zip);
            if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first), nullptr, 0, method,
                        method ? Z_DEFAULT_COMPRESSION : 0))
                qFatal("cannot add zip entry");
            f.write(entry.second);
            f.close();
        }
        // The central directory is written on close, so the archive cannot be read before this.
        zip.close();
        return path;
    }

private slots:
    // QTest runs this first and skips the other slots when it fails, since they have nowhere to
    // write their fixtures.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void collectsOnlyRequestedSubtrees()
    {
        Recorder r;
        r.collectNames << "row";
        const QByteArray xml =
            "<?xml version=\"1.0\"?>\n"
            "<x:sheet xmlns:x=\"urn:x\" a=\"1\"><x:row r=\"1\" s=\"&amp;&lt;\"><c>5</c><c/></x:row>"
            "<other><c>7</c></other></x:sheet>";
        QCOMPARE(r.parse(xml), kOk);
        QCOMPARE(r.starts, QStringList({"x:sheet", "x:row", "c", "c", "other", "c"}));
        QCOMPARE(r.rootCount, 1);
        // c{7} shows that an element outside a collected tree still has its text. The root did not
        // ask for its children, so it shows none, and the namespace declaration is not counted
        // among its attributes.
        QCOMPARE(r.ends,
                 QStringList({"c{5}", "c", "x:row[r=1,s=&<](c{5} c)", "c{7}", "other", "x:sheet[a=1]"}));
        QCOMPARE(r.depth(), 0);
    }

    void textIsLastCharacterRun_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("rootDump");
        // clang-format off
        QTest::newRow("comment splits text")        << QByteArray("<r>x<!-- c -->y</r>") << "r{y}";
        // The whitespace before <a/> is one run and the newline before </r> another. The later run
        // replaces the earlier, so a single newline is left.
        QTest::newRow("indentation before end tag") << QByteArray("<r>\n  <a/>\n</r>") << "r{\\n}(a)";
        QTest::newRow("cdata")                      << QByteArray("<r><![CDATA[<b>]]></r>") << "r{<b>}";
        QTest::newRow("no text stays null")         << QByteArray("<r><a></a></r>") << "r(a)";
        // References do not split a run: the text on both sides of &amp; and &#9; stays in one
        // piece, with a real tab for the latter.
        QTest::newRow("entities")                   << QByteArray("<r>a &amp; b&#9;c</r>") << "r{a & b\tc}";
        // clang-format on
    }
    void textIsLastCharacterRun()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, rootDump);
        Recorder r;
        r.collectNames << "r";
        QCOMPARE(r.parse(xml), kOk);
        // The root's end tag comes last, so the last dump is the whole tree.
        QCOMPARE(r.ends.last(), rootDump);
    }

    void longTextArrivesWhole()
    {
        // A file may reach the XML reader in pieces. As a new run replaces the one before, a piece
        // taken for a run would leave the tail of these 200000 characters instead of all of them.
        const QByteArray body(200000, 'z');
        const QString path = writeFile("long.xml", "<r><t>" + body + "</t></r>");
        Recorder r;
        r.collectNames << "r";
        QCOMPARE(r.parseFile(path), kOk);
        QCOMPARE(r.ends.last(), "r(t{" + QString::fromLatin1(body) + "})");
    }

    void fileResults()
    {
        Recorder r;
        QCOMPARE(r.parseFile(m_dir.filePath("missing.xml")), kNotFound);
        QVERIFY(r.starts.isEmpty());
        QCOMPARE(r.parseFile(writeFile("ok.xml", "<a><b/></a>")), kOk);
        QCOMPARE(r.parseFile(writeFile("bad.xml", "<a><b></a>")), kXmlError);
        // An existing file without content is an XML error, not a missing file.
        QCOMPARE(r.parseFile(writeFile("empty.xml", "")), kXmlError);
    }

    void fileInUtf16KeepsEveryCharacter()
    {
        // U+010D is 0D 01 in UTF-16LE: the 0x0D byte must reach the XML reader.
        const QString text = QString::fromUtf8("\u010d\u0d0d");
        // FF FE is the byte order mark of UTF-16LE. The text below is appended in the byte order
        // of the host, so the fixture assumes a little-endian one.
        QByteArray bytes("\xff\xfe");
        const QString xml =
            "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"" + text + "\">" + text + "</r>";
        // size() counts 16-bit units, so the number of bytes is twice that.
        bytes.append(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
        Recorder r;
        r.collectNames << "r";
        QCOMPARE(r.parseFile(writeFile("utf16.xml", bytes)), kOk);
        QCOMPARE(r.ends.last(), "r[a=" + text + "]{" + text + "}");
    }

    void byteResults_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("result");
        // clang-format off
        QTest::newRow("ok")                << QByteArray("<a/>") << kOk;
        // Input that ends inside an open element is an error, not a wait for more data.
        QTest::newRow("truncated")         << QByteArray("<a><b>text") << kXmlError;
        QTest::newRow("mismatched")        << QByteArray("<a></b>") << kXmlError;
        QTest::newRow("two roots")         << QByteArray("<a/><b/>") << kXmlError;
        QTest::newRow("bad utf-8")         << QByteArray("<a>\xff\xfe</a>") << kXmlError;
        // nope is neither declared nor one of the entities predefined by XML.
        QTest::newRow("undeclared entity") << QByteArray("<a>&nope;</a>") << kXmlError;
        QTest::newRow("empty")             << QByteArray() << kXmlError;
        // clang-format on
    }
    void byteResults()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, result);
        Recorder r;
        r.collectNames << "a";
        QCOMPARE(r.parse(xml), result);
    }

    void zipEntryResults()
    {
        const QString path =
            writeZip("parts.zip", {{"xl/sheet.xml", "<s><c v=\"1\"/></s>"}, {"bad.xml", "<s><c></s>"}});
        QuaZip zip(path);
        // One open archive and one reader serve the calls below in turn, so an outcome that left
        // either of them in a bad state would show in a later call.
        QVERIFY(zip.open(QuaZip::mdUnzip));
        Recorder r;
        r.collectNames << "s";
        QCOMPARE(r.parseZipEntry(&zip, "xl/sheet.xml"), kOk);
        QCOMPARE(r.ends.last(), QStringLiteral("s(c[v=1])"));
        QCOMPARE(r.parseZipEntry(&zip, "bad.xml"), kXmlError);
        QCOMPARE(r.parseZipEntry(&zip, "nothere.xml"), kNotFound);
        // An empty name never reaches the archive.
        QCOMPARE(r.parseZipEntry(nullptr, QString()), kNotFound);
        // The archive is still usable after every outcome.
        QCOMPARE(r.parseZipEntry(&zip, "xl/sheet.xml"), kOk);
    }

    void zipEntryThatCannotBeOpened()
    {
        // A stored entry relabelled with a compression method the library lacks.
        QByteArray bytes;
        {
            QFile f(writeZip("method.zip", {{"a.xml", "<a/>"}}, 0));
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        // The compression method is the 16-bit field at offset 8 of the local header. A 0 there
        // confirms that the entry was stored and that the next line patches the right place.
        QCOMPARE(bytes.mid(8, 2), QByteArray("\0\0", 2));
        bytes[8] = 14;
        const int central = bytes.indexOf("PK\x01\x02");
        QVERIFY(central > 0);
        // In the central directory record the method is at offset 10. Both copies get the same
        // value, so that the entry is refused for its method and not because its two headers
        // disagree.
        bytes[central + 10] = 14;
        QuaZip zip(writeFile("method-patched.zip", bytes));
        QVERIFY(zip.open(QuaZip::mdUnzip));
        Recorder r;
        QCOMPARE(r.parseZipEntry(&zip, "a.xml"), kOpenFailed);
        QVERIFY(r.starts.isEmpty());
    }

    void stopRequestEndsEarlyWithoutError()
    {
        Recorder r;
        r.collectNames << "keep";
        // b ends inside the collected keep, so the stop comes while keep and a are both still
        // open.
        r.stopAfter = "b";
        // The rest of the document is not even well-formed: it is never read.
        QCOMPARE(r.parse("<a><keep><b/><c/></keep><d/>"), kOk);
        // c and d are absent: the request takes effect before the next element is handed out.
        QCOMPARE(r.starts, QStringList({"a", "keep", "b"}));
        // Open nodes stay behind until the reader goes (LeakSanitizer checks the destructor).
    }

    // The rows throw from b at different places: outside a collected tree, below a collected root,
    // and at the end of a collected root. Each place leaves different nodes open for the parser to
    // release.
    void exceptionInHandlerPropagates_data()
    {
        QTest::addColumn<QString>("collect");
        QTest::addColumn<bool>("atStart");
        // clang-format off
        QTest::newRow("end of plain element")           << QString() << false;
        QTest::newRow("end inside collected subtree")   << QString("a") << false;
        QTest::newRow("end of collected root")          << QString("b") << false;
        QTest::newRow("start of plain element")         << QString() << true;
        QTest::newRow("start inside collected subtree") << QString("a") << true;
        // clang-format on
    }
    void exceptionInHandlerPropagates()
    {
        QFETCH(QString, collect);
        QFETCH(bool, atStart);
        Recorder r;
        // In the plain rows this adds a null name, which matches no element, so nothing is
        // collected.
        r.collectNames << collect;
        (atStart ? r.throwAtStart : r.throwAt) = "b";
        bool thrown = false;
        try {
            r.parse("<a><b><c/></b></a>");
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        // The reader is reusable afterwards; nothing is freed twice or leaked.
        r.throwAt.clear();
        r.throwAtStart.clear();
        r.ends.clear();
        r.collectNames = QStringList{"a"};
        QCOMPARE(r.parse("<a><z/></a>"), kOk);
        // The dump shows that no node of the interrupted document was attached to the new tree.
        QCOMPARE(r.ends.last(), QStringLiteral("a(z)"));
    }

    void nestedCollectStartsNewSubtree()
    {
        Recorder r;
        r.collectNames << "outer"
                       << "inner";
        // Collecting moves to inner when it starts. a was attached to outer before that, while c
        // and d come later and are attached to nothing, which leaves outer(a).
        QCOMPARE(r.parse("<outer><a><inner><b/></inner><c/></a><d/></outer>"), kOk);
        // The inner tree is separate; after it ends nothing more is attached to the outer one.
        QCOMPARE(r.ends, QStringList({"b", "inner(b)", "c", "a", "d", "outer(a)"}));
    }

    void simpleReaderFillsTargetAtRootEnd()
    {
        Person p;
        KS::CSimpleXmlReader<Person> reader(&p);
        QCOMPARE(reader.parse("<Root><Name>Ada</Name><Age>36</Age></Root>"), kOk);
        QVERIFY(p.loaded);
        QCOMPARE(p.name, QStringLiteral("Ada"));
        QCOMPARE(p.age, 36);

        KS::Tags tags;
        KS::CSimpleXmlReader<KS::Tags> tagReader(&tags);
        QCOMPARE(tagReader.parseFile(writeFile("tags.xml", "<List><T v=\"a\"/><T v=\"b\"/></List>")), kOk);
        QCOMPARE(tags.names, QStringList({"a", "b"}));

        // A null target is allowed: the document is still parsed and the result is that of the
        // parse.
        KS::CSimpleXmlReader<Person> noTarget(nullptr);
        QCOMPARE(noTarget.parse("<Root><Name>x</Name></Root>"), kOk);
    }

    void truncatedDocumentLeavesTargetUnfilled()
    {
        Person p;
        KS::CSimpleXmlReader<Person> reader(&p);
        // Both children are complete but the root is still open, so the loader is not called.
        QCOMPARE(reader.parse("<Root><Name>Ada</Name><Age>36</Age>"), kXmlError);
        QVERIFY(!p.loaded);
        // The root's end tag lacks its last character and so does not count as an end. This also
        // reuses the reader after a failed parse.
        QCOMPARE(reader.parse("<Root><Name>Ada</Name><Age>36</Age></Root"), kXmlError);
        QVERIFY(!p.loaded);
    }

    void hostileDocumentsStayBounded()
    {
        // Entity expansion bomb: refused by the reader, not expanded.
        QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e0 \"aaaaaaaaaa\">";
        // Each entity refers ten times to the one before. e0 has 10 characters, e1 would have 100,
        // and e9 would have ten thousand million.
        for (int i = 1; i < 10; ++i)
            bomb += QStringLiteral("<!ENTITY e%1 \"%2\">")
                        .arg(i)
                        .arg(QString("&e%1;").arg(i - 1).repeated(10))
                        .toLatin1();
        bomb += "]><r>&e9;</r>";
        Recorder r;
        r.collectNames << "r";
        QCOMPARE(r.parse(bomb), kXmlError);

        // External entities are never fetched.
        const QString secret = writeFile("secret.txt", "SECRET");
        const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" +
                                    secret.toUtf8() + "\">]><r>&x;</r>";
        Recorder r2;
        r2.collectNames << "r";
        // The result code is not checked here; what counts is that the content of the file does
        // not appear in a dump.
        r2.parse(external);
        QVERIFY(!r2.ends.join(' ').contains("SECRET"));

        // Deep nesting inside a collected tree is built and freed without recursion.
        const int depth = 100000;
        DepthReader r3;
        QCOMPARE(
            r3.parse("<r>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) + "</r>"),
            0);
        // The 100000 nested elements and the root r make 100001 levels.
        QCOMPARE(r3.rootDepth, depth + 1);
    }
};

QTEST_GUILESS_MAIN(TestSaxReader)
#include "tst_sax_reader.moc"
