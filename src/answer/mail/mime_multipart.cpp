/*
 * Joins child parts into one body, each behind a boundary line, and lets the base build add the
 * header that names the boundary. The boundary is fixed at construction, so rebuilding keeps it.
 */
#include "answer/mail/mime_multipart.h"

#include <QCryptographicHash>

#include <random>

namespace {
// Indexed by MultiPartType, so the order must follow the enum.
const char* const kMultiPartTypes[] = {"multipart/mixed",    "multipart/digest", "multipart/alternative",
                                       "multipart/related",  "multipart/report", "multipart/signed",
                                       "multipart/encrypted"};

// The process-wide generator behind boundaries. It is never seeded, so a run
// that makes the same calls gets the same boundaries.
std::minstd_rand& boundaryGenerator()
{
    static std::minstd_rand generator;
    return generator;
}
} // namespace

MimeMultiPart::MimeMultiPart(MultiPartType type) : m_type(type)
{
    m_contentType = QLatin1String(kMultiPartTypes[type]);
    m_encoding = Enc8Bit;
    const char byte = char(boundaryGenerator()() & 0xFF);
    m_boundary =
        QString::fromLatin1(QCryptographicHash::hash(QByteArray(1, byte), QCryptographicHash::Md5).toHex());
}

void MimeMultiPart::setMimeType(MultiPartType type)
{
    m_type = type;
    m_contentType = QLatin1String(kMultiPartTypes[type]);
}

void MimeMultiPart::build()
{
    m_content.clear();
    const QByteArray boundary = m_boundary.toUtf8();
    for (MimePart* part : qAsConst(m_parts)) {
        m_content += "--" + boundary + "\r\n";
        // An explicit build picks up changes to the part; toString alone would return text built
        // earlier.
        part->build();
        m_content += part->toString().toUtf8();
    }
    // The two extra dashes close the body. Without parts this is the only line.
    m_content += "--" + boundary + "--\r\n";
    MimePart::build();
}
