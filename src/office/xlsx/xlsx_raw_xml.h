#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>

namespace KS {

class ChunkedDeflater;

// Markup appended as bytes to the end of a part, for the long runs of cells and
// strings where the XML writer's per-call cost would dominate. What it writes is
// what CXmlWriter writes for the same content, byte for byte.
class RawXmlBuffer
{
public:
    // Appends to `target` from its current end; `expected` sizes it once.
    RawXmlBuffer(QByteArray& target, qint64 expected);
    // Hands its bytes to `sink` whenever `bufferSize` of them are made, so a
    // long part never lies whole in memory; `target` is scratch space.
    RawXmlBuffer(QByteArray& target, ChunkedDeflater* sink, int bufferSize = 256 * 1024);
    ~RawXmlBuffer() { finish(); }
    RawXmlBuffer(const RawXmlBuffer&) = delete;
    RawXmlBuffer& operator=(const RawXmlBuffer&) = delete;

    // Cuts the target to what was written, or hands the rest to the sink.
    void finish();

    template <int N> void append(const char (&literal)[N]) { append(literal, N - 1); }
    void append(const char* bytes, int n)
    {
        std::memcpy(room(n), bytes, size_t(n));
        m_size += n;
    }
    void appendInt(qint64 value);
    // "A1", "XFD1048576".
    void appendCellReference(int column, int row);
    // ASCII text as it is (numbers, names of the writer's own).
    void appendAscii(const QString& text);
    // Character data as CXmlWriter writes it: markup characters as entities,
    // TAB, LF and CR as character references, in UTF-8.
    void appendText(const QString& text);

private:
    char* room(qint64 n)
    {
        if (m_size + n > m_capacity)
            grow(n);
        return m_data + m_size;
    }
    void grow(qint64 n);
    void appendPiece(const QChar* text, int n);

    QByteArray& m_target;
    ChunkedDeflater* m_sink = nullptr;
    char* m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_capacity = 0;
    bool m_finished = false;
};

} // namespace KS
