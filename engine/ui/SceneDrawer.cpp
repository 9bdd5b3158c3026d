#include "engine/ui/SceneDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawContext.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace eng {

namespace {

// The output pixels whose centres lie inside a node's rect (its bounding box when rotated).
PixelRect pixelBounds(const Node& node, const Affine& toPixels) {
    Vec2 lo, hi;
    node.cornerBounds(toPixels, lo, hi);
    const int px0 = static_cast<int>(std::ceil(lo.x - 0.5f));
    const int py0 = static_cast<int>(std::ceil(lo.y - 0.5f));
    const int px1 = static_cast<int>(std::ceil(hi.x - 0.5f));
    const int py1 = static_cast<int>(std::ceil(hi.y - 0.5f));
    return {px0, py0, std::max(0, px1 - px0), std::max(0, py1 - py0)};
}

// The node's rect, in output pixels, is unrotated and covers every pixel centre of the output.
bool coversOutput(const Node& node, const Affine& toPixels, Vec2 out) {
    Vec2 corners[4];
    node.worldCorners(corners);
    Vec2 p[4];
    for (int k = 0; k < 4; ++k) p[k] = toPixels.apply(corners[k]);
    // Corners in order round the rect: each side is level or upright.
    constexpr float kSlack = 1e-3f;
    for (int k = 0; k < 4; ++k) {
        const Vec2 a = p[k], b = p[(k + 1) % 4];
        if (std::fabs(a.x - b.x) > kSlack && std::fabs(a.y - b.y) > kSlack) return false;
    }
    Vec2 lo, hi;
    node.cornerBounds(toPixels, lo, hi);
    // A pixel is covered when its centre is; keep a quarter of a pixel clear of the centres.
    return lo.x <= 0.25f && lo.y <= 0.25f && hi.x >= out.x - 0.25f && hi.y >= out.y - 0.25f;
}

// A rect mask that lets the whole output through.
bool clipsNothing(const Node& node, const Affine& toPixels, Vec2 out) {
    const PixelRect r = pixelBounds(node, toPixels);
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= static_cast<int>(out.x) && r.y + r.h >= static_cast<int>(out.y);
}

}  // namespace

SceneDrawer::SceneDrawer(Renderer& renderer) : renderer_(renderer), list_(renderer) {}

void SceneDrawer::render(Scene& scene) {
    prepare(scene.root(), scene.screenSize(), scene.service<FontLibrary>());
    // Under an opaque picture over the whole output nothing of the clear would show.
    if (cover_) renderer_.beginCoveredFrame();
    else renderer_.beginFrame(clear_);
    walkPrepared(scene.root());
    renderer_.endFrame();
}

void SceneDrawer::draw(Node& root, Vec2 screenSize, FontLibrary* fonts) {
    prepare(root, screenSize, fonts);
    walkPrepared(root);
}

void SceneDrawer::prepare(Node& root, Vec2 screenSize, FontLibrary* fonts) {
    const Vec2 out = renderer_.outputSize();
    const float sx = screenSize.x > 0.0f ? out.x / screenSize.x : 1.0f;
    const float sy = screenSize.y > 0.0f ? out.y / screenSize.y : 1.0f;
    // Scene space is y up from the bottom-left; output pixels are y down from the top-left.
    toPixels_ = Affine{sx, 0.0f, 0.0f, -sy, 0.0f, screenSize.y * sy};
    fonts_ = fonts;
    list_.setClip(std::nullopt);
    renderer_.setClip(std::nullopt);
    out_ = out;
    cover_ = nullptr;
    if (skipHidden_) findCover(root, 1.0f, false, 0);
}

void SceneDrawer::walkPrepared(Node& root) {
    drawing_ = cover_ == nullptr;
    walk(root, 1.0f);
    if (Scene* s = root.scene(); s && &s->root() == &root)
        if (const EventSystem* events = s->service<EventSystem>(); events && events->focus().shown())
            outline(*events->focus().focused());
    list_.flush();
    list_.setClip(std::nullopt);
}

void SceneDrawer::outline(const Node& node) {
    list_.setClip(std::nullopt);
    Vec2 lo, hi;
    node.cornerBounds(toPixels_, lo, hi);
    // A frame just outside the rect, some pixels thick at every size.
    const float t = std::max(2.0f, std::round(3.0f * out_.y / 720.0f));
    lo = lo - Vec2{t, t};
    hi = hi + Vec2{t, t};
    const SDL_Color colour{Color::toByte(kFocusColor.r), Color::toByte(kFocusColor.g), Color::toByte(kFocusColor.b),
                           255};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto bar = [&](Vec2 a, Vec2 b) {
        const Vec2 corners[4] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
        list_.quad(TextureRef{}, corners, uvs, colour);
    };
    bar(lo, {hi.x, lo.y + t});
    bar({lo.x, hi.y - t}, hi);
    bar({lo.x, lo.y + t}, {lo.x + t, hi.y - t});
    bar({hi.x - t, lo.y + t}, {hi.x, hi.y - t});
}

