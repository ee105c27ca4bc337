#pragma once

#include "protocol/command/ks_command.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/ks_session.h"

#include <QMetaType>
#include <QNetworkAccessManager>
#include <QSignalSpy>

namespace KSTest {

// A logged-in session on the instance, as the commands of the protocol tests need.
inline KS::CKsSession sessionOn(const KS::KsInstanceParams& instance)
{
    KS::CKsSession s(QStringLiteral("jdoe"), instance);
    s.token = QStringLiteral("tok");
    return s;
}

// The three ways a command is run.
enum class Call
{
    Exec,
    ExecWith,
    ExecAsync
};

// Runs the command as the call says and returns whether it read a reply; an
// asynchronous call is waited for (bounded) and read from its outcome.
inline bool runCall(KS::CKsCommand& command, Call call, const KS::CKsSession& session, int timeoutMs = -1)
{
    QNetworkAccessManager manager;
    switch (call) {
    case Call::Exec:
        return command.exec(session, false, timeoutMs);
    case Call::ExecWith:
        return command.execWith(&manager, session, false, timeoutMs);
    case Call::ExecAsync: {
        QSignalSpy done(&command, &KS::CKsCommand::cmdResponseReceived);
        if (!command.execAsync(&manager, session, false, timeoutMs))
            return false;
        if (!done.wait(60000))
            return false;
        return !done.first().first().toBool() && command.isOk();
    }
    }
    return false;
}

} // namespace KSTest

Q_DECLARE_METATYPE(KSTest::Call)
