#include "engine/render/MaskSpans.h"

#include <algorithm>
#include <cstring>

namespace eng::raster {

namespace {

// One coverage byte of a mask at texel (u, v) in 16.16.
inline uint32_t maskAt(const uint8_t* alpha, int texW, int32_t u, int32_t v) {
    return alpha[(v >> 16) * texW + (u >> 16)];
}

// The pixel of a covered mask texel: the colour blended by coverage × factor.
[[gnu::always_inline]] inline void coverPixel(uint32_t& pixel, uint32_t coverage, const MaskFill& f) {
    if (coverage == 0) return;
    const uint32_t a = widen((coverage * f.factor) >> 8);
    pixel = a >= 256 ? f.color : blendStraight(pixel, f.color, a);
}

// A row of a level mask span, one pixel at a time.
[[gnu::always_inline]] inline void maskPixels(uint32_t* row, int x, int x1, int32_t u, int32_t v, const MaskFill& f) {
    for (; x < x1; ++x, u += f.du, v += f.dv) coverPixel(row[x], maskAt(f.alpha, f.texW, u, v), f);
}

// One pixel of a turned mask: the four texels round (u, v) (16.16, already half a texel back
// from the pixel's centre) blended by its fractions, in 8-bit steps as the vector loops do.
[[gnu::always_inline]] inline uint32_t filteredCoverage(const MaskFill& f, int32_t u, int32_t v) {
    const int tx = std::clamp(u >> 16, 0, f.texW - 2), ty = std::clamp(v >> 16, 0, f.texH - 2);
    const uint8_t* p = f.alpha + ty * f.texW + tx;
    const uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xFF, fy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
    const uint32_t top = (p[0] * (256 - fx) + p[1] * fx) >> 8;
    const uint32_t bottom = (p[f.texW] * (256 - fx) + p[f.texW + 1] * fx) >> 8;
    return (top * (256 - fy) + bottom * fy) >> 8;
}

// A row of a turned mask span, one pixel at a time.
[[gnu::always_inline]] inline void filteredPixels(uint32_t* row, int x, int x1, int32_t u, int32_t v,
                                                  const MaskFill& f) {
    for (; x < x1; ++x, u += f.du, v += f.dv) coverPixel(row[x], filteredCoverage(f, u, v), f);
}

#if defined(ENG_RASTER_SSE2)
// The colour of a fill as one pixel's channels in 16-bit lanes, twice.
inline __m128i colour16(uint32_t color) {
    const __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(color)), _mm_setzero_si128());
    return _mm_unpacklo_epi64(c, c);
}

// Four pixels at dst blended towards colour16 (one pixel's channels in 16-bit lanes, twice)
// by the coverages in the low four 16-bit lanes (0..255), scaled by factor16 (0..256).
[[gnu::always_inline]] inline void blendFour(uint32_t* at, __m128i coverage, __m128i factor16, __m128i color16) {
    __m128i a = _mm_srli_epi16(_mm_mullo_epi16(coverage, factor16), 8);
    a = _mm_add_epi16(a, _mm_srli_epi16(a, 7));
    const __m128i zero = _mm_setzero_si128();
    const __m128i pairs = _mm_unpacklo_epi16(a, a);
    const __m128i aLo = _mm_unpacklo_epi32(pairs, pairs);
    const __m128i aHi = _mm_unpackhi_epi32(pairs, pairs);
    auto* dst = reinterpret_cast<__m128i*>(at);
    const __m128i d = _mm_loadu_si128(dst);
    const __m128i dLo = _mm_unpacklo_epi8(d, zero);
    const __m128i dHi = _mm_unpackhi_epi8(d, zero);
    // d + (c - d) × a / 256, as (d·256 + (c - d)·a) >> 8 in wrapping 16-bit lanes.
    const __m128i oLo =
        _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(dLo, 8), _mm_mullo_epi16(_mm_sub_epi16(color16, dLo), aLo)), 8);
    const __m128i oHi =
        _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(dHi, 8), _mm_mullo_epi16(_mm_sub_epi16(color16, dHi), aHi)), 8);
    _mm_storeu_si128(dst, _mm_packus_epi16(oLo, oHi));
}

