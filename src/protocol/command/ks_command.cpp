#include "protocol/command/ks_command.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/text/text_helpers.h"
#include "core/ui/wait_cursor.h"
#include "protocol/command/error_queue.h"
#include "protocol/command/session_commands.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/ks_session.h"
#include "protocol/session/session_manager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

namespace KS {

namespace {
bool onGuiApplicationThread()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A code the server sends when the session is over, by the rule that decides the logout.
bool endsSession(int code)
{
    return ErrorManager::needsLogout(
        QVector<ErrorRecord>{ErrorRecord{QString(), ErrorKindServerReply, code}});
}

// The server has said that this session is over: anything more sent with it would
// only be refused.
bool sessionEnded(const CKsSession& session)
{
    return CSessionManager::instance()->hasEnded(session);
}
} // namespace

CKsCommand::CKsCommand(bool callerFlag) : QObject(nullptr), m_callerFlag(callerFlag) {}

CKsCommand::~CKsCommand() = default;

bool CKsCommand::isOk() const
{
    return m_status == ResponseStatus::OK || m_status == ResponseStatus::ACK;
}

QString CKsCommand::className() const
{
    return QString::fromLatin1(metaObject()->className());
}

bool CKsCommand::noSessionNeeded() const
{
    return false;
}

QString CKsCommand::buildRequest(const CKsSession& session)
{
    QString text = QString::number(code()) + QLatin1Char('\t') + session.token;
    for (const QString& p : qAsConst(m_params)) {
        text += QLatin1Char('\t');
        text += p;
    }
    return text;
}

void CKsCommand::prepareParams()
{
    clearParams();
}

void CKsCommand::clearParams()
{
    m_params.clear();
    m_documentParams.clear();
}

void CKsCommand::addDocument(const QString& document)
{
    m_documentParams << m_params.size();
    m_params << document;
}

QStringList CKsCommand::plainFields() const
{
    if (m_documentParams.isEmpty())
        return m_params;
    QStringList plain;
    for (int i = 0; i < m_params.size(); ++i) {
        if (!m_documentParams.contains(i))
            plain << m_params.at(i);
    }
    return plain;
}

bool CKsCommand::isPlainField(const QString& text)
{
    return !text.contains(QLatin1Char('\t')) && !hasLineBreakOrNul(text);
}

namespace {
qint64 g_maxReplySize = CKsCommand::maxFrameSize;
}

qint64 CKsCommand::maxReplySize()
{
    return g_maxReplySize;
}

void CKsCommand::setMaxReplySize(qint64 bytes)
{
    g_maxReplySize = qBound<qint64>(1, bytes, maxFrameSize);
}

void CKsCommand::appendReplyBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    m_receivedBytes += bytes.size();
    if (m_frameError) // a frame that can never complete keeps no text
        return;
    // The reply needs no more room than its declared length, nor than the cap.
    m_replyText.setGrowthLimit(m_declaredBytes > 0 ? qMin(m_declaredBytes, maxReplySize()) : maxReplySize());
    m_replyText.append(bytes.constData(), bytes.size());
}

void CKsCommand::dropReplyText()
{
    m_replyText.clear();
}

void CKsCommand::setReply(ResponseStatus status, int errorCode, const QString& responseText)
{
    m_status = status;
    m_errorCode = errorCode;
    m_responseText = responseText;
}

void CKsCommand::resetReply()
{
    m_receiveBuffer.clear();
    m_receivedBytes = 0;
    m_declaredBytes = -1;
    m_frameError = false;
    dropReplyText();
    m_responseText = QString();
    m_errorCode = -1;
    m_status = ResponseStatus::INVALID;
}

bool CKsCommand::checkCall(const CKsSession& session, bool reportErrors)
{
    if (!noSessionNeeded() && session.token.isEmpty()) {
        queueMessage(tr("Invalid Session"), 1, reportErrors);
        return false;
    }
    const KsInstanceParams& inst = session.instance;
    const bool usable =
        (!inst.server.isEmpty() && inst.port != 0) || (!inst.name.isEmpty() && !inst.url.isEmpty());
    if (!usable) {
        queueMessage(tr("Invalid Instance Information"), 1, reportErrors);
        return false;
    }
    // Whatever set the address, nothing goes where the same-account rule does not look.
    const QString refusal = inst.useHttp ? instanceAddressRefusal(inst.url) : QString();
    if (!refusal.isEmpty()) {
        queueMessage(refusal, 1, reportErrors);
        return false;
    }
    return true;
}

