/*
 * Presents the preview items as a read-only table whose columns depend on the data: the file name,
 * then one column for each value of the first item, with a redirection column after an email value
 * when an address is redirected. The headers and m_emailColumn are derived from the items, and
 * columnCount and data rely on them, so all three have to change together inside a model reset.
 */
#include "pages/preview/preview_table_model.h"

namespace KSUI {

PreviewTableModel::PreviewTableModel(const KS::CKsActionPreviewData& items, QObject* parent)
    : QAbstractTableModel(parent), m_items(items)
{
    rebuildHeaders();
}

void PreviewTableModel::setItems(const KS::CKsActionPreviewData& items)
{
    // clear ends its own reset before the next one begins, since model resets must not be nested.
    clear();
    beginResetModel();
    m_items = items;
    rebuildHeaders();
    endResetModel();
}

void PreviewTableModel::clear()
{
    beginResetModel();
    m_items.clear();
    m_headers.clear();
    m_emailColumn = -1;
    endResetModel();
}

void PreviewTableModel::rebuildHeaders()
{
    m_emailColumn = -1;
    m_headers.clear();
    // Without items there are no columns at all, not even the file name.
    if (m_items.empty())
        return;
    // One item with a redirection address is enough to add the column for every row.
    bool redirected = false;
    for (const KS::CKsActionPreviewDataItem& item : m_items)
        redirected = redirected || !item.valueSet.email.isEmpty();
    m_headers << tr("File name");
    // The first item's values name the columns, and data finds values by position, so the other
    // items have to keep the same order.
    for (const KS::KernelValue& value : m_items.front().valueSet.values) {
        m_headers << value.column;
        if (redirected && (value.usage & KS::UsageEmail)) {
            // The size before the append is the index the new column gets: after "File name" and
            // one email value it is 2.
            m_emailColumn = m_headers.size();
            m_headers << tr("Email Redirection");
        }
    }
}

int PreviewTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int PreviewTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant PreviewTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_items.size()))
        return QVariant();
    const KS::CKsActionPreviewDataItem& item = m_items[size_t(index.row())];
    if (role == ItemIdRole)
        return QVariant::fromValue<qint64>(item.id());
    if (role != Qt::DisplayRole)
        return QVariant();
    const int c = index.column();
    if (c == 0)
        return item.name();
    if (m_emailColumn > 0 && c == m_emailColumn)
        return item.valueSet.email;
    // Skips the file name and, to the right of it, the redirection column. With values A, Mail, B
    // the redirection is column 3, so column 2 gives value 1 (Mail) and column 4 gives value 2
    // (B).
    const int position = m_emailColumn > 0 && c > m_emailColumn ? c - 2 : c - 1;
    const std::vector<KS::KernelValue>& values = item.valueSet.values;
    // An item with fewer values than the first shows empty cells at the end.
    if (position < 0 || position >= int(values.size()))
        return QString();
    return values[size_t(position)].display;
}

QVariant PreviewTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_headers.size())
        return QVariant();
    return m_headers.at(section);
}

Qt::ItemFlags PreviewTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

} // namespace KSUI
