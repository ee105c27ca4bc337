#pragma once

// XML helpers of the chart tests: element trees from text or from a chart part
// of a real XLSX file, and fragments written by the chart writers.

#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <functional>
#include <memory>
#include <vector>

// Inline, in a named namespace: each test file uses only some of these.
namespace KSChartTest {

inline const char* const kChartNamespaces =
    " xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// The element tree of a document, as the SAX reader collects it.
inline std::unique_ptr<KS::CSAXElement> parseXml(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    std::vector<KS::CSAXElement*> stack;
    std::unique_ptr<KS::CSAXElement> root;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            auto element =
                std::make_unique<KS::CSAXElement>(reader.prefix().toString(), reader.name().toString());
            for (const QXmlStreamAttribute& a : reader.attributes())
                element->addAttribute(a.name().toString(), a.value().toString());
            KS::CSAXElement* raw = element.get();
            if (stack.empty()) {
                element->setRoot(true);
                root = std::move(element);
            } else {
                stack.back()->appendChild(std::move(element));
            }
            stack.push_back(raw);
        } else if (reader.isEndElement()) {
            stack.pop_back();
        } else if (reader.isCharacters() && !stack.empty() && !reader.isWhitespace()) {
            stack.back()->setText(reader.text().toString());
        }
    }
    if (reader.hasError())
        return nullptr;
    return root;
}

// A fragment using the prefixes "c", "a" and "r", wrapped in a root that declares them.
inline std::unique_ptr<KS::CSAXElement> parseFragment(const QByteArray& fragment)
{
    return parseXml(QByteArray("<root") + kChartNamespaces + ">" + fragment + "</root>");
}

// The first element of a fragment; the tree lives until the next call.
inline const KS::CSAXElement& firstElement(const QByteArray& fragment)
{
    static std::unique_ptr<KS::CSAXElement> tree;
    tree = parseFragment(fragment);
    return *tree->children.front();
}

// What the writer function writes, without the XML declaration.
inline QByteArray writeFragment(const std::function<void(KS::CXmlWriter&)>& write,
                                const QString& prefix = QString())
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        KS::CXmlWriter writer(&buffer);
        writer.prefix = prefix;
        write(writer);
        writer.writeEndDocument();
    }
    const int end = bytes.indexOf("?>");
    return end >= 0 ? bytes.mid(end + 2).trimmed() : bytes;
}

inline QByteArray zipEntry(const QString& path, const QString& entry)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(entry))
        return QByteArray();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline QString chartFixture(const char* name)
{
    return QStringLiteral(KS_FIXTURES_DIR "/chart/") + QLatin1String(name);
}

// Every element of the tree with that local name, in document order.
inline void collectElements(const KS::CSAXElement& element, const QString& name,
                            std::vector<const KS::CSAXElement*>& out)
{
    if (element.name == name)
        out.push_back(&element);
    for (const auto& child : element.children)
        collectElements(*child, name, out);
}

inline std::vector<const KS::CSAXElement*> elementsNamed(const KS::CSAXElement& root, const char* name)
{
    std::vector<const KS::CSAXElement*> out;
    collectElements(root, QString::fromLatin1(name), out);
    return out;
}

} // namespace KSChartTest

using namespace KSChartTest;
