/*
 * Fills a picture with one colour, encodes it as JPEG into a memory buffer and returns that as
 * Base64 text.
 */
#include "support/image_fixture.h"

#include <QBuffer>
#include <QImage>

namespace KSTest {

QByteArray jpegBase64(const QColor& color, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes.toBase64();
}

} // namespace KSTest
