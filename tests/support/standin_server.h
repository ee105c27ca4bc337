#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;

namespace KSTest {

class StandInWorker;

// One scripted answer of the stand-in.
struct CannedReply
{
    enum Action
    {
        Reply,         // the text as the reply body (framed over TCP)
        RawFrame,      // TCP: the given length field, then the bytes as they are
        CloseSilently, // close the connection without answering
        Hang,          // keep the connection open without answering
        HttpStatus,    // HTTP: this status line with the text as body
        Trickle,       // the reply in `chunks` pieces, one every `intervalMs`
        Unsized,       // HTTP: the body without a Content-Length, ended by the close
        Endless,       // a reply that never ends: HTTP chunks or one huge TCP frame, as fast as
                       // the client reads (or one piece every `intervalMs`), up to `limitBytes`
        Drip,          // the header, then one byte of body every `intervalMs`, up to `limitBytes`
        Declared,      // HTTP: a Content-Length of `limitBytes`, the body, then silence
        Encoded        // HTTP: the body as it is, under the header "Content-Encoding: <encoding>"
    };
    Action action = Reply;
    QByteArray body;
    qint32 announcedLength = 0;
    int httpStatus = 200;
    int chunks = 1;
    int intervalMs = 0;
    qint64 limitBytes = 0;
    QByteArray encoding;

    static CannedReply text(const QByteArray& body);
    // The web component's OK reply carrying a file in Base64, as it answers a
    // synchronization request with the zip of its CSV tables.
    static CannedReply payload(const QByteArray& fileBytes);
    static CannedReply frame(qint32 announcedLength, const QByteArray& bytes);
    static CannedReply close();
    static CannedReply hang();
    static CannedReply status(int httpStatus, const QByteArray& body = QByteArray());
    static CannedReply trickle(const QByteArray& body, int chunks, int intervalMs);
    static CannedReply unsized(const QByteArray& body);
    // Its body starts with `head` ("OK<TAB>" when empty), then 'x' to the limit.
    // With `intervalMs`, 64 KiB every `intervalMs` at most: the stream then
    // lasts as long whatever the speed of the build.
    static CannedReply endless(qint64 limitBytes = 512LL * 1024 * 1024, const QByteArray& head = QByteArray(),
                               int intervalMs = 0);
    static CannedReply drip(int intervalMs, qint64 limitBytes = 100000);
    static CannedReply declared(qint64 contentLength, const QByteArray& body = QByteArray());
    static CannedReply encoded(const QByteArray& encoding, const QByteArray& body);
};

// What the stand-in received, for the test's assertions.
struct ReceivedRequest
{
    QByteArray body;
    QStringList fields; // body split at TAB, empty fields kept
    int code = -1;      // first field as a number
    bool http = true;
    bool tls = false;
    // HTTP only
    QByteArray method;
    QString path;
    QString alias;
    QString digest;
    QByteArray contentType;
    bool pathOk = false; // POST to "<path>/index.php"
    bool aliasOk = false;
    bool digestOk = false;
    QString authUser;
    // TLS only
    bool clientCertificate = false;
    // Logon only: the password the stand-in deciphered.
    QString password;
    // Publication pages ("<path>/<page>/<token>"): the page word, the decoded
    // token text and, for a multipart post, its one part.
    QString page;
    QString tokenText;
    QString formField;
    QString formFileName;
    QByteArray formBytes;
    bool multipart = false;
};

// A loopback stand-in of the platform server: HTTP/1.1 or length-prefixed TCP
// frames, either over TLS, on 127.0.0.1 with an ephemeral port unless one is given. It runs on its
// own thread so that clients blocking on the test thread still get answers, and
// it stops by itself after its lifetime.
class StandInServer
{
public:
    struct Options
    {
        bool http = true;
        bool tls = false;
        QString alias = QStringLiteral("test");
        QString path = QStringLiteral("/ks"); // web path before "/index.php"
        QString certFile;                     // server certificate (PEM) when tls
        QString keyFile;                      // its private key (PEM)
        QString clientCaFile;                 // when set, a client certificate from this CA is required
        QString basicUser;                    // when set, HTTP asks for Basic credentials
        QString basicPassword;
        quint16 port = 0; // 0: any free port
        // A safety net for a server nobody stops; longer than any test may run.
        int lifetimeMs = 600000;
        int maxBodyBytes = 16 * 1024 * 1024;
        int maxRequests = 1000;
    };

    StandInServer();
    explicit StandInServer(const Options& options);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    bool start(QString* error = nullptr);
    void stop();
    // Starts again after a stop on the port it had, as a server back from an
    // outage, with its script and log as they were.
    bool restart(QString* error = nullptr);

    quint16 port() const;
    QString host() const { return QStringLiteral("127.0.0.1"); }
    // "http(s)://127.0.0.1:<port><path>", the instance URL of an HTTP client.
    QString url() const;
    const Options& options() const { return m_options; }

