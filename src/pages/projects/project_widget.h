#pragma once

#include "app/pages/home_lists.h"

#include <QPointer>

class QLabel;
class QMenu;
class QPushButton;

namespace KS {
class CKsProject;
}

namespace KSUI {

// One project card of the home list: picture, name, "Publications", and
// "Templates" for the projects the user manages; Edit and Delete for privileged users.
class ProjectWidget : public ProjectCardBase
{
    Q_OBJECT
public:
    ProjectWidget(KS::CKsProject* project, QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(0, 230); }
    // Null once the project left the cache.
    KS::CKsProject* project() const override { return m_project; }

    // The Edit / Delete menu, or null when the current user may not change projects.
    QMenu* createMenu(QWidget* parent);
    void editProject();
    void deleteProject();

    QLabel* nameLabel() const { return m_name; }
    QPushButton* publicationsButton() const { return m_publications; }
    QPushButton* templatesButton() const { return m_templates; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPointer<KS::CKsProject> m_project;
    QLabel* m_name = nullptr;
    QPushButton* m_publications = nullptr;
    QPushButton* m_templates = nullptr;
};

} // namespace KSUI
