/*
 * Gathers an entity's replies, validations and follow-up messages into one list of cards in date
 * order, inside a popup over a page. fill() is the entry point: it drops the previous content,
 * builds the cards, sorts the rows, sets the title and shows the popup. addCard() wires a card so
 * that its requests reach the page and a change of its size leads to fitRows(). sendFollowUp()
 * relies on the publication and entity that fill() stored, and sends nothing without a
 * publication. The popup can be destroyed during server calls and dialogs, so guarded pointers are
 * checked after them.
 */
#include "pages/conversation/conversation_popup_frame.h"

#include "admin/users/user_list_widget.h"
#include "admin/variables/variable_menus.h"
#include "app/dialogs/logon_dialogs.h"
#include "app/shell_resources.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "model/action/kernel_actions.h"
#include "model/publication/ks_publication.h"
#include "pages/conversation/answer_item_widget.h"
#include "pages/conversation/chat_item_widget.h"
#include "pages/conversation/conversation_commands.h"
#include "pages/page_common.h"
#include "pages/publications/publication_commands.h"
#include "ui/kit/text/message_edits.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace KSUI {

namespace {
const char kHeaderButtonStyle[] =
    "background: #20afd0; color: white; border-radius: 5px; font-weight: bold; padding: 2px;";

// A white cross: the style's title-bar icon is drawn dark and small on the blue button.
QIcon closeIcon()
{
    // Drawn on a 48 pixel square and scaled down by the button. The strokes run from 12 to 36 and
    // are 6 wide with round caps, which leaves a clear edge of about 9 pixels.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(12, 12, 36, 36);
    painter.drawLine(36, 12, 12, 36);
    return QIcon(pixmap);
}

// Two white figures, one behind the other: the entity's users, drawn like the
// cross beside it so that both read on the blue buttons.
QIcon usersIcon()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const auto figure = [&painter](const QPointF& head, qreal size, const QColor& color) {
        painter.setBrush(color);
        painter.drawEllipse(head, size * 0.5, size * 0.5);
        QPainterPath body;
        // The body is the upper half of an ellipse: the arc starts at its left end, sweeps
        // clockwise over the top to the right end, and closing the path draws the flat base. For
        // the head at (18, 16) with size 14, the head ends at y 23, the shoulders start at 26.5
        // and the base lies at 41.9.
        const QRectF shoulders(head.x() - size, head.y() + size * 0.75, size * 2, size * 2.2);
        body.moveTo(shoulders.left(), shoulders.center().y());
        body.arcTo(shoulders, 180, -180);
        body.closeSubpath();
        painter.drawPath(body);
    };
    // The rear figure comes first and is partly transparent, so the opaque front one covers it
    // where they overlap.
    figure(QPointF(32, 12), 11, QColor(255, 255, 255, 170));
    figure(QPointF(18, 16), 14, Qt::white);
    return QIcon(pixmap);
}
} // namespace

