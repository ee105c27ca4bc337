#pragma once

#include "actions/kernel/diffusion_panel.h"

class QListView;
class QStandardItemModel;

namespace KS {
class ActionLaunchCampaignConfig;
class CKsActionLaunchCampaign;
} // namespace KS

namespace KSUI {

// The "Diffusion" tab of a campaign launch: the kernel, the questionnaire's
// file name, the statement date, and the additional validation and
// visualisation axes taken from the model's root axes that are not diffusion axes.
class CampaignDiffusionPanel : public DiffusionPanel
{
    Q_OBJECT
public:
    CampaignDiffusionPanel(const KS::CKsActionLaunchCampaign* action, KS::ActionLaunchCampaignConfig* config,
                           QWidget* parent = nullptr);

    void onDiffusionAxisClicked(const QModelIndex& index) override;

    QListView* visualisationView() const { return m_visualisationView; }
    QListView* validationView() const { return m_validationView; }
    QStandardItemModel* visualisationModel() const { return m_visualisation; }
    QStandardItemModel* validationModel() const { return m_validation; }

private:
    void fillAxisList(QStandardItemModel* model, const QStringList& stored, bool visualisation);
    void onAxisListClicked(QStandardItemModel* clicked, QStandardItemModel* other, QStringList& stored,
                           const QModelIndex& index);

    KS::ActionLaunchCampaignConfig* m_config;
    QListView* m_visualisationView;
    QListView* m_validationView;
    QStandardItemModel* m_visualisation;
    QStandardItemModel* m_validation;
};

} // namespace KSUI
