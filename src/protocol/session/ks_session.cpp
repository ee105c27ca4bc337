#include "protocol/session/ks_session.h"

#include <QUrl>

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

bool isSameAccount(const CKsSession& a, const CKsSession& b)
{
    if (a.login.compare(b.login, Qt::CaseInsensitive) != 0 || a.instance.useHttp != b.instance.useHttp)
        return false;
    if (a.instance.useHttp) {
        const auto address = [](const QString& url) { return QUrl(url).adjusted(QUrl::StripTrailingSlash); };
        return address(a.instance.url) == address(b.instance.url);
    }
    return a.instance.server.compare(b.instance.server, Qt::CaseInsensitive) == 0 &&
           a.instance.port == b.instance.port;
}

} // namespace KS
