#include "actions/lists/actions_list_widget.h"

#include "actions/editors/action_editing.h"
#include "actions/run/execute_action_dialog.h"
#include "app/ks_application.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/disable_widget_guard.h"
#include "model/action/kernel_actions.h"
#include "model/action/ks_action.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/publication/ks_publication.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/action_status.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace KSUI {

namespace {

int actionsPrivilege()
{
    const KS::CKsUser* user = CSessionManager::instance()->currentUser();
    return user ? user->privilege() : -1;
}

bool actionCommandSucceeded(KS::CKsCommandWithId& command)
{
    const KS::CKsSession* session = CSessionManager::instance()->session();
    return session && command.exec(*session, false, -1) && command.isOk();
}

KS::ErrorManager* actionErrors()
{
    return KS::AppContext::errorManager();
}

bool confirmAction(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setButtonText(QMessageBox::Yes, QObject::tr("Yes"));
    box.setButtonText(QMessageBox::No, QObject::tr("No"));
    return box.exec() == QMessageBox::Yes;
}

// A word wider than the card's left column ("Integration", "Publication" at
// the page's font) would be cut on both sides: the type name gets a smaller
// font, down to 9 pixels, until its longest word fits.
void fitTypeName(QLabel* label, int width)
{
    QFont font = label->font();
    font.setBold(true);
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const QStringList words = label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto widest = [&words](const QFont& f) {
        const QFontMetrics metrics(f);
        int w = 0;
        for (const QString& word : words)
            w = std::max(w, metrics.horizontalAdvance(word));
        return w;
    };
    const int original = size;
    while (size > 9 && widest(font) > width) {
        --size;
        font.setPixelSize(size);
    }
    if (size != original)
        label->setStyleSheet(label->styleSheet() + QStringLiteral(" font-size: %1px;").arg(size));
}

QLabel* actionStampIcon(const QString& resource, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QIcon(resource).pixmap(15, 15));
    return label;
}

QLabel* actionStampLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("font-size: 15px; color: #676767;"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setTextFormat(Qt::RichText);
    return label;
}

} // namespace

QString listFilterStyle()
{
    return QStringLiteral("background: ") + QStringLiteral("#F3F3F3") +
           QStringLiteral(
               "; border: none; border-top: 1px solid lightgrey; margin: 0px 25px 0px 10px; padding: "
               "5px;");
}

void setUpCardList(EmptyAwareListWidget* list, const QString& style)
{
    list->textColor = QColor(QStringLiteral("#676767"));
    QScroller::grabGesture(list->viewport(), QScroller::LeftMouseButtonGesture);
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet(style);
    list->setAutoScroll(false);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSpacing(5);
}

void clearCardList(EmptyAwareListWidget* list)
{
    for (int row = 0; row < list->count(); ++row) {
        if (QWidget* card = list->itemWidget(list->item(row))) {
            card->hide();
            card->setParent(nullptr);
            card->deleteLater();
        }
    }
    list->clear();
}

