/*
 * Turns XML from a file, a byte array or a zip entry into startElement() and endElement() calls,
 * with all three sources meeting in parseReader(). nodeStack holds the open elements, innermost
 * last. An element is normally deleted once endElement() returns, but when startElement() asks to
 * collect, its descendants are attached to it and live until its own end. A stack entry is
 * therefore owned either by the stack or by the parent below it, and ownedByParent() tells which
 * before anything is deleted.
 */
#include "core/xml/sax_reader.h"

#include "core/file/inflate_budget.h"
#include "core/file/zip_entry_index.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace KS {

namespace {

// "prefix:name" compared without building it: end tags are frequent.
bool sameQualifiedName(const QStringRef& qualified, const CSAXElement& node)
{
    if (node.prefix.isEmpty())
        return qualified == node.name;
    const int p = node.prefix.size();
    // The length is compared first, which keeps at(p) in range and stops prefix and name from
    // overlapping. For prefix "w" and name "p" it must be 3, with the colon at index 1.
    return qualified.size() == p + 1 + node.name.size() && qualified.at(p) == QLatin1Char(':') &&
           qualified.startsWith(node.prefix) && qualified.endsWith(node.name);
}

} // namespace

CSAXParserBase::~CSAXParserBase()
{
    discardOpenElements();
}

void CSAXParserBase::discardOpenElements()
{
    // Innermost first; collected children belong to their parent node.
    for (std::size_t i = nodeStack.size(); i-- > 0;) {
        CSAXElement* node = nodeStack[i];
        // Going from the top down, the parent is still alive when ownedByParent() reads it.
        if (!ownedByParent(i, node))
            delete node;
    }
    nodeStack.clear();
}

bool CSAXParserBase::ownedByParent(std::size_t index, const CSAXElement* node) const
{
    if (index == 0)
        return false;
    const CSAXElement* parent = nodeStack[index - 1];
    // Looking at the last child is enough, since an open child is the newest one its parent has.
    // The index is the node's own slot, even when it has just been popped.
    return !parent->children.empty() && parent->children.back().get() == node;
}

bool CSAXParserBase::readContent(QXmlStreamReader&, CSAXElement&)
{
    // False leaves the content to parseReader(). An override returning true must have read through
    // the element's end tag and left this element on top of nodeStack, because
    // finishStreamedElement() closes it at once.
    return false;
}

void CSAXParserBase::finishStreamedElement()
{
    CSAXElement* node = nodeStack.back();
    nodeStack.pop_back();
    // The node is already off the stack, so if endElement() throws, it is freed here and
    // discardOpenElements() cannot free it again.
    try {
        endElement(*node);
    } catch (...) {
        delete node;
        throw;
    }
    delete node;
}

int CSAXParserBase::parseFile(const QString& path)
{
    // Binary on purpose: dropping CR bytes would corrupt UTF-16 documents, and the
    // XML reader normalises line ends itself.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ParseNotFound;
    return parseStream(&file);
}

int CSAXParserBase::parse(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return parseStream(&buffer);
}

int CSAXParserBase::parseZipEntry(QuaZip* zip, const QString& entryName)
{
    if (entryName.isEmpty() || !zip || !selectZipEntry(zip, entryName))
        return ParseNotFound;
    CBoundedZipEntry file(zip, CInflateBudget::current());
    // An entry that was selected but does not open is told apart from one that was not found.
    if (!file.openEntry(entryName))
        return ParseOpenFailed;
    return parseStream(&file);
}

int CSAXParserBase::parseStream(QIODevice* device)
{
    QXmlStreamReader reader(device);
    return parseReader(reader);
}

