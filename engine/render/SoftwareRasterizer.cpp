#include "engine/render/SoftwareRasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

namespace eng {

namespace {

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
inline uint32_t blendPremultiplied(uint32_t dst, uint32_t src, uint32_t inv) {
    const uint32_t rb = (((dst & kLowLanes) * inv) >> 8) & kLowLanes;
    const uint32_t ag = (((dst >> 8) & kLowLanes) * inv) & kHighLanes;
    return src + rb + ag;
}

inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

// ceil for floats well inside the int range, without a call into libm.
inline int ceilToInt(float x) {
    const int i = static_cast<int>(x);
    return i + (static_cast<float>(i) < x ? 1 : 0);
}

inline int64_t toFixed(double v) { return static_cast<int64_t>(std::clamp(v, -1e15, 1e15)); }

inline int32_t narrow(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// One coverage byte of a mask at texel (u, v) in 16.16.
inline uint32_t maskAt(const uint8_t* alpha, int texW, int32_t u, int32_t v) {
    return alpha[(v >> 16) * texW + (u >> 16)];
}

// A row of a mask span, one pixel at a time.
[[gnu::always_inline]] inline void maskPixels(uint32_t* row, int x, int x1, int32_t u, int32_t v, int32_t du,
                                              int32_t dv, const uint8_t* alpha, int texW, uint32_t color,
                                              uint32_t factor) {
    for (; x < x1; ++x, u += du, v += dv) {
        const uint32_t coverage = maskAt(alpha, texW, u, v);
        if (coverage == 0) continue;
        const uint32_t a = widen((coverage * factor) >> 8);
        row[x] = a >= 256 ? color : blendStraight(row[x], color, a);
    }
}

// The rows of a convex polygon, top to bottom: each row's covered pixels (those whose centre
// lies inside, clipped) and the texture coordinates at its first pixel. The polygon is
// walked along its two chains of edges from the top corner to the bottom one; each edge is
// taken top to bottom, so an edge two polygons share gives both the same x on every row and
// no pixel is covered twice or missed.
class RowWalker {
public:
    RowWalker(const SDL_Vertex* const* corners, int count, int top, int bottom, int rowBegin, int rowEnd, int clipX0,
              int clipX1)
        : corners_(corners),
          count_(count),
          bottom_(bottom),
          y_(rowBegin - 1),
          rowEnd_(rowEnd),
          clipX0_(clipX0),
          clipX1_(clipX1) {
        chains_[0] = {top, 1};
        chains_[1] = {top, count - 1};
        const float yc = static_cast<float>(rowBegin) + 0.5f;
        enter(chains_[0], yc);
        enter(chains_[1], yc);
    }

    // Texture coordinates: at x = 0 of the first row, the step down a row, the step along one.
    void setTexture(int64_t uFirst, int64_t vFirst, int64_t uStep, int64_t vStep, int32_t du, int32_t dv) {
        uRow_ = uFirst - uStep;
        vRow_ = vFirst - vStep;
        uStep_ = uStep;
        vStep_ = vStep;
        du_ = du;
        dv_ = dv;
    }

    // Move to the next row with pixels to cover; false past the last one. (Always inlined:
    // the vector loops that call it must not call out into code of another instruction set.)
    [[gnu::always_inline]] bool next() {
        while (++y_ < rowEnd_) {
            uRow_ += uStep_;
            vRow_ += vStep_;
            const float yc = static_cast<float>(y_) + 0.5f;
            if (yc >= chains_[0].bottomY) enter(chains_[0], yc);
            if (yc >= chains_[1].bottomY) enter(chains_[1], yc);
            if (chains_[0].at == bottom_ || chains_[1].at == bottom_) return false;
            const float xa = chains_[0].topX + (yc - chains_[0].topY) * chains_[0].slope;
            const float xb = chains_[1].topX + (yc - chains_[1].topY) * chains_[1].slope;
            x0 = std::max(clipX0_, ceilToInt(std::max(std::min(xa, xb), -1e6f) - 0.5f));
            x1 = std::min(clipX1_, ceilToInt(std::min(std::max(xa, xb), 1e6f) - 0.5f));
            if (x0 >= x1) continue;
            y = y_;
            u = uRow_ + static_cast<int64_t>(du_) * x0;
            v = vRow_ + static_cast<int64_t>(dv_) * x0;
            return true;
        }
        return false;
    }

    // The current row.
    int y = 0;
    int x0 = 0;
    int x1 = 0;
    int64_t u = 0;
    int64_t v = 0;

private:
    struct Chain {
        int at = 0;
        int step = 1;
        float topY = 0, topX = 0, bottomY = 0, slope = 0;
    };
    // Move a chain down to the edge that spans yc (or stop at the bottom corner).
    [[gnu::always_inline]] void enter(Chain& c, float yc) {
        while (c.at != bottom_) {
            const SDL_FPoint& p = corners_[c.at]->position;
            const int next = (c.at + c.step) % count_;
            const SDL_FPoint& q = corners_[next]->position;
            if (yc < q.y) {
                c.topY = p.y;
                c.topX = p.x;
                c.bottomY = q.y;
                c.slope = (q.x - p.x) / (q.y - p.y);
                return;
            }
            c.at = next;
        }
        c.bottomY = std::numeric_limits<float>::max();
    }

    const SDL_Vertex* const* corners_;
    int count_;
    int bottom_;
    Chain chains_[2];
    int y_;
    int rowEnd_;
    int clipX0_;
    int clipX1_;
    int64_t uRow_ = 0, vRow_ = 0, uStep_ = 0, vStep_ = 0;
    int32_t du_ = 0, dv_ = 0;
};

// Where the rows of a polygon that samples a white mask (a glyph page) go, and how.
struct MaskFill {
    uint8_t* base;
    int pitch;
    int width;  // of the target, in pixels
    const uint8_t* alpha;
    int texW;
    uint32_t color;   // straight colour, alpha lane 255
    uint32_t factor;  // the colour's alpha, 0..256
    int32_t du;
    int32_t dv;
};

#if defined(ENG_RASTER_SSE2)
// Four pixels at dst blended towards colour16 (one pixel's channels in 16-bit lanes, twice)
// by the coverages a (0..256) in the low four 16-bit lanes.
[[gnu::always_inline]] inline void blendFour(uint32_t* at, __m128i a, __m128i color16) {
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
#endif

// One pixel of a turned mask: the four texels round (u, v) (16.16, already half a texel back
// from the pixel's centre) blended by its fractions, in 8-bit steps as the vector loop does.
[[gnu::always_inline]] inline uint32_t filteredCoverage(const uint8_t* alpha, int texW, int maxX, int maxY, int32_t u,
                                                        int32_t v) {
    const int tx = std::clamp(u >> 16, 0, maxX), ty = std::clamp(v >> 16, 0, maxY);
    const uint8_t* p = alpha + ty * texW + tx;
    const uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xFF, fy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
    const uint32_t top = (p[0] * (256 - fx) + p[1] * fx) >> 8;
    const uint32_t bottom = (p[texW] * (256 - fx) + p[texW + 1] * fx) >> 8;
    return (top * (256 - fy) + bottom * fy) >> 8;
}

// Every row of a turned polygon (a rotated glyph): each pixel blends the four texels round
// the point it samples, so that strokes keep their weight and edges stay smooth at any
// angle, as a level glyph drawn texel for pixel does. A glyph's clear border on its page
// lets its edges fade out; texels are clamped to the mask, so no span needs a check. Four
// pixels at a time with SSE2 (the same on every processor); past a span's end, up to three
// pixels are written back unchanged when the row has room.
void maskRowsFiltered(RowWalker& rows, const MaskFill& f, int texH) {
    const int maxX = f.texW - 2, maxY = texH - 2;
    if (maxX < 0 || maxY < 0) return;
    const int w = f.texW;
#if defined(ENG_RASTER_SSE2)
    const __m128i zero = _mm_setzero_si128();
    __m128i color16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(f.color)), zero);
    color16 = _mm_unpacklo_epi64(color16, color16);
    const __m128i factor16 = _mm_set1_epi16(static_cast<short>(f.factor));
    const __m128i width = _mm_set1_epi32(w);
    const __m128i minusOne = _mm_set1_epi32(-1);
    const __m128i limitX = _mm_set1_epi32(maxX), limitY = _mm_set1_epi32(maxY);
    const __m128i lowByte32 = _mm_set1_epi32(0xFF), lowByte16 = _mm_set1_epi16(0xFF);
    const __m128i full16 = _mm_set1_epi16(256);
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i laneU = _mm_setr_epi32(0, f.du, 2 * f.du, 3 * f.du);
    const __m128i laneV = _mm_setr_epi32(0, f.dv, 2 * f.dv, 3 * f.dv);
    const __m128i stepU = _mm_set1_epi32(4 * f.du);
    const __m128i stepV = _mm_set1_epi32(4 * f.dv);
    // Both ends of a range in 32-bit lanes, without SSE4.1's min and max.
    auto clampLanes = [minusOne](__m128i t, __m128i hi) {
        t = _mm_and_si128(t, _mm_cmpgt_epi32(t, minusOne));
        const __m128i over = _mm_cmpgt_epi32(t, hi);
        return _mm_or_si128(_mm_and_si128(over, hi), _mm_andnot_si128(over, t));
    };
    auto pair = [](const uint8_t* p) {
        uint16_t two;
        std::memcpy(&two, p, 2);
        return static_cast<short>(two);
    };
#endif
    while (rows.next()) {
        auto* row = reinterpret_cast<uint32_t*>(f.base + static_cast<ptrdiff_t>(rows.y) * f.pitch);
        int x = rows.x0;
        const int x1 = rows.x1;
        // Texel centres lie half a texel in from their corners.
        int32_t u = static_cast<int32_t>(rows.u) - 32768, v = static_cast<int32_t>(rows.v) - 32768;
#if defined(ENG_RASTER_SSE2)
        __m128i uu = _mm_add_epi32(_mm_set1_epi32(u), laneU);
        __m128i vv = _mm_add_epi32(_mm_set1_epi32(v), laneV);
        for (; x < x1 && x + 4 <= f.width; x += 4) {
            const __m128i tx = clampLanes(_mm_srai_epi32(uu, 16), limitX);
            const __m128i ty = clampLanes(_mm_srai_epi32(vv, 16), limitY);
            const __m128i idx = _mm_add_epi32(_mm_madd_epi16(ty, width), tx);
            // Fractions in 16-bit lanes, the four pixels twice: for the upper texels and the lower.
            const __m128i fx = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(uu, 8), lowByte32),
                                               _mm_and_si128(_mm_srli_epi32(uu, 8), lowByte32));
            const __m128i fy32 = _mm_and_si128(_mm_srli_epi32(vv, 8), lowByte32);
            const __m128i fy = _mm_packs_epi32(fy32, fy32);
            const __m128i live = _mm_cmpgt_epi32(_mm_set1_epi32(x1 - x), lanes);
            uu = _mm_add_epi32(uu, stepU);
            vv = _mm_add_epi32(vv, stepV);
            const uint8_t* p0 = f.alpha + _mm_cvtsi128_si32(idx);
            const uint8_t* p1 = f.alpha + _mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 0x55));
            const uint8_t* p2 = f.alpha + _mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 0xAA));
            const uint8_t* p3 = f.alpha + _mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 0xFF));
            // Each lane a texel and its right neighbour: upper rows in lanes 0-3, lower in 4-7.
            const __m128i texels = _mm_setr_epi16(pair(p0), pair(p1), pair(p2), pair(p3), pair(p0 + w), pair(p1 + w),
                                                  pair(p2 + w), pair(p3 + w));
            const __m128i left = _mm_and_si128(texels, lowByte16), right = _mm_srli_epi16(texels, 8);
            const __m128i across = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(full16, fx)), _mm_mullo_epi16(right, fx)), 8);
            // Upper × (256 - fy) + lower × fy, the lower half folded onto the upper.
            const __m128i weighted = _mm_mullo_epi16(across, _mm_unpacklo_epi64(_mm_sub_epi16(full16, fy), fy));
            __m128i coverage = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
            coverage = _mm_and_si128(coverage, _mm_packs_epi32(live, zero));
            __m128i a = _mm_srli_epi16(_mm_mullo_epi16(coverage, factor16), 8);
            a = _mm_add_epi16(a, _mm_srli_epi16(a, 7));
            blendFour(row + x, a, color16);
        }
        const int done = x - rows.x0;
        u += f.du * done;
        v += f.dv * done;
