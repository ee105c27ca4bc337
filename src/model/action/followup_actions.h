/*
 * Declares the reminder and campaign closing actions, both built on CKsAction. Each owns its
 * configuration by value and overrides the steps that build the requests, read the prepare reply
 * and reset. The reminder exposes its recipient choice as public fields, while the closing action
 * keeps its state behind accessors.
 */
#pragma once

#include "model/action/ks_action.h"

namespace KS {

// Reminds recipients of a running campaign.
class CKsActionRelance : public CKsAction
{
    Q_OBJECT
public:
    explicit CKsActionRelance(qint64 id) : CKsAction(id, Relance) {}

    IActionConfig* config() override { return &m_config; }
    // Same object as config(), with its concrete type; the action owns it, so the pointer must not
    // be deleted or outlive the action.
    ActionRelanceConfig* relanceConfig() { return &m_config; }
    void buildPrepareParams(QStringList& params) override;
    void buildExecuteParams(QStringList& params) override;
    void readPrepareResponse(const QString& response) override;
    void resetPrepared() override;

    // Set directly by the page that runs the action.
    std::vector<FollowUpValueSet> followUpRows;
    QStringList kernelColumns;
    // While this is set, the ids and rows are not sent; the three flags below are sent only with
    // it.
    bool autoSelect = false;
    bool autoSelectNoAnswers = false;
    bool autoSelectPending = false;
    bool autoSelectInvalidated = false;
    // If either id list has content, followUpRows is ignored.
    std::vector<qint64> questionnaireIds;
    std::vector<qint64> answerIds;

private:
    ActionRelanceConfig m_config;
};

// Closes a publication, optionally as a restitution.
class CKsActionCloseCamp : public CKsAction
{
    Q_OBJECT
public:
    explicit CKsActionCloseCamp(qint64 id) : CKsAction(id, CloseCamp) {}

    IActionConfig* config() override { return &m_config; }
    ActionCampaignCloseConfig* closeConfig() { return &m_config; }
    void buildPrepareParams(QStringList& params) override;
    void buildExecuteParams(QStringList& params) override;
    void readPrepareResponse(const QString& response) override;
    void resetPrepared() override;

    bool restitution() const { return m_restitution; }
    // Sent with both the prepare and the execute request, so set it before the first of them is
    // built.
    void setRestitution(bool v) { m_restitution = v; }
    const QStringList& kernelColumns() const { return m_kernelColumns; }

private:
    ActionCampaignCloseConfig m_config;
    QStringList m_kernelColumns;
    bool m_restitution = false;
};

} // namespace KS
