// Frame cost of a battle-like screen drawn by the software renderer, headless: 5,000 flying
// words (one CJK glyph each, assorted rotations), 40 sprites and a HUD at 1280×720.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/SceneDrawer.h"
#include "engine/ui/Text.h"

namespace {

using namespace eng;

// Times frames of a fixed crowded scene to show how the cost splits between scene work and pixel
// work. Two benchmarks draw it with the software renderer, one with wide vectors and one without,
// and a third sends the same scene to a renderer that produces no pixels. All three build their
// own screen and draw three untimed frames. Their timed loop then shifts the words and renders, so
// the shift is part of the measured time.
constexpr int kWords = 5000;
constexpr int kSprites = 40;

std::shared_ptr<const Sprite> checkerSprite(int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    auto* bytes = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Rows are stepped by the surface's pitch, which is in bytes and may be larger than 4
            // * size. RGBA32 puts red, green, blue and alpha in that byte order on any processor.
            uint8_t* p = bytes + y * s->pitch + 4 * x;
            const int dx = x - size / 2, dy = y - size / 2;
            // A disc of radius size / 2: for 64 the limit is 1024, so the centre is opaque while
            // the corner at (-32, -32) gives 2048 and is transparent.
            const bool inside = dx * dx + dy * dy < size * size / 4;
            // At size 64 red runs from 80 to 206 and green from 160 down to 97, so neither wraps
            // in its byte; red would from a size of 89 on.
            p[0] = static_cast<uint8_t>(80 + x * 2);
            p[1] = static_cast<uint8_t>(160 - y);
            p[2] = 200;
            p[3] = inside ? 255 : 0;
        }
    auto sprite = std::make_shared<Sprite>();
    sprite->picture = std::make_shared<Picture>(s, "bench sprite");
    sprite->w = size;
    sprite->h = size;
    return sprite;
}

// The screen: an arena of sprites, a cloud of words over it and a HUD on top.
struct BattleScreen {
    Scene scene{{1280, 720}, 7};
    FontLibrary fonts;
    std::vector<Node*> words;
    // One sprite shared by the 40 npc images and the radial HUD image. As a member initializer it
    // is ready before the constructor body uses it.
    std::shared_ptr<const Sprite> sprite = checkerSprite(64);

    BattleScreen() {
        scene.setService<FontLibrary>(&fonts);
        Node* canvas = scene.createNode("canvas");
        canvas->addComponent<Canvas>();
        Node* arena = scene.createNode("arena", canvas);
        for (int i = 0; i < kSprites; ++i) {
            Node* n = scene.createNode("npc", arena);
            n->setAnchoredPosition({static_cast<float>(scene.random().rangeInt(-600, 600)),
                                    static_cast<float>(scene.random().rangeInt(-320, 320))});
            n->setSizeDelta({64, 64});
            // Steps of 9 spread the 40 sprites over a full turn, from 0 to 351.
            n->setRotation(static_cast<float>(i * 9));
            n->setFacingLeft(i % 2 == 0);
            n->addComponent<Image>()->setSprite(sprite);
        }
        // Decoded to 32-bit characters so that one index is one whole character; in UTF-8 each of
        // these takes three bytes.
        const std::u32string pool =
            RichText::decode("弹幕突围赞自尊点关注一键三连前方高能哈哈哈草好家伙名场面打卡下次一定爷青回");
        Node* bullets = scene.createNode("bullets", canvas);
        for (int i = 0; i < kWords; ++i) {
            Node* w = scene.createNode("word", bullets);
            w->setSizeDelta({30, 30});
            w->setAnchoredPosition({static_cast<float>(scene.random().rangeInt(-630, 630)),
                                    static_cast<float>(scene.random().rangeInt(-350, 350))});
            w->setRotation(static_cast<float>(scene.random().rangeInt(0, 359)));
            auto* t = w->addComponent<Text>();
            // Words take the pool's 37 characters in turn, so word 37 starts again at the first
            // one.
            t->setText(RichText::encode(pool.substr(static_cast<size_t>(i) % pool.size(), 1)));
            t->setFontSize(26);
            t->setAlignment(TextAlignment::MiddleCenter);
            t->setRaycastTarget(false);
            t->setColor(Color::fromBytes(255, 230, 120));
            words.push_back(w);
        }
        Node* hud = scene.createNode("hud", canvas);
        hud->setAnchors({0, 0}, {1, 1});
        Node* bar = scene.createNode("topBar", hud);
        bar->setAnchors({0, 1}, {1, 1});
        bar->setPivot({0.5f, 1});
        bar->setSizeDelta({0, 60});
        bar->addComponent<Image>()->setColor(Color{0, 0, 0, 0.5f});
        const char* labels[] = {"赞 12345", "自尊 80/100", "第 2 站 · 第 3 间", "<color=#ff8080>敌人 12</color>"};
        // The bound must match the number of labels. Their x runs -450, -150, 150, 450, which
        // leaves 40 between boxes 260 wide.
        for (int i = 0; i < 4; ++i) {
            Node* l = scene.createNode("label", bar);
            l->setAnchoredPosition({-450.0f + 300.0f * static_cast<float>(i), 0});
            l->setSizeDelta({260, 40});
            auto* t = l->addComponent<Text>();
            t->setText(labels[i]);
            t->setFontSize(24);
            t->setAlignment(TextAlignment::MiddleCenter);
        }
        Node* blood = scene.createNode("bloodBar", hud);
        blood->setAnchors({0, 0}, {0, 0});
        blood->setAnchoredPosition({220, 40});
        blood->setSizeDelta({400, 24});
        auto* fill = blood->addComponent<Image>();
        fill->setColor(Color::fromBytes(220, 60, 60));
        fill->setType(Image::Type::Filled);
        fill->setFillAmount(0.8f);
        Node* cd = scene.createNode("cdBar", hud);
        cd->setAnchors({1, 0}, {1, 0});
        cd->setAnchoredPosition({-80, 80});
        cd->setSizeDelta({100, 100});
        auto* radial = cd->addComponent<Image>();
        radial->setSprite(sprite);
        radial->setType(Image::Type::Filled);
        radial->setFillMethod(Image::FillMethod::Radial360);
        radial->setFillAmount(0.65f);
    }

