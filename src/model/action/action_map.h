#pragma once

#include "model/action/ks_action.h"
#include "model/object/ks_objects_map.h"

#include <QList>
#include <QSet>

#include <functional>

namespace KS {

// The actions of one model, keyed by `AId`; new ids are made by the action factory.
class CKsActionMap : public CKsObjectsMap<CKsAction>
{
public:
    using Comparator = std::function<bool(const CKsAction*, const CKsAction*)>;

    CKsActionMap();

    // Null when the element's `Type` names no action kind.
    static CKsAction* createObject(qint64 id, const CSAXElement& element);

    // Ascending id order.
    QList<CKsAction*> actionsOfType(int type) const;
    // The same list sorted by the comparator (unstable).
    QList<CKsAction*> actionsOfType(int type, const Comparator& less) const;
    QList<CKsAction*> actionsOfTypesExcept(const QSet<int>& types, const QString& name) const;
    QList<CKsAction*> actionsNotOfType(int type, bool sortByKind) const;
};

} // namespace KS
