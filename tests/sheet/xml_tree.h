#pragma once

#include "core/xml/sax_reader.h"

#include <memory>

// Parses a small XML text and keeps its whole element tree, so that tests can
// hand real parsed elements to the readers.
namespace KSTest {

inline std::unique_ptr<KS::CSAXElement> copyTree(const KS::CSAXElement& element)
{
    auto copy = std::make_unique<KS::CSAXElement>(element.prefix, element.name);
    copy->setRoot(element.isRoot);
    for (const KS::CSAXAttribute& attribute : element.attributes)
        copy->addAttribute(attribute.name, attribute.value);
    copy->setText(element.text);
    for (const auto& child : element.children)
        copy->appendChild(copyTree(*child));
    return copy;
}

class TreeReader : public KS::CSAXParserBase
{
public:
    std::unique_ptr<KS::CSAXElement> root;

protected:
    void startElement(KS::CSAXElement& element, bool& collect) override { collect = element.isRoot; }
    void endElement(KS::CSAXElement& element) override
    {
        if (element.isRoot)
            root = copyTree(element);
    }
};

inline std::unique_ptr<KS::CSAXElement> parseTree(const char* xml)
{
    TreeReader reader;
    if (reader.parse(QByteArray(xml)) != 0 || !reader.root)
        qFatal("test XML does not parse: %s", xml);
    return std::move(reader.root);
}

} // namespace KSTest
