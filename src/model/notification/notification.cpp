/*
 * Turns server XML into notifications and into the list of polling runs. A notification is re-read
 * in place, so its two dates survive an element that lacks them, whereas the polling list is
 * rebuilt from nothing on each read.
 */
#include "model/notification/notification.h"

#include "core/text/text_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "protocol/command/reply_reader.h"

namespace KS {

void CKsNotification::readXml(const CSAXElement& element)
{
    setId(toKsId(element.childText(XmlName::Id)));
    // Text that is no 16-bit number gives 0, which is also NotificationNewAnswer.
    m_type = static_cast<qint16>(element.childText(XmlName::Type).toShort());
    m_read = element.childBool(XmlName::Read, false);
    m_userIdFrom = toKsId(element.childText(XmlName::UserIdFrom));
    m_cId = toKsId(element.childText(XmlName::CId));
    m_qId = toKsId(element.childText(XmlName::QId));
    const QString created = element.childText(XmlName::CreateTimeStamp);
    if (!created.isEmpty())
        m_createTimeStamp = utcDateTime(created);
    m_modelId = toKsId(element.childText(XmlName::MId));
    m_projectId = toKsId(element.childText(XmlName::ProjectId));
    const QString statement = element.childText(XmlName::DateArrete);
    if (!statement.isEmpty())
        m_statementDate = QDateTime::fromString(statement, Qt::ISODate);
    m_modelName = element.childText(XmlName::ModelName);
}

// Strict, as a sort needs: equal times give false both ways. With a from 10:00 and b from 09:00 it
// is true, so a comes first.
bool CKsNotification::isNewer(const CKsNotification* a, const CKsNotification* b)
{
    return b->m_createTimeStamp < a->m_createTimeStamp;
}

PollingInfoList::PollingInfoList(const CKsCommand& command)
{
    readReplyDocument(command.responseText(), this, 1);
}

// Replaces earlier items. A run without an end time keeps a null endTimeStamp.
void PollingInfoList::read(const CSAXElement& list)
{
    items.clear();
    items.reserve(list.children.size());
    for (const auto& child : list.children) {
        PollingInfo info;
        const CSAXElement* start = child->findChild(XmlName::StartTimeStamp);
        if (start && !start->text.isEmpty())
            info.startTimeStamp = utcDateTime(start->text);
        const CSAXElement* end = child->findChild(XmlName::EndTimeStamp);
        if (end && !end->text.isEmpty())
            info.endTimeStamp = utcDateTime(end->text);
        info.id = toKsId(child->childText(XmlName::Id));
        info.status = child->childInt(XmlName::Status, 0);
        items.push_back(info);
    }
}

} // namespace KS
