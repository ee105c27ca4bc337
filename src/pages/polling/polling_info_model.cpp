/*
 * Keeps the polling runs in a vector and serves them as a flat, read-only table. setPollings
 * replaces the whole list, while removeRows drops rows from this local copy only; telling the
 * server is the caller's part, as PollingHistoryPage::deletePolling does. The column numbers in
 * columnCount, data and headerData have to agree.
 */
#include "pages/polling/polling_info_model.h"

#include "pages/page_common.h"

namespace KSUI {

PollingInfoModel::PollingInfoModel(QObject* parent) : QAbstractTableModel(parent) {}

void PollingInfoModel::setPollings(const KS::PollingInfoList& pollings)
{
    // The records change between the two reset calls so that views drop their old indexes and
    // selection with them.
    beginResetModel();
    m_records = pollings.items;
    endResetModel();
}

QString PollingInfoModel::statusText(int status)
{
    switch (status) {
    case KS::PollingOk:
        return tr("Ok");
    case KS::PollingStopped:
        return tr("Stopped");
    case KS::PollingFailed:
        return tr("Failed");
    case KS::PollingWarning:
        return tr("Warning");
    case KS::PollingRunning:
        return tr("Running");
    default:
        return QString();
    }
}

int PollingInfoModel::rowCount(const QModelIndex& parent) const
{
    // A cell has no children; a count for a valid parent would make the table look like a tree.
    return parent.isValid() ? 0 : int(m_records.size());
}

int PollingInfoModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant PollingInfoModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_records.size()))
        return QVariant();
    const KS::PollingInfo& record = m_records[size_t(index.row())];
    if (role == PollingIdRole)
        return QVariant::fromValue<qint64>(record.id);
    if (role != Qt::DisplayRole && role != Qt::UserRole)
        return QVariant();
    // Display gives local time as text, while Qt::UserRole gives the raw time for sorting.
    const bool display = role == Qt::DisplayRole;
    switch (index.column()) {
    case 0:
        return display ? QVariant(localDateTimeText(record.startTimeStamp)) : QVariant(record.startTimeStamp);
    case 1:
        return display ? QVariant(localDateTimeText(record.endTimeStamp)) : QVariant(record.endTimeStamp);
    case 2:
        // The same text for both roles, so outcomes sort by name: "Failed" comes before "Ok".
        return statusText(record.status);
    default:
        return QVariant();
    }
}

QVariant PollingInfoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return tr("Start time");
    case 1:
        return tr("End time");
    case 2:
        return tr("Status");
    default:
        return QVariant();
    }
}

Qt::ItemFlags PollingInfoModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool PollingInfoModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The range may end at the last row: of 5 rows, row 3 with count 2 is accepted and count 3 is
    // refused.
    if (parent.isValid() || row < 0 || count < 1 || row + count > int(m_records.size()))
        return false;
    // Qt wants the last row itself, whereas erase wants the position after it: row 3 with count 2
    // announces rows 3 to 4 and erases up to, but not including, 5.
    beginRemoveRows(parent, row, row + count - 1);
    m_records.erase(m_records.begin() + row, m_records.begin() + row + count);
    endRemoveRows();
    return true;
}

} // namespace KSUI
