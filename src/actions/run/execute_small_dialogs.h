#pragma once

#include "actions/run/execute_action_dialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QTableView;

namespace KS {
class CKsActionCombined;
class CKsActionIntCamp;
class CKsActionOpenCloseQst;
} // namespace KS

namespace KSUI {

class CGenericFilterProxyModel;
class SmallKernelModel;

// Confirms a combined run: its statement date.
class ExecuteCombinedDialog : public ExecuteActionDialog
{
    Q_OBJECT
public:
    ExecuteCombinedDialog(KS::CKsActionCombined* action, QWidget* parent = nullptr);
    QDateEdit* dateEdit() const { return m_date; }

protected:
    void storeToAction() override;
    QWidget* createContentWidget(QWidget* parent) override;
    bool validateInput() override;

private:
    QDateEdit* m_date = nullptr;
};

// Confirms an integration run: one of the candidate statement dates, and the
// diagnostic mode.
class ExecuteIntegrationDialog : public ExecuteActionDialog
{
    Q_OBJECT
public:
    ExecuteIntegrationDialog(KS::CKsActionIntCamp* action, QWidget* parent = nullptr);
    QComboBox* dateCombo() const { return m_dates; }
    QCheckBox* diagnosticBox() const { return m_diagnostic; }

protected:
    void storeToAction() override;
    QWidget* createContentWidget(QWidget* parent) override;
    bool validateInput() override;

private:
    KS::CKsActionIntCamp* m_integration;
    QComboBox* m_dates = nullptr;
    QCheckBox* m_diagnostic = nullptr;
};

// Confirms an opening or closing of questionnaires: the statement date and the
// kernel rows it applies to.
class ExecuteOpenCloseQst : public ExecuteActionDialog
{
    Q_OBJECT
public:
    ExecuteOpenCloseQst(KS::CKsActionOpenCloseQst* action, QWidget* parent = nullptr);
    QDateEdit* dateEdit() const { return m_date; }
    QTableView* table() const { return m_table; }
    SmallKernelModel* kernelModel() const { return m_kernel; }
    CGenericFilterProxyModel* proxy() const { return m_proxy; }
    QStringList configurationWarnings() const override;

protected:
    void storeToAction() override;
    QWidget* createContentWidget(QWidget* parent) override;

private:
    KS::CKsActionOpenCloseQst* m_openClose;
    QDateEdit* m_date = nullptr;
    QTableView* m_table = nullptr;
    SmallKernelModel* m_kernel = nullptr;
    CGenericFilterProxyModel* m_proxy = nullptr;
};

} // namespace KSUI
