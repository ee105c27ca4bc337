/*
 * Exchanges records, files and numbers with the web component over HTTP and makes each exchange
 * look synchronous. A request starts on one shared access manager, waitFor() runs a local event
 * loop until the reply ends or is stopped, replyStatus() turns the outcome into a code and a text,
 * and forget() deletes the reply with its notes; that order matters, as each step reads what the
 * one before left. The newWebMode flag selects between coded records sent to one page and separate
 * addresses for each purpose. Because transports share the manager's signals, each one tracks its
 * own replies and ignores the rest.
 */
#include "answer/transport/qst_http.h"

#include "answer/credentials_dialog.h"
#include "answer/transport/progress_dialog.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/number/number_helpers.h"
#include "core/settings/settings.h"
#include "core/ui/override_cursor_guard.h"
#include "core/xml/xml_writer.h"
#include "protocol/transport/exchange_limits.h"
#include "protocol/transport/one_shot_body.h"
#include "protocol/transport/reply_text.h"
#include "protocol/transport/ssl_exceptions.h"
#include "qst/package/server_sent_qst_info.h"

#include <QApplication>
#include <QAuthenticator>
#include <QBuffer>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

namespace KS {

namespace {
// Hands out the pointer by reference so that it can be filled and cleared from outside. The
// destructor of a transport looks here directly, because sharedNetworkAccessManager() would create
// a manager merely to disconnect from it.
QNetworkAccessManager*& sharedManagerSlot()
{
    static QNetworkAccessManager* manager = nullptr;
    return manager;
}

constexpr int kDefaultReadTimeoutMs = 60000;
// Upper bound of the read-ahead in waitFor(). With a cap of 1000 bytes the buffer is 1001, one
// byte more than allowed so that an excess can show; with a cap of 10000000 it is 1048576.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

const QString kNoFullSync = QStringLiteral("Cannot full synchronize without New Web Mode");

// Fields of a record are separated by tabs, so a repository named "a", tab, "b" would turn the
// four fields of a reference check into five and shift the identifiers behind it.
bool repoIsPlainField(const CKSServerSentQstInfo& info, QString& errorText)
{
    if (info.repo.contains(QLatin1Char('\t')) || info.repo.contains(QLatin1Char('\n')) ||
        info.repo.contains(QLatin1Char('\r'))) {
        errorText =
            QStringLiteral("The repository name holds a tab or a line break: the request was not sent.");
        return false;
    }
    return true;
}

// True when the request goes in clear to an HTTP proxy, which may refuse the body itself.
bool viaPlainProxy(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return false;
    // A manager left on DefaultProxy does not say which proxy applies, so the application's proxy
    // factory is asked for this URL. The first candidate decides, and an empty list counts as no
    // proxy.
    QNetworkProxy proxy = sharedNetworkAccessManager()->proxy();
    if (proxy.type() == QNetworkProxy::DefaultProxy) {
        const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
        proxy = proxies.value(0, QNetworkProxy(QNetworkProxy::NoProxy));
    }
    return proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy;
}

// Text before the first NUL byte.
QByteArray untilNul(const QByteArray& bytes)
{
    const int nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}
} // namespace

// Creates the manager on first use and registers it with SslExceptions once, at that moment,
// before a request can run on it.
QNetworkAccessManager* sharedNetworkAccessManager()
{
    QNetworkAccessManager*& manager = sharedManagerSlot();
    if (!manager) {
        manager = new QNetworkAccessManager;
        SslExceptions::watch(manager);
    }
    return manager;
}

// Call this when no transport is in use. Replies belong to the manager and are deleted with it,
// and a transport connects to the manager in its constructor only, so it would not hear the
// signals of one created later.
void releaseSharedNetworkAccessManager()
{
    delete sharedManagerSlot();
    sharedManagerSlot() = nullptr;
}

CQstHTTP::CQstHTTP(QObject* parent, const char* titleKey) : QObject(parent)
{
    if (titleKey)
        m_title = loadString(titleKey);
    m_logPath = logFilePath();
    QNetworkAccessManager* manager = sharedNetworkAccessManager();
    connect(manager, &QNetworkAccessManager::authenticationRequired, this,
            &CQstHTTP::slotAuthenticationRequired);
    connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &CQstHTTP::slotProxyAuthenticationRequired);
    connect(manager, &QNetworkAccessManager::sslErrors, this, &CQstHTTP::sslErrors);
    applyProxySettings();
}

