#pragma once

#include "model/object/ks_objects_map.h"

#include <QDateTime>
#include <QIcon>
#include <QObject>
#include <QString>

namespace KS {

class CKsModel;
class CXmlWriter;

// Message types: the campaign events a model's e-mail template is sent on.
enum KsMessageType : int
{
    MessagePublication = 0,
    MessageFirstAnswer = 1,
    MessageNewAnswer = 2,
    MessageCampaignClosed = 3,
    MessageCampaignClosing = 4,
    MessageFollowUp = 5,
    MessageSendXls = 6,
    MessageAnswerDenied = 7,
    MessageAccountCreated = 8,
    MessageAnswerValidated = 9,
    MessageAnswerInvalidated = 10,
    MessageDraft = 11
};

// Translated type name; "Unassigned" outside 0-11.
QString messageTypeName(int type);
// The type's icon, built once; empty outside 0-11.
QIcon messageTypeIcon(int type);
// Recipient-mode texts; an unknown mode gives an empty text and a warning in the log.
QString autoToText(int mode, bool plural);
QString autoCcText(int mode);

// Template variables, written "[[NAME]]" in a subject or body.
namespace MessageVariable {
extern const QString MODEL_NAME;
extern const QString MODEL_FILE;
extern const QString DATE_LAUNCH;
extern const QString DATE_ANSWER;
extern const QString DATE_RECEPTION;
extern const QString DATE_REFUSED;
extern const QString DATE_ARRETE;
extern const QString ANSWER_STATUS;
extern const QString VALID_COMMENT;
extern const QString VALID_VALIDATOR;
extern const QString VALID_TIME;
extern const QString PUBLISH_URL;
extern const QString URL_INSTANCE_PARAMS;
extern const QString URL_INSTANCE_ANSWER;
extern const QString USER_LOGIN;
extern const QString USER_PASSWORD;
extern const QString USER_PRIVILEGE_FR;
extern const QString USER_PRIVILEGE_EN;
} // namespace MessageVariable

// "[[NAME]]".
QString variableToken(const QString& name);
// The label the variable menus show for a variable; empty for an unknown name.
QString variableLabel(const QString& name);
// The variables of the "System's variables" menu, then those of the answer and user menu.
QStringList systemVariables();
QStringList answerAndUserVariables();

// An e-mail template of a model.
class CKsMessage : public QObject, public CKsNamedObject
{
    Q_OBJECT
public:
    explicit CKsMessage(KsId id = 0);

    // Reads a `Message` element.
    void readXml(const CSAXElement& element) override;
    void writeXml(CXmlWriter& writer) const;
    // Copies every field of the other message, between aboutToBeUpdated and updated.
    void assign(const CKsMessage& other);

    QString typeName() const { return messageTypeName(m_type); }
    QIcon icon() const { return messageTypeIcon(m_type); }
    // Subject, body and every address but the reply-to are empty.
    bool isEmpty() const;

    CKsModel* model() const { return m_model; }
    void setModel(CKsModel* model) { m_model = model; }

    const QString& subject() const { return m_subject; }
    const QString& bodyText() const { return m_bodyText; }
    const QString& cc() const { return m_cc; }
    const QString& bcc() const { return m_bcc; }
    const QString& replyTo() const { return m_replyTo; }
    const QString& toOverride() const { return m_toOverride; }
    const QDateTime& creationTime() const { return m_creationTime; }
    const QDateTime& updateTime() const { return m_updateTime; }
    qint64 creatorId() const { return m_creatorId; }
    qint64 updaterId() const { return m_updaterId; }
    int type() const { return m_type; }
    int autoTo() const { return m_autoTo; }
    int autoCc() const { return m_autoCc; }
    int autoBcc() const { return m_autoBcc; }

    void setSubject(const QString& v) { m_subject = v; }
    void setBodyText(const QString& v) { m_bodyText = v; }
    void setCc(const QString& v) { m_cc = v; }
    void setBcc(const QString& v) { m_bcc = v; }
    void setReplyTo(const QString& v) { m_replyTo = v; }
    void setToOverride(const QString& v) { m_toOverride = v; }
    void setType(int v) { m_type = v; }
    void setAutoTo(int v) { m_autoTo = v; }
    void setAutoCc(int v) { m_autoCc = v; }
    void setAutoBcc(int v) { m_autoBcc = v; }

signals:
    void aboutToBeDeleted();
    void aboutToBeUpdated();
    void updated();

private:
    QString m_subject;
    QString m_bodyText;
    QString m_cc;
    QString m_bcc;
    QString m_replyTo;
    QString m_toOverride;
    QDateTime m_creationTime;
    QDateTime m_updateTime;
    qint64 m_creatorId = 0;
    qint64 m_updaterId = 0;
    int m_type = -1;
    int m_autoTo = 0;
    int m_autoCc = 0;
    int m_autoBcc = 0;
    CKsModel* m_model = nullptr;
};

// Whether the publication URL in a plain-text body stands apart from the
// surrounding text, so that mail readers turn it into a link.
bool isPublishUrlDelimited(const CKsMessage& message);

// The messages of a model, an action or the cache. In append mode every listed
// message is added anew and nothing is removed.
class CKsMessageMap : public CKsObjectsMap<CKsMessage>
{
public:
    CKsMessageMap() : CKsObjectsMap<CKsMessage>(QStringLiteral("Id")) {}

    void update(const CSAXElement& list) override;

    bool appendMode() const { return m_appendMode; }
    void setAppendMode(bool on) { m_appendMode = on; }

    QList<CKsMessage*> messagesOfType(int type) const;
    // New copies, owned by the caller, by name without regard to case.
    QList<CKsMessage*> sortedCopies() const;

private:
    bool m_appendMode = false;
};

} // namespace KS
