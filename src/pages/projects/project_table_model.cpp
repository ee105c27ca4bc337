/*
 * Presents a project's publications as a read-only table with an icon, the template, the date, the
 * dimensions and the counts. gather() takes a snapshot of guarded pointers, which reset() renews
 * and forgetProject() empties. Nothing renews it in between, so the owner must call reset() when
 * publications arrive. A publication deleted meanwhile keeps its row, with blank cells, until
 * then.
 */
#include "pages/projects/project_table_model.h"

#include "model/action/kernel_actions.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "pages/page_common.h"

namespace KSUI {

ProjectTableModel::ProjectTableModel(KS::CKsProject* project, QObject* parent)
    : QAbstractTableModel(parent), m_project(project)
{
    initPagesResources();
    gather();
}

// Does not notify views, so callers must wrap it in a model reset. The constructor can call it
// bare because no view is attached yet.
void ProjectTableModel::gather()
{
    m_publications.clear();
    if (!m_project)
        return;
    KS::CKsObjectsMap<KS::CKsPublication> publications;
    m_project->gatherPublications(publications);
    for (KS::CKsPublication* publication : publications.values())
        m_publications.append(publication);
}

void ProjectTableModel::reset()
{
    beginResetModel();
    gather();
    endResetModel();
}

// Clears the project explicitly, because the card calls this while the project is still being
// deleted and the guard may not be null yet.
void ProjectTableModel::forgetProject()
{
    beginResetModel();
    m_project = nullptr;
    m_publications.clear();
    endResetModel();
}

KS::CKsPublication* ProjectTableModel::publicationAt(int row) const
{
    if (row < 0 || row >= m_publications.size())
        return nullptr;
    return m_publications.at(row);
}

int ProjectTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_publications.size();
}

int ProjectTableModel::columnCount(const QModelIndex& parent) const
{
    // A change of this number also concerns data(), headerData() and the column resize modes set
    // by ExpandableProjectWidget.
    return parent.isValid() ? 0 : 5;
}

QVariant ProjectTableModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || index.model() != this)
        return QVariant();
    // Answered before the publication is looked up, since the alignment depends on the column
    // alone.
    if (role == Qt::TextAlignmentRole)
        return index.column() == 1 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    const KS::CKsPublication* publication = publicationAt(index.row());
    if (!publication)
        return QVariant();
    switch (role) {
    case Qt::DecorationRole:
        if (index.column() == 0)
            return sharedPixmap(publication->restitution ? QStringLiteral(":/svgicons/dashboard-grey")
                                                         : QStringLiteral(":/svgicons/dcp-without-dspd-grey"),
                                20, 20);
        return QVariant();
    case Qt::UserRole:
        // Read by the card's selectedModelId(), which asks column 0 for it.
        if (index.column() == 0)
            return qlonglong(publication->modelId);
        return QVariant();
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return QString();
        case 1:
            return publication->model() ? publication->model()->name() : QString();
        case 2:
            return statementDateText(publication->statementDate);
        case 3: {
            // The launch action is asked for only when the publication has a model; without either
            // one the cell stays empty.
            const KS::CKsActionLaunchCampaign* launch =
                publication->model() ? publication->launchAction() : nullptr;
            if (!launch)
                return QVariant();
            const auto* config = launch->launchConfig();
            // A copy, so that appending the validation axes leaves the launch configuration
            // unchanged. Axes "Country" and "Entity" with the added "Period" show as "Country,
            // Entity, Period".
            QStringList axes = config->AffectationRuleTable.DiffusionAxis;
            axes += config->AddValidationAxes;
            return axes.join(QStringLiteral(", "));
        }
        case 4:
            // 40 sent and 12 answered show as "40 (12)". For a restitution the number in brackets
            // counts reads instead of replies.
            return QStringLiteral("%1 (%2)")
                .arg(publication->nbQstSent)
                .arg(publication->restitution ? publication->nbQstRead : publication->nbQstReponse);
        default:
            return QVariant();
        }
    default:
        return QVariant();
    }
}

QVariant ProjectTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return QString();
    case 1:
        return tr("Template");
    case 2:
        return tr("Statement Date");
    case 3:
        return tr("Publication Dimensions");
    case 4:
        return tr("Entities (Replies/Views)");
    default:
        return QVariant();
    }
}

} // namespace KSUI
