/*
 * Turns the replies of the view commands into model objects and lists. Small loader structs give
 * each target a loadFromXml method, which the shared reply readers call with the parsed root
 * element. The last argument of those readers is the number of leading fields to cut before the
 * document, and it differs from one reply to another. The functions that return a list start from
 * an empty one and fill it only through the reader.
 */
#include "model/commands/model_view_commands.h"

#include "core/xml/server_vocabulary.h"
#include "model/action/sequence_entry.h"
#include "model/compartment/table_column_ref.h"
#include "protocol/command/reply_reader.h"

#include <QMessageLogger>

namespace KS {

namespace {
// Adapts an action to the readers, which expect an object with loadFromXml. The pointer is
// borrowed for the length of one read.
struct ActionLoader
{
    CKsAction* action;
    void loadFromXml(const CSAXElement& root) { action->readDefinition(root); }
};

struct ModelLoader
{
    CKsModel* model;
    void loadFromXml(const CSAXElement& root) { model->readXml(root); }
};

// Each part is optional: an element absent from the reply leaves that part of the trigger as it
// was.
struct TriggerLoader
{
    CKsTrigger* trigger;
    void loadFromXml(const CSAXElement& root)
    {
        if (const CSAXElement* e = root.findChild(XmlName::Source))
            trigger->readSource(e);
        // The sequence is read straight into the list held by the trigger, not into a copy.
        if (const CSAXElement* e = root.findChild(XmlName::TriggeredActions))
            readSequence(*e, trigger->triggeredActions());
        if (const CSAXElement* e = root.findChild(XmlName::DiffusionAxis))
            trigger->readActionDiffusionAxes(*e);
        if (const CSAXElement* e = root.findChild(XmlName::DateArrete))
            readColumnRef(trigger->statementDateColumn(), *e);
        if (const CSAXElement* e = root.findChild(XmlName::UId))
            trigger->setUserId(toKsId(e->text));
    }
};

struct SentRestitutionLoader
{
    CKsSentRestitutionList* list;
    void loadFromXml(const CSAXElement& root) { list->read(root); }
};

struct ExecItemLoader
{
    CKsActionExecItemList* list;
    void loadFromXml(const CSAXElement& root) { readExecItemList(*list, root); }
};

struct TableDataLoader
{
    ViewTableData* data;
    void loadFromXml(const CSAXElement& root) { readTableData(*data, root); }
};
} // namespace

void CKsCommandViewAction::fillAction(CKsAction* action) const
{
    if (!isOk() || !action)
        return;
    ActionLoader loader{action};
    // One leading field stands before the document here, unlike the model reply below.
    readReplyDocument(responseText(), &loader, 1);
}

void CKsCommandViewModel::updateModel()
{
    // A model whose id is 0 or negative is skipped, so neither the loaded mark nor the signal
    // follows.
    if (!isOk() || !m_model || m_model->id() <= 0)
        return;
    ModelLoader loader{m_model};
    // The whole text is the document: no leading field is cut.
    if (!readReplyDocument(responseText(), &loader, 0))
        QMessageLogger().critical("[%s] [CKsCommandViewModel::updateModel] Error parsing Model: %s", "KS",
                                  qUtf8Printable(m_model->name()));
    // The mark is set before the signal so that directly connected slots already see the details
    // as loaded.
    m_model->setDetailsLoaded(true);
    emit m_model->updated();
}

void KsCommandViewModelNoRights::prepareParams()
{
    clearParams();
    // The base class supplies the id; the two flags must follow it in this order.
    addParam(id());
    addFlag(flag1);
    addFlag(flag2);
}

void CKsCommandViewTrigger::fillFromResponse(CKsTrigger* trigger) const
{
    if (!isOk() || !trigger)
        return;
    TriggerLoader loader{trigger};
    readReplyDocument(responseText(), &loader, 1);
}

void ActionDiffusionAxisList::loadFromXml(const CSAXElement& root)
{
    // The parsing of diffusion axes belongs to CKsTrigger, so a temporary trigger does the reading
    // and its result is copied out. Whatever the list held before is replaced.
    CKsTrigger reader;
    reader.readActionDiffusionAxes(root);
    items = reader.actionDiffusionAxes();
}

LogEntryList logEntriesFromCommand(const CKsCommand& command)
{
    LogEntryList list;
    // The list is its own loader here, and its document has no field in front.
    readCommandReply(command, &list, 0);
    return list;
}

CKsSentRestitutionList sentRestitutionsFromCommand(const CKsCommand& command)
{
    CKsSentRestitutionList list;
    SentRestitutionLoader loader{&list};
    // Two leading fields are cut before this document, the highest number among these readers.
    readCommandReply(command, &loader, 2);
    return list;
}

CKsActionExecItemList execItemsFromCommand(const CKsCommand& command)
{
    CKsActionExecItemList list;
    ExecItemLoader loader{&list};
    readCommandReply(command, &loader, 1);
    return list;
}

ActionDiffusionAxisList diffusionAxesFromCommand(const CKsCommand& command)
{
    ActionDiffusionAxisList list;
    readCommandReply(command, &list, 1);
    return list;
}

// Splits off the line total itself instead of letting the reader cut it, because the number has to
// be kept. A failed command gives empty data and leaves the command's total untouched.
ViewTableData tableDataFromCommand(KSCommandViewTableData& command)
{
    ViewTableData data;
    if (!command.isOk())
        return data;
    QString text = command.responseText();
    const int tab = text.indexOf(QLatin1Char('\t'));
    // A reply of "250", a tab and the document sets the total to 250 and leaves only the document
    // in text. With no tab, or with a tab at position 0, the text is parsed whole.
    if (tab > 0) {
        command.setTotalLines(text.left(tab).toInt());
        text = text.mid(tab + 1);
    }
    TableDataLoader loader{&data};
    readReplyDocument(text, &loader, 0);
    // Taken from the command, so a reply without a leading total gives back the value the command
    // already held.
    data.total = command.totalLines();
    return data;
}

} // namespace KS
