/*
 * Fills the home page's two lists from the vault's projects and notifications. A refresh either
 * rebuilds the rows from what the vault holds or starts the spinner and asks the vault to pull.
 * The vault's update signal then leads to the same rebuild, while its failure signal stops the
 * spinner and leaves a text to paint in the empty list. Both lists move their connections when the
 * current vault changes, and both give CardListFill a function per row that makes the card and
 * forwards its signals.
 */
#include "app/pages/home_lists.h"

#include "app/dialogs/logon_dialogs.h"
#include "app/ks_application.h"
#include "model/notification/notification.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "ui/kit/widgets/card_list_fill.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include "protocol/command/error_queue.h"
#include "protocol/commands/answer_commands.h"

#include <QScrollBar>

#include <QScroller>
#include <algorithm>

namespace KSUI {

namespace {
// The function-local static is built on first use, so the maker can be installed without depending
// on the order of static initialisation. All project lists share it, and it tests false until one
// is set.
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
    // Dragging with the left button scrolls the list. Per-pixel scrolling lets it rest partway
    // through a card; per-item scrolling would jump from row to row.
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
        // A row without a card falls back to the id stored in it. The lookup by id rather than by
        // a kept pointer means that a project the vault no longer finds simply emits nothing.
        auto* card = qobject_cast<ProjectCardBase*>(CardListFill::cardOf(this, item));
        if (card && card->project()) {
            emit shouldGoToPublications(card->project());
            return;
        }
        KS::DataVault* cache = KS::currentDataVault();
        if (KS::CKsProject* project =
                cache ? cache->projectById(item->data(Qt::UserRole).toLongLong()) : nullptr)
            emit shouldGoToPublications(project);
    });
    followVault();
}

// Connects once per vault: when the vault is unchanged nothing is done, so an update never reaches
// the slot twice. The constructor calls it too, which lets a list fill from another window's pull
// before its own first refresh. m_vault is a QPointer and reads null once its vault is destroyed,
// so only a living one is disconnected. Returns null when there is no current vault.
KS::DataVault* ProjectList::followVault()
{
    KS::DataVault* cache = KS::currentDataVault();
    if (cache != m_vault) {
        if (m_vault)
            disconnect(m_vault, nullptr, this, nullptr);
        m_vault = cache;
        if (cache) {
            connect(cache, &KS::DataVault::projectListUpdated, this, &ProjectList::onProjectListUpdated);
            // Any window's pull fills every Home: so does its failure end every wait.
            connect(cache, &KS::DataVault::pullFailed, this, &ProjectList::onPullFailed);
        }
    }
    return cache;
}

namespace {
const QColor kListTextColor(0x67, 0x67, 0x67);
} // namespace

// The vault has one failure signal for several lists, so the kind is checked first; a failed
// notification pull must not stop this spinner. Existing rows are left alone, and the text shows
// only if there are none.
void ProjectList::onPullFailed(KS::PulledList list, QObject*, const QString& unreadText)
{
    if (list != KS::PulledList::Projects)
        return;
    m_spinner->stop();
    m_unreadText = unreadText;
    viewport()->update();
}

QString ProjectList::shownText() const
{
    return count() == 0 && !m_spinner->isSpinning() ? m_unreadText : QString();
}

// The text replaces the base painting entirely, which loses nothing because shownText is empty as
// soon as there is a row.
void ProjectList::paintEvent(QPaintEvent* event)
{
    const QString text = shownText();
    if (text.isEmpty())
        QListWidget::paintEvent(event);
    else
        drawListText(this, text, kListTextColor);
}

void ProjectList::removeAll()
{
    // Rows stay in place during the loop so that the indexes remain valid; clear() drops them
    // together afterwards.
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
    m_unreadText.clear();
    removeAll();
    KS::DataVault* cache = followVault();
    if (!cache)
        return;
    CardListFill fill(this);
    fill.makeCardsWhenShown();
    for (KS::CKsProject* project : cache->projects().values()) {
        auto* item = new QListWidgetItem(project->name());
        // The double-click handler reads this id back when the row has no card.
        item->setData(Qt::UserRole, project->id());
        if (!cardMaker()) {
            fill.add(item, nullptr);
            continue;
        }
        // This function may run after the loop has moved on, so it captures the project pointer by
        // value. The pointer is not owned: the row must not outlive the vault's project. When no
        // card comes back, the item still carries the project's name.
        fill.add(item, [this, project](QListWidgetItem* row) -> QWidget* {
            ProjectCardBase* card = cardMaker()(project, this);
            if (!card)
                return nullptr;
            row->setSizeHint(card->sizeHint());
            connect(card, &ProjectCardBase::shouldGoToTemplates, this, &ProjectList::shouldGoToTemplates);
            connect(card, &ProjectCardBase::shouldGoToPublications, this,
                    &ProjectList::shouldGoToPublications);
            connect(card, &ProjectCardBase::refreshRequest, this, &ProjectList::refreshRequest);
            return card;
        });
    }
    fill.finish();
    // Sorting compares the item texts. That is why each item is given the project's name even when
    // a card is drawn over it; the page's filter searches the same text.
    sortItems(Qt::AscendingOrder);
    m_spinner->stop();
}

