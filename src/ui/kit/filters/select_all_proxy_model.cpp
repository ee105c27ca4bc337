/*
 * Puts one extra row, "select all", on top of a flat source model and passes the rest through.
 * Source row n is proxy row n + 1, and every mapping, signal range and persistent index has to
 * keep to that shift. The extra row stores no check state: data works it out from column 0 of the
 * source each time it is asked, and setData on it writes the new state to every source row.
 * connectSource replays the source's structural signals as this model's own begin and end calls,
 * with saveLayout and restoreLayout carrying persistent indexes across a re-sort.
 */
#include "ui/kit/filters/select_all_proxy_model.h"

#include "ui/kit/filters/variant_set.h"

#include <QFont>

namespace KSUI {

SelectAllProxyModel::SelectAllProxyModel(QObject* parent)
    : QAbstractProxyModel(parent), m_selectAllText(tr("(Select all)"))
{
}

QModelIndex SelectAllProxyModel::index(int row, int column, const QModelIndex& parent) const
{
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex SelectAllProxyModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int SelectAllProxyModel::rowCount(const QModelIndex& parent) const
{
    // Flat: no index has children, the select-all row included.
    if (parent.isValid())
        return parent.row() == 0 || !sourceModel() ? 0 : sourceModel()->rowCount(mapToSource(parent));
    // Without a source the count is still 1, but columnCount is 0, so index() yields no valid
    // cell.
    return sourceModel() ? sourceModel()->rowCount() + 1 : 1;
}

int SelectAllProxyModel::columnCount(const QModelIndex&) const
{
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

QModelIndex SelectAllProxyModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    // An invalid source index becomes the select-all cell, not an invalid index. Callers that need
    // invalid to stay invalid must test first, as restoreLayout does.
    if (!sourceIndex.isValid())
        return createIndex(0, 0);
    return createIndex(sourceIndex.row() + 1, sourceIndex.column(), sourceIndex.internalPointer());
}

QModelIndex SelectAllProxyModel::mapToSource(const QModelIndex& proxyIndex) const
{
    // The select-all row has no counterpart in the source.
    if (!sourceModel() || !proxyIndex.isValid() || proxyIndex.row() == 0)
        return QModelIndex();
    return sourceModel()->index(proxyIndex.row() - 1, proxyIndex.column());
}

QVariant SelectAllProxyModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !sourceModel())
        return QVariant();
    if (index.row() != 0)
        return sourceModel()->data(mapToSource(index), role);
    switch (role) {
    case Qt::DisplayRole:
        return m_selectAllText;
    case Qt::FontRole: {
        QFont font;
        font.setWeight(75);
        return font;
    }
    case Qt::CheckStateRole: {
        // The first source row serves as the reference the others are compared with. An empty
        // source gives false and so shows as unchecked.
        const bool reference = sourceModel()->rowCount() > 0 &&
                               isCheckedValue(sourceModel()->index(0, 0).data(Qt::CheckStateRole));
        return int(aggregateCheckState(QModelIndex(), reference));
    }
    default:
        return QVariant();
    }
}

// Stops at the first row in column 0 that contradicts the reference. With a checked reference, the
// states checked, checked, unchecked end at row 2 with PartiallyChecked. Rows without a state are
// skipped, and a row that is itself PartiallyChecked matches neither test, so it does not change
// the result.
Qt::CheckState SelectAllProxyModel::aggregateCheckState(const QModelIndex&, bool referenceChecked) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return Qt::Unchecked;
    const int rows = source->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QVariant value = source->index(r, 0).data(Qt::CheckStateRole);
        if (!value.isValid())
            continue;
        const int state = value.toInt();
        if ((state == Qt::Checked && !referenceChecked) || (state == Qt::Unchecked && referenceChecked))
            return Qt::PartiallyChecked;
    }
    return referenceChecked ? Qt::Checked : Qt::Unchecked;
}