#endif
        for (; x < x1; ++x, u += f.du, v += f.dv) {
            const uint32_t coverage = filteredCoverage(f.alpha, w, maxX, maxY, u, v);
            if (coverage == 0) continue;
            const uint32_t a = widen((coverage * f.factor) >> 8);
            row[x] = a >= 256 ? f.color : blendStraight(row[x], f.color, a);
        }
    }
}

// Every row of the polygon, four pixels at a time with SSE2 where there is SSE2. Past a
// span's end, up to three pixels are written back unchanged (coverage 0) when the row has room.
void maskRows(RowWalker& rows, const MaskFill& f) {
#if defined(ENG_RASTER_SSE2)
    const __m128i zero = _mm_setzero_si128();
    __m128i color16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(f.color)), zero);
    color16 = _mm_unpacklo_epi64(color16, color16);
    const __m128i factor16 = _mm_set1_epi16(static_cast<short>(f.factor));
    const __m128i width = _mm_set1_epi32(f.texW);
    const __m128i laneU = _mm_setr_epi32(0, f.du, 2 * f.du, 3 * f.du);
    const __m128i laneV = _mm_setr_epi32(0, f.dv, 2 * f.dv, 3 * f.dv);
    const __m128i stepU = _mm_set1_epi32(4 * f.du);
    const __m128i stepV = _mm_set1_epi32(4 * f.dv);
