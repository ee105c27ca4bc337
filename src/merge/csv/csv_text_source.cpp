#include "merge/csv/csv_text_source.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace KS {

namespace {
constexpr int kUtf8Mib = 106;

// Past the ASCII bytes at the start of [p, end).
const uchar* skipCsvAscii(const uchar* p, const uchar* end)
{
#if defined(__SSE2__)
    while (end - p >= 16) {
        const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        if (high != 0)
            return p + __builtin_ctz(unsigned(high));
        p += 16;
    }
#endif
    while (p < end && *p < 0x80)
        ++p;
    return p;
}

// Short texts are the rule: checked in two overlapping words.
bool isCsvAscii(const char* data, int size)
{
    if (size >= 8 && size <= 16) {
        quint64 head;
        quint64 tail;
        memcpy(&head, data, 8);
        memcpy(&tail, data + size - 8, 8);
        return ((head | tail) & 0x8080808080808080ULL) == 0;
    }
    if (size >= 4 && size < 8) {
        quint32 head;
        quint32 tail;
        memcpy(&head, data, 4);
        memcpy(&tail, data + size - 4, 4);
        return ((head | tail) & 0x80808080U) == 0;
    }
    const auto* p = reinterpret_cast<const uchar*>(data);
    return skipCsvAscii(p, p + size) == p + size;
}

bool isCsvContinuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

// UTF-8 of UTF-16 text; a lone surrogate keeps its own three-byte form, so
// the text decodes back unit for unit.
char* encodeCsvText(const QChar* text, int size, char* out, bool dropCarriageReturns)
{
    for (int i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            if (u != '\r' || !dropCarriageReturns)
                *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(u, text[++i].unicode());
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
    }
    return out;
}
} // namespace

int csvTextUnits(const char* data, int size)
{
    // Every byte but a continuation starts one unit; four-byte sequences make two.
    const auto* p = reinterpret_cast<const uchar*>(data);
    const uchar* const end = p + size;
    int units = size;
    while ((p = skipCsvAscii(p, end)) < end) {
        const uchar b = *p++;
        if (isCsvContinuation(b))
            --units;
        else if (b >= 0xF0)
            ++units;
    }
    return units;
}

void decodeCsvText(const char* data, int size, char16_t* out)
{
    const auto* p = reinterpret_cast<const uchar*>(data);
    const uchar* const end = p + size;
    while (p < end) {
        const uchar b = *p;
        if (b < 0x80) {
            *out++ = b;
            ++p;
        } else if (b < 0xE0) {
            *out++ = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (b < 0xF0) {
            *out++ = char16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else {
            const char32_t c =
                ((b & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
            p += 4;
        }
    }
}

QString CsvField::toString() const
{
    if (isCsvAscii(data, size))
        return QString::fromLatin1(data, size);
    QString text(csvTextUnits(data, size), Qt::Uninitialized);
    decodeCsvText(data, size, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

CsvTextSource::CsvTextSource(QIODevice* device, int pieceBytes) : m_device(device), m_pieceBytes(pieceBytes)
{
}

bool CsvTextSource::next(const char*& data, int& size)
{
    while (m_outPos >= m_outSize) {
        if (!readBlock())
            return false;
    }
    size = m_outSize - m_outPos;
    if (m_pieceBytes > 0)
        size = std::min(size, m_pieceBytes);
    data = m_out.get() + m_outPos;
    m_outPos += size;
    return true;
}

void CsvTextSource::ensureOutput(size_t bytes, size_t kept)
{
    if (m_outCapacity >= bytes)
        return;
    const size_t capacity = std::max(bytes, 2 * m_outCapacity);
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (kept > 0)
        memcpy(grown.get(), m_out.get(), kept);
    m_out = std::move(grown);
    m_outCapacity = capacity;
}

// Whole, valid UTF-8 that the codec would decode to the same characters
// whatever came before: no sequence cut at either end, and no byte-order
// mark that the codec would drop.
bool CsvTextSource::isPlainSegment(const char* data, int size, bool& nonAscii) const
{
    const auto* p = reinterpret_cast<const uchar*>(data);
    const uchar* const end = p + size;
    if (m_state.remainingChars != 0)
        return false;
    if (!(m_state.flags & QTextCodec::IgnoreHeader) && size >= 3 && p[0] == 0xEF && p[1] == 0xBB &&
        p[2] == 0xBF)
        return false;
    while ((p = skipCsvAscii(p, end)) < end) {
        nonAscii = true;
        const uchar b = *p;
        int length = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (b < 0xC2) {
            return false;
        } else if (b < 0xE0) {
            length = 2;
            c = b & 0x1F;
            least = 0x80;
        } else if (b < 0xF0) {
            length = 3;
            c = b & 0x0F;
            least = 0x800;
        } else if (b < 0xF5) {
            length = 4;
            c = b & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if (!isCsvContinuation(p[i]))
                return false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

bool CsvTextSource::readBlock()
{
    m_outSize = 0;
    m_outPos = 0;
    if (m_atEnd || !m_device)
        return false;
    // Whole pieces of the stream, no more than the device holds.
    qint64 request = kReadBytes;
    if (!m_device->isSequential()) {
        const qint64 left = m_device->bytesAvailable();
        request =
            std::max<qint64>(kSegmentBytes, std::min<qint64>(request, (left + kSegmentBytes - 1) /
                                                                          kSegmentBytes * kSegmentBytes));
    }
    ensureOutput(size_t(request), 0);
    // Like the stream, read the raw bytes and drop carriage returns of a
    // text-mode device from the decoded text.
    const bool textMode = m_device->isTextModeEnabled();
    if (textMode)
        m_device->setTextModeEnabled(false);
    const qint64 got = m_device->read(m_out.get(), request);
    if (textMode)
        m_device->setTextModeEnabled(true);
    if (got <= 0) {
        m_atEnd = true;
        return false;
    }
    const int size = int(got);
    if (!m_started) {
        m_started = true;
        QTextCodec* utf8 = QTextCodec::codecForMib(kUtf8Mib);
        m_codec = QTextCodec::codecForUtfText(
            QByteArray::fromRawData(m_out.get(), std::min(size, kSegmentBytes)), utf8);
        m_utf8 = m_codec->mibEnum() == kUtf8Mib;
    }
    // The bytes are read in place; from the first segment that needs the
    // codec on, the rest moves aside, since its text may take more bytes.
    const char* in = m_out.get();
    int inBase = 0;
    int written = 0;
    for (int at = 0; at < size; at += kSegmentBytes) {
        const int n = std::min(kSegmentBytes, size - at);
        bool nonAscii = false;
        if (m_utf8 && !textMode && isPlainSegment(in + (at - inBase), n, nonAscii)) {
            if (in != m_out.get())
                memcpy(m_out.get() + written, in + (at - inBase), size_t(n));
            written += n;
            // The codec takes its first character here, so a byte-order
            // mark further on is text, unless every byte went by sixteen at
            // a time as plain ASCII.
            if (nonAscii || n % 16 != 0)
                m_state.flags |= QTextCodec::IgnoreHeader;
            continue;
        }
        if (in == m_out.get()) {
            m_raw.assign(m_out.get() + at, m_out.get() + size);
            in = m_raw.data();
            inBase = at;
        }
        const QString text = m_codec->toUnicode(in + (at - inBase), n, &m_state);
        ensureOutput(size_t(written) + 3 * size_t(text.size()), size_t(written));
        char* const out = m_out.get() + written;
        written += int(encodeCsvText(text.constData(), text.size(), out, textMode) - out);
    }
    m_outSize = written;
    return true;
}

} // namespace KS
