/*
 * Builds the execute documents of the campaign integration and SQL actions and reads the
 * integration's prepare reply. That reply gives the current statement date and the list of dates
 * to choose from. The execute step then sends the date, the diagnostic flag and the ids in
 * entityIds, which the caller fills directly.
 */
#include "model/action/integration_actions.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"
#include "model/action/xml_fields.h"

#include <algorithm>

namespace KS {

using namespace ActionXml;

void CKsActionIntCamp::buildExecuteParams(QStringList& params)
{
    params << parameterDocument([this](CXmlWriter& writer) {
        writer.writeTextElement(XmlName::DateArrete, dateText(statementDate()));
        writeFlag(writer, XmlName::DiagMode, diagMode());
        // The element is written even when entityIds is empty.
        writer.writeStartElement(XmlName::Entities);
        for (qint64 id : entityIds)
            writer.writeTextElementLongLong(XmlName::Item, id);
        writer.writeEndElement();
    });
}

void CKsActionIntCamp::readPrepareResponse(const QString& response)
{
    // Cleared before the empty test, so dates from an earlier reply are never offered after an
    // empty one.
    m_availableStatementDates.clear();
    setStatementDate(QDate());
    if (response.isEmpty())
        return;
    readReply(response, [this](const CSAXElement& root) {
        setStatementDate(QDate());
        readStatementDate(root);
        if (const CSAXElement* list = root.findChild(XmlName::List)) {
            for (const auto& child : list->children) {
                if (child->name != XmlName::Item)
                    continue;
                if (const CSAXElement* date = child->findChild(XmlName::DateArrete))
                    m_availableStatementDates.push_back(QDate::fromString(date->text, Qt::ISODate));
            }
        }
        // Sorted here because the reply's order is not relied on; callers get the earliest date
        // first.
        std::sort(m_availableStatementDates.begin(), m_availableStatementDates.end());
    });
}

void CKsActionIntCamp::resetPrepared()
{
    CKsAction::resetPrepared();
    entityIds.clear();
}

void CKsActionExecSQL::buildExecuteParams(QStringList& params)
{
    params << parameterDocument({});
}

} // namespace KS
