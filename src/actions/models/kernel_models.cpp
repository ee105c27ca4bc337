/*
 * Provides checkable tables over sets of kernel values. The first set is the header and not a row,
 * so table row r is m_sets[r + 1] throughout, and loops over rows start at 1. The shared base
 * keeps the ticks and the header's box, which is computed from the ticks and not stored. One model
 * shows all values and inserts account and redirection columns after the first email column; the
 * other shows only key columns, with one row per distinct key.
 */
#include "actions/models/kernel_models.h"

#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"
#include "ui/kit/text/safe_html.h"

#include <QApplication>
#include <QFont>

#include <algorithm>

namespace KSUI {

namespace {

// Header check box: unchecked without rows, partial when rows differ.
QVariant globalCheckState(const std::vector<KS::KernelValueSet>& sets)
{
    if (sets.size() < 2)
        return Qt::Unchecked;
    // The first row is the yardstick: with ticks on, on, off the third differs and the result is
    // partial; with on, on it is checked.
    const bool first = sets[1].selected;
    for (size_t i = 2; i < sets.size(); ++i) {
        if (sets[i].selected != first)
            return Qt::PartiallyChecked;
    }
    return first ? Qt::Checked : Qt::Unchecked;
}

QFont boldFont()
{
    QFont font = QApplication::font();
    // In Qt 5 the weight 75 is QFont::Bold.
    font.setWeight(75);
    return font;
}

// Null for a negative position or one past the end, so a row with fewer values than the header
// shows blanks. The pointer is good only while the set's values stay unchanged.
const KS::KernelValue* valueAt(const KS::KernelValueSet& set, int v)
{
    return v >= 0 && size_t(v) < set.values.size() ? &set.values[size_t(v)] : nullptr;
}

} // namespace

int KernelSetsModel::rowCount(const QModelIndex& parent) const
{
    // One less than the sets because of the header; without the test for empty the result would be
    // -1.
    return parent.isValid() || m_sets.empty() ? 0 : int(m_sets.size()) - 1;
}

// Names across the top, the header's box in the first column.
QVariant KernelSetsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    if (role == Qt::CheckStateRole && section == 0)
        return globalCheckState(m_sets);
    return QVariant();
}

bool KernelSetsModel::hasSelection() const
{
    // The header is skipped, but only if there is one: stepping past the start of an empty vector
    // is undefined.
    return std::any_of(m_sets.begin() + (m_sets.empty() ? 0 : 1), m_sets.end(),
                       [](const KS::KernelValueSet& set) { return set.selected; });
}

// Acts as the click on the header's box: if all rows are ticked they are all cleared, otherwise
// all are ticked. Rows on and off become on and on, and the next call turns both off.
void KernelSetsModel::updateGlobalCheckState()
{
    bool all = m_sets.size() > 1;
    for (size_t i = 1; i < m_sets.size(); ++i)
        all = all && m_sets[i].selected;
    for (size_t i = 1; i < m_sets.size(); ++i)
        m_sets[i].selected = !all;
    // Without rows or columns there is no valid index to report, so the signal is left out.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, 0);
}

// The index must be checked by the caller, since the row goes straight into m_sets. A partial
// state counts as not ticked. The header is announced as well because its box depends on each row.
void KernelSetsModel::setChecked(const QModelIndex& index, const QVariant& value)
{
    m_sets[size_t(index.row()) + 1].selected = value.toInt() == Qt::Checked;
    emit dataChanged(index, index);
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

KernelModel::KernelModel(const std::vector<KS::KernelValueSet>& sets, QObject* parent)
    : KernelSetsModel(parent)
{
    m_sets = sets;
    // The Account column follows the server's current users.
    if (KS::hasDataVault()) {
        KS::CKsUserList users = KS::dataVault().users(true);
        m_users = users.users;
        CSessionManager::instance()->setUsers(users);
    }
    if (m_sets.empty())
        return;
    const std::vector<KS::KernelValue>& header = m_sets.front().values;
    for (size_t i = 0; i < header.size(); ++i) {
        m_headers << header[i].display;
        // Only the first email column gets the two extra columns. With headers Key, Mail, Name the
        // table shows Key, Mail, Account, Email redirection, Name, so the email is column 1, the
        // account 2 and the redirection 3.
        if ((header[i].usage & KS::UsageEmail) && m_emailColumn < 0) {
            m_emailColumn = int(i);
            m_accountColumn = int(i) + 1;
            m_redirectionColumn = int(i) + 2;
            m_headers << tr("Account") << tr("Email redirection");
        }
    }
}

int KernelModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || m_sets.empty() ? 0 : int(m_sets.front().values.size()) + 2;
}

// Turns a table column into a position in the set's values. With the redirection in column 3,
// column 4 gives value 2, while columns 0 and 1 stay as they are. The two extra columns have no
// value of their own, so data() deals with them before relying on this.
int KernelModel::valueIndex(int column) const
{
    return m_redirectionColumn >= 0 && column > m_redirectionColumn ? column - 2 : column;
}

