#include "app/login/oidc_wrapper.h"

#include <QCryptographicHash>
#include <QEvent>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QWebEngineView>

namespace KSUI {

namespace {
OIDCWrapper::BrowserOpener& browserOpener()
{
    static OIDCWrapper::BrowserOpener opener;
    return opener;
}

quint16& chosenListenPort()
{
    static quint16 port = OIDCWrapper::replyPort;
    return port;
}

// Provider endpoints travel with the code and the shared key: https only, the local machine excepted.
bool acceptableEndpoint(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") &&
           (url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback());
}

// Qt's handler drops a failed token reply, or one that holds no token,
// without a word, which would leave the attempt waiting for ever. Here each
// token reply, read as Qt reads it, either hands the flow its token or ends
// the attempt with its reason.
class TokenReplyHandler : public QOAuthHttpServerReplyHandler
{
public:
    TokenReplyHandler(quint16 port, QObject* parent)
        : QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost), port, parent)
    {
    }
    std::function<void(const QString&, const QString&)> onFailure;
    // Whether the attempt has ended: the flow takes a token it is handed at once.
    std::function<bool()> ended;

protected:
    void networkReplyFinished(QNetworkReply* reply) override
    {
        // A reply stopped by its limits is not read: its reason is the error.
        const QString stopped = KS::BoundedAccessManager::stopReason(reply);
        if (!stopped.isEmpty()) {
            failWith(QLatin1String(OIDCWrapper::tokenRequestFailed), stopped);
            return;
        }
        const QByteArray body = KS::BoundedAccessManager::takeBody(reply);
        if (reply->error() != QNetworkReply::NoError) {
            const QJsonObject values = QJsonDocument::fromJson(body).object();
            const QString err = values.value(QStringLiteral("error")).toString();
            if (!err.isEmpty())
                failWith(err, values.value(QStringLiteral("error_description")).toString());
            else
                failWith(QLatin1String(OIDCWrapper::tokenRequestFailed),
                         OIDCWrapper::tr("The identity provider refused the token request: %1")
                             .arg(reply->errorString()));
            return;
        }
        const QVariantMap values =
            tokenValues(reply->header(QNetworkRequest::ContentTypeHeader).toString(), body);
        // A refusal the provider wrote into a successful reply is its error.
        const QString err = values.value(QStringLiteral("error")).toString();
        if (!err.isEmpty()) {
            failWith(err, values.value(QStringLiteral("error_description")).toString());
            return;
        }
        if (!values.value(QStringLiteral("access_token")).toString().isEmpty()) {
            emit replyDataReceived(body);
            emit tokensReceived(values);
        }
        if (ended && !ended())
            failWith(QLatin1String(OIDCWrapper::tokenRequestFailed),
                     OIDCWrapper::tr("The identity provider's reply holds no access token."));
    }

private:
    // The values of a token reply, by the types Qt's own handler reads: a JSON
    // object, or form fields (which Qt also takes from an HTML reply).
    static QVariantMap tokenValues(const QString& contentType, const QByteArray& body)
    {
        if (contentType.startsWith(QLatin1String("application/json")) ||
            contentType.startsWith(QLatin1String("text/javascript")))
            return QJsonDocument::fromJson(body).object().toVariantMap();
        QVariantMap values;
        if (contentType.startsWith(QLatin1String("text/html")) ||
            contentType.startsWith(QLatin1String("application/x-www-form-urlencoded"))) {
            const QUrlQuery form(QString::fromUtf8(body));
            for (const auto& item : form.queryItems(QUrl::FullyDecoded))
                values.insert(item.first, item.second);
        }
        return values;
    }
    void failWith(const QString& err, const QString& desc)
    {
        if (onFailure)
            onFailure(err, desc);
    }
};

