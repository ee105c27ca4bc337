#pragma once

#include <QString>
#include <QTextCodec>

#include <memory>
#include <vector>

class QIODevice;

namespace KS {

// A run of text from a CSV table as UTF-8, where a three-byte sequence may
// also stand for a lone surrogate of the UTF-16 text it was decoded from.
struct CsvField
{
    const char* data = nullptr;
    int size = 0;

    QString toString() const;
};

// The number of UTF-16 code units of the text in data[0, size).
int csvTextUnits(const char* data, int size);
// Writes the UTF-16 code units of the text to out (csvTextUnits of them).
void decodeCsvText(const char* data, int size, char16_t* out);

// Reads a device as UTF-8 text, exactly as QTextStream with the UTF-8 codec
// and byte-order mark detection decodes it, but without building strings:
// the bytes of valid UTF-8, the usual case, pass through untouched. Any other
// stretch (invalid or cut sequences, another encoding chosen by its
// byte-order mark, a device in text mode) goes through QTextCodec with the
// state the stream would have, and its text comes back as UTF-8.
class CsvTextSource
{
public:
    // The stream reads and decodes its device in pieces of this size; where a
    // piece ends changes how a broken sequence decodes, so it is kept.
    static constexpr int kSegmentBytes = 16384;
    static constexpr int kReadBytes = 16 * kSegmentBytes;

    // pieceBytes bounds each piece next() hands out (0: a whole read).
    explicit CsvTextSource(QIODevice* device, int pieceBytes = 0);

    // The next piece of text, valid until the next call; false at the end.
    bool next(const char*& data, int& size);

private:
    bool readBlock();
    bool isPlainSegment(const char* data, int size, bool& nonAscii) const;
    void ensureOutput(size_t bytes, size_t kept);

    QIODevice* m_device;
    int m_pieceBytes;
    bool m_started = false;
    bool m_atEnd = false;
    // UTF-8 read without the codec as long as the segments are plain.
    bool m_utf8 = true;
    // The codec's own state: a sequence cut at a segment end, and whether
    // the first character was seen (only there is a byte-order mark dropped).
    QTextCodec* m_codec = nullptr;
    QTextCodec::ConverterState m_state;
    std::unique_ptr<char[]> m_out;
    size_t m_outCapacity = 0;
    std::vector<char> m_raw;
    int m_outSize = 0;
    int m_outPos = 0;
};

} // namespace KS
