#pragma once

#include "model/publication/ks_publication.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace KSUI {

// The list presentation of the publications page: one row per publication with
// its counters and dates. Sorting goes through Qt::UserRole + 1, which holds
// the values (dates as dates, counts as numbers).
class PublicationTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int SortRole = Qt::UserRole + 1;
    // The right-aligned date columns.
    static const QList<int>& dateColumns();

    explicit PublicationTableModel(QObject* parent = nullptr);

    void setPublications(const QList<KS::CKsPublication*>& publications);
    // The row's publication; null out of range or once deleted.
    KS::CKsPublication* publicationAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<QPointer<KS::CKsPublication>> m_publications;
};

} // namespace KSUI