#endif
    while (rows.next()) {
        auto* row = reinterpret_cast<uint32_t*>(f.base + static_cast<ptrdiff_t>(rows.y) * f.pitch);
        int x = rows.x0;
        const int x1 = rows.x1;
        auto u = static_cast<int32_t>(rows.u);
        auto v = static_cast<int32_t>(rows.v);
#if defined(ENG_RASTER_SSE2)
        __m128i uu = _mm_add_epi32(_mm_set1_epi32(u), laneU);
        __m128i vv = _mm_add_epi32(_mm_set1_epi32(v), laneV);
        for (; x < x1 && x + 4 <= f.width; x += 4) {
            // Row × width + column; both fit 16 bits, so one madd does the product.
            const __m128i idx = _mm_add_epi32(_mm_madd_epi16(_mm_srai_epi32(vv, 16), width), _mm_srai_epi32(uu, 16));
            uu = _mm_add_epi32(uu, stepU);
            vv = _mm_add_epi32(vv, stepV);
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
            // a = widen(coverage × factor >> 8) in 16-bit lanes, spread over each pixel's channels.
            __m128i a = _mm_srli_epi16(
                _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(packed)), zero), factor16), 8);
            a = _mm_add_epi16(a, _mm_srli_epi16(a, 7));
            blendFour(row + x, a, color16);
        }
        const int done = x - rows.x0;
        u += f.du * done;
        v += f.dv * done;
