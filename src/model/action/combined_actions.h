#pragma once

#include "model/action/ks_action.h"

namespace KS {

// Runs an ordered sequence of the model's other actions.
class CKsActionCombined : public CKsAction
{
    Q_OBJECT
public:
    // The server's result for one entry of a partially executed run.
    struct EntryResult
    {
        qint64 actionId = 0;
        int entryType = 1;
        int actionType = 0;
        int index = 0;
        bool filters = false;
        int status = 0;
        int errorCode = 0;
        QString errorText;
        bool hasWarning = false;
        qint64 executionStatusId = 0;
    };

    class EntryResultList : public std::vector<EntryResult>
    {
    public:
        void read(const CSAXElement& root);
        void loadFromXml(const CSAXElement& root) { read(root); }
    };

    explicit CKsActionCombined(qint64 id) : CKsAction(id, Combined) {}

    IActionConfig* config() override { return &m_config; }
    ActionCombinedConfig* combinedConfig() { return &m_config; }
    void buildExecuteParams(QStringList& params) override;
    void readPrepareResponse(const QString& response) override;

private:
    ActionCombinedConfig m_config;
};

// Creates user accounts from the rows of a table and mails each new user.
class CKsActionCreateMassUser : public CKsAction
{
    Q_OBJECT
public:
    explicit CKsActionCreateMassUser(qint64 id) : CKsAction(id, CreateMassUser) {}

    IActionConfig* config() override { return &m_config; }
    void buildExecuteParams(QStringList& params) override;
    void readPrepareResponse(const QString&) override {}

private:
    ActionCreateMassUserConfig m_config;
};

// Removes the right to answer from the users listed in a table.
class CKsActionRemoveAnswerRights : public CKsAction
{
    Q_OBJECT
public:
    explicit CKsActionRemoveAnswerRights(qint64 id) : CKsAction(id, RemoveAnswerRights) {}

    IActionConfig* config() override { return &m_config; }
    void buildExecuteParams(QStringList& params) override;
    void readPrepareResponse(const QString&) override {}

private:
    ActionRemoveAnswerRightsConfig m_config;
};

// Opens or closes sent questionnaires for the rows of a kernel.
class CKsActionOpenCloseQst : public CKsAction
{
    Q_OBJECT
public:
    explicit CKsActionOpenCloseQst(qint64 id) : CKsAction(id, OpenCloseQst) {}

    IActionConfig* config() override { return &m_config; }
    void buildExecuteParams(QStringList& params) override;
    void readPrepareResponse(const QString& response) override;
    void resetPrepared() override;

    std::vector<KernelValueSet>& kernel() { return m_kernel; }
    const std::vector<KernelValueSet>& kernel() const { return m_kernel; }

private:
    ActionOpenCloseQstConfig m_config;
    std::vector<KernelValueSet> m_kernel;
};

} // namespace KS
