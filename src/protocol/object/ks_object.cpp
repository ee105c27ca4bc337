/*
 * Turns id text from a server's XML into numbers and makes the id type known to Qt's meta-type
 * system.
 */
#include "protocol/object/ks_object.h"

#include "core/xml/sax_element.h"

namespace KS {

KsId toKsId(const QString& text)
{
    // Base 10 is fixed, so "010" gives 10, not the octal 8.
    return text.toLongLong(nullptr, 10);
}

bool readObjectId(const QString& tag, KsId& id, const CSAXElement& element)
{
    if (element.children.empty())
        return false;
    if (element.hasAttribute(tag))
        id = toKsId(element.attributeValue(tag));
    else
        id = toKsId(element.childText(tag));
    return true;
}

void registerObjectMetaTypes()
{
    qRegisterMetaType<KS::KsId>("KS::KsId");
}

} // namespace KS