#endif
        maskPixels(row, x, x1, u, v, f.du, f.dv, f.alpha, f.texW, f.color, f.factor);
    }
}

#if defined(ENG_RASTER_AVX2)
// The same eight pixels at a time, with AVX2 gathers, for processors that have them. Two
// rows go side by side, so that one row's gathers wait while the other's pixels blend.
// Past a span's end, up to seven pixels are written back unchanged when the row has room.
class MaskRowsAvx2 {
public:
    __attribute__((target("avx2"))) explicit MaskRowsAvx2(const MaskFill& f) : f_(f) {
        zero_ = _mm256_setzero_si256();
        color16_ = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(f.color)), zero_);
        factor16_ = _mm256_set1_epi16(static_cast<short>(f.factor));
        width_ = _mm256_set1_epi32(f.texW);
        lanes_ = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        laneU_ = _mm256_mullo_epi32(lanes_, _mm256_set1_epi32(f.du));
        laneV_ = _mm256_mullo_epi32(lanes_, _mm256_set1_epi32(f.dv));
        stepU_ = _mm256_set1_epi32(8 * f.du);
        stepV_ = _mm256_set1_epi32(8 * f.dv);
        byteMask_ = _mm256_set1_epi32(0xFF);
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
        s.row = reinterpret_cast<uint32_t*>(f_.base + static_cast<ptrdiff_t>(rows.y) * f_.pitch);
        s.x0 = s.x = rows.x0;
        s.x1 = rows.x1;
        s.u = static_cast<int32_t>(rows.u);
        s.v = static_cast<int32_t>(rows.v);
        s.uu = _mm256_add_epi32(_mm256_set1_epi32(s.u), laneU_);
        s.vv = _mm256_add_epi32(_mm256_set1_epi32(s.v), laneV_);
        return true;
    }

    [[gnu::always_inline]] inline bool fits(const Span& s) const { return s.x < s.x1 && s.x + 8 <= f_.width; }

    [[gnu::always_inline]] __attribute__((target("avx2"))) inline void group(Span& s) const {
        // Lanes past the span's end read texel 0 and count as uncovered.
        const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(s.x1 - s.x), lanes_);
        const __m256i idx = _mm256_and_si256(
            live,
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_srai_epi32(s.vv, 16), width_), _mm256_srai_epi32(s.uu, 16)));
        s.uu = _mm256_add_epi32(s.uu, stepU_);
        s.vv = _mm256_add_epi32(s.vv, stepV_);
        // Four bytes are read at each texel (the mask has spare bytes at its end); keep one.
        const __m256i coverage = _mm256_and_si256(
            _mm256_and_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(f_.alpha), idx, 1), byteMask_), live);
        // Per 128-bit lane: pixels 0-3 (4-7) as 16-bit lanes, twice.
        __m256i a = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_packs_epi32(coverage, coverage), factor16_), 8);
        a = _mm256_add_epi16(a, _mm256_srli_epi16(a, 7));
        const __m256i pairs = _mm256_unpacklo_epi16(a, a);
        const __m256i aLo = _mm256_unpacklo_epi32(pairs, pairs);
        const __m256i aHi = _mm256_unpackhi_epi32(pairs, pairs);
        auto* dst = reinterpret_cast<__m256i*>(s.row + s.x);
        const __m256i d = _mm256_loadu_si256(dst);
        const __m256i dLo = _mm256_unpacklo_epi8(d, zero_);
        const __m256i dHi = _mm256_unpackhi_epi8(d, zero_);
        // d + (c - d) × a / 256, as (d·256 + (c - d)·a) >> 8 in wrapping 16-bit lanes.
        const __m256i oLo = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_slli_epi16(dLo, 8), _mm256_mullo_epi16(_mm256_sub_epi16(color16_, dLo), aLo)), 8);
        const __m256i oHi = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_slli_epi16(dHi, 8), _mm256_mullo_epi16(_mm256_sub_epi16(color16_, dHi), aHi)), 8);
        _mm256_storeu_si256(dst, _mm256_packus_epi16(oLo, oHi));
        s.x += 8;
    }

    // The pixels no group of eight took (at the right edge of the target).
    [[gnu::always_inline]] inline void finish(const Span& s) const {
        const int done = s.x - s.x0;
        maskPixels(s.row, s.x, s.x1, s.u + f_.du * done, s.v + f_.dv * done, f_.du, f_.dv, f_.alpha, f_.texW, f_.color,
                   f_.factor);
    }

    const MaskFill& f_;
    __m256i zero_, color16_, factor16_, width_, lanes_, laneU_, laneV_, stepU_, stepV_, byteMask_;
};

