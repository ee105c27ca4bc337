/*
 * Draws one notification as a card with the sender on the left, title and message in the middle
 * and the creation time on the right. The constructor builds everything once, taking icon, title
 * and text from kindIcon, kindTitle and messageText, which each choose by the notification's type.
 * Afterwards markAsRead recolours the card, openTarget turns the type into a signal asking for the
 * matching page, and the context menu deletes the notification through the vault. The notification
 * is held by a guarded pointer, so these methods have to cope with it being gone.
 */
#include "pages/notifications/notification_widget.h"

#include "core/ui/text/bounded_edit.h"
#include "model/notification/notification.h"
#include "model/vault/data_vault.h"
#include "pages/page_common.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/widgets/drop_shadow_effect.h"
#include "ui/kit/widgets/extended_label.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace KSUI {

NotificationWidget::NotificationWidget(KS::CKsNotification* notification, QWidget* parent)
    : NotificationCardBase(parent), m_notification(notification)
{
    initPagesResources();
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(10);

    QImage avatar;
    // Stays null without a session token, without a notification or when the id is unknown. The
    // layout below depends on it.
    const KS::CKsUser* sender = nullptr;
    // The sender is one of the users of the logon the notifications were read under.
    if (!pageSession().token.isEmpty() && notification) {
        sender = CSessionManager::instance()->findUserById(notification->userIdFrom());
        // An unknown sender gets the respondent picture. A known one gets the photo, or the stock
        // picture below if there is none.
        avatar = sender ? sender->photo() : QImage(QStringLiteral(":/images/mail-respondent-jpg"));
        // A known sender without a photo gets the stock picture: the badge needs something to sit on.
        if (avatar.isNull())
            avatar = KS::stockUserPicture();
    }

    auto* left = new QFrame(this);
    left->setFixedWidth(140);
    auto* leftLayout = new QVBoxLayout(left);
    auto* picture = new QLabel(left);
    picture->setFixedSize(70, 70);
    // Without a session or a notification the avatar is empty and the label stays blank, badge
    // included. kindIcon can be called this early because m_notification is set in the initializer
    // list.
    if (!avatar.isNull())
        picture->setPicture(avatarPicture(QSize(70, 70), avatar, kindIcon()));
    picture->setAlignment(Qt::AlignCenter);
    // The login goes under the picture only for a known sender. Otherwise m_login stays null, and
    // callers of loginLabel have to expect that.
    if (sender) {
        leftLayout->addWidget(picture, 0, Qt::AlignBottom | Qt::AlignHCenter);
        auto* login = new ExtendedLabel(left);
        // The cursor is set on the viewport because that is the widget under the mouse inside the
        // label.
        login->viewport()->setCursor(Qt::PointingHandCursor);
        login->setStyleSheet(QStringLiteral("font-weight: bold; border: none; padding: 0;"));
        login->setTextInteractionFlags(Qt::NoTextInteraction);
        // The login is put into markup, so it is escaped first: a "<" in it becomes "&lt;" and
        // shows as a character instead of opening a tag.
        setBoundedHtml(login, QStringLiteral("<p style=\"text-align: center;\">") +
                                  sender->login().toHtmlEscaped() + QStringLiteral("</p>"));
        leftLayout->addWidget(login, 0, Qt::AlignTop | Qt::AlignHCenter);
        m_login = login;
    } else {
        leftLayout->addWidget(picture, 0, Qt::AlignCenter);
        leftLayout->addStretch();
    }
    layout->addWidget(left, 0, Qt::AlignTop);

    auto* middle = new QFrame(this);
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setSpacing(0);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(kindTitle(), middle);
    // A title is shown literally, never detected as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignJustify);
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; padding: 0;"));
    middleLayout->addWidget(m_title, 0, Qt::AlignTop);
    auto* message = new ExtendedLabel(middle);
    message->viewport()->setCursor(Qt::PointingHandCursor);
    message->setStyleSheet(QStringLiteral("border: none; padding: 0; font-size: 12px;"));
    message->setTextInteractionFlags(Qt::NoTextInteraction);
    // Names from the server inside our markup: escaped, and bounded like any text from outside.
    setBoundedHtml(message, QStringLiteral("<p style=\"text-align: justify;\">") +
                                messageText().toHtmlEscaped() + QStringLiteral("</p>"));
    middleLayout->addWidget(message, 0, Qt::AlignTop);
    middleLayout->addStretch();
    m_message = message;
    layout->addWidget(middle, 1, Qt::AlignTop);

    auto* right = new QFrame(this);
    auto* rightLayout = new QVBoxLayout(right);
    auto* dateIcon = new QLabel(right);
    dateIcon->setFixedSize(30, 30);
    dateIcon->setPixmap(QIcon(QStringLiteral(":/svgicons/date")).pixmap(30, 30));
    rightLayout->addWidget(dateIcon, 1, Qt::AlignBottom | Qt::AlignHCenter);
    // Converted to local time before it is formatted. Without a notification the time is invalid
    // and formats to empty strings, which leaves only the line break in the label.
    const QDateTime created = notification ? notification->createTimeStamp().toLocalTime() : QDateTime();
    auto* date = new QLabel(created.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('\n') +
                                created.toString(QStringLiteral("HH:mm")),
                            right);
    date->setAlignment(Qt::AlignCenter);
    rightLayout->addWidget(date, 1, Qt::AlignTop | Qt::AlignHCenter);
    layout->addWidget(right, 0, Qt::AlignTop);

    // The style sheets here and in markAsRead select by this name, which keeps the background off
    // the inner frames. Renaming it means changing both.
    setObjectName(QStringLiteral("NotificationWidget"));
    // A missing notification counts as unread and gets the tinted background.
    const bool read = notification && notification->read();
    setStyleSheet(QStringLiteral("QFrame#NotificationWidget { background: %1; border-radius: 5px; }")
                      .arg(read ? QStringLiteral("white") : QStringLiteral("#B1D9E2")));
    DropShadowEffect::applyTo(this);
    // Qt delivers gesture events only to widgets that have grabbed the gesture.
    grabGesture(Qt::TapAndHoldGesture);
}

