#pragma once

#include "answer/mail/mime_content_formatter.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// One part of an Internet message: its header lines and its encoded body.
class MimePart : public QObject
{
    Q_OBJECT
public:
    enum ContentEncoding
    {
        Enc7Bit = 0,
        Enc8Bit = 1,
        EncBase64 = 2,
        EncQuotedPrintable = 3
    };

    MimePart();
    ~MimePart() override;

    // The built text; built on the first call only.
    virtual QString toString();
    // Rebuilds the text.
    virtual void build();

    void setContent(const QByteArray& content) { m_content = content; }
    const QByteArray& content() const { return m_content; }
    void setContentId(const QString& id) { m_contentId = id; }
    const QString& contentId() const { return m_contentId; }
    void setContentName(const QString& name) { m_contentName = name; }
    const QString& contentName() const { return m_contentName; }
    void setContentType(const QString& type) { m_contentType = type; }
    const QString& contentType() const { return m_contentType; }
    void setCharset(const QString& charset) { m_charset = charset; }
    const QString& charset() const { return m_charset; }
    void setEncoding(ContentEncoding encoding) { m_encoding = encoding; }
    ContentEncoding encoding() const { return m_encoding; }
    void setHeader(const QString& header) { m_header = header; }
    const QString& header() const { return m_header; }
    void addHeaderLine(const QString& line) { m_header += line + QStringLiteral("\r\n"); }
    const QString& boundary() const { return m_boundary; }
    MimeContentFormatter& getContentFormatter() { return m_formatter; }

    // A header parameter holding a name: quoted with '"' and '\' escaped, or in
    // the RFC 2231 form when the name is not ASCII.
    static QString nameParameter(const QString& parameter, const QString& value);

protected:
    QString m_header;
    QByteArray m_content;
    QString m_contentId;
    QString m_contentName;
    QString m_contentType;
    QString m_charset;
    QString m_boundary;
    ContentEncoding m_encoding = Enc7Bit;
    QString m_mimeString;
    bool m_prepared = false;
    MimeContentFormatter m_formatter{76};
};
