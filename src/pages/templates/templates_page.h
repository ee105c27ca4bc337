/*
 * Keeps a page's current project and model beside the widgets that present them. Overrides of
 * TemplatesPageBase let outside code set the project, choose a model, switch the pane and ask for
 * a refresh, while private slots take in list updates, failed pulls and clicks. Both current
 * objects are held through QPointer, so neither is owned by it and each reads as null once
 * destroyed. State kept by numeric id does not depend on those objects staying alive.
 */
#pragma once

#include "app/shell/shell_pages.h"
#include "model/vault/pulled_list.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace KSUI {

class ActionsListWidget;
class CtrlAwarePushButton;
class EmptyAwareListWidget;
class TemplateWidget;
class TriggersListWidget;

// The models of one project as cards and, for the chosen model, its actions,
// messages or triggers in a switchable pane.
class TemplatesPage : public TemplatesPageBase
{
    Q_OBJECT
public:
    explicit TemplatesPage(QWidget* parent = nullptr);

    void setCurrentProject(KS::CKsProject* project) override;
    void selectModel(qint64 modelId, bool evenIfBusy) override;
    void showActionsPane() override;
    void showMessagesPane() override;
    void showTriggersPane() override;
    void refresh(bool force) override;

    QComboBox* projectCombo() const { return m_combo; }
    EmptyAwareListWidget* templateList() const { return m_list; }
    QLineEdit* filterEdit() const { return m_filter; }
    QLabel* titleLabel() const { return m_title; }
    // Defined out of line because CtrlAwarePushButton is only forward-declared here: turning its
    // pointer into a QPushButton* needs the full class.
    QPushButton* importButton() const;
    QPushButton* expandButton() const { return m_expand; }
    QStackedWidget* panes() const { return m_stack; }
    ActionsListWidget* actionsList() const { return m_actions; }
    TriggersListWidget* triggersList() const { return m_triggers; }
    // Returns m_messagesContent, not the m_messages widget declared beside it.
    QWidget* messagesPane() const { return m_messagesContent; }
    TemplateWidget* cardAt(int row) const;
    // Null when no model is set or the model has been deleted, so callers must check.
    KS::CKsModel* currentModel() const { return m_currentModel; }
    void applyFilter(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void onProjectIndexChanged(int index);
    void onProjectListUpdated();
    void onModelListUpdated(bool pullModels);
    void onPullFailed(KS::PulledList list, QObject* parent, const QString& unreadText);
    void onProjectAboutToBeDeleted();
    void onExpandBtnClicked();
    void onAddTemplateClicked();
    void onTemplateClicked(QListWidgetItem* item);
    void onTemplateDoubleClicked(QListWidgetItem* item);
    void onShouldRefreshModelsList(bool newModelCreated);
    void readUnread();

private:
    void setExpandedState(bool expanded);
    void selectProjectInCombo(qint64 projectId);
    void selectFirstModel(bool force, bool evenIfBusy);
    void watchProject(KS::CKsProject* project);
    void clearTemplates();
    void clearPanes();
    void setMessagesModel(KS::CKsModel* model);
    void updatePaneButtons();

    QPointer<KS::CKsProject> m_current;
    QPointer<KS::CKsModel> m_currentModel;
    QSet<qint64> m_knownModelIds;
    // Reading an absent project with value() yields 0, while operator[] would also insert that
    // entry.
    QHash<qint64, qint64> m_lastModelByProject;
    // The raw widget pointers start null, and the inline accessors return them unchecked.
    QComboBox* m_combo = nullptr;
    QLineEdit* m_filter = nullptr;
    QPushButton* m_expand = nullptr;
    EmptyAwareListWidget* m_list = nullptr;
    CtrlAwarePushButton* m_import = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_paneButtons[3] = {nullptr, nullptr, nullptr};
    QStackedWidget* m_stack = nullptr;
    ActionsListWidget* m_actions = nullptr;
    QWidget* m_messages = nullptr;
    QVBoxLayout* m_messagesLayout = nullptr;
    QWidget* m_messagesContent = nullptr;
    TriggersListWidget* m_triggers = nullptr;
    bool m_expanded = true;
    bool m_selectNewModel = false;
    // Refreshes begun, and their count when the page was last shown.
    int m_reads = 0;
    // Equal to m_reads, say 4 and 4, while no refresh has begun since the page was last shown; 5
    // against 4 means one has.
    int m_readsAtShow = 0;
};

} // namespace KSUI
