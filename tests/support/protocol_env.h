#pragma once

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/settings/settings.h"
#include "protocol/command/ks_command.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/transport/exchange_limits.h"
#include "standin_server.h"

#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace KSTest {

// Installs a real error manager and a private settings store for protocol tests.
class ProtocolEnv
{
public:
    ProtocolEnv()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        KS::appSettings().clear();
        KS::AppContext::install(&errors, &logMutex);
        KS::AppContext::clearRememberedAnswers();
    }
    ~ProtocolEnv() { KS::AppContext::uninstall(); }

    static KS::KsInstanceParams httpInstance(const StandInServer& server)
    {
        KS::KsInstanceParams p;
        p.name = server.options().alias;
        p.url = server.url();
        p.useHttp = true;
        return p;
    }

    static KS::KsInstanceParams tcpInstance(const StandInServer& server)
    {
        KS::KsInstanceParams p;
        p.name = server.options().alias;
        p.server = server.host();
        p.port = server.port();
        p.useHttp = false;
        p.securityMode = server.options().tls;
        return p;
    }

    KS::ErrorManager errors;
    QMutex logMutex;

private:
    QTemporaryDir m_config;
};

// The transports' limits as the program starts with them: the reply cap, the
// read time-out setting and the deadline's minimum.
inline void resetExchangeLimits()
{
    KS::CKsCommand::setMaxReplySize(KS::CKsCommand::maxFrameSize);
    KS::appSettings().remove(KS::keyReadTimeout);
    KS::ExchangeClock::setMinimumDeadlineMs(0);
}

// A stand-in that speaks the TCP framing only, not started.
inline std::unique_ptr<StandInServer> plainTcpStandIn()
{
    StandInServer::Options tcp;
    tcp.http = false;
    return std::make_unique<StandInServer>(tcp);
}

} // namespace KSTest
