/*
 * Presents action and polling steps as an editable table that is rearranged by drag and drop.
 * Views read cells through data(), which looks actions up in the project. A drop is checked by
 * canDropMimeData(), unpacked, and then goes to moveRows() if the step already has a number or to
 * insertRows() if it is new. Idx is the row's position counted from 1 and tells a drop where the
 * step came from, so drops and removals end in updateExecutionOrder(); direct calls of
 * insertRows() and moveRows() leave the numbering to the caller.
 */
#include "actions/models/sequence_entry_model.h"

#include "actions/models/entry_tree_model.h"
#include "actions/models/models_resources.h"
#include "model/action/ks_action.h"
#include "model/project/ks_project.h"

#include <QIcon>
#include <QMimeData>
#include <QSet>
#include <QVector>

#include <climits>

namespace KSUI {

namespace {

bool isPolling(const KS::SequenceEntry& e)
{
    return e.Type == 1;
}

// Action types whose steps have no parameters of their own to edit.
bool hasStepParameters(const KS::SequenceEntry& e)
{
    // Polling is ruled out first, so ActType plays no part for such a step.
    if (isPolling(e))
        return false;
    switch (e.ActType) {
    case KS::IntCamp:
    case KS::ExecSQL:
    case KS::CreateMassUser:
    case KS::RemoveAnswerRights:
    case KS::OpenCloseQst:
        return false;
    default:
        return true;
    }
}

} // namespace

SequenceEntryModel::SequenceEntryModel(KS::CKsProject* project, const std::vector<KS::SequenceEntry>& entries,
                                       QObject* parent)
    : QAbstractTableModel(parent), m_project(project), m_entries(entries)
{
    initActionModelResources();
}

int SequenceEntryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int SequenceEntryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SequenceEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case OrderColumn:
        return tr("Order");
    case TypeColumn:
        return tr("Type");
    case ModelColumn:
        return tr("Template");
    case NameColumn:
        return tr("Name");
    case FilterColumn:
        return tr("Filter");
    case EditColumn:
        return tr("Edit");
    default:
        return QVariant();
    }
}

QVariant SequenceEntryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const KS::SequenceEntry& e = m_entries[size_t(index.row())];
    if (role == EntryRole)
        return QVariant::fromValue(e);
    KS::CKsAction* action = nullptr;
    // Only the template and name columns need the action, so other cells skip the lookup. Without
    // a project, or for an unknown id, those two stay empty.
    if (!isPolling(e) && m_project && (index.column() == ModelColumn || index.column() == NameColumn))
        action = m_project->findAction(e.AId);
    switch (index.column()) {
    case OrderColumn:
        if (role == Qt::DisplayRole)
            return e.Idx;
        break;
    case TypeColumn:
        if (role == Qt::DisplayRole)
            return isPolling(e) ? tr("Polling") : KS::actionTypeName(e.ActType);
        if (role == Qt::DecorationRole)
            return isPolling(e) ? QIcon(QStringLiteral(":/svgicons/polling")) : KS::actionTypeIcon(e.ActType);
        break;
    case ModelColumn:
        if (role == Qt::DisplayRole) {
            if (isPolling(e))
                return tr("Polling");
            return action && action->model() ? action->model()->name() : QString();
        }
        break;
    case NameColumn:
        if (role == Qt::DisplayRole) {
            if (isPolling(e))
                return tr("Polling");
            return action ? action->name() : QString();
        }
        break;
    case FilterColumn:
        if (role == Qt::CheckStateRole)
            return e.Filters ? Qt::Checked : Qt::Unchecked;
        break;
    case EditColumn:
        // Two flags instead of a text: the first is off for steps without parameters of their own,
        // the second is on for every row.
        if (role == Qt::DisplayRole)
            return QVariant::fromValue(QVector<bool>{hasStepParameters(e), true});
        break;
    default:
        break;
    }
    return QVariant();
}

bool SequenceEntryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    KS::SequenceEntry& e = m_entries[size_t(index.row())];
    if (role == Qt::CheckStateRole && index.column() == FilterColumn)
        e.Filters = value.toInt() == Qt::Checked;
    else if (role == Qt::EditRole && value.canConvert<KS::SequenceEntry>())
        e = value.value<KS::SequenceEntry>();
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags SequenceEntryModel::flags(const QModelIndex& index) const
{
    // Drops stay enabled for an invalid index, which stands for the free area below the rows; a
    // drop there goes to the end.
    Qt::ItemFlags f = QAbstractTableModel::flags(index) | Qt::ItemIsDropEnabled;
    if (index.isValid())
        f |= Qt::ItemIsDragEnabled;
    return f;
}

bool SequenceEntryModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || count <= 0)
        return false;
    // A position outside 0 to rowCount() means append. The new rows are blank steps and are not
    // numbered here.
    if (row < 0 || row > rowCount())
        row = rowCount();
    beginInsertRows(QModelIndex(), row, row + count - 1);
    m_entries.insert(m_entries.begin() + row, size_t(count), KS::SequenceEntry());
    endInsertRows();
    return true;
}

