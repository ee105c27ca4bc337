#pragma once

#include "model/action/action_map.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"
#include "model/notification/notification.h"
#include "model/object/ks_objects_map.h"
#include "model/project/ks_project.h"
#include "model/publication/ks_publication.h"
#include "model/trigger/ks_trigger.h"
#include "protocol/command/reply_reader.h"
#include "protocol/commands/list_commands.h"

#include <typeinfo>

namespace KS {

// The part of a map-refreshing list command that its reader needs without
// knowing the map's type.
class CKsCommandGetListBase : public CKsCommand
{
    Q_OBJECT
public:
    CKsCommandGetListBase(CKsObject* parent, bool leadingZeros)
        : m_parent(parent), m_leadingZeros(leadingZeros)
    {
    }

    CKsObject* parentObject() const { return m_parent; }
    bool leadingZeros() const { return m_leadingZeros; }
    // Merges the reply into the target map; false when the command failed or
    // the document was refused (the map is then unchanged).
    virtual bool readIntoTarget() = 0;

    void prepareParams() override
    {
        clearParams();
        if (m_leadingZeros) {
            addParam(QStringLiteral("0"));
            addParam(QStringLiteral("0"));
        }
        if (m_parent)
            addParam(m_parent->id());
    }

private:
    CKsObject* m_parent;
    bool m_leadingZeros;
};

// Codes of the list of each kind of object.
template <typename T> struct GetListCode;
template <> struct GetListCode<CKsProject>
{
    static int code(bool) { return codeForPrivilege(1125, 1115); }
};
template <> struct GetListCode<CKsModel>
{
    static int code(bool) { return codeForPrivilege(1126, 1122); }
};
template <> struct GetListCode<CKsPublication>
{
    static int code(bool) { return codeForPrivilege(1127, 1124); }
};
template <> struct GetListCode<CKsAction>
{
    static int code(bool hasParent) { return hasParent ? 1123 : 1024; }
};
template <> struct GetListCode<CKsTrigger>
{
    static int code(bool) { return 1150; }
};
template <> struct GetListCode<CKsMessage>
{
    static int code(bool) { return 1050; }
};
template <> struct GetListCode<CKsNotification>
{
    static int code(bool) { return 1108; }
};

// Refreshes an id-keyed map in place from its list reply.
template <typename Map, typename T> class CKsCommandGetList : public CKsCommandGetListBase
{
public:
    // The target map is not owned and must outlive the command.
    CKsCommandGetList(CKsObject* parent, Map* target, bool leadingZeros)
        : CKsCommandGetListBase(parent, leadingZeros), m_target(target)
    {
    }

    Map* target() const { return m_target; }
    int code() const override { return GetListCode<T>::code(parentObject() != nullptr); }
    QString className() const override
    {
        return QStringLiteral("%1<%2>").arg(QString::fromLatin1(metaObject()->className()),
                                            QString::fromLatin1(typeid(T).name()));
    }

    bool readIntoTarget() override
    {
        if (!m_target)
            return false;
        Loader loader{m_target};
        return readCommandReply(*this, &loader, 1);
    }

private:
    struct Loader
    {
        Map* map;
        void loadFromXml(const CSAXElement& root) { map->update(root); }
    };
    Map* m_target;
};

using CKsCommandGetProjects = CKsCommandGetList<CKsObjectsMap<CKsProject>, CKsProject>;
using CKsCommandGetModels = CKsCommandGetList<CKsObjectsMap<CKsModel>, CKsModel>;
using CKsCommandGetPublications = CKsCommandGetList<CKsObjectsMap<CKsPublication>, CKsPublication>;
using CKsCommandGetActions = CKsCommandGetList<CKsActionMap, CKsAction>;
using CKsCommandGetTriggers = CKsCommandGetList<CKsObjectsMap<CKsTrigger>, CKsTrigger>;
using CKsCommandGetMessages = CKsCommandGetList<CKsMessageMap, CKsMessage>;
using CKsCommandGetNotifications = CKsCommandGetList<CKsObjectsMap<CKsNotification>, CKsNotification>;

} // namespace KS