void ProjectList::setWaiting(bool waiting)
{
    if (waiting)
        m_spinner->start();
    else
        m_spinner->stop();
}

// With fromServer false and three cached projects the rows are rebuilt at once and no request is
// made; with none cached, or with fromServer true, the vault pulls.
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
    m_unreadText.clear();
    // Started before the pull, so that an answer or a failure delivered during the call can still
    // stop it.
    m_spinner->start();
    cache->pullProjects();
}

namespace {
NotificationList::CardMaker& notificationCardMaker()
{
    static NotificationList::CardMaker maker;
    return maker;
}
} // namespace

void NotificationList::setCardMaker(CardMaker maker)
{
    notificationCardMaker() = std::move(maker);
}

NotificationList::NotificationList(QWidget* parent) : QListWidget(parent)
{
    m_spinner = new WaitingSpinnerWidget(this);
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionRectVisible(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setSpacing(5);
    connect(this, &QListWidget::itemClicked, this, &NotificationList::onNotificationClicked);
    connect(this, &QListWidget::itemDoubleClicked, this, &NotificationList::onNotificationDoubleClicked);
    setObjectName(QStringLiteral("NotificationList"));
    setStyleSheet(
        QStringLiteral("QListWidget#NotificationList { background: #F3F3F3; border: none; border-top: "
                       "1px solid lightgrey; margin: 0px 10px 0px 10px; }"));
}

// The const_cast is there because cardOf is given a mutable list. A row shown as plain text yields
// null, so callers must test the result.
NotificationCardBase* NotificationList::cardAt(int row) const
{
    QListWidgetItem* row_ = item(row);
    return qobject_cast<NotificationCardBase*>(
        CardListFill::cardOf(const_cast<NotificationList*>(this), row_));
}

void NotificationList::removeAll()
{
    // A card may be running its menu's handler when it asks for the reload.
    for (int row = 0; row < count(); ++row) {
        if (QWidget* card = itemWidget(item(row))) {
            card->hide();
            // Detaching the card keeps clear() from destroying it along with the list's own
            // widgets. It lives on until the event loop handles the deferred deletion.
            card->setParent(nullptr);
            card->deleteLater();
        }
    }
    clear();
}

void NotificationList::onNotificationListUpdated()
{
    KS::DataVault* cache = KS::currentDataVault();
    if (!cache)
        return;
    // The list shows the cache as it now is: every Home page pulls into the one
    // cache, and each pull's answer reaches the lists of every window.
    removeAll();
    QList<KS::CKsNotification*> all = cache->notifications().values();
    // values() gives a separate list, so sorting leaves the vault's order alone. Being stable, the
    // sort keeps notifications that isNewer does not tell apart in the order values() gave them.
    std::stable_sort(all.begin(), all.end(), &KS::CKsNotification::isNewer);
    CardListFill fill(this);
    fill.makeCardsWhenShown();
    for (KS::CKsNotification* notification : all) {
        // Such a notification gets no row, so count() can be lower than the vault's number. If the
        // vault holds nothing else, the list counts as empty and says so.
        if (notification->modelName().isEmpty())
            continue;
        auto* row = new QListWidgetItem;
        row->setData(Qt::UserRole, notification->id());
        if (!notificationCardMaker()) {
            row->setText(notification->modelName());
            fill.add(row, nullptr);
            continue;
        }
        fill.add(row, [this, notification](QListWidgetItem* item) -> QWidget* {
            NotificationCardBase* card = notificationCardMaker()(notification);
            // Unlike a project row, this item was created without text, so the fallback has to set
            // it here.
            if (!card) {
                item->setText(notification->modelName());
                return nullptr;
            }
            if (card->sizeHint().isValid())
                item->setSizeHint(card->sizeHint());
            // Read and unread cards take different palette colours. A palette entry without a
            // brush is skipped, which leaves the row's normal background.
            const QBrush brush = notification->read() ? card->palette().base() : card->palette().window();
            if (brush.style() != Qt::NoBrush)
                item->setBackground(brush);
            // Queued because reload removes the very card that emits the signal; the emitting
            // handler returns first.
            connect(card, &NotificationCardBase::shouldRefresh, this, &NotificationList::reload,
                    Qt::QueuedConnection);
            connect(card, &NotificationCardBase::shouldGoToReplies, this,
                    &NotificationList::shouldGoToReplies);
            connect(card, &NotificationCardBase::shouldGoToRestitution, this,
                    &NotificationList::shouldGoToRestitution);
            return card;
        });
    }
    fill.finish();
    // Set even when no row was added: this is what allows the empty list to say there are no
    // notifications. The repaint is requested last, once the flag, the text and the spinner agree.
    m_loaded = true;
    m_unreadText.clear();
    m_spinner->stop();
    viewport()->update();
}

void NotificationList::onPullFailed(KS::PulledList list, QObject*, const QString& unreadText)
{
    if (list != KS::PulledList::Notifications)
        return;
    // Not read, so not loaded: the list is not said to be empty.
    m_spinner->stop();
    m_unreadText = unreadText;
    viewport()->update();
}

void NotificationList::setWaiting(bool waiting)
{
    if (waiting)
        m_spinner->start();
    else
        m_spinner->stop();
    // The text painted in an empty list depends on the spinner, so a change of one needs a repaint
    // of the other.
    viewport()->update();
}

bool NotificationList::isEmptyTextShown() const
{
    return count() == 0 && m_loaded && !m_spinner->isSpinning();
}

// Resets what the previous read left behind before asking. Were m_loaded to stay true, a failed
// pull would end with the "no notifications" text instead of the reason for the failure. The
// callers have already emptied the list.
void NotificationList::pull(KS::DataVault* cache)
{
    m_loaded = false;
    m_unreadText.clear();
    m_spinner->start();
    viewport()->update();
    cache->pullNotifications();
}

// Skips the vault's present contents, which refresh(false) would reuse. It makes no connections
// itself: the cards that trigger it exist only after refresh has made them.
void NotificationList::reload()
{
    removeAll();
    if (KS::DataVault* cache = KS::currentDataVault())
        pull(cache);
}

void NotificationList::refresh(bool force)
{
    removeAll();
    KS::DataVault* cache = KS::currentDataVault();
    if (!cache)
        return;
    // Connections are made here and not in the constructor, so a list that was never refreshed
    // ignores the vault's signals. The test against m_vault prevents double connections on later
    // refreshes.
    if (m_vault != cache) {
        if (m_vault)
            disconnect(m_vault, nullptr, this, nullptr);
        m_vault = cache;
        connect(cache, &KS::DataVault::notificationListUpdated, this,
                &NotificationList::onNotificationListUpdated);
        connect(cache, &KS::DataVault::pullFailed, this, &NotificationList::onPullFailed);
    }
    if (!force && !cache->notifications().isEmpty()) {
        onNotificationListUpdated();
        return;
    }
    pull(cache);
}

// The card changes to read before the session is looked at, so it does so even when there is no
// token and no command is sent. Rows of plain text have no card and are ignored.
void NotificationList::onNotificationClicked(QListWidgetItem* row)
{
    auto* card = qobject_cast<NotificationCardBase*>(CardListFill::cardOf(this, row));
    if (!card || !card->notification())
        return;
    card->markAsRead(true);
    // The card belongs to the logon the list was read under: with another waiting, nothing is sent.
    const KS::CKsSession session = vaultSession();
    KS::CKsCommandMarkAsReadNotification command(card->notification()->id());
    if (!session.token.isEmpty())
        command.exec(session, true, -1);
}

// Qt also reports the first press of a double click as a click, so marking can run twice for one
// row; it sets the same state both times.
void NotificationList::onNotificationDoubleClicked(QListWidgetItem* row)
{
    onNotificationClicked(row);
    auto* card = qobject_cast<NotificationCardBase*>(CardListFill::cardOf(this, row));
    if (card)
        card->openTarget();
}

QString NotificationList::shownText() const
{
    // After a failed pull m_loaded is false, count() is 0 and the spinner is stopped: this test
    // fails and the line below returns the failure text. After a successful pull of nothing,
    // m_loaded is true and the translated sentence is returned.
    if (isEmptyTextShown())
        return tr("You don't have any notifications");
    return count() == 0 && !m_spinner->isSpinning() ? m_unreadText : QString();
}

void NotificationList::paintEvent(QPaintEvent* event)
{
    const QString text = shownText();
    if (text.isEmpty())
        QListWidget::paintEvent(event);
    else
        drawListText(this, text, kListTextColor);
}

} // namespace KSUI
