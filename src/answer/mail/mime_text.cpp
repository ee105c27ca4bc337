/*
 * Converts the held text to UTF-8 at every build, which overwrites any bytes given through
 * setContent.
 */
#include "answer/mail/mime_text.h"

MimeText::MimeText(const QString& text) : m_text(text)
{
    m_contentType = QStringLiteral("text/plain");
    m_charset = QStringLiteral("utf-8");
    m_encoding = Enc8Bit;
}

void MimeText::build()
{
    m_content = m_text.toUtf8();
    MimePart::build();
}

MimeHtml::MimeHtml(const QString& html) : MimeText(html)
{
    m_contentType = QStringLiteral("text/html");
}
