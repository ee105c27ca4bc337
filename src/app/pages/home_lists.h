#pragma once

#include "model/publication/ks_publication.h"
#include "model/vault/pulled_list.h"

#include <QFrame>
#include <QListWidget>
#include <QPointer>

#include <functional>

namespace KS {
class CKsNotification;
class CKsProject;
class DataVault;
} // namespace KS

// The two lists of the home page, filled from the client cache. The projects
// layer brings the project cards through a card maker; without one a project is
// a line of text.
namespace KSUI {

class WaitingSpinnerWidget;

// What the project list knows of a card: the requests it forwards.
class ProjectCardBase : public QFrame
{
    Q_OBJECT
public:
    using QFrame::QFrame;
    virtual KS::CKsProject* project() const = 0;

signals:
    void refreshRequest();
    void shouldGoToPublications(KS::CKsProject* project);
    void shouldGoToTemplates(KS::CKsProject* project);
};

class ProjectList : public QListWidget
{
    Q_OBJECT
public:
    using CardMaker = std::function<ProjectCardBase*(KS::CKsProject* project, QWidget* parent)>;
    // Installed once at start-up by the library that owns the cards.
    static void setCardMaker(CardMaker maker);

    explicit ProjectList(QWidget* parent = nullptr);

    // The spinner alone, for a wait before the list's own pull (the session check).
    void setWaiting(bool waiting);
    // The text drawn in the empty list: why its pull read nothing; empty otherwise.
    QString shownText() const;

public slots:
    // The cached projects unless fromServer is set or the cache is empty; then
    // the cache pulls them and the list fills on its update.
    void refresh(bool fromServer);

signals:
    void refreshRequest();
    void shouldGoToPublications(KS::CKsProject* project);
    void shouldGoToTemplates(KS::CKsProject* project);

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onProjectListUpdated();
    void onPullFailed(KS::PulledList list, QObject* parent, const QString& unreadText);

private:
    // Cards leave by deferred deletion: one may still be running a handler
    // (its menu, a box, a command) when a list answer rebuilds the list.
    void removeAll();

    // The vault of the current login; a new login brings a new one.
    KS::DataVault* followVault();

    QPointer<KS::DataVault> m_vault;
    WaitingSpinnerWidget* m_spinner = nullptr;
    // Why the last pull read nothing, until the next one.
    QString m_unreadText;
};

// What the notification list knows of a card; the pages library brings the
// card through a card maker.
class NotificationCardBase : public QFrame
{
    Q_OBJECT
public:
    using QFrame::QFrame;
    virtual KS::CKsNotification* notification() const = 0;
    virtual void markAsRead(bool read) = 0;
    virtual void openTarget() = 0;

signals:
    void shouldRefresh();
    void shouldGoToReplies(qint64 projectId, const KS::KsPublicationId& campaignId, qint64 QId);
    void shouldGoToRestitution(qint64 projectId, const KS::KsPublicationId& restitutionId, qint64 QId);
};

// The user's notifications, newest first. A click marks one as read, a double
// click also opens what it is about.
class NotificationList : public QListWidget
{
    Q_OBJECT
public:
    using CardMaker = std::function<NotificationCardBase*(KS::CKsNotification* notification)>;
    // Installed once at start-up; without one a notification is a line of text.
    static void setCardMaker(CardMaker maker);

    explicit NotificationList(QWidget* parent = nullptr);

    NotificationCardBase* cardAt(int row) const;
    // The spinner alone, for a wait before the list's own pull (the session check).
    void setWaiting(bool waiting);
    // "You don't have any notifications" is drawn: the list was read and is empty.
    bool isEmptyTextShown() const;
    // The text drawn in the empty list: that it is empty, or why its pull read
    // nothing; empty while it loads or lists cards.
    QString shownText() const;

public slots:
    void refresh(bool force);

signals:
    void shouldGoToReplies(qint64 projectId, const KS::KsPublicationId& campaignId, qint64 QId);
    void shouldGoToRestitution(qint64 projectId, const KS::KsPublicationId& restitutionId, qint64 QId);

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onNotificationClicked(QListWidgetItem* item);
    void onNotificationDoubleClicked(QListWidgetItem* item);
    void onNotificationListUpdated();
    void onPullFailed(KS::PulledList list, QObject* parent, const QString& unreadText);

private:
    void removeAll();
    void reload();

    void pull(KS::DataVault* cache);

    QPointer<KS::DataVault> m_vault;
    WaitingSpinnerWidget* m_spinner = nullptr;
    // A list on its way is not said to be empty.
    bool m_loaded = false;
    // Why the last pull read nothing, until the next one.
    QString m_unreadText;
};

} // namespace KSUI
