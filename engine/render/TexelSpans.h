#pragma once
#include <cstdint>

#include "engine/render/RowWalker.h"
#include "engine/render/SoftTexture.h"

namespace eng::raster {

// Where the rows of a polygon that samples a picture's texels (premultiplied RGBA) go, and
// how they are tinted. Texture coordinates are clamped to the texture.
struct TexelFill {
    uint8_t* base;
    int pitch;
    int width;  // of the target, in pixels
    const SoftTexture& texture;
    // The polygon's colour times its alpha (fr, fg, fb) and its alpha (ca), each 0..256.
    uint32_t fr, fg, fb, ca;
    // White at full alpha: texels are drawn as they are.
    bool identity;
    int32_t du, dv;
    // Eight pixels at a time with AVX2 where the processor has it; four with SSE2 otherwise.
    bool wide;
    // Which polygon of the rasteriser's this is (a count).
    uint64_t polygon;
};

// Shortcuts for polygons that sample few texels stretched over many pixels (the middle of a
// nine-sliced panel) or only opaque ones: where every texel sampled is the same, one colour
// fills the rows or blends over them; at full alpha (ca 256), opaque texels are copied
// (tinted) without blending. The texels sampled are found first by walking the rows without
// drawing. Draws the same pixels as texelRows; false (nothing drawn) where no shortcut applies.
bool shortcutRows(RowWalker rows, const TexelFill& f);

// Every row of the polygon, each pixel its nearest texel, tinted and blended as premultiplied
// alpha over the target. Several pixels at a time where the texture's sides fit 15 bits; past
// a span's end, pixels are written back unchanged where the row has room.
void texelRows(RowWalker& rows, const TexelFill& f);

}  // namespace eng::raster
