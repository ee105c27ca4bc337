#include "protocol/object/ks_object.h"

#include "core/xml/sax_element.h"

namespace KS {

namespace {
KsId toId(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    return ok ? v : 0;
}
} // namespace

bool readObjectId(const QString& tag, KsId& id, const CSAXElement& element)
{
    if (element.children.empty())
        return false;
    if (element.hasAttribute(tag))
        id = toId(element.attributeValue(tag));
    else
        id = toId(element.childText(tag));
    return true;
}

void registerObjectMetaTypes()
{
    qRegisterMetaType<KS::KsId>("KS::KsId");
}

} // namespace KS
