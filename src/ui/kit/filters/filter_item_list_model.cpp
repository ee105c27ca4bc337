/*
 * Keeps a list of values with a checked and an enabled flag per row, and sorts it with the enabled
 * rows first. Filling the model builds the display and case-folded texts at once, while the sort
 * ranks and the value-to-row positions are made on first use and kept in mutable members. New
 * values must therefore discard both, which happens inside the model reset. Checking and disabling
 * look rows up by value and end in one signal for the whole list; the proxy reads ranks and flags
 * directly from the model.
 */
#include "ui/kit/filters/filter_item_list_model.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace KSUI {

FilterItemListModel::FilterItemListModel(QObject* parent) : QAbstractListModel(parent) {}

// All rows start checked and enabled; m_states must stay as long as m_values, because a row number
// indexes both.
FilterItemListModel::FilterItemListModel(const QVariantList& values, QObject* parent)
    : QAbstractListModel(parent), m_values(values), m_states(values.size(), qMakePair(true, true))
{
    makeTexts();
}

QString filterValueText(const QVariant& value)
{
    if (value.type() == QVariant::DateTime)
        return QLocale::system().toString(value.toDateTime(), QLocale::ShortFormat);
    if (value.type() == QVariant::Date)
        return QLocale::system().toString(value.toDate(), QLocale::ShortFormat);
    return value.toString();
}

void FilterItemListModel::makeTexts()
{
    // Emptied even when the count stays the same, since foldedRank detects stale ranks by their
    // size alone.
    m_foldedRanks.clear();
    m_display.resize(m_values.size());
    m_folded.resize(m_values.size());
    for (int i = 0; i < m_values.size(); ++i) {
        m_display[i] = filterValueText(m_values.at(i));
        m_folded[i] = m_display[i].toCaseFolded();
    }
}

// Sorts row numbers by folded text and turns the positions into ranks. The texts "b", "a", "b"
// give the order 1, 0, 2 and the ranks 1, 0, 1; a later, different text would get 3.
int FilterItemListModel::foldedRank(int row) const
{
    if (m_foldedRanks.size() != m_folded.size()) {
        const int n = m_folded.size();
        QVector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        // Values handed over already in this order (the header keeps them so) cost one pass.
        const bool sorted = std::is_sorted(m_folded.cbegin(), m_folded.cend());
        if (!sorted)
            std::stable_sort(order.begin(), order.end(),
                             [this](int a, int b) { return m_folded[a] < m_folded[b]; });
        m_foldedRanks.resize(n);
        for (int k = 0; k < n; ++k) {
            const bool tie = k > 0 && m_folded[order[k]] == m_folded[order[k - 1]];
            m_foldedRanks[order[k]] = tie ? m_foldedRanks[order[k - 1]] : k;
        }
    }
    return m_foldedRanks.at(row);
}

int FilterItemListModel::rowCount(const QModelIndex&) const
{
    return m_values.size();
}

QVariant FilterItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_values.size())
        return QVariant();
    const QVariant& value = m_values.at(index.row());
    // Tested ahead of the switch because the role is set at run time; it may name a standard role,
    // which then gives the stored value.
    if (role == rawValueRole)
        return value;
    switch (role) {
    case Qt::DisplayRole:
        return m_display.at(index.row());
    case Qt::CheckStateRole:
        return int(m_states.at(index.row()).first ? Qt::Checked : Qt::Unchecked);
    default:
        return QVariant();
    }
}

QVariant FilterItemListModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

Qt::ItemFlags FilterItemListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_values.size())
        return Qt::ItemIsSelectable;
    return m_states.at(index.row()).second ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::ItemIsSelectable;
}

bool FilterItemListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Ignored writes report true as well, and no signal follows. A disabled row keeps its check
    // mark here, though setCheckedValues can still change it.
    if (!index.isValid() || index.row() >= m_values.size() || role != Qt::CheckStateRole ||
        !m_states.at(index.row()).second)
        return true;
    m_states[index.row()].first = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

void FilterItemListModel::setValues(const QVariantList& values)
{
    beginResetModel();
    m_values = values;
    m_states = QVector<QPair<bool, bool>>(values.size(), qMakePair(true, true));
    m_rows.clear();
    m_rowsMade = false;
    m_sameValues.clear();
    makeTexts();
    endResetModel();
}

