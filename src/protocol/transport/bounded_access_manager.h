#pragma once

#include <QNetworkAccessManager>
#include <QString>

namespace KS {

// A network access manager whose replies keep the limits of every server
// exchange: only unencoded bytes are asked for and an encoded reply is refused,
// a reply past the cap is stopped (a declared length past it, before its
// body), and the idle time-out and the deadline end a slow one. For peers
// whose replies another layer reads whole once they end (the sign-in flow).
class BoundedAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit BoundedAccessManager(QObject* parent = nullptr);

    // Why the manager ended the reply itself; empty when it did not.
    static QString stopReason(const QNetworkReply* reply);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;
};

} // namespace KS