CQstHTTP::~CQstHTTP()
{
    // Only this transport's own connections: another transport keeps its own.
    if (QNetworkAccessManager* manager = sharedManagerSlot())
        disconnect(manager, nullptr, this, nullptr);
}

// Mode 0 means no proxy and mode 2 the given host and port. Other values, the default 1 among
// them, keep the system's choice, and so does mode 2 with an empty host or port 0. The manager is
// shared, so a change also applies to later requests of other transports.
void CQstHTTP::applyProxySettings()
{
    QSettings& settings = appSettings();
    const int mode = settings.value(QStringLiteral("ProxyMode"), 1).toInt();
    QNetworkProxy proxy(QNetworkProxy::DefaultProxy);
    if (mode == 0) {
        proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    } else if (mode == 2) {
        const QString host = settings.value(QStringLiteral("ProxyServer")).toString();
        const uint port = settings.value(QStringLiteral("ProxyPort")).toUInt();
        if (!host.isEmpty() && port != 0)
            proxy = QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port));
    }
    QNetworkAccessManager* manager = sharedNetworkAccessManager();
    if (!(manager->proxy() == proxy)) {
        manager->setProxy(proxy);
        writeLogEntry(LogInfo, m_logPath,
                      QStringLiteral("Proxy settings: %1:%2").arg(proxy.hostName()).arg(proxy.port()));
    }
}

QNetworkRequest CQstHTTP::makeRequest(const QString& url) const
{
    // Time-outs are the transport's own (waitFor), so that their message can say which one ended the request.
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    // waitFor() refuses an encoded reply, so the request has to ask for plain bytes.
    askUnencoded(request);
    return request;
}

