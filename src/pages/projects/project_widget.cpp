/*
 * Builds a project card and runs its edit and delete commands. The buttons emit signals that carry
 * the project, so moving to another page is up to whoever listens. The project sits in a QPointer
 * because it can vanish while the card is still shown, so each handler tests it before use.
 * Editing and deleting run local loops in which the card itself may die, so they also test the
 * card before they emit. Neither command updates the card: both ask for a refresh of the list.
 */
#include "pages/projects/project_widget.h"

#include "admin/projects/project_dialog.h"
#include "core/error/error_manager.h"
#include "core/ui/message_box.h"
#include "model/project/ks_project.h"
#include "pages/page_common.h"
#include "pages/projects/project_image_widget.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/widgets/drop_shadow_effect.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace KSUI {

namespace {
QPushButton* cardButton(const QString& text, const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFixedWidth(200);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "background: #20afd0; color: white; border-radius: 5px; font-weight: bold; padding: 2px;"));
    button->setIcon(sharedIcon(icon));
    return button;
}
// Boxes and dialogs of a card hang on its window, not on the card: a list
// answer during their local loop may delete the card.
QWidget* dialogParent(QWidget* card)
{
    // window() returns the widget itself when it has no parent window. Such a card gives null
    // here, so a box never hangs on the card.
    QWidget* window = card->window();
    return window != card ? window : nullptr;
}
} // namespace

ProjectWidget::ProjectWidget(KS::CKsProject* project, QWidget* parent)
    : ProjectCardBase(parent), m_project(project)
{
    initPagesResources();
    setFixedHeight(230);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the picture whatever height the name and the buttons leave of the 230
    // pixels.
    layout->addWidget(new ProjectImageWidget(project, this), 1);

    auto* nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(5, 0, 5, 0);
    // Server text: shown as typed, never as markup.
    m_name = new QLabel(project ? project->name() : QString(), this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setMaximumHeight(40);
    m_name->setWordWrap(true);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_name->setStyleSheet(QStringLiteral("font-weight: bold; color: #4e4e4e;"));
    nameRow->addWidget(m_name);
    layout->addLayout(nameRow);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(5, 0, 5, 5);
    m_publications = cardButton(tr("Publications"), QStringLiteral(":/svgicons/publication-1"), this);
    // The stretch shares the row evenly while the button keeps its 200 pixels, centred in its
    // share: a lone button sits in the middle of the card.
    buttons->addWidget(m_publications, 1, Qt::AlignCenter);
    connect(m_publications, &QPushButton::clicked, this, [this] {
        if (m_project)
            emit shouldGoToPublications(m_project);
    });
    // Without manager rights m_templates stays null, so users of templatesButton() must expect
    // null.
    if (project && project->hasManagerRights()) {
        m_templates = cardButton(tr("Templates"), QStringLiteral(":/svgicons/document-blue"), this);
        buttons->addWidget(m_templates, 1, Qt::AlignCenter);
        connect(m_templates, &QPushButton::clicked, this, [this] {
            if (m_project)
                emit shouldGoToTemplates(m_project);
        });
    }
    layout->addLayout(buttons);

    setObjectName(QStringLiteral("ProjectWidget"));
    // The object name in the selector keeps the white background and the rounding off the child
    // widgets.
    setStyleSheet(QStringLiteral("QFrame#ProjectWidget { background: white; border-radius: 5px; }"));
    DropShadowEffect::applyTo(this);
    grabGesture(Qt::TapAndHoldGesture);
}

QMenu* ProjectWidget::createMenu(QWidget* parent)
{
    const KS::CKsUser* user = pageUser();
    // A user of privilege 2 gets no menu, one of privilege 3 gets Edit and Delete.
    if (user && user->privilege() < 3)
        return nullptr;
    auto* menu = new QMenu(parent);
    // The card is the receiver: if it dies while the menu runs, Qt drops the connection and a late
    // choice does nothing.
    connect(menu->addAction(sharedIcon(QStringLiteral(":/svgicons/edit-action")), tr("Edit")),
            &QAction::triggered, this, &ProjectWidget::editProject);
    connect(menu->addAction(sharedIcon(QStringLiteral(":/svgicons/delete-template")), tr("Delete")),
            &QAction::triggered, this, &ProjectWidget::deleteProject);
    return menu;
}

void ProjectWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Parentless: the card may be deleted by a list answer while the menu runs.
    std::unique_ptr<QMenu> menu(createMenu(nullptr));
    if (menu)
        menu->exec(event->globalPos());
}

void ProjectWidget::editProject()
{
    if (!m_project)
        return;
    // edit() runs a local loop, after which this card may be gone; emitting through a dead card
    // would crash.
    QPointer<ProjectWidget> self(this);
    KS::ProjectDialog dialog(dialogParent(this));
    const bool edited = dialog.edit(m_project);
    if (edited && self)
        emit refreshRequest();
}

void ProjectWidget::deleteProject()
{
    if (!m_project)
        return;
    // The id is taken now: the box and the command wait in local loops, during
    // which a list answer may delete the project and this card.
    const KS::KsId id = m_project->id();
    QPointer<ProjectWidget> self(this);
    KSUI::Question question;
    question.title = tr("Delete project");
    question.text = tr("Are you sur you want to delete this projet ?");
    question.icon = QMessageBox::Warning;
    question.defaultNo = true;
    // Anything but Yes stops here, before a command exists.
    if (KSUI::ask(dialogParent(this), question) != QMessageBox::Yes)
        return;
    KS::CKsCommandDeleteProject command(id);
    const bool exchanged = command.exec(pageSession(), false, -1);
    if (commandOk(command, exchanged)) {
        // With the card gone there is nobody to emit for, but the deletion still succeeded, so no
        // error is reported.
        if (self)
            emit refreshRequest();
        return;
    }
    // No parent is given, and no member is read: the card may have been deleted during the
    // exchange.
    pageErrors().reportErrors(tr("Delete project error"), nullptr);
}

} // namespace KSUI
