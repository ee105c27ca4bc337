#pragma once

#include "model/action/sequence_entry.h"

#include <QAbstractItemModel>
#include <QString>

class QMimeData;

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

// Steps travel only inside this process: the drag data carries a token drawn
// once per process beside the payload, and a drop checks it.
inline const char* const kSequenceEntryOriginMimeType = "ks/action/combined/origin";
// The most steps one drop may carry.
constexpr int kMaxDroppedSequenceEntries = 64;
QByteArray sequenceEntryOriginToken();
// The payload of the steps and this process's token.
QMimeData* newSequenceEntryMimeData(const std::vector<KS::SequenceEntry>& entries);
bool isSequenceEntryMimeDataOfThisProcess(const QMimeData* data);
// The steps of drag data of this process; false on data from elsewhere, on a
// damaged stream, and beyond kMaxDroppedSequenceEntries steps.
bool readSequenceEntryMimeData(const QMimeData* data, std::vector<KS::SequenceEntry>& entries);

} // namespace KSUI
