#pragma once

// The one instance a logon test offers, with jdoe as its known and last login.

#include "protocol/instances/ks_instance.h"

namespace KSTest {

// Stores the instance `name` at url, over HTTP, or over TCP with TLS on
// 127.0.0.1 when tlsPort is given.
inline void storeLoginInstance(const QString& name, const QString& url, quint16 tlsPort = 0)
{
    KS::KsInstanceList list;
    KS::KsInstance instance;
    instance.name = name;
    instance.url = url;
    instance.useHttp = tlsPort == 0;
    if (tlsPort != 0) {
        // Over TCP a password travels only under TLS.
        instance.server = QStringLiteral("127.0.0.1");
        instance.port = tlsPort;
        instance.securityMode = true;
    }
    instance.setLogins({QStringLiteral("jdoe")});
    instance.lastLogin = QStringLiteral("jdoe");
    list.append(instance);
    list.save();
}

} // namespace KSTest
