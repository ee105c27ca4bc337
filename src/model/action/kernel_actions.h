/*
 * Holds the state and configuration of actions that target recipient rows. A shared base keeps the
 * rows, the signing flags and the redirection address, while each concrete class owns one
 * configuration object and hands it out through config, kernelConfig and, for the two launch
 * types, launchConfig. These calls return the same object seen through different base types, so an
 * edit made through one is visible through the others. Preview replies go to the item reader
 * inherited from CKsAction.
 */
#pragma once

#include "model/action/ks_action.h"

namespace KS {

// Actions that send something to the rows of a recipient kernel.
class CKsActionWithKernel : public CKsAction
{
    Q_OBJECT
public:
    // Points at a member of the concrete class, which is built after this base and destroyed
    // before it, so it cannot be used from a base constructor or destructor. The pointer lives as
    // long as the action and is not the caller's to delete.
    virtual ActionConfigWithKernel* kernelConfig() = 0;
    virtual const ActionConfigWithKernel* kernelConfig() const = 0;
    // Tells whether signing and encryption apply to this kind of action; setDoSign and
    // setDoCryptAnswer store their value without asking it.
    virtual bool canSignAndEncrypt() const = 0;

    void buildExecuteParams(QStringList& params) override;
    void readPrepareResponse(const QString& response) override;
    void resetPrepared() override;

    // Gives the rows themselves, so callers add or change them in place; references to single rows
    // end when the vector reallocates.
    std::vector<KernelValueSet>& kernel() { return m_kernel; }
    const std::vector<KernelValueSet>& kernel() const { return m_kernel; }
    bool certAvailable() const { return m_certAvailable; }
    void setCertAvailable(bool v) { m_certAvailable = v; }
    bool doSign() const { return m_doSign; }
    void setDoSign(bool v) { m_doSign = v; }
    bool doCryptAnswer() const { return m_doCryptAnswer; }
    void setDoCryptAnswer(bool v) { m_doCryptAnswer = v; }
    QString globalRedirectionAddress() const { return m_globalRedirectionAddress; }
    void setGlobalRedirectionAddress(const QString& v) { m_globalRedirectionAddress = v; }

protected:
    using CKsAction::CKsAction;

private:
    std::vector<KernelValueSet> m_kernel;
    bool m_certAvailable = false;
    bool m_doSign = false;
    bool m_doCryptAnswer = false;
    QString m_globalRedirectionAddress;
};

// Stays abstract: it settles for both launch types that signing is possible and that previews are
// item lists, and leaves just the configuration to them.
class CKsActionLaunchPublication : public CKsActionWithKernel
{
    Q_OBJECT
public:
    virtual ActionLaunchPublicationConfig* launchConfig() = 0;
    virtual const ActionLaunchPublicationConfig* launchConfig() const = 0;
    bool canSignAndEncrypt() const override { return true; }
    void readPreviewResponse(const QString& response) override { readPreviewItems(response); }

protected:
    using CKsActionWithKernel::CKsActionWithKernel;
};

class CKsActionLaunchCampaign : public CKsActionLaunchPublication
{
    Q_OBJECT
public:
    explicit CKsActionLaunchCampaign(qint64 id) : CKsActionLaunchPublication(id, LaunchCampaign) {}

    IActionConfig* config() override { return &m_config; }
    ActionConfigWithKernel* kernelConfig() override { return &m_config; }
    const ActionConfigWithKernel* kernelConfig() const override { return &m_config; }
    ActionLaunchPublicationConfig* launchConfig() override { return &m_config; }
    const ActionLaunchPublicationConfig* launchConfig() const override { return &m_config; }

private:
    ActionLaunchCampaignConfig m_config;
};

class CKsActionLaunchRestitution : public CKsActionLaunchPublication
{
    Q_OBJECT
public:
    explicit CKsActionLaunchRestitution(qint64 id) : CKsActionLaunchPublication(id, LaunchRestitution) {}

    IActionConfig* config() override { return &m_config; }
    ActionConfigWithKernel* kernelConfig() override { return &m_config; }
    const ActionConfigWithKernel* kernelConfig() const override { return &m_config; }
    ActionLaunchPublicationConfig* launchConfig() override { return &m_config; }
    const ActionLaunchPublicationConfig* launchConfig() const override { return &m_config; }

private:
    ActionLaunchRestitutionConfig m_config;
};

class CKsActionRestitutionQst : public CKsActionWithKernel
{
    Q_OBJECT
public:
    explicit CKsActionRestitutionQst(qint64 id) : CKsActionWithKernel(id, RestitutionQst) {}

    IActionConfig* config() override { return &m_config; }
    ActionConfigWithKernel* kernelConfig() override { return &m_config; }
    const ActionConfigWithKernel* kernelConfig() const override { return &m_config; }
    bool canSignAndEncrypt() const override { return true; }
    void readPreviewResponse(const QString& response) override { readPreviewItems(response); }

private:
    ActionRestitutionQstConfig m_config;
};

class CKsActionXLFrlSimple : public CKsActionWithKernel
{
    Q_OBJECT
public:
    explicit CKsActionXLFrlSimple(qint64 id) : CKsActionWithKernel(id, XLFrlSimple) {}

    IActionConfig* config() override { return &m_config; }
    ActionConfigWithKernel* kernelConfig() override { return &m_config; }
    const ActionConfigWithKernel* kernelConfig() const override { return &m_config; }
    // The one kind here that answers no; the launch types and RestitutionQst return true.
    bool canSignAndEncrypt() const override { return false; }
    void readPreviewResponse(const QString& response) override { readPreviewItems(response); }

private:
    ActionXLFrlSimpleConfig m_config;
};

} // namespace KS
