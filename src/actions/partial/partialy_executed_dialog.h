#pragma once

#include "app/dialogs/logon_dialogs.h"

#include <QDialog>

class QTableView;

namespace KS {
class CKsAction;
}

namespace KSUI {

class SequenceEntryResultModel;

// The per-entry results of a combined run that the server reports as partially
// executed, with each entry's error message and execution log.
class PartialyExecutedCombinedActionDialog : public QDialog
{
    Q_OBJECT
public:
    PartialyExecutedCombinedActionDialog(const QString& document, KS::CKsAction* action,
                                         QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    SequenceEntryResultModel* model() const { return m_model; }

public slots:
    void viewEntryLog(const QModelIndex& index);
    void viewErrorMessage(const QModelIndex& index);

private:
    QTableView* m_table = nullptr;
    // The run's logs are read under the logon the dialog opened for.
    const LogonScope m_logon;
    SequenceEntryResultModel* m_model = nullptr;
};

} // namespace KSUI