ConversationPopupFrame::ConversationPopupFrame(QWidget* parent) : PopupFrame(parent)
{
    initShellResources();
    backgroundPixmap = QPixmap(QStringLiteral(":/images/background"));
    // One message object serves every follow-up of this popup: name and type are set once here,
    // while sendFollowUp() sets the subject, the text and the auto-to value on each send.
    followUpMessage.setName(tr("Follow up message"));
    followUpMessage.setType(5);
    followUpMessage.setAutoTo(0);

    // The outer layout has no margins so that the follow-up bar reaches the popup's edges, where
    // its 5px bottom corners meet those of the popup; title and lists sit in the inner layout with
    // a margin of 15.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(15, 15, 15, 15);
    outer->addLayout(inner);

    auto* header = new QHBoxLayout;
    titleLabel = new QLabel(this);
    titleLabel->setTextFormat(Qt::RichText);
    usersButton = new QPushButton(usersIcon(), QString(), this);
    usersButton->setToolTip(tr("Users of the entity"));
    closePopupButton = new QPushButton(closeIcon(), QString(), this);
    closePopupButton->setToolTip(tr("Close"));
    for (QPushButton* button : {usersButton, closePopupButton}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QString::fromLatin1(kHeaderButtonStyle));
        // Big enough to be seen and hit beside the title.
        button->setIconSize(QSize(KS::scaleFrom96Dpi(24), KS::scaleFrom96Dpi(24)));
        button->setFixedSize(KS::scaleFrom96Dpi(34), KS::scaleFrom96Dpi(34));
    }
    header->addStretch();
    header->addWidget(titleLabel);
    header->addStretch();
    header->addWidget(usersButton);
    header->addWidget(closePopupButton);
    inner->addLayout(header);
    connect(usersButton, &QPushButton::clicked, this, &ConversationPopupFrame::toggleUsers);
    connect(closePopupButton, &QPushButton::clicked, this, &PopupFrame::hidePopup);

    splitter = new QSplitter(Qt::Horizontal, this);
    conversationList = new QListWidget(splitter);
    usersList = new UserListWidget(splitter);
    splitter->addWidget(conversationList);
    splitter->addWidget(usersList);
    // Extra width goes to the conversation at index 0; the users' list at index 1 keeps a stretch
    // of 0.
    splitter->setStretchFactor(0, 1);
    usersList->hide();
    inner->addWidget(splitter, 1);

    // Dragging with the left button scrolls the list as a finger would. Selection is switched off
    // below, so the same drag selects no rows.
    QScroller::grabGesture(conversationList->viewport(), QScroller::LeftMouseButtonGesture);
    conversationList->setAutoScroll(false);
    // Leaves the viewport unfilled so that the picture painted by paintEvent() can show between
    // the cards.
    conversationList->viewport()->setAutoFillBackground(false);
    // Cards differ in height and can be tall; scrolling by item would jump over a whole card at a
    // time.
    conversationList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    conversationList->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    conversationList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    conversationList->setSelectionMode(QAbstractItemView::NoSelection);
    conversationList->setFrameShape(QFrame::NoFrame);
    conversationList->setSpacing(5);
    conversationList->setObjectName(QStringLiteral("ConversationListWidget"));
    conversationList->setStyleSheet(
        QStringLiteral("QListWidget#ConversationListWidget { border: none; outline: 0; } "
                       "QListWidget::item { border: none; outline: 0; }"));

    followUpFrame = new QFrame(this);
    followUpFrame->setFixedHeight(KS::scaleFrom96Dpi(100));
    followUpFrame->setObjectName(QStringLiteral("FollowUpWidget"));
    followUpFrame->setStyleSheet(
        QStringLiteral("QFrame#FollowUpWidget { background: #20afd0; "
                       "border-bottom-left-radius: 5px; border-bottom-right-radius: 5px; }"));
    auto* followUpLayout = new QHBoxLayout(followUpFrame);
    messageEdit = new MessageTextEdit(followUpFrame);
    // The message is sent as plain text, so formatting is already dropped when text is pasted.
    messageEdit->setAcceptRichText(false);
    messageEdit->setPlaceholderText(tr("Send custom follow up message to the entity"));
    followUpLayout->addWidget(messageEdit, 1);
    auto* sendColumn = new QVBoxLayout;
    sendButton = new QPushButton(sharedIcon(QStringLiteral(":/svgicons/send")), QString(), followUpFrame);
    sendButton->setFlat(true);
    sendButton->setCursor(Qt::PointingHandCursor);
    sendButton->setStyleSheet(QStringLiteral("qproperty-iconSize: 48px;"));
    sendButton->setToolTip(tr("Send"));
    attachQstCheckBox = new QCheckBox(tr("Attach Qst"), followUpFrame);
    attachQstCheckBox->setStyleSheet(QStringLiteral("color: white;"));
    sendColumn->addWidget(sendButton);
    sendColumn->addWidget(attachQstCheckBox);
    followUpLayout->addLayout(sendColumn);
    outer->addWidget(followUpFrame);
    connect(sendButton, &QPushButton::clicked, this, &ConversationPopupFrame::sendFollowUp);
    connect(messageEdit, &MessageTextEdit::menuRequested, this, &ConversationPopupFrame::showVariablesMenu);

    setObjectName(QStringLiteral("ConversationPopupFrame"));
    setStyleSheet(QStringLiteral("QFrame#ConversationPopupFrame { background: #F3F3F3; border: 1px solid "
                                 "lightgrey; border-radius: 5px; }"));
}