QByteArray randomVerifier()
{
    QByteArray bytes(32, Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
} // namespace

OIDCWrapper::OIDCWrapper(const QString& authorizationUrl, const QString& accessTokenUrl,
                         const QString& clientId, const QString& scope, const QString& clientSharedKey,
                         QObject* parent)
    : QObject(parent), m_authorizationUrl(authorizationUrl), m_accessTokenUrl(accessTokenUrl),
      m_clientId(clientId), m_scope(scope), m_clientSharedKey(clientSharedKey), m_listenPort(listenPort()),
      m_codeVerifier(randomVerifier())
{
    // The reply handler listens on the loopback interface only.
    auto* handler = new TokenReplyHandler(m_listenPort, this);
    handler->onFailure = [this](const QString& err, const QString& desc) { fail(err, desc); };
    handler->ended = [this] { return m_finished; };
    m_replyHandler = handler;
    m_network.setReplyCap(tokenReplyCap);
    // A few hundred bytes have no reason to take longer than the read time-out,
    // however the provider spaces them.
    m_network.setWholeReplyDeadline(true);
    m_flow.setNetworkAccessManager(&m_network);
    m_flow.setReplyHandler(m_replyHandler);
    m_flow.setAuthorizationUrl(QUrl(m_authorizationUrl));
    m_flow.setAccessTokenUrl(QUrl(m_accessTokenUrl));
    m_flow.setClientIdentifier(m_clientId);
    m_flow.setScope(m_scope);
    m_flow.setClientIdentifierSharedKey(m_clientSharedKey);
    m_flow.setModifyParametersFunction([this](QAbstractOAuth::Stage stage, QVariantMap* parameters) {
        modifyParameters(stage, parameters);
    });

    connect(&m_flow, &QOAuth2AuthorizationCodeFlow::authorizeWithBrowser, this, [this](const QUrl& url) {
        if (const BrowserOpener& opener = browserOpener()) {
            opener(url);
            return;
        }
        load(url);
        showView();
    });
    connect(&m_flow, &QOAuth2AuthorizationCodeFlow::statusChanged, this,
            [this](QAbstractOAuth::Status status) {
                if (status == QAbstractOAuth::Status::Granted && !m_finished) {
                    m_finished = true;
                    emit granted();
                }
            });
    connect(&m_flow, &QAbstractOAuth2::error, this,
            [this](const QString& err, const QString& desc, const QUrl&) { fail(err, desc); });
    // A token endpoint that answers with an HTTP error ends the attempt too.
    connect(&m_flow, &QAbstractOAuth::requestFailed, this,
            [this](QAbstractOAuth::Error) { fail(QStringLiteral("request_failed"), QString()); });
}

OIDCWrapper::~OIDCWrapper()
{
    delete m_view;
}

void OIDCWrapper::setBrowserOpener(const BrowserOpener& opener)
{
    browserOpener() = opener;
}

void OIDCWrapper::setListenPort(quint16 port)
{
    chosenListenPort() = port;
}

quint16 OIDCWrapper::listenPort()
{
    return chosenListenPort();
}

QString OIDCWrapper::token() const
{
    return m_flow.token();
}

void OIDCWrapper::modifyParameters(QAbstractOAuth::Stage stage, QVariantMap* parameters) const
{
    if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
        const QByteArray challenge =
            QCryptographicHash::hash(m_codeVerifier, QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        parameters->insert(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
        parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
        // The reply handler hands the code over still percent-encoded.
        const QByteArray code = parameters->value(QStringLiteral("code")).toString().toUtf8();
        parameters->insert(QStringLiteral("code"), QString::fromUtf8(QByteArray::fromPercentEncoding(code)));
        parameters->insert(QStringLiteral("code_verifier"), QString::fromLatin1(m_codeVerifier));
    }
}

void OIDCWrapper::grant()
{
    if (!m_replyHandler->isListening()) {
        fail(QLatin1String(listenFailed),
             tr("The local sign-in reply port %1 is not available.").arg(m_listenPort));
        return;
    }
    if (!acceptableEndpoint(QUrl(m_authorizationUrl)) || !acceptableEndpoint(QUrl(m_accessTokenUrl))) {
        fail(QLatin1String(insecureEndpoint), tr("The identity provider's addresses must use https."));
        return;
    }
    m_flow.grant();
}

void OIDCWrapper::fail(const QString& err, const QString& desc)
{
    if (m_finished)
        return;
    m_finished = true;
    emit error(err, desc);
}

void OIDCWrapper::showView()
{
    m_view->show();
    m_view->activateWindow();
    m_view->raise();
}

void OIDCWrapper::load(const QUrl& url)
{
    if (!m_view) {
        m_view = new QWebEngineView();
        m_view->setWindowTitle(tr("Sign in"));
        m_view->resize(800, 700);
        m_view->installEventFilter(this);
    }
    m_view->load(url);
}

bool OIDCWrapper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Close && !m_finished) {
        m_finished = true;
        emit cancel();
    }
    return false;
}

} // namespace KSUI
