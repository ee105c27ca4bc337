#pragma once

#include <QString>

class QWidget;

namespace KS {
class CKsPublication;
} // namespace KS

namespace KSUI {

class PublicationRightPanel;

// The state switch and the delete button of the publication side panel, for
// the page that hosts it. Each command asks first, with No as the default:
// neither can be undone from here. The page gives its own words.
class PublicationPanelCommands
{
public:
    struct Setup
    {
        QString reopenTitle, reopenText;
        QString closeTitle, closeText;
        QString deleteTitle, deleteText;
        QString historyTitle, historyText;
        QString yes, no, cancel;
        // The history question may stop the deletion.
        bool historyMayCancel = false;
        // Closing lets the user pick one of several closing messages.
        bool chooseClosingMessage = false;
        // A closed publication is shown by a reload rather than by the switch.
        bool reloadWhenClosed = false;
    };

    // What the page does after a command.
    enum class Then
    {
        Nothing,
        Reload,
        GoBack
    };

    PublicationPanelCommands(PublicationRightPanel* panel, Setup setup);

    // Reopens (`open`) or closes the publication; the switch shows what the
    // server keeps, or goes back when the user declines.
    Then changeState(KS::CKsPublication* publication, bool open, QWidget* page);
    // Deletes the publication, with or without its history.
    Then remove(KS::CKsPublication* publication, QWidget* page);

private:
    bool confirmed(const QString& title, const QString& text, QWidget* page) const;

    PublicationRightPanel* m_panel;
    Setup m_setup;
};

} // namespace KSUI
