/*
 * Fills in the parameters of commands on replies, questionnaires, campaigns and the user's own
 * account, and reads two of their replies. Each prepareParams() clears the list before adding to
 * it, so a command that is used again does not send its old parameters too. Parameters are
 * positional, so the order of the add calls is part of the request. Structured data goes as one
 * XML document built by a lambda that writes inside the root element. The two readers check isOk()
 * before they touch the reply text.
 */
#include "protocol/commands/answer_commands.h"

#include "core/settings/settings.h"
#include "core/xml/server_vocabulary.h"
#include "protocol/command/reply_reader.h"

#include <QBuffer>
#include <QRegularExpression>

namespace KS {

CKsCommandValidationAnswer::CKsCommandValidationAnswer(qint64 replyId)
{
    setId(replyId);
}

void CKsCommandValidationAnswer::prepareParams()
{
    clearParams();
    addParam(id());
    addDocument(
        writeRootDocument([this](CXmlWriter& w) { w.writeTextElement(XmlName::Comment, m_comment); }));
}

// Only the pointers are stored. The ids and the comment are read when prepareParams() runs, so
// changes made to them before that are sent too.
CKsCommandManyValidationStatus::CKsCommandManyValidationStatus(qint8 status, const std::vector<qint64>* ids,
                                                               const QString* comment)
    : m_status(status), m_ids(ids), m_comment(comment)
{
}

// A null comment pointer is written as an empty Comment element. The List element is written even
// when the id pointer is null or the vector is empty, so the document keeps the same shape.
void CKsCommandManyValidationStatus::prepareParams()
{
    clearParams();
    addDocument(writeRootDocument([this](CXmlWriter& w) {
        w.writeTextElement(XmlName::Status, QString::number(m_status));
        w.writeTextElement(XmlName::Comment, m_comment ? *m_comment : QString());
        w.writeStartElement(XmlName::List);
        if (m_ids) {
            for (qint64 id : *m_ids)
                w.writeTextElement(XmlName::Item, QString::number(id));
        }
        w.writeEndElement();
    }));
}

CKsCommandCloseQst::CKsCommandCloseQst(qint64 questionnaireId, bool withAnswers) : m_withAnswers(withAnswers)
{
    setId(questionnaireId);
}

void CKsCommandCloseQst::prepareParams()
{
    clearParams();
    addParam(id());
    addFlag(m_withAnswers);
}

CKsCommandReopenCampaign::CKsCommandReopenCampaign(qint64 modelId, const QDate& statementDate,
                                                   bool restitution)
    : m_modelId(modelId), m_statementDate(statementDate), m_restitution(restitution)
{
}

// The date goes in ISO form, so 31 March 2024 is sent as 2024-03-31; an invalid date gives an
// empty parameter.
void CKsCommandReopenCampaign::prepareParams()
{
    clearParams();
    addParam(m_modelId);
    addParam(m_statementDate.toString(Qt::ISODate));
    addFlag(m_restitution);
}

// The reply "1<tab>0<tab>42<tab>2024-03-31" gives true, false, 42 and that date. value() returns
// an empty string past the end of the list, where at() would assert. After a failed command number
// stays -1, while a successful reply that lacks the field gives 0.
UserInEntity userIsInEntity(const CKsCommandUserIsInEntity& command)
{
    UserInEntity result;
    if (!command.isOk())
        return result;
    const QStringList f = command.responseText().split(QLatin1Char('\t'), Qt::KeepEmptyParts);
    result.first = f.value(0).toInt() != 0;
    result.second = f.value(1).toInt() != 0;
    result.number = f.value(2).toLongLong();
    result.date = QDate::fromString(f.value(3), Qt::ISODate);
    return result;
}

CKsCommandUserPasswordChange::CKsCommandUserPasswordChange(const QString& oldPassword,
                                                           const QString& newPassword)
    : m_oldPassword(oldPassword), m_newPassword(newPassword)
{
}

void CKsCommandUserPasswordChange::prepareParams()
{
    clearParams();
    // The cipher output starts with its 16-byte IV; each half travels in Base64.
    for (const QString* password : {&m_oldPassword, &m_newPassword}) {
        // The loop adds four parameters in a fixed order: cipher text and then IV of the old
        // password, followed by the same pair for the new one.
        const QByteArray sealed = encryptSettingString(*password);
        addParam(QString::fromLatin1(sealed.mid(16).toBase64()));
        addParam(QString::fromLatin1(sealed.left(16).toBase64()));
    }
}

void CKsCommandUserEmailChange::prepareParams()
{
    clearParams();
    addParam(m_email);
}

void CKsCommandUserEmailNotificationsUpdate::prepareParams()
{
    clearParams();
    addFlag(m_enabled);
}

// The picture is encoded as JPEG in memory, with no temporary file, and sent as Base64 text. JPEG
// has no alpha channel, so transparency is not kept.
void CKsCommandUploadPicture::prepareParams()
{
    clearParams();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    m_picture.save(&buffer, "JPG");
    addParam(QString::fromLatin1(bytes.toBase64()));
}

void CKsCommandModelChangeProject::prepareParams()
{
    clearParams();
    addParam(m_modelId);
    addParam(m_projectId);
}

void KSCommandViewTableData::prepareParams()
{
    // A reused command must not show the total of its previous reply.
    m_totalLines = 0;
    clearParams();
    addParam(m_lineCount);
    addParam(m_tableName);
}

CKsCommandGetCompartmentSQL::CKsCommandGetCompartmentSQL(qint64 modelId, const QString& mo, const QString& pb,
                                                         const QString& tr)
    : m_modelId(modelId), m_mo(mo), m_pb(pb), m_tr(tr)
{
}

void CKsCommandGetCompartmentSQL::prepareParams()
{
    clearParams();
    addDocument(writeRootDocument([this](CXmlWriter& w) {
        w.writeTextElement(XmlName::MId, QString::number(m_modelId));
        w.writeTextElement(XmlName::MO, m_mo);
        w.writeTextElement(XmlName::PB, m_pb);
        w.writeTextElement(XmlName::TR, m_tr);
    }));
}

void CKsCommandGetCompartmentSQL::Data::loadFromXml(const CSAXElement& root)
{
    lines.clear();
    QByteArray decoded = QByteArray::fromBase64(root.text.toUtf8());
    // Text ends at the first NUL byte, if there is one; without the cut, the NUL and what follows
    // it would end up in the last lines.
    const int nul = decoded.indexOf('\0');
    if (nul >= 0)
        decoded.truncate(nul);
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    // CR and LF each split, and empty parts are dropped, so "A\r\n\r\nB" gives the two lines A and
    // B. Blank lines of the script are therefore not kept.
    lines = QString::fromLatin1(decoded).split(lineEnd, Qt::SkipEmptyParts);
}

QString CKsCommandGetCompartmentSQL::script() const
{
    if (!isOk())
        return QString();
    Data data;
    // One leading field is cut before the document is read, unlike fileFromCommand(), which passes
    // 0.
    readReplyDocument(responseText(), &data, 1);
    return data.lines.join(QLatin1Char('\n'));
}

} // namespace KS