// Closing the window deletes it, hence the QPointer here and in the caller. The end of the reply
// merely hides it; waitFor() deletes it afterwards.
QPointer<CDlgProgressDialog> CQstHTTP::showProgress(QNetworkReply* reply)
{
    QPointer<CDlgProgressDialog> dialog = new CDlgProgressDialog(QApplication::activeWindow(), m_title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(reply, &QNetworkReply::downloadProgress, dialog.data(),
            &CDlgProgressDialog::networkReplyProgress);
    connect(reply, &QNetworkReply::finished, dialog.data(), [dialog] {
        if (dialog)
            dialog->hide();
    });
    dialog->show();
    return dialog;
}

// Collects the reply in text if one is given, otherwise in body, so one of the two must be set.
// The reply itself is left alive for replyStatus() and must then go to forget().
void CQstHTTP::waitFor(QNetworkReply* reply, bool progress, QByteArray* body, ReplyText* text)
{
    m_replies.insert(reply);
    // A cancelled password prompt counts for one request only; the next one may ask again.
    m_promptCancelled = false;
    m_limits.maxBytes = qMin(kMaxReplyBytes, settingMaxReplyBytes());
    m_limits.idleMs = settingReadTimeout();
    if (m_limits.idleMs <= 0)
        m_limits.idleMs = kDefaultReadTimeoutMs;
    m_limits.deadlineMs = settingRequestDeadline();
    const qint64 cap = m_limits.maxBytes;
    // A reply read as text is kept as its bytes until it is whole, then
    // decoded block by block: never held whole as bytes beside its text.
    qint64 received = 0;
    if (text)
        text->setGrowthLimit(cap);
    const auto keep = [body, text, &received](const QByteArray& bytes) {
        received += bytes.size();
        if (text)
            text->append(bytes.constData(), bytes.size());
        else
            body->append(bytes);
    };
    // The stack reads ahead of us only this far, so an endless reply holds no
    // more than the cap plus one buffer.
    boundReadAhead(reply, qMin<qint64>(cap + 1, kReadBufferBytes));

    QEventLoop loop;
    // The first reason wins, and a finished reply can no longer be stopped. The reason is noted
    // before abort(), because abort() emits finished() and the code reacting to it must already
    // find the reason.
    auto stop = [this, reply](Stop why) {
        if (m_stops.contains(reply) || reply->isFinished())
            return;
        m_stops.insert(reply, why);
        reply->abort();
    };
    QTimer idle;
    idle.setSingleShot(true);
    connect(&idle, &QTimer::timeout, this, [stop] { stop(Stop::Idle); });
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [stop] { stop(Stop::Deadline); });
    // Traffic restarts the idle timer but never the deadline. A reply that trickles in one byte
    // per second does not become idle, yet it still ends when the deadline passes.
    const auto activity = [&idle, this] { idle.start(m_limits.idleMs); };

    // A declared length beyond the cap is refused before its body is read, and
    // so is an encoded reply: only the bytes as they are were asked for.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, cap, stop] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap)
            stop(Stop::TooLarge);
        else if (isEncodedReply(reply))
            stop(Stop::Unreadable);
    });
    // Bytes are counted as they arrive and moved out of the reply at once.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, &received, keep, cap, stop, activity] {
        activity();
        // The size is checked before the bytes are read, so what is kept never exceeds the cap.
        // With a cap of 1000 and 900 received, 100 waiting bytes still fit, while 101 stop the
        // request.
        while (!m_stops.contains(reply) && reply->bytesAvailable() > 0) {
            if (received + reply->bytesAvailable() > cap) {
                stop(Stop::TooLarge);
                return;
            }
            keep(reply->read(reply->bytesAvailable()));
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [cap, stop, activity](qint64 received, qint64) {
        activity();
        if (received > cap)
            stop(Stop::TooLarge);
    });
    // Upload progress counts as activity too; otherwise a long upload would be taken for a silent
    // server.
    connect(reply, &QNetworkReply::uploadProgress, this, activity);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    QPointer<CDlgProgressDialog> dialog;
    if (progress) {
        dialog = showProgress(reply);
        connect(dialog.data(), &QProgressDialog::canceled, this, [stop] { stop(Stop::Cancelled); });
    }
    activity();
    deadline.start(m_limits.deadlineMs);
    // A reply that has already finished has sent its signal, and quitting a loop before it runs
    // has no effect, so exec() would wait with nothing left to end it.
    if (!reply->isFinished())
        loop.exec();
    idle.stop();
    deadline.stop();
    // The last bytes may still be in the reply when it finishes, so they are checked against the
    // cap and kept here. The reason is inserted directly because stop() ignores a finished reply.
    if (!m_stops.contains(reply) && reply->error() == QNetworkReply::NoError) {
        if (received + reply->bytesAvailable() > cap)
            m_stops.insert(reply, Stop::TooLarge);
        else
            keep(reply->readAll());
    }
    // A stopped request hands back no partial content. After a network error the bytes received so
    // far remain, so callers must check replyStatus() before using them.
    if (m_stops.contains(reply)) {
        if (body)
            body->clear();
        if (text)
            text->clear();
    }
    // The handlers refer to local variables such as the byte counter and the idle timer, so they
    // have to be disconnected before this method returns.
    disconnect(reply, nullptr, this, nullptr);
    m_replies.remove(reply);
    if (dialog)
        dialog->disconnect(this);
    delete dialog.data();
}

namespace {
// Four significant digits without trailing zeros: 60000 gives "60" and 1500 gives "1.5".
QString seconds(int ms)
{
    return QString::number(ms / 1000.0, 'g', 4);
}
} // namespace

// The order of the tests decides which cause is named. A stop of our own comes first, since
// abort() leaves the reply with a plain cancellation error that hides the reason. Next come the
// rejected certificate, the HTTP status from 400 up, and last the network error.
QString CQstHTTP::failureText(QNetworkReply* reply) const
{
    switch (m_stops.value(reply, Stop::None)) {
    case Stop::TooLarge:
        return loadString("strReplyTooLarge").arg(m_limits.maxBytes);
    case Stop::Unreadable:
        return loadString("strInvalidResponseFromServer");
    case Stop::Idle:
        return loadString("strNoReplyWithin").arg(seconds(m_limits.idleMs));
    case Stop::Deadline:
        return loadString("strRequestDeadline").arg(seconds(m_limits.deadlineMs));
    case Stop::Cancelled:
        return loadString("strRequestCancelled");
    case Stop::None:
        break;
    }
    const QString ssl = m_sslText.value(reply);
    if (!ssl.isEmpty())
        return loadString("strCertificateNotTrusted").arg(ssl);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 400) {
        // Qt's own text quotes the whole request URL, digest included.
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().left(80).simplified();
        return loadString("strServerErrorStatus").arg(status.toInt()).arg(reason);
    }
    switch (reply->error()) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
        // Sent once only: what the server did with it is unknown.
        return loadString(m_sendsAnswers.contains(reply) ? "strClosedAnswersUnknown"
                                                         : "strClosedBeforeReply");
    default:
        break;
    }
    // The address is replaced by its host name in both its readable and its encoded spelling, as
    // the message may quote either one. The query with alias and digest thus drops out of the text
    // shown.
    QString text = reply->errorString();
    const QUrl url = reply->url();
    text.replace(url.toString(), url.host());
    text.replace(url.toString(QUrl::FullyEncoded), url.host());
    return text;
}

