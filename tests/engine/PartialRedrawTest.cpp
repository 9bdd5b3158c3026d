// The software renderer's partial redraw: frame after frame, the pixels of a redraw of what
// changed are those of a redraw of everything.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SceneDrawer.h"
#include "engine/ui/Text.h"
#include "tests/engine/TestPictures.h"

namespace {

using namespace eng;

using test::makePicture;

template <typename Fn>
std::shared_ptr<const Sprite> makeSprite(int w, int h, Fn rgba) {
    auto sprite = std::make_shared<Sprite>();
    sprite->picture = makePicture(w, h, rgba);
    sprite->w = w;
    sprite->h = h;
    return sprite;
}

uint32_t rgba(int r, int g, int b, int a) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
           static_cast<uint32_t>(a) << 24;
}

std::vector<uint8_t> pixels(const SoftwareRenderer& r) {
    const SDL_Surface* s = r.surface();
    std::vector<uint8_t> out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        out.insert(out.end(), row, row + 4 * s->w);
    }
    return out;
}

int64_t changedArea(const SoftwareRenderer& r) {
    int64_t area = 0;
    for (const PixelRect& rect : r.changedRects()) area += static_cast<int64_t>(rect.w) * rect.h;
    return area;
}

Node* place(Scene& scene, const char* name, Vec2 size, Vec2 offset, Node* parent = nullptr) {
    Node* n = scene.createNode(name, parent);
    n->setSizeDelta(size);
    n->setAnchoredPosition(offset);
    return n;
}

// One scene drawn each frame twice: by a renderer that redraws what changed and by one that
// redraws everything.
class PartialRedraw : public ::testing::Test {
protected:
    Scene scene{{320, 180}};
    SoftwareRenderer partial{320, 180};
    SoftwareRenderer whole{320, 180};
    SceneDrawer partialDrawer{partial};
    SceneDrawer wholeDrawer{whole};

    void SetUp() override { partial.setPartialRedraw(true); }

    // Draw a frame both ways; true when every pixel agrees.
    bool frame() {
        partialDrawer.render(scene);
        wholeDrawer.render(scene);
        return pixels(partial) == pixels(whole);
    }
    int64_t screenArea() const { return static_cast<int64_t>(partial.surface()->w) * partial.surface()->h; }
};