QString stampText(const QString& pattern, const QString& login, const QDateTime& utc)
{
    const QString who = login.isEmpty() ? QStringLiteral("Answer") : login.toHtmlEscaped();
    return pattern.arg(who, utc.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

// ---------------------------------------------------------------------------

ActionWidget::ActionWidget(KS::CKsAction* action, QWidget* parent) : QFrame(parent), m_action(action)
{
    if (!action)
        return;
    setObjectName(QStringLiteral("ActionWidget"));
    setStyleSheet(QStringLiteral("QFrame#ActionWidget { background: white; margin: 5px; border: 1px solid "
                                 "lightgrey; border-radius: 5px; }"));
    grabGesture(Qt::TapAndHoldGesture);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* left = new QFrame(this);
    left->setFixedWidth(100);
    left->setObjectName(QStringLiteral("LeftWidget"));
    left->setStyleSheet(QStringLiteral("QFrame#LeftWidget { background: #F3F3F3; }"));
    auto* leftLayout = new QVBoxLayout(left);
    auto* typeIcon = new QLabel(left);
    typeIcon->setFixedSize(50, 50);
    const QIcon icon = KS::actionTypeIcon(action->type());
    typeIcon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(typeIcon->size()));
    leftLayout->addWidget(typeIcon, 0, Qt::AlignCenter);
    m_typeName = new QLabel(left);
    m_typeName->setStyleSheet(QStringLiteral("font-weight: bold; color: #4e4e4e;"));
    m_typeName->setAlignment(Qt::AlignCenter);
    m_typeName->setWordWrap(true);
    m_typeName->setTextFormat(Qt::PlainText);
    leftLayout->addWidget(m_typeName);
    leftLayout->addStretch();
    layout->addWidget(left);

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(10, 10, 10, 10);
    auto* name = new QLabel(action->name(), this);
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #4e4e4e;"));
    middle->addWidget(name);
    auto* description = new QLabel(action->description(), this);
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setStyleSheet(QStringLiteral(
        "background: white; border-bottom: 1px solid lightgrey; padding-bottom: 10px; color: #676767;"));
    middle->addWidget(description, 1);
    // Rows in widgets of their own: an empty layout would cap the column's width.
    auto* editBox = new QWidget(this);
    auto* editRow = new QHBoxLayout(editBox);
    editRow->setContentsMargins(0, 10, 0, 0);
    m_editIcon = actionStampIcon(QStringLiteral(":/svgicons/last-edit-icon"), this);
    m_editText = actionStampLabel(this);
    editRow->addWidget(m_editIcon);
    editRow->addWidget(m_editText, 1);
    middle->addWidget(editBox);
    auto* execBox = new QWidget(this);
    auto* execRow = new QHBoxLayout(execBox);
    execRow->setContentsMargins(0, 0, 0, 0);
    m_execIcon = actionStampIcon(QStringLiteral(":/svgicons/last-publication-date"), this);
    m_execText = actionStampLabel(this);
    execRow->addWidget(m_execIcon);
    execRow->addWidget(m_execText, 1);
    middle->addWidget(execBox);
    layout->addLayout(middle, 1);

    auto* right = new QFrame(this);
    right->setFixedWidth(100);
    // The run icon is white: it sits on the accent colour.
    right->setObjectName(QStringLiteral("RightWidget"));
    right->setStyleSheet(runnable() ? QStringLiteral("QFrame#RightWidget { background: #20afd0; }")
                                    : QStringLiteral("QFrame#RightWidget { background: #B1D9E2; }"));
    auto* rightLayout = new QVBoxLayout(right);
    m_run = new QPushButton(right);
    m_run->setCursor(Qt::PointingHandCursor);
    m_run->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_run->setIcon(QIcon(QStringLiteral(":/svgicons/run-action")));
    m_run->setIconSize(QSize(80, 80));
    m_run->setFlat(true);
    m_run->setEnabled(runnable());
    connect(m_run, &QPushButton::clicked, this, &ActionWidget::onRunAction);
    rightLayout->addWidget(m_run);
    layout->addWidget(right);

    if (action->updateTime().isValid()) {
        m_editText->setText(
            stampText(tr("<b>Last edit by:</b> %1 on %2"), action->updateLogin(), action->updateTime()));
    } else {
        m_editIcon->hide();
        m_editText->hide();
        editBox->hide();
    }
    if (action->execTime().isValid()) {
        m_execText->setText(
            stampText(tr("<b>Last executed by:</b> %1 on %2"), action->execLogin(), action->execTime()));
    } else {
        m_execIcon->hide();
        m_execText->hide();
        execBox->hide();
    }
    m_typeName->setText(KS::actionTypeName(action->type()));
    fitTypeName(m_typeName, left->maximumWidth() - leftLayout->contentsMargins().left() -
                                leftLayout->contentsMargins().right());
}

bool ActionWidget::runnable() const
{
    return m_action && m_action->type() != 3 && m_action->type() != 4 && !m_action->isNonExecutable();
}

QMenu* ActionWidget::createMenu()
{
    auto* menu = new QMenu;
    QAction* run = menu->addAction(QIcon(QStringLiteral(":/svgicons/run-action")), tr("Run Action"), this,
                                   &ActionWidget::onRunAction);
    run->setEnabled(runnable());
    if (actionsPrivilege() > 2) {
        menu->addAction(QIcon(QStringLiteral(":/svgicons/edit-action")), tr("Edit Action"), this,
                        &ActionWidget::onEdit);
        QAction* duplicate = menu->addAction(QIcon(QStringLiteral(":/svgicons/duplicate-action")),
                                             tr("Duplicate Action"), this, &ActionWidget::onDuplicate);
        duplicate->setEnabled(m_action && m_action->type() != 2 && m_action->type() != 6);
        menu->addAction(QIcon(QStringLiteral(":/svgicons/delete-action")), tr("Delete Action"), this,
                        &ActionWidget::onDelete);
    }
    return menu;
}

void ActionWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_action)
        return;
    std::unique_ptr<QMenu> menu(createMenu());
    menu->exec(event->globalPos());
}

