#include "core/image/picture_header.h"

#include <limits>

namespace KS {

namespace {

// A byte view that answers 0 past its end, so that a short header reads as an
// empty size instead of out of bounds.
class Bytes
{
public:
    explicit Bytes(const QByteArray& bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}

    qint64 size() const { return m_size; }
    bool has(qint64 pos, qint64 count) const { return pos >= 0 && count >= 0 && pos <= m_size - count; }
    quint8 u8(qint64 pos) const { return has(pos, 1) ? quint8(m_data[pos]) : 0; }
    quint32 be16(qint64 pos) const { return quint32(u8(pos)) << 8 | u8(pos + 1); }
    quint32 le16(qint64 pos) const { return quint32(u8(pos + 1)) << 8 | u8(pos); }
    quint32 be32(qint64 pos) const { return be16(pos) << 16 | be16(pos + 2); }
    quint32 le32(qint64 pos) const { return le16(pos + 2) << 16 | le16(pos); }

private:
    const char* m_data;
    qint64 m_size;
};

// A size the decoder can hold in a QSize; empty when either side is not positive.
QSize sizeOf(qint64 width, qint64 height)
{
    constexpr qint64 most = std::numeric_limits<int>::max();
    if (width <= 0 || height <= 0)
        return QSize();
    return QSize(int(qMin(width, most)), int(qMin(height, most)));
}

QSize pngSize(const Bytes& b)
{
    // The first chunk must be the image header.
    if (!b.has(8, 16) || b.be32(8) != 13 || b.be32(12) != 0x49484452u) // "IHDR"
        return QSize();
    return sizeOf(b.be32(16), b.be32(20));
}

// Walks the markers up to the end of the image: the first frame header gives the
// size, and every start of scan counts. Entropy-coded data is passed over byte
// by byte: inside it 0xFF is followed by 0x00 (a stuffed byte) or a restart
// marker, and anything else after 0xFF is the next marker. Only the segments a
// decoder skips by their length are skipped so, so that no start of scan it
// finds is passed over.
QSize jpegSize(const Bytes& b, int* scans)
{
    QSize size;
    qint64 pos = 2;
    while (pos < b.size()) {
        if (b.u8(pos) != 0xff) {
            ++pos;
            continue;
        }
        while (pos < b.size() && b.u8(pos) == 0xff) // fill bytes
            ++pos;
        if (pos >= b.size())
            break;
        const quint8 marker = b.u8(pos++);
        // No length: stuffing, TEM, reserved codes (which a decoder skips
        // over byte by byte while it looks for a restart), restarts and SOI.
        if (marker < 0xc0 || (marker >= 0xd0 && marker <= 0xd8))
            continue;
        if (marker == 0xd9)
            break; // end of image: a decoder stops here
        if (!b.has(pos, 2))
            break;
        const qint64 length = b.be16(pos);
        if (length < 2)
            return QSize(); // a decoder refuses it, and it would not move on
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame && !size.isValid()) {
            // Precision, then height (0 when a later DNL gives it), then width.
            size = sizeOf(b.be16(pos + 5), b.be16(pos + 3));
            if (!size.isValid())
                return QSize();
        }
        if (marker == 0xda)
            ++*scans;
        pos += length;
    }
    return size;
}

// Skips a run of data sub-blocks; the position after its terminator, or past
// the end when the bytes stop first.
qint64 skipSubBlocks(const Bytes& b, qint64 pos)
{
    while (pos < b.size()) {
        const quint8 length = b.u8(pos++);
        if (length == 0)
            return pos;
        pos += length;
    }
    return b.size() + 1;
}

// The decoder allocates the logical screen, or the first image's extent when
// the screen is empty, and draws each image into it: the largest of all.
QSize gifSize(const Bytes& b)
{
    if (!b.has(0, 13))
        return QSize();
    qint64 width = b.le16(6);
    qint64 height = b.le16(8);
    const quint8 flags = b.u8(10);
    qint64 pos = 13;
    if (flags & 0x80)
        pos += 3 * (qint64(1) << ((flags & 7) + 1));
    int images = 0;
    while (pos < b.size()) {
        const quint8 introducer = b.u8(pos++);
        if (introducer == 0x2c) {
            if (!b.has(pos, 9))
                break;
            width = qMax(width, qint64(b.le16(pos)) + b.le16(pos + 4));
            height = qMax(height, qint64(b.le16(pos + 2)) + b.le16(pos + 6));
            ++images;
            const quint8 local = b.u8(pos + 8);
            pos += 9;
            if (local & 0x80)
                pos += 3 * (qint64(1) << ((local & 7) + 1));
            pos = skipSubBlocks(b, pos + 1); // after the LZW code size
        } else if (introducer == 0x21) {
            pos = skipSubBlocks(b, pos + 1); // after the label
        } else {
            break; // the trailer, or bytes the decoder stops at
        }
    }
    return images > 0 ? sizeOf(width, height) : QSize();
}

// The decoder reads 32-bit sides for the Windows and OS/2 2 headers and 16-bit
// ones for any other; a negative height is a picture stored top down.
QSize bmpSize(const Bytes& b)
{
    const quint32 headerSize = b.le32(14);
    if (headerSize == 40 || headerSize == 64 || headerSize == 108 || headerSize == 124) {
        if (!b.has(14, 12))
            return QSize();
        return sizeOf(qAbs(qint64(qint32(b.le32(18)))), qAbs(qint64(qint32(b.le32(22)))));
    }
    if (!b.has(14, 8))
        return QSize();
    return sizeOf(qAbs(qint64(qint16(b.le16(18)))), qAbs(qint64(qint16(b.le16(20)))));
}

} // namespace

PictureHeader readPictureHeader(const QByteArray& bytes)
{
    PictureHeader header;
    const Bytes b(bytes);
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        header.format = "png";
        header.size = pngSize(b);
    } else if (bytes.startsWith("\xff\xd8\xff")) {
        header.format = "jpeg";
        header.size = jpegSize(b, &header.scans);
    } else if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) {
        header.format = "gif";
        header.size = gifSize(b);
    } else if (bytes.startsWith("BM")) {
        header.format = "bmp";
        header.size = bmpSize(b);
    }
    return header;
}

} // namespace KS
