#pragma once

#include "app/shell/shell_pages.h"

#include <QPointer>

class QListWidget;
class QListWidgetItem;

namespace KSUI {

class ConversationPopupFrame;
class HorizontalPaddingComboBox;

// The logged-in user's replies to the publications of one project, one card
// per entity in the colours of its validation state; a double click opens the
// entity's conversation.
class HistoryPage : public HistoryPageBase
{
    Q_OBJECT
public:
    explicit HistoryPage(QWidget* parent = nullptr);

    // Selects the project in the combo; a shown page builds at once, a hidden
    // one when the switch to it refreshes it.
    void setProject(KS::CKsProject* project) override;
    void hideConversation() override;
    void refresh(bool fromServer) override;

    // Rebuilds the cards from the server's answers. A call made while a build
    // waits for the server runs once that build ends, never inside it.
    void buildHistory();

    KS::CKsProject* currentProject() const { return m_project; }
    HorizontalPaddingComboBox* projectCombo() const { return m_projects; }
    QListWidget* historyList() const { return m_list; }
    ConversationPopupFrame* conversation() const { return m_conversation; }
    int buildCount() const { return m_builds; }

public slots:
    void onItemDoubleClicked(QListWidgetItem* item);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillProjectCombo();
    // Without a row for the current project: it is dropped when `dropMissing`.
    void selectProjectInCombo(bool dropMissing);
    void onProjectChosen(int row);
    void buildOnce();

    QPointer<KS::CKsProject> m_project;
    ConversationPopupFrame* m_conversation = nullptr;
    HorizontalPaddingComboBox* m_projects = nullptr;
    QListWidget* m_list = nullptr;
    bool m_building = false;
    bool m_buildAgain = false;
    int m_builds = 0;
};

} // namespace KSUI
