#pragma once

#include "app/dialogs/logon_dialogs.h"
#include "protocol/object/ks_object.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;

namespace KS {
class CKsModel;
}

namespace KSUI {

// Moves a model to another project of the client cache.
class MoveToAnotherProjectDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MoveToAnotherProjectDialog(QWidget* parent = nullptr);

    using QDialog::exec;
    // Lists the projects, runs the dialog; the dialog result.
    int exec(KS::CKsModel* model);

    QComboBox* projectCombo() const { return m_projects; }
    QDialogButtonBox* buttonBox() const { return m_buttons; }

private:
    void move();

    // The model is moved on the server of the account the dialog opened for, or not at all.
    LogonScope m_logon;

    KS::KsId m_modelId = 0;
    QComboBox* m_projects = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace KSUI
