/*
 * Builds two restitution editors, one fed by compartments and one by tables, each as three tabs
 * over a private copy of the action's configuration. The constructor copies the configuration into
 * m_config and hands its address to the diffusion and message panels, while the Data tab takes its
 * own list and gives it back on apply. applyChanges checks first, gathers the tabs into m_config
 * and stores that last, so a refused apply never reaches storeFrom.
 */
#include "actions/restitution/restitution_edit_widgets.h"

#include "actions/compartments/compartment_tree_widget.h"
#include "actions/kernel/compartment_merge.h"
#include "actions/kernel/restitution_diffusion_panels.h"
#include "actions/restitution/xlfrl_table_editor.h"
#include "admin/messages/message_panel.h"
#include "admin/tables/stored_tables.h"
#include "model/action/kernel_actions.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace KSUI {

namespace {

// Falls back to a default-built Config when the action is null, has no configuration or holds one
// of another type, since dynamic_cast on a pointer then gives null. Both constructors copy the
// result, so the shared static is not edited.
template <typename Config> const Config& configOf(KS::CKsAction* action)
{
    static const Config none;
    const Config* config = action ? dynamic_cast<const Config*>(action->config()) : nullptr;
    return config ? *config : none;
}

} // namespace

RestitutionQstEditWidget::RestitutionQstEditWidget(KS::CKsActionRestitutionQst* action, QWidget* parent)
    : BaseEditActionWidget(action, parent), m_config(configOf<KS::ActionRestitutionQstConfig>(action)),
      m_tabs(new QTabWidget(this))
{
    m_diffusion = new RestitutionQstDiffusionPanel(action, &m_config, this);
    m_tabs->addTab(m_diffusion, tr("Diffusion"));
    m_tree = new CompartmentTreeWidget(action ? action->modelId() : 0,
                                       mergeConfiguredCompartments(action, m_config.Compartments, this),
                                       nullptr, false, this);
    m_tabs->addTab(m_tree, tr("Data"));
    m_messages = new MessagePanel(action, &m_config, this);
    m_tabs->addTab(m_messages, tr("Model Messages"));
    editorLayout()->addWidget(m_tabs, 1);
}

void RestitutionQstEditWidget::refreshClientDB()
{
    m_tree->refreshClientDB();
    m_diffusion->refreshFromClientDB();
}

bool RestitutionQstEditWidget::applyChanges()
{
    KS::IActionConfig* target = action() ? action()->config() : nullptr;
    // The constructor accepts an action whose configuration is absent or of another type; this
    // test keeps the defaults it then works on from being stored.
    if (!target || target->type() != m_config.type() || !applyCommonFields(m_config))
        return false;
    if (!m_tree->model()->checkValidity(1) || !m_diffusion->checkValidity())
        return false;
    m_config.Compartments = m_tree->model()->compartmentList();
    // Has to come before storeFrom: the panel works on &m_config, and what it wrote after the copy
    // would stay in the editor.
    m_messages->saveMessages();
    target->storeFrom(m_config);
    return true;
}

RestitutionXlsEditWidget::RestitutionXlsEditWidget(KS::CKsActionXLFrlSimple* action, QWidget* parent)
    : BaseEditActionWidget(action, parent), m_config(configOf<KS::ActionXLFrlSimpleConfig>(action)),
      m_tabs(new QTabWidget(this))
{
    m_diffusion = new RestitutionXlsDiffusionPanel(action, &m_config, this);
    m_tabs->addTab(m_diffusion, tr("Diffusion"));
    m_tables = new XLFrlTableWidget(m_config.Tables, cachedClientTables(), this);
    m_tabs->addTab(m_tables, tr("Data"));
    m_messages = new MessagePanel(action, &m_config, this);
    m_tabs->addTab(m_messages, tr("Model Messages"));
    editorLayout()->addWidget(m_tabs, 1);
}

void RestitutionXlsEditWidget::refreshClientDB()
{
    m_diffusion->refreshFromClientDB();
    m_tables->refreshTables();
}

bool RestitutionXlsEditWidget::applyChanges()
{
    KS::IActionConfig* target = action() ? action()->config() : nullptr;
    if (!target || target->type() != m_config.type() || !applyCommonFields(m_config))
        return false;
    if (!m_tables->isValid() || !m_diffusion->checkValidity())
        return false;
    // Both panels hold &m_config, so these calls belong before storeFrom copies it.
    m_diffusion->applyFormat();
    m_messages->saveMessages();
    m_config.Tables = m_tables->entries();
    target->storeFrom(m_config);
    return true;
}

} // namespace KSUI
