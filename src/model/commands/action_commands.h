#pragma once

#include "model/action/ks_action.h"
#include "model/database/table.h"
#include "protocol/commands/action_status.h"
#include "protocol/commands/file_commands.h"

#include <atomic>
#include <memory>

namespace KS {

class CKsSession;

// A command about one action; the action is not owned.
class CKsCommandAction : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandAction(CKsAction* action) : m_action(action) {}
    CKsAction* action() const { return m_action; }

private:
    CKsAction* m_action;
};

class CKsCommandPrepareAction : public CKsCommandAction
{
    Q_OBJECT
public:
    using CKsCommandAction::CKsCommandAction;
    int code() const override { return 1034; }
    void prepareParams() override;
    QStringList plainFields() const override;
};

class CKsCommandExecuteAction : public CKsCommandAction
{
    Q_OBJECT
public:
    using CKsCommandAction::CKsCommandAction;
    int code() const override { return 1026; }
    void prepareParams() override;
    QStringList plainFields() const override;

    // The reply as a decimal id; 0 when it is not a number.
    qint64 executionId() const;
    // Executes and polls the status once a second, at most 3600 times, in a
    // local event loop; `cancel`, when given and set, ends the wait with the
    // default result.
    ActionResult waitForResult(const CKsSession& session, const std::atomic<bool>* cancel = nullptr);
    static ActionResult runSynchronously(CKsAction* action, const CKsSession& session,
                                         const std::atomic<bool>* cancel = nullptr);

    // Seconds between two polls and the most polls; fixed in the product.
    static constexpr int pollIntervalMs = 1000;
    static constexpr int maxPolls = 3600;
};

class CKsCommandPreviewAction : public CKsCommandAction
{
    Q_OBJECT
public:
    CKsCommandPreviewAction(CKsAction* action, qint64 executionId)
        : CKsCommandAction(action), m_executionId(executionId)
    {
    }
    int code() const override { return 1058; }
    void prepareParams() override;

private:
    qint64 m_executionId;
};

class CKsCommandPreviewBlobAction : public CKsCommandAction
{
    Q_OBJECT
public:
    CKsCommandPreviewBlobAction(CKsAction* action, qint64 executionId, qint64 itemId)
        : CKsCommandAction(action), m_itemId(itemId), m_executionId(executionId)
    {
    }
    int code() const override { return 1059; }
    void prepareParams() override;
    QByteArray blobFromResponse(QString& fileName) const { return fileFromCommand(*this, fileName); }

private:
    qint64 m_itemId;
    qint64 m_executionId;
};

// Sends the chosen message with the execution id; refused without a selected message.
class CKsCommandCommitAction : public CKsCommandAction
{
    Q_OBJECT
public:
    CKsCommandCommitAction(CKsAction* action, qint64 executionId)
        : CKsCommandAction(action), m_executionId(executionId)
    {
    }
    int code() const override { return 1056; }
    void prepareParams() override;
    bool readyToSend() const override { return !m_refused; }

private:
    qint64 m_executionId;
    bool m_refused = false;
};

class CKsCommandRollbackAction : public CKsCommandAction
{
    Q_OBJECT
public:
    CKsCommandRollbackAction(CKsAction* action, qint64 executionId)
        : CKsCommandAction(action), m_executionId(executionId)
    {
    }
    int code() const override { return 1057; }
    void prepareParams() override;

private:
    qint64 m_executionId;
};

class CKsCommandGetDbModelAndMetadata : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandGetDbModelAndMetadata(qint64 modelId) { setId(modelId); }
    int code() const override { return 1032; }
    // Reads the reply document into the record (one leading field); the caller tests the status.
    bool metadataFromResponse(ActionMetada* metadata) const;
};

class CKsCommandGetFirstAction : public CKsCommandWithId
{
    Q_OBJECT
public:
    CKsCommandGetFirstAction(qint64 modelId, int actionType) : m_actionType(qint16(actionType))
    {
        setId(modelId);
    }
    int code() const override { return 1051; }
    void prepareParams() override;
    // The payload's leading id and definition; null for a type outside the factory.
    std::shared_ptr<CKsAction> actionFromResponse() const;

private:
    qint16 m_actionType;
};

class CKsCommandGetDbTableList : public CKsCommand
{
    Q_OBJECT
public:
    CKsCommandGetDbTableList() = default;
    int code() const override { return 1135; }
    bool tablesFromResponse(TableList* tables) const;
};

} // namespace KS
