#pragma once

#include "protocol/object/ks_object.h"

#include <QDateTime>
#include <QObject>

#include <vector>

namespace KS {

class CKsCommand;

// What a notification tells, as the server numbers it.
enum KsNotificationKind : int
{
    NotificationNewAnswer = 0,
    NotificationNewPublication = 1,
    NotificationValidatedAnswer = 2,
    NotificationInvalidatedAnswer = 3,
    NotificationNewDraft = 4,
    NotificationPublicationClosed = 5,
    NotificationNewRestitution = 6,
    NotificationAllAnswersValidated = 7,
    NotificationFollowUp = 8
};

// Something that happened to a model or publication of the user's.
class CKsNotification : public QObject, public CKsObject
{
    Q_OBJECT
public:
    explicit CKsNotification(KsId id = 0) : CKsObject(id) {}

    void readXml(const CSAXElement& element) override;
    // True when b was created before a: the newest comes first in a sort.
    static bool isNewer(const CKsNotification* a, const CKsNotification* b);

    qint16 type() const { return m_type; }
    bool read() const { return m_read; }
    void setRead(bool v) { m_read = v; }
    KsId userIdFrom() const { return m_userIdFrom; }
    KsId cId() const { return m_cId; }
    KsId qId() const { return m_qId; }
    const QDateTime& createTimeStamp() const { return m_createTimeStamp; }
    KsId modelId() const { return m_modelId; }
    KsId projectId() const { return m_projectId; }
    const QString& modelName() const { return m_modelName; }
    const QDateTime& statementDate() const { return m_statementDate; }

signals:
    void aboutToBeDeleted();
    void aboutToBeUpdated();
    void updated();

private:
    qint16 m_type = 0;
    bool m_read = false;
    KsId m_userIdFrom = 0;
    KsId m_cId = 0;
    KsId m_qId = 0;
    QDateTime m_createTimeStamp;
    KsId m_modelId = 0;
    KsId m_projectId = 0;
    QString m_modelName;
    QDateTime m_statementDate;
};

// How a run of the server's polling ended, or that it still runs.
enum KsPollingStatus : int
{
    PollingOk = 0,
    PollingStopped = 1,
    PollingFailed = 2,
    PollingWarning = 3,
    PollingRunning = 4
};

// One run of the server's polling.
struct PollingInfo
{
    QDateTime startTimeStamp;
    QDateTime endTimeStamp;
    KsId id = 0;
    int status = 0;
};

class PollingInfoList
{
public:
    PollingInfoList() = default;
    // Reads the polling list reply; the status is not tested (an error text is no XML).
    explicit PollingInfoList(const CKsCommand& command);
    void read(const CSAXElement& list);
    void loadFromXml(const CSAXElement& list) { read(list); }

    std::vector<PollingInfo> items;
};

} // namespace KS
