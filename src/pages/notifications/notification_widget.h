/*
 * Declares the card for a single notification. The constructor fills the labels, and the overrides
 * let the owner of the cards mark one as read or open its target through the base class.
 */
#pragma once

#include "app/pages/home_lists.h"
#include "model/notification/notification.h"

#include <QIcon>
#include <QPicture>
#include <QPointer>

class QLabel;

namespace KS {
class CKsNotification;
} // namespace KS

namespace KSUI {

// One notification: who caused it, what happened, about which publication and
// when. Unread ones are tinted until clicked.
class NotificationWidget : public NotificationCardBase
{
    Q_OBJECT
public:
    NotificationWidget(KS::CKsNotification* notification, QWidget* parent = nullptr);

    // Null once the notification has been deleted, even though the card still shows its text.
    KS::CKsNotification* notification() const override { return m_notification; }
    void markAsRead(bool read) override;
    void openTarget() override;

    QIcon kindIcon() const;
    QString kindTitle() const;
    QString messageText() const;
    QLabel* titleLabel() const { return m_title; }
    QWidget* messageLabel() const { return m_message; }
    // Null when the sender was not found.
    QWidget* loginLabel() const { return m_login; }

    static QPicture avatarPicture(const QSize& size, const QImage& image, const QIcon& badge);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showMenu(const QPoint& globalPos);

    // Guarded, not owned: it turns null when the notification is deleted elsewhere, so test it
    // before each use.
    QPointer<KS::CKsNotification> m_notification;
    QLabel* m_title = nullptr;
    QWidget* m_message = nullptr;
    QWidget* m_login = nullptr;
};

} // namespace KSUI
