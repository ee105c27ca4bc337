#pragma once

#include "app/dialogs/logon_dialogs.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;

namespace KS {
class CKsAction;
class CKsMessage;
class CKsModel;
class CKsProject;
} // namespace KS

namespace KSUI {

class MessageLineEdit;
class RichTextEdit;

// Edits one e-mail message of a model: type, name, recipients, subject and the
// rich-text body, with variable menus on the text fields. One object serves one
// call of one mode: into a message object, on the server, or a follow-up.
class MessageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MessageDialog(QWidget* parent = nullptr);

    // A new message, returned to the caller (who owns it) as a copy of the
    // chosen default follow-up message with the edits; null when cancelled or
    // when the model has no follow-up message.
    KS::CKsMessage* followUp(const KS::CKsModel* model, int count);
    bool attachQst() const;

    RichTextEdit* richTextEdit() const { return m_editor; }
    QDialogButtonBox* buttonBox() const { return m_buttons; }
    // The entries a field's context menu offers, for the field that asks.
    void addVariableEntries(QMenu* menu, QObject* source, const std::function<void(QString)>& insert);

public slots:
    // Into the given object; true when accepted.
    bool insert(KS::CKsMessage* message, const KS::CKsModel* model = nullptr,
                const KS::CKsAction* action = nullptr);
    // On the server, into a model of the project; 1 when accepted and saved.
    int insert(KS::CKsProject& project, const KS::CKsModel* model = nullptr);
    // The given object; true when accepted. Pass an object of the caller's own:
    // one deleted during the modal loop is left alone and the user is told.
    bool edit(KS::CKsMessage* message, const KS::CKsModel* model = nullptr,
              const KS::CKsAction* action = nullptr);
    // On the server; the message changes only when the server took the change.
    // 1 when accepted and saved.
    int edit(const KS::CKsModel& model, KS::CKsMessage* message);

private slots:
    void typeChanged(int unused = 0);
    void autoToChanged();
    void showMenu(QMenu* menu, QPoint globalPos, std::function<void(QString)> insert);
    void onMessageIndexChanged(int index);

private:
    void buildForm();
    void applyType(int type);
    void storeToMessage(KS::CKsMessage* message, int type) const;
    void useDefaultMessages(int type);
    // False, after saying so, when the message's body is too long to edit.
    static bool acceptsBody(const KS::CKsMessage& message);
    void loadFields(const KS::CKsMessage& message);
    int currentType() const;
    void updateInsertButton();

    // A message is edited for the logon it was read under, and sent with it or not at all.
    LogonScope m_logon;
    // Guarded: a refresh during the modal loop may delete the cached objects.
    QPointer<const KS::CKsModel> m_model;
    QPointer<const KS::CKsAction> m_action;
    RichTextEdit* m_editor = nullptr;
    // Copies of the model's messages, owned by the dialog.
    QList<KS::CKsMessage*> m_defaultMessages;
    int m_defaultIndex = 0;
    QCheckBox* m_attachQst = nullptr;
    bool m_followUp = false;

    QGridLayout* m_grid = nullptr;
    QLabel* m_publicationLabel = nullptr;
    QComboBox* m_publicationCombo = nullptr;
    QLabel* m_typeLabel = nullptr;
    QComboBox* m_typeCombo = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_toCombo = nullptr;
    MessageLineEdit* m_toEdit = nullptr;
    QComboBox* m_ccCombo = nullptr;
    MessageLineEdit* m_ccEdit = nullptr;
    QComboBox* m_bccCombo = nullptr;
    MessageLineEdit* m_bccEdit = nullptr;
    MessageLineEdit* m_replyToEdit = nullptr;
    MessageLineEdit* m_subjectEdit = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace KSUI
