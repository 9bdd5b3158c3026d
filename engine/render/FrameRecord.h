#pragma once
#include <SDL_render.h>

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/PixelRect.h"
#include "engine/render/SoftTexture.h"

namespace eng {

// One frame's drawing as the software renderer was asked for it: every run of triangles with
// the identity and version of its texture, its clip, its vertices and indices, cut into the
// primitives the rasteriser fills (a parallelogram of two triangles, or one triangle), each
// with the bounds of the pixels it can touch. Kept from one frame to the next, two records
// tell which rects of the output changed: the bounds of every primitive that differs (old
// and new), after the longest common start and end of the two lists have been set aside and
// the rest paired in order. Outside those rects the same primitives cover every pixel in the
// same order, so a redraw of the rects alone gives the pixels of a redraw of everything.
class FrameRecord {
public:
    // A run of triangles sharing one texture (or none) and one clip.
    struct Call {
        const SoftTexture* texture = nullptr;
        uint64_t picture = 0;  // the picture's id; 0 for flat colour
        uint32_t version = 0;
        bool mask = false;
        PixelRect clip;
        int firstVertex = 0;
        int vertexCount = 0;
    };
    // What the rasteriser fills as one polygon: indices into its call's vertices.
    struct Primitive {
        int call = 0;
        int firstIndex = 0;
        int indexCount = 0;
        PixelRect bounds;
    };

    // Start a record of a frame of that size: cleared to a colour, or covered by its first
    // drawing (nothing cleared).
    void begin(int width, int height, bool covered, uint32_t clear);
    // Add a run of triangles.
    void add(const Call& call, std::span<const SDL_Vertex> vertices, std::span<const int> indices);
    // The rects of the output that differ from the old record's frame, merged into a few, in
    // out; false (out empty) when the whole output is to be redrawn: the first frame, another
    // size or clear, or changed rects over fullShare of the output.
    bool changedSince(const FrameRecord& old, float fullShare, std::vector<PixelRect>& out) const;

    const std::vector<Call>& calls() const { return calls_; }
    const std::vector<Primitive>& primitives() const { return primitives_; }
    // A call's vertices.
    std::span<const SDL_Vertex> vertices(const Call& call) const;
    // A primitive's indices.
    std::span<const int> indices(const Primitive& primitive) const;
    int width() const { return width_; }
    int height() const { return height_; }
    bool covered() const { return covered_; }
    bool empty() const { return !begun_; }

private:
    bool samePrimitive(const Primitive& a, const FrameRecord& other, const Primitive& b) const;

    bool begun_ = false;
    int width_ = 0;
    int height_ = 0;
    bool covered_ = false;
    uint32_t clear_ = 0;
    std::vector<Call> calls_;
    std::vector<Primitive> primitives_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace eng
