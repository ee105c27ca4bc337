#pragma once

#include "answer/mail/mime_part.h"

class QFile;

// A file sent as application/octet-stream in Base64. Owns its QFile.
class MimeFile : public MimePart
{
    Q_OBJECT
public:
    explicit MimeFile(QFile* file);
    MimeFile(const QByteArray& stream, const QString& fileName);
    ~MimeFile() override;

    void build() override;

protected:
    QFile* m_file = nullptr;
};

// A file part shown as an attachment.
class MimeAttachment : public MimeFile
{
    Q_OBJECT
public:
    explicit MimeAttachment(QFile* file) : MimeFile(file) {}
    MimeAttachment(const QByteArray& stream, const QString& fileName) : MimeFile(stream, fileName) {}

    void build() override;
};
