/*
 * Checks the XML writer in two ways: by comparing its exact output, and by parsing that output
 * again and comparing the trees. The first way goes through written, which runs a body against a
 * writer over a memory buffer and hands back the text. The second uses DumpReader, which turns the
 * parsed root into one line of text. Exact text pins number formats and escapes, while reading
 * back shows that no value changed on the way.
 */
#include "core/xml/sax_reader.h"
#include "core/xml/xml_writer.h"

#include <QtTest>

#include <cmath>
#include <functional>

using KS::CSAXElement;
using KS::CXmlWriter;

namespace {

// Output of a writer driven by `body`, without the declaration unless asked.
QString written(const std::function<void(CXmlWriter&)>& body, bool keepDeclaration = false,
                bool standalone = false)
{
    QByteArray bytes;
    {
        // The inner block ends the writer, then the buffer, before the bytes are read, so anything
        // written on destruction is included.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CXmlWriter w(&buffer, standalone);
        body(w);
    }
    QString out = QString::fromUtf8(bytes);
    if (!keepDeclaration)
        out.remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*\\?>")));
    return out;
}

// Writes an element as name, attributes, {text} and (children). Null text gets no braces, so an
// element without text differs from one whose text is empty but not null.
QString dump(const CSAXElement& e)
{
    QString out = e.qualifiedName();
    for (const auto& a : e.attributes)
        out += ' ' + a.name + "=\"" + a.value + '"';
    if (!e.text.isNull())
        out += '{' + e.text + '}';
    if (!e.children.empty()) {
        QStringList kids;
        for (const auto& c : e.children)
            kids << dump(*c);
        out += '(' + kids.join(' ') + ')';
    }
    return out;
}

class DumpReader : public KS::CMixedSAXParser<bool>
{
public:
    QString tree;

protected:
    // Asking to collect the root is enough to get its descendants as children, which dump then
    // walks.
    void startElement(CSAXElement& e, bool& collect) override { collect = e.isRoot; }
    void endElement(CSAXElement& e) override
    {
        if (e.isRoot)
            tree = dump(e);
    }
};

} // namespace

