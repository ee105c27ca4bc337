/*
 * Appends markup to a byte array through a bare pointer, with no XML writer in between. The array
 * is kept longer than its content and m_size counts the bytes that are real, so the target is not
 * a usable document until finish has run. Appends get their space from room, which calls grow when
 * the capacity runs out; grow either enlarges the array or, where a sink is set, hands the bytes
 * over and starts again at the front.
 */
#include "office/xlsx/xlsx_raw_xml.h"

#include "office/xlsx/parallel_deflate.h"

#include <limits>

namespace KS {

namespace {

// Characters XML 1.0 cannot carry: the stream writer leaves them out (and
// flags an error nobody reads), and so does this buffer.
bool isRefused(ushort c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
}

} // namespace

// With 100 bytes in the target and 1000 expected, the array becomes 4196 long, since at least 4096
// are added, and writing starts at byte 100.
RawXmlBuffer::RawXmlBuffer(QByteArray& target, qint64 expected) : m_target(target)
{
    m_size = target.size();
    const qint64 capacity =
        qMin<qint64>(m_size + qMax<qint64>(expected, 4096), std::numeric_limits<int>::max() - 64);
    m_target.resize(int(capacity));
    m_data = m_target.data();
    m_capacity = m_target.size();
}

RawXmlBuffer::RawXmlBuffer(QByteArray& target, ChunkedDeflater* sink, int bufferSize)
    : m_target(target), m_sink(sink)
{
    // m_size stays 0 here, so whatever the target held is overwritten.
    m_target.resize(qMax(bufferSize, 4096));
    m_data = m_target.data();
    m_capacity = m_target.size();
}

void RawXmlBuffer::finish()
{
    // The destructor calls this again; the guard keeps it from resizing a target its owner went on
    // using after an explicit finish.
    if (m_finished)
        return;
    m_finished = true;
    if (m_sink) {
        m_sink->write(m_data, m_size);
        m_size = 0;
    }
    m_target.resize(int(m_size));
}

void RawXmlBuffer::grow(qint64 n)
{
    // With 262000 bytes in a 262144-byte buffer, a request for 600 sends the 262000 on and starts
    // over at 0; the array grows only for a piece longer than the whole buffer.
    if (m_sink && m_size > 0) {
        m_sink->write(m_data, m_size);
        m_size = 0;
        if (n <= m_capacity)
            return;
    }
    const qint64 limit = std::numeric_limits<int>::max() - 64;
    const qint64 capacity = qMin(limit, qMax(m_size + n, m_capacity + m_capacity / 2 + 65536));
    // A part past what a byte array holds cannot be written anyway.
    Q_ASSERT(m_size + n <= capacity);
    m_target.resize(int(capacity));
    // The resize may move the bytes, so a pointer got from room earlier is dead after this.
    m_data = m_target.data();
    m_capacity = m_target.size();
}

void RawXmlBuffer::appendInt(qint64 value)
{
    char digits[24];
    int at = int(sizeof digits);
    // Negating as unsigned also covers the lowest qint64, whose magnitude has no signed form.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        digits[--at] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[--at] = '-';
    append(digits + at, int(sizeof digits) - at);
}

void RawXmlBuffer::appendCellReference(int column, int row)
{
    char letters[8];
    int at = int(sizeof letters);
    while (column > 0 && at > 0) {
        // Columns count from 1 and there is no zero digit, hence the minus 1: 28 gives B, then 27
        // / 26 = 1 gives A, so "AB".
        letters[--at] = char('A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    append(letters + at, int(sizeof letters) - at);
    appendInt(row);
}

void RawXmlBuffer::appendAscii(const QString& text)
{
    const int n = text.size();
    // One byte per UTF-16 unit and no escaping: a unit above 0x7F or a markup character would
    // spoil the part.
    char* out = room(n);
    const QChar* in = text.constData();
    for (int i = 0; i < n; ++i)
        out[i] = char(in[i].unicode());
    m_size += n;
}

void RawXmlBuffer::appendText(const QString& text)
{
    // Pieces between TAB, LF and CR, as CXmlWriter hands them to the stream writer.
    const QChar* data = text.constData();
    const int n = text.size();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const ushort c = data[i].unicode();
        if (c != '\t' && c != '\n' && c != '\r')
            continue;
        appendPiece(data + start, i - start);
        if (c == '\t')
            append("&#9;");
        else if (c == '\n')
            append("&#10;");
        else
            append("&#13;");
        start = i + 1;
    }
    appendPiece(data + start, n - start);
}

void RawXmlBuffer::appendPiece(const QChar* text, int n)
{
    // At most 6 bytes ("&quot;") for one UTF-16 unit.
    char* const begin = room(qint64(n) * 6);
    // The worst case is reserved up front, so the loop writes unchecked; only the bytes really
    // made are added to m_size at the end.
    char* out = begin;
    for (int i = 0; i < n; ++i) {
        const uint c = text[i].unicode();
        if (isRefused(ushort(c)))
            continue;
        if (c < 0x80) {
            switch (c) {
            case '<':
                std::memcpy(out, "&lt;", 4);
                out += 4;
                break;
            case '>':
                std::memcpy(out, "&gt;", 4);
                out += 4;
                break;
            case '&':
                std::memcpy(out, "&amp;", 5);
                out += 5;
                break;
            case '"':
                std::memcpy(out, "&quot;", 6);
                out += 6;
                break;
            default:
                *out++ = char(c);
            }
            continue;
        }
        uint code = c;
        // D83D DE00 joins to 1F600 and goes out as F0 9F 98 80; the ++i below uses up the second
        // half.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(ushort(c), text[++i].unicode());
        } else if (QChar::isSurrogate(c)) {
            code = 0xFFFD; // a lone half of a pair has no UTF-8 form
        }
        if (code < 0x800) {
            *out++ = char(0xC0 | (code >> 6));
            *out++ = char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out++ = char(0xE0 | (code >> 12));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        } else {
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        }
    }
    m_size += out - begin;
}

} // namespace KS
