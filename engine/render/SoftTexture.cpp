/*
 * Converts a picture into the form the software rasteriser samples: tightly packed premultiplied
 * pixels, or one alpha byte per texel for a mask. fromPicture chooses the form once and refresh
 * fills it, so later refreshes keep the same form. A refresh also drops the resampled rows, which
 * were made from the old texels.
 */
#include "engine/render/SoftTexture.h"

#include <SDL.h>

namespace eng {

std::unique_ptr<SoftTexture> SoftTexture::fromPicture(const Picture& picture, bool mask) {
    if (!picture.surface() || picture.width() <= 0 || picture.height() <= 0) return nullptr;
    auto texture = std::make_unique<SoftTexture>();
    texture->mask = mask;
    // mask has to be set before this call, which picks its branch by it.
    texture->refresh(picture);
    return texture;
}

void SoftTexture::refresh(const Picture& picture) {
    SDL_Surface* source = picture.surface();
    if (!source) return;
    SDL_Surface* rgba = source;
    if (source->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
        // Leaving before any member changes keeps the previous pixels usable when the conversion
        // fails.
        if (!rgba) return;
    }
    width = rgba->w;
    height = rgba->h;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    const auto* base = static_cast<const uint8_t*>(rgba->pixels);
    opaque = false;
    resampled = Resampled{};
    if (mask) {
        // Three spare bytes: vector gathers read four bytes at each texel.
        alpha.assign(count + 4, 0);
        pixels.clear();
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = base + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
            // Output rows lie exactly width apart, while source rows are pitch bytes apart and may
            // be padded.
            uint8_t* out = alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            for (int x = 0; x < width; ++x) out[x] = row[4 * x + 3];
        }
    } else {
        pixels.resize(count);
        alpha.clear();
        // The AND stays 255 only if no texel has a lower alpha: a single 254 clears a bit for
        // good.
        uint32_t allAlpha = 255;
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = base + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
            uint32_t* out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            for (int x = 0; x < width; ++x) {
                uint32_t r = row[4 * x], g = row[4 * x + 1], b = row[4 * x + 2], a = row[4 * x + 3];
                allAlpha &= a;
                // Adding 127 rounds to the nearest value: 200 at alpha 128 is 25727 / 255 = 100. A
                // channel cannot exceed its alpha, so adding the weighted target later does not
                // carry into the next channel.
                r = (r * a + 127) / 255;
                g = (g * a + 127) / 255;
                b = (b * a + 127) / 255;
                out[x] = r | (g << 8) | (b << 16) | (a << 24);
            }
        }
        opaque = allAlpha == 255;
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    // Only the converted copy is freed; the source surface still belongs to the picture.
    if (rgba != source) SDL_FreeSurface(rgba);
}

}  // namespace eng
