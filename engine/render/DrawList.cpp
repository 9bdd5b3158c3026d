/*
 * Batches quads and polygons into shared vertex and index arrays, and hands them over as one draw
 * call when the texture or the clip changes or the caller flushes. A run is drawn with the texture
 * and clip held at that moment, so pending triangles go out before either is replaced. The last
 * run stays here until flush() is called.
 */
#include "engine/render/DrawList.h"

namespace eng {

DrawList::DrawList(Renderer& renderer) : renderer_(renderer) {
    // Room for 1024 quads, at four vertices and six indices each.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

void DrawList::use(const TextureRef& texture) {
    if (!texture.sameAs(texture_)) {
        flush();
        texture_ = texture;
    } else if (texture.picture) {
        // Same picture, possibly through another owner's handle: keep the live one.
        texture_ = texture;
    }
}

void DrawList::quad(const TextureRef& texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], SDL_Color color) {
    use(texture);
    const size_t first = vertices_.size();
    const int base = static_cast<int>(first);
    vertices_.resize(first + 4);
    SDL_Vertex* v = vertices_.data() + first;
    for (int k = 0; k < 4; ++k) v[k] = SDL_Vertex{{corners[k].x, corners[k].y}, color, {uvs[k].x, uvs[k].y}};
    const size_t at = indices_.size();
    indices_.resize(at + 6);
    int* i = indices_.data() + at;
    i[0] = base;
    i[1] = base + 1;
    i[2] = base + 2;
    i[3] = base;
    i[4] = base + 2;
    i[5] = base + 3;
}

void DrawList::polygon(const TextureRef& texture, std::span<const Vec2> points, std::span<const Vec2> uvs,
                       SDL_Color color) {
    if (points.size() < 3 || uvs.size() < points.size()) return;
    // This may flush and empty the vertices, so the base index is read after it.
    use(texture);
    const int base = static_cast<int>(vertices_.size());
    for (size_t k = 0; k < points.size(); ++k)
        vertices_.push_back(SDL_Vertex{{points[k].x, points[k].y}, color, {uvs[k].x, uvs[k].y}});
    // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4.
    for (int k = 1; k + 1 < static_cast<int>(points.size()); ++k) {
        indices_.push_back(base);
        indices_.push_back(base + k);
        indices_.push_back(base + k + 1);
    }
}

void DrawList::setClip(const std::optional<PixelRect>& clip) {
    if (clip == clip_) return;
    flush();
    clip_ = clip;
    renderer_.setClip(clip_);
}

void DrawList::flush() {
    if (!indices_.empty()) renderer_.drawTriangles(texture_, vertices_, indices_);
    vertices_.clear();
    indices_.clear();
}

}  // namespace eng
