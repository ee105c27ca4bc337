#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

class QNetworkReply;
class QNetworkRequest;

namespace KS {

// The network layers read ahead of a reply's reader only this far.
constexpr qint64 kReadAheadBytes = 1024 * 1024;

// Keeps Qt's own buffering of an HTTP reply within `bytes`, so that a server
// sending faster than the reader reads never piles the difference up in memory.
void boundReadAhead(QNetworkReply* reply, qint64 bytes = kReadAheadBytes);

// Left to itself, Qt asks for a compressed reply and inflates it, without
// bound, before the reply's bytes can be counted against a cap: requests ask
// for the bytes as they are, and a reply that comes encoded anyway is refused.
void askUnencoded(QNetworkRequest& request);
bool isEncodedReply(const QNetworkReply* reply);

// Seconds as a message shows them: "0.5", "60", "3600".
QString secondsText(qint64 ms);

// Why an exchange was stopped by its limits, in the words every road uses.
QString tooLargeText(qint64 capBytes);
QString unreadableText();
QString idleText(qint64 idleMs);
QString deadlineText(qint64 deadlineMs);

// The time limits of one server exchange, the same on every road: an idle
// time-out that restarts with every byte, within a total deadline counted from
// the start, so that a silent or a dripping server both end the exchange.
class ExchangeClock
{
public:
    // A call's own time-out bounds the whole exchange; without one, the idle
    // time-out is the "ReadTimeout" setting within a deadline of ten times that
    // (at least the minimum below).
    void start(int transferTimeoutMs);
    int idleMs() const { return m_idleMs; }
    qint64 deadlineMs() const { return m_deadlineMs; }
    // Wait before the next check: the idle time-out, or what is left of the deadline.
    int nextWaitMs() const;
    bool pastDeadline() const;
    // Time spent waiting on the user (a credentials or certificate question) does not count.
    void pause();
    void resume();

    // The deadline is never shorter than this (one hour unless a test lowers it; 0 restores it).
    static void setMinimumDeadlineMs(qint64 ms);

private:
    qint64 elapsedMs() const;

    int m_idleMs = 1;
    qint64 m_deadlineMs = 0;
    QElapsedTimer m_clock;
    qint64 m_pausedMs = 0;
    QElapsedTimer m_pause;
};

} // namespace KS
