#include "engine/render/TexelSpans.h"

#include <algorithm>

#include "engine/render/MaskSpans.h"

namespace eng::raster {

namespace {

// An opaque texel tinted by a colour at full alpha (fr, fg, fb as in the blending paths).
inline uint32_t tintOpaque(uint32_t t, uint32_t fr, uint32_t fg, uint32_t fb) {
    return pack(((t & 0xFF) * fr) >> 8, (((t >> 8) & 0xFF) * fg) >> 8, (((t >> 16) & 0xFF) * fb) >> 8, 255);
}

// One pixel: texel t tinted and blended over it.
[[gnu::always_inline]] inline void texelPixel(uint32_t& pixel, uint32_t t, const TexelFill& f) {
    if (f.identity) {
        const uint32_t a = t >> 24;
        if (a == 0) return;
        pixel = a == 255 ? t : blendPremultiplied(pixel, t, 256 - widen(a));
        return;
    }
    // Premultiplied texels: colour lanes scaled by colour × alpha, the alpha lane by alpha.
    if ((t >> 24) == 0) return;
    const uint32_t r = ((t & 0xFF) * f.fr) >> 8;
    const uint32_t g = (((t >> 8) & 0xFF) * f.fg) >> 8;
    const uint32_t b = (((t >> 16) & 0xFF) * f.fb) >> 8;
    const uint32_t a = ((t >> 24) * f.ca) >> 8;
    if (a == 0) return;
    pixel = blendPremultiplied(pixel, pack(r, g, b, a), 256 - widen(a));
}

// A row's pixels from x to x1, one at a time.
[[gnu::always_inline]] inline void texelPixels(uint32_t* row, int x, int x1, int32_t u, int32_t v, const TexelFill& f) {
    const SoftTexture& tex = f.texture;
    const uint32_t* texels = tex.pixels.data();
    const int texW = tex.width, maxU = tex.width - 1, maxV = tex.height - 1;
    for (; x < x1; ++x, u += f.du, v += f.dv)
        texelPixel(row[x], texels[std::clamp(v >> 16, 0, maxV) * texW + std::clamp(u >> 16, 0, maxU)], f);
}

// n texels of one row copied, stepping u (16.16) by du from one to the next.
[[gnu::always_inline]] inline void scaledRow(uint32_t* out, int n, const uint32_t* src, int32_t u, int32_t du) {
    int k = 0;
#if defined(ENG_RASTER_SSE2)
    for (; k + 4 <= n; k += 4, u += 4 * du) {
        const __m128i t =
            _mm_setr_epi32(static_cast<int>(src[u >> 16]), static_cast<int>(src[(u + du) >> 16]),
                           static_cast<int>(src[(u + 2 * du) >> 16]), static_cast<int>(src[(u + 3 * du) >> 16]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), t);
    }
#endif
    for (; k < n; ++k, u += du) out[k] = src[u >> 16];
}

// Level rows of at least this many pixels are worth keeping resampled.
constexpr int kKeptRowMin = 64;

// The texels of a level row, texel row tv from u stepping du over n pixels (all inside the
// texture), as a contiguous run: the texture's own row at a scale of one; at another scale,
// the row resampled and kept with the texture where an earlier polygon's level rows drawn
// from it had the same start, step and length; else nothing.
const uint32_t* levelRow(const SoftTexture& tex, int tv, int32_t u, int32_t du, int n, uint64_t polygon) {
    const uint32_t* src = tex.pixels.data() + static_cast<size_t>(tv) * static_cast<size_t>(tex.width);
    if (du == 65536) return src + (u >> 16);
    if (n < kKeptRowMin) return nullptr;
    SoftTexture::Resampled& kept = tex.resampled;
    if (kept.u != u || kept.du != du || kept.n != n) {
        kept.u = u;
        kept.du = du;
        kept.n = n;
        kept.polygon = polygon;
        kept.ready.assign(static_cast<size_t>(tex.height), 0);
        return nullptr;
    }
    if (kept.polygon == polygon) return nullptr;
    const size_t size = static_cast<size_t>(tex.height) * static_cast<size_t>(n);
    if (kept.texels.size() != size) kept.texels.resize(size);
    uint32_t* run = kept.texels.data() + static_cast<size_t>(tv) * static_cast<size_t>(n);
    if (!kept.ready[static_cast<size_t>(tv)]) {
        scaledRow(run, n, src, u, du);
        kept.ready[static_cast<size_t>(tv)] = 1;
    }
    return run;
}

// The contiguous run of texels the current level row of the polygon samples, or nothing where
// the row is turned, reaches past the texture's sides or is not kept. Rows are kept for the
// polygon's whole row, clipped or not, so that a clip takes its part of the same kept row.
const uint32_t* levelRun(const TexelFill& f, const RowWalker& rows) {
    if (f.dv != 0 || rows.x1 <= rows.x0) return nullptr;
    const int n = rows.spanX1 - rows.spanX0;
    const int maxU = f.texture.width - 1;
    const int64_t u = rows.u - static_cast<int64_t>(f.du) * (rows.x0 - rows.spanX0);
    const int64_t uEnd = u + static_cast<int64_t>(f.du) * (n - 1);
    if (u < 0 || uEnd < 0 || (u >> 16) > maxU || (uEnd >> 16) > maxU) return nullptr;
    const int32_t v = narrow(rows.v);
    const uint32_t* run =
        levelRow(f.texture, std::clamp(v >> 16, 0, f.texture.height - 1), static_cast<int32_t>(u), f.du, n, f.polygon);
    return run ? run + (rows.x0 - rows.spanX0) : nullptr;
}

#if defined(ENG_RASTER_SSE2)
// Two pixels' texels (16-bit lanes) tinted by tint16 and blended over two target pixels (the
// same lanes), as texelPixel does: d × (256 - widen(a)) / 256 + t.
[[gnu::always_inline]] inline __m128i blendTwo(__m128i d16, __m128i t16, __m128i tint16, bool identity) {
    if (!identity) t16 = _mm_srli_epi16(_mm_mullo_epi16(t16, tint16), 8);
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t16, 0xFF), 0xFF);
    a = _mm_add_epi16(a, _mm_srli_epi16(a, 7));
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(256), a);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(d16, inv), 8), t16);
}

