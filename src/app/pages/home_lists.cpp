#include "app/pages/home_lists.h"

#include "app/ks_application.h"
#include "model/notification/notification.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QScrollBar>
#include <QScroller>

namespace KSUI {

namespace {
KS::DataVault* listVault()
{
    KS::KsApplication* app = KS::KsApplication::instance();
    return app && app->hasDataVault() ? app->dataVault() : nullptr;
}
} // namespace

namespace {
ProjectList::CardMaker& cardMaker()
{
    static ProjectList::CardMaker maker;
    return maker;
}
} // namespace

void ProjectList::setCardMaker(CardMaker maker)
{
    cardMaker() = std::move(maker);
}

ProjectList::ProjectList(QWidget* parent) : QListWidget(parent)
{
    m_spinner = new WaitingSpinnerWidget(this);
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(20);
    setSelectionRectVisible(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setSpacing(5);
    setSortingEnabled(true);
    setObjectName(QStringLiteral("ProjectList"));
    setStyleSheet(
        QStringLiteral("QListWidget#ProjectList { background: #F3F3F3; border: none; border-top: 1px "
                       "solid lightgrey; margin: 0px 10px 0px 10px; }"));
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        auto* card = qobject_cast<ProjectCardBase*>(itemWidget(item));
        if (card && card->project()) {
            emit shouldGoToPublications(card->project());
            return;
        }
        KS::DataVault* cache = listVault();
        if (KS::CKsProject* project =
                cache ? cache->projectById(item->data(Qt::UserRole).toLongLong()) : nullptr)
            emit shouldGoToPublications(project);
    });
    followVault();
}

KS::DataVault* ProjectList::followVault()
{
    KS::DataVault* cache = listVault();
    if (cache != m_vault) {
        if (m_vault)
            disconnect(m_vault, nullptr, this, nullptr);
        m_vault = cache;
        if (cache)
            connect(cache, &KS::DataVault::projectListUpdated, this, &ProjectList::onProjectListUpdated);
    }
    return cache;
}

void ProjectList::removeAll()
{
    for (int i = 0; i < count(); ++i) {
        if (QWidget* card = itemWidget(item(i))) {
            card->hide();
            card->deleteLater();
        }
    }
    // The item views take the widgets out before the rows go; they are
    // already scheduled above.
    clear();
}

void ProjectList::onProjectListUpdated()
{
    removeAll();
    KS::DataVault* cache = followVault();
    if (!cache)
        return;
    for (KS::CKsProject* project : cache->projects().values()) {
        auto* item = new QListWidgetItem(project->name());
        item->setData(Qt::UserRole, project->id());
        addItem(item);
        if (!cardMaker())
            continue;
        ProjectCardBase* card = cardMaker()(project, this);
        if (!card)
            continue;
        item->setSizeHint(card->sizeHint());
        setItemWidget(item, card);
        connect(card, &ProjectCardBase::shouldGoToTemplates, this, &ProjectList::shouldGoToTemplates);
        connect(card, &ProjectCardBase::shouldGoToPublications, this, &ProjectList::shouldGoToPublications);
        connect(card, &ProjectCardBase::refreshRequest, this, &ProjectList::refreshRequest);
    }
    sortItems(Qt::AscendingOrder);
    m_spinner->stop();
}

void ProjectList::refresh(bool fromServer)
{
    removeAll();
    KS::DataVault* cache = followVault();
    if (!cache)
        return;
    if (!fromServer && !cache->projects().isEmpty()) {
        onProjectListUpdated();
        return;
    }
    m_spinner->start();
    cache->pullProjects();
}

NotificationList::NotificationList(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        KS::DataVault* cache = listVault();
        KS::CKsNotification* notification =
            cache ? cache->notifications().value(item->data(Qt::UserRole).toLongLong()) : nullptr;
        if (!notification)
            return;
        const KS::KsPublicationId id{notification->modelId(), notification->statementDate().date()};
        emit shouldGoToReplies(notification->projectId(), id, notification->qId());
    });
}

void NotificationList::fill()
{
    clear();
    KS::DataVault* cache = listVault();
    if (!cache)
        return;
    for (KS::CKsNotification* notification : cache->notifications().values()) {
        auto* item = new QListWidgetItem(notification->modelName(), this);
        item->setData(Qt::UserRole, notification->id());
    }
}

void NotificationList::refresh(bool force)
{
    clear();
    KS::DataVault* cache = listVault();
    if (!cache)
        return;
    if (!force && !cache->notifications().isEmpty()) {
        fill();
        return;
    }
    connect(cache, &KS::DataVault::notificationListUpdated, this, &NotificationList::fill,
            Qt::UniqueConnection);
    cache->pullNotifications();
}

} // namespace KSUI
