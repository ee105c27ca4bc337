#include "core/localization/localization_reader.h"

namespace KS {

void CLocalizationReader::startElement(CSAXElement& element, bool& collect)
{
    collect = element.isRoot;
    if (element.isRoot)
        rootCaption = element.attributeValueOr(QStringLiteral("caption"), QString());
    states.push_back(collect);
}

void CLocalizationReader::endElement(CSAXElement& element)
{
    const bool root = !states.empty() && states.back();
    if (!states.empty())
        states.pop_back();
    if (!root || !texts)
        return;
    texts->clear();
    for (const auto& child : element.children) {
        const QByteArray key = child->name.toUtf8();
        // The first occurrence of a key wins.
        if (!texts->contains(key))
            texts->insert(key, child->text.isNull() ? QString() : child->text);
    }
}

} // namespace KS