void ActionWidget::onRunAction()
{
    if (!m_action)
        return;
    QPointer<ActionWidget> self(this);
    QPointer<KS::CKsAction> action = m_action;
    CDisableWidgetGuard runGuard(m_run);
    emit startRunningAction();
    bool previewed = false;
    const int result = ExecuteActionDialog::runAction(
        action, this, [self, &previewed](KS::CKsActionWithKernel* previewAction, qint64 statusId) {
            previewed = true;
            if (self)
                emit self->shouldGoToActionPreview(previewAction, statusId);
        });
    if (!self)
        return;
    if (result == 0 && !previewed && action) {
        const int type = action->type();
        KS::CKsModel* model = action->model();
        if (type == 0 || type == 7) {
            // The model can go while the question is open.
            QPointer<KS::CKsModel> reloadedModel = model;
            if (model && KS::hasDataVault())
                KS::dataVault().pullPublications(model, true);
            const bool go = confirmAction(
                this, tr("Action execution"),
                tr("The publication was successful, would you like to go to the replies page ?"));
            if (!self)
                return;
            if (go) {
                KS::CKsPublication* target = nullptr;
                if (reloadedModel)
                    target = type == 7 ? reloadedModel->lastRestitution() : reloadedModel->lastCampaign();
                if (target) {
                    if (type == 7)
                        emit shouldGoToRestitution(target);
                    else
                        emit shouldGoToReplies(target);
                }
            } else {
                emit refreshRequest();
            }
        } else {
            actionErrors()->showInformation(tr("Action execution"), tr("Action resulted in success"), this);
            emit refreshRequest();
        }
        // Going to the replies page can clear this list, and this card with it.
        if (!self)
            return;
        emit newPublication();
    }
    if (self)
        emit finishRunningAction();
}

void ActionWidget::onEdit()
{
    if (!m_action || !m_action->model())
        return;
    CDisableWidgetGuard guard(this);
    if (!KS::hasDataVault() || !KS::dataVault().refreshAction(m_action))
        return;
    if (!actionErrors()->snapshot().isEmpty())
        actionErrors()->reportWarnings(QObject::tr("Invalid Configuration"), this);
    QPointer<ActionWidget> self(this);
    if (editAction(m_action, this) && self)
        emit refreshRequest();
}

void ActionWidget::onDuplicate()
{
    if (!m_action)
        return;
    KS::CKsCommandCopyAction command(m_action->id());
    if (actionCommandSucceeded(command))
        emit refreshRequest();
    else
        actionErrors()->reportWarnings(tr("Error duplicating action"), this);
}

void ActionWidget::onDelete()
{
    if (!m_action)
        return;
    if (!confirmAction(this, tr("Delete action"),
                       tr("Are your sure about deleting action %1").arg(m_action->name())))
        return;
    if (!m_action)
        return;
    KS::CKsCommandDeleteAction command(m_action->id());
    if (actionCommandSucceeded(command))
        emit refreshRequest();
    else
        actionErrors()->reportWarnings(tr("Error deleting action"), this);
}

// ---------------------------------------------------------------------------

