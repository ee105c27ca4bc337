/*
 * Declares a table model that is filled once from a list of steps, changed through the standard Qt
 * item-model calls and drag and drop, and read back with entries(). The project serves only to
 * look up actions by id for display.
 */
#pragma once

#include "model/action/sequence_entry.h"

#include <QAbstractTableModel>

#include <vector>

namespace KS {
class CKsProject;
}

namespace KSUI {

// The steps of a combined action or trigger being edited, one row per step.
class SequenceEntryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        OrderColumn = 0,
        TypeColumn,
        ModelColumn,
        NameColumn,
        FilterColumn,
        EditColumn,
        // Must stay last, so that its value, 6, equals the number of columns above.
        ColumnCount
    };
    // The row's whole step.
    static constexpr int EntryRole = Qt::UserRole + 2;

    // Copies the steps. A null project is accepted and leaves the template and name of action
    // steps empty.
    SequenceEntryModel(KS::CKsProject* project, const std::vector<KS::SequenceEntry>& entries,
                       QObject* parent = nullptr);

    // Returns a copy, so later edits in the table do not reach it.
    std::vector<KS::SequenceEntry> entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // destinationChild is the index the row ends up at, not the row to insert before as in
    // beginMoveRows().
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                  const QModelIndex& destinationParent, int destinationChild) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

public slots:
    // Order numbers 1 to the row count, top to bottom.
    void updateExecutionOrder();

private:
    // Not owned, and read at each lookup, so it must outlive the model.
    KS::CKsProject* m_project;
    std::vector<KS::SequenceEntry> m_entries;
};

} // namespace KSUI
