/*
 * Turns a node tree into batches of triangles: render wraps a whole frame around draw, and draw
 * fixes the scene-to-pixel transform before walk recurses from the root. Alpha travels down the
 * recursion by value, while the clip is shared state in list_ that walk narrows at a mask and puts
 * back on its way out. draw expects a frame in progress, and flushes the list after the walk so
 * that nothing batched is left behind when it returns.
 */
#include "engine/render/SceneDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawContext.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace eng {

namespace {

// The output pixels whose centres lie inside a node's rect (its bounding box when rotated).
PixelRect pixelBounds(const Node& node, const Affine& toPixels) {
    // All four corners are transformed, since rotation or the y flip can make any of them the
    // smallest or largest.
    Vec2 corners[4];
    node.worldCorners(corners);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec2& w : corners) {
        const Vec2 p = toPixels.apply(w);
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // An edge exactly on a pixel centre counts as inside on the left and outside on the right: x
    // from 10.2 to 12.5 gives 10 and 12, so columns 10 and 11 are kept.
    const int px0 = static_cast<int>(std::ceil(x0 - 0.5f));
    const int py0 = static_cast<int>(std::ceil(y0 - 0.5f));
    const int px1 = static_cast<int>(std::ceil(x1 - 0.5f));
    const int py1 = static_cast<int>(std::ceil(y1 - 0.5f));
    return {px0, py0, std::max(0, px1 - px0), std::max(0, py1 - py0)};
}

}  // namespace

SceneDrawer::SceneDrawer(Renderer& renderer) : renderer_(renderer), list_(renderer) {}

void SceneDrawer::render(Scene& scene) {
    renderer_.beginFrame(clear_);
    draw(scene.root(), scene.screenSize(), scene.service<FontLibrary>());
    renderer_.endFrame();
}

void SceneDrawer::draw(Node& root, Vec2 screenSize, FontLibrary* fonts) {
    const Vec2 out = renderer_.outputSize();
    // A screen size of zero or less falls back to scale 1 instead of dividing by it. With a 540
    // high scene on 1080 rows sy is 2, so scene y 0 lands on 1080 and y 540 on 0.
    const float sx = screenSize.x > 0.0f ? out.x / screenSize.x : 1.0f;
    const float sy = screenSize.y > 0.0f ? out.y / screenSize.y : 1.0f;
    // Scene space is y up from the bottom-left; output pixels are y down from the top-left.
    toPixels_ = Affine{sx, 0.0f, 0.0f, -sy, 0.0f, screenSize.y * sy};
    fonts_ = fonts;
    list_.setClip(std::nullopt);
    renderer_.setClip(std::nullopt);
    walk(root, 1.0f);
    list_.flush();
    list_.setClip(std::nullopt);
}

void SceneDrawer::walk(Node& node, float alpha) {
    // Returning here hides the whole subtree, as children are only reached through this call.
    if (!node.activeSelf() || node.isDestroying()) return;
    Graphic* graphics[8];
    int graphicCount = 0;
    bool mask = false;
    // Components are gathered before anything is drawn, so a group or mask listed after a graphic
    // still applies to it.
    for (const auto& c : node.components()) {
        UiComponent* ui = types_.get(c.get());
        if (!ui || !ui->enabled()) continue;
        switch (ui->uiRole()) {
            case UiComponent::Role::Group:
                // Groups multiply: 0.5 inside 0.5 draws at 0.25.
                alpha *= static_cast<CanvasGroup*>(ui)->alpha();
                break;
            case UiComponent::Role::Mask:
                mask = true;
                break;
            case UiComponent::Role::Canvas:
                static_cast<Canvas*>(ui)->refresh();
                break;
            case UiComponent::Role::Graphic:
                if (graphicCount < 8) graphics[graphicCount++] = static_cast<Graphic*>(ui);
                break;
        }
    }
    if (alpha <= 0.0f) return;

    std::optional<PixelRect> outer;
    if (mask) {
        // The previous clip is kept for the end of the call. The early return below comes before
        // setClip, so it has nothing to restore.
        outer = list_.clip();
        PixelRect r = pixelBounds(node, toPixels_);
        if (outer) r = r.intersect(*outer);
        if (r.empty()) return;
        list_.setClip(r);
    }
    if (graphicCount > 0) {
        const DrawContext ctx{list_, toPixels_ * node.worldMatrix(), alpha, fonts_};
        for (int i = 0; i < graphicCount; ++i) graphics[i]->draw(ctx);
    }
    for (size_t i = 0; i < node.childCount(); ++i) walk(*node.child(i), alpha);
    // Siblings are drawn after this returns and must not inherit the mask's clip.
    if (mask) list_.setClip(outer);
}

}  // namespace eng
