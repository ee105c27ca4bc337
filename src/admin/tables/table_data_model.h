#pragma once

#include "model/database/view_table_data.h"

#include <QAbstractTableModel>

namespace KSUI {

// The rows of a client table as the table-data pull gives them; database
// nulls show as an italic "NULL" on a yellow background.
class TableDataModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TableDataModel(const KS::ViewTableData& data, QObject* parent = nullptr);

    void setTableData(const KS::ViewTableData& data);
    const KS::ViewTableData& tableData() const { return m_data; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    KS::ViewTableData m_data;
};

} // namespace KSUI