void ConversationPopupFrame::addCard(ConversationItemWidget* card, const QDateTime& date)
{
    auto* row = new QListWidgetItem;
    // An item widget doesn't give its row a height, so the row takes the card's size hint here and
    // fitRows() renews it when the card grows.
    row->setSizeHint(card->sizeHint());
    // The key of the date order; the card covers it.
    row->setText(date.toString(Qt::ISODate));
    row->setForeground(Qt::transparent);
    row->setTextAlignment(Qt::AlignCenter);
    conversationList->addItem(row);
    // The list takes ownership of the card, so clearing the list in fill() deletes it.
    conversationList->setItemWidget(row, card);
    // Passes the card's request on with the campaign state added. The status is read when the
    // request arrives, not when the card was made, and a publication that has gone counts as not
    // closed. `stream` is a reference to the sender's array, so this connection has to stay a
    // direct one.
    connect(card, &ConversationItemWidget::openStreamRequested, this,
            [this](QString name, QByteArray& stream, KS::KsId answerId, bool hasRights, bool showValidation,
                   bool showDraft) {
                const bool closed = publication && publication->status == 1;
                emit openStreamRequested(name, stream, answerId, hasRights, showValidation, showDraft,
                                         closed);
            });
    // A card's text is laid out in steps after the list has scrolled to the
    // newest message: a view at the bottom stays there as cards grow.
    connect(card, &ConversationItemWidget::resized, this, [this] {
        // The cards' layouts take the labels' new heights once their pending
        // requests are done: their sizes are read after them, or a row would
        // keep an older one. Every card that grew in the meantime is fitted
        // at once, and the list scrolled once: each scroll lays it all out.
        if (m_rowsToFit)
            return;
        m_rowsToFit = true;
        QTimer::singleShot(0, this, [this] { fitRows(); });
    });
    connect(card, &ConversationItemWidget::refreshRequest, this, &ConversationPopupFrame::refreshRequested);
}

void ConversationPopupFrame::fitRows()
{
    // Cleared before the work starts, so that a card resized while the rows are being fitted can
    // ask for another pass.
    m_rowsToFit = false;
    const QScrollBar* bar = conversationList->verticalScrollBar();
    // Read before any row changes: higher rows raise the bar's maximum, and a view that was at the
    // bottom would no longer look so. A user who has scrolled up keeps their place.
    const bool atBottom = bar->value() == bar->maximum();
    for (int i = 0; i < conversationList->count(); ++i) {
        QListWidgetItem* row = conversationList->item(i);
        const QWidget* card = conversationList->itemWidget(row);
        // Setting a size hint makes the list lay itself out again, so rows that already fit are
        // left alone.
        if (card && row->sizeHint() != card->sizeHint())
            row->setSizeHint(card->sizeHint());
    }
    if (atBottom)
        conversationList->scrollToBottom();
}

