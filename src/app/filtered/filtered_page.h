#pragma once

#include "model/project/ks_project.h"
#include "ui/kit/base_page.h"

#include <QPointer>

class QPushButton;

namespace KSUI {

class HorizontalPaddingComboBox;
class TreeWidget;

// A manager page organised by project, then by model: a project chooser, a
// tree whose rows the derived page builds for the current project, and
// buttons to the project's messages, actions and templates.
class FilteredPage : public BasePage
{
    Q_OBJECT
public:
    FilteredPage(const QString& caption, QWidget* parent = nullptr);

    void setProject(KS::CKsProject* project);
    void setFocusModelId(qint64 modelId) { m_focusModelId = modelId; }
    qint64 focusModelId() const { return m_focusModelId; }
    KS::CKsProject* currentProject() const { return m_project.data(); }

    // Rebuilds the chooser from the cached projects.
    void fillProjects();
    // Chooses the project of the id; "Select project" and no project when unknown.
    void selectProject(qint64 id);
    void refresh(bool force) override;

    HorizontalPaddingComboBox* projectCombo() const { return m_combo; }
    TreeWidget* tree() const { return m_tree; }
    QPushButton* collapseButton() const { return m_collapse; }
    QPushButton* messagesButton() const { return m_messages; }
    QPushButton* actionsButton() const { return m_actions; }
    QPushButton* templatesButton() const { return m_templates; }

signals:
    void shouldGoToTemplates(KS::CKsProject* project);
    void shouldGoToMessages(KS::CKsProject* project, qint64 modelId);
    void shouldGoToActions(KS::CKsProject* project, qint64 modelId);

protected:
    // Builds the tree rows of the current project: with replace, in an emptied
    // tree with the models at the top; else as one more project group.
    virtual void fillForModel(bool force, bool replace) = 0;
    void setCurrentProject(KS::CKsProject* project) { m_project = project; }
    qint64 m_focusModelId = 0;

private:
    void onProjectActivated(int index);

    HorizontalPaddingComboBox* m_combo = nullptr;
    TreeWidget* m_tree = nullptr;
    QPushButton* m_collapse = nullptr;
    QPushButton* m_messages = nullptr;
    QPushButton* m_actions = nullptr;
    QPushButton* m_templates = nullptr;
    // Held by the cache, which deletes projects a newer list no longer has.
    QPointer<KS::CKsProject> m_project;
};

} // namespace KSUI
