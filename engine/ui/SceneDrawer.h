#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Affine.h"
#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/render/DrawList.h"
#include "engine/ui/UiTypeCache.h"

namespace eng {

class FontLibrary;
class Node;
class Renderer;
class Graphic;
class Scene;
struct Sprite;

// Draws a scene's node tree in hierarchy order: a node's graphics, then its children, later
// siblings on top. Each graphic gets its node's world transform (rotation, scale, facing),
// the alpha of the groups above it and the clip of the rect masks above it. What lies under
// an image that hides the whole output (opaque, unrotated, unclipped, in the upper levels of
// the tree) is not drawn at all. The control that has the focus of the keyboard and the pads,
// while it is shown, gets a bright frame over everything.
class SceneDrawer {
public:
    // The colour of the focus frame.
    static constexpr Color kFocusColor{1.0f, 0.85f, 0.1f, 1.0f};

    // Draw through this renderer.
    explicit SceneDrawer(Renderer& renderer);

    // The colour the frame is cleared to.
    Color clearColor() const { return clear_; }
    void setClearColor(Color color) { clear_ = color; }
    // Leave out what an opaque image over the whole output hides (the default); off draws
    // everything, which gives the same pixels, for comparing the two.
    void setSkipHidden(bool on) { skipHidden_ = on; }

    // A whole frame: clear, draw the scene (with the scene's FontLibrary service), finish.
    void render(Scene& scene);
    // Draw the tree under root into the frame in progress; screenSize is the size of the
    // space the nodes live in (stretched over the renderer's output).
    void draw(Node& root, Vec2 screenSize, FontLibrary* fonts);

private:
    struct OpaqueSprite {
        uint64_t picture;
        int x, y, w, h;
        bool opaque;
    };

    void walk(Node& node, float alpha);
    // The focus frame round a node.
    void outline(const Node& node);
    // A node with an image that hides the whole output (the last found in drawing order, in the
    // upper levels of the tree), into cover_.
    void findCover(Node& node, float alpha, bool clipped, int depth);
    // The output's scale and the picture that covers it all, for the walk that follows.
    void prepare(Node& root, Vec2 screenSize, FontLibrary* fonts);
    // Walk the tree prepared last, drawing from the cover on.
    void walkPrepared(Node& root);
    bool hidesOutput(const Graphic& graphic, const Node& node, float alpha);
    bool opaqueSprite(const Sprite& sprite);

    Renderer& renderer_;
    DrawList list_;
    Color clear_ = Color::black();
    Affine toPixels_;
    FontLibrary* fonts_ = nullptr;
    UiTypeCache types_;
    Vec2 out_;
    bool skipHidden_ = true;
    const Node* cover_ = nullptr;
    bool drawing_ = true;
    std::vector<OpaqueSprite> opaqueSprites_;
};

}  // namespace eng
