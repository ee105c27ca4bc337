/*
 * Supplies file content to the base part builder, either read from disk at build time or taken
 * from memory. The attachment variant puts its disposition line into the header text before the
 * shared build writes that text out.
 */
#include "answer/mail/mime_file.h"

#include "core/file/file_helpers.h"

#include <QFile>
#include <QFileInfo>

MimeFile::MimeFile(QFile* file) : m_file(file)
{
    m_contentType = QStringLiteral("application/octet-stream");
    m_contentName = KS::safeBaseName(QFileInfo(file->fileName()).fileName());
    m_encoding = EncBase64;
}

MimeFile::MimeFile(const QByteArray& stream, const QString& fileName)
{
    m_contentType = QStringLiteral("application/octet-stream");
    m_contentName = KS::safeBaseName(QFileInfo(fileName).fileName());
    m_encoding = EncBase64;
    m_content = stream;
}

MimeFile::~MimeFile()
{
    delete m_file;
}

void MimeFile::build()
{
    // A part made from memory has no QFile and keeps the bytes its constructor was given.
    if (m_file) {
        // An unreadable file gives an empty body.
        m_content.clear();
        if (m_file->open(QIODevice::ReadOnly)) {
            m_content = m_file->readAll();
            m_file->close();
        }
    }
    MimePart::build();
}

void MimeAttachment::build()
{
    m_header += QStringLiteral("Content-disposition: attachment; ") +
                nameParameter(QStringLiteral("filename"), m_contentName) + QStringLiteral("\r\n");
    MimeFile::build();
}
