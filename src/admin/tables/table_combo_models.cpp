/*
 * Feeds table pickers with a flat list of client tables and views behind one empty entry.
 * TableComboBoxItemModel copies the tables it is given and answers name, icon, type and
 * whole-table roles. TableComboBoxProxyModel creates such a model for itself and filters its rows
 * by the type role, so changing a show flag has to invalidate the filter before a view sees the
 * difference.
 */
#include "admin/tables/table_combo_models.h"

#include "admin/icons/admin_resources.h"

#include <QIcon>

namespace KSUI {

QIcon tableTypeIcon(KS::TableType type)
{
    initAdminResources();
    if (type == KS::TableTypeTable)
        return QIcon(QStringLiteral(":/icons/table"));
    if (type == KS::TableTypeView)
        return QIcon(QStringLiteral(":/icons/view"));
    return QIcon();
}

TableComboBoxItemModel::TableComboBoxItemModel(const std::vector<KS::Table>& tables, QObject* parent)
    : QAbstractListModel(parent)
{
    initAdminResources();
    m_tables.reserve(tables.size() + 1);
    // A default table has an empty name; the proxy's filter knows the empty entry by that, so it
    // must stay in front.
    m_tables.push_back(KS::Table());
    m_tables.insert(m_tables.end(), tables.begin(), tables.end());
}

int TableComboBoxItemModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: entries have no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_tables.size());
}

int TableComboBoxItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant TableComboBoxItemModel::data(const QModelIndex& index, int role) const
{
    // checkIndex also refuses a row past the end, which keeps the vector access below in range.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const KS::Table& table = m_tables[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return table.name;
    case Qt::DecorationRole:
        if (table.type == KS::TableTypeTable || table.type == KS::TableTypeView)
            return tableTypeIcon(table.type);
        return QVariant();
    case TableTypeRole:
        return QVariant::fromValue(table.type);
    case TableRole:
        return QVariant::fromValue(table);
    default:
        return QVariant();
    }
}

QVariant TableComboBoxItemModel::headerData(int, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("Name");
    return QVariant();
}

void TableComboBoxItemModel::setTables(const std::vector<KS::Table>& tables)
{
    beginResetModel();
    m_tables.clear();
    m_tables.push_back(KS::Table());
    m_tables.insert(m_tables.end(), tables.begin(), tables.end());
    endResetModel();
}

KS::Table TableComboBoxItemModel::tableByName(const QString& name) const
{
    // An empty name matches the entry at row 0, which gives the same empty table as a name not
    // found.
    for (const KS::Table& table : m_tables) {
        if (table.name == name)
            return table;
    }
    return KS::Table();
}

TableComboBoxProxyModel::TableComboBoxProxyModel(const std::vector<KS::Table>& tables, bool showTables,
                                                 bool showViews, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(new TableComboBoxItemModel(tables, this)),
      m_showTables(showTables), m_showViews(showViews)
{
    setSourceModel(m_source);
}

void TableComboBoxProxyModel::setShowTables(bool show)
{
    m_showTables = show;
    // Switching one kind off leaves the other as it was, so both can be off and just the empty
    // entry remains.
    if (show)
        m_showViews = false;
    invalidateFilter();
}

void TableComboBoxProxyModel::setShowViews(bool show)
{
    m_showViews = show;
    if (show)
        m_showTables = false;
    invalidateFilter();
}

bool TableComboBoxProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const QVariant kind = index.data(TableComboBoxItemModel::TableTypeRole);
    // Tested before the type, so that the empty entry passes whatever the two flags say.
    if (index.data(Qt::DisplayRole).toString().isEmpty())
        return true;
    // The exact type is required as well, because canConvert also accepts values that merely
    // convert to the enum.
    if (!kind.canConvert<KS::TableType>() || kind.userType() != qMetaTypeId<KS::TableType>())
        return false;
    const KS::TableType type = kind.value<KS::TableType>();
    return (type == KS::TableTypeTable && m_showTables) || (type == KS::TableTypeView && m_showViews);
}

} // namespace KSUI
