/*
 * Converts groups, their per-model filters and the model-to-group rights between XML and memory.
 * The group list and the mapping are each filled from a command reply or by a direct read() call,
 * and groups pass filter reading and writing on to ModelFilter. In the mapping, models, groups and
 * the bit matrix are tied together by position alone, so a change to one must be matched in the
 * others. Filter rows for display are derived from a loaded group list and hold copies, so editing
 * a row does not change the group.
 */
#include "model/group/groups.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"
#include "protocol/command/reply_reader.h"

#include <QObject>

#include <stdexcept>

namespace KS {

void ModelFilter::read(const CSAXElement& element)
{
    modelId = element.attributeLongLong(XmlName::MId);
    modelType = element.attributeInt(XmlName::Type);
    name = element.childText(XmlName::Name);
    tableName.clear();
    identifyingColumn.clear();
    // One empty entry is also what splitting an empty string gives below, so a missing filter
    // element and an empty column text read the same.
    filteringColumns = QStringList{QString()};
    if (const CSAXElement* item = element.findChild(XmlName::ItemFilter)) {
        tableName = item->childText(XmlName::TableName);
        identifyingColumn = item->childText(XmlName::AxeFilterIdentifiant);
        // Empty parts keep their place: "A;;B" gives three entries, and write() joins them back to
        // the same text.
        filteringColumns =
            item->childText(XmlName::AxesFiltrants).split(QLatin1Char(';'), Qt::KeepEmptyParts);
    }
}

void ModelFilter::write(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::Model);
    writer.writeAttribute(XmlName::MId, QString::number(modelId));
    writer.writeAttribute(XmlName::Type, QString::number(modelType));
    // The filter element is written even when its fields are empty. The model's name is not sent;
    // its id and type identify it.
    writer.writeStartElement(XmlName::ItemFilter);
    writer.writeTextElement(XmlName::TableName, tableName);
    writer.writeTextElement(XmlName::AxeFilterIdentifiant, identifyingColumn);
    writer.writeTextElement(XmlName::AxesFiltrants, filteringColumns.join(QLatin1Char(';')));
    writer.writeEndElement();
    writer.writeEndElement();
}

void CKsGroup::read(const CSAXElement& element)
{
    setId(element.attributeLongLong(XmlName::GId));
    setName(element.childText(XmlName::Name));
    m_rights = CRightSet(element.attributeValue(XmlName::Rights));
    isDefault = element.attributeInt(XmlName::Default) != 0;
    privilege = element.attributeInt(XmlName::Privilege, 0);
    // Filters are added to those already present, so read() expects a freshly made group.
    if (const CSAXElement* list = element.findChild(XmlName::Filters)) {
        for (const auto& child : list->children) {
            ModelFilter filter;
            filter.read(*child);
            filters.push_back(filter);
        }
    }
}

