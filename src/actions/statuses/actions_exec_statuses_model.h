#pragma once

#include "model/action/action_exec_item.h"

#include <QAbstractTableModel>

namespace KSUI {

// The recorded runs of a model's actions, one row each. The rows are a copy
// taken at construction and never change: a deletion shows through the page's
// refresh, which builds a new model.
class ActionsExecStatusesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ActionNameColumn,
        TypeColumn,
        StatementDateColumn,
        StatusColumn,
        QueuedColumn,
        StartedColumn,
        PreparedColumn,
        EndedColumn,
        LaunchedByColumn,
        ColumnCount
    };
    // Sort value of every column; chronological for the dates.
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit ActionsExecStatusesModel(const KS::CKsActionExecItemList& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The user role carries one field of the run per column, whatever the
    // column asked: the widget reads each on its own column.
    QVariant userValue(const KS::CKsActionExecItem& row, int column) const;

    KS::CKsActionExecItemList m_rows;
};

} // namespace KSUI