bool CKsCommand::checkFields()
{
    // A TAB, a line break or a NUL would add or cut fields on the server's side.
    const QStringList fields = plainFields();
    for (const QString& f : fields) {
        if (!isPlainField(f)) {
            queueMessage(tr("A request parameter holds a tab or a line break; nothing was sent."), 1,
                         m_reportErrors);
            return false;
        }
    }
    return true;
}

QByteArray CKsCommand::requestBody(const CKsSession& session)
{
    return buildRequest(session).toUtf8();
}

bool CKsCommand::startCall(const CKsSession& session, bool reportErrors, QByteArray& body)
{
    m_logonSerial = CSessionManager::instance()->logonOf(session);
    m_reportErrors = reportErrors;
    m_background = AppContext::inBackground();
    if (CSessionManager::instance()->hasEnded(m_logonSerial)) {
        refuseEndedCall();
        return false;
    }
    if (!checkCall(session, reportErrors))
        return false;
    resetReply();
    m_tooLarge = false;
    m_timedOut = false;
    m_unreadable = false;
    m_reportErrors = reportErrors;
    m_documentParams.clear();
    prepareParams();
    if (!readyToSend() || !checkFields())
        return false;
    if (carriesPassword() && !isConfidentialTransport(session.instance)) {
        queueMessage(tr("A password is sent only over an encrypted connection; nothing was sent."), 1,
                     m_reportErrors);
        return false;
    }
    body = requestBody(session);
    return true;
}

void CKsCommand::refuseEndedCall()
{
    CSessionManager* sessions = CSessionManager::instance();
    ErrorRecord reason;
    // A copy of an earlier logon's session belongs to the past: nobody is to hear of it.
    if (!sessions->endedSessionKept(m_logonSerial, &reason))
        return;
    // Told already, and the logout is on its way.
    ErrorManager* errors = AppContext::errorManager();
    if (errors && errors->endOfSessionTold())
        return;
    // The user kept working in the ended session (a questionnaire held at the logout): a
    // call tells the end again and asks the logout again, unless it runs on its own.
    if (m_background)
        return;
    queueRecord(reason, m_reportErrors);
    sessions->endMetAgain();
}

bool CKsCommand::exec(const CKsSession& session, bool reportErrors, int transferTimeoutMs)
{
    resetReply();
    m_notifyOnResponse = false;
    m_reportErrors = reportErrors;
    m_networkError = false;
    m_responseEmitted = false;
    QByteArray body;
    if (!startCall(session, reportErrors, body))
        return false;
    // The wait serves the user's input: what it starts acts for the user.
    const BackgroundWork waiting(false);
    KSUI::CWaitCursor cursor;
    if (onGuiApplicationThread())
        cursor.show();
    if (session.instance.useHttp)
        return runHttp(nullptr, HttpCall::Own, session.instance, body, transferTimeoutMs);
    return runTcp(session.instance, body, transferTimeoutMs);
}

bool CKsCommand::execWith(QNetworkAccessManager* manager, const CKsSession& session, bool reportErrors,
                          int transferTimeoutMs)
{
    QByteArray body;
    if (!startCall(session, reportErrors, body))
        return false;
    const BackgroundWork waiting(false);
    if (session.instance.useHttp)
        return runHttp(manager, HttpCall::With, session.instance, body, transferTimeoutMs);
    return runTcp(session.instance, body, transferTimeoutMs);
}

bool CKsCommand::execAsync(QNetworkAccessManager* manager, const CKsSession& session, bool reportErrors,
                           int transferTimeoutMs)
{
    QByteArray body;
    if (!startCall(session, reportErrors, body))
        return false;
    if (session.instance.useHttp)
        return runHttp(manager, HttpCall::Async, session.instance, body, transferTimeoutMs);
    return startTcpAsync(session.instance, body, transferTimeoutMs);
}