// Success leaves the error text untouched. A reply that was too large or unreadable counts as a
// content error and gets its message alone. Idle, deadline and user stops all return
// OperationCanceledError, so only the text tells them apart, and that text begins with the error
// number.
int CQstHTTP::replyStatus(QNetworkReply* reply, QString& errorText)
{
    const Stop stop = m_stops.value(reply, Stop::None);
    if (stop == Stop::TooLarge || stop == Stop::Unreadable) {
        errorText = failureText(reply);
        return int(QNetworkReply::UnknownContentError);
    }
    if (!m_stops.contains(reply) && reply->error() == QNetworkReply::NoError)
        return Success;
    const int code =
        m_stops.contains(reply) ? int(QNetworkReply::OperationCanceledError) : int(reply->error());
    errorText = loadString("strHttpErrorNumber").arg(code) + failureText(reply);
    return code;
}

CommandResponse CQstHTTP::post(const CKSServerSentQstInfo& info, const QString& record, bool progress)
{
    // The digest in the URL is computed over these UTF-8 bytes, the same ones that are sent;
    // changing the body after this point would make the two disagree.
    const QByteArray body = record.toUtf8();
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex());
    // Encoding keeps the name within its parameter: "a&b" becomes "a%26b", where a bare ampersand
    // would start a new parameter.
    const QString alias = QString::fromLatin1(QUrl::toPercentEncoding(info.instanceName));
    QNetworkRequest request = makeRequest(info.urlPublication + QStringLiteral("/index.php?alias=") + alias +
                                          QStringLiteral("&c=") + digest);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    auto* upload = new OneShotBody(body);
    upload->setAlwaysRewindable(viaPlainProxy(request.url()));
    prepareOneShotRequest(request, *upload);

    QNetworkReply* reply = sharedNetworkAccessManager()->post(request, upload);
    // As a child of the reply the body lives as long as the request and is deleted with it in
    // forget(). allowResend() also relies on this to find it.
    upload->setParent(reply);
    // Marks answers and validations, so that a connection closed early is reported as an unknown
    // outcome. The tab is part of the test, which keeps a code such as 100 from matching.
    if (record.startsWith(QLatin1String("10\t")) || record.startsWith(QLatin1String("12\t")))
        m_sendsAnswers.insert(reply);
    ReplyText text;
    waitFor(reply, progress, nullptr, &text);

    CommandResponse response;
    QString errorText;
    QString replyText = text.take();
    // Callers can tell the failures apart by code: kNetworkErrorCode when no usable reply came, -1
    // when a reply came but could not be parsed, otherwise the code read from the reply.
    if (replyStatus(reply, errorText) != Success) {
        response.text = errorText;
        response.errorCode = kNetworkErrorCode;
        response.status = ResponseStatus::ERR;
    } else if (parseResponseTextInPlace(replyText, &response.status, &response.errorCode)) {
        // Cut in place: the reply is held once.
        response.text = std::move(replyText);
    } else {
        response.text = loadString("strInvalidResponseFromServer");
        response.errorCode = -1;
        response.status = ResponseStatus::ERR;
    }
    forget(reply);
    return response;
}

CommandResponse CQstHTTP::postCommand(const CKSServerSentQstInfo& info, const QString& record)
{
    return post(info, record, true);
}

CommandResponse CQstHTTP::postCommandQuiet(const CKSServerSentQstInfo& info, const QString& record)
{
    return post(info, record, false);
}

