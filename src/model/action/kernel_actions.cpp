/*
 * Builds the execute document of an action that works on kernel rows and reads the prepare reply
 * that supplies them. The reply fills the rows, the statement date and the certificate flag. The
 * execute step sends the rows marked as selected together with the signing, diagnostic,
 * redirection and preview settings. resetPrepared drops the reply's rows as well as the options
 * chosen for the run.
 */
#include "model/action/kernel_actions.h"

#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"
#include "model/action/xml_fields.h"

namespace KS {

using namespace ActionXml;

void CKsActionWithKernel::buildExecuteParams(QStringList& params)
{
    params << parameterDocument([this](CXmlWriter& writer) {
        if (statementDate().isValid())
            writer.writeTextElement(XmlName::DateArrete, dateText(statementDate()));
        // When signing is not possible, both elements are left out rather than sent as off.
        if (canSignAndEncrypt()) {
            writeFlag(writer, XmlName::DoSign, m_doSign);
            writeFlag(writer, XmlName::DoCryptAnswer, m_doCryptAnswer);
        }
        writeFlag(writer, XmlName::DiagMode, diagMode());
        if (!m_globalRedirectionAddress.isEmpty())
            writer.writeTextElement(XmlName::GlobalRedirAddr, m_globalRedirectionAddress);
        writeFlag(writer, XmlName::Preview, isPreview());
        writeSelectedMessage(writer, false);
        writer.writeStartElement(XmlName::Kernel);
        for (const KernelValueSet& row : m_kernel) {
            // Unselected rows stay in m_kernel but are not sent.
            if (row.selected)
                row.writeRow(writer);
        }
        writer.writeEndElement();
    });
}

void CKsActionWithKernel::readPrepareResponse(const QString& response)
{
    // An empty reply thus leaves no rows and no date from an earlier prepare.
    m_kernel.clear();
    setStatementDate(QDate());
    if (response.isEmpty())
        return;
    readReply(response, [this](const CSAXElement& root) {
        readConfiguration(root);
        readStatementDate(root);
        m_certAvailable = root.childText(XmlName::CertAvailable).toInt(nullptr, 10) != 0;
        if (const CSAXElement* kernel = root.findChild(XmlName::Kernel))
            readKernel(m_kernel, *kernel);
        updateMessages(root);
        readCompartmentAxes(root);
    });
}

void CKsActionWithKernel::resetPrepared()
{
    CKsAction::resetPrepared();
    m_kernel.clear();
    m_certAvailable = false;
    // Signing and encryption must be chosen again after each reset.
    m_doSign = false;
    m_doCryptAnswer = false;
    m_globalRedirectionAddress.clear();
}

} // namespace KS
