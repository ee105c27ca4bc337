/*
 * Turns encoded picture bytes into a QImage through an in-memory buffer, refusing pictures whose
 * size is unknown or too large.
 */
#include "qst/images/image_decode.h"

#include <QBuffer>
#include <QImageReader>

namespace KS {

bool decodeImageChecked(const QByteArray& bytes, const QByteArray& format, QImage& image)
{
    image = QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    // 8192 by 8192 is exactly kMaxImagePixels and still passes.
    if (!size.isValid() || size.width() > kMaxImageSide || size.height() > kMaxImageSide ||
        qint64(size.width()) * size.height() > kMaxImagePixels)
        return false;
    if (!reader.read(&image)) {
        image = QImage();
        return false;
    }
    return true;
}

} // namespace KS
