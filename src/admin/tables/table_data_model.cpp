/*
 * Presents one pulled block of table data as a read-only grid, with names from its column list and
 * cells from its string lists. The model keeps its own copy, which setTableData replaces as a
 * whole.
 */
#include "admin/tables/table_data_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace KSUI {

TableDataModel::TableDataModel(const KS::ViewTableData& data, QObject* parent)
    : QAbstractTableModel(parent), m_data(data)
{
}

void TableDataModel::setTableData(const KS::ViewTableData& data)
{
    // A full reset, since new data may change the columns as well as the rows.
    beginResetModel();
    m_data = data;
    endResetModel();
}

int TableDataModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_data.lines.size());
}

int TableDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_data.columns.size());
}

QVariant TableDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= int(m_data.columns.size()))
        return QVariant();
    return m_data.columns[size_t(section)].name;
}

QVariant TableDataModel::data(const QModelIndex& index, int role) const
{
    // Bounds are checked against the present data before the vector is indexed.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const QStringList& line = m_data.lines[size_t(index.row())];
    // A short row shows nothing in its missing cells.
    if (index.column() >= line.size())
        return QVariant();
    const QString& cell = line.at(index.column());
    // A null string stands for a database null, while an empty one is a real value: QString()
    // shows "NULL", "" shows a blank cell.
    const bool isNull = cell.isNull();
    switch (role) {
    case Qt::DisplayRole:
        return isNull ? QStringLiteral("NULL") : cell;
    case Qt::FontRole:
        if (isNull) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return QVariant();
    case Qt::BackgroundRole:
        return isNull ? QVariant(QBrush(QColor(255, 241, 172))) : QVariant();
    default:
        return QVariant();
    }
}

} // namespace KSUI
