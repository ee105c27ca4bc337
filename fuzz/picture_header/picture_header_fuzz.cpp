// Picture bytes through the header reader, then, when the header gives a small
// size, through Qt's decoder of that format, as rich text decodes them: the
// decoder must never give a larger picture than the header said.
#include "core/image/picture_header.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_LOGGING_RULES", "*=false");
    static std::unique_ptr<QCoreApplication> app(new QCoreApplication(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const KS::PictureHeader header = KS::readPictureHeader(bytes);
    // Rich text never decodes a picture without a size or of more than 100
    // scans; large canvases cost the decoder time, not coverage.
    if (header.format.isEmpty() || header.scans > 100 || !header.size.isValid() ||
        qint64(header.size.width()) * header.size.height() > 256 * 256)
        return 0;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, header.format);
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        return 0;
    if (image.width() > header.size.width() || image.height() > header.size.height())
        abort();
    return 0;
}
