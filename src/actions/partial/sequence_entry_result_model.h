#pragma once

#include "model/action/combined_actions.h"

#include <QAbstractTableModel>

namespace KSUI {

// One row per entry of a partially executed combined run: order, type, model,
// name, status icon, and the enabled states of the row's two buttons.
class SequenceEntryResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role
    {
        ExecutionIdRole = Qt::UserRole + 2,
        EntryTypeRole = Qt::UserRole + 3,
        ErrorTextRole = Qt::UserRole + 4
    };

    SequenceEntryResultModel(const KS::CKsActionCombined::EntryResultList& results, KS::CKsAction* action,
                             QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    KS::CKsAction* entryAction(const KS::CKsActionCombined::EntryResult& entry) const;

    KS::CKsAction* m_action;
    KS::CKsActionCombined::EntryResultList m_results;
};

} // namespace KSUI
