#pragma once

// A reply whose conversation holds one chat mail with the given body, sent on
// a fixed date, as the replies page hands it to the conversation card.
#include "model/reply/answer_list.h"

#include <QDateTime>

namespace KSTest {

inline KS::ReplyEntity replyWithOneChat(const QString& body)
{
    KS::ReplyEntity entity;
    KS::CKsChatItem chat(1);
    chat.sentDate = QDateTime(QDate(2026, 3, 7), QTime(8, 0), Qt::UTC);
    chat.bodyText = body;
    entity.conversation = {chat};
    return entity;
}

} // namespace KSTest