QIcon NotificationWidget::kindIcon() const
{
    // Indexed directly by the notification type, so the entries must stay in the order of the
    // enum, with NotificationNewAnswer at 0 and NotificationFollowUp at the last place. A new kind
    // needs an entry here as well as a wider range check below.
    static const char* const icons[] = {":/svgicons/new-answer",
                                        ":/svgicons/publication-action-executed",
                                        ":/svgicons/answer-validated",
                                        ":/svgicons/answer-invalidated-2",
                                        ":/svgicons/new-answer",
                                        ":/svgicons/campaign-closed",
                                        ":/svgicons/publication-action-executed",
                                        ":/svgicons/answer-validated",
                                        ":/legend/follow-up"};
    // A deleted notification gives -1, which falls below the range and returns an empty icon;
    // avatarPicture then draws the badge disc without a symbol.
    const int kind = m_notification ? m_notification->type() : -1;
    if (kind < KS::NotificationNewAnswer || kind > KS::NotificationFollowUp)
        return QIcon();
    return QIcon(QString::fromLatin1(icons[kind]));
}

QString NotificationWidget::kindTitle() const
{
    switch (m_notification ? m_notification->type() : -1) {
    // The -1 for a missing notification leads to the default branch and an empty title.
    case KS::NotificationNewAnswer:
        return tr("New answer");
    case KS::NotificationNewPublication:
        return tr("New publication");
    case KS::NotificationValidatedAnswer:
        return tr("Validated answer");
    case KS::NotificationInvalidatedAnswer:
        return tr("Invalidated answer");
    case KS::NotificationNewDraft:
        return tr("New draft");
    case KS::NotificationPublicationClosed:
        return tr("Publication closed");
    case KS::NotificationNewRestitution:
        return tr("New restitution");
    case KS::NotificationAllAnswersValidated:
        return tr("Validated all answers");
    case KS::NotificationFollowUp:
        return tr("Follow up");
    default:
        return QString();
    }
}

// Returns plain text with the model name as the server sent it; whoever places it in markup has to
// escape it, as the constructor does.
QString NotificationWidget::messageText() const
{
    if (!m_notification)
        return QStringLiteral("INVALID NOTIFICATION");
    const QString model = m_notification->modelName();
    const QString date = m_notification->statementDate().toString(QStringLiteral("dd/MM/yyyy"));
    switch (m_notification->type()) {
    case KS::NotificationNewAnswer:
        // Both values go into one arg call, which replaces the markers in a single pass. A model
        // named "Rate %2" thus keeps its "%2", whereas chained calls would put the date there.
        return tr("A new answer for the publication %1 with the following statement date %2 has been "
                  "received.")
            .arg(model, date);
    case KS::NotificationNewPublication:
        return tr("A new publication %1 with the following statement date %2 has been launched.")
            .arg(model, date);
    case KS::NotificationValidatedAnswer:
        return tr("Your answer has been validated.");
    case KS::NotificationInvalidatedAnswer:
        return tr("Your answer has been invalidated.");
    case KS::NotificationNewDraft:
        return tr("A new draft for the publication %1 with the following statement date %2 has been written.")
            .arg(model, date);
    case KS::NotificationPublicationClosed:
        return tr("The publication %1 with the following statement date %2 has been closed").arg(model, date);
    case KS::NotificationNewRestitution:
        return tr("A new restitution %1 with the following statement date %2 has been executed.")
            .arg(model, date);
    case KS::NotificationAllAnswersValidated:
        return tr("Validated all answers");
    case KS::NotificationFollowUp:
        return tr("You've received a follow up for the publication %1 with the following statement date %2.")
            .arg(model, date);
    default:
        return QStringLiteral("INVALID NOTIFICATION");
    }
}