    // Move every word a little, as flying words do each frame.
    void fly(int frame) {
        // Even frames add (1.5, 1.125) and odd frames take it away again, so every word moves each
        // frame yet is back at its start after two. However long the run, the cloud does not drift
        // off the screen.
        const float dx = (frame % 2 == 0) ? 1.5f : -1.5f;
        for (Node* w : words) w->setAnchoredPosition(w->anchoredPosition() + Vec2{dx, 0.75f * dx});
    }
};

void runSoftwareFrames(benchmark::State& state, bool wideVectors) {
    // The library may call this function several times while it looks for an iteration count. Each
    // call builds a new screen, outside the timed loop.
    BattleScreen screen;
    // Without a font the words could not be drawn and the time would mean little, so the benchmark
    // is reported as skipped and returns before the loop.
    if (!screen.fonts.available()) {
        state.SkipWithError("no font installed");
        return;
    }
    SoftwareRenderer renderer(1280, 720);
    // Chosen before the first render, so the warm-up frames take the same path as the timed ones.
    renderer.rasterizer().setWideVectors(wideVectors);
    SceneDrawer drawer(renderer);
    for (int i = 0; i < 3; ++i) drawer.render(screen.scene);  // warm-up: glyphs, textures
    // Baseline for the counter below: zero there means the timed frames needed no new glyphs.
    const uint64_t warm = screen.fonts.rasterizedGlyphs();
    int frame = 0;
    for (auto _ : state) {
        screen.fly(frame++);
        drawer.render(screen.scene);
    }
    state.counters["glyphsAfterWarmup"] = static_cast<double>(screen.fonts.rasterizedGlyphs() - warm);
    // Draw calls and triangles describe the last frame only, while the glyph count covers the
    // whole loop.
    state.counters["drawCalls"] = renderer.lastFrameStats().drawCalls;
    state.counters["triangles"] = renderer.lastFrameStats().triangles;
    // Saved after the loop, so it costs no measured time. Both software benchmarks use the same
    // path; filter to one to know whose picture it is.
    if (const char* out = std::getenv("RENDER_WORDS_PNG")) renderer.savePng(out);
}

// AVX2 glyph spans where the processor has them.
void BM_SoftwareFrame(benchmark::State& state) { runSoftwareFrames(state, true); }
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// SSE2 only, as on processors without AVX2.
void BM_SoftwareFrameSse2(benchmark::State& state) { runSoftwareFrames(state, false); }
BENCHMARK(BM_SoftwareFrameSse2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame without pixels: walking the tree, laying out and batching only.
void BM_WalkOnly(benchmark::State& state) {
    BattleScreen screen;
    NullRenderer renderer({1280, 720});
    SceneDrawer drawer(renderer);
    // The same warm-up as the software benchmarks, so that the difference between the times is
    // roughly the cost of the pixels.
    for (int i = 0; i < 3; ++i) drawer.render(screen.scene);
    int frame = 0;
    for (auto _ : state) {
        screen.fly(frame++);
        drawer.render(screen.scene);
    }
    state.counters["drawCalls"] = renderer.lastFrameStats().drawCalls;
}
BENCHMARK(BM_WalkOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
