#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QComboBox;
class QDialogButtonBox;
class QRadioButton;

namespace KS {
class CKsAction;
class CKsModel;
} // namespace KS

namespace KSUI {

// "New Action": the type of a new action of a model.
class CDlgSelectAction : public QDialog
{
    Q_OBJECT
public:
    CDlgSelectAction(KS::CKsModel* model, QWidget* parent = nullptr);

    // The ticked type after Ok; -1 on Cancel or when nothing is ticked.
    static int selectActionType(KS::CKsModel* model, QWidget* parent);
    int selectedType() const;
    // The button of a type, null for a type not offered at all.
    QRadioButton* button(int type) const;

private:
    QList<QRadioButton*> m_buttons; // in the order of kTypes
};

// "New Trigger": the type of a new trigger.
class CDlgSelectTrigger : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgSelectTrigger(QWidget* parent = nullptr);

    static int selectTriggerType(QWidget* parent);
    int selectedType() const;
    QRadioButton* button(int type) const { return m_buttons.value(type); }

private:
    QList<QRadioButton*> m_buttons;
};

// One action out of the caller's list.
class SelectLaunchActionDialog : public QDialog
{
    Q_OBJECT
public:
    SelectLaunchActionDialog(const QList<KS::CKsAction*>& actions, QWidget* parent = nullptr);

    // Null once a refresh deleted the chosen action.
    KS::CKsAction* selectedAction() const { return m_selected.data(); }
    QComboBox* actionCombo() const { return m_actionCombo; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }

private:
    QComboBox* m_actionCombo;
    QDialogButtonBox* m_buttonBox;
    QList<KS::CKsAction*> m_actions;
    QPointer<KS::CKsAction> m_selected;
};

} // namespace KSUI
