/*
 * Shows the messages of one model as a filterable list of cards, with a button to create another.
 * setModel connects to the model's signals, and onMessagesLoaded rebuilds the rows from fresh
 * copies. Edits, deletions and insertions do not touch the rows themselves: they ask the data
 * vault to pull the model's details again, and the model's signals bring the rebuild. m_waiting
 * marks a pull the list is waiting for and decides whether an update or a failure concerns it.
 */
#include "admin/messages/messages_list_widget.h"

#include "admin/messages/message_dialog.h"
#include "admin/messages/message_widget.h"
#include "admin/messages/messages_resources.h"
#include "core/number/units.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "protocol/command/error_queue.h"
#include "protocol/session/session_manager.h"
#include "ui/kit/widgets/card_list_fill.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QIcon>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

namespace KSUI {

namespace {
const QIcon& createIcon()
{
    static const QIcon icon(QStringLiteral(":/svgicons/create-new-project-white"));
    return icon;
}
} // namespace

MessagesListWidget::MessagesListWidget(QWidget* parent) : QFrame(parent)
{
    initMessageResources();
    m_list = new EmptyAwareListWidget(tr("This model has no message"), tr("Please select a model"), this);
    m_create = new QPushButton(QString(), this);
    m_filter = new QLineEdit(this);

    setMinimumWidth(500);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_filter);
    layout->addWidget(m_list);
    layout->addWidget(m_create);

    m_list->textColor = QColor(QStringLiteral("#676767"));
    QScroller::grabGesture(m_list->viewport(), QScroller::LeftMouseButtonGesture);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(
        QStringLiteral("QListWidget { border: none; } QListWidget::item:selected { background: #1a8faa; }"));
    m_list->setAutoScroll(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSpacing(5);
    // The cast gives null when the row has no message card, and the double click then does
    // nothing.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (auto* card = qobject_cast<MessageWidget*>(CardListFill::cardOf(m_list, item)))
            card->onEdit();
    });

    m_create->setCursor(Qt::PointingHandCursor);
    m_create->setMinimumHeight(KS::scaleFrom96Dpi(60));
    m_create->setText(tr("Create New Message"));
    m_create->setStyleSheet(QStringLiteral(
        "QPushButton { background: #20afd0; color: white; font-size: 20px; qproperty-iconSize: "
        "20px; border: none; } QPushButton:disabled { background: #a6d9e6; }"));
    m_create->setIcon(createIcon());
    // Nothing to create a message for until a model is shown.
    m_create->setEnabled(false);
    connect(m_create, &QPushButton::clicked, this, &MessagesListWidget::createMessage);

    m_filter->setPlaceholderText(tr("Filter"));
    m_filter->setStyleSheet(
        QStringLiteral("background: ") + QStringLiteral("#F3F3F3") +
        QStringLiteral("; border: none; border-top: 1px solid lightgrey; margin: 0px 25px "
                       "0px 10px; padding: 5px;"));
    // textEdited reports typing only, not changes made by code, which is why clearFilter calls
    // onFilter itself.
    connect(m_filter, &QLineEdit::textEdited, this, &MessagesListWidget::onFilter);
    grabGesture(Qt::TapAndHoldGesture);
}

MessagesListWidget::~MessagesListWidget()
{
    // Each card keeps its own copy of its message, so the child widgets destroyed later do not
    // need these.
    qDeleteAll(m_messages);
}

void MessagesListWidget::showEvent(QShowEvent* event)
{
    const KS::CKsUser* user = CSessionManager::instance()->currentUser();
    // Checked at every show, so a change of user takes effect the next time the pane appears.
    // Without a user the button is hidden; whether it is enabled depends on the model instead.
    m_create->setVisible(user && user->privilege() > KS::PrivilegeValidator);
    QFrame::showEvent(event);
}

void MessagesListWidget::disconnectModel()
{
    // This also drops the lambda on updated, since it was connected with this as its context.
    // Without it, setting the same model twice would run the handlers twice.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
}

