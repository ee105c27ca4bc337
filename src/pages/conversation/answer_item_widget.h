#pragma once

#include "pages/conversation/conversation_item_widget.h"

class QMenu;
class QPushButton;

namespace KSUI {

class ExtendedLabel;
class PlainTextLabel;

// The card of one reply, or of the validation of a reply: who wrote, the
// comment, the dates, the tile values and the buttons that open, validate
// and invalidate the reply; its menu clears validations, deletes or accepts
// the reply and opens or closes the questionnaire on the server.
class AnswerItemWidget : public ConversationItemWidget
{
    Q_OBJECT
public:
    AnswerItemWidget(const ConversationEntry& entry, bool canValidate, QWidget* parent = nullptr);

    // The newest draft of the same entity, offered when this older draft is opened.
    void setLastDraftId(KS::KsId id) { lastDraftId = id; }
    KS::KsId lastDraft() const { return lastDraftId; }
    const ConversationEntry& conversationEntry() const { return entry; }

    // The label of a validation comment; a respondent's plain comment is
    // shown by plainCommentWidget().
    ExtendedLabel* commentWidget() const { return commentLabel; }
    PlainTextLabel* plainCommentWidget() const { return plainCommentLabel; }
    QMenu* menu() const { return contextMenu; }
    QPushButton* openFileButton() const { return openButton; }
    QPushButton* openToValidateFileButton() const { return openToValidateButton; }
    QPushButton* validateReplyButton() const { return validateButton; }
    QPushButton* invalidateReplyButton() const { return invalidateButton; }
    QPushButton* editCommentButton() const { return editButton; }

public slots:
    // Fetches the reply (or the sent questionnaire) and announces it.
    void openQuestionnaire(bool showValidation);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildMiddleColumn();
    void buildRightColumn(bool hasTileColumn);
    void buildContextMenu();
    void editComment();
    void changeValidation(bool validate);
    // Runs a one-reply command of the menu; a refresh is asked on success.
    void runReplyCommand(int entryKind);

    ConversationEntry entry;
    bool canValidate;
    ExtendedLabel* commentLabel = nullptr;
    PlainTextLabel* plainCommentLabel = nullptr;
    QMenu* contextMenu = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* openToValidateButton = nullptr;
    QPushButton* validateButton = nullptr;
    QPushButton* invalidateButton = nullptr;
    QPushButton* editButton = nullptr;
    KS::KsId lastDraftId = 0;
};

} // namespace KSUI
