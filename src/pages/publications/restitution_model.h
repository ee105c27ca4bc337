#pragma once

#include "model/publication/ks_publication.h"

#include <QAbstractTableModel>
#include <QPair>
#include <vector>

namespace KSUI {

// The restitution documents the server sent for one publication: status,
// recipient, last opening, then one column per key value of the kernel.
class RestitutionModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRestitutions(const std::vector<KS::CKsSentRestitution>& records);
    const std::vector<KS::CKsSentRestitution>& restitutions() const { return m_records; }
    // Bounds-checked: null outside the rows.
    const KS::CKsSentRestitution* record(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<KS::CKsSentRestitution> m_records;
    // (column name, usage flags), by name then flags.
    std::vector<QPair<QString, int>> m_columns;
};

} // namespace KSUI
