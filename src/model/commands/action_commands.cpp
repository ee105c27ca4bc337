/*
 * Builds the parameters of the commands that prepare, execute, preview, commit and roll back an
 * action, and turns replies into objects. These prepareParams methods clear the list and start
 * again with an id, so a command can be prepared repeatedly. Small loader structs pass a parsed
 * reply root to the reader of the target object. waitForResult chains execution and status
 * polling, while preview, commit and rollback get their execution id from the caller.
 */
#include "model/commands/action_commands.h"

#include "protocol/command/reply_reader.h"
#include "protocol/session/ks_session.h"

#include <QEventLoop>
#include <QTimer>

namespace KS {

namespace {
// Plain fields are the leading ones; an action's own builders add at most one document.
QStringList leadingPlain(const QStringList& params, int plainCount)
{
    // Cuts off the document, so just the id counts as plain; qMin covers the empty list left when
    // there is no action.
    return params.mid(0, qMin(plainCount, params.size()));
}

struct ActionDefinitionLoader
{
    CKsAction* action;
    void loadFromXml(const CSAXElement& root) { action->readDefinition(root); }
};

struct MetadataLoader
{
    ActionMetada* metadata;
    void loadFromXml(const CSAXElement& root) { metadata->read(root); }
};

struct TableListLoader
{
    TableList* list;
    void loadFromXml(const CSAXElement& root) { readTables(list->tables, root); }
};
} // namespace

void CKsCommandPrepareAction::prepareParams()
{
    clearParams();
    if (!action())
        return;
    addParam(action()->id());
    action()->buildPrepareParams(mutableParams());
}

QStringList CKsCommandPrepareAction::plainFields() const
{
    return leadingPlain(params(), 1);
}

void CKsCommandExecuteAction::prepareParams()
{
    clearParams();
    if (!action())
        return;
    addParam(action()->id());
    action()->buildExecuteParams(mutableParams());
}

QStringList CKsCommandExecuteAction::plainFields() const
{
    return leadingPlain(params(), 1);
}

qint64 CKsCommandExecuteAction::executionId() const
{
    return responseText().toLongLong();
}

ActionResult CKsCommandExecuteAction::waitForResult(const CKsSession& session,
                                                    const std::atomic<bool>* cancel)
{
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    if (!exec(session, true, -1) || !isOk())
        return ActionResult();
    const qint64 id = executionId();
    // A reply that is not a number reads as 0, so it ends here instead of being polled.
    if (id <= 0)
        return ActionResult();

    CKsCommandGetExecActionStatus status(id);
    // One poll a second from a timer: the thread keeps serving its events.
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(pollIntervalMs);
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start();
    for (int poll = 0; poll < maxPolls; ++poll) {
        // Returns at the next tick, so the first poll comes about a second after the execution
        // reply, and a cancel is noticed at the following tick. With 3600 polls at 1000 ms the
        // wait gives up after about an hour or more. Other events of this thread run meanwhile and
        // may re-enter the caller's code.
        loop.exec();
        if (cancelled())
            return ActionResult();
        if (!status.exec(session, true, -1))
            return ActionResult();
        const ActionResult result = status.actionResult();
        if (isFinalActionStatus(result.status))
            return result;
    }
    return ActionResult();
}

ActionResult CKsCommandExecuteAction::runSynchronously(CKsAction* action, const CKsSession& session,
                                                       const std::atomic<bool>* cancel)
{
    CKsCommandExecuteAction command(action);
    return command.waitForResult(session, cancel);
}

void CKsCommandPreviewAction::prepareParams()
{
    clearParams();
    addParam(m_executionId);
}

void CKsCommandPreviewBlobAction::prepareParams()
{
    clearParams();
    addParam(m_executionId);
    addParam(m_itemId);
}

void CKsCommandCommitAction::prepareParams()
{
    clearParams();
    addParam(m_executionId);
    QString document;
    // Evaluated anew at each call, so selecting a message and preparing again lifts the refusal.
    // readyToSend reflects the selection only after this has run.
    m_refused = !action() || !action()->commitDocument(document);
    if (!m_refused)
        addDocument(document);
}

void CKsCommandRollbackAction::prepareParams()
{
    clearParams();
    addParam(m_executionId);
}

bool CKsCommandGetDbModelAndMetadata::metadataFromResponse(ActionMetada* metadata) const
{
    if (!metadata)
        return false;
    MetadataLoader loader{metadata};
    return readReplyDocument(responseText(), &loader, 1);
}

void CKsCommandGetFirstAction::prepareParams()
{
    clearParams();
    addParam(id());
    addParam(qint64(m_actionType));
}

std::shared_ptr<CKsAction> CKsCommandGetFirstAction::actionFromResponse() const
{
    const QString text = responseText();
    const int tab = text.indexOf(QLatin1Char('\t'));
    // For "57", a tab and a document, the tab is at 2: the id is 57 and the document starts at 3.
    // Without a tab the whole text serves as both, and XML text then gives id 0.
    const qint64 actionId = (tab < 0 ? text : text.left(tab)).toLongLong();
    const QString document = tab < 0 ? text : text.mid(tab + 1);
    std::shared_ptr<CKsAction> action(CKsAction::create(m_actionType, actionId));
    if (action) {
        ActionDefinitionLoader loader{action.get()};
        // The leading field is already cut off, hence 0 here where the other replies pass 1.
        readReplyDocument(document, &loader, 0);
    }
    return action;
}

bool CKsCommandGetDbTableList::tablesFromResponse(TableList* tables) const
{
    if (!tables)
        return false;
    TableListLoader loader{tables};
    return readReplyDocument(responseText(), &loader, 1);
}

} // namespace KS
