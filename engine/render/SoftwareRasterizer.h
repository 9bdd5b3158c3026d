#pragma once
#include <SDL_render.h>

#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/Color.h"
#include "engine/render/PixelRect.h"
#include "engine/render/SoftTexture.h"

struct SDL_Surface;

namespace eng {

// Draws textured, alpha-blended triangles into an RGBA32 surface on the CPU (the spans are
// filled in MaskSpans.cpp, glyph masks, and TexelSpans.cpp, pictures). Quads that are
// parallelograms (every transformed rect) are filled as one polygon. Each polygon takes the
// colour of its first vertex; textures are sampled at the nearest texel, except glyph masks
// on a rotated polygon, which are filtered between their four nearest texels. Pixels whose
// centre lies inside a polygon are covered, with half-open edges so that neighbours sharing
// an edge never blend a pixel twice.
class SoftwareRasterizer {
public:
    // Draw into this surface (SDL_PIXELFORMAT_RGBA32); nothing to draw nowhere.
    void setTarget(SDL_Surface* target);
    // Limit drawing to a rect of the target, or lift the limit.
    void setClip(const std::optional<PixelRect>& clip);
    // Fill the whole target (ignoring the clip) with an opaque colour.
    void clear(Color color);
    // Fill the clip with an opaque colour.
    void fill(Color color);
    // Use AVX2 for glyph and texel spans where the processor has it (the default); off keeps
    // to SSE2, which draws the same pixels, for comparing the two.
    void setWideVectors(bool on) { wide_ = on; }
    // Copy the texels of opaque textures drawn at full alpha, and fill polygons that sample one
    // opaque colour, without blending (the default); off blends them like any other, drawing
    // the same pixels, for comparing the two.
    void setOpaqueShortcuts(bool on) { opaqueShortcuts_ = on; }
    // Draw indexed triangles sampling the texture, or flat colour without one.
    void drawTriangles(const SoftTexture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices);
    // How many of the indices from at on drawTriangles fills as one polygon: 6 for two
    // triangles a b c, a c d of one parallelogram, else 3. Drawing each such group on its own
    // gives the pixels of drawing them all at once.
    static size_t primitiveSize(std::span<const SDL_Vertex> vertices, std::span<const int> indices, size_t at);

private:
    void polygon(const SoftTexture* texture, const SDL_Vertex* const* corners, int count);

    SDL_Surface* target_ = nullptr;
    PixelRect bounds_;
    PixelRect clip_;
    bool wide_ = true;
    bool opaqueShortcuts_ = true;
    // Textured polygons drawn so far.
    uint64_t polygons_ = 0;
};

}  // namespace eng
