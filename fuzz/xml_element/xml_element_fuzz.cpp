// The XML element tree: the streaming reader collecting a whole document, then
// every accessor that readers use on elements and attributes.
#include "core/xml/sax_reader.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace {

// Results are dropped, since the point is that each accessor runs on whatever the document holds.
void walk(const KS::CSAXElement& element, int depth)
{
    (void)element.qualifiedName();
    (void)element.childText(QStringLiteral("v"));
    (void)element.childInt(QStringLiteral("v"), 7);
    (void)element.childBool(QStringLiteral("b"));
    (void)element.attributeValueOr(QStringLiteral("missing"), QStringLiteral("x"));
    // Each attribute goes through all the typed conversions whatever its value, so plain text also
    // meets the number and colour readers.
    for (const KS::CSAXAttribute& a : element.attributes) {
        (void)element.attributeInt(a.name);
        (void)element.attributeUnsigned(a.name);
        (void)element.attributeLongLong(a.name);
        (void)element.attributeDouble(a.name);
        (void)element.attributeHex(a.name);
        (void)element.attributeColor(a.name);
        (void)element.attributeThousandths(a.name);
        (void)element.attributeBool(a.name);
        (void)a.toLongLongHex();
        (void)a.toColor();
    }
    (void)KS::colorFromHex(element.text);
    // Bounds the recursion, and so the stack: the root is depth 0, elements at depth 256 are still
    // visited, their children are not.
    if (depth < 256) {
        for (const auto& child : element.children)
            walk(*child, depth + 1);
    }
}

class TreeReader : public KS::CSAXParserBase
{
protected:
    // Collecting is asked for at the root alone, which gives one tree for the whole document.
    void startElement(KS::CSAXElement& element, bool& collect) override { collect = element.isRoot; }
    void endElement(KS::CSAXElement& element) override
    {
        // The root ends last, so its children are complete by now; walking at inner ends too would
        // visit subtrees repeatedly.
        if (element.isRoot)
            walk(element, 0);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TreeReader reader;
    reader.parse(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
