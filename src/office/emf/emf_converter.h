#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>

class QIODevice;

namespace KS {

class CEmfSvgGenerator;
class EmfRecordReader;

// Replays an Enhanced Metafile onto an SVG document written into a device.
// Hostile input is refused without harm: every count, offset and size is
// checked against its record before use, the input and the document are
// bounded, and the loop always moves forward.
class CEmfConverter
{
public:
    // Largest metafile accepted.
    static constexpr qint64 kMaxInputBytes = 64LL * 1024 * 1024;
    // Largest SVG document produced.
    static constexpr qint64 kMaxSvgBytes = 128LL * 1024 * 1024;
    // Largest bitmap decoded, in pixels.
    static constexpr qint64 kMaxDibPixels = 64LL * 1000 * 1000;

    CEmfConverter();
    ~CEmfConverter();
    CEmfConverter(const CEmfConverter&) = delete;
    CEmfConverter& operator=(const CEmfConverter&) = delete;

    // True when EMR_EOF was reached and the whole document was written into
    // output (which may be passed unopened). output must outlive the converter.
    bool convert(const QByteArray& emf, QIODevice* output);

    // Lowers the SVG bound, for tests of the bound.
    void setSvgSizeLimit(qint64 bytes) { m_svgLimit = bytes; }

private:
    bool readHeader(const QByteArray& emf, EmfRecordReader& r, QIODevice* output);
    static bool hasExtentRecord(const QByteArray& emf);
    void readComment(EmfRecordReader& r);
    QByteArray readDib(EmfRecordReader& r, quint32 offBmi, quint32 cbBmi, quint32 offBits, quint32 cbBits,
                       quint32 usage);
    QImage decodeDib(EmfRecordReader& r, quint32 offBmi, quint32 cbBmi, quint32 offBits, quint32 cbBits,
                     quint32 usage);
    void dispatch(quint32 type, EmfRecordReader& r);
    void readPoly(quint32 type, EmfRecordReader& r);
    void readPolyPoly(quint32 type, EmfRecordReader& r);
    void readPalette(EmfRecordReader& r);
    void readFont(EmfRecordReader& r);
    void readExtPen(EmfRecordReader& r);
    void readPatternBrush(quint32 type, EmfRecordReader& r);
    void readBitmap(quint32 type, EmfRecordReader& r);
    void readText(quint32 type, EmfRecordReader& r);
    void readSmallText(EmfRecordReader& r);
    void readGradient(EmfRecordReader& r);

    std::unique_ptr<CEmfSvgGenerator> m_surface;
    qint64 m_svgLimit = kMaxSvgBytes;
};

// Checks a packed DIB's header against its sizes before any decoding: header
// size, planes, bit count, compression, colour table, and that the pixels fit
// both the bits given and the pixel budget.
bool isAcceptableDib(const uchar* header, qint64 cbBmi, qint64 cbBits, qint64 maxPixels);

} // namespace KS