ActionsListWidget::ActionsListWidget(QWidget* parent) : QFrame(parent)
{
    setMinimumWidth(500);
    grabGesture(Qt::TapAndHoldGesture);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(tr("Filter"));
    m_filter->setStyleSheet(listFilterStyle());
    connect(m_filter, &QLineEdit::textEdited, this, &ActionsListWidget::onFilter);
    layout->addWidget(m_filter);

    m_list = new EmptyAwareListWidget(tr("This model has no action"), tr("Please select a model"), this);
    setUpCardList(m_list,
                  QStringLiteral("QListWidget { border: none;}QListWidget::item:selected { background: "
                                 "#1a8faa; } "));
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        auto* card = qobject_cast<ActionWidget*>(m_list->itemWidget(item));
        if (card && card->isVisible() && card->action())
            card->onEdit();
    });
    layout->addWidget(m_list, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    m_create = new QPushButton(this);
    m_create->setCursor(Qt::PointingHandCursor);
    m_create->setFixedHeight(60);
    m_create->setText(tr("Create New Action"));
    m_create->setStyleSheet(QStringLiteral(
        "background: #20afd0; color: white; font-size: 20px; qproperty-iconSize: 20px; border: none;"));
    m_create->setIcon(QIcon(QStringLiteral(":/svgicons/create-new-project-white")));
    connect(m_create, &QPushButton::clicked, this, &ActionsListWidget::onAddAction);
    bottom->addWidget(m_create, 1);
    m_hidden = new QCheckBox(this);
    m_hidden->setCursor(Qt::PointingHandCursor);
    m_hidden->setFixedSize(60, 60);
    m_hidden->setToolTip(tr("Show hidden actions"));
    m_hidden->setStyleSheet(QStringLiteral("QCheckBox { background: #20afd0; color: white; font-size: 20px; "
                                           "qproperty-iconSize: 20px; border: none; "
                                           "}QCheckBox::indicator:checked { image: "
                                           "url(:/svgicons/campaign-is-closed); width:50px; height:50px; } "
                                           "QCheckBox::indicator:unchecked { image: "
                                           "url(:/svgicons/publication-1); width:50px; height:50px; } "));
    connect(m_hidden, &QCheckBox::stateChanged, this, [this] { onFilter(m_filter->text()); });
    bottom->addWidget(m_hidden);
    layout->addLayout(bottom);

    m_spinner = new WaitingSpinnerWidget(this);
    m_list->placeholderShown = true;
}

ActionWidget* ActionsListWidget::cardAt(int row) const
{
    QListWidgetItem* item = m_list->item(row);
    return item ? qobject_cast<ActionWidget*>(m_list->itemWidget(item)) : nullptr;
}

void ActionsListWidget::showEvent(QShowEvent* event)
{
    if (actionsPrivilege() > 2) {
        m_create->setIcon(QIcon(QStringLiteral(":/svgicons/create-new-project-white")));
        m_create->setEnabled(true);
        m_create->setText(tr("Create New Action"));
    } else {
        m_create->setIcon(QIcon());
        m_create->setText(QString());
        m_create->setEnabled(false);
    }
    QFrame::showEvent(event);
}

void ActionsListWidget::clearList()
{
    clearCardList(m_list);
    // A card that went during its run (its launch went to the replies page)
    // never said it finished: the list is usable again with the new cards.
    m_list->setEnabled(true);
}

void ActionsListWidget::clearFilter()
{
    m_filter->setText(QString());
    onFilter(QString());
}

void ActionsListWidget::onFilter(const QString& text)
{
    const bool showHidden = m_hidden->isChecked();
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setHidden(!text.isEmpty());
    auto isVisibleAction = [this](QListWidgetItem* item) {
        auto* card = qobject_cast<ActionWidget*>(m_list->itemWidget(item));
        return card && card->action() && card->action()->isVisible();
    };
    if (!text.isEmpty()) {
        for (QListWidgetItem* item : m_list->findItems(text, Qt::MatchContains))
            item->setHidden(isVisibleAction(item) ? false : !showHidden);
    } else {
        for (int row = 0; row < m_list->count(); ++row) {
            QListWidgetItem* item = m_list->item(row);
            if (!isVisibleAction(item))
                item->setHidden(!showHidden);
        }
    }
}

void ActionsListWidget::disconnectSources()
{
    if (m_project)
        disconnect(m_project, nullptr, this, nullptr);
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
}

