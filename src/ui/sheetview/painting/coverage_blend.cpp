/*
 * Blends one premultiplied colour into 32-bit pixels under 8-bit coverage. The functions that also
 * take composed boxes first compare the pixels with one or two plain backgrounds and copy the
 * ready result on a match, blending the rest. blendCoverageOver is the one-span case of
 * blendCoverageSpans, blendCoverageBox finds its runs row by row, and both routes use eight-pixel
 * AVX2 steps when the processor has them, or else the four-pixel SSE2 path. A composed box must
 * come from the same coverage and colour, or matching and mixed pixels would differ.
 */
#include "ui/sheetview/painting/coverage_blend.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// The AVX2 functions carry a target attribute, so the file builds without an AVX2 flag and the
// choice falls at run time.
#define KS_BLEND_AVX2 1
#endif

namespace KS {

namespace {

// x * a / 255 on each of the four channels, rounded.
inline quint32 multiplyChannels(quint32 x, quint32 a)
{
    // Moves the channels into four 16-bit lanes, since a product can reach 65025. For 200 and 128:
    // 25600 + 100 + 128 = 25828, and >> 8 gives 100.
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    // Shifting by 24 brings the two channels held in the upper half back to bits 8 and 24.
    return quint32(t) | quint32(t >> 24);
}

inline void blendPixel(quint32& pixel, quint8 coverage, quint32 colour)
{
    if (coverage == 0)
        return;
    const quint32 source = multiplyChannels(colour, coverage);
    const quint32 alpha = source >> 24;
    // A premultiplied channel is at most alpha, so the sum stays within 255 and does not carry
    // into the next channel. Opaque black at coverage 128 over white: alpha is 128, white keeps
    // 127, and the result is grey 127 with alpha 255.
    pixel = alpha == 255 ? source : source + multiplyChannels(pixel, 255 - alpha);
}

#ifdef __SSE2__
// The rounded t / 255 of products t = x * a (x, a <= 255) in 16-bit lanes,
// the same rounding as multiplyChannels.
inline __m128i divideBy255(__m128i t)
{
    // The sum peaks at 65025 + 254 + 128 = 65407, so a 16-bit lane does not wrap.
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
    // Full coverage of an opaque colour replaces the pixels; a translucent one still needs what
    // lies below.
    if (four == 0xFFFFFFFFu && opaque) {
        _mm_storeu_si128(at, solid);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    // Coverages a b c d widen to 16 bits, double to aabbccdd on the next line, and the 32-bit
    // unpacks below make aaaabbbb and ccccdddd, one lane per channel.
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
    // No step reaches past count: for 10 pixels two steps run and the loop below takes the last 2.
    for (; i + 4 <= count; i += 4)
        blendFour(pixels + i, coverage + i, solid, colour16, opaque);
#endif
    for (; i < count; ++i)
        blendPixel(pixels[i], coverage[i], colour);
}

namespace {

// The pixels from i on, one at a time.
inline void blendOverTail(quint32* pixels, const quint8* coverage, int i, int count, quint32 colour,
                          const quint32* composed, quint32 background, const quint32* otherComposed,
                          quint32 otherBackground)
{
    for (; i < count; ++i) {
        // The whole pixel is compared, alpha included. A pixel that matches neither fill, because
        // something else was drawn there, is blended from its coverage.
        if (pixels[i] == background)
            pixels[i] = composed[i];
        else if (pixels[i] == otherBackground)
            pixels[i] = otherComposed[i];
        else
            blendPixel(pixels[i], coverage[i], colour);
    }
}

// What one blend holds for every stretch.
struct BlendState
{
    // coverage, composed and otherComposed are laid out alike, so one offset indexes the three.
    const quint8* coverage;
    quint32 colour;
    const quint32* composed;
    quint32 background;
    const quint32* otherComposed;
    quint32 otherBackground;
};

// The stretch of a box row to blend: its ink cut to the columns left..right,
// widened over bare pixels of the box to whole steps of eight, which the
// blend takes in one go (bare pixels stay as they are). False when none.
inline bool boxStretch(const CoverageRow& extent, int width, int left, int right, int& from, int& count)
{
    from = qMax(int(extent.first), left);
    // end is one past the ink, so a bare row (first == end) gives to < from and is skipped.
    int to = qMin(int(extent.end) - 1, right);
    if (to < from)
        return false;
    const int spare = -(to - from + 1) & 7;
    // Widens to the right first, then puts the rest on the left. Ink 3..12 needs 6 more: in a box
    // 30 wide it becomes 3..18, 16 pixels; in one 14 wide it stops at 13 and goes left to 0, 14
    // pixels. left must not be negative, as nothing else bounds from.
    const int end = qMin(to + spare, qMin(width - 1, right));
    from = qMax(from - (spare - (end - to)), left);
    count = end - from + 1;
    return true;
}

#ifdef KS_BLEND_AVX2
// Eight pixels a step: a text mostly lies on plain fills, whose steps are
// a compare and a copy.
struct Avx2Blend
{
    __attribute__((target("avx2"))) explicit Avx2Blend(const BlendState& s)
        : state(s), solid(_mm_set1_epi32(int(s.colour))),
          colour16(_mm_unpacklo_epi8(solid, _mm_setzero_si128())),
          plain(_mm256_set1_epi32(int(s.background))), otherPlain(_mm256_set1_epi32(int(s.otherBackground))),
          opaque((s.colour >> 24) == 255)
    {
    }

    __attribute__((target("avx2"), always_inline)) inline void operator()(quint32* pixels, size_t offset,
                                                                          int count) const
    {
        const quint8* cover = state.coverage + offset;
        const quint32* over = state.composed + offset;
        const quint32* otherOver = state.otherComposed + offset;
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            __m256i* at = reinterpret_cast<__m256i*>(pixels + i);
            const __m256i eight = _mm256_loadu_si256(at);
            // The difference is zero throughout just when the eight pixels equal the fill, which
            // testz reports in one test.
            const __m256i fromPlain = _mm256_sub_epi32(eight, plain);
            const __m256i fromOther = _mm256_sub_epi32(eight, otherPlain);
            if (_mm256_testz_si256(fromPlain, fromPlain)) {
                _mm256_storeu_si256(at, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(over + i)));
            } else if (_mm256_testz_si256(fromOther, fromOther)) {
                _mm256_storeu_si256(at, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(otherOver + i)));
            } else {
                // A step with one differing pixel is blended whole; on its plain pixels that gives
                // what the composed box holds.
                blendFour(pixels + i, cover + i, solid, colour16, opaque);
                blendFour(pixels + i + 4, cover + i + 4, solid, colour16, opaque);
            }
        }
        // At most seven pixels are left, so one step of four is enough: 15 pixels go as 8, 4 and
        // 3.
        if (i + 4 <= count) {
            __m128i* at = reinterpret_cast<__m128i*>(pixels + i);
            const __m128i four = _mm_loadu_si128(at);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, _mm256_castsi256_si128(plain))) == 0xFFFF)
                _mm_storeu_si128(at, _mm_loadu_si128(reinterpret_cast<const __m128i*>(over + i)));
            else if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, _mm256_castsi256_si128(otherPlain))) == 0xFFFF)
                _mm_storeu_si128(at, _mm_loadu_si128(reinterpret_cast<const __m128i*>(otherOver + i)));
            else
                blendFour(pixels + i, cover + i, solid, colour16, opaque);
            i += 4;
        }
        if (i < count)
            blendOverTail(pixels, cover, i, count, state.colour, over, state.background, otherOver,
                          state.otherBackground);
    }

    // Refers to the caller's state, which must outlive this object.
    const BlendState& state;
    __m128i solid;
    __m128i colour16;
    __m256i plain;
    __m256i otherPlain;
    bool opaque;
};

