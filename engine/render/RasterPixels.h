#pragma once
// The pixel arithmetic every span of the software rasteriser shares: RGBA32 pixels packed
// little-endian in a uint32_t (red in the low byte), coverages and alphas widened to 0..256
// so that full coverage keeps the source exactly, and the float-to-fixed conversions of its
// edge and texture setup. Only the rasteriser's own files include this.
#include <SDL_endian.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ENG_RASTER_SSE2 1
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ENG_RASTER_AVX2 1
#endif

static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "the software rasteriser packs RGBA32 pixels little-endian");

namespace eng::raster {

constexpr uint32_t kLowLanes = 0x00FF00FFu;
constexpr uint32_t kHighLanes = 0xFF00FF00u;

// 0..255 to 0..256, so that full coverage keeps the source exactly.
inline uint32_t widen(uint32_t a) { return a + (a >> 7); }

// Straight colour c (alpha lane 255) over dst with coverage a in 0..256.
[[gnu::always_inline]] inline uint32_t blendStraight(uint32_t dst, uint32_t c, uint32_t a) {
    const uint32_t inv = 256 - a;
    const uint32_t rb = (((c & kLowLanes) * a + (dst & kLowLanes) * inv) >> 8) & kLowLanes;
    const uint32_t ag = (((c >> 8) & kLowLanes) * a + ((dst >> 8) & kLowLanes) * inv) & kHighLanes;
    return rb | ag;
}

// Premultiplied source over dst; inv is the destination's weight in 0..256.
[[gnu::always_inline]] inline uint32_t blendPremultiplied(uint32_t dst, uint32_t src, uint32_t inv) {
    const uint32_t rb = (((dst & kLowLanes) * inv) >> 8) & kLowLanes;
    const uint32_t ag = (((dst >> 8) & kLowLanes) * inv) & kHighLanes;
    return src + rb + ag;
}

inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

// ceil for floats well inside the int range, without a call into libm.
[[gnu::always_inline]] inline int ceilToInt(float x) {
    const int i = static_cast<int>(x);
    return i + (static_cast<float>(i) < x ? 1 : 0);
}

inline int64_t toFixed(double v) { return static_cast<int64_t>(std::clamp(v, -1e15, 1e15)); }

[[gnu::always_inline]] inline int32_t narrow(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The start of pixel row y of a target.
[[gnu::always_inline]] inline uint32_t* rowAt(uint8_t* base, int pitch, int y) {
    return reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * pitch);
}

// n pixels from out on set to c.
[[gnu::always_inline]] inline void fillPixels(uint32_t* out, int n, uint32_t c) {
    int k = 0;
#if defined(ENG_RASTER_SSE2)
    const __m128i four = _mm_set1_epi32(static_cast<int>(c));
    for (; k + 8 <= n; k += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 4), four);
    }
#endif
    for (; k < n; ++k) out[k] = c;
}

// n pixels from out on blended with one colour: each channel d becomes (add + d × keep) >> 8,
// add holding each channel's share (low byte first, 16 bits each), keep the target's weight.
// A straight colour c at alpha a (0..256) adds c × a and keeps 256 - a; a premultiplied one s
// adds s × 256 and keeps 256 - widen(its alpha).
[[gnu::always_inline]] inline void blendConstant(uint32_t* out, int n, const uint32_t (&add)[4], uint32_t keep) {
    int k = 0;
#if defined(ENG_RASTER_SSE2)
    const __m128i add16 = _mm_setr_epi16(
        static_cast<short>(add[0]), static_cast<short>(add[1]), static_cast<short>(add[2]), static_cast<short>(add[3]),
        static_cast<short>(add[0]), static_cast<short>(add[1]), static_cast<short>(add[2]), static_cast<short>(add[3]));
    const __m128i keep16 = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i zero = _mm_setzero_si128();
    for (; k + 4 <= n; k += 4) {
        auto* at = reinterpret_cast<__m128i*>(out + k);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(add16, _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep16)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(add16, _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep16)), 8);
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < n; ++k) {
        const uint32_t d = out[k];
        out[k] = pack((add[0] + (d & 0xFF) * keep) >> 8, (add[1] + ((d >> 8) & 0xFF) * keep) >> 8,
                      (add[2] + ((d >> 16) & 0xFF) * keep) >> 8, (add[3] + (d >> 24) * keep) >> 8);
    }
}

#if defined(ENG_RASTER_SSE2)
// Both ends of a range in 32-bit lanes (0..hi), without SSE4.1's min and max.
[[gnu::always_inline]] inline __m128i clampLanes(__m128i t, __m128i hi) {
    t = _mm_and_si128(t, _mm_cmpgt_epi32(t, _mm_set1_epi32(-1)));
    const __m128i over = _mm_cmpgt_epi32(t, hi);
    return _mm_or_si128(_mm_and_si128(over, hi), _mm_andnot_si128(over, t));
}

// The texture coordinates (16.16) of four pixels side by side along a span, stepped four
// pixels at a time.
struct FourLanes {
    FourLanes(int32_t du, int32_t dv)
        : laneU(_mm_setr_epi32(0, du, 2 * du, 3 * du)),
          laneV(_mm_setr_epi32(0, dv, 2 * dv, 3 * dv)),
          stepU(_mm_set1_epi32(4 * du)),
          stepV(_mm_set1_epi32(4 * dv)) {}
    // Put the first lane at (u, v).
    [[gnu::always_inline]] void start(int32_t u, int32_t v) {
        uu = _mm_add_epi32(_mm_set1_epi32(u), laneU);
        vv = _mm_add_epi32(_mm_set1_epi32(v), laneV);
    }
    // Move on four pixels.
    [[gnu::always_inline]] void step() {
        uu = _mm_add_epi32(uu, stepU);
        vv = _mm_add_epi32(vv, stepV);
    }
    // All ones in the lanes of the pixels before a span's end, left pixels on.
    [[gnu::always_inline]] static __m128i live(int left) {
        return _mm_cmpgt_epi32(_mm_set1_epi32(left), _mm_setr_epi32(0, 1, 2, 3));
    }

    __m128i laneU, laneV, stepU, stepV;
    __m128i uu = _mm_setzero_si128(), vv = _mm_setzero_si128();
};
#endif

#if defined(ENG_RASTER_AVX2)
// The same for eight pixels, with AVX2.
struct EightLanes {
    __attribute__((target("avx2"))) EightLanes(int32_t du, int32_t dv)
        : laneU(_mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(du))),
          laneV(_mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(dv))),
          stepU(_mm256_set1_epi32(8 * du)),
          stepV(_mm256_set1_epi32(8 * dv)) {}
    // The coordinates of eight pixels from (u, v) on.
    [[gnu::always_inline]] __attribute__((target("avx2"))) inline void start(__m256i& uu, __m256i& vv, int32_t u,
                                                                             int32_t v) const {
        uu = _mm256_add_epi32(_mm256_set1_epi32(u), laneU);
        vv = _mm256_add_epi32(_mm256_set1_epi32(v), laneV);
    }
    // Move them on eight pixels.
    [[gnu::always_inline]] __attribute__((target("avx2"))) inline void step(__m256i& uu, __m256i& vv) const {
        uu = _mm256_add_epi32(uu, stepU);
        vv = _mm256_add_epi32(vv, stepV);
    }
    // All ones in the lanes of the pixels before a span's end, left pixels on.
    [[gnu::always_inline]] __attribute__((target("avx2"))) static inline __m256i live(int left) {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }

    __m256i laneU, laneV, stepU, stepV;
};
#endif

}  // namespace eng::raster