// An empty result means the file could not be opened. An empty file still gives a document, with
// an empty Data element. The file content travels as Base64, so arbitrary bytes fit into the XML
// text.
QString CQstHTTP::buildDataDocument(const CKSServerSentQstInfo& info, const QString& path, bool withQId)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray data = file.readAll();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer it writes to is closed and its
        // bytes are used.
        CXmlWriter writer(&buffer);
        writer.writeStartElement(QStringLiteral("Root"));
        writer.writeTextElement(QStringLiteral("RepoID"), info.repo);
        writer.writeTextElement(QStringLiteral("CId"), QString::number(info.csntId));
        if (withQId)
            writer.writeTextElement(QStringLiteral("QId"), QString::number(info.qsntId));
        writer.writeTextElement(QStringLiteral("Data"), QString::fromLatin1(data.toBase64()));
        writer.writeEndElement();
    }
    buffer.close();
    return QString::fromUtf8(out);
}

// NotBuilt means that nothing was sent; if the file could not be opened, the error text stays as
// it was. Without an output device an OK status is enough and the reply's content is ignored.
int CQstHTTP::sendDocument(const CKSServerSentQstInfo& info, const QString& code, const QString& path,
                           bool withQId, bool quiet, QIODevice* output, QString& errorText)
{
    if (!repoIsPlainField(info, errorText))
        return NotBuilt;
    const QString document = buildDataDocument(info, path, withQId);
    if (document.isEmpty())
        return NotBuilt;
    const QString record = code + QLatin1Char('\t') + document;
    const CommandResponse response = quiet ? postCommandQuiet(info, record) : postCommand(info, record);
    if (response.status == ResponseStatus::OK) {
        if (!output)
            return Success;
        // One invalid character rejects the whole reply, so the output device does not receive
        // data decoded with gaps.
        const auto decoded =
            QByteArray::fromBase64Encoding(response.text.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            errorText = QStringLiteral("The synchronization reply is not valid Base64 data.");
            return Failure;
        }
        if (output->write(*decoded) != decoded.decoded.size()) {
            errorText = output->errorString();
            return Failure;
        }
        return Success;
    }
    errorText = response.text;
    return Failure;
}

int CQstHTTP::sendAnswer(const CKSServerSentQstInfo& info, const QString& path, QString& errorText)
{
    if (!info.newWebMode)
        return postFileAndCheck(info.answerUrl(), path, QStringLiteral("answerfile"), errorText);
    if (!repoIsPlainField(info, errorText))
        return NotBuilt;
    const QString document = buildDataDocument(info, path, false);
    if (document.isEmpty())
        return NotBuilt;
    const CommandResponse response = postCommand(info, QStringLiteral("10\t") + document);
    if (response.status == ResponseStatus::OK)
        return Success;
    errorText = response.text;
    // Code 3001 is singled out so that the caller can treat a deleted campaign differently from a
    // sending that failed. The older mode above does not make this distinction.
    return response.errorCode == 3001 ? CampaignDeleted : Failure;
}

int CQstHTTP::sendValidation(const CKSServerSentQstInfo& info, const QString& path, QString& errorText)
{
    if (!info.newWebMode)
        return postFileAndCheck(info.addressValidationUrl(), path, QStringLiteral("validationfile"),
                                errorText);
    return sendDocument(info, QStringLiteral("12"), path, false, false, nullptr, errorText);
}

// On success the result is the number the server sent, so a reply of "7" returns 7. The older mode
// gets it as a binary integer through getInt(), the newer one as decimal text.
int CQstHTTP::checkReference(const CKSServerSentQstInfo& info, QString& errorText)
{
    if (!info.newWebMode)
        return getInt(info.referenceUrl(), errorText);
    if (!repoIsPlainField(info, errorText))
        return NotBuilt;
    const QString tab = QStringLiteral("\t");
    const CommandResponse response =
        postCommand(info, QStringLiteral("4") + tab + info.repo + tab + QString::number(info.csntId) + tab +
                              QString::number(info.qsntId));
    if (response.status != ResponseStatus::OK) {
        errorText = response.text;
        return Failure;
    }
    bool ok = false;
    const int status = response.text.toInt(&ok, 10);
    return ok ? status : NotBuilt;
}

// The output device may be null in the newer mode only, since postSyncDescFile() writes to it
// without a test.
int CQstHTTP::synchronize(const CKSServerSentQstInfo& info, const QString& path, QIODevice* output,
                          QString& errorText)
{
    if (!info.newWebMode)
        return postSyncDescFile(info.syncDescriptionUrl(), path, output, errorText);
    return sendDocument(info, QStringLiteral("18"), path, true, false, output, errorText);
}

