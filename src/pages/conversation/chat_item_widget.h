#pragma once

#include "pages/conversation/conversation_item_widget.h"

class QMenu;
class QPushButton;

namespace KSUI {

class ExtendedLabel;
class PlainTextLabel;

// The card of one follow-up message about a sent questionnaire: the sender,
// the message and a button that opens the questionnaire it was sent with.
class ChatItemWidget : public ConversationItemWidget
{
    Q_OBJECT
public:
    ChatItemWidget(const KS::CKsChatItem& chat, QWidget* parent = nullptr);

    const KS::CKsChatItem& chatItem() const { return chat; }
    // The label of a rich body; null for a plain one, shown by plainBodyWidget().
    ExtendedLabel* bodyWidget() const { return bodyLabel; }
    PlainTextLabel* plainBodyWidget() const { return plainBodyLabel; }
    QMenu* menu() const { return contextMenu; }
    QPushButton* openFileButton() const { return openButton; }

public slots:
    // Fetches the sent questionnaire and announces it.
    void openQuestionnaire();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    KS::CKsChatItem chat;
    ExtendedLabel* bodyLabel = nullptr;
    PlainTextLabel* plainBodyLabel = nullptr;
    QMenu* contextMenu = nullptr;
    QPushButton* openButton = nullptr;
};

} // namespace KSUI
