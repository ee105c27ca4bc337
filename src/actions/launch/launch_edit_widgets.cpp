/*
 * Assembles the tabbed editors for campaign and restitution launches and writes their result back
 * to the action. Each editor copies the action's launch configuration into m_config and hands that
 * copy to its panels. Publication changes, and for campaigns the authentication mode, go into the
 * copy as the user makes them, while the compartments are collected at the end. applyChanges()
 * runs the common fields, then the tab checks, and then stores the copy in the launch, stopping at
 * the first step that fails.
 */
#include "actions/launch/launch_edit_widgets.h"

#include "actions/compartments/compartment_tree_widget.h"
#include "actions/kernel/campaign_diffusion_panel.h"
#include "actions/kernel/compartment_merge.h"
#include "actions/kernel/restitution_diffusion_panels.h"
#include "actions/launch/delivery_options_panel.h"
#include "admin/messages/message_panel.h"
#include "model/action/kernel_actions.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace KSUI {

namespace {

// Falls back to one shared default configuration per type when there is no action or its
// configuration is of another type. The result is a reference to the action's own object or to
// that default, so the constructors copy it into m_config before any editing.
template <typename Config> const Config& launchConfigOf(KS::CKsActionLaunchPublication* action)
{
    static const Config none;
    const Config* config = action ? dynamic_cast<const Config*>(action->launchConfig()) : nullptr;
    return config ? *config : none;
}

qint64 modelIdOf(const KS::CKsAction* action)
{
    return action ? action->modelId() : 0;
}

// The launch editors' tabs checked, then written into the launch: compartments,
// messages, the synchronization action and the configuration itself.
bool applyLaunchTabs(KS::ActionLaunchPublicationConfig& config, KS::CKsActionLaunchPublication& target,
                     CompartmentTreeWidget* tree, DiffusionPanel* diffusion, MessagePanel* messages,
                     DeliveryOptionsPanel* publication)
{
    // Both checks come before the first write, so an invalid tab leaves the messages, the
    // synchronization action and the stored configuration untouched by this function. A failing
    // tree also skips the diffusion check.
    if (!tree->model()->checkValidity(1) || !diffusion->checkValidity())
        return false;
    // The compartments live in the tree's model until now and must be in config before storeFrom()
    // passes it to the launch.
    config.Compartments = tree->model()->compartmentList();
    messages->saveMessages();
    target.setSyncActionId(publication->syncActionId());
    target.launchConfig()->storeFrom(config);
    return true;
}

} // namespace

LaunchCampaignEditWidget::LaunchCampaignEditWidget(KS::CKsActionLaunchCampaign* action, QWidget* parent)
    : BaseEditActionWidget(action, parent), m_config(launchConfigOf<KS::ActionLaunchCampaignConfig>(action)),
      m_tabs(new QTabWidget(this))
{
    m_diffusion = new CampaignDiffusionPanel(action, &m_config, this);
    m_tabs->addTab(m_diffusion, tr("Diffusion"));
    // The tree starts from the configured compartments merged for this action, not from the raw
    // list in m_config.
    m_tree = new CompartmentTreeWidget(modelIdOf(action),
                                       mergeConfiguredCompartments(action, m_config.Compartments, this),
                                       &m_config, false, this);
    m_tabs->addTab(m_tree, tr("Data"));
    m_messages = new MessagePanel(action, &m_config, this);
    m_tabs->addTab(m_messages, tr("Model Messages"));
    m_publication = new DeliveryOptionsPanel(true, this);
    m_tabs->addTab(m_publication, tr("Publication"));

    auto* authentication = new QWidget(this);
    auto* authLayout = new QVBoxLayout(authentication);
    m_authentication = new QButtonGroup(this);
    m_authentication->setExclusive(true);
    const QStringList modes{
        tr("No authentification"), tr("AD authentification for user opening the document"),
        tr("AD authentification for user opening the document and email checking"),
        tr("AD authentification, only user with the same email adress may open the document")};
    // The button id is the index in modes and also the stored AuthentMode: a value of 2 checks the
    // third button. A value outside 0 to 3 leaves all four unchecked.
    for (int id = 0; id < modes.size(); ++id) {
        auto* button = new QRadioButton(modes.at(id), authentication);
        m_authentication->addButton(button, id);
        authLayout->addWidget(button);
        button->setChecked(id == m_config.AuthentMode);
    }
    authLayout->addStretch(1);
    // Connected after the initial check, so building the tab does not write to the copy. A switch
    // toggles two buttons, so the handler asks the group for the checked id instead of using its
    // arguments.
    connect(m_authentication, &QButtonGroup::idToggled, this,
            [this](int, bool) { m_config.AuthentMode = m_authentication->checkedId(); });
    m_tabs->addTab(authentication, tr("Authentification"));
    editorLayout()->addWidget(m_tabs, 1);

    // Loading comes before the connection, so the copy is rewritten from the widgets only once the
    // user changes an option.
    m_publication->load(&m_config, action);
    connect(m_publication, &DeliveryOptionsPanel::flagsChanged, this,
            [this] { updatePublicationFlags(true); });
}

