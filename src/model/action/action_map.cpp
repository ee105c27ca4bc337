/*
 * Creates the actions of a model from XML and answers queries over them by type. The base map is
 * given createObject as its factory, and that function picks the kind from the element's type
 * number. The queries walk the map and return new lists of pointers to the same actions, so those
 * pointers are no use once an action is destroyed.
 */
#include "model/action/action_map.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"

#include <algorithm>

namespace KS {

CKsActionMap::CKsActionMap() : CKsObjectsMap<CKsAction>(XmlName::AId, &CKsActionMap::createObject) {}

CKsAction* CKsActionMap::createObject(qint64 id, const CSAXElement& element)
{
    const auto type = static_cast<qint16>(element.childText(XmlName::Type).toInt(nullptr, 10));
    return CKsAction::create(type, id);
}

QList<CKsAction*> CKsActionMap::actionsOfType(int type) const
{
    QList<CKsAction*> out;
    for (CKsAction* action : map()) {
        if (action && action->type() == type)
            out << action;
    }
    return out;
}

QList<CKsAction*> CKsActionMap::actionsOfType(int type, const Comparator& less) const
{
    QList<CKsAction*> out = actionsOfType(type);
    // An empty std::function throws when called, so without a comparator the map order is kept.
    if (less)
        std::sort(out.begin(), out.end(), less);
    return out;
}

QList<CKsAction*> CKsActionMap::actionsOfTypesExcept(const QSet<int>& types, const QString& name) const
{
    QList<CKsAction*> out;
    for (CKsAction* action : map()) {
        // The name comparison is exact and case-sensitive, and excludes every action with that
        // name.
        if (action && types.contains(action->type()) && action->name() != name)
            out << action;
    }
    return out;
}

QList<CKsAction*> CKsActionMap::actionsNotOfType(int type, bool sortByKind) const
{
    QList<CKsAction*> out;
    for (CKsAction* action : map()) {
        if (action && action->type() != type)
            out << action;
    }
    if (sortByKind)
        sortActionsByKind(out);
    return out;
}

} // namespace KS
