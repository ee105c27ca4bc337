#include "app/login/login_page.h"
#include "app/login/oidc_wrapper.h"
#include "core/localization/translations.h"
#include "core/settings/settings.h"
#include "protocol/command/ks_command.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/session_manager.h"
#include "support/hostile_replies.h"
#include "support/oidc_provider.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTranslator>
#include <QtTest>

using KSTest::OidcProvider;
using KSUI::OIDCWrapper;

// QTest data columns and QFETCH carry values in a QVariant, so the enum must be a known metatype.
// The macro specialises a Qt template and has to stay at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(OidcProvider::TokenReply)

namespace {
// Stands in for the user's browser: follows the provider's redirect to the local reply handler.
class LoopbackBrowser
{
public:
    LoopbackBrowser()
    {
        // The opener is static and keeps a pointer to this object, so the browser must outlive the
        // grant it serves. The tests declare it before the wrapper or page.
        OIDCWrapper::setBrowserOpener([this](const QUrl& url) {
            ++opened;
            QNetworkRequest request(url);
            // The code reaches the wrapper only if the GET follows the provider's redirect. This
            // policy refuses a step from https down to http, and the reply address is plain http,
            // so the provider's authorize address has to be http as well.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::NoLessSafeRedirectPolicy);
            // The call returns at once; the request moves on only while an event loop runs, here
            // that of runGrant or of the page.
            QNetworkReply* reply = m_manager.get(request);
            // Nothing reads the body: the request matters only for its arrival at the reply port.
            // The reply frees itself once finished.
            QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        });
    }
    // Runs before m_manager is destroyed, so no later wrapper can call a lambda whose object is
    // gone.
    ~LoopbackBrowser() { OIDCWrapper::setBrowserOpener({}); }
    int opened = 0;

private:
    // Parent of the replies it creates: one still in flight when the browser goes is deleted with
    // it.
    QNetworkAccessManager m_manager;
};

// How a grant ended, as counts and not flags, so that a second signal before the loop returns
// shows as 2. All counts at zero mean that the wait ran out.
struct Outcome
{
    int granted = 0;
    int errors = 0;
    int cancels = 0;
    QString error;
    QString description;
};

// Runs one grant and waits, bounded, for its end.
Outcome runGrant(OIDCWrapper& wrapper)
{
    Outcome outcome;
    QEventLoop loop;
    // The loop is the context object of the three connections. It is declared after the outcome,
    // so it is destroyed first and cuts them; a signal the wrapper emits later cannot write into a
    // local that no longer exists.
    QObject::connect(&wrapper, &OIDCWrapper::granted, &loop, [&] {
        ++outcome.granted;
        loop.quit();
    });
    QObject::connect(&wrapper, &OIDCWrapper::error, &loop, [&](const QString& err, const QString& desc) {
        ++outcome.errors;
        outcome.error = err;
        outcome.description = desc;
        loop.quit();
    });
    QObject::connect(&wrapper, &OIDCWrapper::cancel, &loop, [&] {
        ++outcome.cancels;
        loop.quit();
    });
    // After 20 s the loop ends with no count raised, so a caller that expects one grant or one
    // error fails instead of hanging.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    wrapper.grant();
    // A refusal can end the attempt inside grant() itself. The quit() made then has no effect on a
    // loop not yet running, and exec() would sit out the full 20 s.
    if (!wrapper.isFinished())
        loop.exec();
    return outcome;
}

// An instance of `server` whose logon information names `provider`, shown
// under `providerName`.
void storeOidcInstance(KSTest::StandInServer& server, const OidcProvider& provider,
                       const QString& providerName = QStringLiteral("Acme ID"))
{
    // The three texts go in through one arg() call, which replaces the markers in a single pass.
    // With chained calls, a percent sequence inside an address, such as %2F, could be taken for a
    // marker.
    server.script(1142, QStringLiteral("OK\t2\t%1\t%2\topenid\tclient\t\tfalse\t%3\tkey")
                            .arg(provider.authorizeUrl(), provider.tokenUrl(), providerName)
                            .toUtf8());
    // The saved list holds this one instance, under the alias by which a test can find it again.
    // Callers start the provider and the server before this, since their addresses are used here,
    // and build the page after it.
    KS::KsInstanceList list;
    KS::KsInstance instance;
    instance.name = server.options().alias;
    instance.url = server.url();
    list << instance;
    list.save();
}

// Sends the wrappers made while it lives to the given port; the free port of
// the system's choosing again afterwards.
class ListenPortFor
{
public:
    explicit ListenPortFor(quint16 port) { OIDCWrapper::setListenPort(port); }
    // Goes back to 0, the value initTestCase sets for the whole run, and not to whatever port was
    // set before. Two of these should therefore not be nested.
    ~ListenPortFor() { OIDCWrapper::setListenPort(0); }
    // A copy would reset the port when it is destroyed, while the first object is still meant to
    // hold it.
    ListenPortFor(const ListenPortFor&) = delete;
    ListenPortFor& operator=(const ListenPortFor&) = delete;
};
} // namespace

