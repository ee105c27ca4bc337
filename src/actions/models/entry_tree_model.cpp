/*
 * Offers a project's actions as steps to drag, in a tree of one column, and writes and reads the
 * drag data. The constructor builds all nodes and the view's calls then only read them. Each model
 * index carries a bare pointer to a node owned through m_root, which works because no node is
 * added or removed after construction. Dragged steps are packed with a token of this process, and
 * the reader checks that token before it decodes anything.
 */
#include "actions/models/entry_tree_model.h"

#include "actions/models/models_resources.h"
#include "model/action/action_map.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"

#include <QIcon>
#include <QMimeData>
#include <QUuid>

namespace KSUI {

// The returned pointer stays good when more children are added: a growing vector moves the owning
// pointers, not the nodes.
EntryTreeItem* EntryTreeItem::append(std::unique_ptr<EntryTreeItem> child)
{
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

// Searches the parent's children, so the cost grows with the number of siblings. The root, having
// no parent, reports 0.
int EntryTreeItem::row() const
{
    if (!parent)
        return 0;
    for (size_t i = 0; i < parent->children.size(); ++i) {
        if (parent->children[i].get() == this)
            return int(i);
    }
    return 0;
}

KS::SequenceEntry pollingEntry()
{
    KS::SequenceEntry e;
    // Type 1 marks the polling step; data() chooses its icon by this value, while steps made from
    // actions have Type 0.
    e.Type = 1;
    e.AId = -1;
    e.ActType = -1;
    e.Idx = -1;
    e.AutoSelect = -1;
    return e;
}

QByteArray sequenceEntryPayload(const std::vector<KS::SequenceEntry>& entries)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed and must equal the one in readSequenceEntryMimeData, or the
    // records could be decoded differently from how they were written.
    out.setVersion(QDataStream::Qt_5_15);
    for (const KS::SequenceEntry& e : entries)
        out << e;
    return bytes;
}

QByteArray sequenceEntryOriginToken()
{
    // Drawn at the first call and kept until the process ends, so drag data from another run or
    // another instance does not match.
    static const QByteArray token = QUuid::createUuid().toRfc4122();
    return token;
}

QMimeData* newSequenceEntryMimeData(const std::vector<KS::SequenceEntry>& entries)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kSequenceEntryMimeType), sequenceEntryPayload(entries));
    data->setData(QString::fromLatin1(kSequenceEntryOriginMimeType), sequenceEntryOriginToken());
    return data;
}

bool isSequenceEntryMimeDataOfThisProcess(const QMimeData* data)
{
    return data && data->hasFormat(QString::fromLatin1(kSequenceEntryMimeType)) &&
           data->data(QString::fromLatin1(kSequenceEntryOriginMimeType)) == sequenceEntryOriginToken();
}

bool readSequenceEntryMimeData(const QMimeData* data, std::vector<KS::SequenceEntry>& entries)
{
    // Emptied first, so a caller that gets false never finds steps from an earlier call or half of
    // a damaged payload.
    entries.clear();
    if (!isSequenceEntryMimeDataOfThisProcess(data))
        return false;
    QByteArray bytes = data->data(QString::fromLatin1(kSequenceEntryMimeType));
    QDataStream in(&bytes, QIODevice::ReadOnly);
    in.setVersion(QDataStream::Qt_5_15);
    while (!in.atEnd()) {
        // Tested before each read: exactly 64 records end the loop normally and are accepted,
        // while any byte after the 64th record refuses the whole drop.
        if (int(entries.size()) >= kMaxDroppedSequenceEntries) {
            entries.clear();
            return false;
        }
        KS::SequenceEntry entry;
        in >> entry;
        // A record cut short leaves the stream in an error state; the steps read before it are
        // dropped too.
        if (in.status() != QDataStream::Ok) {
            entries.clear();
            return false;
        }
        entries.push_back(entry);
    }
    return true;
}

namespace {

std::unique_ptr<EntryTreeItem> makeItem(int kind, const QString& text)
{
    auto item = std::make_unique<EntryTreeItem>();
    item->kind = kind;
    item->text = text;
    return item;
}

} // namespace

EntryTreeModel::EntryTreeModel(KS::CKsProject* project, bool withPolling, QObject* parent)
    : QAbstractItemModel(parent)
{
    initActionModelResources();
    m_root = makeItem(EntryTreeItem::Root, project ? project->name() : QString());
    if (withPolling) {
        auto polling = makeItem(EntryTreeItem::Step, tr("Polling"));
        polling->entry = pollingEntry();
        m_root->append(std::move(polling));
    }
    if (!project)
        return;
    const QList<KS::CKsModel*> models = project->models().sortedByName(Qt::CaseInsensitive, true);
    for (KS::CKsModel* model : models) {
        EntryTreeItem* modelNode = m_root->append(makeItem(EntryTreeItem::Model, model->name()));
        // The pull waits for its answer, so the map is filled when it returns.
        if (model->actions().isEmpty() && KS::hasDataVault())
            KS::dataVault().pullActions(model, false);
        const QList<KS::CKsAction*> actions = model->actions().actionsNotOfType(8, true);
        for (KS::CKsAction* action : actions) {
            auto step = makeItem(EntryTreeItem::Step, action->name());
            step->entry.Type = 0;
            step->entry.AId = action->id();
            step->entry.ActType = static_cast<qint16>(action->type());
            step->entry.Idx = -1;
            step->entry.AutoSelect = -1;
            modelNode->append(std::move(step));
        }
    }
}

EntryTreeModel::~EntryTreeModel() = default;

EntryTreeItem* EntryTreeModel::node(const QModelIndex& index) const
{
    // An invalid index stands for the root, which lets index() and rowCount() treat top-level
    // nodes like any others.
    return index.isValid() ? static_cast<EntryTreeItem*>(index.internalPointer()) : m_root.get();
}

QModelIndex EntryTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex() compares row and column with the counts, which keeps the access to children below
    // in range.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    EntryTreeItem* p = node(parent);
    return createIndex(row, column, p->children[size_t(row)].get());
}

QModelIndex EntryTreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    // Nodes directly under the root report no parent, so the root itself never appears in the
    // view.
    EntryTreeItem* p = node(index)->parent;
    if (!p || p == m_root.get())
        return QModelIndex();
    return createIndex(p->row(), 0, p);
}

int EntryTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return int(node(parent)->children.size());
}

int EntryTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant EntryTreeModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

QVariant EntryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const EntryTreeItem* item = node(index);
    if (role == Qt::DisplayRole)
        return item->text;
    if (role == Qt::DecorationRole && item->kind == EntryTreeItem::Step) {
        if (item->entry.Type == 1)
            return QIcon(QStringLiteral(":/svgicons/polling"));
        return KS::actionTypeIcon(item->entry.ActType);
    }
    return QVariant();
}

Qt::ItemFlags EntryTreeModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    // Only steps can be dragged; model nodes merely group them.
    if (index.isValid() && node(index)->kind == EntryTreeItem::Step)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList EntryTreeModel::mimeTypes() const
{
    return {QString::fromLatin1(kSequenceEntryMimeType)};
}

QMimeData* EntryTreeModel::mimeData(const QModelIndexList& indexes) const
{
    std::vector<KS::SequenceEntry> entries;
    for (const QModelIndex& index : indexes) {
        // Model nodes and indexes of other models are skipped, and the steps keep the order of the
        // given indexes.
        if (index.isValid() && index.model() == this && node(index)->kind == EntryTreeItem::Step)
            entries.push_back(node(index)->entry);
    }
    return newSequenceEntryMimeData(entries);
}

} // namespace KSUI
