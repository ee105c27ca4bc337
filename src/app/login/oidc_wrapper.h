#pragma once

#include "protocol/transport/bounded_access_manager.h"

#include <QOAuth2AuthorizationCodeFlow>
#include <QObject>
#include <QUrl>

#include <functional>

class QOAuthHttpServerReplyHandler;
class QWebEngineView;

namespace KSUI {

// Obtains an access token from an instance's identity provider through the
// authorization-code flow, with the provider's sign-in page in a window of its own.
class OIDCWrapper : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 replyPort = 1337;
    // The error of a token request that failed short of a refusal by the
    // provider (a limit of the exchange, a failed request, a reply that holds
    // no token): its description says why.
    static constexpr char tokenRequestFailed[] = "token_request_failed";
    // The errors of an attempt that could not start: the reply port is taken,
    // or the provider's addresses are not https.
    static constexpr char listenFailed[] = "listen_failed";
    static constexpr char insecureEndpoint[] = "insecure_endpoint";
    // A token reply is a few hundred bytes, a few KiB with signed identity
    // tokens carrying many claims: this leaves room many times over, and keeps
    // a reply that never ends far below the cap of a server command.
    static constexpr qint64 tokenReplyCap = 256 * 1024;

    OIDCWrapper(const QString& authorizationUrl, const QString& accessTokenUrl, const QString& clientId,
                const QString& scope, const QString& clientSharedKey, QObject* parent = nullptr);
    ~OIDCWrapper() override;

    QString token() const;
    // True once granted, error or cancel was emitted.
    bool isFinished() const { return m_finished; }

    // Opens the provider's sign-in address; the default shows it in the wrapper's web view.
    using BrowserOpener = std::function<void(const QUrl& url)>;
    static void setBrowserOpener(const BrowserOpener& opener);
    // The port later wrappers listen on, replyPort unless tests chose another
    // (0: a free one the system picks), so that their result never depends on
    // what else runs on the machine.
    static void setListenPort(quint16 port);
    static quint16 listenPort();

    // The parameter rewriting done before each request: PKCE and the decoded code.
    void modifyParameters(QAbstractOAuth::Stage stage, QVariantMap* parameters) const;
    QWebEngineView* view() const { return m_view; }

signals:
    void granted();
    void error(const QString& err, const QString& desc);
    void cancel();

public slots:
    void grant();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void showView();
    void load(const QUrl& url);

private:
    void finish();
    void fail(const QString& err, const QString& desc);

    QString m_authorizationUrl;
    QString m_accessTokenUrl;
    QString m_clientId;
    QString m_scope;
    QString m_clientSharedKey;
    // The token request keeps the limits of every server exchange; it outlives the flow.
    KS::BoundedAccessManager m_network;
    QOAuth2AuthorizationCodeFlow m_flow;
    QOAuthHttpServerReplyHandler* m_replyHandler = nullptr;
    quint16 m_listenPort = replyPort;
    QWebEngineView* m_view = nullptr;
    QByteArray m_codeVerifier;
    bool m_finished = false;
};

} // namespace KSUI
