#pragma once

#include <QNetworkAccessManager>
#include <QString>

namespace KS {

// A network access manager whose replies keep the limits of every server
// exchange: only unencoded bytes are asked for and an encoded reply is refused,
// a reply past the cap is stopped (a declared length past it, before its
// body), and the idle time-out and the deadline end a slow one. For peers
// whose replies another layer reads whole once they end (the sign-in flow):
// the manager reads them as they arrive, and the reader takes them with takeBody.
class BoundedAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit BoundedAccessManager(QObject* parent = nullptr);

    // A peer whose replies are known to be small keeps a cap of its own, below
    // the one of every server exchange (which still applies when lower).
    void setReplyCap(qint64 bytes) { m_replyCap = bytes; }
    // Such a peer may also want each reply whole within the read time-out: the
    // idle time-out alone lets a reply that drips take up to the long deadline.
    void setWholeReplyDeadline(bool yes) { m_wholeReplyDeadline = yes; }

    // Why the manager ended the reply itself; empty when it did not.
    static QString stopReason(const QNetworkReply* reply);
    // The bytes of a reply of this manager, once; the reply itself holds none.
    static QByteArray takeBody(QNetworkReply* reply);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    qint64 m_replyCap = -1;
    bool m_wholeReplyDeadline = false;
};

} // namespace KS
