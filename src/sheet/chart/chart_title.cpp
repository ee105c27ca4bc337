#include "sheet/chart/chart_title.h"

#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"

namespace KS {

void ChartTitle::readTitle(const CSAXElement& element)
{
    readXml(element);
    overlay = false;
    if (const CSAXElement* o = element.findChild(QStringLiteral("overlay")))
        overlay = o->attributeBool(QStringLiteral("val"), true);
}

void ChartTitle::writeTitle(CXmlWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("title"));
    writer.writeValueElementBool(QStringLiteral("overlay"), QStringLiteral("val"), overlay);
    writeXml(writer);
    writer.writeEndElement();
}

std::unique_ptr<ChartTitle> ChartTitle::cloneFor(CChart* target) const
{
    auto copy = std::make_unique<ChartTitle>(target);
    copy->copyFrom(*this);
    copy->overlay = overlay;
    return copy;
}

} // namespace KS
