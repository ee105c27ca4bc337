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

} // namespace KS