__attribute__((target("avx2"))) void maskRowsAvx2(RowWalker& rows, const MaskFill& f) {
    MaskRowsAvx2 fill(f);
    fill.run(rows);
}

bool haveAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

// An opaque texel tinted by a colour at full alpha (fr, fg, fb as in the blending paths).
inline uint32_t tintOpaque(uint32_t t, uint32_t fr, uint32_t fg, uint32_t fb) {
    return pack(((t & 0xFF) * fr) >> 8, (((t >> 8) & 0xFF) * fg) >> 8, (((t >> 16) & 0xFF) * fb) >> 8, 255);
}

// A polygon at full alpha that samples only opaque texels needs no blending: its pixels are
// the texels (tinted), and where every texel it samples is the same, one colour fills its
// rows. The texels sampled are found first by walking the rows without drawing. Draws the
// same pixels as the blending loop in polygon(); false (nothing drawn) where the shortcut
// does not apply.
struct OpaqueFill {
    uint8_t* base;
    int pitch;
    const SoftTexture& texture;
    bool identity;
    uint32_t fr, fg, fb;
    int32_t du, dv;
};

bool opaqueRows(RowWalker rows, const OpaqueFill& f) {
    const SoftTexture& tex = f.texture;
    const int texW = tex.width, maxU = tex.width - 1, maxV = tex.height - 1;
    // The box of texels sampled: along a row the coordinates are affine, so each row's
    // extremes lie at its ends.
    int u0 = maxU, u1 = 0, v0 = maxV, v1 = 0;
    int64_t covered = 0;
    {
        RowWalker probe = rows;
        while (probe.next()) {
            covered += probe.x1 - probe.x0;
            const int64_t last = probe.x1 - 1 - probe.x0;
            const int64_t ua = narrow(probe.u), va = narrow(probe.v);
            const int64_t ub = ua + static_cast<int64_t>(f.du) * last, vb = va + static_cast<int64_t>(f.dv) * last;
            const int64_t lu = std::clamp<int64_t>(std::min(ua, ub) >> 16, 0, maxU);
            const int64_t hu = std::clamp<int64_t>(std::max(ua, ub) >> 16, 0, maxU);
            const int64_t lv = std::clamp<int64_t>(std::min(va, vb) >> 16, 0, maxV);
            const int64_t hv = std::clamp<int64_t>(std::max(va, vb) >> 16, 0, maxV);
            u0 = std::min(u0, static_cast<int>(lu));
            u1 = std::max(u1, static_cast<int>(hu));
            v0 = std::min(v0, static_cast<int>(lv));
            v1 = std::max(v1, static_cast<int>(hv));
        }
    }
    if (covered == 0) return true;  // no pixel to cover
    const uint32_t* texels = tex.pixels.data();
    bool opaque = tex.opaque;
    bool uniform = false;
    const uint32_t first = texels[v0 * texW + u0];
    // Few texels stretched over many pixels (the middle of a nine-sliced panel) are worth a look.
    const int64_t box = static_cast<int64_t>(u1 - u0 + 1) * (v1 - v0 + 1);
    if (box <= 4096 && box * 4 <= covered) {
        uint32_t differ = 0;
        opaque = true;
        for (int tv = v0; tv <= v1 && opaque; ++tv)
            for (int tu = u0; tu <= u1; ++tu) {
                const uint32_t t = texels[tv * texW + tu];
                if ((t >> 24) != 255) {
                    opaque = false;
                    break;
                }
                differ |= t ^ first;
            }
        uniform = opaque && differ == 0;
    }
    if (!opaque) return false;

    if (uniform) {
        const uint32_t c = f.identity ? first : tintOpaque(first, f.fr, f.fg, f.fb);
        while (rows.next()) {
            auto* row = reinterpret_cast<uint32_t*>(f.base + static_cast<ptrdiff_t>(rows.y) * f.pitch);
            std::fill(row + rows.x0, row + rows.x1, c);
        }
        return true;
    }
    while (rows.next()) {
        auto* row = reinterpret_cast<uint32_t*>(f.base + static_cast<ptrdiff_t>(rows.y) * f.pitch);
        int32_t u = narrow(rows.u), v = narrow(rows.v);
        const int n = rows.x1 - rows.x0;
        uint32_t* out = row + rows.x0;
        const int64_t uEnd = static_cast<int64_t>(u) + static_cast<int64_t>(f.du) * (n - 1);
        const bool inside = u >= 0 && uEnd >= 0 && (u >> 16) <= maxU && (uEnd >> 16) <= maxU;
        if (f.dv == 0 && inside) {
            // Unrotated: one texel row, and where the scale is one, a straight copy.
            const uint32_t* src = texels + std::clamp(v >> 16, 0, maxV) * texW;
            if (f.du == 65536 && f.identity) {
                std::copy(src + (u >> 16), src + (u >> 16) + n, out);
            } else if (f.identity) {
                for (int k = 0; k < n; ++k, u += f.du) out[k] = src[u >> 16];
            } else {
                for (int k = 0; k < n; ++k, u += f.du) out[k] = tintOpaque(src[u >> 16], f.fr, f.fg, f.fb);
            }
            continue;
        }
        for (int k = 0; k < n; ++k, u += f.du, v += f.dv) {
            const uint32_t t = texels[std::clamp(v >> 16, 0, maxV) * texW + std::clamp(u >> 16, 0, maxU)];
            out[k] = f.identity ? t : tintOpaque(t, f.fr, f.fg, f.fb);
        }
    }
    return true;
}

