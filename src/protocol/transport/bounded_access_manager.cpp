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

// Watches one reply, as the command transport watches its own.
class ReplyLimits : public QObject
{
public:
    explicit ReplyLimits(QNetworkReply* reply) : QObject(reply), m_reply(reply)
    {
        m_cap = qMin(CKsCommand::maxReplySize(), settingMaxReplyBytes());
        m_clock.start(-1);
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
        // The reader takes the bytes only at the end: the network layers keep
        // no more than one byte past the cap, which shows a reply too large.
        boundReadAhead(reply, m_cap + 1);
        connect(reply, &QIODevice::readyRead, this, [this] {
            activity();
            if (m_reply->bytesAvailable() > m_cap)
                stop(tooLargeText(m_cap));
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

private:
    void activity()
    {
        // Past the deadline the timer is left to fire, however the bytes flow.
        if (m_timer.isActive() && !m_clock.pastDeadline())
            m_timer.start(m_clock.nextWaitMs());
    }
    void stop(const QString& reason)
    {
        if (m_reply->isFinished() || m_reply->property(kStopReason).isValid())
            return;
        m_timer.stop();
        m_reply->setProperty(kStopReason, reason);
        m_reply->abort();
    }

    QNetworkReply* m_reply;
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

QNetworkReply* BoundedAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                   QIODevice* outgoingData)
{
    // No transfer time-out of Qt's own: the reply's clock ends it, and says which limit did.
    QNetworkRequest bounded(request);
    askUnencoded(bounded);
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, bounded, outgoingData);
    new ReplyLimits(reply);
    return reply;
}

} // namespace KS
