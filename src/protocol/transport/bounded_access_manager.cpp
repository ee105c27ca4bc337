#include "protocol/transport/bounded_access_manager.h"

#include "core/settings/settings.h"
#include "protocol/command/ks_command.h"
#include "protocol/transport/exchange_limits.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace KS {

namespace {
const char kStopReason[] = "ksStopReason";
const char kLimitsName[] = "ksReplyLimits";

// Watches one reply, as the command transport watches its own.
class ReplyLimits : public QObject
{
public:
    // A positive wholeReplyMs bounds the whole exchange, however the bytes flow.
    ReplyLimits(QNetworkReply* reply, qint64 ownCap, int wholeReplyMs) : QObject(reply), m_reply(reply)
    {
        m_cap = qMin(CKsCommand::maxReplySize(), settingMaxReplyBytes());
        if (ownCap > 0)
            m_cap = qMin(m_cap, ownCap);
        m_clock.start(wholeReplyMs);
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            stop(m_clock.pastDeadline() ? deadlineText(m_clock.deadlineMs()) : idleText(m_clock.idleMs()));
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            activity();
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > m_cap)
                stop(tooLargeText(m_cap));
            else if (isEncodedReply(m_reply))
                stop(unreadableText());
        });
        // The bytes are taken here as they arrive, the reader getting them
        // whole at the end: left unread, a chunked reply stops flowing below
        // any read-ahead bound, and would end by the idle time-out instead of
        // its cap.
        setObjectName(QLatin1String(kLimitsName));
        boundReadAhead(reply, qMin(m_cap + 1, kReadAheadBytes));
        connect(reply, &QIODevice::readyRead, this, [this] {
            activity();
            take();
        });
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
            activity();
            if (received > m_cap)
                stop(tooLargeText(m_cap));
        });
        connect(reply, &QNetworkReply::uploadProgress, this, [this] { activity(); });
        connect(reply, &QNetworkReply::finished, &m_timer, &QTimer::stop);
        m_timer.start(m_clock.nextWaitMs());
    }

    QByteArray takeBody()
    {
        take();
        return std::move(m_body);
    }

private:
    // One byte past the cap shows a reply too large; the rest stays in Qt's read-ahead.
    void take()
    {
        if (m_reply->property(kStopReason).isValid())
            return;
        m_body += m_reply->read(m_cap + 1 - m_body.size());
        if (m_body.size() > m_cap)
            stop(tooLargeText(m_cap));
    }
    void activity()
    {
        // Past the deadline the timer is left to fire, however the bytes flow.
        if (m_timer.isActive() && !m_clock.pastDeadline())
            m_timer.start(m_clock.nextWaitMs());
    }
    // A reply found too large as it ends keeps its reason too: it was not read whole.
    void stop(const QString& reason)
    {
        if (m_reply->property(kStopReason).isValid())
            return;
        m_timer.stop();
        m_reply->setProperty(kStopReason, reason);
        if (!m_reply->isFinished())
            m_reply->abort();
    }

    QNetworkReply* m_reply;
    QByteArray m_body;
    qint64 m_cap = 0;
    ExchangeClock m_clock;
    QTimer m_timer;
};
} // namespace

BoundedAccessManager::BoundedAccessManager(QObject* parent) : QNetworkAccessManager(parent) {}

QString BoundedAccessManager::stopReason(const QNetworkReply* reply)
{
    return reply ? reply->property(kStopReason).toString() : QString();
}

QByteArray BoundedAccessManager::takeBody(QNetworkReply* reply)
{
    auto* limits =
        reply ? reply->findChild<QObject*>(QLatin1String(kLimitsName), Qt::FindDirectChildrenOnly) : nullptr;
    return limits ? static_cast<ReplyLimits*>(limits)->takeBody() : QByteArray();
}

QNetworkReply* BoundedAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                   QIODevice* outgoingData)
{
    // No transfer time-out of Qt's own: the reply's clock ends it, and says which limit did.
    QNetworkRequest bounded(request);
    askUnencoded(bounded);
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, bounded, outgoingData);
    new ReplyLimits(reply, m_replyCap, m_wholeReplyDeadline ? qMax(1, settingReadTimeout()) : -1);
    return reply;
}

} // namespace KS