Qt::ItemFlags SelectAllProxyModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The base proxy would ask the source about this row, which has no source index, so the plain
    // item model's flags are used instead.
    if (index.row() == 0)
        return QAbstractItemModel::flags(index) | Qt::ItemIsUserCheckable;
    Qt::ItemFlags f = sourceModel() ? sourceModel()->flags(mapToSource(index)) : Qt::NoItemFlags;
    // Column 0 is made checkable even if the source does not say so, because it is the column the
    // select-all row reads and writes.
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool SelectAllProxyModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !sourceModel())
        return false;
    if (index.row() != 0)
        return sourceModel()->setData(mapToSource(index), value, role);
    if (role != Qt::CheckStateRole)
        return true;
    const Qt::CheckState target = isCheckedValue(value) ? Qt::Checked : Qt::Unchecked;
    // One repaint for the whole list: silence every model below while rows change.
    QList<QPair<QAbstractItemModel*, bool>> silenced;
    // Walks from the direct source down through each proxy to the base model. A filter or sort
    // proxy in between could otherwise react to each write and move rows while the loop below
    // counts through them. The former blocking state is kept with each model, so one that was
    // already silent stays silent afterwards.
    for (QAbstractItemModel* m = sourceModel(); m;) {
        silenced << qMakePair(m, m->blockSignals(true));
        auto* proxy = qobject_cast<QAbstractProxyModel*>(m);
        m = proxy ? proxy->sourceModel() : nullptr;
    }
    QAbstractItemModel* source = sourceModel();
    const int rows = source->rowCount();
    for (int r = 0; r < rows; ++r)
        source->setData(source->index(r, 0), QVariant::fromValue(target), Qt::CheckStateRole);
    for (auto it = silenced.crbegin(); it != silenced.crend(); ++it)
        it->first->blockSignals(it->second);
    // sourceDataChanged did not run for the writes above, since the source was blocked, so the
    // whole range including the select-all row is announced here. It must come after the signals
    // are restored, when listeners may read or change the models again.
    emit dataChanged(createIndex(0, 0), createIndex(rowCount() - 1, qMax(columnCount() - 1, 0)));
    emit selectAllChanged(target);
    emit globalCheckStateChanged(target == Qt::Checked);
    return true;
}

QVariant SelectAllProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

void SelectAllProxyModel::setSelectAllText(const QString& text)
{
    m_selectAllText = text;
    emit dataChanged(createIndex(0, 0), createIndex(0, 0));
}

void SelectAllProxyModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                            const QVector<int>& roles)
{
    // An empty role list means that anything may have changed. Since one row can alter the
    // summary, the range is widened up to the select-all row: a new check state in source row 4 is
    // announced as proxy rows 0 to 5, but a new text there as row 5 alone.
    if (roles.isEmpty() || roles.contains(Qt::CheckStateRole)) {
        emit dataChanged(index(0, 0), mapFromSource(bottomRight), roles);
        emit selectAllChanged(Qt::CheckState(data(index(0, 0), Qt::CheckStateRole).toInt()));
    } else {
        emit dataChanged(mapFromSource(topLeft), mapFromSource(bottomRight), roles);
    }
}

void SelectAllProxyModel::setSourceModel(QAbstractItemModel* model)
{
    if (model == sourceModel())
        return;
    beginResetModel();
    // Only the connections made by connectSource are dropped. Were they kept, the former source
    // would go on driving begin and end calls here and mix its rows with the new one's.
    for (const QMetaObject::Connection& c : qAsConst(m_connections))
        disconnect(c);
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(model);
    if (model)
        connectSource(model);
    endResetModel();
}

// Fills two parallel lists, entry i of one belonging to entry i of the other. The select-all row
// is left out because it stays at row 0. The source side must be held in a form that follows the
// source's rearrangement, as QPersistentModelIndex does, or restoreLayout would map back to the
// old places.
void SelectAllProxyModel::saveLayout()
{
    m_layoutProxy.clear();
    m_layoutSource.clear();
    for (const QModelIndex& p : persistentIndexList()) {
        if (p.row() == 0)
            continue;
        m_layoutProxy << p;
        m_layoutSource << mapToSource(p);
    }
}

void SelectAllProxyModel::restoreLayout()
{
    for (int i = 0; i < m_layoutProxy.size(); ++i) {
        const QModelIndex source = m_layoutSource.at(i);
        // A source row that vanished in the change must give an invalid index; mapFromSource alone
        // would turn it into the select-all cell and move a selection there.
        changePersistentIndex(m_layoutProxy.at(i), source.isValid() ? mapFromSource(source) : QModelIndex());
    }
    m_layoutProxy.clear();
    m_layoutSource.clear();
}

