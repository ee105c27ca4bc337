/*
 * Presents a fixed list of recorded runs as a read-only table, one run per row. Views and proxies
 * ask data() for a cell under a role and get display text, an icon, a value fit for sorting or,
 * under Qt::UserRole, a raw field of the run. The raw fields do not follow the column headings, so
 * userValue() and the widget code that reads Qt::UserRole must change together. Time stamps are
 * converted from UTC on each read and the stored rows stay as they came.
 */
#include "actions/statuses/actions_exec_statuses_model.h"

#include "model/action/ks_action.h"

namespace KSUI {

namespace {

const QString kStatusesStampFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// Server stamps are UTC; the table shows and sorts them in statusesLocalTime time.
QDateTime statusesLocalTime(const QDateTime& utc)
{
    return utc.isValid() ? utc.toLocalTime() : QDateTime();
}

QString statusesStampText(const QDateTime& utc)
{
    return utc.isValid() ? utc.toLocalTime().toString(kStatusesStampFormat) : QString();
}

} // namespace

ActionsExecStatusesModel::ActionsExecStatusesModel(const KS::CKsActionExecItemList& rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows)
{
}

int ActionsExecStatusesModel::rowCount(const QModelIndex& parent) const
{
    // A flat table has rows only under the root; a valid parent is a cell, and cells have no
    // children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ActionsExecStatusesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The column number is only a key here: StatementDateColumn carries the status, StatusColumn the
// error code, QueuedColumn the error text and StartedColumn the type. A run with status 4
// therefore answers 4 when its statement date cell is asked for Qt::UserRole.
QVariant ActionsExecStatusesModel::userValue(const KS::CKsActionExecItem& row, int column) const
{
    switch (column) {
    case ActionNameColumn:
        return QVariant::fromValue<qint64>(row.id());
    case TypeColumn:
        return QVariant::fromValue<qint64>(row.actionId);
    case StatementDateColumn:
        return row.status;
    case StatusColumn:
        return row.errorCode;
    case QueuedColumn:
        return row.errorText;
    case StartedColumn:
        return row.type;
    default:
        return QVariant();
    }
}

QVariant ActionsExecStatusesModel::data(const QModelIndex& index, int role) const
{
    // A valid index has no negative row or column, so only the upper bounds need a test before the
    // cast to size_t.
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= ColumnCount)
        return QVariant();
    const KS::CKsActionExecItem& row = m_rows[size_t(index.row())];
    const int column = index.column();
    if (role == Qt::UserRole)
        return userValue(row, column);
    if (role == Qt::DecorationRole) {
        if (column == TypeColumn)
            return KS::actionTypeIcon(row.type);
        if (column == StatusColumn)
            return row.statusIcon();
        return QVariant();
    }
    if (role != Qt::DisplayRole && role != SortRole)
        return QVariant();
    const bool display = role == Qt::DisplayRole;
    switch (column) {
    case ActionNameColumn:
        return row.name;
    case TypeColumn:
        return KS::actionTypeName(row.type);
    case StatementDateColumn:
        // A calendar date: shown as read, never moved to another time zone.
        if (display)
            return row.statementDate.isValid() ? row.statementDate.toString(QStringLiteral("dd/MM/yyyy"))
                                               : QString();
        // Sorting needs the date itself: as dd/MM/yyyy text, 02/01/2024 would come before
        // 31/12/2023.
        return row.statementDate;
    case StatusColumn:
        return row.statusName();
    case QueuedColumn:
        // Both branches are wrapped in QVariant because the conditional operator needs one common
        // type for the text and the date.
        return display ? QVariant(statusesStampText(row.queued)) : QVariant(statusesLocalTime(row.queued));
    case StartedColumn:
        return display ? QVariant(statusesStampText(row.started)) : QVariant(statusesLocalTime(row.started));
    case PreparedColumn:
        return display ? QVariant(statusesStampText(row.prepared))
                       : QVariant(statusesLocalTime(row.prepared));
    case EndedColumn:
        return display ? QVariant(statusesStampText(row.ended)) : QVariant(statusesLocalTime(row.ended));
    case LaunchedByColumn:
        return row.login;
    default:
        return QVariant();
    }
}

QVariant ActionsExecStatusesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case ActionNameColumn:
        return tr("Action Name");
    case TypeColumn:
        return tr("Type");
    case StatementDateColumn:
        return tr("Statement Date");
    case StatusColumn:
        return tr("Status");
    case QueuedColumn:
        return tr("Queued on");
    case StartedColumn:
        return tr("Started on");
    case PreparedColumn:
        return tr("Prepared on");
    case EndedColumn:
        return tr("Ended on");
    case LaunchedByColumn:
        return tr("Launched by");
    default:
        return QVariant();
    }
}

} // namespace KSUI
