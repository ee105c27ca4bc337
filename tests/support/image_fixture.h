#pragma once

#include <QByteArray>
#include <QColor>

namespace KSTest {

// A plain JPEG picture of the colour, Base64 as the server sends pictures.
QByteArray jpegBase64(const QColor& color, int width, int height);

} // namespace KSTest
