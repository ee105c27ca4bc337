#pragma once

#include "model/publication/ks_publication.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

namespace KS {
class CKsProject;
}

namespace KSUI {

// Every publication of every model of a project, one row each in ascending id
// order, taken at construction and at each reset.
class ProjectTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ProjectTableModel(KS::CKsProject* project, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Takes the project's publications again.
    void reset();
    void forgetProject();
    // The publication of a row, or null when the row is out of range or its
    // publication has been deleted since the last reset.
    KS::CKsPublication* publicationAt(int row) const;

private:
    void gather();

    QPointer<KS::CKsProject> m_project;
    // Guarded: a model's publication list may be refilled between two resets.
    QVector<QPointer<KS::CKsPublication>> m_publications;
};

} // namespace KSUI
