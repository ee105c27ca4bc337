#pragma once

#include <QByteArray>
#include <QSize>

namespace KS {

// What a picture's own bytes say before any decoding: its format, the canvas the
// decoder will allocate for it, and for a JPEG the scans it will go through.
struct PictureHeader
{
    // "png", "jpeg", "gif" or "bmp"; empty for any other format, whose files may
    // name others (an SVG) or that we do not size.
    QByteArray format;
    // Invalid when the header does not give a size the decoder would accept.
    QSize size;
    // JPEG only: every scan is one more pass over the whole picture.
    int scans = 0;
};

// Reads the header of PNG, JPEG, GIF or BMP bytes. The size is the largest the
// decoder draws on, not the one its reader reports: a GIF's screen and each of
// its images, a BMP stored top down. The walk is linear in the bytes.
PictureHeader readPictureHeader(const QByteArray& bytes);

} // namespace KS
