/*
 * Keeps one list row per project of the vault and passes on what the user asks for in a card.
 * refresh() starts the work, and onProjectListUpdated() rebuilds the rows and applies the filter
 * again.
 */
#pragma once

#include "app/shell/shell_pages.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace KS {
class CKsProject;
class DataVault;
} // namespace KS

namespace KSUI {

class ExpandableProjectWidget;

// Every project of the user as a wide card with its publications, filtered by name.
class ProjectListPage : public ProjectListPageBase
{
    Q_OBJECT
public:
    explicit ProjectListPage(QWidget* parent = nullptr);

    void refresh(bool fromServer) override;
    void filterCards(const QString& text);

    QListWidget* cardList() const { return m_list; }
    QLineEdit* filterEdit() const { return m_filter; }
    QPushButton* createButton() const { return m_create; }
    // May return null, for example for a row whose card has not been made.
    ExpandableProjectWidget* cardAt(int row) const;

private slots:
    void onProjectListUpdated();
    void onRemoveProjectFromList(QListWidgetItem* item);

private:
    void removeAllCards();
    ExpandableProjectWidget* makeCard(KS::CKsProject* project, QListWidgetItem* item);
    void createProject();

    // Guarded, so it becomes null if the vault is destroyed; refresh() then looks for one again.
    QPointer<KS::DataVault> m_vault;
    QLabel* m_filterLabel = nullptr;
    QLineEdit* m_filter = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_create = nullptr;
};

} // namespace KSUI
