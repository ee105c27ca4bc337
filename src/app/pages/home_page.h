/*
 * Declares a page that holds a project list, a notification list and a filter field, and hands out
 * its widgets through getters. Requests to go elsewhere leave through the shouldGoTo signals,
 * which carry the project or the ids of the target, so whoever owns the page decides what to open.
 * The first showEvent and refresh() share m_firstRefreshDue.
 */
#pragma once

#include "model/publication/ks_publication.h"
#include "ui/kit/base_page.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace KS {
class CKsProject;
}

namespace KSUI {

class NotificationList;
class ProjectList;
class RightIconPushButton;

// The page after a login: the user's projects and notifications side by side.
class HomePage : public BasePage
{
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

    void refresh(bool force) override;

    ProjectList* projectList() const { return m_projectList; }
    NotificationList* notificationList() const { return m_notificationList; }
    QLineEdit* filterField() const { return m_filter; }
    QLabel* notificationsTitle() const { return m_notificationsTitle; }
    QPushButton* projectsButton() const { return m_projectsButton; }
    // Not inline like the getters above: RightIconPushButton is only forward-declared here, and
    // converting its pointer to QPushButton* needs the complete class.
    QPushButton* newProjectButton() const;
    QPushButton* markAllReadButton() const;
    void applyFilter(const QString& text);

signals:
    void shouldGoToPublications(KS::CKsProject* project);
    void shouldGoToProjects();
    void shouldGoToReplies(qint64 projectId, const KS::KsPublicationId& campaignId, qint64 QId);
    void shouldGoToRestitution(qint64 projectId, const KS::KsPublicationId& restitutionId, qint64 QId);
    void shouldGoToTemplates(KS::CKsProject* project);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void firstRefresh();
    void retranslate();
    void updateHeaders();
    void markAllRead();
    void newProject();

    // The getters return these pointers as they are, so each one gives null until its widget has
    // been created.
    NotificationList* m_notificationList = nullptr;
    ProjectList* m_projectList = nullptr;
    QLineEdit* m_filter = nullptr;
    QLabel* m_notificationsTitle = nullptr;
    QPushButton* m_projectsButton = nullptr;
    RightIconPushButton* m_newProject = nullptr;
    RightIconPushButton* m_markAllRead = nullptr;
    // The lists are read when the page is first shown, unless a refresh came first.
    bool m_firstRefreshDue = true;
};

} // namespace KSUI