int CQstHTTP::fullSynchronize(const CKSServerSentQstInfo& info, const QString& path, QIODevice* output,
                              QString& errorText)
{
    if (!info.newWebMode) {
        errorText = kNoFullSync;
        return Failure;
    }
    // Unlike synchronize(), this sends the quiet way, without a progress window.
    return sendDocument(info, QStringLiteral("20"), path, true, true, output, errorText);
}

int CQstHTTP::postFile(const QString& url, const QString& path, const QString& fieldName, QByteArray& out,
                       QString& errorText)
{
    // A form-data body of one part, built here so that it streams once only
    // (OneShotBody); the boundary is the one the HTTP layer would choose.
    const QByteArray boundary = QHttpMultiPart(QHttpMultiPart::FormDataType).boundary();
    const QByteArray head = "--" + boundary + "\r\nContent-Disposition: " +
                            QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                                .arg(fieldName, QFileInfo(path).fileName())
                                .toUtf8() +
                            "\r\n\r\n";
    const QByteArray tail = "\r\n--" + boundary + "--\r\n";
    auto* file = new QFile(path);
    // An unreadable file goes out as an empty part, as the web component expects a part.
    const bool readable = file->open(QIODevice::ReadOnly);
    auto* upload = new OneShotBody(head, readable ? file : nullptr, readable ? file->size() : 0, tail);
    // Ownership runs from reply to body to file, once the body is given to the reply below.
    // Deleting the reply in forget() therefore closes the file too, and not before the upload is
    // over.
    file->setParent(upload);

    QNetworkRequest request = makeRequest(url);
    upload->setAlwaysRewindable(viaPlainProxy(request.url()));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("multipart/form-data; boundary=\"" + boundary + '"'));
    request.setRawHeader("MIME-Version", "1.0");
    prepareOneShotRequest(request, *upload);
    QNetworkReply* reply = sharedNetworkAccessManager()->post(request, upload);
    upload->setParent(reply);
    // A synchronization description is left out, so a connection closed early gets the ordinary
    // message for it.
    if (fieldName == QLatin1String("answerfile") || fieldName == QLatin1String("validationfile"))
        m_sendsAnswers.insert(reply);
    QByteArray bytes;
    waitFor(reply, true, &bytes);
    const int status = replyStatus(reply, errorText);
    if (status == Success)
        out = bytes;
    forget(reply);
    return status;
}

// The notes are keyed by the reply's address. A later reply may be allocated at the same address
// and would inherit an old stop reason or certificate text if they stayed. Call this after
// replyStatus(), which still reads them.
void CQstHTTP::forget(QNetworkReply* reply)
{
    m_sslText.remove(reply);
    m_stops.remove(reply);
    m_sendsAnswers.remove(reply);
    delete reply;
}

int CQstHTTP::postFileAndCheck(const QString& url, const QString& path, const QString& fieldName,
                               QString& errorText)
{
    QByteArray reply;
    const int status = postFile(url, path, fieldName, reply, errorText);
    if (status != Success)
        return status;
    return parseOldReply(reply, errorText);
}

int CQstHTTP::postSyncDescFile(const QString& url, const QString& path, QIODevice* output, QString& errorText)
{
    QByteArray reply;
    const int status = postFile(url, path, QStringLiteral("syncdescfile"), reply, errorText);
    // A short write, for example on a full disk, turns a successful transfer into a failure with
    // the device's own message.
    if (status == Success && output->write(reply) != reply.size()) {
        errorText = output->errorString();
        return Failure;
    }
    return status;
}

int CQstHTTP::getUrl(const QString& url, QByteArray& out, QString& errorText)
{
    QNetworkReply* reply = sharedNetworkAccessManager()->get(makeRequest(url));
    QByteArray bytes;
    waitFor(reply, true, &bytes);
    const int status = replyStatus(reply, errorText);
    if (status == Success)
        out = bytes;
    forget(reply);
    return status;
}

// Expects exactly four bytes, lowest first: 02 00 00 00 gives 2. Another length returns Failure
// and leaves the error text unset.
int CQstHTTP::getInt(const QString& url, QString& errorText)
{
    QByteArray reply;
    const int status = getUrl(url, reply, errorText);
    if (status != Success)
        return status;
    if (reply.size() != 4)
        return Failure;
    return qFromLittleEndian<qint32>(reply.constData());
}

