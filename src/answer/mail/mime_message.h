/*
 * Gathers the pieces of a mail and turns them into text on demand. Setting them encodes and checks
 * nothing, so objects passed in by pointer must stay alive until the last use of the message.
 */
#pragma once

#include "answer/mail/email_address.h"
#include "answer/mail/mime_part.h"

#include <QList>
#include <QObject>

// An Internet message: sender, recipients, subject and one content part,
// written out by toString. Addresses and parts set from outside are not owned.
class MimeMessage : public QObject
{
    Q_OBJECT
public:
    enum RecipientType
    {
        To = 0,
        Cc = 1,
        Bcc = 2
    };

    explicit MimeMessage(bool createAutoMimeContent = true);
    ~MimeMessage() override;

    void setSender(EmailAddress* sender) { m_sender = sender; }
    void addRecipient(EmailAddress* recipient, int type = To);
    void addTo(EmailAddress* recipient) { addRecipient(recipient, To); }
    void addCc(EmailAddress* recipient) { addRecipient(recipient, Cc); }
    void addBcc(EmailAddress* recipient) { addRecipient(recipient, Bcc); }
    void setSubject(const QString& subject) { m_subject = subject; }
    void setContent(MimePart* content);
    // Does nothing when the content is null or not exactly a MimeMultiPart.
    void addPart(MimePart* part);
    void setHeaderEncoding(MimePart::ContentEncoding encoding) { m_headerEncoding = encoding; }

    const EmailAddress* getSender() const { return m_sender; }
    const QList<EmailAddress*>& getRecipients(int type = To) const;
    const QString& getSubject() const { return m_subject; }
    MimePart* getContent() const { return m_content; }
    QList<MimePart*> getParts() const;

    virtual QString toString();

private:
    QString encodedName(const QString& name) const;
    QString encodedSubject() const;
    QString addressList(const QList<EmailAddress*>& list) const;

    EmailAddress* m_sender = nullptr;
    QList<EmailAddress*> m_to;
    QList<EmailAddress*> m_cc;
    QList<EmailAddress*> m_bcc;
    QString m_subject;
    MimePart* m_content = nullptr;
    // True only while m_content is the multipart made by the constructor; it decides whether the
    // message deletes it.
    bool m_autoMimeContentCreated = false;
    // Applies to names and the subject; the body follows its part's own encoding. The 7bit and
    // 8bit values leave header text as it is.
    MimePart::ContentEncoding m_headerEncoding = MimePart::EncBase64;
};
