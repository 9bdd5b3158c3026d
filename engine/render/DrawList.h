#pragma once
#include <SDL_render.h>

#include <optional>
#include <span>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureRef.h"

namespace eng {

// Collects the triangles of a frame into runs that share one texture and one clip rect, and
// hands each run to the renderer as a single draw call.
class DrawList {
public:
    explicit DrawList(Renderer& renderer);

    // A quad: corners in output pixels (in order around it) and their texture coordinates (0..1).
    void quad(const TextureRef& texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], SDL_Color color);
    // A convex polygon, fanned from its first point.
    void polygon(const TextureRef& texture, std::span<const Vec2> points, std::span<const Vec2> uvs, SDL_Color color);
    // Clip what follows to a rect of the output, or lift the clip.
    void setClip(const std::optional<PixelRect>& clip);
    // The clip of what follows.
    const std::optional<PixelRect>& clip() const { return clip_; }
    // Send the run collected so far.
    void flush();
    Renderer& renderer() const { return renderer_; }

private:
    void use(const TextureRef& texture);

    Renderer& renderer_;
    TextureRef texture_;
    std::optional<PixelRect> clip_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace eng
