#include "app/pages/home_lists.h"

#include "app/ks_application.h"
#include "model/notification/notification.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"

namespace KSUI {

namespace {
KS::DataVault* listVault()
{
    KS::KsApplication* app = KS::KsApplication::instance();
    return app && app->hasDataVault() ? app->dataVault() : nullptr;
}
} // namespace

ProjectList::ProjectList(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        KS::DataVault* cache = listVault();
        if (KS::CKsProject* project =
                cache ? cache->projectById(item->data(Qt::UserRole).toLongLong()) : nullptr)
            emit shouldGoToPublications(project);
    });
}

void ProjectList::fill()
{
    clear();
    KS::DataVault* cache = listVault();
    if (!cache)
        return;
    for (KS::CKsProject* project : cache->projects().sortedByName(Qt::CaseInsensitive, true)) {
        auto* item = new QListWidgetItem(project->name(), this);
        item->setData(Qt::UserRole, project->id());
    }
}

void ProjectList::refresh(bool fromServer)
{
    clear();
    KS::DataVault* cache = listVault();
    if (!cache)
        return;
    if (!fromServer && !cache->projects().isEmpty()) {
        fill();
        return;
    }
    connect(cache, &KS::DataVault::projectListUpdated, this, &ProjectList::fill, Qt::UniqueConnection);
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
