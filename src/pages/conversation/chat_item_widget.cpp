/*
 * Shows one chat message as a card with its sender, body, sending date, a button that opens the
 * related questionnaire and a menu that opens or closes it on the server. The constructor builds
 * everything from its copy of the chat item, and the button and menu then act through the logon
 * held in m_logon. Opening fetches the sent questionnaire and passes it on through
 * openStreamRequested, while a successful menu operation emits refreshRequest. Both test a
 * QPointer to the card after the server calls, before emitting.
 */
#include "pages/conversation/chat_item_widget.h"

#include "pages/conversation/conversation_commands.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/text/safe_html.h"
#include "ui/kit/widgets/extended_label.h"
#include "ui/kit/widgets/plain_text_label.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace KSUI {

// The item's rights and closed state are read once here, so the button and menu keep matching that
// state until a new card is built.
ChatItemWidget::ChatItemWidget(const KS::CKsChatItem& chat, QWidget* parent)
    : ConversationItemWidget(parent), chat(chat)
{
    setBubbleStyle(QStringLiteral("2px solid #63B7C8"), QStringLiteral("#D5F2F8"),
                   QStringLiteral("margin-left: 100px; margin-right: 200px;"));
    auto* mainLayout = new QHBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    const QVector<KS::CKsUser> users = CSessionManager::instance()->users();
    mainLayout->addWidget(
        makePersonColumn(KS::findUserById(users, chat.fromUserId), QStringLiteral("UNKNOWN")), 0,
        Qt::AlignTop);

    auto* middle = new QWidget(this);
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 10, 0, 10);
    const QString bodyStyle = QStringLiteral(
        "border: 1px solid grey; padding: 3px; background: white; border-radius: 10px; color: #676767;");
    // Qt guesses from the presence of tags: "<b>Hi</b>" takes the rich branch, "Hi" and an empty
    // body the plain one. Only one of bodyLabel and plainBodyLabel is set, and the other must be
    // expected to be null.
    if (Qt::mightBeRichText(chat.bodyText)) {
        bodyLabel = new ExtendedLabel(middle);
        bodyLabel->setStyleSheet(bodyStyle);
        setSafeRichText(bodyLabel, chat.bodyText);
        connect(bodyLabel, &ExtendedLabel::resized, this, &ConversationItemWidget::resized);
        middleLayout->addWidget(bodyLabel);
    } else {
        // Plain text is laid out only as far as it is in view.
        plainBodyLabel = new PlainTextLabel(middle);
        plainBodyLabel->setStyleSheet(bodyStyle);
        plainBodyLabel->setText(chat.bodyText);
        connect(plainBodyLabel, &PlainTextLabel::resized, this, &ConversationItemWidget::resized);
        middleLayout->addWidget(plainBodyLabel);
    }
    middleLayout->addWidget(makeDateLabel(tr("Sent on "), chat.sentDate, middle));
    mainLayout->addWidget(middle, 1, Qt::AlignTop);

    auto* right = new QFrame(this);
    auto* rightLayout = new QVBoxLayout(right);
    openButton = new QPushButton(right);
    // For a closed questionnaire the button is only an indicator: it has an icon and a tooltip but
    // no click handler.
    if (chat.questionnaireClosed) {
        styleIconButton(openButton, QStringLiteral(":/svgicons/closed_document"));
        openButton->setToolTip(tr("Closed questionnaire"));
    } else {
        styleIconButton(openButton, QStringLiteral(":/svgicons/document-blue"));
        openButton->setToolTip(tr("Open the questionnaire"));
        connect(openButton, &QPushButton::clicked, this, &ChatItemWidget::openQuestionnaire);
    }
    rightLayout->addWidget(openButton, 0, Qt::AlignHCenter | Qt::AlignTop);
    rightLayout->addStretch(1);
    mainLayout->addWidget(right, 0, Qt::AlignTop);

    using namespace ConversationCommands;
    contextMenu = new QMenu(this);
    if (chat.hasCloseQuestionnaireRight) {
        const KS::KsId questionnaireId = chat.questionnaireId;
        QPointer<ChatItemWidget> self(this);
        // Used only within the constructor, hence the capture by reference. The connected lambda
        // runs later and takes its own copies of the id and operation.
        auto add = [&](const QString& text, QuestionnaireOperation operation) {
            connect(contextMenu->addAction(text), &QAction::triggered, this,
                    [this, self, operation, questionnaireId] {
                        if (!m_logon.allowsSending())
                            return;
                        if (runQuestionnaireOperation(m_logon.session(), operation, questionnaireId) && self)
                            emit self->refreshRequest();
                    });
        };
        if (!chat.questionnaireClosed) {
            add(tr("Close qstx"), QuestionnaireOperation::Close);
            add(tr("Close qstx and its answers"), QuestionnaireOperation::CloseWithAnswers);
        } else {
            add(tr("Open qstx"), QuestionnaireOperation::Open);
            add(tr("Open qstx and its answers"), QuestionnaireOperation::OpenWithAnswers);
        }
    }
}

void ChatItemWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Without the closing right the menu has no actions, and no empty popup is shown.
    if (!contextMenu->isEmpty())
        contextMenu->exec(event->globalPos());
}

// The parent is disabled while the calls run, so a second click cannot start another fetch. There
// is no guard object here: each path after the disabling must reach the last lines, and an early
// return in between would leave the parent disabled.
void ChatItemWidget::openQuestionnaire()
{
    using namespace ConversationCommands;
    if (!m_logon.allowsSending())
        return;
    QPointer<ChatItemWidget> self(this);
    QPointer<QWidget> host(parentWidget());
    if (host)
        host->setEnabled(false);
    // Read into locals before the first server call, so that the values do not depend on the card
    // outliving it.
    const KS::KsId questionnaireId = chat.questionnaireId;
    const bool mayModify = chat.hasQuestionnaireViewRightForModif;
    const bool mayRead = chat.hasQuestionnaireViewRight;
    const Membership membership = userInEntity(m_logon.session(), questionnaireId);
    // Stays default-constructed when the card has gone during the membership call, which skips the
    // fetch.
    FetchedFile file;
    if (self)
        file = fetchSentQuestionnaire(m_logon.session(), questionnaireId, membership.inEntity || mayModify,
                                      mayRead);
    // A chat has no answer of its own, so the id is 0 and validation is not requested.
    if (file.fetched && self)
        emit openStreamRequested(file.name, file.bytes, 0, true, false, membership.draftFlag);
    // Tests host rather than self, because the parent can outlive the card and must be enabled
    // again even then.
    if (host)
        host->setEnabled(true);
}

} // namespace KSUI
