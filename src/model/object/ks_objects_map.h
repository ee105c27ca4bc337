#pragma once

#include "core/xml/sax_element.h"
#include "protocol/object/ks_object.h"

#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <type_traits>

namespace KS {

// Set by the client cache while it destroys its maps, so that pages being torn
// down are not called back through aboutToBeDeleted.
inline bool cacheTearingDown = false;

// Client copies of one kind of server object, keyed by id. A newer list answer
// is merged in place: surviving objects keep their address, new ones are made,
// and the ones no longer listed are announced and deleted. The map's owner
// deletes the objects with clear(); the destructor never does.
template <typename T> class CKsObjectsMap
{
public:
    // Makes the object for an id the map does not hold yet; null skips the element.
    using Factory = std::function<T*(KsId id, const CSAXElement& element)>;

    explicit CKsObjectsMap(QString idTag = QStringLiteral("Id"), Factory factory = Factory())
        : m_idTag(std::move(idTag)), m_factory(std::move(factory))
    {
    }
    virtual ~CKsObjectsMap() = default;
    CKsObjectsMap(const CKsObjectsMap&) = delete;
    CKsObjectsMap& operator=(const CKsObjectsMap&) = delete;

    // Merges the child elements of a list answer, in document order.
    virtual void update(const CSAXElement& list)
    {
        QSet<KsId> stale;
        for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
            stale.insert(it.key());
        QSet<KsId> seen;
        for (const auto& child : list.children) {
            KsId key = 0;
            // The key, not what the reader made of the element: both come from
            // the same element, but a reader may look in another place for its id.
            if (mergeElement(*child, key))
                seen.insert(key);
        }
        stale.subtract(seen);
        for (KsId id : qAsConst(stale))
            removeStale(id);
    }

    void clear()
    {
        if (!cacheTearingDown) {
            for (T* object : qAsConst(m_map)) {
                if (object)
                    emit object->aboutToBeDeleted();
            }
        }
        const QList<T*> objects = m_map.values();
        m_map.clear();
        for (T* object : objects)
            delete object;
    }

    // Announces and deletes every object under the id.
    void remove(KsId id) { removeStale(id); }

    // Empties the map without deleting anything; the caller takes the objects.
    QList<T*> takeAll()
    {
        const QList<T*> objects = m_map.values();
        m_map.clear();
        return objects;
    }

    T* value(KsId id) const { return m_map.value(id, nullptr); }
    bool contains(KsId id) const { return m_map.contains(id); }
    int size() const { return m_map.size(); }
    bool isEmpty() const { return m_map.isEmpty(); }
    // Objects in ascending id order.
    QList<T*> values() const { return m_map.values(); }
    const QMap<KsId, T*>& map() const { return m_map; }

    // For a map that only gathers another map's pointers, and for owners adding
    // an object the server has just stored.
    void insert(KsId id, T* object)
    {
        if (object)
            m_map.insert(id, object);
    }

    QList<T*> sortedByName(Qt::CaseSensitivity cs, bool ascending) const
    {
        QList<T*> list = m_map.values();
        std::sort(list.begin(), list.end(), [cs, ascending](const T* a, const T* b) {
            const int c = QString::compare(a->name(), b->name(), cs);
            return ascending ? c < 0 : c > 0;
        });
        return list;
    }

protected:
    // Finds or makes the object of one list element and re-reads it between
    // aboutToBeUpdated and updated. Null when the element is skipped; `id` is
    // the key the object is stored under.
    T* mergeElement(const CSAXElement& element, KsId& id)
    {
        if (!readObjectId(m_idTag, id, element))
            return nullptr;
        T* object = m_map.value(id, nullptr);
        if (!object) {
            object = m_factory ? m_factory(id, element) : makeDefault(id);
            if (!object)
                return nullptr;
            m_map.insert(id, object);
        }
        readInto(object, element, id);
        return object;
    }

    // Abstract kinds are made by their factory only.
    static T* makeDefault([[maybe_unused]] KsId id)
    {
        if constexpr (std::is_abstract_v<T>)
            return nullptr;
        else
            return new T(id);
    }

    // The object keeps the id it is stored under, whatever its reader found:
    // lookups by an object's own id must find it again.
    static void readInto(T* object, const CSAXElement& element, KsId key)
    {
        emit object->aboutToBeUpdated();
        object->readXml(element);
        object->setId(key);
        emit object->updated();
    }

    void removeStale(KsId id)
    {
        const QList<T*> objects = m_map.values(id);
        m_map.remove(id);
        for (T* object : objects) {
            if (!object) {
                qCritical("[CKsObjectsMap<%s>::update] null entry for id %lld",
                          T::staticMetaObject.className(), static_cast<long long>(id));
                continue;
            }
            if (!cacheTearingDown)
                emit object->aboutToBeDeleted();
            delete object;
        }
    }

    const QString& idTag() const { return m_idTag; }
    QMultiMap<KsId, T*>& storage() { return m_map; }

private:
    QString m_idTag;
    Factory m_factory;
    QMultiMap<KsId, T*> m_map; // equal ids coexist only in a message map's append mode
};

} // namespace KS
