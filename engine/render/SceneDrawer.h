#pragma once
#include "engine/core/Affine.h"
#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/render/DrawList.h"
#include "engine/ui/UiTypeCache.h"

namespace eng {

class FontLibrary;
class Node;
class Renderer;
class Scene;

// Draws a scene's node tree in hierarchy order: a node's graphics, then its children, later
// siblings on top. Each graphic gets its node's world transform (rotation, scale, facing),
// the alpha of the groups above it and the clip of the rect masks above it.
class SceneDrawer {
public:
    // Draw through this renderer.
    explicit SceneDrawer(Renderer& renderer);

    // The colour the frame is cleared to.
    Color clearColor() const { return clear_; }
    void setClearColor(Color color) { clear_ = color; }

    // A whole frame: clear, draw the scene (with the scene's FontLibrary service), finish.
    void render(Scene& scene);
    // Draw the tree under root into the frame in progress; screenSize is the size of the
    // space the nodes live in (stretched over the renderer's output).
    void draw(Node& root, Vec2 screenSize, FontLibrary* fonts);

private:
    void walk(Node& node, float alpha);

    Renderer& renderer_;
    DrawList list_;
    Color clear_ = Color::black();
    Affine toPixels_;
    FontLibrary* fonts_ = nullptr;
    UiTypeCache types_;
};

}  // namespace eng
