#pragma once

#include <QtGlobal>

class QWidget;

namespace KS {
class CKsPublication;
} // namespace KS

namespace KSUI {

class PublicationRightPanel;
class RepliesProxyTableModel;

// The replies page's commands on the checked entities of its publication.
// Each reads what it sends before its first exchange, reports its own
// failures and says what the page does next; texts are the page's.
class RepliesCommands
{
public:
    enum class Then
    {
        Nothing,
        Refresh, // the list again, from the server
        Reload   // the list again, shown as a refresh of the page
    };

    RepliesCommands(RepliesProxyTableModel* proxy, PublicationRightPanel* panel, QWidget* page);

    // Integrates the checked entities' replies not integrated yet, with the
    // model's integration action (the user picks one of several).
    void integrate(KS::CKsPublication* publication);
    // Sends a follow-up message, written in the message dialog, to the checked entities.
    Then followUp(KS::CKsPublication* publication);
    // Validates or invalidates the latest answers of the checked entities.
    Then validate();
    // Clears every validation of the publication, once confirmed.
    Then clearValidations(KS::CKsPublication* publication);

private:
    void showActionLog(qint64 executionId);

    RepliesProxyTableModel* m_proxy;
    PublicationRightPanel* m_panel;
    QWidget* m_page;
};

} // namespace KSUI
