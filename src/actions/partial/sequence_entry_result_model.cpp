/*
 * Turns the entry results of a combined run into read-only table cells. stateOf() reduces an
 * entry's status and warning flag to one of four states, from which data() takes the icon and
 * tooltip of the status column. Model and entry names are looked up by id at each request, through
 * the project of the combined action, so they appear once the project knows the action. Three
 * custom roles hand the raw id, type and error text to the dialog.
 */
#include "actions/partial/sequence_entry_result_model.h"

#include "model/model/ks_model.h"
#include "model/project/ks_project.h"

#include <QIcon>

namespace KSUI {

namespace {

// The order matters: stateIcon() uses the value as an index into its icon array.
enum class EntryState
{
    NotExecuted,
    Error,
    Warning,
    Success
};

// Status -1 wins over the warning flag, and 2 is the only value that counts as done. So 2 with a
// warning gives Warning, 2 without gives Success, and 0 or 1 gives Error.
EntryState stateOf(const KS::CKsActionCombined::EntryResult& entry)
{
    if (entry.status == -1)
        return EntryState::NotExecuted;
    if (entry.status != 2)
        return EntryState::Error;
    return entry.hasWarning ? EntryState::Warning : EntryState::Success;
}

const QIcon& stateIcon(EntryState state)
{
    // Built on the first call and shared by all rows. The resources must be registered by then,
    // which the dialog does before it creates the model.
    static const QIcon icons[] = {QIcon(QStringLiteral(":/svgicons/action_not_executed")),
                                  QIcon(QStringLiteral(":/svgicons/action_error")),
                                  QIcon(QStringLiteral(":/svgicons/action_warning")),
                                  QIcon(QStringLiteral(":/svgicons/action_success"))};
    return icons[int(state)];
}

QString stateText(EntryState state)
{
    switch (state) {
    case EntryState::NotExecuted:
        return SequenceEntryResultModel::tr("Not executed");
    case EntryState::Error:
        return SequenceEntryResultModel::tr("Error");
    case EntryState::Warning:
        return SequenceEntryResultModel::tr("Warning");
    case EntryState::Success:
        break;
    }
    return SequenceEntryResultModel::tr("Success");
}

} // namespace

SequenceEntryResultModel::SequenceEntryResultModel(const KS::CKsActionCombined::EntryResultList& results,
                                                   KS::CKsAction* action, QObject* parent)
    : QAbstractTableModel(parent), m_action(action), m_results(results)
{
}

int SequenceEntryResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_results.size());
}

int SequenceEntryResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 6;
}

// Returns null when the combined action, its model or its project is missing; data() then shows an
// empty text.
KS::CKsAction* SequenceEntryResultModel::entryAction(const KS::CKsActionCombined::EntryResult& entry) const
{
    const KS::CKsModel* model = m_action ? m_action->model() : nullptr;
    const KS::CKsProject* project = model ? model->project() : nullptr;
    return project ? project->findAction(entry.actionId) : nullptr;
}

QVariant SequenceEntryResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.row() >= rowCount())
        return QVariant();
    const KS::CKsActionCombined::EntryResult& entry = m_results[size_t(index.row())];
    const bool polling = entry.entryType != 0;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return entry.index;
        case 1:
            return polling ? tr("Polling") : KS::actionTypeName(entry.actionType);
        case 2: {
            if (polling)
                return tr("Polling");
            const KS::CKsAction* action = entryAction(entry);
            return action && action->model() ? action->model()->name() : QString();
        }
        case 3: {
            if (polling)
                return tr("Polling");
            const KS::CKsAction* action = entryAction(entry);
            return action ? action->name() : QString();
        }
        case 5:
            // The error button needs a text; the log button needs a positive execution id and an
            // entry that ran, so id 7 with status -1 leaves it off.
            return QVariant::fromValue(
                QVector<bool>{!entry.errorText.isEmpty(), entry.executionStatusId > 0 && entry.status != -1});
        default:
            return QVariant();
        }
    case Qt::DecorationRole:
        return index.column() == 4 ? QVariant(stateIcon(stateOf(entry))) : QVariant();
    case Qt::ToolTipRole:
        return index.column() == 4 ? QVariant(stateText(stateOf(entry))) : QVariant();
    // The custom roles ignore the column, so the dialog can query them with the index of the
    // button cell.
    case ExecutionIdRole:
        return entry.executionStatusId;
    case EntryTypeRole:
        return entry.entryType;
    case ErrorTextRole:
        return entry.errorText;
    default:
        return QVariant();
    }
}

QVariant SequenceEntryResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return tr("Execution Order");
    case 1:
        return tr("Entry Type");
    case 2:
        return tr("Model");
    case 3:
        return tr("Entry Name");
    case 4:
        return tr("Execution Status");
    default:
        return QVariant();
    }
}

} // namespace KSUI
