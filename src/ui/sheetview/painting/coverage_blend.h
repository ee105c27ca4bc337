#pragma once

#include <QtGlobal>

namespace KS {

// Blends a text colour (premultiplied ARGB) over count 32-bit pixels at the
// coverage of each, as the raster engine blends a glyph: the colour scaled by
// the coverage, over the pixel scaled by what that leaves. No coverage leaves
// a pixel as it was and full coverage of an opaque colour replaces it.
void blendCoverage(quint32* pixels, const quint8* coverage, int count, quint32 colour);

// The same blend a pixel at a time, without vector instructions.
void blendCoverageScalar(quint32* pixels, const quint8* coverage, int count, quint32 colour);

// blendCoverage where composed holds the blend over one background colour:
// pixels of that colour take it as it is.
void blendCoverageOver(quint32* pixels, const quint8* coverage, int count, quint32 colour,
                       const quint32* composed, quint32 background);
// The same over either of two backgrounds, each with its composed blend: a
// text overflowing its cell lies over its own fill and its neighbour's.
void blendCoverageOver(quint32* pixels, const quint8* coverage, int count, quint32 colour,
                       const quint32* composed, quint32 background, const quint32* otherComposed,
                       quint32 otherBackground);

// A stretch of one row of a box: its pixels, and where its coverage (and
// its composed pixels) start in the box.
struct CoverageSpan
{
    quint32* pixels = nullptr;
    int offset = 0;
    int count = 0;
};

// The inked stretch [first, end) of one row of a coverage box.
struct CoverageRow
{
    quint16 first = 0;
    quint16 end = 0;
};

// blendCoverageOver over the rows top..bottom of a box width pixels wide
// whose pixel (0, 0) is the target's (x, y) (rows stride bytes apart): each
// row's inked stretch cut to the box columns left..right (which stay inside
// the target), widened over bare pixels to whole steps of eight.
void blendCoverageBox(uchar* bits, qsizetype stride, int x, int y, int width, const CoverageRow* rows,
                      int top, int bottom, int left, int right, const quint8* coverage, quint32 colour,
                      const quint32* composed, quint32 background, const quint32* otherComposed,
                      quint32 otherBackground);

// blendCoverageOver over each stretch of a box in turn.
void blendCoverageSpans(const CoverageSpan* spans, int spanCount, const quint8* coverage, quint32 colour,
                        const quint32* composed, quint32 background, const quint32* otherComposed,
                        quint32 otherBackground);

} // namespace KS
