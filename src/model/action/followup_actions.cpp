/*
 * Builds the prepare and execute documents of the reminder and campaign closing actions and reads
 * their prepare replies. Each reply refreshes the messages, compartment axes and kernel column
 * names, and for a reminder also the follow-up rows. The execute step then combines that state
 * with the choices made on the action, and resetPrepared discards what a prepare left behind.
 */
#include "model/action/followup_actions.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"
#include "model/action/xml_fields.h"

namespace KS {

using namespace ActionXml;

namespace {
// Keeps the document order and takes every child whatever its tag; without the KernelCols element
// the list is empty.
QStringList kernelColumnNames(const CSAXElement& root)
{
    QStringList names;
    if (const CSAXElement* cols = root.findChild(XmlName::KernelCols)) {
        for (const auto& child : cols->children)
            names << child->text;
    }
    return names;
}
} // namespace

void CKsActionRelance::buildPrepareParams(QStringList& params)
{
    params << parameterDocument([this](CXmlWriter& writer) {
        // The first prepare may run before any date is known, in which case the element is
        // omitted.
        if (statementDate().isValid())
            writer.writeTextElement(XmlName::DateArrete, dateText(statementDate()));
    });
}

void CKsActionRelance::buildExecuteParams(QStringList& params)
{
    params << parameterDocument([this](CXmlWriter& writer) {
        writer.writeTextElement(XmlName::DateArrete, dateText(statementDate()));
        writeFlag(writer, XmlName::AutoSelect, autoSelect);
        // Exactly one way of choosing recipients is sent. Automatic selection wins over explicit
        // ids, and ids win over the rows: with autoSelect on and two ids set, the ids are not
        // written.
        if (autoSelect) {
            writeFlag(writer, XmlName::AutoSelectNoAnswers, autoSelectNoAnswers);
            writeFlag(writer, XmlName::AutoSelectPending, autoSelectPending);
            writeFlag(writer, XmlName::AutoSelectInvalidated, autoSelectInvalidated);
        } else if (!questionnaireIds.empty() || !answerIds.empty()) {
            writer.writeStartElement(XmlName::IdList);
            // Both kinds of id share one list and are told apart by tag alone: questionnaire 4 and
            // answer 9 become a QId of 4 and an AId of 9.
            for (qint64 id : questionnaireIds)
                writer.writeTextElementLongLong(XmlName::QId, id);
            for (qint64 id : answerIds)
                writer.writeTextElementLongLong(XmlName::AId, id);
            writer.writeEndElement();
        } else {
            // Written even when no row is selected, so the document then holds an empty list.
            writer.writeStartElement(XmlName::List);
            for (const FollowUpValueSet& row : followUpRows) {
                if (row.selected)
                    row.writeRow(writer);
            }
            writer.writeEndElement();
        }
        writeSelectedMessage(writer, true);
        m_config.writeOwn(writer);
    });
}

void CKsActionRelance::readPrepareResponse(const QString& response)
{
    // Done before the empty test so that rows of an earlier prepare can't be sent again.
    followUpRows.clear();
    if (response.isEmpty())
        return;
    readReply(response, [this](const CSAXElement& root) {
        if (const CSAXElement* list = root.findChild(XmlName::List))
            readFollowUpList(followUpRows, *list);
        updateMessages(root);
        readCompartmentAxes(root);
        kernelColumns = kernelColumnNames(root);
    });
}

void CKsActionRelance::resetPrepared()
{
    CKsAction::resetPrepared();
    followUpRows.clear();
    kernelColumns.clear();
    // The recipient choice goes too; otherwise leftover flags or ids would take precedence over
    // freshly prepared rows.
    autoSelect = autoSelectNoAnswers = autoSelectPending = autoSelectInvalidated = false;
    questionnaireIds.clear();
    answerIds.clear();
}

void CKsActionCloseCamp::buildPrepareParams(QStringList& params)
{
    params << parameterDocument([this](CXmlWriter& writer) {
        if (statementDate().isValid())
            writer.writeTextElement(XmlName::DateArrete, dateText(statementDate()));
        writeFlag(writer, XmlName::Restitution, m_restitution);
    });
}

void CKsActionCloseCamp::buildExecuteParams(QStringList& params)
{
    params << parameterDocument([this](CXmlWriter& writer) {
        writer.writeTextElement(XmlName::DateArrete, dateText(statementDate()));
        writeSelectedMessage(writer, true);
        m_config.writeOwn(writer);
        writeFlag(writer, XmlName::Restitution, m_restitution);
    });
}

void CKsActionCloseCamp::readPrepareResponse(const QString& response)
{
    // Nothing has been cleared at this point, so an empty reply keeps the earlier messages and
    // columns.
    if (response.isEmpty())
        return;
    readReply(response, [this](const CSAXElement& root) {
        updateMessages(root);
        readCompartmentAxes(root);
        m_kernelColumns = kernelColumnNames(root);
    });
}

void CKsActionCloseCamp::resetPrepared()
{
    CKsAction::resetPrepared();
    // m_restitution is not touched here and keeps its value until setRestitution is called.
    m_kernelColumns.clear();
}

} // namespace KS
