/*
 * Backs a two-column table in which each system column can be ticked and given a destination name.
 * Ticks and names live in two arrays indexed by row, and setData keeps them in step: unticking
 * drops the name, naming sets the tick. Only the names are handed in and out, so a tick lasts
 * beyond the model only through a name that is not empty.
 */
#include "actions/integration/column_export_model.h"

#include <QObject>

namespace KSUI {

ColumnExportModel::ColumnExportModel(const Names& names, QObject* parent)
    : QAbstractTableModel(parent), m_names(names)
{
    // The tick is derived from the name: a row handed in with a name starts ticked, one without
    // starts unticked.
    for (int row = 0; row < Count; ++row)
        m_used[size_t(row)] = !m_names[size_t(row)].isEmpty();
}

QString ColumnExportModel::label(int row)
{
    // The position here is the row that also indexes m_names and m_used, so reordering the labels
    // would put them beside other rows' names. The macro only marks the texts; the lookup below
    // uses the same QObject context.
    static const char* const labels[Count] = {
        QT_TRANSLATE_NOOP("QObject", "Answer version"),
        QT_TRANSLATE_NOOP("QObject", "Answer sending date (UTC)"),
        QT_TRANSLATE_NOOP("QObject", "Answer reception date (UTC)"),
        QT_TRANSLATE_NOOP("QObject", "Validation status"),
        QT_TRANSLATE_NOOP("QObject", "Validation Comment"),
        QT_TRANSLATE_NOOP("QObject", "Validation date (UTC)"),
        QT_TRANSLATE_NOOP("QObject", "Validator"),
        QT_TRANSLATE_NOOP("QObject", "Statment date"),
        QT_TRANSLATE_NOOP("QObject", "Windows User"),
        QT_TRANSLATE_NOOP("QObject", "Windows Domaine"),
        QT_TRANSLATE_NOOP("QObject", "Windows Version"),
        QT_TRANSLATE_NOOP("QObject", "Answerer's email"),
        QT_TRANSLATE_NOOP("QObject", "Integration Date/Time (UTC)"),
        QT_TRANSLATE_NOOP("QObject", "Answer send mode"),
        QT_TRANSLATE_NOOP("QObject", "Answer Comment"),
        QT_TRANSLATE_NOOP("QObject", "User Connected"),
    };
    if (row < 0 || row >= Count)
        return QObject::tr("UNKNOWN");
    return QObject::tr(labels[row]);
}

int ColumnExportModel::rowCount(const QModelIndex& parent) const
{
    // A table: no row has children.
    return parent.isValid() ? 0 : Count;
}

int ColumnExportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ColumnExportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count)
        return {};
    const size_t row = size_t(index.row());
    if (index.column() == 0) {
        if (role == Qt::DisplayRole)
            return label(index.row());
        if (role == Qt::CheckStateRole)
            return m_used[row] ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The prompt is for display only: the edit role returns nothing, so the cell editor does not
    // start with the prompt as if it were a name.
    if (m_used[row] && m_names[row].isEmpty())
        return role == Qt::DisplayRole ? QVariant(tr("<Enter a value>")) : QVariant();
    return m_names[row];
}

bool ColumnExportModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= Count)
        return false;
    const size_t row = size_t(index.row());
    if (index.column() == 0 && role == Qt::CheckStateRole) {
        m_used[row] = !m_used[row];
        // A column no longer written keeps no name, so it is not saved.
        if (!m_used[row])
            m_names[row].clear();
    } else if (index.column() == 1 && role == Qt::EditRole) {
        // Emptying a name does not untick the row: if row 3 is named "X" and then emptied,
        // m_used[3] stays true and isComplete returns false until the row is named or unticked.
        m_names[row] = value.toString();
        // Naming a column writes it.
        if (!m_names[row].isEmpty())
            m_used[row] = true;
    } else {
        return false;
    }
    emit dataChanged(index, this->index(index.row(), 1));
    return true;
}

QVariant ColumnExportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return tr("Column Name");
    if (section == 1)
        return tr("Destination Column Name");
    return {};
}

Qt::ItemFlags ColumnExportModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

bool ColumnExportModel::isComplete() const
{
    // Unticked rows are skipped, so a table with nothing ticked counts as complete.
    for (int row = 0; row < Count; ++row)
        if (m_used[size_t(row)] && m_names[size_t(row)].isEmpty())
            return false;
    return true;
}

} // namespace KSUI
