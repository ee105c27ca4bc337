/*
 * Keeps text as a QString until it is built; a change made after that needs another build to show.
 */
#pragma once

#include "answer/mail/mime_part.h"

// A text/plain part in UTF-8, 8bit.
class MimeText : public MimePart
{
    Q_OBJECT
public:
    explicit MimeText(const QString& text = QString());

    void setText(const QString& text) { m_text = text; }
    const QString& getText() const { return m_text; }

    void build() override;

protected:
    QString m_text;
};

// The same as text/html.
class MimeHtml : public MimeText
{
    Q_OBJECT
public:
    explicit MimeHtml(const QString& html = QString());

    // Writes the same field as setText, so the later call wins.
    void setHtml(const QString& html) { m_text = html; }
    const QString& getHtml() const { return m_text; }
};
