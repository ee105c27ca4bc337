/*
 * Builds the request parameters of the commands that insert, edit or delete projects, models,
 * messages, actions, triggers, groups and user rights. Each prepareParams starts by clearing the
 * list, so it can run again without doubling fields, then adds the plain fields in a fixed order
 * and an XML document last. The edit constructors copy the object's id once, while names, flags
 * and documents are read from the object only when prepareParams runs. Building an action's
 * document also changes that action's configuration.
 */
#include "model/commands/model_edit_commands.h"

#include "core/xml/server_vocabulary.h"
#include "protocol/command/reply_reader.h"

namespace KS {

// The Messages element is written only while the configuration is marked as changed. The mark is
// gone on return, so a second call with no change in between gives a document without Messages.
QString actionDocument(CKsAction& action, bool withAdditional)
{
    // A missing configuration and one of another type both give null here, and either way the
    // Messages part is left out.
    auto* base = dynamic_cast<BaseActionConfig*>(action.config());
    const QString document = writeRootDocument([&](CXmlWriter& w) {
        if (withAdditional) {
            w.writeStartElement(XmlName::Additional);
            w.writeAttribute(XmlName::SyncActId, QString::number(action.syncActionId()));
            w.writeEndElement();
        }
        w.writeStartElement(XmlName::Action);
        // Without a configuration the Action element is still written, but stays empty.
        if (action.config())
            action.config()->write(w);
        w.writeEndElement();
        if (base && base->messagesChanged) {
            w.writeStartElement(XmlName::Messages);
            // Every message of the model is written, not only those that changed.
            for (const CKsMessage* message : base->metadata.model.messages.values())
                message->writeXml(w);
            w.writeEndElement();
        }
    });
    // The mark can be cleared only after the document is built, because the callback above tests
    // it. Clearing it earlier would drop the messages.
    if (base)
        base->messagesChanged = false;
    return document;
}

namespace {
// The project document comes from a plain stream writer: a TAB in a name or
// description would split the request, so it travels as a character reference.
QString projectDocument(const CKsProject* project)
{
    // A null project gives an empty document, and the calling command still adds it as a
    // parameter.
    if (!project)
        return QString();
    QString document = project->toXmlDocument();
    document.replace(QLatin1Char('\t'), QLatin1String("&#9;"));
    // An XML parser turns a literal carriage return into a line feed, so the character has to
    // travel as a reference to arrive unchanged.
    document.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    return document;
}
} // namespace

void CKsCommandInsertProject::prepareParams()
{
    clearParams();
    addDocument(projectDocument(m_project));
}

CKsCommandEditProject::CKsCommandEditProject(CKsProject* project, int value)
    : m_project(project), m_value(value)
{
    // The id is taken now and is 0 for a null project; a later change of the project's id does not
    // reach the command.
    setId(project ? project->id() : 0);
}

void CKsCommandEditProject::prepareParams()
{
    clearParams();
    addParam(id());
    // The value stands between the id and the document, widened to 64 bits for addParam.
    addParam(qint64(m_value));
    addDocument(projectDocument(m_project));
}

void CKsCommandInsertModel::prepareParams()
{
    clearParams();
    // Models go through writeParameterDocument, whereas messages, actions and triggers use
    // writeRootDocument. With a null model the callback writes nothing.
    addDocument(writeParameterDocument([this](CXmlWriter& w) {
        if (m_model)
            m_model->writeXml(w);
    }));
}

CKsCommandEditModel::CKsCommandEditModel(CKsModel* model) : m_model(model)
{
    setId(model ? model->id() : 0);
}

void CKsCommandEditModel::prepareParams()
{
    clearParams();
    addParam(id());
    addDocument(writeParameterDocument([this](CXmlWriter& w) {
        if (m_model)
            m_model->writeXml(w);
    }));
}

void CKsCommandInsertMessage::prepareParams()
{
    clearParams();
    addParam(m_modelId);
    // The message's own XML does not have to name its model, since the model id goes ahead as a
    // separate field.
    addDocument(writeRootDocument([this](CXmlWriter& w) {
        if (m_message)
            m_message->writeXml(w);
    }));
}

CKsCommandEditMessage::CKsCommandEditMessage(CKsMessage* message) : m_message(message)
{
    setId(message ? message->id() : 0);
}

void CKsCommandEditMessage::prepareParams()
{
    clearParams();
    addParam(id());
    addDocument(writeRootDocument([this](CXmlWriter& w) {
        if (m_message)
            m_message->writeXml(w);
    }));
}

void CKsCommandInsertAction::prepareParams()
{
    clearParams();
    // Without an action the parameter list stays empty, while the edit command below still carries
    // its id.
    if (!m_action)
        return;
    addParam(qint64(m_action->type()));
    addParam(m_action->name());
    addParam(m_action->description());
    // The type and the model id are sent on insertion only; the edit command sends neither.
    addParam(m_action->modelId());
    addFlag(m_action->isNonExecutable());
    addFlag(m_action->isVisible());
    addDocument(actionDocument(*m_action, false));
}

CKsCommandEditAction::CKsCommandEditAction(CKsAction* action) : m_action(action)
{
    setId(action ? action->id() : 0);
}

void CKsCommandEditAction::prepareParams()
{
    clearParams();
    addParam(id());
    if (!m_action)
        return;
    addParam(m_action->name());
    addParam(m_action->description());
    addFlag(m_action->isNonExecutable());
    addFlag(m_action->isVisible());
    // Only an edit carries the Additional element with the synchronised action id.
    addDocument(actionDocument(*m_action, true));
}

void CKsCommandInsertTrigger::prepareParams()
{
    clearParams();
    if (!m_trigger)
        return;
    addParam(m_trigger->name());
    addParam(m_trigger->description());
    addParam(qint64(m_trigger->type()));
    addFlag(m_trigger->isActivated());
    // The model id is sent on insertion only, and the type sits after the description here, not
    // first as for an action.
    addParam(m_trigger->modelId());
    addDocument(writeRootDocument([this](CXmlWriter& w) { m_trigger->writeXml(w); }));
}

CKsCommandEditTrigger::CKsCommandEditTrigger(CKsTrigger* trigger) : m_trigger(trigger)
{
    setId(trigger ? trigger->id() : 0);
}

void CKsCommandEditTrigger::prepareParams()
{
    clearParams();
    addParam(id());
    if (!m_trigger)
        return;
    addParam(m_trigger->name());
    addParam(m_trigger->description());
    addParam(qint64(m_trigger->type()));
    addFlag(m_trigger->isActivated());
    addDocument(writeRootDocument([this](CXmlWriter& w) { m_trigger->writeXml(w); }));
}

void CKsCommandEditUserRights::prepareParams()
{
    clearParams();
    addParam(m_userId);
    addDocument(writeRootDocument([this](CXmlWriter& w) {
        if (m_mapping)
            m_mapping->write(w);
    }));
}

void CKsCommandEditGroups::prepareParams()
{
    clearParams();
    // Both ToDelete and ToAddOrUpdate are written even though nothing is deleted here. The
    // deletion uses the same pair with the roles swapped.
    addDocument(writeRootDocument([this](CXmlWriter& w) {
        w.writeEmptyElement(XmlName::ToDelete);
        w.writeStartElement(XmlName::ToAddOrUpdate);
        writeGroups(m_groups.groups, w);
        w.writeEndElement();
    }));
}

void CKsCommandDeleteGroup::prepareParams()
{
    clearParams();
    addDocument(writeRootDocument([this](CXmlWriter& w) {
        w.writeStartElement(XmlName::ToDelete);
        // The group is named by its id attribute alone; none of its other data is sent.
        w.writeStartElement(XmlName::Group);
        w.writeAttribute(XmlName::GId, QString::number(m_groupId));
        w.writeEndElement();
        w.writeEndElement();
        w.writeEmptyElement(XmlName::ToAddOrUpdate);
    }));
}

} // namespace KS