void ConversationPopupFrame::fill(KS::CKsPublication* newPublication,
                                  const std::vector<KS::ReplyAxisColumn>& columns,
                                  const KS::ReplyEntity& newEntity, bool canValidate, QWidget* page)
{
    // Filling the users' list and checking membership call the server, and the popup or the page
    // may be gone when they return.
    QPointer<ConversationPopupFrame> self(this);
    QPointer<QWidget> host(page);
    usersList->clear();
    conversationList->clear();
    publication = newPublication;
    entity = newEntity;
    // Without a publication or its validation right, the editor and its send button are hidden as
    // a whole.
    followUpFrame->setVisible(publication && publication->hasValidationRight);

    // An entity without records has nobody to list.
    if (!entity.records.empty()) {
        usersList->fillFromEntity(entity.records.front().questionnaireId);
        if (!self)
            return;
    }

    // The cards are read under one logon, the one current now.
    const LogonScope readUnder;
    std::vector<ConversationEntry> entries;
    for (const KS::ReplyRecord& record : entity.records) {
        // A record with answer id 0 gets no card.
        if (record.answerId == 0)
            continue;
        // One record can give two cards. Status 1 with a comment yields a validation and a reply;
        // status 1 without a comment yields the reply alone.
        if ((record.validationStatus == 1 || record.validationStatus == 2) &&
            !record.validationComment.isEmpty())
            entries.push_back({record, true, {}});
        entries.push_back({record, false, {}});
    }
    // Validations sort by their own time and replies by their arrival. The sort is stable, so a
    // validation with the same date as its reply stays before it, as pushed above.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ConversationEntry& a, const ConversationEntry& b) {
                         return a.displayDate() < b.displayDate();
                     });

    QString title;
    QDateTime titleDate;
    const bool hasMessages = !entity.conversation.empty();
    for (ConversationEntry& entry : entries) {
        // With follow-up messages present, the title comes from them alone, in the loop further
        // down. Otherwise the latest entry with a file name wins: names dated 10:00 and 12:00 give
        // the 12:00 one, and an equal date doesn't replace the first.
        if (!hasMessages && !entry.record.fileName.isEmpty() &&
            (!titleDate.isValid() || titleDate < entry.displayDate())) {
            titleDate = entry.displayDate();
            title = entry.record.fileName;
        }
        // Entries were made with empty columns; they have to be filled in before the card is built
        // from the entry.
        entry.columns = columns;
        if (entry.record.validationStatus == 3) {
            // Drafts are shown to their authors only.
            const ConversationCommands::Membership membership =
                ConversationCommands::userInEntity(readUnder.session(), entry.record.questionnaireId);
            if (!self)
                return;
            // Both flags are needed, so a failed check, which leaves them false, hides the draft
            // too.
            if (!membership.inEntity || !membership.draftFlag)
                continue;
        }
        addCard(new AnswerItemWidget(entry, canValidate), entry.displayDate());
    }
    for (const KS::CKsChatItem& chat : entity.conversation) {
        if (!chat.fileName.isEmpty() && (!titleDate.isValid() || titleDate < chat.sentDate)) {
            titleDate = chat.sentDate;
            title = chat.fileName;
        }
        addCard(new ChatItemWidget(chat), chat.sentDate);
    }

    // Every older draft offers the newest one.
    KS::KsId latestDraft = 0;
    // Replies were added in date order, so walking up from the last row meets the newest draft
    // first; message cards fail the cast and are skipped. With drafts 11, 12 and 13 from old to
    // new, 13 is remembered, and cards 12 and 11 are both given 13.
    for (int i = conversationList->count() - 1; i >= 0; --i) {
        auto* card = qobject_cast<AnswerItemWidget*>(conversationList->itemWidget(conversationList->item(i)));
        if (!card || card->conversationEntry().isValidation ||
            card->conversationEntry().record.validationStatus != 3)
            continue;
        if (latestDraft == 0)
            latestDraft = card->conversationEntry().record.answerId;
        else
            card->setLastDraftId(latestDraft);
    }
    // Messages were appended after all the replies; this moves them in between. Rows compare by
    // their text, and ISO dates run year first, so text order follows time order.
    conversationList->sortItems(Qt::AscendingOrder);

    // Cuts the five characters of the extension: "survey.qstx" becomes "survey". The test is
    // case-sensitive.
    if (title.endsWith(QLatin1String(".qstx")))
        title.chop(5);
    // The label reads rich text, so a file name containing "<" or "&" has to be escaped.
    titleLabel->setText(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()));

    if (host)
        showPopup(host);
    conversationList->scrollToBottom();
}

