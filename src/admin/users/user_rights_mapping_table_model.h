#pragma once

#include <QAbstractTableModel>
#include <QList>

namespace KS {
class CKsModel;
class CKsModelGroupMapping;
} // namespace KS

namespace KSUI {

// One user's groups per model: a row per model (ascending id), the project and
// model names, then a check box per group. It edits the mapping it is given.
class UserRightsMappingTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Sorting and filtering read this role.
    static constexpr int SortRole = Qt::UserRole + 1;

    UserRightsMappingTableModel(KS::CKsModelGroupMapping* mapping, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Group columns under the check state role: inverts the cell whatever the value.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    bool isGroupCell(const QModelIndex& index) const;
    bool bit(const QModelIndex& index) const;

    KS::CKsModelGroupMapping* m_mapping;
    QList<KS::CKsModel*> m_models;
};

} // namespace KSUI
