#pragma once

#include "admin/templates/model_card_pane.h"
#include "app/dialogs/logon_dialogs.h"
#include "model/trigger/ks_trigger.h"

#include <QPointer>

class QLabel;
class QMenu;

namespace KSUI {

class StyledCheckBox;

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
    // The logon the card was read under: its switch and delete go to that server only.
    const LogonScope m_logon;
    QLabel* m_editText = nullptr;
    QLabel* m_execText = nullptr;
    StyledCheckBox* m_switch = nullptr;
};

// The triggers pane of the templates page.
class TriggersListWidget : public ModelCardPane
{
    Q_OBJECT
public:
    explicit TriggersListWidget(QWidget* parent = nullptr);

    void refreshTriggers(bool force, bool evenIfBusy) { refreshCards(force, evenIfBusy); }
    TriggerWidget* cardAt(int row) const;

public slots:
    void onAddTrigger();
    void onTriggerListUpdated() { rebuildCards(); }

protected:
    void watchModel(KS::CKsModel* model) override;
    bool hasItems(const KS::CKsModel& model) const override;
    void pullItems(KS::DataVault& vault, KS::CKsModel* model, bool force) override;
    KS::PulledList pulledList() const override { return KS::PulledList::Triggers; }
    void addCards(KS::CKsModel& model) override;
};

} // namespace KSUI
