#pragma once

#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace KS {
class CKsModel;
class CKsProject;
class CKsTrigger;
} // namespace KS

namespace KSUI {

class EmptyAwareListWidget;
class StyledCheckBox;
class WaitingSpinnerWidget;

// One trigger of a model: type, name, description, stamps and an on/off switch.
class TriggerWidget : public QFrame
{
    Q_OBJECT
public:
    TriggerWidget(KS::CKsTrigger* trigger, QWidget* parent = nullptr);

    KS::CKsTrigger* trigger() const { return m_trigger; }
    StyledCheckBox* activationSwitch() const { return m_switch; }
    QLabel* editStampLabel() const { return m_editText; }
    QLabel* execStampLabel() const { return m_execText; }
    QMenu* createMenu();

public slots:
    void onEdit();
    void onDelete();

signals:
    void refreshRequest();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void onActivationClicked(bool requested);

    QPointer<KS::CKsTrigger> m_trigger;
    QLabel* m_typeName = nullptr;
    QLabel* m_editIcon = nullptr;
    QLabel* m_editText = nullptr;
    QLabel* m_execIcon = nullptr;
    QLabel* m_execText = nullptr;
    StyledCheckBox* m_switch = nullptr;
};

// The triggers pane of the templates page.
class TriggersListWidget : public QFrame
{
    Q_OBJECT
public:
    explicit TriggersListWidget(QWidget* parent = nullptr);

    void setProjectModel(KS::CKsProject* project, KS::CKsModel* model);
    void refreshTriggers(bool force, bool evenIfBusy);
    void clearList();
    void clearFilter();

    EmptyAwareListWidget* list() const { return m_list; }
    QLineEdit* filterEdit() const { return m_filter; }
    QPushButton* createButton() const { return m_create; }
    TriggerWidget* cardAt(int row) const;

public slots:
    void onAddTrigger();
    void onFilter(const QString& text);
    void onProjectAboutToBeDeleted();
    void onModelAboutToBeDeleted();
    void onTriggerListUpdated();
    void onRefreshRequestedFromAction();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void disconnectSources();

    QPointer<KS::CKsProject> m_project;
    QPointer<KS::CKsModel> m_model;
    EmptyAwareListWidget* m_list = nullptr;
    QPushButton* m_create = nullptr;
    QLineEdit* m_filter = nullptr;
    WaitingSpinnerWidget* m_spinner = nullptr;
};

} // namespace KSUI
