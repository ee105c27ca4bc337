#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace KS {

// A server reply's text, ended at its first NUL. Its bytes are kept as they
// arrive, in blocks, and become text only once the reply is whole: a reply
// refused on the way (too large, endless, timed out) never costs more than the
// bytes it sent, and a whole one is decoded block by block, each block given
// back as soon as it is text, so that it is never held whole as bytes and as
// text at once. Room grows with what arrives, never with what a reply says it
// will send: a declared length only caps the growth, as the reply cap does.
class ReplyText
{
public:
    ReplyText();
    ~ReplyText();
    ReplyText(const ReplyText&) = delete;
    ReplyText& operator=(const ReplyText&) = delete;

    // Room is never made past this many bytes (unless the reply needs them).
    void setGrowthLimit(qint64 bytes) { m_limit = bytes; }
    void append(const char* data, qint64 size);
    // True once a NUL ended the text: what follows it is not kept.
    bool ended() const { return m_ended; }
    // The text, decoded from UTF-8 exactly as QString::fromUtf8 decodes the
    // whole bytes, and held at its size; the object starts over.
    QString take();
    void clear();
    // Bytes of room held for the reply; for the tests of its growth.
    qint64 reservedBytes() const { return m_reserved; }

private:
    // Page-aligned, so that every page of a block can go back to the system.
    struct Block
    {
        char* data = nullptr;
        qint64 size = 0;
        qint64 room = 0;
    };
    void addBlock(qint64 needed);

    std::vector<Block> m_blocks;
    qint64 m_held = 0;
    qint64 m_reserved = 0;
    qint64 m_limit = -1;
    bool m_ended = false;
};

} // namespace KS
