#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class QTextDecoder;

namespace KS {

// A server reply's text, decoded from UTF-8 as its bytes arrive and ended at
// its first NUL, so that a reply is never held whole as bytes and as text at
// once. The text grows with what arrives, never with what a reply says it
// will send: a declared length only caps the growth, as the reply cap does.
class ReplyText
{
public:
    ReplyText();
    ~ReplyText();
    ReplyText(const ReplyText&) = delete;
    ReplyText& operator=(const ReplyText&) = delete;

    // Room is never made past this many characters (unless the text needs them).
    void setGrowthLimit(qint64 characters) { m_limit = characters; }
    void append(const char* data, qint64 size);
    // True once a NUL ended the text: what follows it is not kept.
    bool ended() const { return m_ended; }
    // The text, with any room it did not use given back; the object starts over.
    QString take();
    void clear();
    // Bytes the text holds room for; for the tests of its growth.
    qint64 reservedBytes() const { return qint64(m_text.capacity()) * qint64(sizeof(QChar)); }

private:
    void makeRoom(qint64 needed);

    QString m_text;
    std::unique_ptr<QTextDecoder> m_decoder;
    qint64 m_limit = -1;
    bool m_ended = false;
};

} // namespace KS