QVariant KernelModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const KS::KernelValueSet& set = m_sets[size_t(index.row()) + 1];
    const int c = index.column();
    const bool extra = c == m_accountColumn || c == m_redirectionColumn;
    if (role == Qt::CheckStateRole && c == 0)
        return set.selected ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::FontRole && !extra) {
        // The header's usage decides the font, so a column is bold in all its rows or in none.
        const KS::KernelValue* head = valueAt(m_sets.front(), valueIndex(c));
        if (head && (head->usage == KS::UsageKey || head->usage == KS::UsageSecondKey))
            return boldFont();
        return QVariant();
    }
    // The tip repeats a value whole, for a column too narrow to show it.
    if (role == Qt::ToolTipRole && c != m_accountColumn) {
        // Asking for the displayed text again gives redirection cells a tip too, without repeating
        // the column logic.
        const QString text = data(index, Qt::DisplayRole).toString();
        return text.isEmpty() ? QVariant() : KSUI::plainTextTip(text);
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    if (c == m_accountColumn) {
        // A row without an email value answers No, like one whose address belongs to no known
        // user.
        const KS::KernelValue* email = valueAt(set, m_emailColumn);
        return email && KS::findUserByEmail(m_users, email->display) ? tr("Yes") : tr("No");
    }
    // The redirection is kept beside the values in the set, so editing it leaves the original
    // address alone.
    if (c == m_redirectionColumn)
        return set.email;
    const KS::KernelValue* value = valueAt(set, valueIndex(c));
    return value ? value->display : QString();
}

// No cell is selectable in the view's sense; rows are chosen by the box in column 0, and only the
// redirection can be edited.
Qt::ItemFlags KernelModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == m_redirectionColumn)
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    if (index.column() == 0)
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled;
}

bool KernelModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return true;
    if (role == Qt::CheckStateRole) {
        setChecked(index, value);
    } else if (role == Qt::EditRole && index.column() == m_redirectionColumn) {
        m_sets[size_t(index.row()) + 1].email = value.toString();
        emit dataChanged(index, index);
    }
    return true;
}

int KernelModel::selectedCount() const
{
    int n = 0;
    for (size_t i = 1; i < m_sets.size(); ++i)
        n += m_sets[i].selected ? 1 : 0;
    return n;
}

void KernelModel::clearRedirections()
{
    for (size_t i = 1; i < m_sets.size(); ++i)
        m_sets[i].email.clear();
    // One signal covers the whole column from first to last row; without an email column there is
    // nothing to repaint.
    if (rowCount() > 0 && m_redirectionColumn >= 0)
        emit dataChanged(index(0, m_redirectionColumn), index(rowCount() - 1, m_redirectionColumn));
}

SmallKernelModel::SmallKernelModel(const std::vector<KS::KernelValueSet>& sets, QObject* parent)
    : KernelSetsModel(parent)
{
    if (sets.empty())
        return;
    // The key consists of the values flagged as key in the set itself, in their order. Sets
    // without such a value share an empty key, so only the first of them is kept.
    auto keyOf = [](const KS::KernelValueSet& set) {
        std::vector<KS::KernelValue> key;
        for (const KS::KernelValue& v : set.values) {
            if (v.usage & KS::UsageKey)
                key.push_back(v);
        }
        return key;
    };
    // The header goes in first and unfiltered, which keeps the row + 1 rule true here as well.
    m_sets.push_back(sets.front());
    std::vector<std::vector<KS::KernelValue>> taken;
    for (size_t i = 1; i < sets.size(); ++i) {
        std::vector<KS::KernelValue> key = keyOf(sets[i]);
        // The first set of each key wins: keys A, A, B give rows A and B, and the second A is
        // dropped with its other values and its tick. The search needs only equality but compares
        // with each key taken so far.
        if (std::find(taken.begin(), taken.end(), key) != taken.end())
            continue;
        taken.push_back(std::move(key));
        m_sets.push_back(sets[i]);
    }
    const std::vector<KS::KernelValue>& header = m_sets.front().values;
    for (size_t i = 0; i < header.size(); ++i) {
        if (header[i].usage & KS::UsageKey) {
            // The map is filled before the header is appended, because the present header count is
            // the new column's number. Keys at positions 0 and 2 map column 0 to 0 and column 1 to
            // 2.
            m_columnMap.insert(m_headers.size(), int(i));
            m_headers << header[i].display;
        }
    }
}

int SmallKernelModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant SmallKernelModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const KS::KernelValueSet& set = m_sets[size_t(index.row()) + 1];
    // An unmapped column gives -1, which valueAt() turns into null and the code below into an
    // empty cell.
    const int v = m_columnMap.value(index.column(), -1);
    if (role == Qt::CheckStateRole && index.column() == 0)
        return set.selected ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::FontRole) {
        const KS::KernelValue* head = valueAt(m_sets.front(), v);
        return head && head->usage == KS::UsageKey ? QVariant(boldFont()) : QVariant();
    }
    if (role == Qt::DisplayRole) {
        const KS::KernelValue* value = valueAt(set, v);
        return value ? value->display : QString();
    }
    return QVariant();
}

Qt::ItemFlags SmallKernelModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return index.column() == 0 ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled;
}

bool SmallKernelModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Ticks are the only change accepted, and the index is checked here because setChecked() does
    // not do it.
    if (role == Qt::CheckStateRole && index.isValid() && checkIndex(index, CheckIndexOption::IndexIsValid))
        setChecked(index, value);
    return true;
}

} // namespace KSUI
