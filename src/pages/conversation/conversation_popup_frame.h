#pragma once

#include "model/message/ks_message.h"
#include "model/reply/answer_list.h"
#include "ui/kit/widgets/popup_frame.h"

#include <QPixmap>
#include <QPointer>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;

namespace KS {
class CKsPublication;
}

namespace KSUI {

class MessageTextEdit;
class UserListWidget;

// The conversation of one entity of a publication, sliding in over a page:
// its replies and validations (AnswerItemWidget) and the follow-up messages
// about its questionnaire (ChatItemWidget) in date order, the entity's users
// beside them, and for validators an editor that sends a follow-up message.
//
// How a page uses it:
//   auto* popup = new ConversationPopupFrame(page);      // once; stays hidden
//   connect(popup, &ConversationPopupFrame::openStreamRequested, ...);  // open in the answer page
//   connect(popup, &ConversationPopupFrame::refreshRequested, ...);     // reload, then hidePopup(true)
//   popup->fill(publication, axisColumns, entity, canValidate, page);   // on a double click
// `fill` replaces everything the popup showed and slides it over `page`,
// inside a margin of 10; `hidePopup(true)` takes it away at once.
class ConversationPopupFrame : public PopupFrame
{
    Q_OBJECT
public:
    explicit ConversationPopupFrame(QWidget* parent = nullptr);

    // Shows the conversation of `entity`:
    // - publication: the publication the entity was sent (guarded: it may leave
    //   the cache meanwhile); its validation right shows the follow-up editor,
    //   its Status 1 marks every opened file as of a closed campaign;
    // - columns: all axis columns of the reply list, in the order of the
    //   records' axis values (usage 8: tiles and validation buttons);
    // - entity: its records (replies, validations, drafts) and follow-up messages;
    // - canValidate: whether opening a reply to validate it shows the validation;
    // - page: the widget the popup covers.
    // Runs the server's user list of the entity and a membership check per draft.
    void fill(KS::CKsPublication* publication, const std::vector<KS::ReplyAxisColumn>& columns,
              const KS::ReplyEntity& entity, bool canValidate, QWidget* page);

    QListWidget* conversationWidget() const { return conversationList; }
    UserListWidget* usersWidget() const { return usersList; }
    MessageTextEdit* messageEditor() const { return messageEdit; }
    QPushButton* sendMessageButton() const { return sendButton; }
    QCheckBox* attachQuestionnaireBox() const { return attachQstCheckBox; }
    QFrame* followUpWidget() const { return followUpFrame; }
    QLabel* title() const { return titleLabel; }
    QPushButton* usersToggleButton() const { return usersButton; }
    QPushButton* closeButton() const { return closePopupButton; }
    const KS::CKsMessage& followUp() const { return followUpMessage; }

signals:
    // A card fetched a questionnaire file; `campaignClosed` when the publication has Status 1.
    void openStreamRequested(QString blobName, QByteArray& stream, KS::KsId answerId, bool hasRights,
                             bool showValidation, bool showDraft, bool campaignClosed);
    // The server data changed (a card's command, a follow-up sent): the page reloads.
    void refreshRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void sendFollowUp();
    void toggleUsers();
    void showVariablesMenu(QMenu* menu, QPoint globalPos, std::function<void(QString)> slot);

private:
    void addCard(class ConversationItemWidget* card, const QDateTime& date);
    // Each row as high as its card, after the cards' own layouts.
    void fitRows();

    QPixmap backgroundPixmap;
    QSplitter* splitter = nullptr;
    UserListWidget* usersList = nullptr;
    QListWidget* conversationList = nullptr;
    // A fit of the rows is asked for and not yet done.
    bool m_rowsToFit = false;
    MessageTextEdit* messageEdit = nullptr;
    QPushButton* sendButton = nullptr;
    QCheckBox* attachQstCheckBox = nullptr;
    QFrame* followUpFrame = nullptr;
    QPointer<KS::CKsPublication> publication;
    KS::ReplyEntity entity;
    QLabel* titleLabel = nullptr;
    KS::CKsMessage followUpMessage;
    QPushButton* usersButton = nullptr;
    QPushButton* closePopupButton = nullptr;
};

} // namespace KSUI
