#pragma once

#include "model/action/sequence_entry.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QRadioButton;
class QToolButton;

namespace KS {
class CKsAction;
class CKsModel;
} // namespace KS

namespace KSUI {

// "Configure Entry": the run parameters of one step of a sequence (message,
// signing, encryption, automatic choice of replies), only those its action
// type uses. Works on a copy; the caller takes entry() after an accepted exec.
class SequenceEntryParamsEditDialog : public QDialog
{
    Q_OBJECT
public:
    SequenceEntryParamsEditDialog(const KS::SequenceEntry& entry, KS::CKsModel* model,
                                  QWidget* parent = nullptr);

    const KS::SequenceEntry& entry() const { return m_entry; }

    QComboBox* messageCombo() const { return m_messageCombo; }
    QToolButton* messageButton() const { return m_messageBtn; }
    QCheckBox* doSignBox() const { return m_doSign; }
    QCheckBox* doCryptBox() const { return m_doCrypt; }
    QGroupBox* autoSelectGroup() const { return m_autoSelect; }
    QRadioButton* noAnswerRadio() const { return m_noAnswer; }
    QRadioButton* pendingRadio() const { return m_pending; }
    QRadioButton* invalidatedRadio() const { return m_invalidated; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }

private:
    void updateParamVisibility();
    void onEditMessage();
    void store();

    KS::SequenceEntry m_entry;
    // Guarded: a refresh while the dialog is open may replace them.
    QPointer<KS::CKsModel> m_model;
    QPointer<KS::CKsAction> m_action;
    QComboBox* m_messageCombo;
    QToolButton* m_messageBtn;
    QCheckBox* m_doSign;
    QCheckBox* m_doCrypt;
    QGroupBox* m_autoSelect;
    QRadioButton* m_noAnswer;
    QRadioButton* m_pending;
    QRadioButton* m_invalidated;
    QDialogButtonBox* m_buttonBox;
};

// The message object behind a message combo item (user role), or null.
KS::CKsMessage* messageOfItem(const QComboBox* combo, int index);
void setMessageOfItem(QComboBox* combo, int index, KS::CKsMessage* message);

} // namespace KSUI