// Four texels over the four pixels at dst.
[[gnu::always_inline]] inline void blendFourTexels(uint32_t* at, __m128i t, __m128i tint16, bool identity) {
    const __m128i zero = _mm_setzero_si128();
    auto* dst = reinterpret_cast<__m128i*>(at);
    const __m128i d = _mm_loadu_si128(dst);
    const __m128i lo = blendTwo(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(t, zero), tint16, identity);
    const __m128i hi = blendTwo(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(t, zero), tint16, identity);
    _mm_storeu_si128(dst, _mm_packus_epi16(lo, hi));
}

// A row's n pixels from out on, each blending the next texel of a contiguous run.
template <bool Identity>
void blendRun(uint32_t* out, const uint32_t* run, int n, const TexelFill& f) {
    const __m128i tint16 = _mm_setr_epi16(static_cast<short>(f.fr), static_cast<short>(f.fg), static_cast<short>(f.fb),
                                          static_cast<short>(f.ca), static_cast<short>(f.fr), static_cast<short>(f.fg),
                                          static_cast<short>(f.fb), static_cast<short>(f.ca));
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + k));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(t, _mm_setzero_si128())) == 0xFFFF) continue;  // all clear
        blendFourTexels(out + k, t, tint16, Identity);
    }
    for (; k < n; ++k) texelPixel(out[k], run[k], f);
}

// The walker's row blended from its kept resampled run, when it has one: true when nothing is
// left to draw of the row.
template <bool Identity>
[[gnu::always_inline]] inline bool blendKeptRow(const RowWalker& rows, const TexelFill& f, uint32_t* row) {
    const uint32_t* run = levelRun(f, rows);
    if (!run) return false;
    blendRun<Identity>(row + rows.x0, run, rows.x1 - rows.x0, f);
    return true;
}

