// The software rasteriser's picture spans: every vector path and the rows it keeps resampled
// draw the pixels that drawing afresh draws.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/platform/Window.h"
#include "engine/render/SoftTexture.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/resource/Picture.h"
#include "tests/engine/TestPictures.h"

namespace {

using namespace eng;

using test::makePicture;

// Translucent stripes with clear texels between them: every kind of texel a span meets.
uint32_t stripes(int x, int y) {
    const uint32_t a = (x + y) % 7 == 0 ? 0 : static_cast<uint32_t>(60 + (x * 13 + y * 7) % 196);
    return static_cast<uint32_t>(x * 9 % 256) | static_cast<uint32_t>(y * 5 % 256) << 8 | 140u << 16 | a << 24;
}

struct Quad {
    float cx, cy, w, h, degrees;
    SDL_Color color;
};

// A target of 160 × 120 filled with grey, the quads drawn over it.
class Canvas {
public:
    Canvas() : target_(SDL_CreateRGBSurfaceWithFormat(0, 160, 120, 32, SDL_PIXELFORMAT_RGBA32)) {
        raster.setTarget(target_);
    }
    ~Canvas() { SDL_FreeSurface(target_); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    std::vector<uint8_t> draw(const SoftTexture& texture, const std::vector<Quad>& quads) {
        raster.clear(Color{0.4f, 0.4f, 0.4f, 1});
        for (const Quad& q : quads) {
            const float r = q.degrees * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
            const SDL_FPoint corner[4] = {
                {-q.w / 2, -q.h / 2}, {q.w / 2, -q.h / 2}, {q.w / 2, q.h / 2}, {-q.w / 2, q.h / 2}};
            const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            SDL_Vertex v[4];
            for (int k = 0; k < 4; ++k)
                v[k] = {{q.cx + corner[k].x * cs - corner[k].y * sn, q.cy + corner[k].x * sn + corner[k].y * cs},
                        q.color,
                        uv[k]};
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            raster.drawTriangles(&texture, v, indices);
        }
        const auto* p = static_cast<const uint8_t*>(target_->pixels);
        return {p, p + target_->pitch * target_->h};
    }

    SoftwareRasterizer raster;

private:
    SDL_Surface* target_;
};

TEST(RasterTest, PicturesDrawTheSamePixelsThroughEveryVectorPath) {
    const auto picture = makePicture(40, 30, stripes);
    const auto texture = SoftTexture::fromPicture(*picture, false);
    const SDL_Color white{255, 255, 255, 255}, tint{200, 120, 40, 255}, faded{255, 255, 255, 150};
    // Level, scaled, turned, mirrored by a half turn, tinted, faded, over the target's edges and
    // at odd widths: every span end of four and of eight pixels.
    std::vector<Quad> quads;
    for (int i = 0; i < 24; ++i) {
        const SDL_Color c = i % 3 == 0 ? white : (i % 3 == 1 ? tint : faded);
        const float scale = 0.6f + 0.45f * static_cast<float>(i % 6);
        quads.push_back({static_cast<float>(i * 37 % 190 - 15), static_cast<float>(i * 23 % 140 - 10),
                         40 * scale + 0.3f * i, 30 * scale, i % 4 == 0 ? 0.0f : static_cast<float>(i * 29 % 360), c});
    }
    Canvas wide, narrow;
    narrow.raster.setWideVectors(false);
    const std::vector<uint8_t> first = wide.draw(*texture, quads);
    EXPECT_TRUE(first == narrow.draw(*texture, quads));
    // Something was drawn: the picture is not lost under the grey.
    Canvas empty;
    EXPECT_FALSE(first == empty.draw(*texture, {}));
}

TEST(RasterTest, KeptResampledRowsDrawWhatDrawingAfreshDraws) {
    // A level picture stretched 1.28 times (rows of 128 pixels, worth keeping), translucent or
    // opaque, drawn frame after frame in one place, then moved by a fraction of a pixel, then
    // with its texels changed: each frame as a rasteriser that never drew it before draws it.
    struct Case {
        const char* name;
        bool opaque;
        SDL_Color color;
    } cases[] = {
        {"translucent", false, {255, 255, 255, 255}},
        {"translucent, tinted", false, {180, 255, 90, 200}},
        {"opaque", true, {255, 255, 255, 255}},
        {"opaque, tinted", true, {90, 200, 255, 255}},
    };
    for (const Case& c : cases) {
        auto colour = [&c](int x, int y) { return c.opaque ? stripes(x, y) | 0xFF000000u : stripes(x, y); };
        const auto picture = makePicture(100, 60, colour);
        const auto texture = SoftTexture::fromPicture(*picture, false);
        ASSERT_EQ(texture->opaque, c.opaque) << c.name;
        // The frame of a rasteriser and a texture that never drew the picture before.
        auto fresh = [&picture](const Quad& q) {
            Canvas canvas;
            return canvas.draw(*SoftTexture::fromPicture(*picture, false), {q});
        };
        Canvas canvas;
        const Quad still{70.5f, 60.0f, 128.0f, 96.0f, 0.0f, c.color};
        const std::vector<uint8_t> once = fresh(still);
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_TRUE(canvas.draw(*texture, {still}) == once) << c.name << ", frame " << frame;
        const Quad moved{70.8f, 60.0f, 128.0f, 96.0f, 0.0f, c.color};  // rows as long, starting elsewhere
        EXPECT_TRUE(canvas.draw(*texture, {moved}) == fresh(moved)) << c.name << ", moved";
        EXPECT_TRUE(canvas.draw(*texture, {moved}) == fresh(moved)) << c.name << ", moved, again";

        // New texels (the picture's owner changed them): nothing kept from the old ones shows.
        SDL_Surface* s = picture->surface();
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) static_cast<uint8_t*>(s->pixels)[y * s->pitch + 4 * x] ^= 0xFF;
        texture->refresh(*picture);
        EXPECT_TRUE(canvas.draw(*texture, {moved}) == fresh(moved)) << c.name << ", refreshed";
        EXPECT_FALSE(canvas.draw(*texture, {moved}) == once) << c.name;
    }
}

TEST(RasterTest, FramesLetterboxOntoWindowSurfacesOfEveryFormatAlike) {
    // A frame of odd width (a tail past every group of four) copied onto surfaces of the
    // formats a window gives (copied by hand) and of one it rarely does (SDL's blit): the same
    // colours everywhere, black bars round them.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 7, 3, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            static_cast<uint32_t*>(frame->pixels)[y * frame->pitch / 4 + x] =
                SDL_MapRGBA(frame->format, static_cast<uint8_t>(30 * x), static_cast<uint8_t>(80 * y), 200, 255);
    for (const uint32_t format : {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32,
                                  SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGB565}) {
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 11, 5, SDL_BITSPERPIXEL(format), format);
        ASSERT_TRUE(Window::letterbox(frame, target)) << SDL_GetPixelFormatName(format);
        auto shown = [target](int x, int y) {
            uint32_t p = 0;
            std::memcpy(&p,
                        static_cast<uint8_t*>(target->pixels) + y * target->pitch + x * target->format->BytesPerPixel,
                        target->format->BytesPerPixel);
            SDL_Color c{};
            SDL_GetRGB(p, target->format, &c.r, &c.g, &c.b);
            return c;
        };
        const int tolerance = format == SDL_PIXELFORMAT_RGB565 ? 8 : 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 11; ++x) {
                const bool inside = x >= 2 && x < 9 && y >= 1 && y < 4;
                const SDL_Color c = shown(x, y);
                const int r = inside ? 30 * (x - 2) : 0, g = inside ? 80 * (y - 1) : 0, b = inside ? 200 : 0;
                EXPECT_TRUE(std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
                            std::abs(c.b - b) <= tolerance)
                    << SDL_GetPixelFormatName(format) << " at " << x << "," << y;
            }
        SDL_FreeSurface(target);
    }
    SDL_FreeSurface(frame);
}

}  // namespace
