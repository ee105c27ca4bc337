#pragma once

#include "actions/base/base_edit_action_widget.h"
#include "model/action/action_config.h"

class QTabWidget;

namespace KS {
class CKsActionRestitutionQst;
class CKsActionXLFrlSimple;
} // namespace KS

namespace KSUI {

class CompartmentTreeWidget;
class MessagePanel;
class RestitutionQstDiffusionPanel;
class RestitutionXlsDiffusionPanel;
class XLFrlTableWidget;

// The editor of a questionnaire-based restitution: diffusion, the compartments
// filled from the database, and the messages, on a copy of the configuration.
class RestitutionQstEditWidget : public BaseEditActionWidget
{
    Q_OBJECT
public:
    RestitutionQstEditWidget(KS::CKsActionRestitutionQst* action, QWidget* parent = nullptr);
    bool applyChanges() override;

    const KS::ActionRestitutionQstConfig& workingConfig() const { return m_config; }
    QTabWidget* tabs() const { return m_tabs; }
    RestitutionQstDiffusionPanel* diffusionPanel() const { return m_diffusion; }
    CompartmentTreeWidget* compartmentTree() const { return m_tree; }
    MessagePanel* messagePanel() const { return m_messages; }

public slots:
    void refreshClientDB() override;

private:
    KS::ActionRestitutionQstConfig m_config;
    QTabWidget* m_tabs;
    CompartmentTreeWidget* m_tree;
    RestitutionQstDiffusionPanel* m_diffusion;
    MessagePanel* m_messages;
};

// The editor of an Excel-based restitution: diffusion and output format, the
// tables that fill the workbook, and the messages.
class RestitutionXlsEditWidget : public BaseEditActionWidget
{
    Q_OBJECT
public:
    RestitutionXlsEditWidget(KS::CKsActionXLFrlSimple* action, QWidget* parent = nullptr);
    bool applyChanges() override;

    const KS::ActionXLFrlSimpleConfig& workingConfig() const { return m_config; }
    QTabWidget* tabs() const { return m_tabs; }
    RestitutionXlsDiffusionPanel* diffusionPanel() const { return m_diffusion; }
    XLFrlTableWidget* tableWidget() const { return m_tables; }
    MessagePanel* messagePanel() const { return m_messages; }

public slots:
    void refreshClientDB() override;

private:
    KS::ActionXLFrlSimpleConfig m_config;
    QTabWidget* m_tabs;
    XLFrlTableWidget* m_tables;
    RestitutionXlsDiffusionPanel* m_diffusion;
    MessagePanel* m_messages;
};

} // namespace KSUI
