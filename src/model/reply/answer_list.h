#pragma once

#include "protocol/object/ks_object.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

namespace KS {

class CKsCommand;

struct ReplyAxisColumn
{
    QString name;
    QString type;  // server type name, "System.Decimal" and the like
    int usage = 0; // flags; 4 marks a column of the replies table
};

struct ReplyAxisValue
{
    QString text;
    int usage = 0;
};

// One questionnaire sent to one recipient, with its answer if any.
struct ReplyRecord
{
    qint64 answerId = 0;
    qint64 userId = 0;
    QDateTime questionnaireSentDate;
    QDateTime answerSentDate;
    qint8 validationStatus = 0;
    QString validationComment;
    QDateTime validationTime;
    QString validator;
    QString email;
    qint64 questionnaireId = 0;
    bool questionnaireClosed = false;
    bool hasValidationRight = false;
    bool hasQuestionnaireViewRight = false;
    bool hasAnswerViewRight = false;
    bool hasAnswerViewRightForModif = false;
    bool hasQuestionnaireViewRightForModif = false;
    bool hasAcceptRefusedRight = false;
    bool hasRelanceRight = false;
    bool hasCloseQuestionnaireRight = false;
    std::vector<ReplyAxisValue> axisValues;
    qint8 refusalStatus = 0;
    QString effectiveAddress;
    QByteArray certificate;
    QString comment;
    QDateTime integrationDate;
    QString fileName;
};

// One follow-up message exchanged about a sent questionnaire.
class CKsChatItem : public CKsObject
{
public:
    explicit CKsChatItem(KsId id = 0) : CKsObject(id) {}
    // Items are read by read(); nothing to do here.
    void readXml(const CSAXElement&) override {}
    void read(const CSAXElement& element);

    qint64 conversationId = 0;
    qint64 fromUserId = 0;
    QDateTime sentDate;
    QString bodyText;
    qint64 questionnaireId = 0;
    bool hasQuestionnaireViewRightForModif = false;
    bool hasQuestionnaireViewRight = false;
    bool hasCloseQuestionnaireRight = false;
    int type = 0; // 1: follow-up message
    bool questionnaireClosed = false;
    QString fileName;
};

// One respondent entity with everything sent to it.
struct ReplyEntity
{
    QList<QString> axisValues;
    std::vector<ReplyRecord> records;
    qint8 validationStatus = 0;
    bool hasAnswers = false;
    std::vector<CKsChatItem> conversation;
};

// The replies of a publication, read from the list-replies reply.
class CKsAnswerList
{
public:
    CKsAnswerList() = default;
    // Reads the reply of a list-replies command (two leading fields, status tested).
    explicit CKsAnswerList(const CKsCommand& command);

    void load(const CSAXElement& root);
    void loadFromXml(const CSAXElement& root) { load(root); }

    std::vector<ReplyRecord> records;
    std::vector<ReplyEntity> entities;
    std::vector<ReplyAxisColumn> axisColumns;
    std::vector<ReplyAxisColumn> displayedAxisColumns;
};

// Reads a list-replies document (the leading fields dropped) as load() reads
// its element tree; false when it does not parse, leaving the target untouched
// unless the error came after the root's end.
// `used` tells which reader read it.
enum class AnswerListReader
{
    Scanner, // straight from the bytes
    Stream,  // Qt's stream reader, for a construct the scanner leaves to it
    Tree     // the element tree, for parts in another order
};
bool readReplyBytes(const QByteArray& bytes, CKsAnswerList* target, AnswerListReader* used = nullptr);
// The same without the scanner.
bool readReplyBytesStreamed(const QByteArray& bytes, CKsAnswerList* target, AnswerListReader* used = nullptr);

// Indexes into the entity's records, -1 when none is eligible. The latest: the
// latest answer that is not a draft, of equal dates the last one listed. The
// reference: the first validated answer listed, else the latest.
int latestReplyIndex(const ReplyEntity& entity);
int referenceReplyIndex(const ReplyEntity& entity);
// The same records; a default record when the entity has no eligible one.
ReplyRecord referenceReply(const ReplyEntity& entity);
ReplyRecord latestReply(const ReplyEntity& entity);
qint8 entityValidationStatus(const ReplyEntity& entity);
QDateTime lastIntegrationDate(const ReplyEntity& entity);
QDateTime lastIntegrationDateOf(const std::vector<ReplyRecord>& records);
QDateTime lastFollowUpDate(const std::vector<CKsChatItem>& conversation);
int entityIndexOfQuestionnaire(const std::vector<ReplyEntity>& entities, qint64 questionnaireId);

} // namespace KS
