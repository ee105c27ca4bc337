#pragma once

#include <QDialog>

class QDialogButtonBox;
class QToolButton;

namespace KS {
class CKsAction;
class CKsModel;
} // namespace KS

namespace KSUI {

class BaseEditActionWidget;

// The editor of one action, its body chosen by the action's type. On Ok the
// editor writes into the action and the dialog accepts; the caller sends the
// save command and runs the dialog again when the server refuses.
class CDlgEditAction : public QDialog
{
    Q_OBJECT
public:
    // A new action of the type (0 to 11) for the model, owned by the dialog; -1
    // shows why nothing can be edited and leaves the dialog empty.
    CDlgEditAction(int type, KS::CKsModel* model, QWidget* parent = nullptr,
                   Qt::WindowFlags flags = Qt::WindowFlags());
    // An action owned by the caller, changed in place by the editor on Ok.
    explicit CDlgEditAction(KS::CKsAction* action, QWidget* parent = nullptr,
                            Qt::WindowFlags flags = Qt::WindowFlags());
    ~CDlgEditAction() override;

    KS::CKsAction* action() const { return m_action; }
    BaseEditActionWidget* editor() const { return m_editor; }
    QToolButton* refreshButton() const { return m_refreshButton; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }

private:
    void buildContent();
    void onRefresh();
    void onAccept();

    KS::CKsAction* m_action = nullptr;
    bool m_ownsAction = false;
    BaseEditActionWidget* m_editor = nullptr;
    QToolButton* m_refreshButton;
    QDialogButtonBox* m_buttonBox = nullptr;
};

// The editor of the action's type, with the common fields only for a type
// whose editor is not among them.
BaseEditActionWidget* createActionEditor(KS::CKsAction* action, QWidget* parent);

} // namespace KSUI