bool samePoint(const SDL_FPoint& a, const SDL_FPoint& b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// a, b, c, d form a parallelogram (a + c == b + d) in position and in texture space.
bool isParallelogram(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d) {
    SDL_FPoint p1{a.position.x + c.position.x, a.position.y + c.position.y};
    SDL_FPoint p2{b.position.x + d.position.x, b.position.y + d.position.y};
    SDL_FPoint t1{a.tex_coord.x + c.tex_coord.x, a.tex_coord.y + c.tex_coord.y};
    SDL_FPoint t2{b.tex_coord.x + d.tex_coord.x, b.tex_coord.y + d.tex_coord.y};
    return samePoint(p1, p2, 0.01f) && samePoint(t1, t2, 1e-5f);
}

}  // namespace

void SoftwareRasterizer::setTarget(SDL_Surface* target) {
    target_ = target;
    bounds_ = target ? PixelRect{0, 0, target->w, target->h} : PixelRect{};
    clip_ = bounds_;
}

void SoftwareRasterizer::setClip(const std::optional<PixelRect>& clip) {
    clip_ = clip ? clip->intersect(bounds_) : bounds_;
}

void SoftwareRasterizer::clear(Color color) {
    if (!target_) return;
    const uint32_t packed = pack(Color::toByte(color.r), Color::toByte(color.g), Color::toByte(color.b), 255);
    for (int y = 0; y < target_->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) +
                                                static_cast<ptrdiff_t>(y) * target_->pitch);
        std::fill(row, row + target_->w, packed);
    }
}