// Accepts a single line only. "ok" in any letter case succeeds, also when a NUL and further bytes
// follow it, but "ok" with a line break splits into two pieces and is reported as invalid.
int CQstHTTP::parseOldReply(const QByteArray& reply, QString& errorText)
{
    QByteArray text = reply;
    text.replace("\r\n", "\n");
    const QList<QByteArray> pieces = text.split('\n');
    if (pieces.size() != 1) {
        errorText = loadString("strHTTPInvalidResponse");
        return Failure;
    }
    const QString line = QString::fromLatin1(untilNul(pieces.first()));
    if (line.compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0)
        return Success;
    // An error line starts with a number and a space. "12 text" is reported as error 12, a
    // negative number as a size that is too big, and a line without a leading number is quoted
    // whole.
    const int space = line.indexOf(QLatin1Char(' '));
    if (space <= 0) {
        errorText = QStringLiteral("Error: %1").arg(line);
        return Failure;
    }
    bool ok = false;
    const QString head = line.left(space);
    const int number = parseInt(head, &ok, true);
    if (!ok)
        errorText = QStringLiteral("Error: %1").arg(line);
    else if (number < 0)
        errorText = loadString("strSendErrorSizeTooBig").arg(line);
    else
        errorText = QStringLiteral("Error n°: %1").arg(number);
    return Failure;
}

// Fills the authenticator only if the dialog is accepted. If the transport's parent is not a
// widget, the cast gives null and the dialog opens without a parent.
bool CQstHTTP::askCredentials(const QString& realm, QAuthenticator* authenticator)
{
    CDlgCredentialsDialog dialog(realm, qobject_cast<QWidget*>(parent()));
    KSUI::COverrideCursorGuard cursor(Qt::ArrowCursor);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    authenticator->setUser(dialog.userName());
    authenticator->setPassword(dialog.password());
    return true;
}

namespace {
// The server refused the request with a challenge: the body may go once more.
void allowResend(QNetworkReply* reply)
{
    // The senders make the body a direct child of its reply. A GET request has none, and then
    // there is nothing to permit.
    if (auto* body = reply->findChild<OneShotBody*>(QString(), Qt::FindDirectChildrenOnly))
        body->allowOneRewind();
}
} // namespace

void CQstHTTP::slotAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator)
{
    // A request whose prompt was cancelled is never asked for again: it fails.
    if (!m_replies.contains(reply) || m_promptCancelled)
        return;
    // Without the permission to rewind, the new credentials would be of no use to a POST, because
    // its body has already been read once. After a cancelled prompt the authenticator stays empty
    // and Qt ends the request with an authentication error.
    if (askCredentials(authenticator->realm(), authenticator))
        allowResend(reply);
    else
        m_promptCancelled = true;
}

void CQstHTTP::slotProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator)
{
    Q_UNUSED(proxy);
    // The shared manager names no reply here: answer only while a request of ours runs.
    if (m_replies.isEmpty() || m_promptCancelled)
        return;
    if (askCredentials(authenticator->realm(), authenticator)) {
        for (QNetworkReply* reply : qAsConst(m_replies))
            allowResend(reply);
    } else {
        m_promptCancelled = true;
    }
}

// Errors are logged whether or not an exception applies. If none does, the handshake fails, and
// the texts kept here let failureText() name the certificate problem instead of a general network
// error.
void CQstHTTP::sslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    if (!m_replies.contains(reply))
        return;
    QStringList texts;
    for (const QSslError& e : errors)
        texts << e.errorString();
    const QString list = texts.join(QLatin1Char('\n'));
    writeLogEntry(LogWarning, m_logPath,
                  QStringLiteral("One or more SSL errors has occurred:\n%1").arg(list));
    const QUrl url = reply->url();
    // An exception is looked up by host, port and certificate together. A URL without a port
    // counts as 443, and just the errors listed here are ignored.
    if (SslExceptions::isAccepted(url.host(), quint16(url.port(443)), certificateOf(errors)))
        reply->ignoreSslErrors(errors);
    else
        m_sslText.insert(reply, list);
}

} // namespace KS
