#pragma once

#include "protocol/instances/ks_instance.h"
#include "protocol/user/right_set.h"

#include <QString>

namespace KS {

// The logged-in user's session; an empty token stands for no session.
class CKsSession
{
public:
    CKsSession() = default;
    CKsSession(const QString& login, const KsInstanceParams& instance);
    CKsSession(const QString& token, const QString& login, const KsInstanceParams& instance,
               const QString& rights, int profile);

    QString token;
    QString login;
    KsInstanceParams instance;
    CRightSet rights;
    int profile = 0;
    // The logon that issued the token, numbered by the session manager when it takes the
    // session; 0 in a copy made before that, which then goes by its token.
    quint64 logonSerial = 0;
};

// Whether two sessions are the same account: the same login on the same
// instance. Over HTTP that is the server's address, compared as the network
// reaches it, and the alias every request carries (the instance's name); over
// TCP the server and port, whatever the instance is called.
bool isSameAccount(const CKsSession& a, const CKsSession& b);

} // namespace KS
