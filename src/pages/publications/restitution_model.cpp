/*
 * Presents sent restitutions as a flat, read-only style table: one row per record, three fixed
 * columns, then one column for each distinct key value found in the records. setRestitutions must
 * run first, since it fixes both the rows and the extra columns that data and headerData later
 * index with an offset of three.
 */
#include "pages/publications/restitution_model.h"

#include "pages/page_common.h"
#include "pages/publications/publication_chart_view.h"

#include <QColor>

#include <set>

namespace KSUI {

void RestitutionModel::setRestitutions(const std::vector<KS::CKsSentRestitution>& records)
{
    beginResetModel();
    m_records = records;
    // The set merges duplicates across records and sorts by name, then usage, so column order does
    // not depend on record order.
    std::set<QPair<QString, int>> columns;
    for (const KS::CKsSentRestitution& r : m_records) {
        for (const KS::KernelValue& v : r.kernel.values) {
            // A bit test, so values that carry other usage flags besides the key one still count.
            if (v.usage & KS::UsageKey)
                columns.insert(qMakePair(v.column, v.usage));
        }
    }
    m_columns.assign(columns.begin(), columns.end());
    endResetModel();
}

// The pointer aims into m_records, so don't keep it across setRestitutions, which replaces the
// records.
const KS::CKsSentRestitution* RestitutionModel::record(int row) const
{
    if (row < 0 || row >= int(m_records.size()))
        return nullptr;
    return &m_records[size_t(row)];
}

int RestitutionModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent yields zero.
    return parent.isValid() ? 0 : int(m_records.size());
}

int RestitutionModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3 + int(m_columns.size());
}

QVariant RestitutionModel::data(const QModelIndex& index, int role) const
{
    const KS::CKsSentRestitution* r = index.isValid() ? record(index.row()) : nullptr;
    // The column check also keeps the column - 3 lookup below within m_columns.
    if (!r || index.column() >= columnCount())
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    case Qt::DisplayRole:
        if (column == 0)
            return r->read ? tr("Seen") : tr("Not seen");
        if (column == 1)
            return r->email;
        if (column == 2)
            return r->read ? localDateTimeText(r->receptionDate) : QString();
        // Matches by name, not position: column 4 looks for the name in m_columns[1]. The first
        // match wins, and a record without that value shows an empty cell.
        for (const KS::KernelValue& v : r->kernel.values) {
            if (v.column == m_columns[size_t(column - 3)].first)
                return v.display;
        }
        return QString();
    case Qt::BackgroundRole:
        if (column == 0)
            return r->read ? QColor(QStringLiteral("#a9d18e")) : PublicationChartView::notAnsweredColor();
        if (column <= 2)
            return QColor(QStringLiteral("#B1D9E2"));
        return QVariant();
    case Qt::ForegroundRole:
        if (column == 0)
            return QColor(Qt::white);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant RestitutionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        if (section == 0)
            return tr("Status");
        if (section == 1)
            return tr("Recipient");
        if (section == 2)
            return tr("Last opening date");
        // With two key columns, sections 3 and 4 pass and map to entries 0 and 1.
        if (section >= 3 && section - 3 < int(m_columns.size()))
            return m_columns[size_t(section - 3)].first;
        return QString();
    case Qt::BackgroundRole:
        if (section >= 0 && section <= 2)
            return QColor(QStringLiteral("#20afd0"));
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

} // namespace KSUI
