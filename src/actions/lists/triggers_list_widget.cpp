#include "actions/lists/triggers_list_widget.h"

#include "actions/triggers/trigger_editing.h"

#include "actions/lists/actions_list_widget.h"
#include "actions/pickers/select_action_dialog.h"
#include "app/ks_application.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/disable_widget_guard.h"
#include "model/commands/model_edit_commands.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/trigger/ks_trigger.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/styled_check_box.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace KSUI {

namespace {

KS::ErrorManager* triggerErrors()
{
    return KS::AppContext::errorManager();
}

QLabel* triggerStampIcon(const QString& resource, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QIcon(resource).pixmap(15, 15));
    return label;
}

QLabel* triggerStampLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("font-size: 15px; color: #676767;"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setTextFormat(Qt::RichText);
    return label;
}

} // namespace

TriggerWidget::TriggerWidget(KS::CKsTrigger* trigger, QWidget* parent) : QFrame(parent), m_trigger(trigger)
{
    setObjectName(QStringLiteral("TriggerWidget"));
    setStyleSheet(QStringLiteral("QFrame#TriggerWidget { background: white; margin: 5px; border: 1px solid "
                                 "lightgrey; border-radius: 5px; }"));
    grabGesture(Qt::TapAndHoldGesture);
    if (!trigger)
        return;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* left = new QFrame(this);
    left->setFixedWidth(120);
    left->setObjectName(QStringLiteral("LeftWidget"));
    left->setStyleSheet(QStringLiteral("QFrame#LeftWidget { background: #F3F3F3; }"));
    auto* leftLayout = new QVBoxLayout(left);
    auto* typeIcon = new QLabel(left);
    typeIcon->setFixedSize(50, 50);
    const QIcon icon = trigger->typeIcon();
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
    auto* name = new QLabel(trigger->name(), this);
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #4e4e4e;"));
    middle->addWidget(name);
    auto* description = new QLabel(trigger->description(), this);
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setStyleSheet(QStringLiteral(
        "background: white; border-bottom: 1px solid lightgrey; padding-bottom: 10px; color: #676767;"));
    middle->addWidget(description, 1);
    // Rows in widgets of their own: an empty layout would cap the column's width.
    auto* editBox = new QWidget(this);
    auto* editRow = new QHBoxLayout(editBox);
    editRow->setContentsMargins(0, 10, 0, 0);
    m_editIcon = triggerStampIcon(QStringLiteral(":/svgicons/last-edit-icon"), this);
    m_editText = triggerStampLabel(this);
    editRow->addWidget(m_editIcon);
    editRow->addWidget(m_editText, 1);
    middle->addWidget(editBox);
    auto* execBox = new QWidget(this);
    auto* execRow = new QHBoxLayout(execBox);
    execRow->setContentsMargins(0, 0, 0, 0);
    m_execIcon = triggerStampIcon(QStringLiteral(":/svgicons/last-publication-date"), this);
    m_execText = triggerStampLabel(this);
    execRow->addWidget(m_execIcon);
    execRow->addWidget(m_execText, 1);
    middle->addWidget(execBox);
    layout->addLayout(middle, 1);

    auto* right = new QFrame(this);
    right->setFixedWidth(120);
    auto* rightLayout = new QVBoxLayout(right);
    m_switch = new StyledCheckBox(true, right);
    m_switch->setCursor(Qt::PointingHandCursor);
    m_switch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_switch->setIconSize(QSize(80, 80));
    m_switch->setChecked(trigger->isActivated());
    connect(m_switch, &QCheckBox::clicked, this, &TriggerWidget::onActivationClicked);
    rightLayout->addWidget(m_switch);
    layout->addWidget(right);

    if (trigger->updateTimeStamp().isValid()) {
        m_editText->setText(stampText(ActionWidget::tr("<b>Last edit by:</b> %1 on %2"),
                                      trigger->updateLogin(), trigger->updateTimeStamp()));
    } else {
        m_editIcon->hide();
        m_editText->hide();
        editBox->hide();
    }
    if (trigger->execTimeStamp().isValid()) {
        m_execText->setText(
            QStringLiteral("<b>") + tr("Last executed on:").toHtmlEscaped() + QStringLiteral("</b> ") +
            trigger->execTimeStamp().toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    } else {
        m_execIcon->hide();
        m_execText->hide();
        execBox->hide();
    }
    m_typeName->setText(trigger->typeName());
}

QMenu* TriggerWidget::createMenu()
{
    auto* menu = new QMenu;
    menu->addAction(QIcon(QStringLiteral(":/svgicons/edit-action")), tr("Edit Trigger"), this,
                    &TriggerWidget::onEdit);
    menu->addAction(QIcon(QStringLiteral(":/svgicons/delete-action")), tr("Delete Trigger"), this,
                    &TriggerWidget::onDelete);
    return menu;
}

void TriggerWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_trigger)
        return;
    std::unique_ptr<QMenu> menu(createMenu());
    menu->exec(event->globalPos());
}

