#pragma once

#include "model/action/ks_action.h"

#include <QDate>

namespace KS {

// Copies the answers of a campaign into the database tables of its configuration.
class CKsActionIntCamp : public CKsAction
{
    Q_OBJECT
public:
    explicit CKsActionIntCamp(qint64 id) : CKsAction(id, IntCamp) {}

    IActionConfig* config() override { return &m_config; }
    ActionIntCampConfig* intCampConfig() { return &m_config; }
    void buildExecuteParams(QStringList& params) override;
    void readPrepareResponse(const QString& response) override;
    void resetPrepared() override;

    const std::vector<QDate>& availableStatementDates() const { return m_availableStatementDates; }
    std::vector<qint64> entityIds;

private:
    ActionIntCampConfig m_config;
    std::vector<QDate> m_availableStatementDates;
};

// Runs the SQL text of its configuration on the server; the client never runs it.
class CKsActionExecSQL : public CKsAction
{
    Q_OBJECT
public:
    explicit CKsActionExecSQL(qint64 id) : CKsAction(id, ExecSQL) {}

    IActionConfig* config() override { return &m_config; }
    void buildExecuteParams(QStringList& params) override;
    void readPrepareResponse(const QString&) override {}

private:
    ActionExecSQLConfig m_config;
};

} // namespace KS