void SelectAllProxyModel::connectSource(QAbstractItemModel* m)
{
    using M = QAbstractItemModel;
    // Begin and end handlers apply the same test to the parent, so they stay paired: changes below
    // a child row are ignored by both.
    const auto top = [](const QModelIndex& parent) { return !parent.isValid(); };
    // Row numbers move down by one for the select-all row, so views and
    // persistent indexes follow the source's changes exactly.
    m_connections << connect(m, &M::dataChanged, this, &SelectAllProxyModel::sourceDataChanged)
                  << connect(m, &M::modelAboutToBeReset, this, [this] { beginResetModel(); })
                  << connect(m, &M::modelReset, this, [this] { endResetModel(); })
                  << connect(m, &M::headerDataChanged, this, &SelectAllProxyModel::headerDataChanged)
                  << connect(m, &M::columnsAboutToBeInserted, this,
                             [this, top](const QModelIndex& p, int f, int l) {
                                 if (top(p))
                                     beginInsertColumns(QModelIndex(), f, l);
                             })
                  << connect(m, &M::columnsInserted, this,
                             [this, top](const QModelIndex& p) {
                                 if (top(p))
                                     endInsertColumns();
                             })
                  << connect(m, &M::columnsAboutToBeRemoved, this,
                             [this, top](const QModelIndex& p, int f, int l) {
                                 if (top(p))
                                     beginRemoveColumns(QModelIndex(), f, l);
                             })
                  << connect(m, &M::columnsRemoved, this,
                             [this, top](const QModelIndex& p) {
                                 if (top(p))
                                     endRemoveColumns();
                             })
                  << connect(m, &M::columnsAboutToBeMoved, this,
                             [this](const QModelIndex&, int f, int l, const QModelIndex&, int d) {
                                 beginMoveColumns(QModelIndex(), f, l, QModelIndex(), d);
                             })
                  << connect(m, &M::columnsMoved, this, [this] { endMoveColumns(); })
                  << connect(m, &M::rowsAboutToBeInserted, this,
                             [this, top](const QModelIndex& p, int f, int l) {
                                 // Source rows 2 to 4 arrive here as proxy rows 3 to 5.
                                 if (top(p))
                                     beginInsertRows(QModelIndex(), f + 1, l + 1);
                             })
                  << connect(m, &M::rowsInserted, this,
                             [this, top](const QModelIndex& p) {
                                 if (!top(p))
                                     return;
                                 endInsertRows();
                                 // The new rows may change the summary, so the select-all cell is
                                 // refreshed, but only once the insertion is closed and the row
                                 // count is valid again.
                                 emit dataChanged(index(0, 0), index(0, 0));
                             })
                  << connect(m, &M::rowsAboutToBeRemoved, this,
                             [this, top](const QModelIndex& p, int f, int l) {
                                 if (top(p))
                                     beginRemoveRows(QModelIndex(), f + 1, l + 1);
                             })
                  << connect(m, &M::rowsRemoved, this,
                             [this, top](const QModelIndex& p) {
                                 if (!top(p))
                                     return;
                                 endRemoveRows();
                                 emit dataChanged(index(0, 0), index(0, 0));
                             })
                  << connect(m, &M::rowsAboutToBeMoved, this,
                             [this](const QModelIndex&, int f, int l, const QModelIndex&, int d) {
                                 // The destination is the row to insert before and shifts too:
                                 // source rows 1 to 2 moved before 5 become 2 to 3 before 6.
                                 beginMoveRows(QModelIndex(), f + 1, l + 1, QModelIndex(), d + 1);
                             })
                  << connect(m, &M::rowsMoved, this, [this] { endMoveRows(); })
                  << connect(m, &M::layoutAboutToBeChanged, this,
                             [this] {
                                 // Announce first, then save: views and selections may create
                                 // persistent indexes in answer to this signal, and those must be
                                 // in the saved lists. The source still has its old order at this
                                 // point, so mapToSource finds the right rows.
                                 emit layoutAboutToBeChanged();
                                 saveLayout();
                             })
                  << connect(m, &M::layoutChanged, this, [this] {
                         // The indexes are corrected before listeners hear of the new layout, so
                         // that they read the new positions.
                         restoreLayout();
                         emit layoutChanged();
                     });
}

} // namespace KSUI
