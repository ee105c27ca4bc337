// The style records of chart parts: every spPr, ln, fill, txPr, rich, layout,
// scaling and data reference of a document is read, written back and turned
// into brushes and pens, as a chart part's reader and painter would.
#include "core/xml/sax_reader.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart_data_reference.h"
#include "sheet/chart/chart_exceptions.h"
#include "sheet/chart/chart_layout.h"
#include "sheet/chart/chart_text.h"
#include "sheet/chart/shape_properties.h"

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace {

// Picks the reader by element name and, where reading succeeds, writes the result back. The order
// of the chain matters: readShapeFill is tried on anything but spPr, and the names below it are
// reached only when it returns null.
void exercise(const KS::CSAXElement& element, KS::CXmlWriter& writer)
{
    const QString& name = element.name;
    QRect rect(0, 0, 63, 47);
    if (name == QLatin1String("spPr")) {
        KS::CShapeProperties properties;
        properties.readXml(element, nullptr);
        properties.writeXml(writer, nullptr);
        // The fill, the line's fill and the line can each be absent after reading, so each is
        // tested before use.
        if (properties.fill)
            (void)properties.fill->brush(rect, 1.5);
        if (properties.lineFill)
            (void)properties.lineFill->brush(rect, 1.5);
        if (properties.line)
            (void)KS::linePen(*properties.line, nullptr, 2.0);
    } else if (auto fill = KS::readShapeFill(element, nullptr)) {
        fill->writeXml(writer, nullptr);
        (void)fill->hasTransparency();
        (void)fill->brush(rect, 1.0);
    } else if (name == QLatin1String("txPr")) {
        KS::CChartFont font(1000);
        font.readTextProperties(element, nullptr);
        font.writeTextProperties(writer);
    } else if (name == QLatin1String("rich")) {
        KS::CRichText rich;
        rich.readXml(element, nullptr, 1800);
        rich.writeXml(writer, false);
    } else if (name == QLatin1String("manualLayout")) {
        KS::ChartManualLayout layout;
        layout.readXml(element);
        layout.writeXml(writer);
        (void)layout.place(rect);
        (void)layout.placeRelative(rect, QRect(5, 5, 10, 10));
    } else if (name == QLatin1String("scaling")) {
        KS::ChartAxisScaling scaling;
        // An exception ends the work on this element only: the write is skipped if the read
        // throws, and the walk continues with the next element.
        try {
            scaling.readXml(element);
            scaling.writeXml(writer, true);
        } catch (const KS::EChartUnsupportedException&) {
        }
    } else if (name == QLatin1String("val") || name == QLatin1String("cat") || name == QLatin1String("tx")) {
        KS::ChartDataReference reference;
        try {
            reference.read(element);
            reference.write(writer, true, nullptr, QString());
        } catch (const KS::EChartLoadingException&) {
        }
    }
}

// Visits parents before children, so a fill inside spPr is tried twice: as part of its properties
// and again as an element of its own.
void walk(const KS::CSAXElement& element, KS::CXmlWriter& writer, int depth)
{
    exercise(element, writer);
    // The root has depth 0, so elements at depth 64 are still exercised but their children are
    // not, which bounds the recursion.
    if (depth < 64)
        for (const auto& child : element.children)
            walk(*child, writer, depth + 1);
}

class StyleReader : public KS::CSAXParserBase
{
public:
    StyleReader() { maxDepth = 256; }

protected:
    // Collecting from the root is what gives walk the children it descends into when the root
    // ends.
    void startElement(KS::CSAXElement& element, bool& collect) override { collect = element.isRoot; }
    void endElement(KS::CSAXElement& element) override
    {
        if (!element.isRoot)
            return;
        // Declared before the writer that points to it, so it is destroyed after it; the bytes
        // written are discarded.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        KS::CXmlWriter writer(&buffer);
        // Gives the fragments written during the walk one common parent element.
        writer.writeStartElement(QStringLiteral("out"));
        walk(element, writer, 0);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StyleReader reader;
    reader.parse(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