void ActionsListWidget::setProjectModel(KS::CKsProject* project, KS::CKsModel* model)
{
    disconnectSources();
    m_project = project;
    m_model = project ? model : nullptr;
    if (m_model) {
        connect(m_project, &KS::CKsProject::aboutToBeDeleted, this,
                &ActionsListWidget::onProjectAboutToBeDeleted, Qt::DirectConnection);
        connect(m_model, &KS::CKsModel::aboutToBeDeleted, this, &ActionsListWidget::onModelAboutToBeDeleted,
                Qt::DirectConnection);
        connect(m_model, &KS::CKsModel::actionListUpdated, this, &ActionsListWidget::onActionListUpdated);
    }
    m_list->placeholderShown = !m_model;
    m_list->viewport()->update();
}

void ActionsListWidget::onProjectAboutToBeDeleted()
{
    disconnectSources();
    m_project = nullptr;
    m_model = nullptr;
    m_list->placeholderShown = true;
    m_list->viewport()->update();
    clearList();
}

void ActionsListWidget::onModelAboutToBeDeleted()
{
    setProjectModel(m_project, nullptr);
    clearList();
}

void ActionsListWidget::refreshActions(bool force, bool evenIfBusy)
{
    KS::KsApplication* app = KS::KsApplication::instance();
    KS::DataVault* vault = app ? app->dataVault() : nullptr;
    if (!vault || !vault->hasSession() || (app->pageRefreshRunning && !evenIfBusy))
        return;
    clearList();
    if (!m_project || !m_model) {
        m_list->placeholderShown = true;
        m_list->viewport()->update();
        return;
    }
    if (!force && !m_model->actions().isEmpty()) {
        onActionListUpdated();
        return;
    }
    m_spinner->start();
    vault->pullModelActions(m_model, force);
}

void ActionsListWidget::onActionListUpdated()
{
    clearList();
    if (m_model) {
        for (KS::CKsAction* action : m_model->actions().sortedByName(Qt::CaseInsensitive, true)) {
            auto* item = new QListWidgetItem;
            auto* card = new ActionWidget(action, m_list);
            // Width 0: the row takes the list's width whatever the card's text.
            item->setSizeHint(QSize(0, card->sizeHint().height()));
            item->setText(action->name());
            m_list->addItem(item);
            m_list->setItemWidget(item, card);
            connect(card, &ActionWidget::refreshRequest, this,
                    &ActionsListWidget::onRefreshRequestedFromAction, Qt::QueuedConnection);
            connect(card, &ActionWidget::newPublication, this, &ActionsListWidget::onNewPublication,
                    Qt::QueuedConnection);
            connect(card, &ActionWidget::shouldGoToActionPreview, this,
                    &ActionsListWidget::shouldGoToActionPreview);
            connect(card, &ActionWidget::shouldGoToReplies, this, &ActionsListWidget::shouldGoToReplies);
            connect(card, &ActionWidget::shouldGoToRestitution, this,
                    &ActionsListWidget::shouldGoToRestitution);
            connect(card, &ActionWidget::startRunningAction, m_list, [this] { m_list->setEnabled(false); });
            connect(card, &ActionWidget::finishRunningAction, m_list, [this] { m_list->setEnabled(true); });
        }
    }
    m_hidden->blockSignals(true);
    m_hidden->setChecked(false);
    m_hidden->blockSignals(false);
    onFilter(m_filter->text());
    m_spinner->stop();
}

void ActionsListWidget::onRefreshRequestedFromAction()
{
    if (m_model && KS::hasDataVault())
        KS::dataVault().pullModelDetails(m_model, true, false);
    refreshActions(true, false);
}

void ActionsListWidget::onNewPublication()
{
    if (!m_model || !KS::hasDataVault())
        return;
    KS::CKsProject* project = m_model->project();
    if (project)
        KS::dataVault().pullProjectModels(project, false);
}

} // namespace KSUI

namespace KSUI {

void ActionsListWidget::onAddAction()
{
    if (!m_project || !m_model)
        return;
    QPointer<ActionsListWidget> self(this);
    bool added = false;
    {
        CDisableWidgetGuard guard(this);
        added = KSUI::addAction(m_model, this);
    }
    if (added && self)
        refreshActions(true, false);
}

} // namespace KSUI
