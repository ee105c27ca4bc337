/*
 * Parses the bytes of a chart part into an element tree under fixed limits and loads the chart
 * from its root, giving a reason when it cannot.
 */
#include "sheet/chart/chart_part_reader.h"

#include "core/xml/sax_reader.h"
#include "sheet/chart/chart.h"

#include <memory>

namespace KS {

namespace {

// Collects the chart space; the tree is bounded as for any package part.
class ChartSpaceCollector : public CSAXParserBase
{
public:
    ChartSpaceCollector()
    {
        refuseDtd = true;
        maxDepth = 256;
        maxCollectedElements = 4000000;
    }

    std::unique_ptr<CSAXElement> root;

protected:
    void startElement(CSAXElement& element, bool& collect) override { collect = element.isRoot; }
    void endElement(CSAXElement& element) override
    {
        if (!element.isRoot)
            return;
        // The parser lends its element for the call, so the content is moved into a root that
        // outlives the parse.
        root = std::make_unique<CSAXElement>(element.prefix, element.name);
        root->setRoot(true);
        root->attributes = std::move(element.attributes);
        root->children = std::move(element.children);
    }
};

} // namespace

bool readChartPart(CChart& chart, const QByteArray& bytes, CNumberFormatTable* formats, QString& reason)
{
    if (bytes.isEmpty()) {
        reason = QStringLiteral("no chart part");
        return false;
    }
    ChartSpaceCollector collector;
    // A parse that ends without a root counts as a failure too.
    if (collector.parse(bytes) != 0 || !collector.root) {
        reason = QStringLiteral("the chart part is not well-formed XML");
        return false;
    }
    // Reached only with a complete tree, so a failed read leaves the chart as it was.
    chart.load(*collector.root, formats);
    return true;
}

} // namespace KS