__attribute__((target("avx2"))) void blendSpansAvx2(const CoverageSpan* spans, int spanCount,
                                                    const BlendState& state)
{
    const Avx2Blend blend(state);
    for (int s = 0; s < spanCount; ++s)
        blend(spans[s].pixels, size_t(spans[s].offset), spans[s].count);
}

__attribute__((target("avx2"))) void blendBoxAvx2(uchar* bits, qsizetype stride, int x, int y, int width,
                                                  const CoverageRow* rows, int top, int bottom, int left,
                                                  int right, const BlendState& state)
{
    const Avx2Blend blend(state);
    for (int row = top; row <= bottom; ++row) {
        // stride counts bytes, so the row is found on uchar and cast before the pixel columns are
        // added; widening y + row first keeps the product from overflowing int. With width 30, row
        // 2 and from 3, coverage starts at 63 and the pixel is x + 3 on scan line y + 2.
        int from = 0, count = 0;
        if (boxStretch(rows[row], width, left, right, from, count))
            blend(reinterpret_cast<quint32*>(bits + qsizetype(y + row) * stride) + x + from,
                  size_t(row) * size_t(width) + size_t(from), count);
    }
}

// Asked once at start-up. A blend run by an earlier static initialiser would see false and take
// the other path, with the same result.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