    // Replies for a command code, taken in order; the last one repeats.
    void script(int code, const QList<CannedReply>& replies);
    void script(int code, const QByteArray& replyText);
    // The reply of a command one of whose parameters is `parameter` (an object's
    // id); it comes before the replies of the code.
    void scriptFor(int code, const QString& parameter, const CannedReply& reply);
    // Several replies for one object, taken in order; the last one repeats.
    void scriptFor(int code, const QString& parameter, const QList<CannedReply>& replies);
    // Answer of codes without a script.
    void setFallback(const CannedReply& reply);
    // The replies of the code (for one parameter when it is not empty) start
    // over once all were served, instead of the last one repeating.
    void setLooping(int code, const QString& parameter = QString());
    // Logon (code 100) deciphers the password with the settings key and answers
    // the account's reply when it matches, an ERR 3001 reply otherwise.
    void addAccount(const QString& login, const QString& password, const QByteArray& replyText);

    // Privilege of the session holding this token; the developer lists (1115,
    // 1122, 1124) are refused below 3. Tokens without one are not checked.
    void setTokenPrivilege(const QString& token, int privilege);
    // The client tables the table-data command (1049) may name; any other name
    // is refused. The stand-in never builds or runs SQL.
    void setClientTables(const QStringList& names);
    // Replies of a publication page ("pubanswer", "pubref", ...), taken in order;
    // the last one repeats. A page without a script answers 404.
    void scriptPage(const QString& page, const QList<CannedReply>& replies);

    // Every request is answered this long after it arrived, as a busy server does
    // (0, the default: at once); kept within 0 and kMaxReplyDelayMs.
    void setReplyDelay(int ms);
    int replyDelay() const;
    static constexpr int kMaxReplyDelayMs = 10000;

    // Like a real server, refuses every later request of a session it has told was
    // invalid (a reply "ERR<TAB>10003" or "ERR<TAB>10004") with ERR 10003; off by
    // default. Either call forgets the sessions it knew.
    void setEndingSessions(bool on);
    // Codes of the requests refused so, in arrival order.
    QList<int> requestsAfterSessionEnded() const;

    // Another instance behind this server's address, as one web server serves several:
    // HTTP requests whose alias is `other`'s are logged, scripted and answered by
    // `other`, which need not be started and must outlive this server's requests.
    void serveBehind(StandInServer& other);

    QList<ReceivedRequest> requests() const;
    // The requests of one command code, in arrival order.
    QList<ReceivedRequest> requestsOf(int code) const;
    int requestCount() const;
    // Replies of one command code written so far (a delayed reply counts once sent).
    int answeredOf(int code) const;
    int challengeCount() const; // 401 answers sent
    qint64 bytesSent() const;   // body bytes of the Endless and Drip replies written so far
    void clearLog();

private:
    friend class StandInWorker;
    CannedReply nextReply(const ReceivedRequest& request);
    CannedReply scriptedReply(const ReceivedRequest& request); // m_mutex held
    CannedReply nextPageReply(const QString& page);
    bool record(const ReceivedRequest& request);
    // This server or the one behind it that the alias names; null for none.
    StandInServer* instanceNamed(const QString& alias);
    void countChallenge();
    void countSent(qint64 bytes);
    void countAnswer(int code);

    struct Account
    {
        QString password;
        QByteArray reply;
    };

    Options m_options;
    mutable QMutex m_mutex;
    QMap<int, QList<CannedReply>> m_script;
    QMap<int, int> m_taken;
    QMap<QPair<int, QString>, QList<CannedReply>> m_keyedScript;
    QMap<QPair<int, QString>, int> m_keyedTaken;
    QMap<QString, QList<CannedReply>> m_pageScript;
    QSet<QPair<int, QString>> m_looping;
    QMap<QString, int> m_pageTaken;
    QMap<QString, Account> m_accounts;
    QMap<QString, int> m_tokenPrivileges;
    QStringList m_clientTables;
    bool m_tablesChecked = false;
    CannedReply m_fallback;
    int m_replyDelayMs = 0;
    bool m_endsSessions = false;
    QSet<QString> m_endedTokens;
    QList<int> m_afterEnd;
    QList<ReceivedRequest> m_log;
    QList<StandInServer*> m_behind;
    QMap<int, int> m_answered;
    int m_challenges = 0;
    qint64 m_sent = 0;
    quint16 m_port = 0;
    QThread* m_thread = nullptr;
    StandInWorker* m_worker = nullptr;
};

// While it lives, the stand-in refuses the sessions it has ended, as a real server does.
class EndingSessions
{
public:
    explicit EndingSessions(StandInServer& server) : m_server(server) { m_server.setEndingSessions(true); }
    ~EndingSessions() { m_server.setEndingSessions(false); }
    EndingSessions(const EndingSessions&) = delete;
    EndingSessions& operator=(const EndingSessions&) = delete;

private:
    StandInServer& m_server;
};

// Parses the body of a logon request (code 100) and deciphers its password;
// empty when the fields are not those of a logon.
QString decipherLogonPassword(const QStringList& fields);

} // namespace KSTest
