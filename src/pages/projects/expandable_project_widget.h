#pragma once

#include "model/publication/ks_publication.h"
#include "model/vault/pulled_list.h"

#include <QFrame>
#include <QPointer>
#include <QSet>

class QListWidgetItem;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QHBoxLayout;

namespace KS {
class CKsModel;
class CKsProject;
class DataVault;
} // namespace KS

namespace KSUI {

class ProjectTableModel;
class WaitingSpinnerWidget;

// One wide project card of the projects page: picture and name, the table of
// every publication of the project, Messages, Actions and Templates.
class ExpandableProjectWidget : public QFrame
{
    Q_OBJECT
public:
    ExpandableProjectWidget(KS::DataVault* vault, KS::CKsProject* project, QListWidgetItem* item);

    KS::CKsProject* project() const { return m_project; }
    ProjectTableModel* tableModel() const { return m_model; }
    QTableView* table() const { return m_table; }
    QPushButton* expandButton() const { return m_expand; }
    QPushButton* messagesButton() const { return m_messages; }
    QPushButton* actionsButton() const { return m_actions; }
    QPushButton* templatesButton() const { return m_templates; }
    bool isExpanded() const { return m_expanded; }
    bool isLoading() const { return !m_awaited.isEmpty(); }
    WaitingSpinnerWidget* spinner() const { return m_spinner; }

signals:
    void shouldGoToTemplates(KS::CKsProject* project);
    void shouldGoToMessages(KS::CKsProject* project, qint64 modelId);
    void shouldGoToActions(KS::CKsProject* project, qint64 modelId);
    void shouldGoToReplies(KS::CKsPublication* campaign);
    void shouldGoToRestitution(KS::CKsPublication* restitution);
    void removeProjectFromList(QListWidgetItem* item);

public slots:
    void expand();
    void onTableDoubleClicked(const QModelIndex& index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onModelListUpdated(bool pullModels);
    void onProjectAboutToBeDeleted();
    void onModelPublicationsLoaded();
    void onPullFailed(KS::PulledList list, QObject* parent);

private:
    void forgetAwaited();
    // The model's publications came, or will not: the table shows once none is awaited.
    void endWait(KS::CKsModel* model);
    qint64 selectedModelId() const;
    // The card's height with every row shown, before the collapsed height's floor.
    int rowsHeight() const;
    void updateExpandButton();

    KS::DataVault* m_vault;
    QPointer<KS::CKsProject> m_project;
    QSet<KS::CKsModel*> m_awaited;
    ProjectTableModel* m_model = nullptr;
    bool m_expanded = false;
    QListWidgetItem* m_item;
    QHBoxLayout* m_mainLayout = nullptr;
    QVBoxLayout* m_centerLayout = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_expand = nullptr;
    QPushButton* m_messages = nullptr;
    QPushButton* m_actions = nullptr;
    QPushButton* m_templates = nullptr;
    WaitingSpinnerWidget* m_spinner = nullptr;
};

} // namespace KSUI
