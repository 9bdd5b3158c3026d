#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "engine/resource/Picture.h"

namespace eng::test {

// A picture of w × h whose pixels come from colourAt(x, y from the top) as RGBA bytes packed
// little-endian.
template <typename Fn>
std::shared_ptr<Picture> makePicture(int w, int h, Fn colourAt) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colourAt(x, y);
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + 4 * x;
            for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(c >> (8 * k));
        }
    return std::make_shared<Picture>(s, "test picture");
}

}  // namespace eng::test
