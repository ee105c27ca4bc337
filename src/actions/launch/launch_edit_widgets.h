/*
 * Declares the two launch editors, each a set of tabs around a private working copy of the launch
 * configuration. The panels receive the address of that copy, and the action's own configuration
 * is replaced only when applyChanges() succeeds. Both editors share the tree, message and
 * publication panels and differ in their diffusion panel and in the campaign's authentication tab.
 */
#pragma once

#include "actions/base/base_edit_action_widget.h"
#include "model/action/action_config.h"

class QButtonGroup;
class QTabWidget;

namespace KS {
class CKsActionLaunchCampaign;
class CKsActionLaunchRestitution;
} // namespace KS

namespace KSUI {

class CampaignDiffusionPanel;
class CompartmentTreeWidget;
class MessagePanel;
class DeliveryOptionsPanel;
class RestitutionDiffusionPanel;

// The editor of a campaign launch: diffusion, data (compartments), messages,
// publication and authentication, edited on a copy of the launch configuration.
class LaunchCampaignEditWidget : public BaseEditActionWidget
{
    Q_OBJECT
public:
    // A null action is accepted when reading the configuration and the model id: the copy is then
    // a default one and the model id 0.
    LaunchCampaignEditWidget(KS::CKsActionLaunchCampaign* action, QWidget* parent = nullptr);
    // Returns false when the action has the wrong type, the common fields are refused or a tab is
    // invalid.
    bool applyChanges() override;

    // Shows edits not yet applied; the compartments in it are brought up to date only by
    // applyChanges().
    const KS::ActionLaunchCampaignConfig& workingConfig() const { return m_config; }
    QTabWidget* tabs() const { return m_tabs; }
    CampaignDiffusionPanel* diffusionPanel() const { return m_diffusion; }
    CompartmentTreeWidget* compartmentTree() const { return m_tree; }
    MessagePanel* messagePanel() const { return m_messages; }
    DeliveryOptionsPanel* deliveryOptionsPanel() const { return m_publication; }
    QButtonGroup* authenticationGroup() const { return m_authentication; }

public slots:
    void refreshClientDB() override;
    void updatePublicationFlags(bool);

private:
    // Held by value, and its address is given to the panels, so it must not be moved or replaced
    // by a separately allocated object while they exist.
    KS::ActionLaunchCampaignConfig m_config;
    QTabWidget* m_tabs;
    CompartmentTreeWidget* m_tree;
    CampaignDiffusionPanel* m_diffusion;
    MessagePanel* m_messages;
    DeliveryOptionsPanel* m_publication;
    // Button ids equal the AuthentMode values 0 to 3.
    QButtonGroup* m_authentication;
};

// The editor of a restitution launch: the campaign launch's tabs without the
// data submission and the authentication.
class LaunchRestitutionEditWidget : public BaseEditActionWidget
{
    Q_OBJECT
public:
    LaunchRestitutionEditWidget(KS::CKsActionLaunchRestitution* action, QWidget* parent = nullptr);
    bool applyChanges() override;

    const KS::ActionLaunchRestitutionConfig& workingConfig() const { return m_config; }
    QTabWidget* tabs() const { return m_tabs; }
    RestitutionDiffusionPanel* diffusionPanel() const { return m_diffusion; }
    CompartmentTreeWidget* compartmentTree() const { return m_tree; }
    MessagePanel* messagePanel() const { return m_messages; }
    DeliveryOptionsPanel* deliveryOptionsPanel() const { return m_publication; }

public slots:
    void refreshClientDB() override;

private:
    // Working copy with the same role as the campaign's, without an authentication mode being
    // edited.
    KS::ActionLaunchRestitutionConfig m_config;
    QTabWidget* m_tabs;
    CompartmentTreeWidget* m_tree;
    RestitutionDiffusionPanel* m_diffusion;
    MessagePanel* m_messages;
    DeliveryOptionsPanel* m_publication;
};

} // namespace KSUI
