/*
 * Turns one body and its settings into text: header lines, a blank line, then the body in its
 * transfer encoding. Derived classes prepare their content or extra header lines and then call
 * this build. The result is kept, so a setter used after the first toString shows only after
 * another build.
 */
#include "answer/mail/mime_part.h"

#include "answer/mail/quoted_printable.h"

#include <QUrl>

MimePart::MimePart() = default;
MimePart::~MimePart() = default;

QString MimePart::toString()
{
    if (!m_prepared)
        build();
    return m_mimeString;
}

QString MimePart::nameParameter(const QString& parameter, const QString& value)
{
    // One character outside space to "~" sends the whole value to the second form: "é.txt" as name
    // gives name*=utf-8''%C3%A9.txt.
    bool ascii = true;
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        QString escaped = value;
        // Backslashes go first; otherwise those added before quotes would be doubled too.
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return parameter + QStringLiteral("=\"") + escaped + QLatin1Char('"');
    }
    // RFC 2231: only attribute characters stay as they are.
    return parameter + QStringLiteral("*=utf-8''") +
           QString::fromLatin1(
               QUrl::toPercentEncoding(value, QByteArray("!#$&+^`{}|~"), QByteArray("'*%()")));
}

void MimePart::build()
{
    m_mimeString.clear();
    m_mimeString += QStringLiteral("Content-Type: ") + m_contentType;
    if (!m_contentName.isEmpty())
        m_mimeString += QStringLiteral("; ") + nameParameter(QStringLiteral("name"), m_contentName);
    if (!m_charset.isEmpty())
        m_mimeString += QStringLiteral("; charset=") + m_charset;
    if (!m_boundary.isEmpty())
        m_mimeString += QStringLiteral("; boundary=") + m_boundary;
    m_mimeString += QStringLiteral("\r\n");

    // Indexed by ContentEncoding, so the order must follow the enum.
    static const char* const encodings[] = {"7bit", "8bit", "base64", "quoted-printable"};
    m_mimeString += QStringLiteral("Content-Transfer-Encoding: ") + QLatin1String(encodings[m_encoding]) +
                    QStringLiteral("\r\n");
    if (!m_contentId.isEmpty())
        m_mimeString += QStringLiteral("Content-ID: <") + m_contentId + QStringLiteral(">\r\n");
    // These lines must already end in CR LF, as addHeaderLine leaves them, because the next line
    // break is the blank line before the body.
    m_mimeString += m_header;
    m_mimeString += QStringLiteral("\r\n");

    switch (m_encoding) {
    case Enc7Bit:
        m_mimeString += QString::fromLatin1(m_content);
        break;
    case Enc8Bit: {
        // An 8bit body ends at its first NUL.
        const int nul = m_content.indexOf('\0');
        m_mimeString += QString::fromUtf8(nul < 0 ? m_content : m_content.left(nul));
        break;
    }
    case EncBase64:
        m_mimeString += m_formatter.format(QString::fromLatin1(m_content.toBase64()));
        break;
    case EncQuotedPrintable:
        m_mimeString += m_formatter.format(QuotedPrintable::encode(m_content), true);
        break;
    }
    m_mimeString += QStringLiteral("\r\n");
    m_prepared = true;
}
