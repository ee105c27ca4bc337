/*
 * Presents a mapping of models to groups as a flat table: a row per model, the project and model
 * names in the first two columns, then a tick column per group. Ticks are read from and written
 * straight into the matrix of the mapping, whose row numbers must match the order of m_models.
 */
#include "admin/users/user_rights_mapping_table_model.h"

#include "model/group/groups.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"

namespace KSUI {

// The mapping is used by pointer and must outlive this model. The list of models is taken once,
// here, so models added to the mapping later get no row.
UserRightsMappingTableModel::UserRightsMappingTableModel(KS::CKsModelGroupMapping* mapping, QObject* parent)
    : QAbstractTableModel(parent), m_mapping(mapping), m_models(mapping->models().map().values())
{
}

int UserRightsMappingTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_models.size();
}

int UserRightsMappingTableModel::columnCount(const QModelIndex& parent) const
{
    // Three groups give five columns; group g sits in column g + 2. A valid parent has no
    // children, as the table is flat.
    return parent.isValid() ? 0 : 2 + int(m_mapping->groupList.groups.size());
}

bool UserRightsMappingTableModel::isGroupCell(const QModelIndex& index) const
{
    return index.isValid() && index.row() < rowCount() && index.column() >= 2 &&
           index.column() < columnCount();
}

// Meant for columns from 2 on, where column 4 is bit 2. A matrix with too few rows, or a row with
// too few bits, reads as unticked.
bool UserRightsMappingTableModel::bit(const QModelIndex& index) const
{
    const std::size_t row = std::size_t(index.row());
    const int column = index.column() - 2;
    return row < m_mapping->matrix.size() && column < m_mapping->matrix[row].size() &&
           m_mapping->matrix[row].testBit(column);
}

QVariant UserRightsMappingTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const KS::CKsModel* model = m_models.at(index.row());
    if (role == Qt::DisplayRole || role == SortRole) {
        if (index.column() == 0) {
            KS::CKsProject* project =
                KS::hasDataVault() ? KS::dataVault().projectById(model->projectId()) : nullptr;
            return project ? project->name() : QString();
        }
        if (index.column() == 1)
            return model->name();
        // A group cell shows no text, only its tick; the sort role supplies a text so that a view
        // can still order by that column.
        if (role == SortRole)
            return bit(index) ? tr("True") : tr("False");
        return {};
    }
    if (role == Qt::CheckStateRole && index.column() >= 2)
        return bit(index) ? Qt::Checked : Qt::Unchecked;
    return {};
}

QVariant UserRightsMappingTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections outside the columns are refused here, which keeps the group lookup below within its
    // list.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    if (section == 0)
        return tr("Project");
    if (section == 1)
        return tr("Model");
    return m_mapping->groupList.groups[std::size_t(section - 2)].name();
}

bool UserRightsMappingTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The value passed in is not looked at: an accepted call inverts the bit, so sending the same
    // value twice restores the old state.
    Q_UNUSED(value);
    if (role != Qt::CheckStateRole || !isGroupCell(index))
        return false;
    const std::size_t row = std::size_t(index.row());
    if (row >= m_mapping->matrix.size())
        return false;
    QBitArray& bits = m_mapping->matrix[row];
    const int column = index.column() - 2;
    // A short row grows to one bit per group, the new ones false. With four groups and an empty
    // row, ticking column 5 resizes to 4 and sets bit 3; isGroupCell() has already kept the column
    // below that size.
    if (column >= bits.size())
        bits.resize(int(m_mapping->groupList.groups.size()));
    bits.toggleBit(column);
    emit dataChanged(index, index);
    return true;
}

} // namespace KSUI
