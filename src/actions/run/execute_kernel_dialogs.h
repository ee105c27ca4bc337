#pragma once

#include "actions/run/execute_action_dialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QStringListModel;
class QTableView;
class QToolButton;
class QValidator;

namespace KS {
class CKsActionWithKernel;
class CKsMessage;
} // namespace KS

namespace KSUI {

class CGenericFilterProxyModel;
class KernelModel;

// What the two kernel dialogs share: the recipient table with a check box and
// a redirection address per row, the message, the preview and a global
// redirection address.
class ExecuteKernelDialogBase : public ExecuteActionDialog
{
    Q_OBJECT
public:
    // How many redirection addresses are remembered between runs.
    static constexpr int MaxRememberedAddresses = 20;

    QTableView* table() const { return m_table; }
    KernelModel* kernelModel() const { return m_kernel; }
    CGenericFilterProxyModel* proxy() const { return m_proxy; }
    QStringListModel* addressModel() const { return m_addresses; }
    QComboBox* messageCombo() const { return m_messages; }
    // The chosen message while it still exists, else null.
    KS::CKsMessage* currentMessage() const;
    QToolButton* editMessageButton() const { return m_editMessage; }
    QComboBox* redirectCombo() const { return m_redirectCombo; }
    QCheckBox* previewBox() const { return m_preview; }
    QCheckBox* redirectBox() const { return m_redirect; }
    QLabel* countLabel() const { return m_count; }
    // An address, or the empty text.
    bool isValidAddress(const QString& text) const;
    QStringList configurationProblems() const override;
    QStringList configurationWarnings() const override;

public slots:
    void updateLabelCount();

protected:
    ExecuteKernelDialogBase(KS::CKsActionWithKernel* action, QWidget* parent);

    // The texts of the class that shows them.
    QString text(const char* source, int n = -1) const;
    void createMessageWidgets(QWidget* content);
    void createRedirectCombo(QWidget* content);
    void createTable(QWidget* content, bool sorting);
    // Per-row redirection editors over the shared address list.
    void openRowEditors(bool alphabetic, QObject* editorFilter);
    void connectCommon();
    void applyRedirectionRights();
    void onRedirectChanged();
    void onEditMessage();
    // The checks after the statement date, in order; the first failing one is queued.
    bool validateSelection();
    void storeRedirection();
    void storeMessage();

    KS::CKsActionWithKernel* m_kernelAction;
    QTableView* m_table = nullptr;
    KernelModel* m_kernel = nullptr;
    CGenericFilterProxyModel* m_proxy = nullptr;
    QStringListModel* m_addresses = nullptr;
    QValidator* m_validator = nullptr;
    QComboBox* m_messages = nullptr;
    QToolButton* m_editMessage = nullptr;
    QComboBox* m_redirectCombo = nullptr;
    QCheckBox* m_preview = nullptr;
    QCheckBox* m_redirect = nullptr;
    QLabel* m_count = nullptr;
};

// Confirms a campaign launch, a questionnaire restitution or a restitution
// launch: statement date, recipients, message, diagnostic mode, preview,
// encryption and redirection.
class ExecuteActionWithKernelDialog : public ExecuteKernelDialogBase
{
    Q_OBJECT
public:
    ExecuteActionWithKernelDialog(KS::CKsActionWithKernel* action, QWidget* parent = nullptr);

    QDateEdit* dateEdit() const { return m_date; }
    QCheckBox* diagnosticBox() const { return m_diagnostic; }
    QCheckBox* encryptionBox() const { return m_encryption; }

    void loadRedirectAddresses();
    void saveRedirectAddresses();

public slots:
    void onTableComboTextValidatedOrFocusOut(QComboBox* editor);

protected:
    void storeToAction() override;
    QWidget* createContentWidget(QWidget* parent) override;
    bool validateInput() override;
    void showEvent(QShowEvent* event) override;

private:
    void onDiagnosticChanged();

    QDateEdit* m_date = nullptr;
    QCheckBox* m_diagnostic = nullptr;
    QCheckBox* m_encryption = nullptr;
};

// Confirms an Excel restitution: recipients, message, preview and redirection.
class ExecuteXLFrlSimpleDialog : public ExecuteKernelDialogBase
{
    Q_OBJECT
public:
    ExecuteXLFrlSimpleDialog(KS::CKsActionWithKernel* action, QWidget* parent = nullptr);

    bool eventFilter(QObject* object, QEvent* event) override;

protected:
    void storeToAction() override;
    QWidget* createContentWidget(QWidget* parent) override;
    bool validateInput() override;
};

} // namespace KSUI