template <bool Identity>
void texelRowsSse2(RowWalker& rows, const TexelFill& f) {
    const SoftTexture& tex = f.texture;
    const uint32_t* texels = tex.pixels.data();
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint16 = _mm_setr_epi16(static_cast<short>(f.fr), static_cast<short>(f.fg), static_cast<short>(f.fb),
                                          static_cast<short>(f.ca), static_cast<short>(f.fr), static_cast<short>(f.fg),
                                          static_cast<short>(f.fb), static_cast<short>(f.ca));
    const __m128i width = _mm_set1_epi32(tex.width);
    const __m128i limitU = _mm_set1_epi32(tex.width - 1), limitV = _mm_set1_epi32(tex.height - 1);
    FourLanes at(f.du, f.dv);
    while (rows.next()) {
        uint32_t* row = rowAt(f.base, f.pitch, rows.y);
        int x = rows.x0;
        const int x1 = rows.x1;
        const int32_t u = narrow(rows.u), v = narrow(rows.v);
        if (blendKeptRow<Identity>(rows, f, row)) continue;
        at.start(u, v);
        for (; x < x1 && x + 4 <= f.width; x += 4) {
            const __m128i tu = clampLanes(_mm_srai_epi32(at.uu, 16), limitU);
            const __m128i tv = clampLanes(_mm_srai_epi32(at.vv, 16), limitV);
            const __m128i idx = _mm_add_epi32(_mm_madd_epi16(tv, width), tu);
            const __m128i live = FourLanes::live(x1 - x);
            at.step();
            const __m128i t = _mm_and_si128(
                live, _mm_setr_epi32(static_cast<int>(texels[_mm_cvtsi128_si32(idx)]),
                                     static_cast<int>(texels[_mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 0x55))]),
                                     static_cast<int>(texels[_mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 0xAA))]),
                                     static_cast<int>(texels[_mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 0xFF))])));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(t, zero)) == 0xFFFF) continue;  // all clear
            blendFourTexels(row + x, t, tint16, Identity);
        }
        const int done = x - rows.x0;
        texelPixels(row, x, x1, u + f.du * done, v + f.dv * done, f);
    }
}
#endif

#if defined(ENG_RASTER_AVX2)
// Four pixels' texels (16-bit lanes) tinted and blended over four target pixels, as blendTwo.
template <bool Identity>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i blendFourAvx2(__m256i d16, __m256i t16,
                                                                                    __m256i tint16) {
    if (!Identity) t16 = _mm256_srli_epi16(_mm256_mullo_epi16(t16, tint16), 8);
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(t16, 0xFF), 0xFF);
    a = _mm256_add_epi16(a, _mm256_srli_epi16(a, 7));
    const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(256), a);
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(d16, inv), 8), t16);
}

// Eight pixels at a time with AVX2 gathers: the same pixels as texelRowsSse2.
template <bool Identity>
__attribute__((target("avx2"))) void texelRowsAvx2(RowWalker& rows, const TexelFill& f) {
    const SoftTexture& tex = f.texture;
    const auto* texels = reinterpret_cast<const int*>(tex.pixels.data());
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tint16 = _mm256_set1_epi64x(static_cast<long long>(f.fr | (static_cast<uint64_t>(f.fg) << 16) |
                                                                     (static_cast<uint64_t>(f.fb) << 32) |
                                                                     (static_cast<uint64_t>(f.ca) << 48)));
    const __m256i width = _mm256_set1_epi32(tex.width);
    const __m256i limitU = _mm256_set1_epi32(tex.width - 1), limitV = _mm256_set1_epi32(tex.height - 1);
    const EightLanes at(f.du, f.dv);
    while (rows.next()) {
        uint32_t* row = rowAt(f.base, f.pitch, rows.y);
        int x = rows.x0;
        const int x1 = rows.x1;
        const int32_t u = narrow(rows.u), v = narrow(rows.v);
        if (blendKeptRow<Identity>(rows, f, row)) continue;
        __m256i uu, vv;
        at.start(uu, vv, u, v);
        for (; x < x1 && x + 8 <= f.width; x += 8) {
            const __m256i tu = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(uu, 16), zero), limitU);
            const __m256i tv = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(vv, 16), zero), limitV);
            const __m256i idx = _mm256_add_epi32(_mm256_madd_epi16(tv, width), tu);
            const __m256i live = EightLanes::live(x1 - x);
            at.step(uu, vv);
            // Lanes past the span's end read nothing and stay clear.
            const __m256i t = _mm256_mask_i32gather_epi32(zero, texels, idx, live, 4);
            auto* dst = reinterpret_cast<__m256i*>(row + x);
            const __m256i d = _mm256_loadu_si256(dst);
            const __m256i lo =
                blendFourAvx2<Identity>(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(t, zero), tint16);
            const __m256i hi =
                blendFourAvx2<Identity>(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(t, zero), tint16);
            _mm256_storeu_si256(dst, _mm256_packus_epi16(lo, hi));
        }
        const int done = x - rows.x0;
        texelPixels(row, x, x1, u + f.du * done, v + f.dv * done, f);
    }
}
#endif

}  // namespace