void maskRowsSse2(RowWalker& rows, const MaskFill& f) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i color16 = colour16(f.color);
    const __m128i factor16 = _mm_set1_epi16(static_cast<short>(f.factor));
    const __m128i width = _mm_set1_epi32(f.texW);
    FourLanes at(f.du, f.dv);
    while (rows.next()) {
        uint32_t* row = rowAt(f.base, f.pitch, rows.y);
        int x = rows.x0;
        const int x1 = rows.x1;
        auto u = static_cast<int32_t>(rows.u);
        auto v = static_cast<int32_t>(rows.v);
        at.start(u, v);
        for (; x < x1 && x + 4 <= f.width; x += 4) {
            // Row × width + column; both fit 16 bits, so one madd does the product.
            const __m128i idx =
                _mm_add_epi32(_mm_madd_epi16(_mm_srai_epi32(at.vv, 16), width), _mm_srai_epi32(at.uu, 16));
            at.step();
            const int i0 = _mm_cvtsi128_si32(idx);
            const int i1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 0x55));
            const int i2 = _mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 0xAA));
            const int i3 = _mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 0xFF));
            const int left = x1 - x;
            uint32_t packed;
            if (left >= 4) {
                packed =
                    f.alpha[i0] | (f.alpha[i1] << 8) | (f.alpha[i2] << 16) | (static_cast<uint32_t>(f.alpha[i3]) << 24);
            } else {
                packed = f.alpha[i0];
                if (left > 1) packed |= f.alpha[i1] << 8;
                if (left > 2) packed |= f.alpha[i2] << 16;
            }
            if (packed == 0) continue;
            blendFour(row + x, _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(packed)), zero), factor16, color16);
        }
        const int done = x - rows.x0;
        maskPixels(row, x, x1, u + f.du * done, v + f.dv * done, f);
    }
}

// Four pixels at a time; past a span's end, up to three pixels are written back unchanged
// where the row has room.
void maskRowsFilteredSse2(RowWalker& rows, const MaskFill& f) {
    const int w = f.texW;
    const __m128i zero = _mm_setzero_si128();
    const __m128i color16 = colour16(f.color);
    const __m128i factor16 = _mm_set1_epi16(static_cast<short>(f.factor));
    const __m128i width = _mm_set1_epi32(w);
    const __m128i limitX = _mm_set1_epi32(f.texW - 2), limitY = _mm_set1_epi32(f.texH - 2);
    const __m128i lowByte32 = _mm_set1_epi32(0xFF), lowByte16 = _mm_set1_epi16(0xFF);
    const __m128i full16 = _mm_set1_epi16(256);
    FourLanes at(f.du, f.dv);
    auto pair = [](const uint8_t* p) {
        uint16_t two;
        std::memcpy(&two, p, 2);
        return static_cast<short>(two);
    };
    while (rows.next()) {
        uint32_t* row = rowAt(f.base, f.pitch, rows.y);
        int x = rows.x0;
        const int x1 = rows.x1;
        // Texel centres lie half a texel in from their corners.
        const int32_t u = static_cast<int32_t>(rows.u) - 32768, v = static_cast<int32_t>(rows.v) - 32768;
        at.start(u, v);
        for (; x < x1 && x + 4 <= f.width; x += 4) {
            const __m128i tx = clampLanes(_mm_srai_epi32(at.uu, 16), limitX);
            const __m128i ty = clampLanes(_mm_srai_epi32(at.vv, 16), limitY);
            const __m128i idx = _mm_add_epi32(_mm_madd_epi16(ty, width), tx);
            // Fractions in 16-bit lanes, the four pixels twice: for the upper texels and the lower.
            const __m128i fx32 = _mm_and_si128(_mm_srli_epi32(at.uu, 8), lowByte32);
            const __m128i fx = _mm_packs_epi32(fx32, fx32);
            const __m128i fy32 = _mm_and_si128(_mm_srli_epi32(at.vv, 8), lowByte32);
            const __m128i fy = _mm_packs_epi32(fy32, fy32);
            const __m128i live = FourLanes::live(x1 - x);
            at.step();
            const uint8_t* p0 = f.alpha + _mm_cvtsi128_si32(idx);
            const uint8_t* p1 = f.alpha + _mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 0x55));
            const uint8_t* p2 = f.alpha + _mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 0xAA));
            const uint8_t* p3 = f.alpha + _mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 0xFF));
            // Each lane a texel and its right neighbour: upper rows in lanes 0-3, lower in 4-7.
            const __m128i texels = _mm_setr_epi16(pair(p0), pair(p1), pair(p2), pair(p3), pair(p0 + w), pair(p1 + w),
                                                  pair(p2 + w), pair(p3 + w));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(texels, zero)) == 0xFFFF) continue;
            const __m128i left = _mm_and_si128(texels, lowByte16), right = _mm_srli_epi16(texels, 8);
            const __m128i across = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(full16, fx)), _mm_mullo_epi16(right, fx)), 8);
            // Upper × (256 - fy) + lower × fy, the lower half folded onto the upper.
            const __m128i weighted = _mm_mullo_epi16(across, _mm_unpacklo_epi64(_mm_sub_epi16(full16, fy), fy));
            __m128i coverage = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
            coverage = _mm_and_si128(coverage, _mm_packs_epi32(live, zero));
            blendFour(row + x, coverage, factor16, color16);
        }
        const int done = x - rows.x0;
        filteredPixels(row, x, x1, u + f.du * done, v + f.dv * done, f);
    }
}
#endif