void CKsCommand::emitResponse(bool netError)
{
    // One announcement per call: its receiver usually deletes the command.
    if (m_responseEmitted)
        return;
    m_responseEmitted = true;
    // What the reply's listeners start follows the call they answer.
    const BackgroundWork origin(m_background);
    emit cmdResponseReceived(netError);
}

bool CKsCommand::processResponse()
{
    // Parsing works on the text in place: a large reply is held once.
    QString text = m_replyText.take();
    m_receiveBuffer = QByteArray();
    ResponseStatus status = ResponseStatus::INVALID;
    int errorCode = m_errorCode;
    const bool parsed = parseResponseTextInPlace(text, &status, &errorCode);
    if (parsed) {
        m_status = status;
        m_errorCode = errorCode;
        m_responseText = std::move(text);
        // Ended before the failure is told, so that nothing its report runs sends more.
        // An abandoned call's errors reach nobody: the next call meets the code again.
        if (m_status == ResponseStatus::ERR && endsSession(m_errorCode) && !m_abandoned &&
            m_logonSerial != 0) {
            CSessionManager* sessions = CSessionManager::instance();
            // A call sent before the end was known, or one of an earlier logon (even when
            // the server handed the same token again): the user hears of the end once, and
            // a later session is not ended by it.
            if (sessions->hasEnded(m_logonSerial) || !sessions->isCurrentLogon(m_logonSerial))
                m_abandoned = true;
            else
                sessions->endSession(m_logonSerial, ErrorRecord{m_responseText, ErrorKindServerReply,
                                                                m_errorCode, ErrorCause::Server});
        }
        if (!isOk())
            queueError(m_responseText, m_errorCode, 0, m_reportErrors, ErrorCause::Server);
    } else {
        m_status = ResponseStatus::INVALID;
        m_responseText = unreadableText();
        queueError(m_responseText, m_errorCode, 0, m_reportErrors, ErrorCause::Server);
    }
    if (m_notifyOnResponse) {
        emitResponse(m_networkError);
        return true;
    }
    return parsed;
}

void CKsCommand::queueError(const QString& message, int code, int kind, bool notify, ErrorCause cause)
{
    queueRecord(ErrorRecord{message, kind, code, cause}, notify);
}

void CKsCommand::queueRecord(const ErrorRecord& record, bool notify)
{
    if (m_abandoned) {
        // Held and never passed on: logged only.
        ErrorHold dropped;
        KS::queueRecord(record, notify);
        return;
    }
    KS::queueRecord(record, notify);
}

void CKsCommand::queueMessage(const QString& message, int kind, bool notify, ErrorCause cause)
{
    queueError(message, -1, kind, notify, cause);
}

bool CKsCommand::checkSession()
{
    CKsCommandStatus command;
    const CKsSession session = CSessionManager::instance()->sessionCopy();
    // A session that has ended is refused before sending, and its end told again when
    // the user kept it.
    if (!command.exec(session, true, -1) || !command.isOk()) {
        // When the server ended the session, its own reason is queued and enough.
        if (!sessionEnded(session))
            KS::queueError(tr("User Disconnected"), -1, 1, false, ErrorCause::Disconnection);
        return false;
    }
    return true;
}

int CKsCommand::responseAsInt() const
{
    if (m_status == ResponseStatus::INVALID)
        return -1;
    bool ok = false;
    const int value = m_responseText.toInt(&ok);
    return ok ? value : -1;
}

bool CKsCommand::responseIsOne() const
{
    return m_status != ResponseStatus::INVALID && m_responseText == QLatin1String("1");
}

bool CKsCommandWithId::isOk() const
{
    return m_id > 0 && CKsCommand::isOk();
}

void CKsCommandWithId::prepareParams()
{
    mutableParams() = QStringList{QString::number(m_id)};
}

void CKsCommandList::prepareParams()
{
    QStringList p{QStringLiteral("0"), QStringLiteral("0")};
    if (m_parentId > 0)
        p << QString::number(m_parentId);
    mutableParams() = p;
}

} // namespace KS
