/*
 * Presents a flat list of publications to a table view, one row each. A fill replaces the whole
 * list inside a model reset, and every later query goes through the row lookup, which holds
 * guarded pointers, so a deleted publication turns into a blank row. Display and sorting share one
 * branch that differs only for dates: text for the eye, the date value itself for the sort. Column
 * numbers tie the cells, headers, alignment and greyed cells together, so a moved column must move
 * in all of them.
 */
#include "pages/publications/publication_table_model.h"

#include "model/model/ks_model.h"
#include "pages/page_common.h"

#include <QColor>

namespace KSUI {

namespace {
// Columns 4 to 7 are the answer counters and 9 the follow-up date; a restitution shows them blank
// on grey. Columns 3 and 8 are filled for both kinds.
bool campaignOnly(int column)
{
    return (column >= 4 && column <= 7) || column == 9;
}
} // namespace

// The statement date, column 2, is not in this list and stays centred.
const QList<int>& PublicationTableModel::dateColumns()
{
    static const QList<int> columns{8, 9};
    return columns;
}

PublicationTableModel::PublicationTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    initPagesResources();
}

void PublicationTableModel::setPublications(const QList<KS::CKsPublication*>& publications)
{
    beginResetModel();
    m_publications.clear();
    for (KS::CKsPublication* publication : publications)
        m_publications.append(publication);
    endResetModel();
}

KS::CKsPublication* PublicationTableModel::publicationAt(int row) const
{
    if (row < 0 || row >= m_publications.size())
        return nullptr;
    return m_publications.at(row);
}

int PublicationTableModel::rowCount(const QModelIndex&) const
{
    return m_publications.size();
}

int PublicationTableModel::columnCount(const QModelIndex&) const
{
    return 10;
}

QVariant PublicationTableModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return QVariant();
    const int column = index.column();
    // Alignment depends on the column alone, so it is answered before the publication is looked up
    // and holds for a row whose publication is gone.
    if (role == Qt::TextAlignmentRole) {
        if (column == 0 || dateColumns().contains(column))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (column == 1)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    const KS::CKsPublication* p = publicationAt(index.row());
    if (!p)
        return QVariant();
    switch (role) {
    case Qt::DecorationRole:
        if (column == 1)
            return sharedIcon(p->restitution ? QStringLiteral(":/svgicons/dashboard-grey")
                                             : QStringLiteral(":/svgicons/dcp-without-dspd-grey"));
        if (column == 0 && p->status == 1)
            return sharedIcon(QStringLiteral(":/svgicons/closed_document"));
        return QVariant();
    case Qt::BackgroundRole:
        if (p->restitution && campaignOnly(column))
            return QColor(Qt::lightGray);
        return QVariant();
    case Qt::UserRole:
        return qlonglong(p->id());
    case Qt::DisplayRole:
    case SortRole: {
        // Blank for display and for sorting alike, so that no zero passes for a real count.
        if (p->restitution && campaignOnly(column))
            return QVariant();
        const bool display = role == Qt::DisplayRole;
        switch (column) {
        case 0:
            return p->model() ? p->model()->name() : QString();
        case 1:
            return p->restitution ? tr("Restitution") : tr("Campaign");
        case 2:
            // Sorting by the text would follow its characters and not the calendar.
            return display ? QVariant(statementDateText(p->statementDate)) : QVariant(p->statementDate);
        case 3:
            return p->nbQstSent;
        case 4:
            // With 12 documents sent and 9 answered, the cell gives 3.
            return p->nbQstSent - p->nbQstReponse;
        case 5:
            return p->nbEnAttente;
        case 6:
            return p->nbInvalid;
        case 7:
            return p->nbValid;
        case 8:
            return display ? QVariant(localDateTimeText(p->executionDate)) : QVariant(p->executionDate);
        case 9:
            return display ? QVariant(localDateTimeText(p->lastRelaunchDate)) : QVariant(p->lastRelaunchDate);
        default:
            return QVariant();
        }
    }
    default:
        return QVariant();
    }
}

QVariant PublicationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    switch (section) {
    case 0:
        return tr("Template");
    case 1:
        return tr("Type");
    case 2:
        return tr("Statement Date");
    case 3:
        return tr("Documents");
    case 4:
        return tr("Not Answered");
    case 5:
        return tr("Waiting");
    case 6:
        return tr("Invalidated");
    case 7:
        return tr("Validated");
    case 8:
        return tr("Last Launch");
    case 9:
        return tr("Last Follow-up");
    default:
        return QVariant();
    }
}

} // namespace KSUI
