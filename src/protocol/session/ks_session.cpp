#include "protocol/session/ks_session.h"

namespace KS {

CKsSession::CKsSession(const QString& login, const KsInstanceParams& instance)
    : login(login), instance(instance)
{
}

CKsSession::CKsSession(const QString& token, const QString& login, const KsInstanceParams& instance,
                       const QString& rights, int profile)
    : token(token), login(login), instance(instance), rights(rights), profile(profile)
{
}

} // namespace KS
