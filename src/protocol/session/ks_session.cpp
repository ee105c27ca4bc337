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

namespace {

// The target of an HTTP instance's requests as the network reaches it: the scheme, the
// host without case, the port with the scheme's default filled in, and the path and query;
// the user information never changes which server answers.
QString serverAddress(const QString& url)
{
    const QString target = instanceRequestAddress(url);
    const QUrl address(target);
    if (!address.isValid())
        return target;
    const QString scheme = address.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https")  ? 443
                            : scheme == QLatin1String("http") ? 80
                                                              : -1;
    return scheme + QLatin1String("://") + address.host(QUrl::EncodeUnicode).toLower() + QLatin1Char(':') +
           QString::number(address.port(defaultPort)) + address.path(QUrl::FullyEncoded) +
           (address.hasQuery() ? QLatin1Char('?') + address.query(QUrl::FullyEncoded) : QString());
}

} // namespace

bool isSameAccount(const CKsSession& a, const CKsSession& b)
{
    if (a.login.compare(b.login, Qt::CaseInsensitive) != 0 || a.instance.useHttp != b.instance.useHttp)
        return false;
    // One web address serves several instances, each with its own accounts: every
    // request names its instance as the alias, which the server reads as written.
    // An address that is refused reaches no server, so it is no one's account.
    if (a.instance.useHttp)
        return a.instance.name == b.instance.name && instanceAddressRefusal(a.instance.url).isEmpty() &&
               instanceAddressRefusal(b.instance.url).isEmpty() &&
               serverAddress(a.instance.url) == serverAddress(b.instance.url);
    return a.instance.server.compare(b.instance.server, Qt::CaseInsensitive) == 0 &&
           a.instance.port == b.instance.port;
}

} // namespace KS
