/*
 * Gathers the ticked rows of the filtered table, so a row hidden by the filters does not count
 * even if it is still ticked in the source model. The entity lists, the count and the header's
 * check state all come from one walk over the proxy rows, repeated on each call instead of cached.
 */
#include "pages/replies/replies_proxy_model.h"

#include "pages/replies/replies_table_model.h"

#include <algorithm>

namespace KSUI {

RepliesProxyTableModel::RepliesProxyTableModel(QObject* parent) : CGenericFilterProxyModel(parent) {}

std::vector<int> RepliesProxyTableModel::checkedSourceRows() const
{
    std::vector<int> rows;
    const auto* source = qobject_cast<const RepliesTableModel*>(sourceModel());
    const int count = rowCount();
    for (int r = 0; r < count; ++r) {
        // The walk follows the displayed order but yields source rows: with source rows 4, 1, 2
        // shown and 4 and 2 ticked, the result is 4, 2.
        const QModelIndex sourceIndex = mapToSource(index(r, 0));
        const bool checked = source ? source->isChecked(sourceIndex.row())
                                    : sourceIndex.data(Qt::CheckStateRole).toInt() == int(Qt::Checked);
        if (checked)
            rows.push_back(sourceIndex.row());
    }
    return rows;
}

int RepliesProxyTableModel::checkedCount() const
{
    return int(checkedSourceRows().size());
}

std::vector<KS::ReplyEntity> RepliesProxyTableModel::checkedEntities() const
{
    std::vector<KS::ReplyEntity> entities;
    const auto* source = qobject_cast<const RepliesTableModel*>(sourceModel());
    if (!source)
        return entities;
    // Relies on source row n being entity n.
    for (int row : checkedSourceRows())
        entities.push_back(source->entities()[size_t(row)]);
    return entities;
}

std::vector<KS::ReplyEntity> RepliesProxyTableModel::checkedEntitiesWithResponse() const
{
    std::vector<KS::ReplyEntity> entities = checkedEntities();
    entities.erase(std::remove_if(entities.begin(), entities.end(),
                                  [](const KS::ReplyEntity& e) { return KS::latestReply(e).answerId <= 0; }),
                   entities.end());
    return entities;
}

Qt::CheckState RepliesProxyTableModel::columnCheckState(int section) const
{
    if (section != 0)
        return CGenericFilterProxyModel::columnCheckState(section);
    const int checked = checkedCount();
    // Must precede the comparison below: an empty table has 0 ticked of 0 rows and would otherwise
    // read as checked.
    if (checked == 0)
        return Qt::Unchecked;
    return checked == rowCount() ? Qt::Checked : Qt::PartiallyChecked;
}

QVariant RepliesProxyTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !sourceModel())
        return QVariant();
    // Answered here because the source model does not know which rows are shown.
    if (role == Qt::CheckStateRole)
        return section == 0 ? QVariant(int(columnCheckState(0))) : QVariant();
    return sourceModel()->headerData(section, orientation, role);
}

} // namespace KSUI