void FilterItemListModel::setValues(const QVariantList& values, const VariantPositions& positions,
                                    const QVariantList& sameValues)
{
    // Runs first because it clears the positions and the equal list that are stored below.
    setValues(values);
    m_sameValues = sameValues;
    m_rows = positions;
    m_rowsMade = true;
    // A repeated value has one key, so 3 values with 2 positions are not unique.
    m_rowsUnique = positions.size() == values.size();
}

bool FilterItemListModel::knowsRows() const
{
    if (!m_rowsMade) {
        m_rowsUnique = variantPositions(m_values, m_rows);
        m_rowsMade = true;
    }
    return m_rowsUnique;
}

// Gives the values in row order, including checked rows that are disabled.
QVariantList FilterItemListModel::checkedValues() const
{
    QVariantList result;
    for (int i = 0; i < m_values.size(); ++i)
        if (m_states.at(i).first)
            result << m_values.at(i);
    return result;
}

void FilterItemListModel::setCheckedValues(const QVariantList& list)
{
    // Lists sharing one data block have the same contents, so nothing is compared. Empty QLists
    // share a block too: without the isEmpty test, an empty list would match an unset m_sameValues
    // and check every row instead of none.
    if (list.isSharedWith(m_values) || (!list.isEmpty() && list.isSharedWith(m_sameValues))) {
        for (QPair<bool, bool>& state : m_states)
            state.first = true;
    } else if (knowsRows()) {
        // One lookup per listed value, not one per row.
        for (QPair<bool, bool>& state : m_states)
            state.first = false;
        for (const QVariant& v : list) {
            const int row = m_rows.value(VariantKey{v}, -1);
            if (row >= 0)
                m_states[row].first = true;
        }
    } else {
        // With repeated values a position finds just one of their rows, so here each row is looked
        // up in a set instead.
        const VariantSet wanted = toVariantSet(list);
        for (int i = 0; i < m_values.size(); ++i)
            m_states[i].first = wanted.contains(VariantKey{m_values.at(i)});
    }
    emitAllChanged();
}

void FilterItemListModel::setDisabledValues(const QVariantList& list)
{
    if (knowsRows()) {
        // Enabling all rows first lifts the disabling left by an earlier call; the check marks
        // stay.
        for (QPair<bool, bool>& state : m_states)
            state.second = true;
        for (const QVariant& v : list) {
            const int row = m_rows.value(VariantKey{v}, -1);
            if (row >= 0)
                m_states[row].second = false;
        }
    } else {
        const VariantSet disabled = toVariantSet(list);
        for (int i = 0; i < m_values.size(); ++i)
            m_states[i].second = !disabled.contains(VariantKey{m_values.at(i)});
    }
    emitAllChanged();
}

void FilterItemListModel::emitAllChanged()
{
    if (!m_values.isEmpty())
        emit dataChanged(index(0, 0), index(m_values.size() - 1, 0));
}

QVariant FlagEnableSortProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

void FlagEnableSortProxyModel::setSourceModel(QAbstractItemModel* model)
{
    // Null for another kind of model, which sends lessThan down its generic path. Set before the
    // base call, which may already sort.
    m_items = qobject_cast<const FilterItemListModel*>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

bool FlagEnableSortProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // The value list's own texts: no QVariant per comparison. Same order as the
    // generic path (case-insensitive text), which other sources still take.
    if (m_items && sortRole() == Qt::DisplayRole && !isSortLocaleAware() && left.model() == m_items &&
        right.model() == m_items) {
        const int l = left.row();
        const int r = right.row();
        const bool le = m_items->isRowEnabled(l);
        // Differing flags decide alone, so a descending sort would put the disabled rows first.
        if (le != m_items->isRowEnabled(r))
            return le;
        if (sortCaseSensitivity() == Qt::CaseInsensitive)
            return m_items->foldedRank(l) < m_items->foldedRank(r);
        return m_items->displayText(l) < m_items->displayText(r);
    }
    const auto enabled = [](const QModelIndex& i) {
        return i.model() && (i.model()->flags(i) & Qt::ItemIsEnabled);
    };
    const bool l = enabled(left);
    const bool r = enabled(right);
    if (l != r)
        return l;
    return QSortFilterProxyModel::lessThan(left, right);
}

} // namespace KSUI