void CKsGroup::write(CXmlWriter& writer) const
{
    writer.writeStartElement(XmlName::Group);
    writer.writeAttribute(XmlName::GId, QString::number(id()));
    writer.writeAttribute(XmlName::Rights, m_rights.toString());
    writer.writeTextElement(XmlName::Name, name());
    // A group without filters gets no filter element at all, rather than an empty one.
    if (!filters.empty()) {
        writer.writeStartElement(XmlName::Filters);
        for (const ModelFilter& filter : filters)
            filter.write(writer);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

CKsGroupList::CKsGroupList(const CKsCommand& command)
{
    // The reply is read into a temporary and copied over on success, so a failed command leaves
    // this list empty rather than half filled.
    CKsGroupList read;
    if (readCommandReply(command, &read, 1))
        *this = read;
}

void CKsGroupList::read(const CSAXElement& root)
{
    groups.clear();
    defaultRights.clear();
    if (const CSAXElement* defaults = root.findChild(XmlName::Default)) {
        for (const auto& child : defaults->children) {
            const int privilege = child->attributeInt(XmlName::Privilege, 0);
            // Other privileges are skipped, so the map holds at most two entries. When a privilege
            // occurs twice, the later rights replace the earlier ones.
            if (privilege != 1 && privilege != 2)
                continue;
            defaultRights[privilege] = CRightSet(child->attributeValue(XmlName::Rights));
        }
    }
    if (const CSAXElement* list = root.findChild(XmlName::Groups)) {
        for (const auto& child : list->children) {
            groups.emplace_back();
            groups.back().read(*child);
        }
    }
    models.clear();
    if (const CSAXElement* list = root.findChild(XmlName::Models)) {
        for (const auto& child : list->children) {
            GroupModelEntry entry;
            // The model's name is the element's own text here, whereas a group's name comes from a
            // child element.
            entry.name = child->text;
            entry.modelId = child->attributeLongLong(XmlName::MId);
            entry.projectId = child->attributeLongLong(XmlName::ProjectId);
            entry.modelType = child->attributeInt(XmlName::Type);
            models.push_back(entry);
        }
    }
}

void writeGroups(const std::vector<CKsGroup>& groups, CXmlWriter& writer)
{
    for (const CKsGroup& group : groups)
        group.write(writer);
}

bool checkGroupFilters(const CKsGroup& group)
{
    // Stops at the first incomplete filter, so at most one message is added per call. A group
    // without filters passes.
    for (const ModelFilter& filter : group.filters) {
        if (filter.identifyingColumn.isEmpty() || filter.filteringColumns.isEmpty()) {
            if (ErrorManager* manager = AppContext::errorManager())
                manager->addMessage(QObject::tr("Incomplete filter %1").arg(filter.name), 1, false);
            return false;
        }
    }
    return true;
}

std::vector<GroupFilterRow> groupFilterRows(const CKsGroupList& list, int groupIndex)
{
    if (groupIndex < 0 || std::size_t(groupIndex) >= list.groups.size())
        throw std::out_of_range("groupFilterRows: no such group");
    const CKsGroup group = list.groups[std::size_t(groupIndex)];
    std::vector<GroupFilterRow> rows;
    rows.reserve(list.models.size());
    // The models drive the loop, so rows follow the model list and a filter for an unlisted model
    // gives no row. With models 5 and 7 and one filter for 7, row 0 is blank for 5 and row 1 holds
    // the filter.
    for (const GroupModelEntry& entry : list.models) {
        GroupFilterRow row;
        row.projectId = entry.projectId;
        const auto it = std::find_if(group.filters.begin(), group.filters.end(),
                                     [&](const ModelFilter& f) { return f.modelId == entry.modelId; });
        if (it != group.filters.end()) {
            row.filter = *it;
        } else {
            // The blank row still carries the model's identity, so it can be filled in and used as
            // a filter for that model.
            row.filter.modelId = entry.modelId;
            row.filter.modelType = entry.modelType;
            row.filter.name = entry.name;
        }
        rows.push_back(row);
    }
    return rows;
}

namespace {
std::shared_ptr<CKsObjectsMap<CKsModel>> newModelMap()
{
    // The last mapping sharing the map deletes its models.
    return std::shared_ptr<CKsObjectsMap<CKsModel>>(new CKsObjectsMap<CKsModel>(),
                                                    [](CKsObjectsMap<CKsModel>* map) {
                                                        // The model pointers are collected first because the
                                                        // map itself is deleted last.
                                                        const QList<CKsModel*> models = map->takeAll();
                                                        qDeleteAll(models);
                                                        delete map;
                                                    });
}
} // namespace

CKsModelGroupMapping::CKsModelGroupMapping() : m_models(newModelMap()) {}

// The map has to exist before the reply is read, since read() inserts the models into it.
CKsModelGroupMapping::CKsModelGroupMapping(const CKsCommand& command) : m_models(newModelMap())
{
    readCommandReply(command, this, 1);
}

// Models and groups must be read before the rights, because their numbers set the matrix size and
// their positions give each right its row and column.
void CKsModelGroupMapping::read(const CSAXElement& root)
{
    if (const CSAXElement* list = root.findChild(XmlName::Models)) {
        for (const auto& child : list->children) {
            auto* model = new CKsModel(child->attributeLongLong(XmlName::MId), true);
            model->setType(child->attributeInt(XmlName::Type));
            model->setProjectId(child->attributeLongLong(XmlName::ProjectId));
            model->setName(child->text);
            // From here the shared map is responsible for deleting the model.
            m_models->insert(model->id(), model);
        }
    }
    if (const CSAXElement* list = root.findChild(XmlName::Groups)) {
        for (const auto& child : list->children) {
            CKsGroup group(child->attributeLongLong(XmlName::GId));
            group.setName(child->childText(XmlName::Name));
            group.setRights(CRightSet(child->attributeValue(XmlName::Rights)));
            group.privilege = child->attributeInt(XmlName::Privilege, 0);
            groupList.groups.push_back(group);
        }
    }
    const int groupCount = int(groupList.groups.size());
    matrix.resize(std::size_t(m_models->size()));
    // Bits added by the resize start cleared, so a pair not named in the rights below means no
    // rights.
    for (QBitArray& row : matrix)
        row.resize(groupCount);
    if (const CSAXElement* rights = root.findChild(XmlName::UserRights)) {
        // A model's row is its position among the map's keys, not its place in the reply. If the
        // reply lists models 9 and 4 and groups 20 and 30, a right of group 30 on model 4 sets bit
        // 1 of row 0.
        const QList<KsId> ids = m_models->map().keys();
        for (const auto& child : rights->children) {
            const KsId modelId = child->attributeLongLong(XmlName::MId);
            const int row = ids.indexOf(modelId);
            // Rights on a model that was not listed are ignored; an unknown group id likewise sets
            // no bit.
            if (row < 0)
                continue;
            for (const auto& g : child->children) {
                const qint64 groupId = g->attributeLongLong(XmlName::GId);
                for (int col = 0; col < groupCount; ++col) {
                    if (groupList.groups[std::size_t(col)].id() == groupId) {
                        matrix[std::size_t(row)].setBit(col);
                        break;
                    }
                }
            }
        }
    }
}

void CKsModelGroupMapping::write(CXmlWriter& writer) const
{
    // Rows are turned back into ids through the same key order that read() used, so adding or
    // removing a model without adjusting the matrix would assign rights to the wrong models.
    const QList<KsId> ids = m_models->map().keys();
    // Both loops also stop at the end of the shorter side, because the matrix and the group list
    // are public and may differ in size.
    for (int row = 0; row < ids.size() && std::size_t(row) < matrix.size(); ++row) {
        const QBitArray& bits = matrix[std::size_t(row)];
        // A model that no group has rights on is left out entirely.
        if (bits.count(true) == 0)
            continue;
        writer.writeStartElement(XmlName::Model);
        writer.writeAttribute(XmlName::MId, QString::number(ids.at(row)));
        for (int col = 0; col < bits.size() && std::size_t(col) < groupList.groups.size(); ++col) {
            if (!bits.testBit(col))
                continue;
            writer.writeStartElement(XmlName::Group);
            writer.writeAttribute(XmlName::GId, QString::number(groupList.groups[std::size_t(col)].id()));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
}

CKsChatUserList::CKsChatUserList(const CKsCommand& command)
{
    readCommandReply(command, this, 1);
}

// Users are taken from the root's direct children, and elements with another name are skipped.
void CKsChatUserList::read(const CSAXElement& root)
{
    for (const auto& child : root.children) {
        if (child->name != XmlName::Item)
            continue;
        ChatUser user;
        user.email = child->childText(XmlName::EMail);
        // Text that is not a number gives privilege 0.
        user.privilege = child->childText(XmlName::Privilege).toInt();
        users.push_back(user);
    }
}

} // namespace KS
