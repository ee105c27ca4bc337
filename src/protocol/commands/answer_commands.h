#pragma once

#include "core/xml/sax_element.h"
#include "protocol/command/ks_command.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace KS {

// Validation or invalidation of one reply, with the validator's comment.
class CKsCommandValidationAnswer : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandValidationAnswer(qint64 replyId);
    void setComment(const QString& comment) { m_comment = comment; }
    const QString& comment() const { return m_comment; }
    void prepareParams() override;

private:
    QString m_comment;
};

class CKsCommandValidateAnswer : public CKsCommandValidationAnswer
{
    Q_OBJECT
public:
    using CKsCommandValidationAnswer::CKsCommandValidationAnswer;
    int code() const override { return 1041; }
};

class CKsCommandInvalidateAnswer : public CKsCommandValidationAnswer
{
    Q_OBJECT
public:
    using CKsCommandValidationAnswer::CKsCommandValidationAnswer;
    int code() const override { return 1042; }
};

// Sets one validation status on many replies at once.
class CKsCommandManyValidationStatus : public CKsCommand
{
    Q_OBJECT
public:
    // The ids and the comment are not owned and must outlive the call.
    CKsCommandManyValidationStatus(qint8 status, const std::vector<qint64>* ids, const QString* comment);
    int code() const override { return 1153; }
    void prepareParams() override;

private:
    qint8 m_status;
    const std::vector<qint64>* m_ids;
    const QString* m_comment;
};

class CKsCommandAcceptRefused : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandAcceptRefused(qint64 answerId) { setId(answerId); }
    int code() const override { return 1070; }
};

// Closes a sent questionnaire, alone or with its answers.
class CKsCommandCloseQst : public CKsCommandWithId
{
    Q_OBJECT
public:
    CKsCommandCloseQst(qint64 questionnaireId, bool withAnswers);
    int code() const override { return 1082; }
    void prepareParams() override;

private:
    bool m_withAnswers;
};

class CKsCommandOpenQst : public CKsCommandCloseQst
{
    Q_OBJECT
public:
    using CKsCommandCloseQst::CKsCommandCloseQst;
    int code() const override { return 1151; }
};

// Runs a polling at once; the reply is the polling's number.
class CKsCommandDoPolling : public CKsCommand
{
    Q_OBJECT
public:
    CKsCommandDoPolling() = default;
    int code() const override { return 1046; }
};

class CKsCommandReopenCampaign : public CKsCommand
{
    Q_OBJECT
public:
    CKsCommandReopenCampaign(qint64 modelId, const QDate& statementDate, bool restitution);
    int code() const override { return 1071; }
    void prepareParams() override;

private:
    qint64 m_modelId;
    QDate m_statementDate;
    bool m_restitution;
};

class CKsCommandMarkAsReadAllNotifications : public CKsCommand
{
    Q_OBJECT
public:
    CKsCommandMarkAsReadAllNotifications() = default;
    int code() const override { return 1109; }
};

class CKsCommandMarkAsReadNotification : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandMarkAsReadNotification(qint64 notificationId) { setId(notificationId); }
    int code() const override { return 1110; }
};

class CKsCommandMarkAsReadSentRestitution : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandMarkAsReadSentRestitution(qint64 restitutionId) { setId(restitutionId); }
    int code() const override { return 1134; }
};

// Whether the user belongs to an entity; read with userIsInEntity().
class CKsCommandUserIsInEntity : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandUserIsInEntity(qint64 entityId) { setId(entityId); }
    int code() const override { return 1121; }
};

// The four values of a CKsCommandUserIsInEntity reply.
struct UserInEntity
{
    bool first = false;
    bool second = false;
    qint64 number = -1;
    QDate date;
};
// Missing trailing fields of a successful reply read as false, 0 and the null date.
UserInEntity userIsInEntity(const CKsCommandUserIsInEntity& command);

class CKsCommandUserListInEntity : public CKsCommandWithId
{
    Q_OBJECT
public:
    explicit CKsCommandUserListInEntity(qint64 entityId) { setId(entityId); }
    int code() const override { return 1141; }
};

class CKsCommandGetPasswordPolicy : public CKsCommand
{
    Q_OBJECT
public:
    CKsCommandGetPasswordPolicy() = default;
    int code() const override { return 1105; }
};

// Changes the logged-in user's password; both passwords travel enciphered.
class CKsCommandUserPasswordChange : public CKsCommand
{
    Q_OBJECT
public:
    CKsCommandUserPasswordChange(const QString& oldPassword, const QString& newPassword);
    int code() const override { return 1101; }
    void prepareParams() override;

private:
    QString m_oldPassword;
    QString m_newPassword;
};

class CKsCommandUserEmailChange : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandUserEmailChange(const QString& email) : m_email(email) {}
    int code() const override { return 1138; }
    void prepareParams() override;

private:
    QString m_email;
};

class CKsCommandUserEmailNotificationsUpdate : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandUserEmailNotificationsUpdate(bool enabled) : m_enabled(enabled) {}
    int code() const override { return 1140; }
    void prepareParams() override;

private:
    bool m_enabled;
};

class CKsCommandUploadPicture : public CKsCommand
{
    Q_OBJECT
public:
    explicit CKsCommandUploadPicture(const QImage& picture) : m_picture(picture) {}
    int code() const override { return 1129; }
    void prepareParams() override;

private:
    QImage m_picture;
};

class CKsCommandModelChangeProject : public CKsCommand
{
    Q_OBJECT
public:
    CKsCommandModelChangeProject(qint64 modelId, qint64 projectId)
        : m_modelId(modelId), m_projectId(projectId)
    {
    }
    int code() const override { return 1139; }
    void prepareParams() override;

private:
    qint64 m_modelId;
    qint64 m_projectId;
};

// Rows of a client-database table; the reply's leading field is the total row count.
class KSCommandViewTableData : public CKsCommand
{
    Q_OBJECT
public:
    KSCommandViewTableData(const QString& tableName, int lineCount)
        : m_tableName(tableName), m_lineCount(lineCount)
    {
    }
    int code() const override { return 1049; }
    void prepareParams() override;
    int totalLines() const { return m_totalLines; }
    void setTotalLines(int total) { m_totalLines = total; }

private:
    QString m_tableName;
    int m_lineCount;
    int m_totalLines = 0;
};

// The SQL script of a compartment.
class CKsCommandGetCompartmentSQL : public CKsCommand
{
    Q_OBJECT
public:
    struct Data
    {
        QStringList lines;
        void loadFromXml(const CSAXElement& root);
    };

    CKsCommandGetCompartmentSQL(qint64 modelId, const QString& mo, const QString& pb, const QString& tr);
    int code() const override { return 1048; }
    void prepareParams() override;
    // The script's lines joined by LF; a null string when the command failed.
    QString script() const;

private:
    qint64 m_modelId;
    QString m_mo;
    QString m_pb;
    QString m_tr;
};

} // namespace KS
