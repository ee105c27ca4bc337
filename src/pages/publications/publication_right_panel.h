#pragma once

#include "model/publication/ks_publication.h"

#include <QFrame>
#include <QPointer>

class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace KSUI {

class PublicationChartView;
class StyledCheckBox;

// The side panel of the replies and sent-restitutions pages: chart, dates,
// state and the publication's commands. It shows state and raises signals; the
// page runs the commands, its switch and delete button through
// PublicationPanelCommands.
class PublicationRightPanel : public QFrame
{
    Q_OBJECT
public:
    PublicationRightPanel(bool restitution, QWidget* parent = nullptr);

    void setPublication(KS::CKsPublication* publication, const QString& lastIntegrationDate);
    void setCampaignOpened(bool opened);
    void setIntegrateRepliesEnabled(bool enabled);
    void setSelectedEntityCount(int count);
    void refreshChart();
    void setDeleteButtonVisible(bool visible);
    // While the page reads the publication's replies: no value it has not read
    // shows, and the commands that act on them wait. Ending it shows the values
    // set meanwhile.
    void setWaiting(bool waiting);
    bool isWaiting() const { return m_waiting; }

    KS::CKsPublication* publication() const { return m_publication; }
    PublicationChartView* chartView() const { return m_chart; }
    StyledCheckBox* statusSwitch() const { return m_status; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QLabel* lastPublicationLabel() const { return m_lastPublication; }
    QLabel* lastIntegrationLabel() const { return m_lastIntegration; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* actionsButton() const { return m_actions; }
    QPushButton* publicationsButton() const { return m_publications; }
    QPushButton* integrateButton() const { return m_integrate; }
    QGroupBox* actionGroup() const { return m_group; }

signals:
    void actionsBtnClicked();
    void publicationsBtnClicked();
    void integrateRepliesBtnClicked();
    void followUpBtnClicked();
    void validateBtnClicked();
    void statusCheckBoxClicked(bool checked);
    void deleteButtonClicked();

private:
    QPushButton* panelButton(const QString& icon, const QString& text);
    bool deletable() const;

    bool m_restitution;
    bool m_waiting = false;
    QString m_lastIntegrationText;
    QPointer<KS::CKsPublication> m_publication;
    QVBoxLayout* m_layout = nullptr;
    PublicationChartView* m_chart = nullptr;
    QLabel* m_lastPublication = nullptr;
    QLabel* m_lastIntegration = nullptr;
    QGroupBox* m_group = nullptr;
    QPushButton* m_integrate = nullptr;
    QPushButton* m_followUp = nullptr;
    QPushButton* m_validate = nullptr;
    QPushButton* m_actions = nullptr;
    QPushButton* m_publications = nullptr;
    StyledCheckBox* m_status = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace KSUI
