/*
 * Filters rows against per-column lists of accepted values that live in another object and are
 * reached through pointers. updateFilter stores the pointers and makes the base class run
 * filterAcceptsRow again, which asks accepts about each restricted column; long lists are looked
 * up through hashed copies built on demand in m_index. The check-box half works on the rows that
 * passed: columnCheckState sums them up, headerData reports the sum and updateGlobalCheckState
 * flips it.
 */
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include "core/ui/override_cursor_guard.h"

#include <algorithm>

namespace KSUI {

CGenericFilterProxyModel::CGenericFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void CGenericFilterProxyModel::updateFilter(std::vector<QVariantList>* filter, std::vector<bool>* filterable)
{
    m_filter = filter;
    m_filterable = filterable;
    // accepts notices a changed list only by its length, so without this a new list as long as the
    // old one would be searched through the old hash.
    m_index.clear();
    // The vectors belong to the sender: once it is gone they must never be read again.
    QObject::disconnect(m_ownerGone);
    // sender() is null when the slot is called directly and not by a signal; nothing then watches
    // the vectors, and the caller must keep them alive.
    if (QObject* owner = sender())
        m_ownerGone = connect(owner, &QObject::destroyed, this, &CGenericFilterProxyModel::forgetVectors);
    invalidateFilter();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// The filter is not invalidated here, so the rows stay as they are; the next run finds no lists
// and accepts every row.
void CGenericFilterProxyModel::forgetVectors()
{
    m_filter = nullptr;
    m_filterable = nullptr;
    m_index.clear();
}

namespace {

// A short list is searched as it is, a longer one through a hashed copy.
constexpr int kShortList = 16;

VariantSet hashedCopy(const QVariantList& accepted)
{
    return accepted.size() <= kShortList ? VariantSet() : toVariantSet(accepted);
}

// `hashed` is the list's hashedCopy().
bool listHolds(const QVariantList& accepted, const VariantSet& hashed, const QVariant& value)
{
    return accepted.size() <= kShortList ? accepted.contains(value) : hashed.contains(VariantKey{value});
}

} // namespace

bool CGenericFilterProxyModel::acceptsEvery(const QVariantList& accepted, const QVariantList& values)
{
    const VariantSet hashed = hashedCopy(accepted);
    return std::all_of(values.begin(), values.end(),
                       [&](const QVariant& value) { return listHolds(accepted, hashed, value); });
}

bool CGenericFilterProxyModel::accepts(size_t column, const QVariant& value) const
{
    const QVariantList& accepted = (*m_filter)[column];
    if (m_index.size() <= column)
        m_index.resize(m_filter->size());
    ListIndex& index = m_index[column];
    // A new entry has size -1, which no list can have, so the first lookup in a column builds its
    // copy.
    if (index.size != accepted.size()) {
        index.values = hashedCopy(accepted);
        index.size = accepted.size();
    }
    return listHolds(accepted, index.values, value);
}

bool CGenericFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!m_filter || !source)
        return true;
    for (int c = 0; c < source->columnCount(); ++c) {
        if (c >= int(m_filter->size()))
            break;
        const QVariantList& accepted = (*m_filter)[size_t(c)];
        // An empty list means no restriction, not that nothing is accepted. A cell without a valid
        // value passes as well.
        if (accepted.isEmpty())
            continue;
        if (m_filterable && c < int(m_filterable->size()) && !(*m_filterable)[size_t(c)])
            continue;
        const QVariant value = source->data(source->index(sourceRow, c, sourceParent), filterRole());
        if (!value.isValid())
            continue;
        if (!accepts(size_t(c), value))
            return false;
    }
    return true;
}

QVariant CGenericFilterProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return QVariant();
    const QVariant answer = sourceModel()->headerData(section, orientation, role);
    // The source decides whether a section has a box by answering this role; the state it gives is
    // replaced by the one computed from the visible rows.
    if (role == Qt::CheckStateRole && answer.isValid())
        return int(columnCheckState(section));
    return answer;
}

Qt::CheckState CGenericFilterProxyModel::columnCheckState(int section) const
{
    const int rows = rowCount();
    if (rows == 0)
        return Qt::Unchecked;
    // The first row sets the state the others must match. A row without a state breaks a checked
    // column but is passed over in an unchecked one.
    const bool reference = isCheckedValue(index(0, section).data(Qt::CheckStateRole));
    for (int r = 0; r < rows; ++r) {
        const QVariant value = index(r, section).data(Qt::CheckStateRole);
        if (!value.isValid()) {
            if (reference)
                return Qt::PartiallyChecked;
            continue;
        }
        if (isCheckedValue(value) != reference)
            return Qt::PartiallyChecked;
    }
    return reference ? Qt::Checked : Qt::Unchecked;
}

void CGenericFilterProxyModel::updateGlobalCheckState(int section)
{
    QAbstractItemModel* source = sourceModel();
    if (!source)
        return;
    COverrideCursorGuard wait(Qt::WaitCursor);
    // A partly checked column becomes fully checked; only a fully checked one is cleared.
    const int value = columnCheckState(section) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    const int rows = rowCount();
    {
        // While the source is silent this proxy neither filters nor sorts again, so row r keeps
        // meaning the same row until all are written.
        const QSignalBlocker block(source);
        for (int r = 0; r < rows; ++r)
            setData(index(r, section), value, Qt::CheckStateRole);
    }
    emit dataChanged(index(0, 0), index(qMax(rows - 1, 0), 0));
    // Every section, not only the first: the clicked column's box must repaint too.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

} // namespace KSUI