class TestOidcLogin : public QObject
{
    Q_OBJECT
private slots:
    // Every sign-in here listens on a free port, while this test itself holds
    // the program's fixed one: another program on that port changes nothing.
    void initTestCase()
    {
        OIDCWrapper::setListenPort(0);
        // The result is kept and not asserted: if another program owns the port, the other tests
        // still run, and only the row that needs this port to be held here is skipped.
        m_holdsFixedPort = m_fixedPort.listen(QHostAddress::LocalHost, OIDCWrapper::replyPort);
        if (!m_holdsFixedPort)
            qInfo("The sign-in reply port %d is taken by another program.", int(OIDCWrapper::replyPort));
    }
    void cleanupTestCase() { OIDCWrapper::setListenPort(OIDCWrapper::replyPort); }

    // The full path with nothing refused: one grant, one browser call, one token request. The
    // checks then read what the provider recorded from both of its requests.
    void codeArrivesDecodedWithPkce()
    {
        LoopbackBrowser browser;
        OidcProvider provider;
        QVERIFY(provider.start());
        OIDCWrapper wrapper(provider.authorizeUrl(), provider.tokenUrl(), QStringLiteral("client-1"),
                            QStringLiteral("openid email"), QStringLiteral("shared"));
        const Outcome outcome = runGrant(wrapper);
        QCOMPARE(outcome.granted, 1);
        QCOMPARE(outcome.errors, 0);
        QCOMPARE(browser.opened, 1);
        QCOMPARE(wrapper.token(), QStringLiteral("token-42"));
        QCOMPARE(provider.tokenRequests, 1);
        // The code went out as the provider issued it: %2B is a plus sign.
        QCOMPARE(provider.tokenForm.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded),
                 QStringLiteral("abc+def"));
        QCOMPARE(provider.authorizeQuery.queryItemValue(QStringLiteral("client_id")),
                 QStringLiteral("client-1"));
        // The provider sends the code back to this machine's loopback address alone.
        const QUrl redirect(
            provider.authorizeQuery.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QCOMPARE(redirect.adjusted(QUrl::RemovePort), QUrl(QStringLiteral("http://127.0.0.1/")));
        // QUrl::port() gives -1 when the address names no port, which the first half rejects. The
        // second half shows that the free port asked for in initTestCase was used.
        QVERIFY(redirect.port() > 0 && redirect.port() != OIDCWrapper::replyPort);
        QVERIFY(!provider.authorizeQuery.queryItemValue(QStringLiteral("state")).isEmpty());
        QCOMPARE(provider.authorizeQuery.queryItemValue(QStringLiteral("code_challenge_method")),
                 QStringLiteral("S256"));
        const QByteArray verifier =
            provider.tokenForm.queryItemValue(QStringLiteral("code_verifier"), QUrl::FullyDecoded).toLatin1();
        // PKCE (RFC 7636) sets 43 characters as the shortest verifier.
        QVERIFY(verifier.size() >= 43);
        // Recomputes the challenge from the verifier sent with the token request and compares it
        // with the one sent earlier to the authorize address. The 32 bytes of a SHA-256 hash make
        // 44 base64 characters with one padding sign, so 43 once it is dropped, in the URL
        // alphabet.
        const QByteArray challenge =
            QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        QCOMPARE(provider.authorizeQuery.queryItemValue(QStringLiteral("code_challenge")),
                 QString::fromLatin1(challenge));
    }

