/*
 * Two nested widgets edit one action that both receive through their constructors.
 * CreateMassUserEdit is the editor proper: it inherits the common fields and the applyChanges and
 * refreshClientDB entry points from BaseEditActionWidget, and holds a UserCreationTab for the
 * rest. The tab has its own calls for loading, checking, writing and refreshing, and reacts to the
 * choice of a table through onTableChange.
 */
#pragma once

#include "actions/base/base_edit_action_widget.h"
#include "model/message/ks_message.h"

#include <QWidget>

class QComboBox;
class QToolButton;

namespace KSUI {

class CopyPasteComboBox;
class TableDataButton;

// The source table of the accounts to create, its four columns and the welcome message.
class UserCreationTab : public QWidget
{
    Q_OBJECT
public:
    UserCreationTab(KS::CKsAction* action, QWidget* parent = nullptr);

    bool checkFields();
    bool applyToAction();
    void refreshTables();
    void loadFromAction();

    QComboBox* messageCombo() const { return m_messageCombo; }
    QToolButton* messageButton() const { return m_messageButton; }
    CopyPasteComboBox* tableCombo() const { return m_tableCombo; }
    TableDataButton* dataButton() const { return m_dataButton; }
    QComboBox* loginCombo() const { return m_login; }
    QComboBox* emailCombo() const { return m_email; }
    QComboBox* firstnameCombo() const { return m_firstname; }
    QComboBox* lastnameCombo() const { return m_lastname; }
    // Gives access to the member itself, not a copy: a change made through the reference changes
    // the tab's message, and the reference must not outlive the tab.
    KS::CKsMessage& ownMessage() { return m_ownMessage; }

public slots:
    void onTableChange(const QString& text);
    void onEditMessage();

private:
    KS::CKsAction* m_action;
    KS::CKsMessage m_ownMessage;
    QComboBox* m_messageCombo;
    QToolButton* m_messageButton;
    CopyPasteComboBox* m_tableCombo;
    TableDataButton* m_dataButton;
    QComboBox* m_login;
    QComboBox* m_email;
    QComboBox* m_firstname;
    QComboBox* m_lastname;
};

// The mass user creation action: the common fields and the creation form.
class CreateMassUserEdit : public BaseEditActionWidget
{
    Q_OBJECT
public:
    CreateMassUserEdit(KS::CKsAction* action, QWidget* parent = nullptr);

    bool applyChanges() override;
    UserCreationTab* tab() const { return m_tab; }

public slots:
    // Replaces the empty body of the base class.
    void refreshClientDB() override;

private:
    UserCreationTab* m_tab;
};

} // namespace KSUI
