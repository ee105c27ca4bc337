/*
 * Shows kernel value sets as a checkable table with one row per distinct key. The constructor
 * filters the sets once and maps each table column to a position inside a set; the other methods
 * read through that map. Set 0 is the header, so table row r is m_sets[r + 1] throughout. Check
 * marks live in the sets' selected flags, and the header's check state is computed from them, so
 * changing a flag must also signal the header.
 */
#include "actions/kernel/small_kernel_model.h"

#include <QApplication>
#include <QFont>

namespace KSUI {

namespace {
bool isKeyValue(const KS::KernelValue& value)
{
    // Tests one bit, so a value that carries other usage flags as well still counts as a key.
    return (value.usage & KS::UsageKey) != 0;
}

std::vector<KS::KernelValue> keyOf(const KS::KernelValueSet& set)
{
    std::vector<KS::KernelValue> key;
    for (const KS::KernelValue& value : set.values)
        if (isKeyValue(value))
            key.push_back(value);
    return key;
}
} // namespace

SmallKernelModel::SmallKernelModel(const std::vector<KS::KernelValueSet>& sets, QObject* parent)
    : QAbstractTableModel(parent)
{
    if (sets.empty())
        return;
    m_sets.push_back(sets.front());
    std::vector<std::vector<KS::KernelValue>> taken;
    for (size_t i = 1; i < sets.size(); ++i) {
        std::vector<KS::KernelValue> key = keyOf(sets[i]);
        // The first set with a given key wins, with its selected flag; later ones are dropped. A
        // header followed by keys A, B, A keeps the header, A and B, hence two rows.
        if (std::find(taken.begin(), taken.end(), key) != taken.end())
            continue;
        taken.push_back(std::move(key));
        m_sets.push_back(sets[i]);
    }
    const KS::KernelValueSet& header = m_sets.front();
    for (size_t i = 0; i < header.values.size(); ++i) {
        if (!isKeyValue(header.values[i]))
            continue;
        // The size of m_headers is the new column's number only until the name is appended, so the
        // insert comes first. If header values 0 and 2 are keys, the map becomes 0 to 0 and 1 to
        // 2.
        m_columns.insert(m_headers.size(), int(i));
        m_headers << header.values[i].display;
    }
}

bool SmallKernelModel::hasSelection() const
{
    // Skips the header set, whose flag is no row's; with no sets at all, stepping over it would
    // pass the end.
    return std::any_of(m_sets.begin() + (m_sets.empty() ? 0 : 1), m_sets.end(),
                       [](const KS::KernelValueSet& set) { return set.selected; });
}

int SmallKernelModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || m_sets.empty() ? 0 : int(m_sets.size()) - 1;
}

int SmallKernelModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

const KS::KernelValue* SmallKernelModel::valueAt(const QModelIndex& index) const
{
    // With three sets, rows 0 and 1 exist and row 2 is rejected. A set shorter than the header
    // also gives null, which data() turns into an empty cell.
    if (!index.isValid() || index.row() + 1 >= int(m_sets.size()) || !m_columns.contains(index.column()))
        return nullptr;
    const KS::KernelValueSet& set = m_sets[size_t(index.row()) + 1];
    const int v = m_columns.value(index.column());
    return v < int(set.values.size()) ? &set.values[size_t(v)] : nullptr;
}

QVariant SmallKernelModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() + 1 >= int(m_sets.size()))
        return QVariant();
    if (role == Qt::CheckStateRole && index.column() == 0)
        return m_sets[size_t(index.row()) + 1].selected ? Qt::Checked : Qt::Unchecked;
    // The font depends on the column's header value, not on the cell: only a usage of exactly
    // UsageKey gets the heavier font.
    if (role == Qt::FontRole) {
        const auto& header = m_sets.front().values;
        const int v = m_columns.value(index.column(), -1);
        if (v >= 0 && v < int(header.size()) && header[size_t(v)].usage == KS::UsageKey) {
            QFont font = QApplication::font();
            font.setWeight(75);
            return font;
        }
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        const KS::KernelValue* value = valueAt(index);
        return value ? QVariant(value->display) : QVariant();
    }
    return QVariant();
}

Qt::CheckState SmallKernelModel::globalCheckState() const
{
    // Without rows, all_of would be true and the header would appear checked. A mixed selection
    // counts as unchecked, as there is no partial state.
    if (m_sets.size() < 2)
        return Qt::Unchecked;
    const bool all =
        std::all_of(m_sets.begin() + 1, m_sets.end(), [](const auto& set) { return set.selected; });
    return all ? Qt::Checked : Qt::Unchecked;
}

QVariant SmallKernelModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    if (role == Qt::CheckStateRole && section == 0)
        return globalCheckState();
    return QVariant();
}

Qt::ItemFlags SmallKernelModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No column is selectable; the check box is the only way to pick a row.
    if (index.column() == 0)
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled;
}

bool SmallKernelModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Qt::CheckStateRole && index.isValid() && index.row() + 1 < int(m_sets.size())) {
        m_sets[size_t(index.row()) + 1].selected = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        emit headerDataChanged(Qt::Horizontal, 0, 0);
    }
    return true;
}

void SmallKernelModel::updateGlobalCheckState(int)
{
    if (m_sets.size() < 2)
        return;
    // With two of three rows checked the state is Unchecked, so the first call checks all three
    // and the next clears them. The section argument is ignored.
    const bool check = globalCheckState() != Qt::Checked;
    for (size_t i = 1; i < m_sets.size(); ++i)
        m_sets[i].selected = check;
    emit dataChanged(index(0, 0), index(rowCount() - 1, qMax(0, columnCount() - 1)), {Qt::CheckStateRole});
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

} // namespace KSUI