#if defined(ENG_RASTER_AVX2)
// Eight pixels at a time with AVX2 gathers, for processors that have them: a level mask reads
// one texel a pixel, a turned one (Filtered) the four round its sample. Two rows go side by
// side, so that one row's gathers wait while the other's pixels blend. Past a span's end, up
// to seven pixels are written back unchanged where the row has room.
template <bool Filtered>
class MaskRowsAvx2 {
public:
    __attribute__((target("avx2"))) explicit MaskRowsAvx2(const MaskFill& f) : f_(f), at_(f.du, f.dv) {
        zero_ = _mm256_setzero_si256();
        color16_ = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(f.color)), zero_);
        factor16_ = _mm256_set1_epi16(static_cast<short>(f.factor));
        width_ = _mm256_set1_epi32(f.texW);
        byteMask_ = _mm256_set1_epi32(0xFF);
        limitX_ = _mm256_set1_epi32(f.texW - 2);
        limitY_ = _mm256_set1_epi32(f.texH - 2);
    }

    __attribute__((target("avx2"))) void run(RowWalker& rows) {
        Span a, b;
        bool haveA = start(rows, a);
        bool haveB = haveA && start(rows, b);
        while (haveA) {
            if (haveB) {
                for (;;) {
                    const bool moreA = fits(a), moreB = fits(b);
                    if (!moreA && !moreB) break;
                    if (moreA) group(a);
                    if (moreB) group(b);
                }
                finish(b);
            } else {
                while (fits(a)) group(a);
            }
            finish(a);
            haveA = start(rows, a);
            haveB = haveA && start(rows, b);
        }
    }

private:
    struct Span {
        uint32_t* row;
        int x0;
        int x;
        int x1;
        int32_t u;
        int32_t v;
        __m256i uu;
        __m256i vv;
    };

    [[gnu::always_inline]] __attribute__((target("avx2"))) inline bool start(RowWalker& rows, Span& s) const {
        if (!rows.next()) return false;
        s.row = rowAt(f_.base, f_.pitch, rows.y);
        s.x0 = s.x = rows.x0;
        s.x1 = rows.x1;
        // A turned mask samples from texel centres, half a texel in from their corners.
        s.u = static_cast<int32_t>(rows.u) - (Filtered ? 32768 : 0);
        s.v = static_cast<int32_t>(rows.v) - (Filtered ? 32768 : 0);
        at_.start(s.uu, s.vv, s.u, s.v);
        return true;
    }

    [[gnu::always_inline]] inline bool fits(const Span& s) const { return s.x < s.x1 && s.x + 8 <= f_.width; }

    // The coverage of the next eight pixels of a level mask, one byte in each 32-bit lane.
    [[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i levelCoverage(const Span& s,
                                                                                        __m256i live) const {
        // Lanes past the span's end read texel 0 and count as uncovered.
        const __m256i idx = _mm256_and_si256(
            live,
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_srai_epi32(s.vv, 16), width_), _mm256_srai_epi32(s.uu, 16)));
        // Four bytes are read at each texel (the mask has spare bytes at its end); keep one.
        return _mm256_and_si256(
            _mm256_and_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(f_.alpha), idx, 1), byteMask_), live);
    }

    // The same, each pixel blending the four texels round its sample, in the steps of
    // filteredCoverage: products stay under 2^16, so 16-bit multiplies serve in 32-bit lanes.
    [[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i filteredCoverage8(const Span& s,
                                                                                            __m256i live) const {
        const __m256i tx = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(s.uu, 16), zero_), limitX_);
        const __m256i ty = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(s.vv, 16), zero_), limitY_);
        const __m256i idx = _mm256_add_epi32(_mm256_madd_epi16(ty, width_), tx);
        const auto* alpha = reinterpret_cast<const int*>(f_.alpha);
        const __m256i upper = _mm256_i32gather_epi32(alpha, idx, 1);
        const __m256i lower = _mm256_i32gather_epi32(reinterpret_cast<const int*>(f_.alpha + f_.texW), idx, 1);
        const __m256i full = _mm256_set1_epi32(256);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(s.uu, 8), byteMask_);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(s.vv, 8), byteMask_);
        const __m256i rfx = _mm256_sub_epi32(full, fx);
        const __m256i top = across(upper, fx, rfx), bottom = across(lower, fx, rfx);
        const __m256i coverage = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_mullo_epi16(top, _mm256_sub_epi32(full, fy)), _mm256_mullo_epi16(bottom, fy)), 8);
        return _mm256_and_si256(coverage, live);
    }

    // A texel and its right neighbour (the low bytes of t) blended by fx, in 32-bit lanes.
    [[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i across(__m256i t, __m256i fx,
                                                                                 __m256i rfx) const {
        const __m256i left = _mm256_and_si256(t, byteMask_);
        const __m256i right = _mm256_and_si256(_mm256_srli_epi32(t, 8), byteMask_);
        return _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi16(left, rfx), _mm256_mullo_epi16(right, fx)), 8);
    }

    [[gnu::always_inline]] __attribute__((target("avx2"))) inline void group(Span& s) const {
        const __m256i live = EightLanes::live(s.x1 - s.x);
        const __m256i coverage = Filtered ? filteredCoverage8(s, live) : levelCoverage(s, live);
        at_.step(s.uu, s.vv);
        auto* dst = reinterpret_cast<__m256i*>(s.row + s.x);
        s.x += 8;
        if (_mm256_testz_si256(coverage, coverage)) return;  // nothing to blend
        // Per 128-bit lane: pixels 0-3 (4-7) as 16-bit lanes, twice.
        __m256i a = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_packs_epi32(coverage, coverage), factor16_), 8);
        a = _mm256_add_epi16(a, _mm256_srli_epi16(a, 7));
        const __m256i pairs = _mm256_unpacklo_epi16(a, a);
        const __m256i aLo = _mm256_unpacklo_epi32(pairs, pairs);
        const __m256i aHi = _mm256_unpackhi_epi32(pairs, pairs);
        const __m256i d = _mm256_loadu_si256(dst);
        const __m256i dLo = _mm256_unpacklo_epi8(d, zero_);
        const __m256i dHi = _mm256_unpackhi_epi8(d, zero_);
        // d + (c - d) × a / 256, as (d·256 + (c - d)·a) >> 8 in wrapping 16-bit lanes.
        const __m256i oLo = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_slli_epi16(dLo, 8), _mm256_mullo_epi16(_mm256_sub_epi16(color16_, dLo), aLo)), 8);
        const __m256i oHi = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_slli_epi16(dHi, 8), _mm256_mullo_epi16(_mm256_sub_epi16(color16_, dHi), aHi)), 8);
        _mm256_storeu_si256(dst, _mm256_packus_epi16(oLo, oHi));
    }

    // The pixels no group of eight took (at the right edge of the target).
    [[gnu::always_inline]] inline void finish(const Span& s) const {
        const int done = s.x - s.x0;
        const int32_t u = s.u + f_.du * done, v = s.v + f_.dv * done;
        if (Filtered) filteredPixels(s.row, s.x, s.x1, u, v, f_);
        else maskPixels(s.row, s.x, s.x1, u, v, f_);
    }

    const MaskFill& f_;
    EightLanes at_;
    __m256i zero_, color16_, factor16_, width_, byteMask_, limitX_, limitY_;
};