int CSAXParserBase::parseReader(QXmlStreamReader& reader)
{
    // -1 means no collected subtree is open, 0 that its root is innermost, and higher values count
    // the open descendants.
    captureDepth = -1;
    capturing = false;
    stopRequested = false;

    if (reader.atEnd())
        return reader.hasError() ? ParseXmlError : ParseOk;
    bool first = true;
    int collected = 0;
    bool afterText = false;

    // A stop takes effect after the current token and still returns ParseOk if the reader has no
    // error. Elements open at that point stay on the stack.
    while (!reader.hasError() && !stopRequested) {
        bool textToken = false;
        switch (reader.readNext()) {
        case QXmlStreamReader::Characters:
            if (!nodeStack.empty()) {
                // Without joining, each run replaces the one before. With it, only directly
                // consecutive runs are added together: a comment between "a" and "b" still leaves
                // just "b".
                if (joinAdjacentText && afterText)
                    nodeStack.back()->text += reader.text();
                else
                    nodeStack.back()->setText(reader.text().toString());
                textToken = true;
            }
            break;
        case QXmlStreamReader::DTD:
            if (refuseDtd)
                reader.raiseError(QStringLiteral("document type declarations are not accepted"));
            break;
        case QXmlStreamReader::StartElement: {
            // Zero means no limit. With a limit of 3, a fourth element inside three open ones is
            // refused before it is allocated.
            if (maxDepth > 0 && int(nodeStack.size()) >= maxDepth) {
                reader.raiseError(QStringLiteral("elements nested too deeply"));
                break;
            }
            auto node = std::make_unique<CSAXElement>(reader.prefix().toString(), reader.name().toString());
            node->setRoot(first);
            const QXmlStreamAttributes attrs = reader.attributes();
            node->attributes.reserve(attrs.size());
            for (const QXmlStreamAttribute& a : attrs)
                node->addAttribute(a.name().toString(), a.value().toString());
            bool collect = false;
            // The handler sees the attributes but no text or children yet, and nodeStack still
            // ends at the enclosing element.
            startElement(*node, collect);
            CSAXElement* raw = node.get();
            if (collect || capturing) {
                // The count restarts at each collected root, so the limit applies per subtree and
                // not to the whole document.
                collected = collect ? 1 : collected + 1;
                if (maxCollectedElements > 0 && collected > maxCollectedElements) {
                    reader.raiseError(QStringLiteral("element tree too large"));
                    break;
                }
            }
            if (collect) {
                // A new collected subtree; it is never attached to an enclosing one.
                captureDepth = 0;
                capturing = true;
                nodeStack.push_back(node.release());
            } else if (capturing && !nodeStack.empty()) {
                ++captureDepth;
                nodeStack.back()->appendChild(std::move(node));
                nodeStack.push_back(raw);
            } else {
                nodeStack.push_back(node.release());
                first = false;
                if (readContent(reader, *raw)) {
                    // After an error the element stays on the stack without its endElement() call,
                    // and discardOpenElements() frees it.
                    if (reader.hasError())
                        break;
                    finishStreamedElement();
                }
            }
            first = false;
            break;
        }
        case QXmlStreamReader::EndElement: {
            if (nodeStack.empty())
                break;
            CSAXElement* node = nodeStack.back();
            // An end tag that does not name the innermost open element is passed over and the
            // stack stays as it is.
            if (!sameQualifiedName(reader.qualifiedName(), *node))
                break;
            nodeStack.pop_back();
            const bool attached = ownedByParent(nodeStack.size(), node);
            try {
                endElement(*node);
            } catch (...) {
                if (!attached)
                    delete node;
                throw;
            }
            if (capturing) {
                // Collecting a with one child b, the depth is 0 at a and 1 at b. The end of b
                // lowers it to 0 and keeps b; the end of a finds 0 and closes the capture. The
                // whole tree is then deleted below, so endElement() for a is the last chance to
                // take anything from it.
                if (captureDepth-- > 0)
                    break; // kept by its collected parent
                captureDepth = -1;
                capturing = false;
            }
            if (!attached)
                delete node;
            break;
        }
        default:
            break;
        }
        afterText = textToken;
        if (reader.atEnd())
            break;
    }
    return reader.hasError() ? ParseXmlError : ParseOk;
}

} // namespace KS
