#pragma once

#include "merge/sync/changed_cell.h"

#include <QAbstractTableModel>

#include <vector>

namespace KS {

// The single cells a full synchronization would change, with a check box per
// cell to keep or drop the change; output-only cells always keep theirs. The
// page owns the records.
class QstChangedCellModel : public QAbstractTableModel
{
public:
    QstChangedCellModel(std::vector<ChangedCell>* cells, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // After the page refilled its records.
    void reset();

private:
    std::vector<ChangedCell>* m_cells;
};

} // namespace KS
