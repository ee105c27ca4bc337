#pragma once

#include "admin/templates/model_card_pane.h"
#include "app/dialogs/logon_dialogs.h"
#include "model/action/ks_action.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;

namespace KS {
class CKsPublication;
} // namespace KS

namespace KSUI {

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
    // The logon the card was read under: its duplicate and delete go to that server only.
    const LogonScope m_logon;
    QPushButton* m_run = nullptr;
    QLabel* m_editText = nullptr;
    QLabel* m_execText = nullptr;
};

// The actions pane of the templates page: the cards of one model's actions, a
// name filter, a switch that reveals hidden actions and a create button.
class ActionsListWidget : public ModelCardPane
{
    Q_OBJECT
public:
    explicit ActionsListWidget(QWidget* parent = nullptr);

    void refreshActions(bool force, bool evenIfBusy) { refreshCards(force, evenIfBusy); }

    QCheckBox* hiddenSwitch() const { return m_hidden; }
    ActionWidget* cardAt(int row) const;

public slots:
    void onAddAction();
    void onFilter(const QString& text) override;
    void onActionListUpdated() { rebuildCards(); }
    void onNewPublication();

signals:
    void shouldGoToActionPreview(KS::CKsAction* action, qint64 statusId);
    void shouldGoToReplies(KS::CKsPublication* campaign);
    void shouldGoToRestitution(KS::CKsPublication* restitution);

protected:
    void watchModel(KS::CKsModel* model) override;
    bool hasItems(const KS::CKsModel& model) const override;
    void pullItems(KS::DataVault& vault, KS::CKsModel* model, bool force) override;
    KS::PulledList pulledList() const override { return KS::PulledList::Actions; }
    void addCards(KS::CKsModel& model) override;
    // A rebuild also hides the hidden actions again.
    void rebuildCards() override;

private:
    void connectCard(ActionWidget* card);

    QCheckBox* m_hidden = nullptr;
};

} // namespace KSUI
