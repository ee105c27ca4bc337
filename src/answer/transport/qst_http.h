#pragma once

#include "protocol/command/command_response.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslError>
#include <QString>

class QAuthenticator;
class QIODevice;
class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;
class QNetworkRequest;

namespace KS {

class CDlgProgressDialog;
class ReplyText;
class CKSServerSentQstInfo;

// The one network access object of the questionnaire exchanges, created on
// first use; the application releases it when it quits.
QNetworkAccessManager* sharedNetworkAccessManager();
void releaseSharedNetworkAccessManager();

// Exchanges of an opened questionnaire with the web component that published
// it: answers, address validation files, the publication status and
// synchronization data. Built on the stack for one operation.
class CQstHTTP : public QObject
{
    Q_OBJECT
public:
    enum Result
    {
        Success = 3000,
        Failure = -1,
        NotBuilt = -2,
        CampaignDeleted = 1002
    };
    // Error code of a new-mode reply that failed in the network layer.
    static constexpr int kNetworkErrorCode = 2000002;
    // Largest reply body read by default; the "MaxReplyBytes" setting may lower it.
    static constexpr qint64 kMaxReplyBytes = 256LL * 1024 * 1024;

    explicit CQstHTTP(QObject* parent = nullptr, const char* titleKey = nullptr);
    ~CQstHTTP() override;

    int sendAnswer(const CKSServerSentQstInfo& info, const QString& path, QString& errorText);
    int sendValidation(const CKSServerSentQstInfo& info, const QString& path, QString& errorText);
    int checkReference(const CKSServerSentQstInfo& info, QString& errorText);
    int synchronize(const CKSServerSentQstInfo& info, const QString& path, QIODevice* output,
                    QString& errorText);
    int fullSynchronize(const CKSServerSentQstInfo& info, const QString& path, QIODevice* output,
                        QString& errorText);

    CommandResponse postCommand(const CKSServerSentQstInfo& info, const QString& record);
    CommandResponse postCommandQuiet(const CKSServerSentQstInfo& info, const QString& record);
    static QString buildDataDocument(const CKSServerSentQstInfo& info, const QString& path, bool withQId);
    int postFile(const QString& url, const QString& path, const QString& fieldName, QByteArray& out,
                 QString& errorText);
    int postFileAndCheck(const QString& url, const QString& path, const QString& fieldName,
                         QString& errorText);
    int postSyncDescFile(const QString& url, const QString& path, QIODevice* output, QString& errorText);
    int getUrl(const QString& url, QByteArray& out, QString& errorText);
    int getInt(const QString& url, QString& errorText);
    int replyStatus(QNetworkReply* reply, QString& errorText);
    static int parseOldReply(const QByteArray& reply, QString& errorText);
    QPointer<CDlgProgressDialog> showProgress(QNetworkReply* reply);

    void applyProxySettings();
    const QString& title() const { return m_title; }

public slots:
    void slotAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void slotProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

private:
    // Why the transport itself ended a request.
    enum class Stop
    {
        None,
        TooLarge,
        Unreadable, // an encoding that was not asked for
        Idle,
        Deadline,
        Cancelled
    };
    struct Limits
    {
        qint64 maxBytes = kMaxReplyBytes;
        int idleMs = 0;
        int deadlineMs = 0;
    };

    CommandResponse post(const CKSServerSentQstInfo& info, const QString& record, bool progress);
    int sendDocument(const CKSServerSentQstInfo& info, const QString& code, const QString& path, bool withQId,
                     bool quiet, QIODevice* output, QString& errorText);
    // Runs the request to its end; the body, bounded, is left in `body`, or
    // kept in `text` when one is given, to be decoded once whole.
    void waitFor(QNetworkReply* reply, bool progress, QByteArray* body, ReplyText* text = nullptr);
    QNetworkRequest makeRequest(const QString& url) const;
    QString failureText(QNetworkReply* reply) const;
    void forget(QNetworkReply* reply);
    bool askCredentials(const QString& realm, QAuthenticator* authenticator);

    QString m_title;
    QString m_logPath;
    QSet<QNetworkReply*> m_replies;           // requests of this transport in flight
    QHash<QNetworkReply*, QString> m_sslText; // refused certificate errors by reply
    QHash<QNetworkReply*, Stop> m_stops;      // requests this transport ended itself
    QSet<QNetworkReply*> m_sendsAnswers;      // requests whose outcome matters to the respondent
    Limits m_limits;
    bool m_promptCancelled = false; // the running request's credentials prompt was cancelled
};

} // namespace KS
