#pragma once

#include <QByteArray>
#include <QImage>

namespace KS {

// Pictures of packages and attachments beyond these are refused.
constexpr int kMaxImageSide = 16384;
constexpr qint64 kMaxImagePixels = qint64(64) << 20;

// Decodes untrusted bytes in the given format; the size is checked before
// decoding, since a small file may claim a huge image. False leaves image null.
bool decodeImageChecked(const QByteArray& bytes, const QByteArray& format, QImage& image);

} // namespace KS