bool SequenceEntryModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_entries.erase(m_entries.begin() + row, m_entries.begin() + row + count);
    endRemoveRows();
    updateExecutionOrder();
    return true;
}

bool SequenceEntryModel::moveRows(const QModelIndex& sourceParent, int s, int n,
                                  const QModelIndex& destinationParent, int d)
{
    // The bound test below subtracts n from the row count instead of adding it to s, so the
    // INT_MAX from dropMimeData() is refused without overflow.
    const int rows = rowCount();
    // A block reaching past the end does not exist; the target is clamped before
    // anything is compared or announced, so views and rows agree.
    if (sourceParent.isValid() || destinationParent.isValid() || s < 0 || d < 0 || n <= 0 || s > rows - n)
        return false;
    d = qMin(d, rows - 1);
    if (d == s)
        return false;
    // d is where the block's first row ends up when moving up, or its last row when moving down;
    // beginMoveRows() wants the row to insert before, counted before the move. For A B C with s =
    // 0, n = 1, d = 2 it gets 3, and the result is B C A. It refuses a target inside the block,
    // and nothing changes.
    if (!beginMoveRows(QModelIndex(), s, s + n - 1, QModelIndex(), d > s ? d + 1 : d))
        return false;
    for (int i = 0; i < n; ++i) {
        // Rows move one at a time and keep their order. Going up, the next row to take has been
        // pushed down to the block's bottom position; going down, it has slid up to s. A B C with
        // s = 1, n = 2, d = 0 becomes C A B, then B C A.
        const int from = d < s ? s + n - 1 : s;
        KS::SequenceEntry moved = m_entries[size_t(from)];
        m_entries.erase(m_entries.begin() + from);
        m_entries.insert(m_entries.begin() + d, moved);
    }
    endMoveRows();
    return true;
}

QStringList SequenceEntryModel::mimeTypes() const
{
    return {QString::fromLatin1(kSequenceEntryMimeType)};
}

QMimeData* SequenceEntryModel::mimeData(const QModelIndexList& indexes) const
{
    std::vector<KS::SequenceEntry> entries;
    QSet<int> seen;
    // A view passes an index per selected cell, so a fully selected row arrives six times but is
    // packed once.
    for (const QModelIndex& index : indexes) {
        if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
            seen.contains(index.row()))
            continue;
        seen.insert(index.row());
        entries.push_back(m_entries[size_t(index.row())]);
    }
    return newSequenceEntryMimeData(entries);
}

bool SequenceEntryModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int column,
                                         const QModelIndex&) const
{
    // Qt gives column -1 for a drop onto a row or the free area, and a real column for one between
    // rows, where only the first column is accepted.
    return isSequenceEntryMimeDataOfThisProcess(data) && column < 1;
}

bool SequenceEntryModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                      const QModelIndex& parent)
{
    const bool ok = canDropMimeData(data, action, row, column, parent);
    if (action == Qt::IgnoreAction || !ok)
        return ok;
    // Without a row number the drop hit either a row, whose position is used, or the free area,
    // which means the end.
    if (row < 0)
        row = parent.isValid() ? parent.row() : rowCount();

    std::vector<KS::SequenceEntry> dropped;
    if (!readSequenceEntryMimeData(data, dropped))
        return false;
    // A row of this table carries its order number: it moves. Steps of the tree
    // have none yet: they are inserted.
    const bool moving = !dropped.empty() && dropped.front().Idx >= 0;
    if (action == Qt::MoveAction || moving) {
        if (dropped.size() == 1) {
            // The number counts from 1, so 3 means row 2. Number 0 fits no row and becomes
            // INT_MAX, which moveRows() turns down.
            const int source = dropped.front().Idx >= 1 ? dropped.front().Idx - 1 : INT_MAX;
            moveRows(QModelIndex(), source, 1, QModelIndex(), row);
        }
    } else if (action == Qt::CopyAction && !dropped.empty()) {
        // One step per drop, as the tree hands out one at a time.
        const int at = (row >= 0 && row <= rowCount()) ? row : rowCount();
        insertRows(at, 1);
        m_entries[size_t(at)] = dropped.front();
        // insertRows() announced a blank step, so the content filled in afterwards needs its own
        // signal for the whole row.
        emit dataChanged(index(at, 0), index(at, ColumnCount - 1));
    }
    // Numbering comes last, once the rows stand in their new order, because the next move finds
    // its source by number.
    updateExecutionOrder();
    return ok;
}

void SequenceEntryModel::updateExecutionOrder()
{
    for (int i = 0; i < rowCount(); ++i) {
        // Rows with the right number are skipped, so views refresh only what changed: 1, 2, 4
        // after a removal rewrites just the last row.
        if (m_entries[size_t(i)].Idx == i + 1)
            continue;
        m_entries[size_t(i)].Idx = i + 1;
        emit dataChanged(index(i, OrderColumn), index(i, OrderColumn));
    }
}

} // namespace KSUI