void ConversationPopupFrame::sendFollowUp()
{
    // The follow-up run and the message boxes can let the popup be destroyed, so `self` is checked
    // before members are used after them.
    QPointer<ConversationPopupFrame> self(this);
    const QString errorTitle = tr("Error sending folluw up");
    if (messageEdit->toPlainText().isEmpty()) {
        pageErrors().reportWarning(tr("Empty follow up message"),
                                   tr("Your custom follow up message is empty !"), nullptr);
        return;
    }
    if (!publication)
        return;
    // The id is copied while the publication is known to exist, as the guarded pointer may become
    // null later.
    const KS::KsPublicationId id = publication->publicationId();
    followUpMessage.setSubject(tr("Follow up message"));
    followUpMessage.setBodyText(messageEdit->toPlainText());
    followUpMessage.setAutoTo(1);
    // The list of axis values holds just this entity's, which aims the follow-up at it alone. The
    // message is passed by address, so its subject and text have to be set before this call.
    const PublicationCommands::FollowUpRun run =
        PublicationCommands::followUp(id, &followUpMessage, attachQstCheckBox->isChecked(),
                                      {entity.axisValues}, true, errorTitle, nullptr, this);
    if (run.end == PublicationCommands::FollowUpEnd::NotStarted)
        pageErrors().reportWarnings(errorTitle, nullptr);
    // The run is followed in the wait dialog, which lets the user go.
    if (run.end != PublicationCommands::FollowUpEnd::Finished || !self)
        return;
    const KS::ActionResult& result = run.result;
    if (result.status == KS::ActionSucceeded) {
        pageErrors().showInformation(tr("Action execution"), tr("Action resulted in success"), nullptr);
        if (!self)
            return;
        // The editor is emptied only after a success; after a failure the text stays for another
        // attempt.
        messageEdit->clear();
        emit refreshRequested();
    } else {
        // A failure without a server text still says that the run failed.
        const QString text =
            result.message.isEmpty()
                ? tr("The follow-up action did not end successfully (status %1).").arg(result.status)
                : result.message;
        pageErrors().reportWarning(errorTitle, text, nullptr);
    }
}

void ConversationPopupFrame::toggleUsers()
{
    usersList->setVisible(!usersList->isVisible());
    // The users' list starts out hidden, so both widths are set from the size hints each time it
    // is shown. The splitter treats them as proportions and adjusts them to the room it has.
    if (usersList->isVisible())
        splitter->setSizes({conversationList->sizeHint().width(), usersList->sizeHint().width()});
}

void ConversationPopupFrame::showVariablesMenu(QMenu* menu, QPoint globalPos,
                                               std::function<void(QString)> slot)
{
    // The callback is copied into the menu entries' handler, so it doesn't depend on this
    // function's argument.
    const WidgetUtils::InsertCallback insert = [slot](const QString& text) { slot(text); };
    WidgetUtils::addSystemVariablesMenu(menu, insert, -1);
    WidgetUtils::addAnswerVariablesMenu(menu, 5, insert);
    // The column menus need the publication's model; without it, the system and answer variables
    // are still offered. The kernel columns also need a launch action.
    if (publication && publication->model()) {
        WidgetUtils::addRootColumnsMenu(menu, publication->model(), insert);
        if (KS::CKsActionLaunchCampaign* launch = publication->launchAction())
            WidgetUtils::addKernelColumnsMenu(menu, publication->model(), launch->launchConfig(), insert);
    }
    // Blocks until the menu closes, so a chosen variable is inserted during this call. The menu is
    // then deleted here, and the sender must not delete it as well.
    menu->exec(globalPos);
    menu->deleteLater();
}

void ConversationPopupFrame::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class paints: Qt allows only one
        // active painter on a widget at a time.
        QPainter painter(this);
        painter.setOpacity(0.1);
        // The picture is enlarged until it covers the popup with its proportions kept, then used
        // as the brush's texture; the opacity of 0.1 keeps it faint behind the cards.
        painter.setBrush(
            backgroundPixmap.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::FastTransformation));
        painter.setPen(Qt::transparent);
        painter.drawRoundedRect(event->rect(), 3, 3);
    }
    PopupFrame::paintEvent(event);
}

} // namespace KSUI