WaitingSpinnerWidget* MessagesListWidget::spinner() const
{
    return m_list->findChild<WaitingSpinnerWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void MessagesListWidget::setModel(KS::CKsModel* model)
{
    // Has to run while m_model still points to the previous model.
    disconnectModel();
    m_model = model;
    m_list->unread = false;
    if (model) {
        // Direct, so the slot runs inside the emit while the model still exists.
        connect(model, &KS::CKsModel::aboutToBeDeleted, this, &MessagesListWidget::onModelAboutToBeDeleted,
                Qt::DirectConnection);
        connect(model, &KS::CKsModel::messagesLoaded, this, &MessagesListWidget::onMessagesLoaded);
        // Details without messages bring no messagesLoaded: their end is the wait's.
        connect(model, &KS::CKsModel::updated, this, [this] {
            // Other updates are ignored, so they do not rebuild the cards.
            if (m_waiting)
                onMessagesLoaded();
        });
        KS::DataVault* vault = KS::currentDataVault();
        // The list waits only if there is nothing to show yet and a pull for this very model is
        // under way. Loaded details without messages mean an empty list.
        if (!model->detailsLoaded() && model->messages().isEmpty() && vault &&
            vault->pulling(KS::PulledList::ModelDetails, model)) {
            // Its messages are on their way: the list waits for them rather than
            // say the template has none.
            onMessagesLoaded();
            // Set after onMessagesLoaded, which clears the old rows but also resets m_waiting and
            // stops the spinner.
            m_waiting = true;
            // disconnectModel leaves the vault connected, so a unique connection keeps repeated
            // calls from adding further ones.
            connect(vault, &KS::DataVault::pullFailed, this, &MessagesListWidget::onPullFailed,
                    Qt::UniqueConnection);
            m_list->startSpinner();
        } else {
            onMessagesLoaded();
        }
    }
    m_list->placeholderShown = !model;
    m_list->viewport()->update();
    m_create->setEnabled(model != nullptr);
}

void MessagesListWidget::onModelAboutToBeDeleted()
{
    disconnectModel();
    // Null before the call below, so that onMessagesLoaded only empties the list and does not read
    // the model being deleted.
    m_model = nullptr;
    m_create->setEnabled(false);
    onMessagesLoaded();
}

void MessagesListWidget::clear()
{
    // Removes the rows only; the copies in m_messages stay until the next rebuild or the
    // destructor.
    m_list->clear();
}

void MessagesListWidget::clearFilter()
{
    m_filter->clear();
    onFilter(QString());
}

void MessagesListWidget::onPullFailed(KS::PulledList list, QObject* parent, const QString& unreadText)
{
    // The failure may concern another list or another model. A null parent is refused separately
    // because it would equal a null m_model.
    if (list != KS::PulledList::ModelDetails || !parent || parent != m_model || !m_waiting)
        return;
    sayUnread(unreadText);
}

// Rows already listed stay: after a failed refresh the old cards are still there.
void MessagesListWidget::sayUnread(const QString& unreadText)
{
    m_waiting = false;
    // A list never read is not said to be empty: it says why, or nothing where a box told it.
    m_list->unread = true;
    m_list->unreadText = unreadText;
    m_list->stopSpinner();
    m_list->viewport()->update();
}

void MessagesListWidget::onMessagesLoaded()
{
    m_waiting = false;
    // The rows go before the copies, because their card makers hold pointers into m_messages.
    m_list->clear();
    qDeleteAll(m_messages);
    m_messages.clear();
    if (!m_model) {
        m_list->placeholderShown = true;
        m_list->stopSpinner();
        return;
    }
    m_messages = m_model->messages().sortedCopies();
    CardListFill fill(m_list);
    fill.makeCardsWhenShown();
    for (KS::CKsMessage* message : qAsConst(m_messages)) {
        auto* item = new QListWidgetItem;
        item->setText(message->name());
        // The text is there for the filter; the card shows the name.
        item->setForeground(Qt::transparent);
        // The maker may run after this method has returned, so it captures the message pointer by
        // value and reads m_model at the time it runs.
        fill.add(item, [this, message](QListWidgetItem* row) -> QWidget* {
            auto* card = new MessageWidget(m_model, *message, m_list);
            const QSize hint = card->sizeHint();
            if (hint.isValid())
                row->setSizeHint(hint);
            connect(card, &MessageWidget::refreshRequest, this, &MessagesListWidget::refresh);
            return card;
        });
    }
    fill.finish();
    m_list->placeholderShown = false;
    m_list->viewport()->update();
    // New rows start visible, so the text still in the filter box is applied again.
    onFilter(m_filter->text());
    m_list->stopSpinner();
}

void MessagesListWidget::refresh()
{
    KS::DataVault* vault = KS::currentDataVault();
    if (!m_model || !vault)
        return;
    // Set before the pull, so that an answer or failure arriving during the call is not ignored.
    // The old cards stay until then.
    m_waiting = true;
    connect(vault, &KS::DataVault::pullFailed, this, &MessagesListWidget::onPullFailed, Qt::UniqueConnection);
    m_list->unread = false;
    m_list->startSpinner();
    vault->pullModelDetails(m_model, true, false);
}

void MessagesListWidget::onFilter(const QString& text)
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        // Matches any part of the name: "inv" keeps "Invoice" and "New invitation" and hides
        // "Reminder". An empty filter shows every row.
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
    }
}

void MessagesListWidget::createMessage()
{
    if (!m_model)
        return;
    KS::CKsProject* project = m_model->project();
    // The model may have no project object at hand, so it is looked up by id among the vault's
    // projects.
    if (!project && KS::hasDataVault())
        project = KS::dataVault().projects().map().value(m_model->projectId(), nullptr);
    if (!project)
        return;
    // A list answer during the dialog may replace this pane: the dialog belongs to the
    // window and the insertion goes on from locals.
    const QPointer<KS::CKsModel> model(m_model);
    // On the heap and guarded, because the window may delete its child dialog during the modal
    // loop; a local object would then be destroyed twice.
    const QPointer<MessageDialog> dialog = new MessageDialog(window());
    const bool inserted = dialog->insert(*project, model) == 1;
    if (dialog)
        dialog->deleteLater();
    // Uses the local pointer and no members, as this pane may be gone by now. The model is tested
    // again because it may have been deleted too.
    if (inserted && model && KS::hasDataVault())
        KS::dataVault().pullModelDetails(model, true, false);
}

} // namespace KSUI