TEST_F(PartialRedraw, EveryFrameHasThePixelsOfAFullRedraw) {
    // A backdrop scaled from a larger picture (kept resampled rows), short of one edge so
    // that the clear shows; it leaves for a few frames.
    Node* backdrop = place(scene, "backdrop", {-6, 0}, {0, 0});
    backdrop->setAnchors({0, 0}, {1, 1});
    backdrop->addComponent<Image>()->setSprite(
        makeSprite(480, 270, [](int x, int y) { return rgba(x % 256, y % 256, (x * y) % 256, 255); }));
    // A large turned checker: a clip that starts rows deep inside it must sample its texels
    // exactly as the whole polygon does.
    Node* wall = place(scene, "wall", {290, 170}, {5, 0});
    wall->setRotation(7.3f);
    wall->addComponent<Image>()->setSprite(
        makeSprite(97, 61, [](int x, int y) { return (x + y) % 2 ? rgba(250, 250, 250, 255) : rgba(5, 5, 5, 200); }));
    // A translucent picture whose alpha pulses.
    auto* pulse = place(scene, "pulse", {120, 60}, {-40, 30})->addComponent<Image>();
    pulse->setSprite(makeSprite(90, 45, [](int x, int y) { return rgba(200, x * 2, y * 5, 80 + x); }));
    // A turned sprite that moves by fractions of a pixel, under a rect mask.
    Node* view = place(scene, "view", {200, 120}, {10, -10});
    view->addComponent<RectMask>();
    Node* mover = place(scene, "mover", {37, 23}, {-90, 0}, view);
    mover->setRotation(23);
    mover->addComponent<Image>()->setSprite(
        makeSprite(16, 16, [](int x, int y) { return rgba(x * 16, 255 - y * 16, 60, (x + y) % 5 ? 255 : 120); }));
    // A translucent layer over everything with a clear hole in its middle.
    Node* dim = scene.createNode("dim");
    dim->setAnchors({0, 0}, {1, 1});
    auto* dimImage = dim->addComponent<Image>();
    dimImage->setSprite(makeSprite(32, 18, [](int x, int y) {
        return x > 10 && x < 20 && y > 5 && y < 12 ? rgba(0, 0, 0, 0) : rgba(0, 0, 0, 140);
    }));
    dim->addComponent<CanvasGroup>()->setAlpha(0.8f);
    // Texts, level and turned, one of which changes (new glyphs: the glyph page's version).
    static FontLibrary fonts;
    Text* line = nullptr;
    if (fonts.available()) {
        scene.setService<FontLibrary>(&fonts);
        line = place(scene, "line", {200, 30}, {0, -60})->addComponent<Text>();
        line->setFontSize(18);
        Text* turned = place(scene, "turned", {80, 30}, {100, 40})->addComponent<Text>();
        turned->setText("弹幕突围");
        turned->node()->setRotation(31);
    }
    const char* lines[] = {"第一行", "第二行文字", "短", "换一句话看看", "弹幕"};

    int partialFrames = 0, stillFrames = 0;
    for (int f = 0; f < 40; ++f) {
        pulse->setColor(Color{1, 1, 1, 0.5f + 0.5f * std::sin(static_cast<float>(f) * 0.4f)});
        if (f >= 10 && f < 30)
            mover->setAnchoredPosition({-90.0f + static_cast<float>(f - 10) * 3.7f, 0.3f * static_cast<float>(f)});
        backdrop->setActive(f < 20 || f > 23);
        if (line && f % 6 == 0) line->setText(lines[(f / 6) % 5]);
        if (f >= 30 && f < 34) pulse->setColor(Color{1, 1, 1, 0.5f});  // nothing changes
        if (f == 35) {
            scene.setScreenSize({400, 225});
            partial.resize(400, 225);
            whole.resize(400, 225);
        }
        ASSERT_TRUE(frame()) << "frame " << f;
        const int64_t area = changedArea(partial);
        if (area > 0 && area < screenArea()) ++partialFrames;
        if (f > 30 && f < 34) {
            EXPECT_EQ(area, 0) << "frame " << f;
            ++stillFrames;
        }
    }
    EXPECT_GT(partialFrames, 15);
    EXPECT_EQ(stillFrames, 3);
    EXPECT_EQ(changedArea(whole), screenArea());
}

TEST(PartialRedrawRenderer, ATextureWhosePixelsChangeIsRedrawnWhereItIsDrawn) {
    std::shared_ptr<Picture> pixels0 = makePicture(8, 8, [](int x, int y) { return rgba(x * 30, y * 30, 0, 255); });
    std::shared_ptr<const Picture> shared = pixels0;
    uint32_t version = 1;
    const TextureRef texture{&shared, &version, false};
    auto quad = [](float x, float y, float size, SDL_Color c) {
        return std::vector<SDL_Vertex>{{{x, y}, c, {0, 0}},
                                       {{x + size, y}, c, {1, 0}},
                                       {{x + size, y + size}, c, {1, 1}},
                                       {{x, y + size}, c, {0, 1}}};
    };
    const std::vector<int> indices{0, 1, 2, 0, 2, 3};
    SoftwareRenderer partial{64, 48}, whole{64, 48};
    partial.setPartialRedraw(true);
    auto draw = [&](SoftwareRenderer& r) {
        r.beginFrame(Color{0.1f, 0.2f, 0.3f, 1});
        r.drawTriangles(TextureRef{}, quad(2, 2, 20, SDL_Color{255, 0, 0, 255}), indices);
        r.drawTriangles(texture, quad(30.5f, 10.25f, 16, SDL_Color{255, 255, 255, 200}), indices);
        r.endFrame();
    };
    for (int f = 0; f < 4; ++f) {
        if (f == 2) {
            // New pixels for the picture and a new version, as a glyph page's owner does.
            SDL_Surface* s = pixels0->surface();
            std::memset(s->pixels, 0x7f, static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
            ++version;
        }
        draw(partial);
        draw(whole);
        ASSERT_TRUE(pixels(partial) == pixels(whole)) << "frame " << f;
        const int64_t area = changedArea(partial);
        if (f == 1 || f == 3) {
            EXPECT_EQ(area, 0) << "frame " << f;
        } else if (f == 2) {
            EXPECT_GT(area, 0);
            EXPECT_LT(area, 64 * 48 / 2);
        }
    }
}

}  // namespace
