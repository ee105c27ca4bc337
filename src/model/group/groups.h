#pragma once

#include "model/model/ks_model.h"
#include "model/object/ks_objects_map.h"
#include "protocol/object/ks_object.h"
#include "protocol/user/right_set.h"

#include <QBitArray>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace KS {

class CKsCommand;
class CXmlWriter;

// Restricts, for one model, the rows of its client data a group sees.
struct ModelFilter
{
    qint64 modelId = 0;
    int modelType = 0;
    QString name;
    QString tableName;
    QString identifyingColumn;
    QStringList filteringColumns;

    void read(const CSAXElement& element);
    void write(CXmlWriter& writer) const;
};

// A group of managers with its rights, privilege and per-model filters.
class CKsGroup : public CKsNamedObject
{
public:
    explicit CKsGroup(KsId id = 0) : CKsNamedObject(id) {}
    // Groups are read by read(); nothing to do here.
    void readXml(const CSAXElement&) override {}

    void read(const CSAXElement& element);
    // Privilege and the default flag are not written.
    void write(CXmlWriter& writer) const;

    CRightSet& rights() { return m_rights; }
    const CRightSet& rights() const { return m_rights; }
    void setRights(const CRightSet& rights) { m_rights = rights; }

    std::vector<ModelFilter> filters;
    bool isDefault = false;
    int privilege = 0;

private:
    CRightSet m_rights;
};

// A model a filter may refer to.
struct GroupModelEntry
{
    QString name;
    qint64 modelId = 0;
    qint64 projectId = 0;
    int modelType = 0;
};

class CKsGroupList
{
public:
    CKsGroupList() = default;
    // Reads the group list reply (one leading field, status tested).
    explicit CKsGroupList(const CKsCommand& command);

    void read(const CSAXElement& root);
    void loadFromXml(const CSAXElement& root) { read(root); }

    std::vector<CKsGroup> groups;
    std::map<int, CRightSet> defaultRights; // privileges 1 and 2 only
    std::vector<GroupModelEntry> models;
};

// Writes each group in order; the edit command wraps them.
void writeGroups(const std::vector<CKsGroup>& groups, CXmlWriter& writer);

// False, with "Incomplete filter %1" reported, at the first filter lacking its
// identifying column or filtering columns.
bool checkGroupFilters(const CKsGroup& group);

struct GroupFilterRow
{
    qint64 projectId = 0;
    ModelFilter filter;
};
// One row per model of the list with the group's filter or an empty one;
// throws std::out_of_range for an index outside the groups.
std::vector<GroupFilterRow> groupFilterRows(const CKsGroupList& list, int groupIndex);

// Which groups have rights on which models. Copies share the models, which are
// deleted with the last mapping that refers to them.
class CKsModelGroupMapping
{
public:
    CKsModelGroupMapping();
    // Reads the view user rights reply (one leading field, status tested).
    explicit CKsModelGroupMapping(const CKsCommand& command);

    void read(const CSAXElement& root);
    void loadFromXml(const CSAXElement& root) { read(root); }
    void write(CXmlWriter& writer) const;

    CKsObjectsMap<CKsModel>& models() { return *m_models; }
    const CKsObjectsMap<CKsModel>& models() const { return *m_models; }
    CKsGroupList groupList;
    // One row per model in ascending id order, one bit per group in group order.
    std::vector<QBitArray> matrix;

private:
    std::shared_ptr<CKsObjectsMap<CKsModel>> m_models;
};

// Users of an entity with their address and privilege.
struct ChatUser
{
    QString email;
    int privilege = 0;
};

class CKsChatUserList
{
public:
    CKsChatUserList() = default;
    explicit CKsChatUserList(const CKsCommand& command);
    void read(const CSAXElement& root);
    void loadFromXml(const CSAXElement& root) { read(root); }

    std::vector<ChatUser> users;
};

} // namespace KS