template <bool Filtered>
__attribute__((target("avx2"))) void maskRowsAvx2(RowWalker& rows, const MaskFill& f) {
    MaskRowsAvx2<Filtered> fill(f);
    fill.run(rows);
}
#endif

}  // namespace

bool haveAvx2() {
#if defined(ENG_RASTER_AVX2)
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
#else
    return false;
#endif
}

void maskRows(RowWalker& rows, const MaskFill& f) {
#if defined(ENG_RASTER_AVX2)
    if (f.wide && haveAvx2()) return maskRowsAvx2<false>(rows, f);
#endif
#if defined(ENG_RASTER_SSE2)
    maskRowsSse2(rows, f);
#else
    while (rows.next())
        maskPixels(rowAt(f.base, f.pitch, rows.y), rows.x0, rows.x1, static_cast<int32_t>(rows.u),
                   static_cast<int32_t>(rows.v), f);
#endif
}

void maskRowsClamped(RowWalker& rows, const MaskFill& f) {
    const int maxU = f.texW - 1, maxV = f.texH - 1;
    while (rows.next()) {
        uint32_t* row = rowAt(f.base, f.pitch, rows.y);
        int32_t u = narrow(rows.u), v = narrow(rows.v);
        for (int x = rows.x0; x < rows.x1; ++x, u += f.du, v += f.dv)
            coverPixel(row[x], f.alpha[std::clamp(v >> 16, 0, maxV) * f.texW + std::clamp(u >> 16, 0, maxU)], f);
    }
}

void maskRowsFiltered(RowWalker& rows, const MaskFill& f) {
    if (f.texW < 2 || f.texH < 2) return;
#if defined(ENG_RASTER_AVX2)
    if (f.wide && haveAvx2()) return maskRowsAvx2<true>(rows, f);
#endif
#if defined(ENG_RASTER_SSE2)
    maskRowsFilteredSse2(rows, f);
#else
    while (rows.next())
        filteredPixels(rowAt(f.base, f.pitch, rows.y), rows.x0, rows.x1, static_cast<int32_t>(rows.u) - 32768,
                       static_cast<int32_t>(rows.v) - 32768, f);
#endif
}

}  // namespace eng::raster
