/*
 * Fills indexed triangles into a 32-bit surface on the CPU. drawTriangles reads the index list,
 * joins triangle pairs that form a parallelogram, and hands each polygon to polygon(), which works
 * out its rows and texture gradients. A RowWalker then yields the covered span of each row to a
 * fill loop chosen by texture kind, tint and orientation. The clip is kept within the target, so
 * spans need no bounds check of their own. setTarget resets the clip and therefore comes before
 * setClip.
 */
#include "engine/render/SoftwareRasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/MaskSpans.h"
#include "engine/render/RasterPixels.h"
#include "engine/render/RowWalker.h"
#include "engine/render/TexelSpans.h"

namespace eng {

using namespace raster;

namespace {

// The tolerance applies to each axis separately, and a NaN coordinate compares as different.
bool samePoint(const SDL_FPoint& a, const SDL_FPoint& b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// a, b, c, d form a parallelogram (a + c == b + d) in position and in texture space.
bool isParallelogram(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d) {
    // Equal sums of opposite corners mean the diagonals share a midpoint: (0,0), (10,0), (10,5),
    // (0,5) gives (10,5) twice.
    SDL_FPoint p1{a.position.x + c.position.x, a.position.y + c.position.y};
    SDL_FPoint p2{b.position.x + d.position.x, b.position.y + d.position.y};
    SDL_FPoint t1{a.tex_coord.x + c.tex_coord.x, a.tex_coord.y + c.tex_coord.y};
    SDL_FPoint t2{b.tex_coord.x + d.tex_coord.x, b.tex_coord.y + d.tex_coord.y};
    // Positions may differ by a hundredth of a pixel; texture coordinates are fractions of the
    // texture, so 1e-5 is about a hundredth of a texel at 1024 wide.
    return samePoint(p1, p2, 0.01f) && samePoint(t1, t2, 1e-5f);
}

}  // namespace

void SoftwareRasterizer::setTarget(SDL_Surface* target) {
    target_ = target;
    bounds_ = target ? PixelRect{0, 0, target->w, target->h} : PixelRect{};
    clip_ = bounds_;
}

void SoftwareRasterizer::setClip(const std::optional<PixelRect>& clip) {
    // Intersecting with the target keeps later row and column arithmetic inside its pixels, even
    // for a clip that reaches beyond it.
    clip_ = clip ? clip->intersect(bounds_) : bounds_;
}

void SoftwareRasterizer::clear(Color color) {
    // The clip is lifted for the fill and put back, so clearing covers the whole target without
    // disturbing the caller's clip.
    const PixelRect clip = clip_;
    clip_ = bounds_;
    fill(color);
    clip_ = clip;
}

// Overwrites the clipped area without blending; the colour's own alpha is ignored and 255 is
// written.
void SoftwareRasterizer::fill(Color color) {
    if (!target_ || clip_.empty()) return;
    const uint32_t packed = pack(Color::toByte(color.r), Color::toByte(color.g), Color::toByte(color.b), 255);
    for (int y = clip_.y; y < clip_.y + clip_.h; ++y) {
        fillPixels(rowAt(static_cast<uint8_t*>(target_->pixels), target_->pitch, y) + clip_.x, clip_.w, packed);
    }
}

// Returns how many indices the next primitive uses: 6 for the pattern a b c, a c d over a
// parallelogram, such as 0 1 2 0 2 3, otherwise 3. The same quad written as 0 1 2 2 3 0 counts as
// two triangles.
size_t SoftwareRasterizer::primitiveSize(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                                         size_t at) {
    const int vertexCount = static_cast<int>(vertices.size());
    auto valid = [vertexCount](int i) { return i >= 0 && i < vertexCount; };
    if (at + 6 > indices.size()) return 3;
    const int a = indices[at], b = indices[at + 1], c = indices[at + 2], d = indices[at + 5];
    // Indices are checked before the vertices are read below, so a bad one yields 3 and is left to
    // the caller's own check.
    if (!valid(a) || !valid(b) || !valid(c) || indices[at + 3] != a || indices[at + 4] != c || !valid(d)) return 3;
    return isParallelogram(vertices[static_cast<size_t>(a)], vertices[static_cast<size_t>(b)],
                           vertices[static_cast<size_t>(c)], vertices[static_cast<size_t>(d)])
               ? 6
               : 3;
}

void SoftwareRasterizer::drawTriangles(const SoftTexture* texture, std::span<const SDL_Vertex> vertices,
                                       std::span<const int> indices) {
    if (!target_ || clip_.empty()) return;
    const int vertexCount = static_cast<int>(vertices.size());
    auto valid = [vertexCount](int i) { return i >= 0 && i < vertexCount; };
    size_t i = 0;
    const size_t n = indices.size();
    // One or two indices left over at the end are ignored.
    while (i + 3 <= n) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A triangle with an index out of range is skipped by itself, and drawing goes on with the
        // next three.
        if (!valid(a) || !valid(b) || !valid(c)) {
            i += 3;
            continue;
        }
        // Two triangles a b c, a c d of one parallelogram make one polygon.
        if (primitiveSize(vertices, indices, i) == 6) {
            // The sixth index needs no check here, because primitiveSize returns 6 only after
            // validating it.
            const SDL_Vertex* quad[4] = {&vertices[a], &vertices[b], &vertices[c], &vertices[indices[i + 5]]};
            polygon(texture, quad, 4);
            i += 6;
            continue;
        }
        const SDL_Vertex* tri[3] = {&vertices[a], &vertices[b], &vertices[c]};
        polygon(texture, tri, 3);
        i += 3;
    }
}

void SoftwareRasterizer::polygon(const SoftTexture* texture, const SDL_Vertex* const* corners, int count) {
    // One colour serves the whole polygon, taken from its first corner; the colours of the others
    // are not read.
    const SDL_Color col = corners[0]->color;
    const uint32_t ca = widen(col.a);
    if (ca == 0) return;
    int top = 0, bottom = 0;
    for (int k = 1; k < count; ++k) {
        // Strict comparisons keep the first of two equally high corners. Either would do, since
        // the walker's chains step over a level edge.
        if (corners[k]->position.y < corners[top]->position.y) top = k;
        if (corners[k]->position.y > corners[bottom]->position.y) bottom = k;
    }
    const float minY = corners[top]->position.y, maxY = corners[bottom]->position.y;
    if (!(minY < maxY)) return;  // also refuses NaN
    // The polygon's own first row, whatever the clip: texture coordinates are stepped from it,
    // so that a clipped polygon samples the texels it samples whole.
    const int firstRow = ceilToInt(std::max(minY, -1e6f) - 0.5f);
    // With a top at 10.2 the first row is 10; a clip starting at 20 makes rowBegin 20, and the ten
    // rows between are made up for in the texture setup.
    const int rowBegin = std::max(clip_.y, firstRow);
    // The end is exclusive: a bottom at 12.5 gives 12, leaving the row centred on that edge to a
    // polygon below. The limit of 1e6 keeps the conversion within int.
    const int rowEnd = std::min(clip_.y + clip_.h, ceilToInt(std::min(maxY, 1e6f) - 0.5f));
    if (rowBegin >= rowEnd) return;
    RowWalker rows(corners, count, top, bottom, rowBegin, rowEnd, clip_.x, clip_.x + clip_.w);
    auto* base = static_cast<uint8_t*>(target_->pixels);
    const int pitch = target_->pitch;
    const uint32_t straight = pack(col.r, col.g, col.b, 255);

    if (!texture) {
        // Red 200 at alpha 128 has ca 129 and adds 25800; over a target red of 100 with weight 127
        // that is 38500 >> 8 = 150. The sums stay at or below 255 × 256, which fits the 16-bit
        // lanes.
        const uint32_t add[4] = {col.r * ca, col.g * ca, col.b * ca, 255 * ca};
        while (rows.next()) {
            uint32_t* row = rowAt(base, pitch, rows.y);
            if (ca == 256) fillPixels(row + rows.x0, rows.x1 - rows.x0, straight);
            else blendConstant(row + rows.x0, rows.x1 - rows.x0, add, 256 - ca);
        }
        return;
    }

    // Texture coordinates (16.16 texels) as an affine function of the pixel position,
    // sampled at pixel centres.
    const SDL_Vertex& v0 = *corners[0];
    // Three corners fix an affine mapping; a fourth agrees with it within the tolerance of
    // isParallelogram.
    const SDL_Vertex& v1 = *corners[1];
    const SDL_Vertex& v2 = *corners[2];
    const int texW = texture->width, texH = texture->height;
    auto wide = [](float f) { return static_cast<double>(f); };
    const double e1x = wide(v1.position.x) - wide(v0.position.x), e1y = wide(v1.position.y) - wide(v0.position.y);
    const double e2x = wide(v2.position.x) - wide(v0.position.x), e2y = wide(v2.position.y) - wide(v0.position.y);
    // Twice the signed area of the triangle. Near zero the corners lie on a line and the gradients
    // below would divide by almost nothing.
    const double det = e1x * e2y - e2x * e1y;
    if (std::fabs(det) < 1e-9) return;
    const double w = texW * 65536.0, h = texH * 65536.0;
    const double du1 = (wide(v1.tex_coord.x) - wide(v0.tex_coord.x)) * w;
    const double du2 = (wide(v2.tex_coord.x) - wide(v0.tex_coord.x)) * w;
    const double dv1 = (wide(v1.tex_coord.y) - wide(v0.tex_coord.y)) * h;
    const double dv2 = (wide(v2.tex_coord.y) - wide(v0.tex_coord.y)) * h;
    // Cramer's rule on the two edge vectors. Edges (100, 0) and (100, 40) that both advance u by
    // 50 texels give det 4000 and dudx 32768, half a texel per pixel, with dudy 0.
    const double dudx = (du1 * e2y - du2 * e1y) / det, dudy = (du2 * e1x - du1 * e2x) / det;
    const double dvdx = (dv1 * e2y - dv2 * e1y) / det, dvdy = (dv2 * e1x - dv1 * e2x) / det;
    // The half pixel moves the origin so that whole pixel numbers give values at pixel centres. At
    // half a texel per pixel from u 0 at x 0, pixel 0 gets 16384, a quarter of a texel.
    const double px = wide(v0.position.x) - 0.5, py = wide(v0.position.y) - 0.5;
    const double uOrigin = wide(v0.tex_coord.x) * w - dudx * px - dudy * py;
    const double vOrigin = wide(v0.tex_coord.y) * h - dvdx * px - dvdy * py;
    const int32_t du = narrow(toFixed(dudx)), dv = narrow(toFixed(dvdx));
    const int64_t uStep = toFixed(dudy), vStep = toFixed(dvdy), skipped = rowBegin - firstRow;
    // Skipped rows are added with the truncated step instead of being computed from rowBegin. For
    // dudy 100.6 ten rows add 1000, as walking them would, and not 1006.
    rows.setTexture(toFixed(uOrigin + dudy * firstRow) + uStep * skipped,
                    toFixed(vOrigin + dvdy * firstRow) + vStep * skipped, uStep, vStep, du, dv);

    // Pixel centres inside the polygon sample inside the bounds of its texture coordinates;
    // half a texel clear of the texture's edges, no span needs a check.
    float uMin = 1e9f, uMax = -1e9f, vMin = 1e9f, vMax = -1e9f;
    // An affine function takes its extremes over a convex polygon at the corners, so checking
    // those is enough.
    for (int k = 0; k < count; ++k) {
        uMin = std::min(uMin, corners[k]->tex_coord.x);
        uMax = std::max(uMax, corners[k]->tex_coord.x);
        vMin = std::min(vMin, corners[k]->tex_coord.y);
        vMax = std::max(vMax, corners[k]->tex_coord.y);
    }
    const float fw = static_cast<float>(texW), fh = static_cast<float>(texH);
    // For a 64 texel wide texture u must stay within 0.5 to 63.5. A quad showing the full 0 to 1
    // range therefore fails this and is clamped.
    const bool allInside = uMin * fw >= 0.5f && uMax * fw <= fw - 0.5f && vMin * fh >= 0.5f && vMax * fh <= fh - 0.5f;

    // Turned polygons sample across texel rows along a pixel row, or across texel columns
    // down a pixel column.
    const bool turned = std::fabs(dvdx) >= 1.0 || std::fabs(dudy) >= 1.0;
    // Below 32768 texels a coordinate inside the texture fits a signed 32-bit 16.16 number. Masks
    // that fail this test go to maskRowsClamped further down.
    if (texture->mask && texW < 32768 && texH < 32768 && (turned || allInside)) {
        const MaskFill fill{base, pitch, target_->w, texture->alpha.data(), texW, texH, straight, ca, du, dv, wide_};
        if (turned) maskRowsFiltered(rows, fill);
        else maskRows(rows, fill);
        return;
    }

    // Everything else, clamping texture coordinates to the texture.
    const uint32_t fr = (widen(col.r) * ca) >> 8, fg = (widen(col.g) * ca) >> 8, fb = (widen(col.b) * ca) >> 8;
    const bool identity = col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
    if (texture->mask) {
        maskRowsClamped(
            rows, MaskFill{base, pitch, target_->w, texture->alpha.data(), texW, texH, straight, ca, du, dv, wide_});
        return;
    }
    // The increased count gives this polygon its own number, by which the texture's resampled rows
    // can tell a repeated draw from the one that set them up.
    const TexelFill fill{base, pitch, target_->w, *texture, fr, fg, fb, ca, identity, du, dv, wide_, ++polygons_};
    // A true result means the rows are already drawn; otherwise the general loop takes them.
    if (opaqueShortcuts_ && shortcutRows(rows, fill)) return;
    texelRows(rows, fill);
}

}  // namespace eng
