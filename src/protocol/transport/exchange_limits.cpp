#include "protocol/transport/exchange_limits.h"

#include "core/settings/settings.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>

namespace KS {

namespace {
constexpr qint64 kMinimumDeadlineMs = 3600000;
qint64 g_minimumDeadlineMs = kMinimumDeadlineMs;
} // namespace

void boundReadAhead(QNetworkReply* reply, qint64 bytes)
{
    // Qt hands the bound to its network thread only once the request is under
    // way: set before that, the reply alone keeps it and the network thread
    // reads on without limit. The request starts on the next turn of the event
    // loop, so the bound is given again then, and once more with the headers.
    reply->setReadBufferSize(bytes);
    const auto again = [reply, bytes] { reply->setReadBufferSize(bytes); };
    QMetaObject::invokeMethod(reply, again, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, again);
}

void askUnencoded(QNetworkRequest& request)
{
    request.setRawHeader("Accept-Encoding", "identity");
}

bool isEncodedReply(const QNetworkReply* reply)
{
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    return !encoding.isEmpty() && encoding != "identity";
}

QString secondsText(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'g', 6);
}

// The command transport's own texts: one translation for every road.
QString tooLargeText(qint64 capBytes)
{
    return QCoreApplication::translate("KS::CKsCommand",
                                       "The server reply is larger than %1 bytes; it was not read.")
        .arg(capBytes);
}

QString unreadableText()
{
    return QCoreApplication::translate("KS::CKsCommand", "The server's reply is not valid.");
}

QString idleText(qint64 idleMs)
{
    return QCoreApplication::translate("KS::CKsCommand",
                                       "The server sent nothing for %1 s; the request was stopped.")
        .arg(secondsText(idleMs));
}

QString deadlineText(qint64 deadlineMs)
{
    return QCoreApplication::translate("KS::CKsCommand", "The server did not finish its reply within %1 s")
        .arg(secondsText(deadlineMs));
}

void ExchangeClock::start(int transferTimeoutMs)
{
    // A call that gives its own time-out wants its answer within it, however the
    // bytes arrive; the others wait as long as the server keeps sending.
    if (transferTimeoutMs > 0) {
        m_idleMs = transferTimeoutMs;
        m_deadlineMs = transferTimeoutMs;
    } else {
        m_idleMs = qMax(1, settingReadTimeout());
        m_deadlineMs = qMax<qint64>(g_minimumDeadlineMs, qint64(m_idleMs) * 10);
    }
    m_pausedMs = 0;
    m_pause.invalidate();
    m_clock.start();
}

qint64 ExchangeClock::elapsedMs() const
{
    const qint64 paused = m_pausedMs + (m_pause.isValid() ? m_pause.elapsed() : 0);
    return m_clock.isValid() ? m_clock.elapsed() - paused : 0;
}

int ExchangeClock::nextWaitMs() const
{
    const qint64 left = m_deadlineMs - elapsedMs();
    return int(qBound<qint64>(1, left, m_idleMs));
}

bool ExchangeClock::pastDeadline() const
{
    return elapsedMs() >= m_deadlineMs;
}

void ExchangeClock::pause()
{
    if (!m_pause.isValid())
        m_pause.start();
}

void ExchangeClock::resume()
{
    if (m_pause.isValid()) {
        m_pausedMs += m_pause.elapsed();
        m_pause.invalidate();
    }
}

void ExchangeClock::setMinimumDeadlineMs(qint64 ms)
{
    g_minimumDeadlineMs = ms > 0 ? ms : kMinimumDeadlineMs;
}

} // namespace KS