// Records the drawing in layers: the image cut to a circle, a ring over its edge, then the badge
// disc and its icon on top.
QPicture NotificationWidget::avatarPicture(const QSize& size, const QImage& image, const QIcon& badge)
{
    QPicture picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The inset of 4 leaves room for the ring. At 70 by 70 the circle is 62 wide and starts at 4;
    // the 4 wide pen reaches 2 beyond its edge and so stays inside the picture.
    const QRect circle(4, 4, size.width() - 8, size.height() - 8);
    QPainterPath clip;
    clip.addEllipse(circle);
    painter.setClipPath(clip);
    // The aspect ratio is ignored, so an image that is not square is stretched to fill the circle.
    painter.drawImage(circle, image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // The clip has to go before the ring and badge are drawn: the outer half of the ring and most
    // of the badge lie outside the circle.
    painter.setClipping(false);
    QPen pen(QColor(QStringLiteral("#F3F3F3")), 4);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    // Puts the badge flush with the top right corner: for a width of 70 it covers 45 to 70 across
    // and 0 to 25 down.
    const QRect corner(size.width() - 25, 0, 25, 25);
    painter.setBrush(QColor(QStringLiteral("#F3F3F3")));
    painter.drawEllipse(corner);
    if (!badge.isNull())
        painter.drawPixmap(corner, badge.pixmap(25, 25));
    // Closes the recording before the picture is handed out.
    painter.end();
    return picture;
}

void NotificationWidget::markAsRead(bool read)
{
    // The card can outlive its notification, so the flag is written only while the object still
    // exists.
    if (m_notification)
        m_notification->setRead(read);
    setStyleSheet(QStringLiteral("QFrame#NotificationWidget { background: white; border-radius: 5px; }"));
    update();
}

void NotificationWidget::openTarget()
{
    if (!m_notification)
        return;
    // A publication is identified by its model and the day of the statement date; the time of day
    // is left out.
    const KS::KsPublicationId id{m_notification->modelId(), m_notification->statementDate().date()};
    const qint64 project = m_notification->projectId();
    switch (m_notification->type()) {
    case KS::NotificationNewAnswer:
    case KS::NotificationNewPublication:
    case KS::NotificationValidatedAnswer:
    case KS::NotificationInvalidatedAnswer:
    case KS::NotificationNewDraft:
    case KS::NotificationFollowUp:
        emit shouldGoToReplies(project, id, m_notification->qId());
        break;
    // These two kinds pass 0 where the others pass the notification's qId.
    case KS::NotificationPublicationClosed:
    case KS::NotificationAllAnswersValidated:
        emit shouldGoToReplies(project, id, 0);
        break;
    case KS::NotificationNewRestitution:
        emit shouldGoToRestitution(project, id, m_notification->qId());
        break;
    // An unknown type emits nothing, so the click has no further effect.
    default:
        break;
    }
}

void NotificationWidget::contextMenuEvent(QContextMenuEvent* event)
{
    showMenu(event->globalPos());
}

void NotificationWidget::showMenu(const QPoint& globalPos)
{
    // A list answer while the menu or the command runs may delete this card:
    // the deletion goes on from locals.
    QPointer<NotificationWidget> self(this);
    const QPointer<KS::CKsNotification> notification = m_notification;
    // Left without a parent on purpose of lifetime: as a child of the card, this stack object
    // would be deleted along with it while exec is still running.
    QMenu menu;
    QAction* remove =
        menu.addAction(QIcon(QStringLiteral(":/svgicons/delete-action")), tr("Delete Notification"));
    // Dismissing the menu returns null, which differs from the action and ends here. The
    // notification is tested only after exec because it may have been deleted while the menu was
    // open.
    if (menu.exec(globalPos) != remove || !notification)
        return;
    if (KS::DataVault* vault = pageVault())
        vault->deleteNotification(notification);
    // Emitting needs a living card, and the delete command may have removed it. The guarded
    // pointer tells, where this could not.
    if (self)
        emit shouldRefresh();
}

} // namespace KSUI