bool shortcutRows(RowWalker rows, const TexelFill& f) {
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
        uint32_t differ = 0, alphas = 0xFF;
        for (int tv = v0; tv <= v1; ++tv)
            for (int tu = u0; tu <= u1; ++tu) {
                const uint32_t t = texels[tv * texW + tu];
                alphas &= t >> 24;
                differ |= t ^ first;
            }
        opaque = alphas == 255;
        uniform = differ == 0;
    }
    if (uniform && opaque && f.ca == 256) {
        const uint32_t c = f.identity ? first : tintOpaque(first, f.fr, f.fg, f.fb);
        while (rows.next()) fillPixels(rowAt(f.base, f.pitch, rows.y) + rows.x0, rows.x1 - rows.x0, c);
        return true;
    }
    if (uniform) {
        // The one texel tinted as texelPixel tints it, then blended as a premultiplied colour.
        const uint32_t t = first;
        uint32_t s[4] = {t & 0xFF, (t >> 8) & 0xFF, (t >> 16) & 0xFF, t >> 24};
        if (!f.identity) {
            s[0] = (s[0] * f.fr) >> 8;
            s[1] = (s[1] * f.fg) >> 8;
            s[2] = (s[2] * f.fb) >> 8;
            s[3] = (s[3] * f.ca) >> 8;
        }
        if (s[3] == 0) return true;  // clear: nothing changes
        const uint32_t add[4] = {s[0] * 256, s[1] * 256, s[2] * 256, s[3] * 256};
        const uint32_t keep = 256 - widen(s[3]);
        while (rows.next()) blendConstant(rowAt(f.base, f.pitch, rows.y) + rows.x0, rows.x1 - rows.x0, add, keep);
        return true;
    }
    if (!opaque || f.ca != 256) return false;
    while (rows.next()) {
        auto* row = reinterpret_cast<uint32_t*>(f.base + static_cast<ptrdiff_t>(rows.y) * f.pitch);
        int32_t u = narrow(rows.u), v = narrow(rows.v);
        const int n = rows.x1 - rows.x0;
        uint32_t* out = row + rows.x0;
        const int64_t uEnd = static_cast<int64_t>(u) + static_cast<int64_t>(f.du) * (n - 1);
        const bool inside = u >= 0 && uEnd >= 0 && (u >> 16) <= maxU && (uEnd >> 16) <= maxU;
        if (f.dv == 0 && inside) {
            // Unrotated: one texel row, and where it is contiguous (at a scale of one, or kept
            // resampled), a straight copy.
            const uint32_t* src = texels + std::clamp(v >> 16, 0, maxV) * texW;
            const uint32_t* run = levelRun(f, rows);
            if (run && f.identity) {
                std::copy(run, run + n, out);
            } else if (f.identity) {
                scaledRow(out, n, src, u, f.du);
            } else if (run) {
                for (int k = 0; k < n; ++k) out[k] = tintOpaque(run[k], f.fr, f.fg, f.fb);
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

void texelRows(RowWalker& rows, const TexelFill& f) {
    [[maybe_unused]] const bool vectors = f.texture.width < 32768 && f.texture.height < 32768;
#if defined(ENG_RASTER_AVX2)
    if (vectors && f.wide && haveAvx2())
        return f.identity ? texelRowsAvx2<true>(rows, f) : texelRowsAvx2<false>(rows, f);
#endif
#if defined(ENG_RASTER_SSE2)
    if (vectors) return f.identity ? texelRowsSse2<true>(rows, f) : texelRowsSse2<false>(rows, f);
#endif
    while (rows.next())
        texelPixels(rowAt(f.base, f.pitch, rows.y), rows.x0, rows.x1, narrow(rows.u), narrow(rows.v), f);
}

}  // namespace eng::raster
