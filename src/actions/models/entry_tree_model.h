#pragma once

#include "model/action/sequence_entry.h"

#include <QAbstractItemModel>
#include <QString>

#include <memory>
#include <vector>

namespace KS {
class CKsProject;
}

namespace KSUI {

// Payload of steps dragged between the step tree and the step table.
inline const char* const kSequenceEntryMimeType = "ks/action/combined/entry";

// One node of the step tree; owns its children.
struct EntryTreeItem
{
    enum Kind
    {
        Step = 0,
        Model = 1,
        Root = 2
    };

    std::vector<std::unique_ptr<EntryTreeItem>> children;
    KS::SequenceEntry entry; // meaningful for steps only
    QString text;
    EntryTreeItem* parent = nullptr;
    int kind = Step;

    EntryTreeItem* append(std::unique_ptr<EntryTreeItem> child);
    int row() const;
};

// The steps a sequence can take: the project, then an optional polling step and
// one node per model with its actions. Built once.
class EntryTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    EntryTreeModel(KS::CKsProject* project, bool withPolling, QObject* parent = nullptr);
    ~EntryTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    EntryTreeItem* node(const QModelIndex& index) const;

    std::unique_ptr<EntryTreeItem> m_root;
};

// The polling step as the tree offers it.
KS::SequenceEntry pollingEntry();
// Serialises the steps as the drag payload: one record after the other, no count.
QByteArray sequenceEntryPayload(const std::vector<KS::SequenceEntry>& entries);

} // namespace KSUI
