#pragma once

#include <QFrame>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace KS {
class CKsAction;
class CKsModel;
class CKsProject;
class CKsPublication;
class DataVault;
} // namespace KS

namespace KSUI {

class EmptyAwareListWidget;
class WaitingSpinnerWidget;

// One action of a model: type, name, description, who edited and ran it last,
// a run button and a menu to run, edit, duplicate or delete it.
class ActionWidget : public QFrame
{
    Q_OBJECT
public:
    ActionWidget(KS::CKsAction* action, QWidget* parent = nullptr);

    KS::CKsAction* action() const { return m_action; }
    QPushButton* runButton() const { return m_run; }
    QLabel* editStampLabel() const { return m_editText; }
    QLabel* execStampLabel() const { return m_execText; }

    // The menu the card shows; built for the current user.
    QMenu* createMenu();

public slots:
    void onRunAction();
    void onEdit();
    void onDuplicate();
    void onDelete();

signals:
    void refreshRequest();
    void newPublication();
    void shouldGoToActionPreview(KS::CKsAction* action, qint64 statusId);
    void shouldGoToReplies(KS::CKsPublication* campaign);
    void shouldGoToRestitution(KS::CKsPublication* restitution);
    void startRunningAction();
    void finishRunningAction();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool runnable() const;

    QPointer<KS::CKsAction> m_action;
    QPushButton* m_run = nullptr;
    QLabel* m_typeName = nullptr;
    QLabel* m_editIcon = nullptr;
    QLabel* m_editText = nullptr;
    QLabel* m_execIcon = nullptr;
    QLabel* m_execText = nullptr;
};

// The actions pane of the templates page: the cards of one model's actions, a
// name filter, a switch that reveals hidden actions and a create button.
class ActionsListWidget : public QFrame
{
    Q_OBJECT
public:
    explicit ActionsListWidget(QWidget* parent = nullptr);

    void setProjectModel(KS::CKsProject* project, KS::CKsModel* model);
    void refreshActions(bool force, bool evenIfBusy);
    void clearList();
    void clearFilter();

    EmptyAwareListWidget* list() const { return m_list; }
    QCheckBox* hiddenSwitch() const { return m_hidden; }
    QLineEdit* filterEdit() const { return m_filter; }
    QPushButton* createButton() const { return m_create; }
    ActionWidget* cardAt(int row) const;

public slots:
    void onAddAction();
    void onFilter(const QString& text);
    void onProjectAboutToBeDeleted();
    void onModelAboutToBeDeleted();
    void onActionListUpdated();
    void onRefreshRequestedFromAction();
    void onNewPublication();

signals:
    void shouldGoToActionPreview(KS::CKsAction* action, qint64 statusId);
    void shouldGoToReplies(KS::CKsPublication* campaign);
    void shouldGoToRestitution(KS::CKsPublication* restitution);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void disconnectSources();

    QPointer<KS::CKsProject> m_project;
    QPointer<KS::CKsModel> m_model;
    EmptyAwareListWidget* m_list = nullptr;
    QPushButton* m_create = nullptr;
    QCheckBox* m_hidden = nullptr;
    QLineEdit* m_filter = nullptr;
    WaitingSpinnerWidget* m_spinner = nullptr;
};

// Shared by the action and trigger panes.
QString listFilterStyle();
// The list of cards the panes share: look, scrolling and messages.
void setUpCardList(EmptyAwareListWidget* list, const QString& style);
// Deletes the rows and, later, their cards: a card may still be running the
// handler that asked for the reload.
void clearCardList(EmptyAwareListWidget* list);
// "<b>label</b> login on date" with the login escaped; empty login reads "Answer".
QString stampText(const QString& pattern, const QString& login, const QDateTime& utc);

} // namespace KSUI