void SoftwareRasterizer::drawTriangles(const SoftTexture* texture, std::span<const SDL_Vertex> vertices,
                                       std::span<const int> indices) {
    if (!target_ || clip_.empty()) return;
    const int vertexCount = static_cast<int>(vertices.size());
    auto valid = [vertexCount](int i) { return i >= 0 && i < vertexCount; };
    size_t i = 0;
    const size_t n = indices.size();
    while (i + 3 <= n) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (!valid(a) || !valid(b) || !valid(c)) {
            i += 3;
            continue;
        }
        // Two triangles a b c, a c d of one parallelogram make one polygon.
        if (i + 6 <= n && indices[i + 3] == a && indices[i + 4] == c && valid(indices[i + 5])) {
            const int d = indices[i + 5];
            if (isParallelogram(vertices[a], vertices[b], vertices[c], vertices[d])) {
                const SDL_Vertex* quad[4] = {&vertices[a], &vertices[b], &vertices[c], &vertices[d]};
                polygon(texture, quad, 4);
                i += 6;
                continue;
            }
        }
        const SDL_Vertex* tri[3] = {&vertices[a], &vertices[b], &vertices[c]};
        polygon(texture, tri, 3);
        i += 3;
    }
}

void SoftwareRasterizer::polygon(const SoftTexture* texture, const SDL_Vertex* const* corners, int count) {
    const SDL_Color col = corners[0]->color;
    const uint32_t ca = widen(col.a);
    if (ca == 0) return;
    int top = 0, bottom = 0;
    for (int k = 1; k < count; ++k) {
        if (corners[k]->position.y < corners[top]->position.y) top = k;
        if (corners[k]->position.y > corners[bottom]->position.y) bottom = k;
    }
    const float minY = corners[top]->position.y, maxY = corners[bottom]->position.y;
    if (!(minY < maxY)) return;  // also refuses NaN
    const int rowBegin = std::max(clip_.y, ceilToInt(std::max(minY, -1e6f) - 0.5f));
    const int rowEnd = std::min(clip_.y + clip_.h, ceilToInt(std::min(maxY, 1e6f) - 0.5f));
    if (rowBegin >= rowEnd) return;
    RowWalker rows(corners, count, top, bottom, rowBegin, rowEnd, clip_.x, clip_.x + clip_.w);
    auto* base = static_cast<uint8_t*>(target_->pixels);
    const int pitch = target_->pitch;
    const uint32_t straight = pack(col.r, col.g, col.b, 255);

    if (!texture) {
        while (rows.next()) {
            auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(rows.y) * pitch);
            if (ca == 256) std::fill(row + rows.x0, row + rows.x1, straight);
            else
                for (int x = rows.x0; x < rows.x1; ++x) row[x] = blendStraight(row[x], straight, ca);
        }
        return;
    }

    // Texture coordinates (16.16 texels) as an affine function of the pixel position,
    // sampled at pixel centres.
    const SDL_Vertex& v0 = *corners[0];
    const SDL_Vertex& v1 = *corners[1];
    const SDL_Vertex& v2 = *corners[2];
    const int texW = texture->width, texH = texture->height;
    auto wide = [](float f) { return static_cast<double>(f); };
    const double e1x = wide(v1.position.x) - wide(v0.position.x), e1y = wide(v1.position.y) - wide(v0.position.y);
    const double e2x = wide(v2.position.x) - wide(v0.position.x), e2y = wide(v2.position.y) - wide(v0.position.y);
    const double det = e1x * e2y - e2x * e1y;
    if (std::fabs(det) < 1e-9) return;
    const double w = texW * 65536.0, h = texH * 65536.0;
    const double du1 = (wide(v1.tex_coord.x) - wide(v0.tex_coord.x)) * w;
    const double du2 = (wide(v2.tex_coord.x) - wide(v0.tex_coord.x)) * w;
    const double dv1 = (wide(v1.tex_coord.y) - wide(v0.tex_coord.y)) * h;
    const double dv2 = (wide(v2.tex_coord.y) - wide(v0.tex_coord.y)) * h;
    const double dudx = (du1 * e2y - du2 * e1y) / det, dudy = (du2 * e1x - du1 * e2x) / det;
    const double dvdx = (dv1 * e2y - dv2 * e1y) / det, dvdy = (dv2 * e1x - dv1 * e2x) / det;
    const double px = wide(v0.position.x) - 0.5, py = wide(v0.position.y) - 0.5;
    const double uOrigin = wide(v0.tex_coord.x) * w - dudx * px - dudy * py;
    const double vOrigin = wide(v0.tex_coord.y) * h - dvdx * px - dvdy * py;
    const int32_t du = narrow(toFixed(dudx)), dv = narrow(toFixed(dvdx));
    rows.setTexture(toFixed(uOrigin + dudy * rowBegin), toFixed(vOrigin + dvdy * rowBegin), toFixed(dudy),
                    toFixed(dvdy), du, dv);

    // Pixel centres inside the polygon sample inside the bounds of its texture coordinates;
    // half a texel clear of the texture's edges, no span needs a check.
    float uMin = 1e9f, uMax = -1e9f, vMin = 1e9f, vMax = -1e9f;
    for (int k = 0; k < count; ++k) {
        uMin = std::min(uMin, corners[k]->tex_coord.x);
        uMax = std::max(uMax, corners[k]->tex_coord.x);
        vMin = std::min(vMin, corners[k]->tex_coord.y);
        vMax = std::max(vMax, corners[k]->tex_coord.y);
    }
    const float fw = static_cast<float>(texW), fh = static_cast<float>(texH);
    const bool allInside = uMin * fw >= 0.5f && uMax * fw <= fw - 0.5f && vMin * fh >= 0.5f && vMax * fh <= fh - 0.5f;

    // Turned polygons sample across texel rows along a pixel row, or across texel columns
    // down a pixel column.
    const bool turned = std::fabs(dvdx) >= 1.0 || std::fabs(dudy) >= 1.0;
    if (texture->mask && turned && texW < 32768 && texH < 32768) {
        maskRowsFiltered(rows, MaskFill{base, pitch, target_->w, texture->alpha.data(), texW, straight, ca, du, dv},
                         texH);
        return;
    }
    if (texture->mask && allInside && texW < 32768 && texH < 32768) {
        const MaskFill fill{base, pitch, target_->w, texture->alpha.data(), texW, straight, ca, du, dv};
#if defined(ENG_RASTER_AVX2)
        if (wide_ && haveAvx2()) {
            maskRowsAvx2(rows, fill);
            return;
        }
#endif
        maskRows(rows, fill);
        return;
    }

    // Everything else, clamping texture coordinates to the texture.
    const uint32_t fr = (widen(col.r) * ca) >> 8, fg = (widen(col.g) * ca) >> 8, fb = (widen(col.b) * ca) >> 8;
    const bool identity = col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
    if (opaqueShortcuts_ && !texture->mask && ca == 256 &&
        opaqueRows(rows, OpaqueFill{base, pitch, *texture, identity, fr, fg, fb, du, dv}))
        return;
    const int maxU = texW - 1, maxV = texH - 1;
    while (rows.next()) {
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(rows.y) * pitch);
        int32_t u = narrow(rows.u), v = narrow(rows.v);
        auto texel = [&](const auto* data) {
            const int tu = std::clamp(u >> 16, 0, maxU);
            const int tv = std::clamp(v >> 16, 0, maxV);
            return data[tv * texW + tu];
        };
        if (texture->mask) {
            const uint8_t* alpha = texture->alpha.data();
            for (int x = rows.x0; x < rows.x1; ++x, u += du, v += dv) {
                const uint32_t coverage = texel(alpha);
                if (coverage == 0) continue;
                const uint32_t a = widen((coverage * ca) >> 8);
                row[x] = a >= 256 ? straight : blendStraight(row[x], straight, a);
            }
        } else if (identity) {
            const uint32_t* texels = texture->pixels.data();
            for (int x = rows.x0; x < rows.x1; ++x, u += du, v += dv) {
                const uint32_t t = texel(texels);
                const uint32_t a = t >> 24;
                if (a == 0) continue;
                row[x] = a == 255 ? t : blendPremultiplied(row[x], t, 256 - widen(a));
            }
        } else {
            // Premultiplied texels: colour lanes scaled by colour × alpha, the alpha lane by alpha.
            const uint32_t* texels = texture->pixels.data();
            for (int x = rows.x0; x < rows.x1; ++x, u += du, v += dv) {
                const uint32_t t = texel(texels);
                if ((t >> 24) == 0) continue;
                const uint32_t r = ((t & 0xFF) * fr) >> 8;
                const uint32_t g = (((t >> 8) & 0xFF) * fg) >> 8;
                const uint32_t b = (((t >> 16) & 0xFF) * fb) >> 8;
                const uint32_t a = ((t >> 24) * ca) >> 8;
                if (a == 0) continue;
                row[x] = blendPremultiplied(row[x], pack(r, g, b, a), 256 - widen(a));
            }
        }
    }
}

}  // namespace eng