void TriggerWidget::onEdit()
{
    if (!m_trigger || !KS::hasDataVault() || !KS::dataVault().refreshTrigger(m_trigger))
        return;
    QPointer<TriggerWidget> self(this);
    CDisableWidgetGuard guard(this);
    if (editTrigger(m_trigger, this) && self)
        emit refreshRequest();
}

void TriggerWidget::onActivationClicked(bool requested)
{
    if (!m_trigger)
        return;
    const KS::CKsSession* session = CSessionManager::instance()->session();
    KS::CKsCommandActivateTrigger command(m_trigger->id(), requested);
    if (session && command.exec(*session, false, -1) && command.isOk()) {
        emit refreshRequest();
        return;
    }
    triggerErrors()->reportWarnings(tr("Error (des)activacting trigger"), this);
    m_switch->setChecked(!requested);
}

void TriggerWidget::onDelete()
{
    if (!m_trigger)
        return;
    QMessageBox box(QMessageBox::Question, tr("Delete trigger"),
                    tr("Are your sure about deleting trigger %1").arg(m_trigger->name()),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setButtonText(QMessageBox::Yes, tr("Yes"));
    box.setButtonText(QMessageBox::No, tr("No"));
    if (box.exec() != QMessageBox::Yes || !m_trigger)
        return;
    const KS::CKsSession* session = CSessionManager::instance()->session();
    KS::CKsCommandDeleteTrigger command(m_trigger->id());
    if (session && command.exec(*session, false, -1) && command.isOk())
        emit refreshRequest();
    else
        triggerErrors()->reportWarnings(tr("Error deleting trigger"), this);
}

// ---------------------------------------------------------------------------

TriggersListWidget::TriggersListWidget(QWidget* parent) : QFrame(parent)
{
    setMinimumWidth(500);
    grabGesture(Qt::TapAndHoldGesture);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(tr("Filter"));
    m_filter->setStyleSheet(listFilterStyle());
    connect(m_filter, &QLineEdit::textEdited, this, &TriggersListWidget::onFilter);
    layout->addWidget(m_filter);

    m_list = new EmptyAwareListWidget(tr("This model has no trigger"), tr("Please select a model"), this);
    setUpCardList(m_list,
                  QStringLiteral("QListWidget { border: none; } QListWidget::item:selected { background: "
                                 "#1a8faa; } "));
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (auto* card = qobject_cast<TriggerWidget*>(m_list->itemWidget(item)))
            card->onEdit();
    });
    layout->addWidget(m_list, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    m_create = new QPushButton(this);
    m_create->setCursor(Qt::PointingHandCursor);
    m_create->setFixedHeight(60);
    m_create->setText(tr("Create new trigger"));
    m_create->setStyleSheet(QStringLiteral(
        "background: #20afd0; color: white; font-size: 20px; qproperty-iconSize: 20px; border: none;"));
    m_create->setIcon(QIcon(QStringLiteral(":/svgicons/create-new-project-white")));
    connect(m_create, &QPushButton::clicked, this, &TriggersListWidget::onAddTrigger);
    bottom->addWidget(m_create, 1);
    layout->addLayout(bottom);

    m_spinner = new WaitingSpinnerWidget(this);
    m_list->placeholderShown = true;
}

