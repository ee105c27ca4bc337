/*
 * Leads the side panel's switch and delete button from the user's click to the server and back.
 * Each command copies the publication's identity, asks for confirmation, runs the matching server
 * command, then either corrects the switch or returns what the page must do next. The order
 * matters because boxes and commands run local loops in which the publication may disappear.
 */
#include "pages/publications/publication_panel_commands.h"

#include "core/ui/message_box.h"
#include "model/model/ks_model.h"
#include "model/publication/ks_publication.h"
#include "pages/publications/publication_commands.h"
#include "pages/publications/publication_right_panel.h"

#include <QPointer>

#include <utility>

namespace KSUI {

// The panel is borrowed and is used again after the commands have waited, so it must outlive them.
PublicationPanelCommands::PublicationPanelCommands(PublicationRightPanel* panel, Setup setup)
    : m_panel(panel), m_setup(std::move(setup))
{
}

bool PublicationPanelCommands::confirmed(const QString& title, const QString& text, QWidget* page) const
{
    Question question;
    question.text = text;
    question.title = title;
    question.defaultNo = true;
    question.yes = m_setup.yes;
    question.no = m_setup.no;
    return ask(page, question) == QMessageBox::Yes;
}

PublicationPanelCommands::Then PublicationPanelCommands::changeState(KS::CKsPublication* publication,
                                                                     bool open, QWidget* page)
{
    if (!publication)
        return Then::Nothing;
    // Taken now: the publication may leave the cache while the commands run.
    const KS::KsPublicationId id = publication->publicationId();
    const bool restitution = publication->restitution;
    // Handed to close(), which accepts a model that has gone null while the question was open.
    QPointer<KS::CKsModel> model = publication->model();
    // A change the server accepted goes into the cached copy until the next
    // list, so that Delete, offered for closed publications only, follows it.
    QPointer<KS::CKsPublication> guarded(publication);
    using PublicationCommands::State;
    State state;
    if (open) {
        if (!confirmed(m_setup.reopenTitle, m_setup.reopenText, page)) {
            // The click has already moved the switch, so declining must put it back.
            m_panel->setCampaignOpened(false);
            return Then::Nothing;
        }
        state = PublicationCommands::reopen(id, restitution, page);
        // Status 0 is open and 1 is closed. The copy is written only if it survived the command.
        if (state == State::Opened && guarded)
            guarded->status = 0;
    } else {
        if (!confirmed(m_setup.closeTitle, m_setup.closeText, page)) {
            m_panel->setCampaignOpened(true);
            return Then::Nothing;
        }
        state = PublicationCommands::close(model, id, restitution, page, m_setup.chooseClosingMessage);
        if (state == State::Closed && guarded)
            guarded->status = 1;
        // Leaves before the switch is touched: the reload will redraw it.
        if (state == State::Closed && m_setup.reloadWhenClosed)
            return Then::Reload;
    }
    // What the server keeps is known only after a reload.
    if (state == State::Unknown)
        return Then::Reload;
    // A refused reopening returns Closed, so the switch falls back. The status must be written
    // before this call, which reads it to show or hide Delete.
    m_panel->setCampaignOpened(state == State::Opened);
    return Then::Nothing;
}

PublicationPanelCommands::Then PublicationPanelCommands::remove(KS::CKsPublication* publication,
                                                                QWidget* page)
{
    if (!publication)
        return Then::Nothing;
    // Copied before two questions are asked, each with its own local loop.
    const KS::KsPublicationId id = publication->publicationId();
    const bool restitution = publication->restitution;
    if (!confirmed(m_setup.deleteTitle, m_setup.deleteText, page))
        return Then::Nothing;
    Question history;
    history.text = m_setup.historyText;
    history.title = m_setup.historyTitle;
    history.defaultNo = true;
    history.withCancel = m_setup.historyMayCancel;
    history.yes = m_setup.yes;
    history.no = m_setup.no;
    history.cancel = m_setup.cancel;
    // Yes deletes the history too, No keeps it, Cancel gives up the whole deletion.
    const QMessageBox::StandardButton answer = ask(page, history);
    if (answer == QMessageBox::Cancel)
        return Then::Nothing;
    if (!PublicationCommands::remove(id, answer == QMessageBox::Yes, restitution, page))
        return Then::Nothing;
    // The publication no longer exists on the server, so its page has nothing left to show.
    return Then::GoBack;
}

} // namespace KSUI