// Replaces the whole value instead of merging bits, since flags() already covers every option on
// the tab.
void LaunchCampaignEditWidget::updatePublicationFlags(bool)
{
    m_config.PublicationFlags = m_publication->flags();
}

// Only the tree and the diffusion panel are refreshed; edits on the other tabs stay as they are.
void LaunchCampaignEditWidget::refreshClientDB()
{
    m_tree->refreshClientDB();
    m_diffusion->refreshFromClientDB();
}

bool LaunchCampaignEditWidget::applyChanges()
{
    // Without an action, or with one of another type, nothing is written and the result is false.
    // The common fields go into m_config first because the tab step ends by storing it.
    auto* target = action() ? dynamic_cast<KS::CKsActionLaunchCampaign*>(action()) : nullptr;
    return target && applyCommonFields(m_config) &&
           applyLaunchTabs(m_config, *target, m_tree, m_diffusion, m_messages, m_publication);
}

LaunchRestitutionEditWidget::LaunchRestitutionEditWidget(KS::CKsActionLaunchRestitution* action,
                                                         QWidget* parent)
    : BaseEditActionWidget(action, parent),
      m_config(launchConfigOf<KS::ActionLaunchRestitutionConfig>(action)), m_tabs(new QTabWidget(this))
{
    m_diffusion = new RestitutionDiffusionPanel(action, &m_config, this);
    m_tabs->addTab(m_diffusion, tr("Diffusion"));
    m_tree = new CompartmentTreeWidget(modelIdOf(action),
                                       mergeConfiguredCompartments(action, m_config.Compartments, this),
                                       &m_config, false, this);
    m_tabs->addTab(m_tree, tr("Data"));
    m_messages = new MessagePanel(action, &m_config, this);
    m_tabs->addTab(m_messages, tr("Model Messages"));
    // Passing false leaves out the data submission group and the sync before submission, so
    // flags() cannot return 0x8, 0x20 or 0x80 here.
    m_publication = new DeliveryOptionsPanel(false, this);
    m_tabs->addTab(m_publication, tr("Publication"));
    editorLayout()->addWidget(m_tabs, 1);

    m_publication->load(&m_config, action);
    connect(m_publication, &DeliveryOptionsPanel::flagsChanged, this,
            [this] { m_config.PublicationFlags = m_publication->flags(); });
}

void LaunchRestitutionEditWidget::refreshClientDB()
{
    m_tree->refreshClientDB();
    m_diffusion->refreshFromClientDB();
}

bool LaunchRestitutionEditWidget::applyChanges()
{
    // Same order as for a campaign: target type, common fields, tab checks, then the writes.
    auto* target = action() ? dynamic_cast<KS::CKsActionLaunchRestitution*>(action()) : nullptr;
    return target && applyCommonFields(m_config) &&
           applyLaunchTabs(m_config, *target, m_tree, m_diffusion, m_messages, m_publication);
}

} // namespace KSUI
