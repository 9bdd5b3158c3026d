#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resource/Picture.h"

namespace eng {

// A picture prepared for the software rasteriser: premultiplied RGBA pixels, or only the
// alpha channel for white masks such as glyph pages.
struct SoftTexture {
    int width = 0;
    int height = 0;
    bool mask = false;
    // Every texel has alpha 255 (never for masks): drawn untinted or tinted at full alpha,
    // its pixels replace the target's without blending.
    bool opaque = false;
    // Premultiplied, in the byte order of SDL_PIXELFORMAT_RGBA32 (unused for masks).
    std::vector<uint32_t> pixels;
    // One coverage byte per pixel (masks only).
    std::vector<uint8_t> alpha;

    // Texel rows resampled along x for a level polygon that the software rasteriser draws
    // again with the same start, step and length (a picture in the same place, frame after
    // frame), one row of n texels per texel row of the texture, each kept once drawn.
    struct Resampled {
        int32_t u = 0, du = 0;  // 16.16 texels
        int n = 0;
        // The polygon (the rasteriser's count) that last set u, du and n: rows of that one are
        // not kept, so that a polygon drawn once keeps nothing.
        uint64_t polygon = 0;
        std::vector<uint32_t> texels;
        std::vector<uint8_t> ready;
    };
    mutable Resampled resampled;

    // A texture from the picture's current pixels; nothing for an empty picture.
    static std::unique_ptr<SoftTexture> fromPicture(const Picture& picture, bool mask);
    // Copy the picture's pixels again (its owner changed them).
    void refresh(const Picture& picture);
};

}  // namespace eng