void SceneDrawer::walk(Node& node, float alpha) {
    if (!node.activeSelf() || node.isDestroying()) return;
    const UiParts parts = types_.parts(node);
    alpha *= parts.alpha;
    if (alpha <= 0.0f) return;
    const bool mask = parts.mask != nullptr;

    std::optional<PixelRect> outer;
    if (mask) {
        outer = list_.clip();
        PixelRect r = pixelBounds(node, toPixels_);
        if (outer) r = r.intersect(*outer);
        if (r.empty()) return;
        list_.setClip(r);
    }
    if (&node == cover_) drawing_ = true;
    if (parts.graphicCount > 0 && drawing_) {
        const DrawContext ctx{list_, toPixels_ * node.worldMatrix(), alpha, fonts_};
        for (int i = 0; i < parts.graphicCount; ++i) parts.graphics[i]->draw(ctx);
    }
    for (size_t i = 0; i < node.childCount(); ++i) walk(*node.child(i), alpha);
    if (mask) list_.setClip(outer);
}

void SceneDrawer::findCover(Node& node, float alpha, bool clipped, int depth) {
    if (!node.activeSelf() || node.isDestroying()) return;
    const UiParts parts = types_.parts(node);
    alpha *= parts.alpha;
    if (alpha <= 0.0f) return;
    if (parts.mask && !clipped && !clipsNothing(node, toPixels_, out_)) clipped = true;
    if (!clipped)
        for (int i = 0; i < parts.graphicCount; ++i)
            if (hidesOutput(*parts.graphics[i], node, alpha)) {
                cover_ = &node;
                break;
            }
    // Any image that hides the output makes whatever precedes it safe to leave out, so the
    // search may pass over parts of the tree: it keeps to the upper levels and out of crowds
    // (danmu, words), where full-screen images do not live, and costs little a frame.
    constexpr int kDeepest = 5;
    constexpr size_t kCrowd = 64;
    if (depth >= kDeepest || node.childCount() > kCrowd) return;
    for (size_t i = 0; i < node.childCount(); ++i) findCover(*node.child(i), alpha, clipped, depth + 1);
}

bool SceneDrawer::hidesOutput(const Graphic& graphic, const Node& node, float alpha) {
    const auto* image = dynamic_cast<const Image*>(&graphic);
    if (!image || (graphic.color() * graphic.tint()).a * alpha < 1.0f) return false;
    const Vec2 size = node.size();
    if (!(size.x > 0.0f && size.y > 0.0f)) return false;
    if (!image->fillsRect() || !coversOutput(node, toPixels_, out_)) return false;
    const std::shared_ptr<const Sprite>& sprite = image->sprite();
    return !sprite || !sprite->picture || opaqueSprite(*sprite);
}

bool SceneDrawer::opaqueSprite(const Sprite& sprite) {
    const Picture& picture = *sprite.picture;
    for (const OpaqueSprite& o : opaqueSprites_)
        if (o.picture == picture.id() && o.x == sprite.x && o.y == sprite.y && o.w == sprite.w && o.h == sprite.h)
            return o.opaque;
    // Every texel of the sprite's part of the picture has alpha 255.
    bool opaque = false;
    SDL_Surface* s = picture.surface();
    if (s && s->format->format == SDL_PIXELFORMAT_RGBA32 && sprite.w > 0 && sprite.h > 0 && sprite.x >= 0 &&
        sprite.y >= 0 && sprite.x + sprite.w <= s->w && sprite.y + sprite.h <= s->h) {
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        opaque = true;
        for (int y = sprite.y; y < sprite.y + sprite.h && opaque; ++y) {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
            for (int x = sprite.x; x < sprite.x + sprite.w; ++x)
                if (row[4 * x + 3] != 255) {
                    opaque = false;
                    break;
                }
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    }
    if (opaqueSprites_.size() >= 64) opaqueSprites_.clear();
    opaqueSprites_.push_back({picture.id(), sprite.x, sprite.y, sprite.w, sprite.h, opaque});
    return opaque;
}

}  // namespace eng
