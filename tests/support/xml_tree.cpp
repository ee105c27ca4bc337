/*
 * Turns XML text into an element tree the caller owns, and collects a writer callback's output in
 * a byte array. For parsing, the reader's callbacks copy the finished root, and the parse
 * functions move that copy out.
 */
#include "support/xml_tree.h"

#include "core/xml/sax_reader.h"
#include "core/xml/xml_writer.h"

#include <QBuffer>

namespace KSTest {

namespace {

// Copies depth first, one recursion per nesting level, so the result shares no nodes with the
// source.
std::unique_ptr<KS::CSAXElement> cloneTree(const KS::CSAXElement& e)
{
    auto copy = std::make_unique<KS::CSAXElement>(e.prefix, e.name);
    copy->setRoot(e.isRoot);
    for (const KS::CSAXAttribute& a : e.attributes)
        copy->addAttribute(a.name, a.value);
    copy->setText(e.text);
    for (const auto& child : e.children)
        copy->appendChild(cloneTree(*child));
    return copy;
}

// Keeps a copy of the collected root, since the reader deletes its own.
class TreeReader : public KS::CMixedSAXParser<bool>
{
public:
    std::unique_ptr<KS::CSAXElement> root;

protected:
    // Collection is asked for at the root alone, so one tree holds the whole document.
    void startElement(KS::CSAXElement& element, bool& collect) override { collect = element.isRoot; }
    void endElement(KS::CSAXElement& element) override
    {
        if (element.isRoot)
            root = cloneTree(element);
    }
};

} // namespace

std::unique_ptr<KS::CSAXElement> parseXmlTree(const QByteArray& xml)
{
    TreeReader reader;
    if (reader.parse(xml) != KS::CSAXParserBase::ParseOk)
        return nullptr;
    return std::move(reader.root);
}

std::unique_ptr<KS::CSAXElement> parseTree(const QByteArray& xml)
{
    auto root = parseXmlTree(xml);
    // qFatal ends the process, so callers need no null check.
    if (!root)
        qFatal("test XML does not parse: %s", xml.constData());
    return root;
}

QByteArray writtenXml(const std::function<void(KS::CXmlWriter&)>& write)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    KS::CXmlWriter writer(&buffer);
    write(writer);
    return out;
}

} // namespace KSTest