TriggerWidget* TriggersListWidget::cardAt(int row) const
{
    QListWidgetItem* item = m_list->item(row);
    return item ? qobject_cast<TriggerWidget*>(m_list->itemWidget(item)) : nullptr;
}

void TriggersListWidget::showEvent(QShowEvent* event)
{
    const KS::CKsUser* user = CSessionManager::instance()->currentUser();
    if (user && user->privilege() > 2) {
        m_create->setIcon(QIcon(QStringLiteral(":/svgicons/create-new-project-white")));
        m_create->setEnabled(true);
        m_create->setText(tr("Create new trigger"));
    } else {
        m_create->setIcon(QIcon());
        m_create->setText(QString());
        m_create->setEnabled(false);
    }
    QFrame::showEvent(event);
}

void TriggersListWidget::clearList()
{
    clearCardList(m_list);
}

void TriggersListWidget::clearFilter()
{
    m_filter->setText(QString());
    onFilter(QString());
}

void TriggersListWidget::onFilter(const QString& text)
{
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setHidden(!text.isEmpty());
    if (!text.isEmpty()) {
        for (QListWidgetItem* item : m_list->findItems(text, Qt::MatchContains))
            item->setHidden(false);
    }
}

void TriggersListWidget::disconnectSources()
{
    if (m_project)
        disconnect(m_project, nullptr, this, nullptr);
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
}

void TriggersListWidget::setProjectModel(KS::CKsProject* project, KS::CKsModel* model)
{
    disconnectSources();
    m_project = project;
    m_model = project ? model : nullptr;
    if (m_model) {
        connect(m_project, &KS::CKsProject::aboutToBeDeleted, this,
                &TriggersListWidget::onProjectAboutToBeDeleted, Qt::DirectConnection);
        connect(m_model, &KS::CKsModel::aboutToBeDeleted, this, &TriggersListWidget::onModelAboutToBeDeleted,
                Qt::DirectConnection);
        connect(m_model, &KS::CKsModel::triggerListUpdated, this, &TriggersListWidget::onTriggerListUpdated);
    }
    m_list->placeholderShown = !m_model;
    m_list->viewport()->update();
}

void TriggersListWidget::onProjectAboutToBeDeleted()
{
    disconnectSources();
    m_project = nullptr;
    m_model = nullptr;
    m_list->placeholderShown = true;
    m_list->viewport()->update();
    clearList();
}

void TriggersListWidget::onModelAboutToBeDeleted()
{
    setProjectModel(m_project, nullptr);
    clearList();
}

void TriggersListWidget::refreshTriggers(bool force, bool evenIfBusy)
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
    if (!force && !m_model->triggers().isEmpty()) {
        onTriggerListUpdated();
        return;
    }
    m_spinner->start();
    vault->pullModelTriggers(m_model, force);
}

void TriggersListWidget::onTriggerListUpdated()
{
    clearList();
    if (m_model) {
        for (KS::CKsTrigger* trigger : m_model->triggers().sortedByName(Qt::CaseInsensitive, true)) {
            auto* item = new QListWidgetItem;
            auto* card = new TriggerWidget(trigger, m_list);
            // Width 0: the row takes the list's width whatever the card's text.
            item->setSizeHint(QSize(0, card->sizeHint().height()));
            item->setText(trigger->name());
            m_list->addItem(item);
            m_list->setItemWidget(item, card);
            connect(card, &TriggerWidget::refreshRequest, this,
                    &TriggersListWidget::onRefreshRequestedFromAction);
        }
    }
    onFilter(m_filter->text());
    m_spinner->stop();
}

void TriggersListWidget::onRefreshRequestedFromAction()
{
    if (m_model && KS::hasDataVault())
        KS::dataVault().pullModelDetails(m_model, true, false);
    refreshTriggers(true, false);
}

void TriggersListWidget::onAddTrigger()
{
    if (!m_project || !m_model)
        return;
    CDisableWidgetGuard guard(this);
    if (addTrigger(m_model, this))
        refreshTriggers(true, false);
}

} // namespace KSUI