// Four pixels a step.
struct Sse2Blend
{
    explicit Sse2Blend(const BlendState& s) : state(s)
    {
#ifdef __SSE2__
        solid = _mm_set1_epi32(int(s.colour));
        colour16 = _mm_unpacklo_epi8(solid, _mm_setzero_si128());
        plain = _mm_set1_epi32(int(s.background));
        otherPlain = _mm_set1_epi32(int(s.otherBackground));
        opaque = (s.colour >> 24) == 255;
#endif
    }

    void operator()(quint32* pixels, size_t offset, int count) const
    {
        const quint8* cover = state.coverage + offset;
        const quint32* over = state.composed + offset;
        const quint32* otherOver = state.otherComposed + offset;
        int i = 0;
#ifdef __SSE2__
        for (; i + 4 <= count; i += 4) {
            __m128i* at = reinterpret_cast<__m128i*>(pixels + i);
            const __m128i four = _mm_loadu_si128(at);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, plain)) == 0xFFFF)
                _mm_storeu_si128(at, _mm_loadu_si128(reinterpret_cast<const __m128i*>(over + i)));
            else if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, otherPlain)) == 0xFFFF)
                _mm_storeu_si128(at, _mm_loadu_si128(reinterpret_cast<const __m128i*>(otherOver + i)));
            else
                blendFour(pixels + i, cover + i, solid, colour16, opaque);
        }
#endif
        // Takes the last 0 to 3 pixels after the SSE2 steps, or the whole run when built without
        // SSE2.
        blendOverTail(pixels, cover, i, count, state.colour, over, state.background, otherOver,
                      state.otherBackground);
    }

    const BlendState& state;
#ifdef __SSE2__
    __m128i solid;
    __m128i colour16;
    __m128i plain;
    __m128i otherPlain;
    bool opaque = true;
#endif
};

} // namespace

void blendCoverageOver(quint32* pixels, const quint8* coverage, int count, quint32 colour,
                       const quint32* composed, quint32 background)
{
    // One background is passed as both, so the second compare finds nothing new.
    blendCoverageOver(pixels, coverage, count, colour, composed, background, composed, background);
}

void blendCoverageOver(quint32* pixels, const quint8* coverage, int count, quint32 colour,
                       const quint32* composed, quint32 background, const quint32* otherComposed,
                       quint32 otherBackground)
{
    const CoverageSpan span{pixels, 0, count};
    blendCoverageSpans(&span, 1, coverage, colour, composed, background, otherComposed, otherBackground);
}

// Each span carries its own offset into coverage and the boxes, so clipped runs need no copies.
void blendCoverageSpans(const CoverageSpan* spans, int spanCount, const quint8* coverage, quint32 colour,
                        const quint32* composed, quint32 background, const quint32* otherComposed,
                        quint32 otherBackground)
{
    const BlendState state{coverage, colour, composed, background, otherComposed, otherBackground};
#ifdef KS_BLEND_AVX2
    if (kHasAvx2) {
        blendSpansAvx2(spans, spanCount, state);
        return;
    }
#endif
    const Sse2Blend blend(state);
    for (int s = 0; s < spanCount; ++s)
        blend(spans[s].pixels, size_t(spans[s].offset), spans[s].count);
}

// x and y place the box in the image; top to bottom and left to right are inclusive box
// coordinates, which must already be cut to the image.
void blendCoverageBox(uchar* bits, qsizetype stride, int x, int y, int width, const CoverageRow* rows,
                      int top, int bottom, int left, int right, const quint8* coverage, quint32 colour,
                      const quint32* composed, quint32 background, const quint32* otherComposed,
                      quint32 otherBackground)
{
    const BlendState state{coverage, colour, composed, background, otherComposed, otherBackground};
#ifdef KS_BLEND_AVX2
    if (kHasAvx2) {
        blendBoxAvx2(bits, stride, x, y, width, rows, top, bottom, left, right, state);
        return;
    }
#endif
    const Sse2Blend blend(state);
    for (int row = top; row <= bottom; ++row) {
        int from = 0, count = 0;
        if (boxStretch(rows[row], width, left, right, from, count))
            blend(reinterpret_cast<quint32*>(bits + qsizetype(y + row) * stride) + x + from,
                  size_t(row) * size_t(width) + size_t(from), count);
    }
}

} // namespace KS