class TestXmlWriter : public QObject
{
    Q_OBJECT
private slots:
    void declaration()
    {
        const QString standalone = written([](CXmlWriter&) {}, true, true);
        QCOMPARE(standalone, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
        const QString plain = written([](CXmlWriter&) {}, true, false);
        QCOMPARE(plain, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    }

    void prefixAppliesToElementsOnly()
    {
        const QString out = written([](CXmlWriter& w) {
            w.writeStartElement("worksheet");
            // Applies to elements started from here on. Attributes stay bare, as does the end tag
            // of worksheet, which was opened before.
            w.prefix = "x";
            QCOMPARE(w.qualifiedName("c"), QStringLiteral("x:c"));
            w.writeStartElement("sheetData");
            w.writeAttribute("r", "1");
            // The empty element stays open for attributes until something else is written, so i
            // lands on it.
            w.writeEmptyElement("e");
            w.writeAttributeInt("i", -3);
            w.writeTextElement("t", "a<b");
            w.writeEndElement();
            w.prefix.clear();
            QCOMPARE(w.qualifiedName("c"), QStringLiteral("c"));
            w.writeEndElement();
        });
        QCOMPARE(out, QStringLiteral(
                          "<worksheet><x:sheetData r=\"1\"><x:e i=\"-3\"/><x:t>a&lt;b</x:t></x:sheetData>"
                          "</worksheet>"));
    }

    void typedValues()
    {
        const QString out = written([](CXmlWriter& w) {
            w.writeStartElement("Root");
            // The byte E9 is é in Latin-1; the output holds it as UTF-8.
            w.writeAttributeText("s", "caf\xe9");
            w.writeAttributeText("n", nullptr);
            w.writeAttributeUInt("u", 4294967295u);
            w.writeAttributeBool("f", false);
            w.writeAttributeBool("t", true);
            w.writeAttributeDouble("half", 0.5);
            w.writeAttributeDouble("two", 2.0);
            w.writeAttributeDouble("third", 1.0 / 3);
            w.writeAttributeDouble("big", 1e20);
            w.writeAttributeDouble("nan", std::nan(""));
            // Written as a subtraction because 2147483648 does not fit an int before the minus
            // sign applies.
            w.writeTextElementInt("I", -2147483647 - 1);
            w.writeTextElementUInt("U", 7);
            // 2^53 + 1 is the first whole number a double cannot hold; a detour through double
            // would print 9007199254740992.
            w.writeTextElementLongLong("Id", (Q_INT64_C(1) << 53) + 1);
            w.writeTextElement("Empty", QString());
            w.writeValueElement("v", "val", "x\"y");
            w.writeValueElementText("v", "val", "lat");
            w.writeValueElementInt("v", "val", -1);
            w.writeValueElementUInt("v", "val", 1);
            w.writeValueElementBool("b", "val", true);
            w.writeValueElementDouble("d", "val", -0.25);
            w.writeEndElement();
        });
        // Doubles come out with fifteen significant digits and a three-digit exponent, hence
        // 1E+020, and empty text keeps both its tags.
        QCOMPARE(out,
                 QString::fromUtf8(
                     "<Root s=\"caf\u00e9\" n=\"\" u=\"4294967295\" f=\"0\" t=\"1\" half=\"0.5\" two=\"2\" "
                     "third=\"0.333333333333333\" big=\"1E+020\" nan=\"NaN\">"
                     "<I>-2147483648</I><U>7</U><Id>9007199254740993</Id><Empty></Empty>"
                     "<v val=\"x&quot;y\"/><v val=\"lat\"/><v val=\"-1\"/><v val=\"1\"/><b val=\"1\"/>"
                     "<d val=\"-0.25\"/></Root>"));
    }

    void fieldBreakingCharactersAreReferences()
    {
        // An XML parser turns raw tabs and line ends in an attribute into spaces, and CR LF in
        // text into a line feed, so just references bring this value back whole.
        const QString value = QStringLiteral("a\tb\nc\r\nd\t");
        const QString out = written([&](CXmlWriter& w) {
            w.writeStartElement("Root");
            w.writeAttribute("a", value);
            w.writeTextElement("T", value);
            w.writeStartElement("C");
            w.writeCharacters("\t");
            w.writeEndElement();
            w.writeEndElement();
        });
        QVERIFY2(!out.contains('\t') && !out.contains('\n') && !out.contains('\r'), qPrintable(out));
        DumpReader r;
        QCOMPARE(r.parse(out.toUtf8()), 0);
        QCOMPARE(r.tree, "Root a=\"" + value + "\"(T{" + value + "} C{\t})");
    }

    void outputReadsBackAsSameTree()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            CXmlWriter w(&buffer, true);
            w.writeStartElement("Root");
            // Declares the prefix on the root before Items uses it. The reader does not list the
            // declaration among the attributes, so the expected tree lacks it.
            w.writeAttribute("xmlns:p", "urn:p");
            w.writeAttributeDouble("d", 12345.678);
            w.writeTextElement("Name", QString::fromUtf8("\u00e9t\u00e9 & <hiver> \U0001F600"));
            w.writeTextElementLongLong("Id", Q_INT64_C(-9223372036854775807) - 1);
            w.prefix = "p";
            w.writeStartElement("Items");
            w.writeValueElementBool("Item", "on", false);
            w.writeEmptyElement("Item");
            w.writeAttributeText("k", "]]>");
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndDocument();
        }
        DumpReader r;
        QCOMPARE(r.parse(bytes), 0);
        QCOMPARE(r.tree,
                 QString::fromUtf8("Root d=\"12345.678\"(Name{\u00e9t\u00e9 & <hiver> \U0001F600} "
                                   "Id{-9223372036854775808} p:Items(p:Item on=\"0\" p:Item k=\"]]>\"))"));
    }
};

QTEST_GUILESS_MAIN(TestXmlWriter)
#include "tst_xml_writer.moc"