    // Each row fills one column, so the failure comes either at the authorize step, before there
    // is a code, or at the token step, after a good code.
    void providerErrorsEndTheAttempt_data()
    {
        QTest::addColumn<QString>("authorizeError");
        QTest::addColumn<QString>("tokenError");
        // clang-format off
        QTest::newRow("sign-in refused") << "access_denied" << "";
        QTest::newRow("token refused")   << ""              << "invalid_grant";
        // clang-format on
    }
    void providerErrorsEndTheAttempt()
    {
        QFETCH(QString, authorizeError);
        QFETCH(QString, tokenError);
        LoopbackBrowser browser;
        OidcProvider provider;
        provider.authorizeError = authorizeError;
        provider.tokenError = tokenError;
        QVERIFY(provider.start());
        OIDCWrapper wrapper(provider.authorizeUrl(), provider.tokenUrl(), QStringLiteral("c"),
                            QStringLiteral("s"), QStringLiteral("k"));
        const Outcome outcome = runGrant(wrapper);
        QCOMPARE(outcome.granted, 0);
        // Exactly one error: the attempt must not report its failure twice.
        QCOMPARE(outcome.errors, 1);
        QVERIFY(wrapper.token().isEmpty());
    }

    // The token endpoint is named by the server: its reply keeps the limits of
    // every server exchange, and ends the attempt with their reason.
    void tokenRepliesKeepTheExchangeLimits_data()
    {
        QTest::addColumn<OidcProvider::TokenReply>("reply");
        QTest::addColumn<QString>("description");
        // The number is the 64 * 1024 that the test sets as the largest reply; change both
        // together.
        const QString tooLarge =
            QStringLiteral("The server reply is larger than 65536 bytes; it was not read.");
        // clang-format off
        QTest::newRow("endless")   << OidcProvider::TokenReply::Endless   << tooLarge;
        QTest::newRow("oversized") << OidcProvider::TokenReply::Oversized << tooLarge;
        QTest::newRow("gzip")      << OidcProvider::TokenReply::Gzip      << QStringLiteral("The server's reply is not valid.");
        // A token reply has the read time-out for the whole of it, however its bytes come.
        const QString late = QStringLiteral("The server did not finish its reply within 0.5 s");
        QTest::newRow("stalled")      << OidcProvider::TokenReply::Stalled     << late;
        QTest::newRow("dripped")      << OidcProvider::TokenReply::Dripped     << late;
        QTest::newRow("drip for ever") << OidcProvider::TokenReply::DripForEver << late;
        // clang-format on
    }
    void tokenRepliesKeepTheExchangeLimits()
    {
        QFETCH(OidcProvider::TokenReply, reply);
        QFETCH(QString, description);
        KSTest::WidgetEnv env;
        KS::appSettings().setValue(KS::keyReadTimeout, 500);
        KS::CKsCommand::setMaxReplySize(64 * 1024);
        LoopbackBrowser browser;
        OidcProvider provider;
        provider.tokenReply = reply;
        QVERIFY(provider.start());
        OIDCWrapper wrapper(provider.authorizeUrl(), provider.tokenUrl(), QStringLiteral("c"),
                            QStringLiteral("s"), QStringLiteral("k"));
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = runGrant(wrapper);
        const qint64 elapsed = clock.elapsed();
        // The cap is static and would reach later tests. It is put back before the checks, because
        // a failing QCOMPARE returns from the function at once.
        KS::CKsCommand::setMaxReplySize(KS::CKsCommand::maxFrameSize);
        QCOMPARE(provider.tokenRequests, 1);
        QCOMPARE(outcome.granted, 0);
        QCOMPARE(outcome.errors, 1);
        // Whichever limit was hit, the error code is the same; only the description tells them
        // apart.
        QCOMPARE(outcome.error, QStringLiteral("token_request_failed"));
        QCOMPARE(outcome.description, description);
        QVERIFY(wrapper.token().isEmpty());
        // Ended by its limit, not by the test's own wait.
        QVERIFY2(elapsed < 15000, qPrintable(QStringLiteral("ended after %1 ms").arg(elapsed)));
        // Much more than the 64 KiB cap, since bytes already in socket buffers count as sent, yet
        // little enough to show that the wrapper stopped taking an endless reply.
        QVERIFY2(provider.tokenBytesSent < 32 * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 bytes sent").arg(provider.tokenBytesSent)));
    }

    // Both attempts must end before the browser is opened. The addresses use the reserved .example
    // domain, so no real host is named.
    void refusedBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("authorize");
        QTest::addColumn<bool>("portTaken");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("plain http provider") << "http://idp.example/auth" << false << "insecure_endpoint";
        QTest::newRow("reply port taken")    << "https://idp.example/auth" << true << "listen_failed";
        // clang-format on
    }
    void refusedBeforeAnyRequest()
    {
        QFETCH(QString, authorize);
        QFETCH(bool, portTaken);
        QFETCH(QString, error);
        LoopbackBrowser browser;
        QTcpServer blocker;
        if (portTaken)
            QVERIFY(blocker.listen(QHostAddress::LocalHost));
        // A server that is not listening reports port 0, which asks for a free port. One line thus
        // serves both rows: the taken port in one, a free port in the other.
        ListenPortFor port(blocker.serverPort());
        OIDCWrapper wrapper(authorize, QStringLiteral("https://idp.example/token"), QStringLiteral("c"),
                            QStringLiteral("s"), QStringLiteral("k"));
        const Outcome outcome = runGrant(wrapper);
        QCOMPARE(outcome.errors, 1);
        QCOMPARE(outcome.error, error);
        QCOMPARE(browser.opened, 0);
    }

