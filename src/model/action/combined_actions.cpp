/*
 * Builds the execute documents of four action kinds and reads their server results. The combined
 * action sends its date and configuration, the mass user and answer rights actions send a document
 * without content of their own, and the open/close action sends the selected kernel rows. For that
 * last action, readPrepareResponse supplies the rows that buildExecuteParams later filters and
 * writes, so the prepare reply has to be read first.
 */
#include "model/action/combined_actions.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"
#include "model/action/xml_fields.h"
#include "protocol/object/ks_object.h"

namespace KS {

using namespace ActionXml;

void CKsActionCombined::buildExecuteParams(QStringList& params)
{
    params << parameterDocument([this](CXmlWriter& writer) {
        writer.writeTextElement(XmlName::DateArrete, dateText(statementDate()));
        m_config.writeOwn(writer);
    });
}

void CKsActionCombined::readPrepareResponse(const QString& response)
{
    // An empty reply leaves the statement date as it was, unlike the open/close action below,
    // which clears it first.
    if (response.isEmpty())
        return;
    readReply(response, [this](const CSAXElement& root) { readStatementDate(root); });
}

void CKsActionCombined::EntryResultList::read(const CSAXElement& root)
{
    clear();
    const CSAXElement* list = root.findChild(XmlName::List);
    // The list was already cleared, so a reply without this element gives no results rather than
    // old ones.
    if (!list)
        return;
    reserve(list->children.size());
    for (const auto& child : list->children) {
        // The key says which entry of the sequence this result belongs to; the fields read after
        // it say how that entry ended.
        const SequenceEntryKey key = readSequenceEntryKey(*child);
        EntryResult result;
        result.actionId = key.AId;
        result.entryType = key.Type;
        result.actionType = key.ActType;
        result.index = key.Idx;
        result.filters = key.Filters;
        result.status = child->childText(XmlName::Status).toInt(nullptr, 10);
        result.errorCode = child->childText(XmlName::ErrorCode).toInt(nullptr, 10);
        result.errorText = child->childText(XmlName::ErrorText);
        result.hasWarning = child->childText(XmlName::HasWarning).toInt(nullptr, 10) != 0;
        result.executionStatusId = toKsId(child->childText(XmlName::ACSId));
        push_back(result);
    }
}

void CKsActionCreateMassUser::buildExecuteParams(QStringList& params)
{
    params << parameterDocument({});
}

void CKsActionRemoveAnswerRights::buildExecuteParams(QStringList& params)
{
    params << parameterDocument({});
}

void CKsActionOpenCloseQst::buildExecuteParams(QStringList& params)
{
    params << parameterDocument([this](CXmlWriter& writer) {
        // The date element is left out altogether when no valid date is set.
        if (statementDate().isValid())
            writer.writeTextElement(XmlName::DateArrete, dateText(statementDate()));
        writer.writeStartElement(XmlName::Kernel);
        for (const KernelValueSet& row : m_kernel) {
            // With three rows and only the second selected, one row is written. With none
            // selected, the Kernel element is still written, but empty.
            if (row.selected)
                row.writeRow(writer);
        }
        writer.writeEndElement();
    });
}

void CKsActionOpenCloseQst::readPrepareResponse(const QString& response)
{
    // Clearing comes before the empty test, so an empty reply can't leave rows from an earlier
    // prepare to be sent by the next execute.
    m_kernel.clear();
    setStatementDate(QDate());
    if (response.isEmpty())
        return;
    readReply(response, [this](const CSAXElement& root) {
        readStatementDate(root);
        if (const CSAXElement* kernel = root.findChild(XmlName::Kernel))
            readKernel(m_kernel, *kernel);
    });
}

void CKsActionOpenCloseQst::resetPrepared()
{
    CKsAction::resetPrepared();
    m_kernel.clear();
}

} // namespace KS
