/*
 * Writes a mail's own header lines and then appends the text of its content part. Names and the
 * subject pass through the chosen header encoding on the way. Recipients are sorted into three
 * lists, and the sending code reads them back by type. The message deletes a content part only if
 * its constructor made it.
 */
#include "answer/mail/mime_message.h"

#include "answer/mail/mime_multipart.h"
#include "answer/mail/quoted_printable.h"

#include <QDateTime>
#include <QLocale>

MimeMessage::MimeMessage(bool createAutoMimeContent)
{
    if (createAutoMimeContent) {
        m_content = new MimeMultiPart;
        m_autoMimeContentCreated = true;
    }
}

MimeMessage::~MimeMessage()
{
    if (m_autoMimeContentCreated)
        delete m_content;
}

void MimeMessage::addRecipient(EmailAddress* recipient, int type)
{
    switch (type) {
    case To:
        m_to.append(recipient);
        break;
    case Cc:
        m_cc.append(recipient);
        break;
    case Bcc:
        m_bcc.append(recipient);
        break;
    default:
        break;
    }
}

void MimeMessage::setContent(MimePart* content)
{
    // Clearing the flag hands ownership rules over: the new content belongs to the caller, so the
    // destructor must not delete it.
    if (m_autoMimeContentCreated) {
        m_autoMimeContentCreated = false;
        delete m_content;
    }
    m_content = content;
}

void MimeMessage::addPart(MimePart* part)
{
    // Only a plain multipart takes parts.
    if (m_content && m_content->metaObject() == &MimeMultiPart::staticMetaObject)
        static_cast<MimeMultiPart*>(m_content)->addPart(part);
}

const QList<EmailAddress*>& MimeMessage::getRecipients(int type) const
{
    switch (type) {
    case Cc:
        return m_cc;
    case Bcc:
        return m_bcc;
    default:
        return m_to;
    }
}

QList<MimePart*> MimeMessage::getParts() const
{
    // The class must match exactly, so content of a derived multipart class comes back as one
    // single part. Without content the list holds one null pointer.
    if (m_content && m_content->metaObject() == &MimeMultiPart::staticMetaObject)
        return static_cast<MimeMultiPart*>(m_content)->getParts();
    QList<MimePart*> single;
    single.append(m_content);
    return single;
}

QString MimeMessage::encodedName(const QString& name) const
{
    // The result starts with the space that separates it from the header name or comma before it.
    // In Base64, "Zoë" becomes " =?utf-8?B?Wm/Dqw==?=".
    const QByteArray u = name.toUtf8();
    switch (m_headerEncoding) {
    case MimePart::EncBase64:
        return QStringLiteral(" =?utf-8?B?") + QString::fromLatin1(u.toBase64()) + QStringLiteral("?=");
    case MimePart::EncQuotedPrintable: {
        QString q = QuotedPrintable::encode(u);
        // This runs after encode, which escapes "=", so the "=3A" put in here is not escaped a
        // second time.
        q.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char(':'), QStringLiteral("=3A"));
        return QStringLiteral(" =?utf-8?Q?") + q + QStringLiteral("?=");
    }
    default:
        return QLatin1Char(' ') + name;
    }
}

QString MimeMessage::encodedSubject() const
{
    const QByteArray u = m_subject.toUtf8();
    switch (m_headerEncoding) {
    case MimePart::EncBase64:
        return QStringLiteral("=?utf-8?B?") + QString::fromLatin1(u.toBase64()) + QStringLiteral("?=");
    case MimePart::EncQuotedPrintable: {
        QString q = QuotedPrintable::encode(u);
        q.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char(':'), QStringLiteral("=3A"));
        return QStringLiteral("=?utf-8?Q?") + q + QStringLiteral("?=");
    }
    default:
        return m_subject;
    }
}

QString MimeMessage::addressList(const QList<EmailAddress*>& list) const
{
    QString out;
    for (int i = 0; i < list.size(); ++i) {
        // Each entry brings its own leading space, so a bare comma is enough: two nameless entries
        // a and b give " <a>, <b>".
        if (i > 0)
            out += QLatin1Char(',');
        const EmailAddress* a = list.at(i);
        if (!a->name().isEmpty())
            out += encodedName(a->name());
        out += QStringLiteral(" <") + a->address() + QLatin1Char('>');
    }
    return out;
}

QString MimeMessage::toString()
{
    QString mime;
    mime += QStringLiteral("From:");
    if (m_sender) {
        if (!m_sender->name().isEmpty())
            mime += encodedName(m_sender->name());
        mime += QStringLiteral(" <") + m_sender->address() + QLatin1Char('>');
    }
    mime += QStringLiteral("\r\n");
    mime += QStringLiteral("To:") + addressList(m_to) + QStringLiteral("\r\n");
    // Bcc recipients get no header line, which keeps them hidden from the others; they are reached
    // only through getRecipients.
    if (!m_cc.isEmpty())
        mime += QStringLiteral("Cc:") + addressList(m_cc) + QStringLiteral("\r\n");
    mime += QStringLiteral("Subject: ") + encodedSubject() + QStringLiteral("\r\n");
    mime += QStringLiteral("MIME-Version: 1.0\r\n");
    mime += QStringLiteral("Date: %1\r\n").arg(QDateTime::currentDateTime().toString(Qt::RFC2822Date));
    // The part's text begins with its own header lines, so they continue the ones above, and the
    // blank line that ends the whole header comes from the part. The part keeps its built text,
    // while the lines above are made anew on each call.
    if (m_content)
        mime += m_content->toString();
    return mime;
}