    // Calls the parameter hook directly, with no grant and no network. Only the code, and only at
    // the stage that requests the access token, may be decoded.
    void otherStagesPassUnchanged()
    {
        OIDCWrapper wrapper(QStringLiteral("https://a"), QStringLiteral("https://t"), QStringLiteral("c"),
                            QStringLiteral("s"), QStringLiteral("k"));
        QVariantMap parameters{{QStringLiteral("code"), QStringLiteral("a%2Bb")},
                               {QStringLiteral("x"), QStringLiteral("%41")}};
        wrapper.modifyParameters(QAbstractOAuth::Stage::RefreshingAccessToken, &parameters);
        QCOMPARE(parameters.value(QStringLiteral("code")).toString(), QStringLiteral("a%2Bb"));
        // Now a%2Bb becomes a+b, while x keeps its %41 and does not turn into A: decoding must not
        // spread to the other parameters.
        wrapper.modifyParameters(QAbstractOAuth::Stage::RequestingAccessToken, &parameters);
        QCOMPARE(parameters.value(QStringLiteral("code")).toString(), QStringLiteral("a+b"));
        QCOMPARE(parameters.value(QStringLiteral("x")).toString(), QStringLiteral("%41"));
        // With no code in the map, the hook must cope and not make one up.
        QVariantMap none;
        wrapper.modifyParameters(QAbstractOAuth::Stage::RequestingAccessToken, &none);
        QCOMPARE(none.value(QStringLiteral("code")).toString(), QString());
    }

