#pragma once
#include <cstdint>

#include "engine/render/RowWalker.h"

namespace eng::raster {

// Where the rows of a polygon that samples a white mask (a glyph page) go, and how.
struct MaskFill {
    uint8_t* base;
    int pitch;
    int width;  // of the target, in pixels
    const uint8_t* alpha;
    int texW;
    int texH;
    uint32_t color;   // straight colour, alpha lane 255
    uint32_t factor;  // the colour's alpha, 0..256
    int32_t du;
    int32_t dv;
    // Eight pixels at a time with AVX2 where the processor has it; four with SSE2 otherwise.
    // Both draw the same pixels.
    bool wide;
};

// Every row of a level polygon on a mask, each pixel taking its nearest texel. Every texel
// it samples must lie inside the mask (the caller checks the texture coordinates). Past a
// span's end, pixels are written back unchanged (coverage 0) where the row has room.
void maskRows(RowWalker& rows, const MaskFill& f);

// The same one pixel at a time, clamping texture coordinates to the mask (a level polygon
// that samples up to its edges).
void maskRowsClamped(RowWalker& rows, const MaskFill& f);

// Every row of a turned polygon on a mask (a rotated glyph): each pixel blends the four
// texels round the point it samples, so that strokes keep their weight and edges stay smooth
// at any angle, as a level glyph drawn texel for pixel does. A glyph's clear border on its
// page lets its edges fade out; texels are clamped to the mask, so no span needs a check.
void maskRowsFiltered(RowWalker& rows, const MaskFill& f);

// Whether this processor runs AVX2 (asked once).
bool haveAvx2();

}  // namespace eng::raster
