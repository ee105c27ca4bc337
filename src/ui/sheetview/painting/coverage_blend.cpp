#include "ui/sheetview/painting/coverage_blend.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace KS {

namespace {

// x * a / 255 on each of the four channels, rounded.
inline quint32 multiplyChannels(quint32 x, quint32 a)
{
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return quint32(t) | quint32(t >> 24);
}

inline void blendPixel(quint32& pixel, quint8 coverage, quint32 colour)
{
    if (coverage == 0)
        return;
    const quint32 source = multiplyChannels(colour, coverage);
    const quint32 alpha = source >> 24;
    pixel = alpha == 255 ? source : source + multiplyChannels(pixel, 255 - alpha);
}

#ifdef __SSE2__
// The rounded t / 255 of products t = x * a (x, a <= 255) in 16-bit lanes,
// the same rounding as multiplyChannels.
inline __m128i divideBy255(__m128i t)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// Two pixels in 16-bit lanes under their coverages (each repeated over its
// four lanes).
inline __m128i blendTwo(__m128i destination, __m128i coverage, __m128i colour)
{
    const __m128i source = divideBy255(_mm_mullo_epi16(colour, coverage));
    __m128i alpha = _mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3));
    alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i left = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(source, divideBy255(_mm_mullo_epi16(destination, left)));
}
#endif

} // namespace

void blendCoverageScalar(quint32* pixels, const quint8* coverage, int count, quint32 colour)
{
    for (int i = 0; i < count; ++i)
        blendPixel(pixels[i], coverage[i], colour);
}

#ifdef __SSE2__
namespace {

// Four pixels under four coverages: bare ones are left, opaque ink over
// them stored as it is, the rest blended in 16-bit lanes.
inline void blendFour(quint32* pixels, const quint8* coverage, __m128i solid, __m128i colour16, bool opaque)
{
    quint32 four;
    std::memcpy(&four, coverage, 4);
    if (four == 0)
        return;
    __m128i* at = reinterpret_cast<__m128i*>(pixels);
    if (four == 0xFFFFFFFFu && opaque) {
        _mm_storeu_si128(at, solid);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
    c = _mm_unpacklo_epi16(c, c);
    const __m128i destination = _mm_loadu_si128(at);
    const __m128i low = blendTwo(_mm_unpacklo_epi8(destination, zero), _mm_unpacklo_epi32(c, c), colour16);
    const __m128i high = blendTwo(_mm_unpackhi_epi8(destination, zero), _mm_unpackhi_epi32(c, c), colour16);
    _mm_storeu_si128(at, _mm_packus_epi16(low, high));
}

} // namespace
#endif

void blendCoverage(quint32* pixels, const quint8* coverage, int count, quint32 colour)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i solid = _mm_set1_epi32(int(colour));
    const __m128i colour16 = _mm_unpacklo_epi8(solid, _mm_setzero_si128());
    const bool opaque = (colour >> 24) == 255;
    for (; i + 4 <= count; i += 4)
        blendFour(pixels + i, coverage + i, solid, colour16, opaque);
#endif
    for (; i < count; ++i)
        blendPixel(pixels[i], coverage[i], colour);
}

void blendCoverageOver(quint32* pixels, const quint8* coverage, int count, quint32 colour,
                       const quint32* composed, quint32 background)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i solid = _mm_set1_epi32(int(colour));
    const __m128i colour16 = _mm_unpacklo_epi8(solid, _mm_setzero_si128());
    const __m128i plain = _mm_set1_epi32(int(background));
    const bool opaque = (colour >> 24) == 255;
    for (; i + 4 <= count; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(pixels + i);
        const __m128i same = _mm_cmpeq_epi32(_mm_loadu_si128(at), plain);
        if (_mm_movemask_epi8(same) == 0xFFFF)
            _mm_storeu_si128(at, _mm_loadu_si128(reinterpret_cast<const __m128i*>(composed + i)));
        else
            blendFour(pixels + i, coverage + i, solid, colour16, opaque);
    }
#endif
    for (; i < count; ++i) {
        if (pixels[i] == background)
            pixels[i] = composed[i];
        else
            blendPixel(pixels[i], coverage[i], colour);
    }
}

} // namespace KS
