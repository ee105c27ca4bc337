#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;

namespace KS {
class ActionLaunchPublicationConfig;
class CKsAction;
} // namespace KS

namespace KSUI {

// How a launched questionnaire is delivered and answered: the HTTP options
// and the descending synchronisation, as bits of the publication flags. The
// restitution launch has no data submission and no synchronisation before
// submission.
class DeliveryOptionsPanel : public QWidget
{
    Q_OBJECT
public:
    enum Flag : quint32
    {
        HttpCheck = 0x1,
        HttpDelivery = 0x2,
        HttpSubmission = 0x8,
        DescendingSync = 0x10,
        MailFallback = 0x20,
        SyncOnOpening = 0x40,
        SyncBeforeSubmission = 0x80,
        FullSync = 0x100
    };

    DeliveryOptionsPanel(bool campaign, QWidget* parent = nullptr);

    // Shows the configuration's flags and the action's synchronisation choice;
    // the widgets then write the flags back at every change.
    void load(KS::ActionLaunchPublicationConfig* config, const KS::CKsAction* action);
    // The flags the widgets show.
    quint32 flags() const;
    // 0 for the action itself, else the chosen launch action.
    qint64 syncActionId() const;

    QGroupBox* httpCheckBox() const { return m_httpCheck; }
    QGroupBox* httpDeliveryBox() const { return m_httpDelivery; }
    QGroupBox* httpSubmissionBox() const { return m_httpSubmission; }
    QGroupBox* descendingBox() const { return m_descending; }
    QCheckBox* mailFallbackBox() const { return m_mailFallback; }
    QCheckBox* syncOnOpeningBox() const { return m_syncOnOpening; }
    QCheckBox* syncBeforeSubmissionBox() const { return m_syncBeforeSubmission; }
    QCheckBox* fullSyncBox() const { return m_fullSync; }
    QRadioButton* useThisActionButton() const { return m_useThis; }
    QRadioButton* useOtherActionButton() const { return m_useOther; }
    QComboBox* syncActionCombo() const { return m_syncAction; }

signals:
    void flagsChanged();

private:
    QGroupBox* m_httpCheck;
    QGroupBox* m_httpDelivery;
    QGroupBox* m_httpSubmission = nullptr;
    QGroupBox* m_descending;
    QCheckBox* m_mailFallback = nullptr;
    QCheckBox* m_syncOnOpening;
    QCheckBox* m_syncBeforeSubmission = nullptr;
    QCheckBox* m_fullSync;
    QButtonGroup* m_syncGroup;
    QRadioButton* m_useThis;
    QRadioButton* m_useOther;
    QComboBox* m_syncAction;
};

} // namespace KSUI
