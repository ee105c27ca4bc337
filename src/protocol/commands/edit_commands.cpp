/*
 * Builds the parameters of the commands that create, change or delete objects on the server. Where
 * an id or a date names the object, it goes in front as a plain parameter, followed by flags or an
 * XML document. The list is cleared before each build, so preparing a command twice does not
 * double its parameters.
 */
#include "protocol/commands/edit_commands.h"

#include "core/xml/server_vocabulary.h"
#include "protocol/command/reply_reader.h"

namespace KS {

void CKsCommandActivateTrigger::prepareParams()
{
    clearParams();
    addParam(id());
    addFlag(m_activate);
}

void CKsCommandEditComment::prepareParams()
{
    clearParams();
    addParam(id());
    addDocument(
        writeRootDocument([this](CXmlWriter& w) { w.writeTextElement(XmlName::Comment, m_comment); }));
}

void CKsCommandInsertUser::prepareParams()
{
    clearParams();
    addDocument(writeRootDocument([this](CXmlWriter& w) { m_user.writeXml(w); }));
}

// The id precedes the document because the user already exists; CKsCommandInsertUser sends the
// document alone.
void CKsCommandEditUser::prepareParams()
{
    clearParams();
    addParam(m_user.id());
    addDocument(writeRootDocument([this](CXmlWriter& w) { m_user.writeXml(w); }));
}

CKsCommandDeletePublication::CKsCommandDeletePublication(qint64 modelId, const QDate& statementDate,
                                                         bool deleteHistory, bool restitution)
    : m_modelId(modelId), m_statementDate(statementDate), m_deleteHistory(deleteHistory),
      m_restitution(restitution)
{
}

void CKsCommandDeletePublication::prepareParams()
{
    clearParams();
    addParam(m_modelId);
    addParam(m_statementDate.toString(Qt::ISODate));
    addFlag(m_deleteHistory);
    addFlag(m_restitution);
}

void CKsCommandDeleteValidationsForCamp::prepareParams()
{
    clearParams();
    addParam(m_modelId);
    addParam(m_statementDate.toString(Qt::ISODate));
}

// Writes the ids as Item elements directly under the root, without a List element around them. An
// empty list leaves the root without items.
void CKsCommandDeleteHisto::prepareParams()
{
    clearParams();
    addDocument(writeRootDocument([this](CXmlWriter& w) {
        for (qint64 id : qAsConst(m_ids))
            w.writeTextElement(XmlName::Item, QString::number(id));
    }));
}

} // namespace KS