    // Follows the token through the page: the provider issues token-42, the page sends it to the
    // server in request 105, and the T9 of the scripted answer becomes the session's token.
    void loginPageLogsOnWithTheToken()
    {
        KSTest::WidgetEnv env;
        LoopbackBrowser browser;
        OidcProvider provider;
        QVERIFY(provider.start());
        KSTest::StandInServer server;
        QVERIFY(server.start());
        storeOidcInstance(server, provider);
        server.script(105, QByteArray("OK\tT9\tjdoe\t1\t2024-05-01T10:00:00\t0"));
        server.script(1060,
                      QByteArray("OK\t1\t<L><Item><Login>jdoe</Login><EMail>j@x.org</EMail></Item></L>"));
        KSUI::LoginPage page;
        QVERIFY(page.isOidcInstance());
        int success = 0;
        connect(&page, &KSUI::LoginPage::loginSuccess, this, [&] { ++success; });
        QList<QString> titles;
        // A modal box would block the call to doOIDCLogin. Closing it and noting its title turns
        // an unexpected box into a failed check instead of a hang.
        KSTest::ModalAnswerer answerer([&](QWidget* modal) {
            titles << modal->windowTitle();
            modal->close();
        });
        Q_UNUSED(answerer);
        // Cleared after the page is built, so that the two requests counted below are those of the
        // sign-in alone.
        server.clearLog();
        page.doOIDCLogin();
        QCOMPARE(provider.tokenRequests, 1);
        const QList<KSTest::ReceivedRequest> requests = server.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.first().code, 105);
        QVERIFY(requests.first().fields.contains(QStringLiteral("token-42")));
        QVERIFY(requests.first().body.endsWith("\t1")); // the page's logon flag
        QCOMPARE(requests.at(1).code, 1060);
        QVERIFY(page.isEnabled());
        QCOMPARE(success, 1);
        QCOMPARE(CSessionManager::instance()->session()->token, QStringLiteral("T9"));
        QVERIFY(titles.isEmpty());
        // Read afresh from storage, to show that the time of last use was saved and not just set
        // in the page's memory.
        KS::KsInstanceList stored;
        stored.load();
        QVERIFY(stored.findByName(server.options().alias).lastUse.isValid());
        // The session manager is one object for the whole program. Without this, T9 would still be
        // there when a later test checks that a failed sign-in leaves no session token.
        CSessionManager::instance()->logout();
        server.stop();
    }

    // A token reply the flow cannot use (no token in it, or past the token
    // road's own small cap) ends the attempt as soon as it ends, with one box
    // saying why, and costs about that cap however much the provider sends. A
    // refusal the provider states stays quiet, as every provider error does.
    void unusableTokenReplyEndsTheAttempt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<OidcProvider::TokenReply>("reply");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("shown");
        using R = OidcProvider::TokenReply;
        // Expected boxes are written as title, a bar, then text, the form in which ShownBoxes
        // records them. An empty list means that no box may appear.
        const QStringList noToken{"Login error|The identity provider's reply holds no access token."};
        // 262144 is 256 * 1024. The test never sets this cap, unlike the 65536 of the earlier
        // limit test, which goes through setMaxReplySize.
        const QStringList tooLarge{
            "Login error|The server reply is larger than 262144 bytes; it was not read."};
        // 1 MiB, four times the cap.
        const QByteArray pastTheCap(1024 * 1024, 'x');
        // clang-format off
        QTest::newRow("text")                 << "en" << R::Given   << QByteArray("text/plain")       << QByteArray("signed in")                           << noToken;
        QTest::newRow("html page")            << "en" << R::Given   << QByteArray("text/html")        << QByteArray("<html><body>Welcome</body></html>")   << noToken;
        // The body does hold a token, but without a content type it is not read as JSON, so the
        // page reports that there is none.
        QTest::newRow("no content type")      << "en" << R::Given   << QByteArray()                   << QByteArray("{\"access_token\":\"t\"}")            << noToken;
        QTest::newRow("JSON without token")   << "en" << R::Given   << QByteArray("application/json") << QByteArray("{\"token_type\":\"bearer\",\"expires_in\":3600}") << noToken;
        QTest::newRow("empty token")          << "en" << R::Given   << QByteArray("application/json") << QByteArray("{\"access_token\":\"\"}")             << noToken;
        QTest::newRow("broken JSON")          << "en" << R::Given   << QByteArray("application/json") << QByteArray("{\"access_token\":\"tok")             << noToken;
        QTest::newRow("form without token")   << "en" << R::Given   << QByteArray("application/x-www-form-urlencoded") << QByteArray("token_type=bearer&expires_in=3600") << noToken;
        QTest::newRow("text past the cap")    << "en" << R::Given   << QByteArray("text/plain")       << pastTheCap                                        << tooLarge;
        QTest::newRow("endless chunked JSON") << "en" << R::Chunked << QByteArray()                   << QByteArray()                                      << tooLarge;
        // Status 200 with an error in the body counts as a refusal stated by the provider, not as
        // a reply lacking a token, so no box is expected.
        QTest::newRow("refusal in a 200")     << "en" << R::Given   << QByteArray("application/json") << QByteArray("{\"error\":\"invalid_grant\"}")       << QStringList();
        QTest::newRow("text, fr")             << "fr" << R::Given   << QByteArray("text/plain")       << QByteArray("signed in")                           << QStringList{"Erreur de connexion|La réponse du fournisseur d'identité ne contient aucun jeton d'accès."};
        QTest::newRow("endless chunked, fr")  << "fr" << R::Chunked << QByteArray()                   << QByteArray()                                      << QStringList{"Erreur de connexion|La réponse du serveur dépasse 262144 octets ; elle n'a pas été lue."};
        // clang-format on
    }
    void unusableTokenReplyEndsTheAttempt()
    {
        QFETCH(QString, language);
        QFETCH(OidcProvider::TokenReply, reply);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, shown);
        KSTest::WidgetEnv env;
        QTranslator appTexts;
        QTranslator qtTexts;
        // A QTranslator takes itself out of the application when destroyed, so these locals leave
        // no French texts behind for the next row.
        QVERIFY(KS::installTranslations(language, &appTexts, &qtTexts));
        // Long on purpose: an attempt that ends sooner was ended by what the reply held or by its
        // size, not by the read time-out.
        constexpr int kReadTimeoutMs = 10000;
        KS::appSettings().setValue(KS::keyReadTimeout, kReadTimeoutMs);
        LoopbackBrowser browser;
        OidcProvider provider;
        provider.tokenReply = reply;
        provider.tokenContentType = contentType;
        provider.tokenBody = body;
        // 600 MiB is more than the 256 MiB that the general cap would allow, so the provider
        // cannot run dry before either cap is reached.
        provider.endlessBytes = 600LL * 1024 * 1024;
        QVERIFY(provider.start());
        KSTest::StandInServer server;
        QVERIFY(server.start());
        storeOidcInstance(server, provider);
        QWidget host;
        auto* page = new KSUI::LoginPage(&host);
        QVERIFY(page->isOidcInstance());
        int success = 0;
        connect(page, &KSUI::LoginPage::loginSuccess, this, [&] { ++success; });
        // Bounds the wait of a page that would wait for ever.
        bool abandoned = false;
        QTimer guard;
        guard.setSingleShot(true);
        // Fires from the event loop that doOIDCLogin runs while it waits. findChild searches all
        // levels below the host, so it finds the wrapper wherever the page put it, and its cancel
        // signal ends the wait. The flag records that the page did not end by itself.
        connect(&guard, &QTimer::timeout, this, [&] {
            abandoned = true;
            if (OIDCWrapper* wrapper = host.findChild<OIDCWrapper*>())
                emit wrapper->cancel();
        });
        KSTest::ShownBoxes boxes;
        server.clearLog();
        KSTest::MemoryPeak memory;
        // Where the peak cannot be measured, the growth check is left out and the rest still
        // counts.
        const bool measured = memory.start();
        QElapsedTimer clock;
        clock.start();
        guard.start(kReadTimeoutMs + 5000);
        page->doOIDCLogin();
        const qint64 elapsed = clock.elapsed();
        const qint64 growth = memory.growth();
        QVERIFY2(!abandoned, "the attempt was still waiting");
        QVERIFY2(elapsed < kReadTimeoutMs, qPrintable(QStringLiteral("ended after %1 ms").arg(elapsed)));
        QCOMPARE(boxes.seen, shown);
        QCOMPARE(provider.tokenRequests, 1);
        // A reply without a usable token must not lead to a logon request.
        QCOMPARE(server.requestCount(), 0);
        QCOMPARE(success, 0);
        QVERIFY(page->isEnabled());
        // A token reply is a few hundred bytes: the road holds a few times its cap,
        // where the cap of every server exchange would let it take 256 MiB.
        if (measured)
            QVERIFY2(growth < 16 * 1024 * 1024, qPrintable(QStringLiteral("grew by %1 bytes").arg(growth)));
        QVERIFY2(provider.tokenBytesSent < 32 * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 bytes sent").arg(provider.tokenBytesSent)));
        server.stop();
    }

    // A sign-in that cannot start, or whose token reply comes too slowly, says
    // why in one box on the login page, in the session's language; nothing is
    // sent to the server.
    void signInEndedOnThisSideShowsOneBox_data()
    {
        // The cause is a keyword that the test turns into a setup: which port is blocked, which
        // addresses the server names, or how the provider sends its token. A new keyword needs its
        // own branch there.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QStringList>("shown");
        // clang-format off
        QTest::newRow("fixed reply port taken")  << "en" << "fixed port taken" << QStringList{"Login error|The local sign-in reply port 1337 is not available."};
        // The %1 stays in the row because the blocked port is known only at run time; the test
        // fills it in. The fixed port's row can name 1337 outright.
        QTest::newRow("reply port taken, en")    << "en" << "port taken" << QStringList{"Login error|The local sign-in reply port %1 is not available."};
        QTest::newRow("reply port taken, fr")    << "fr" << "port taken" << QStringList{"Erreur de connexion|Le port local %1 de réponse à la connexion n'est pas disponible."};
        QTest::newRow("plain http provider, en") << "en" << "plain http" << QStringList{"Login error|The identity provider's addresses must use https."};
        QTest::newRow("plain http provider, fr") << "fr" << "plain http" << QStringList{"Erreur de connexion|Les adresses du fournisseur d'identité doivent utiliser https."};
        QTest::newRow("dripped token, en")       << "en" << "dripped"    << QStringList{"Login error|The server did not finish its reply within 0.5 s"};
        QTest::newRow("dripped token, fr")       << "fr" << "dripped"    << QStringList{"Erreur de connexion|Le serveur n'a pas terminé sa réponse en 0.5 s"};
        QTest::newRow("drip for ever, en")       << "en" << "for ever"   << QStringList{"Login error|The server did not finish its reply within 0.5 s"};
        // clang-format on
    }
    void signInEndedOnThisSideShowsOneBox()
    {
        QFETCH(QString, language);
        QFETCH(QString, cause);
        QFETCH(QStringList, shown);
        // The program's own port is taken by this test: a refusal on it that another
        // program caused would say nothing about the code.
        if (cause == QLatin1String("fixed port taken") && !m_holdsFixedPort)
            QSKIP(
                "The sign-in reply port 1337 is taken by another program: its refusal is not checked here.");
        KSTest::WidgetEnv env;
        QTranslator appTexts;
        QTranslator qtTexts;
        QVERIFY(KS::installTranslations(language, &appTexts, &qtTexts));
        KS::appSettings().setValue(KS::keyReadTimeout, 500);
        LoopbackBrowser browser;
        OidcProvider provider;
        // The port and http causes also get the dripping reply, but they end before any token
        // request, so it does not matter to them.
        provider.tokenReply = cause == QLatin1String("for ever") ? OidcProvider::TokenReply::DripForEver
                                                                 : OidcProvider::TokenReply::Dripped;
        QVERIFY(provider.start());
        QTcpServer blocker;
        if (cause == QLatin1String("port taken")) {
            QVERIFY(blocker.listen(QHostAddress::LocalHost));
            shown.replaceInStrings(QStringLiteral("%1"), QString::number(blocker.serverPort()));
        }
        // For the causes that block no port, the blocker is not listening and gives 0, so the
        // wrapper picks a free port.
        ListenPortFor port(cause == QLatin1String("fixed port taken") ? OIDCWrapper::replyPort
                                                                      : blocker.serverPort());
        KSTest::StandInServer server;
        QVERIFY(server.start());
        storeOidcInstance(server, provider);
        // Scripts the answer to 1142 again, this time with plain http addresses. It has to come
        // before the page is built.
        if (cause == QLatin1String("plain http"))
            server.script(1142, QByteArray("OK\t2\thttp://idp.example/auth\thttp://idp.example/token\topenid"
                                           "\tclient\t\tfalse\tAcme ID\tkey"));
        QWidget host;
        auto* page = new KSUI::LoginPage(&host);
        QVERIFY(page->isOidcInstance());
        int success = 0;
        connect(page, &KSUI::LoginPage::loginSuccess, this, [&] { ++success; });
        // Bounds the wait of a page that would wait for ever.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&] {
            if (OIDCWrapper* wrapper = host.findChild<OIDCWrapper*>())
                emit wrapper->cancel();
        });
        KSTest::ShownBoxes boxes;
        server.clearLog();
        QElapsedTimer clock;
        clock.start();
        // Should the guard have to end the wait, 15 s have passed and the 3 s check below fails.
        guard.start(15000);
        page->doOIDCLogin();
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(boxes.seen, shown);
        // The token reply would have taken seconds to come whole: it was cut at
        // its deadline, well before.
        QVERIFY2(elapsed < 3000, qPrintable(QStringLiteral("ended after %1 ms").arg(elapsed)));
        // Only the two dripping causes get as far as the token endpoint; the others must stop
        // before it.
        const bool requested = cause == QLatin1String("dripped") || cause == QLatin1String("for ever");
        QCOMPARE(provider.tokenRequests, requested ? 1 : 0);
        QCOMPARE(server.requestCount(), 0);
        QCOMPARE(success, 0);
        QVERIFY(page->isEnabled());
        QVERIFY(CSessionManager::instance()->session()->token.isEmpty());
        server.stop();
    }

    // The user's refusal at the provider is no fault to explain: the page takes the error without
    // a box, sends nothing to the server and can be used again.
    void loginPageProviderErrorIsSilent()
    {
        KSTest::WidgetEnv env;
        LoopbackBrowser browser;
        OidcProvider provider;
        provider.authorizeError = QStringLiteral("access_denied");
        QVERIFY(provider.start());
        KSTest::StandInServer server;
        QVERIFY(server.start());
        storeOidcInstance(server, provider, QString());
        KSUI::LoginPage page;
        int boxes = 0;
        // Counts a box and closes it, so that one shown by mistake fails the check below and does
        // not block the run.
        KSTest::ModalAnswerer answerer([&](QWidget* modal) {
            ++boxes;
            modal->close();
        });
        server.clearLog();
        page.doOIDCLogin();
        QCOMPARE(boxes, 0);
        QCOMPARE(server.requestCount(), 0);
        QVERIFY(page.isEnabled());
        server.stop();
    }

private:
    // Listens from initTestCase until the test object is destroyed. It accepts nothing; holding
    // the port is its whole use.
    QTcpServer m_fixedPort;
    bool m_holdsFixedPort = false;
};

// Makes the application object before the tests run; the pages are widgets and cannot be built
// without one.
QTEST_MAIN(TestOidcLogin)
#include "tst_oidc_login.moc"
