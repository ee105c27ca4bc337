#pragma once

#include "actions/launch/kernel_panel.h"

class QCheckBox;
class QListView;
class QStandardItemModel;

namespace KS {
class ActionLaunchCampaignConfig;
class CKsActionLaunchCampaign;
} // namespace KS

namespace KSUI {

class ModelNameLineEdit;
class StatementDateRow;

// The "Diffusion" tab of a campaign launch: the kernel, the questionnaire's
// file name, the statement date, and the additional validation and
// visualisation axes taken from the model's root axes that are not diffusion axes.
class CampaignDiffusionPanel : public KernelPanel
{
    Q_OBJECT
public:
    CampaignDiffusionPanel(const KS::CKsActionLaunchCampaign* action, KS::ActionLaunchCampaignConfig* config,
                           QWidget* parent = nullptr);

    bool checkValidity();
    void refreshFromClientDB() override;
    void onDiffusionAxisClicked(const QModelIndex& index) override;

    ModelNameLineEdit* fileNameEdit() const { return m_fileName; }
    StatementDateRow* statementDate() const { return m_date; }
    QListView* visualisationView() const { return m_visualisationView; }
    QListView* validationView() const { return m_validationView; }
    QStandardItemModel* visualisationModel() const { return m_visualisation; }
    QStandardItemModel* validationModel() const { return m_validation; }
    QCheckBox* blockingBox() const { return m_blocking; }

public slots:
    void insertVariable(const QString& variable);
    QStringList visibleAxis();

protected:
    void resizeEvent(QResizeEvent*) override {}

private:
    QStringList rootAxes() const;
    void fillAxisList(QStandardItemModel* model, const QStringList& stored, bool visualisation);
    void onAxisListClicked(QStandardItemModel* clicked, QStandardItemModel* other, QStringList& stored,
                           const QModelIndex& index);

    KS::ActionLaunchCampaignConfig* m_config;
    StatementDateRow* m_date;
    ModelNameLineEdit* m_fileName;
    QListView* m_visualisationView;
    QListView* m_validationView;
    QStandardItemModel* m_visualisation;
    QStandardItemModel* m_validation;
    QCheckBox* m_blocking;
};

} // namespace KSUI
