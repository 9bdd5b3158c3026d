// Offscreen renders of small scenes, checked pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/FontFinder.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftTexture.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SceneDrawer.h"
#include "engine/ui/Text.h"

namespace {

using namespace eng;

// Each test builds a small scene of nodes, has a SceneDrawer turn it into draw calls on a
// renderer, then reads back pixels or frame statistics. Most tests go through a fixture that owns
// a 200 × 100 scene, a software renderer and the drawer. A change to a node shows in the pixels
// only after the next render(). Scene coordinates run upwards from the bottom-left, while surface
// rows run downwards, so expected positions are flipped between the two. The text tests share one
// font library across fixtures, and the remaining tests drive the rasterizer, the SDL renderer or
// the null renderer directly.
struct Rgba {
    int r, g, b, a;
};

// A picture made in memory: each pixel's colour from a function of (x, y from the top).
template <typename Fn>
std::shared_ptr<const Sprite> makeSprite(int w, int h, Fn colourAt) {
    // RGBA32 names a byte order rather than a packed integer, so red, green, blue and alpha can be
    // written as bytes 0 to 3 on a machine of either endianness.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* bytes = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = colourAt(x, y);
            // Rows are stepped by the pitch because SDL may pad a row beyond 4 * w bytes.
            uint8_t* p = bytes + y * s->pitch + 4 * x;
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = static_cast<uint8_t>(c.a);
        }
    auto sprite = std::make_shared<Sprite>();
    sprite->picture = std::make_shared<Picture>(s, "test picture");
    // The sprite covers the whole picture here. Tests that want an atlas entry copy the sprite and
    // then narrow x, y, w and h.
    sprite->w = w;
    sprite->h = h;
    return sprite;
}

std::shared_ptr<const Sprite> whiteSprite(int w, int h) {
    return makeSprite(w, h, [](int, int) { return Rgba{255, 255, 255, 255}; });
}

// Red top-left, green top-right, blue bottom-left, white bottom-right.
std::shared_ptr<const Sprite> quadrantSprite(int size) {
    // The split falls at size / 2, so with size 8 columns 0 to 3 are left and rows 0 to 3 are top.
    // An even size keeps the quadrants equal.
    return makeSprite(size, size, [size](int x, int y) {
        const bool right = x >= size / 2, bottom = y >= size / 2;
        if (!bottom) return right ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255};
        return right ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 255, 255};
    });
}

// A 200 × 100 scene drawn into a picture of the same size over black.
class RenderTest : public ::testing::Test {
protected:
    // Members are initialised in this order, and the drawer is constructed from the renderer, so
    // the renderer has to stay declared above it.
    Scene scene{{200, 100}};
    SoftwareRenderer renderer{200, 100};
    SceneDrawer drawer{renderer};

    // Draws the scene's present state. The readers below look at the last frame drawn, so call
    // this again after each change to a node.
    void render() { drawer.render(scene); }

    // The pixel at a scene point (origin bottom-left, y up).
    SDL_Color at(float x, float y) const { return renderer.pixel(static_cast<int>(x), static_cast<int>(100.0f - y)); }

    // An image of a size, its centre placed relative to the screen's centre (100, 50).
    Image* image(const std::string& name, Vec2 size, Vec2 offset, Node* parent = nullptr) {
        // The offset counts from the screen's centre only for a node placed directly in the scene;
        // with a parent given, it counts from the parent's centre. No sprite is set, so the image
        // is a flat rect in its own colour until a test adds one.
        Node* n = scene.createNode(name, parent);
        n->setSizeDelta(size);
        n->setAnchoredPosition(offset);
        return n->addComponent<Image>();
    }

    // Compares colour only and ignores alpha. The channels are promoted to int before subtracting,
    // so a difference cannot wrap round, and the tolerance of 2 absorbs rounding in blending.
    static bool is(SDL_Color c, int r, int g, int b, int tolerance = 2) {
        return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
    }
    static bool black(SDL_Color c) { return is(c, 0, 0, 0); }
};

TEST_F(RenderTest, TintedSpriteLandsWhereItsTransformPutsIt) {
    Image* img = image("sprite", {20, 10}, {30, 10});
    img->setSprite(whiteSprite(4, 4));
    // The tint multiplies the texels, so white times red gives pure red.
    img->setColor(Color{1, 0, 0, 1});
    img->node()->setRotation(90);  // now 10 wide and 20 tall round (130, 60)
    render();
    EXPECT_TRUE(is(at(130, 60), 255, 0, 0));
    // Rotated, the image spans x 125..135 and y 50..70. at() truncates 100 - 51 to row 49, which
    // covers scene y 50..51, so this is the lowest row of the image.
    EXPECT_TRUE(is(at(126, 51), 255, 0, 0));
    EXPECT_TRUE(is(at(134, 69), 255, 0, 0));
    EXPECT_TRUE(black(at(137, 60)));  // past the rotated width
    EXPECT_TRUE(black(at(130, 72)));  // past the rotated height
    EXPECT_TRUE(black(at(100, 50)));
}

// Positive rotation turns counterclockwise: at 90 degrees the sprite's green top-right quadrant
// arrives at the top-left. Facing left swaps the left and right columns and leaves the rows alone.
TEST_F(RenderTest, PictureOrientationFollowsRotationAndFacing) {
    struct Case {
        float rotation;
        bool facingLeft;
        // Expected colours at the scene's top-left, top-right, bottom-left, bottom-right quadrant.
        Rgba topLeft, topRight, bottomLeft, bottomRight;
    };
    // The alpha of 0 has no effect, since these are expected values and is() compares only the
    // three colour channels.
    const Rgba red{255, 0, 0, 0}, green{0, 255, 0, 0}, blue{0, 0, 255, 0}, white{255, 255, 255, 0};
    const Case cases[] = {
        {0, false, red, green, blue, white},
        {0, true, green, red, white, blue},
        {90, false, green, white, red, blue},
        {180, false, white, blue, green, red},
    };
    Image* img = image("q", {40, 40}, {0, 0});
    img->setSprite(quadrantSprite(8));
    for (const Case& c : cases) {
        // One node serves all the cases, so both properties are set every time and nothing carries
        // over from the case before.
        img->node()->setRotation(c.rotation);
        img->node()->setFacingLeft(c.facingLeft);
        render();
        auto check = [&](float x, float y, Rgba want) {
            EXPECT_TRUE(is(at(x, y), want.r, want.g, want.b))
                << "rotation " << c.rotation << " facing left " << c.facingLeft << " at " << x << "," << y;
        };
        // The image spans x 80..120 and y 30..70, so a probe 10 away from the centre on both axes
        // sits in the middle of a quadrant, far from any seam.
        check(90, 60, c.topLeft);
        check(110, 60, c.topRight);
        check(90, 40, c.bottomLeft);
        check(110, 40, c.bottomRight);
    }
}

TEST_F(RenderTest, PreservedAspectFitsTheSpriteInsideItsRect) {
    Image* img = image("wide", {40, 40}, {0, 0});  // x 80..120, y 30..70
    img->setSprite(whiteSprite(8, 4));
    // The scale is the smaller of 40 / 8 and 40 / 4, that is 5, which gives a picture 40 wide and
    // 20 tall at y 40..60.
    img->setPreserveAspect(true);
    render();
    EXPECT_TRUE(is(at(81, 50), 255, 255, 255));
    EXPECT_TRUE(is(at(100, 59), 255, 255, 255));
    EXPECT_TRUE(black(at(100, 62)));  // 40 × 20, centred
    EXPECT_TRUE(black(at(100, 38)));
    // The pivot stays at (100, 50), so the rect now spans y 50..90. The 20-pixel picture sits at
    // the rect's bottom, y 50..70; centred it would start at y 60 and the probe at 51 would be
    // dark.
    img->node()->setPivot({0.5f, 0});  // kept to the pivot's side
    render();
    EXPECT_TRUE(is(at(100, 51), 255, 255, 255));
    EXPECT_TRUE(black(at(100, 49)));
}

// White is drawn over black, so the red channel reads out the combined opacity: 0.5 gives about
// 128, 0.5 * 0.5 about 64, and a further 0.5 from the image's own colour about 32.
TEST_F(RenderTest, AlphaGroupsMultiplyDownTheTree) {
    Node* outer = scene.createNode("outer");
    outer->addComponent<CanvasGroup>()->setAlpha(0.5f);
    Node* inner = scene.createNode("inner", outer);
    auto* innerGroup = inner->addComponent<CanvasGroup>();
    Image* img = image("img", {20, 20}, {0, 0}, inner);
    img->setColor(Color::white());
    render();
    EXPECT_NEAR(at(100, 50).r, 128, 2);
    innerGroup->setAlpha(0.5f);
    render();
    EXPECT_NEAR(at(100, 50).r, 64, 2);
    img->setColor(Color{1, 1, 1, 0.5f});
    render();
    EXPECT_NEAR(at(100, 50).r, 32, 2);
    // A single zero anywhere in the chain hides the image, whatever the other factors are.
    innerGroup->setAlpha(0.0f);
    render();
    EXPECT_TRUE(black(at(100, 50)));
}

TEST_F(RenderTest, FillsShowTheirShare) {
    struct Case {
        Image::FillMethod method;
        int origin;
        // An amount is a share of the rect's width, its height or a full turn. For 0.25 from the
        // left, 0.25 * 40 = 10 puts the edge at x = 90, which is why that case probes 89 and 91.
        float amount;
        Vec2 lit;   // a point that must be drawn
        Vec2 dark;  // a point that must not
    };
    // The image is 40 × 40 round the screen's centre (100, 50): x 80..120, y 30..70.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, Image::kLeft, 0.5f, {85, 50}, {115, 50}},
        {Image::FillMethod::Horizontal, Image::kRight, 0.5f, {115, 50}, {85, 50}},
        {Image::FillMethod::Horizontal, Image::kLeft, 0.25f, {89, 50}, {91, 50}},
        {Image::FillMethod::Vertical, Image::kBottom, 0.5f, {100, 35}, {100, 65}},
        {Image::FillMethod::Vertical, Image::kTop, 0.5f, {100, 65}, {100, 35}},
        // Clockwise from the bottom, a quarter turn sweeps the lower-left quarter.
        {Image::FillMethod::Radial360, Image::kRadialBottom, 0.25f, {85, 40}, {115, 40}},
        {Image::FillMethod::Radial360, Image::kRadialBottom, 0.25f, {85, 40}, {85, 60}},
        // Three quarters leave only the lower-right quarter dark.
        {Image::FillMethod::Radial360, Image::kRadialBottom, 0.75f, {115, 60}, {115, 40}},
        {Image::FillMethod::Radial360, Image::kRadialTop, 0.5f, {115, 50}, {85, 50}},
    };
    Image* img = image("fill", {40, 40}, {0, 0});
    img->setSprite(whiteSprite(4, 4));
    img->setType(Image::Type::Filled);
    for (const Case& c : cases) {
        // Method, origin and amount are all set for each case, as the same image is reused
        // throughout.
        img->setFillMethod(c.method);
        img->setFillOrigin(c.origin);
        img->setFillAmount(c.amount);
        render();
        EXPECT_TRUE(is(at(c.lit.x, c.lit.y), 255, 255, 255))
            << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
        EXPECT_TRUE(black(at(c.dark.x, c.dark.y)))
            << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
    }
    // The method is still radial from the last case, and the probe is the centre, where all
    // sectors meet, so even a sliver left by an empty fill could show there.
    img->setFillAmount(0.0f);
    render();
    EXPECT_TRUE(black(at(100, 50)));
}

TEST_F(RenderTest, SlicedImageKeepsItsBordersAndStretchesItsMiddle) {
    // 9 × 9: a 3-pixel red border round a blue middle.
    auto base = makeSprite(9, 9, [](int x, int y) {
        const bool edge = x < 3 || x >= 6 || y < 3 || y >= 6;
        return edge ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
    // makeSprite returns a const sprite, so a copy is made to set the borders on. The copy shares
    // the same picture.
    auto sliced = std::make_shared<Sprite>(*base);
    // The borders split the 9 texels into 3 + 3 + 3 on both axes. Only the middle part may
    // stretch, and the corners keep their size.
    sliced->borderLeft = sliced->borderRight = sliced->borderTop = sliced->borderBottom = 3;
    Image* img = image("panel", {60, 30}, {0, 0});  // x 70..130, y 35..65
    img->setSprite(sliced);
    img->setType(Image::Type::Sliced);
    render();
    // These probes separate slicing from plain stretching. Stretched, the left border would be 60
    // / 9 * 3 = 20 pixels wide and (74, 50) would be red; sliced, it ends at x = 73 and the point
    // is blue.
    EXPECT_TRUE(is(at(71, 36), 255, 0, 0));
    EXPECT_TRUE(is(at(100, 36), 255, 0, 0));  // bottom border stays 3 thick
    EXPECT_TRUE(is(at(100, 39), 0, 0, 255));  // just inside it: the middle
    EXPECT_TRUE(is(at(74, 50), 0, 0, 255));
    EXPECT_TRUE(is(at(128, 50), 255, 0, 0));
    // Without its centre the image is only a frame, so the middle shows the black ground while the
    // left border stays red.
    img->setFillCenter(false);
    render();
    EXPECT_TRUE(black(at(100, 50)));
    EXPECT_TRUE(is(at(71, 50), 255, 0, 0));
}

// Drawing runs through the tree with a parent before its children and siblings in index order, so
// whatever comes later covers what came earlier.
TEST_F(RenderTest, LaterSiblingsAndChildrenDrawOnTop) {
    Image* back = image("back", {40, 40}, {0, 0});
    back->setColor(Color{1, 0, 0, 1});
    Image* child = image("child", {10, 10}, {0, 0}, back->node());
    child->setColor(Color{0, 0, 1, 1});
    // The front spans x 110..150 and the back x 80..120. They overlap at 110..120, so the probe at
    // 115 tells which of the two was drawn last.
    Image* front = image("front", {40, 40}, {30, 0});
    front->setColor(Color{0, 1, 0, 1});
    render();
    EXPECT_TRUE(is(at(100, 50), 0, 0, 255));  // the child over its parent
    EXPECT_TRUE(is(at(85, 50), 255, 0, 0));
    EXPECT_TRUE(is(at(115, 50), 0, 255, 0));  // the later sibling over the earlier one
    // Index 0 makes the front node the first sibling drawn, so the back image now covers it in the
    // overlap.
    front->node()->setSiblingIndex(0);
    render();
    EXPECT_TRUE(is(at(115, 50), 255, 0, 0));
    // Deactivating a node removes its whole subtree from the drawing, so the overlap turns green
    // and the centre, where the child was, turns black.
    back->node()->setActive(false);
    render();
    EXPECT_TRUE(is(at(115, 50), 0, 255, 0));
    EXPECT_TRUE(black(at(100, 50)));  // the child went with its parent
}

// Nested masks intersect. The inner mask spans x 75..85 and the outer x 80..120, so the nested
// image may show only at x 80..85, y 45..55.
TEST_F(RenderTest, RectMaskClipsWhatLiesUnderIt) {
    Node* view = scene.createNode("view");
    view->setSizeDelta({40, 40});  // x 80..120, y 30..70
    view->addComponent<RectMask>();
    Image* big = image("content", {160, 20}, {0, 0}, view);
    big->setColor(Color::white());
    Node* inner = scene.createNode("inner", view);
    inner->setSizeDelta({10, 10});
    inner->setAnchoredPosition({-20, 0});  // its own mask straddles the outer one's left edge
    inner->addComponent<RectMask>();
    // Unclipped, this image would span x 60..100 and y 30..70, so it would reach both dark probes
    // near the masks' edges if either mask were ignored.
    Image* nested = image("nested", {40, 40}, {0, 0}, inner);
    nested->setColor(Color{1, 0, 0, 1});
    render();
    EXPECT_TRUE(is(at(100, 50), 255, 255, 255));
    EXPECT_TRUE(is(at(119, 50), 255, 255, 255));
    EXPECT_TRUE(black(at(121, 50)));
    EXPECT_TRUE(black(at(60, 50)));
    EXPECT_TRUE(is(at(82, 50), 255, 0, 0));  // inside both masks
    EXPECT_TRUE(black(at(78, 50)));          // inside the inner one only
    // The white content is 20 tall and ends at y = 60, so it cannot light this point; only a
    // nested image escaping its own mask could.
    EXPECT_TRUE(black(at(82, 62)));          // inside the outer one only
}

TEST_F(RenderTest, FlatRectsNeedNoSpriteAndBatchIntoFewDrawCalls) {
    // The dots' centres run from x = 25 in steps of 3. They all share one state and use no
    // texture, so they can join a single batch of 50 * 2 = 100 triangles.
    for (int i = 0; i < 50; ++i) image("dot", {2, 2}, {static_cast<float>(i * 3 - 75), 0})->setColor(Color{0, 1, 0, 1});
    render();
    EXPECT_TRUE(is(at(25.5f, 50.5f), 0, 255, 0));
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, 1);
    EXPECT_EQ(renderer.lastFrameStats().triangles, 100);
}

// Copies the whole surface, row padding included, because the next render overwrites the same
// pixels and the two frames have to be compared afterwards.
std::vector<uint8_t> snapshot(const SoftwareRenderer& renderer) {
    const SDL_Surface* s = renderer.surface();
    const auto* bytes = static_cast<const uint8_t*>(s->pixels);
    return {bytes, bytes + s->pitch * s->h};
}

// All the cases are laid out in one scene and drawn twice, first with the opaque shortcuts and
// then without. The two frames must match byte for byte, with no tolerance.
TEST_F(RenderTest, OpaqueShortcutsDrawWhatBlendingDraws) {
    // A coloured ground, so that a texel wrongly taken as opaque would show.
    Image* ground = image("ground", {190, 90}, {0, 0});
    ground->setColor(Color{0.2f, 0.4f, 0.6f, 1});
    auto opaque = makeSprite(16, 16, [](int x, int y) { return Rgba{x * 16, y * 16, 128, 255}; });
    auto oneTranslucent = makeSprite(16, 16, [](int x, int y) {
        // One texel of the 256 is translucent, so the picture as a whole does not qualify as
        // opaque even though almost all of it is.
        return Rgba{x * 16, 200, y * 16, x == 5 && y == 9 ? 100 : 255};
    });
    // An atlas whose white entry is opaque though its padding is not.
    auto atlas = makeSprite(12, 12, [](int x, int y) {
        // The opaque part is rows and columns 2 to 9, exactly the 8 × 8 entry picked out of the
        // atlas below. Whether the entry is opaque has to be judged on its own rectangle, not on
        // the whole picture.
        const bool inside = x >= 2 && x < 10 && y >= 2 && y < 10;
        return inside ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
    });
    auto white = std::make_shared<Sprite>(*atlas);
    white->x = white->y = 2;
    white->w = white->h = 8;
    // Borders of 3 leave a 2-texel middle in the 8-texel entry. All nine slices are white, so the
    // sliced panel comes out in one colour.
    white->borderLeft = white->borderRight = white->borderTop = white->borderBottom = 3;
    struct Case {
        std::shared_ptr<const Sprite> sprite;
        Vec2 size, offset;
        float rotation;
        bool facingLeft;
        Color color;
        bool sliced;
    };
    const Case cases[] = {
        {opaque, {16, 16}, {-80, 20}, 0, false, Color::white(), false},           // texel for pixel: copied
        {opaque, {16, 16}, {-60, 20}, 0, true, Color::white(), false},            // mirrored
        {opaque, {27, 13}, {-35, 20}, 0, false, Color::white(), false},           // scaled
        {opaque, {27, 13}, {-5, 20}, 0, false, Color{1, 0.5f, 0.25f, 1}, false},  // tinted
        {opaque, {30, 30}, {30, 20}, 33, false, Color::white(), false},           // rotated
        {opaque, {30, 30}, {95, 45}, 0, false, Color::white(), false},            // off the edge
        {opaque, {20, 20}, {60, 20}, 0, false, Color{1, 1, 1, 0.5f}, false},      // half transparent
        {oneTranslucent, {32, 32}, {-70, -25}, 0, false, Color::white(), false},
        {oneTranslucent, {32, 32}, {-30, -25}, 0, false, Color{0.5f, 1, 1, 1}, false},
        {white, {50, 30}, {20, -25}, 0, false, Color{0.3f, 0.9f, 0.1f, 1}, true},  // one colour: filled
        {white, {40, 30}, {70, -25}, 20, false, Color::white(), true},
        {white, {36, 24}, {-5, -30}, 0, false, Color{0.9f, 0.3f, 0.6f, 0.75f}, true},  // one colour: blended
    };
    for (const Case& c : cases) {
        Image* img = image("img", c.size, c.offset);
        img->setSprite(c.sprite);
        img->setColor(c.color);
        if (c.sliced) img->setType(Image::Type::Sliced);
        img->node()->setRotation(c.rotation);
        img->node()->setFacingLeft(c.facingLeft);
    }
    render();
    // Must be taken before the second render, which draws into the same renderer.
    const std::vector<uint8_t> shortcut = snapshot(renderer);
    // The setting stays off for the rest of this test. Each test gets a fresh fixture, so it does
    // not reach the others.
    renderer.rasterizer().setOpaqueShortcuts(false);
    render();
    EXPECT_TRUE(shortcut == snapshot(renderer));
    // The panel's colour times 255: 0.3 gives 76.5, 0.9 gives 229.5 and 0.1 gives 25.5. Equal
    // frames alone could both be wrong, so this and the next check pin actual colours.
    EXPECT_TRUE(is(at(120, 25), 77, 230, 26));     // inside the filled panel
    // The sprite is drawn at two pixels a texel, so texel (5, 9) covers x 24..26 and y 21..23. Its
    // colour is (80, 200, 144) with alpha 100 over a ground of (51, 102, 153): red becomes 51 + 29
    // * 100 / 255, about 62.
    EXPECT_TRUE(is(at(25, 22), 62, 140, 150, 3));  // the translucent texel blends with the ground
}

// Each case is drawn with and without skipping hidden nodes. The pixels must agree in every case,
// while the triangle count may drop only when the cover really hides what is below it.
TEST_F(RenderTest, WhatAnOpaqueFullScreenImageHidesIsNotDrawn) {
    struct Case {
        const char* name;
        Color color;
        float rotation;
        Vec2 size;    // added to the screen's size
        bool masked;  // under a rect mask smaller than the screen
        bool translucentTexel;
        bool hides;
    };
    const Case cases[] = {
        {"opaque", Color{0.3f, 0.3f, 0.8f, 1}, 0, {0, 0}, false, false, true},
        {"larger than the screen", Color::white(), 0, {40, 20}, false, false, true},
        {"translucent", Color{1, 1, 1, 0.9f}, 0, {0, 0}, false, false, false},
        {"rotated", Color::white(), 1, {0, 0}, false, false, false},
        {"short of the edge", Color::white(), 0, {-2, 0}, false, false, false},
        {"masked", Color::white(), 0, {0, 0}, true, false, false},
        {"translucent texel", Color::white(), 0, {0, 0}, false, true, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own scene, while the drawer and the renderer are the fixture's and
        // are shared by all the cases.
        Scene s{{200, 100}};
        for (int i = 0; i < 20; ++i) {
            Node* n = s.createNode("under");
            n->setSizeDelta({30, 30});
            n->setAnchoredPosition({static_cast<float>(i * 9 - 90), static_cast<float>(i % 3 * 20 - 20)});
            n->addComponent<Image>()->setColor(Color{1, 0.5f, 0, 1});
        }
        Node* parent = nullptr;
        if (c.masked) {
            parent = s.createNode("view");
            parent->setSizeDelta({150, 100});
            parent->addComponent<RectMask>();
        }
        Node* cover = s.createNode("cover", parent);
        // The anchors stretch the cover over its parent, so its size is the parent's plus the
        // delta. A delta of {-2, 0} leaves one uncovered column at each side, enough to forbid
        // skipping.
        cover->setAnchors({0, 0}, {1, 1});
        cover->setSizeDelta(c.size);
        cover->setRotation(c.rotation);
        auto* img = cover->addComponent<Image>();
        img->setSprite(makeSprite(8, 8, [&](int x, int y) {
            // With the flag set, a single texel is fully transparent and the orange squares show
            // through it, so the cover no longer hides them.
            return Rgba{x * 30, y * 30, 90, c.translucentTexel && x == 3 && y == 4 ? 0 : 255};
        }));
        img->setColor(c.color);
        // A half-transparent square above the cover checks that only what lies below is skipped,
        // and that the square still blends with the cover.
        Node* top = s.createNode("top");
        top->setSizeDelta({20, 20});
        top->addComponent<Image>()->setColor(Color{0, 1, 0, 0.5f});

        drawer.render(s);
        const std::vector<uint8_t> skipped = snapshot(renderer);
        // The statistics describe the last frame, so the count is saved before the second render
        // replaces it.
        const int triangles = renderer.lastFrameStats().triangles;
        drawer.setSkipHidden(false);
        drawer.render(s);
        // Skipping is switched back on at once, or the next case would draw both of its frames
        // without it.
        drawer.setSkipHidden(true);
        EXPECT_TRUE(skipped == snapshot(renderer)) << c.name;
        // Compares two booleans, so a case fails both when skipping is missed and when it happens
        // where it must not.
        EXPECT_EQ(triangles < renderer.lastFrameStats().triangles, c.hides) << c.name;
    }
}

TEST(RenderRasterTest, TurnedGlyphMasksAreFilteredAndKeepTheirInk) {
    // A mask holding a one-texel stroke 16 texels long, drawn white on black at 1:1, level
    // and turned. Level it is copied texel for pixel; turned, each pixel blends the texels
    // round its sample, so the stroke is shaded along its edges (nearest sampling would give
    // a staircase of full pixels) and carries the same ink. A quarter turn onto whole pixels
    // samples texel centres, and stays exact.
    SoftTexture mask;
    mask.width = mask.height = 20;
    mask.mask = true;
    mask.alpha.assign(20 * 20 + 4, 0);
    // The stroke is column 10, rows 2 to 17: 16 texels of full coverage, worth 16 * 255 = 4080 of
    // ink.
    for (int y = 2; y < 18; ++y) mask.alpha[static_cast<size_t>(y * 20 + 10)] = 255;
    struct Case {
        float degrees;
        bool filtered;
    } cases[] = {{0, false}, {30, true}, {45, true}, {90, false}, {200, true}};
    for (const Case& c : cases) {
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 0, 0, 0, 255));
        SoftwareRasterizer raster;
        raster.setTarget(target);
        const float r = c.degrees * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
        // The corners lie 10 to each side of the centre, matching the 20-texel mask at one pixel a
        // texel. The quad turns about (32, 32), and its diagonal of about 28 stays well inside the
        // 64 × 64 target.
        const SDL_FPoint corner[4] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        SDL_Vertex quad[4];
        for (int k = 0; k < 4; ++k)
            quad[k] = {{32 + corner[k].x * cs - corner[k].y * sn, 32 + corner[k].x * sn + corner[k].y * cs},
                       {255, 255, 255, 255},
                       uv[k]};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        raster.drawTriangles(&mask, quad, indices);
        int lit = 0, shaded = 0;
        long ink = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // White over opaque black makes the red channel equal to the mask's coverage at
                // that pixel, so the sum of reds is the ink drawn.
                const int red = static_cast<uint8_t*>(target->pixels)[y * target->pitch + 4 * x];
                ink += red;
                lit += red > 0;
                // Nearly black and nearly full pixels are left out, so only clearly partial
                // coverage counts as shaded.
                shaded += red > 25 && red < 230;
            }
        SDL_FreeSurface(target);
        // Resampling may shift the total by up to 8 percent, about 326 of 4080. The exact cases
        // are held to stricter counts below.
        EXPECT_NEAR(static_cast<double>(ink), 16.0 * 255.0, 16.0 * 255.0 * 0.08) << c.degrees << "°";
        if (c.filtered) {
            EXPECT_GT(shaded, lit / 2) << c.degrees << "°";
        } else {
            // The quarter turn has to pass this too, although the cosine of 90 degrees comes out
            // as a tiny nonzero float, so sampling must not treat that error as a real tilt.
            EXPECT_EQ(lit, 16);
            EXPECT_EQ(shaded, 0);
        }
    }
}

// Texts need an installed font; without one they are skipped.
class RenderTextTest : public RenderTest {
protected:
    static FontLibrary& fonts() {
        // Built on first use and shared by all the text tests in the process, so its glyph cache
        // and its counter carry over from one test to the next. Tests must compare counts with an
        // earlier reading, not with fixed numbers.
        static FontLibrary library;
        return library;
    }
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no text test has to check for a
        // font itself.
        if (!fonts().available()) GTEST_SKIP() << "no font installed";
        // The scene is given a pointer only. The library is static and so outlives each fixture's
        // scene.
        scene.setService<FontLibrary>(&fonts());
    }
    Text* text(const std::string& content, Vec2 size, Vec2 offset) {
        Node* n = scene.createNode("label");
        n->setSizeDelta(size);
        n->setAnchoredPosition(offset);
        auto* t = n->addComponent<Text>();
        t->setText(content);
        t->setFontSize(20);
        return t;
    }
    // Lit pixels inside and outside a rect of the scene (x0..x1, y0..y1).
    std::pair<int, int> litInsideOutside(float x0, float x1, float y0, float y1) const {
        int inside = 0, outside = 0;
        for (int py = 0; py < 100; ++py)
            for (int px = 0; px < 200; ++px) {
                const SDL_Color c = renderer.pixel(px, py);
                // A pixel counts as lit once any channel reaches 40, so the faintest antialiased
                // fringes are ignored.
                if (c.r < 40 && c.g < 40 && c.b < 40) continue;
                // Tests the pixel's centre and flips the row: py = 0 is scene y 99.5. A rect with
                // whole-number edges therefore never cuts through a centre.
                const float x = static_cast<float>(px) + 0.5f, y = 100.0f - (static_cast<float>(py) + 0.5f);
                (x >= x0 && x <= x1 && y >= y0 && y <= y1 ? inside : outside)++;
            }
        return {inside, outside};
    }
};

TEST_F(RenderTextTest, TextDrawsInsideItsRectAtItsAlignment) {
    Text* t = text("弹幕突围", {120, 40}, {0, 0});  // x 40..160, y 30..70
    t->setColor(Color{1, 1, 0, 1});
    render();
    // The rect matches the node's own, so any lit pixel counted outside is text that left its box.
    auto [inside, outside] = litInsideOutside(40, 160, 30, 70);
    EXPECT_GT(inside, 80);
    EXPECT_EQ(outside, 0);
    // Upper-left: the ink keeps to the left part of the rect; lower-right, to the right.
    auto [leftInk, elsewhere] = litInsideOutside(40, 125, 30, 70);
    // Four glyphs at size 20 take roughly 80 pixels, so from the left edge at 40 they end near
    // 120, just short of the limit of 125. Lower-right alignment mirrors this with 75..160.
    EXPECT_EQ(elsewhere, 0);
    EXPECT_GT(leftInk, 80);
    t->setAlignment(TextAlignment::LowerRight);
    render();
    auto [rightInk, rest] = litInsideOutside(75, 160, 30, 70);
    EXPECT_GT(rightInk, 80);
    EXPECT_EQ(rest, 0);
    // The upper-left corner must be empty after the move, which also shows that the earlier frame
    // was cleared.
    EXPECT_TRUE(is(at(42, 68), 0, 0, 0));
}

TEST_F(RenderTextTest, SteadyFramesRasteriseNoGlyphs) {
    for (int i = 0; i < 40; ++i) {
        Text* t = text(i % 2 ? "<color=#ff0000>赞</color>" : "弹", {24, 24},
                       {static_cast<float>(i * 4 - 80), static_cast<float>(i % 5 * 8 - 20)});
        t->node()->setRotation(static_cast<float>(i * 9));
    }
    render();
    // Read after the first frame, when each glyph needed has been rasterised. Later frames of the
    // unchanged scene must add none.
    const uint64_t warm = fonts().rasterizedGlyphs();
    const size_t textures = renderer.textureCount();
    for (int frame = 0; frame < 3; ++frame) render();
    EXPECT_EQ(fonts().rasterizedGlyphs(), warm);
    EXPECT_EQ(renderer.textureCount(), textures);
    // Forty texts in alternating colours and at different angles still have to fit in two draw
    // calls, so neither colour nor rotation may break a batch.
    EXPECT_LE(renderer.lastFrameStats().drawCalls, 2);
    // A new size is rasterised once, then cached too.
    scene.find("label")->getComponent<Text>()->setFontSize(31);
    render();
    // Since the library outlives each test, this growth needs size 31 to be new to it. Another
    // text test drawing the same glyph at 31 beforehand could leave it cached and make this fail.
    EXPECT_GT(fonts().rasterizedGlyphs(), warm);
    const uint64_t grown = fonts().rasterizedGlyphs();
    render();
    EXPECT_EQ(fonts().rasterizedGlyphs(), grown);
}

TEST_F(RenderTextTest, EveryVectorPathDrawsTheSamePixels) {
    // Rotated, overlapping, partly off screen, clipped at odd widths: every kind of span end.
    for (int i = 0; i < 60; ++i) {
        // The centres run from x = -100 to 313, so some texts lie wholly off screen and others are
        // cut by an edge.
        Text* t = text(i % 3 ? "弹幕" : "<b>赞</b>", {60, 30},
                       {static_cast<float>(i * 7 - 200), static_cast<float>((i * 13) % 90 - 45)});
        t->node()->setRotation(static_cast<float>(i * 17));
        // Every fourth text is drawn at 0.6 opacity, so blending over earlier texts is compared as
        // well as opaque drawing.
        t->setColor(Color{1.0f, 0.8f, 0.3f, i % 4 ? 1.0f : 0.6f});
    }
    render();
    const SDL_Surface* s = renderer.surface();
    // Copies the bytes, because s points at the renderer's live surface and is read again after
    // the second render.
    const std::vector<uint8_t> wide(static_cast<uint8_t*>(s->pixels),
                                    static_cast<uint8_t*>(s->pixels) + s->pitch * s->h);
    renderer.rasterizer().setWideVectors(false);
    render();
    const std::vector<uint8_t> narrow(static_cast<uint8_t*>(s->pixels),
                                      static_cast<uint8_t*>(s->pixels) + s->pitch * s->h);
    EXPECT_TRUE(wide == narrow);
    // Guards against a hollow pass, as two blank frames would also be equal.
    EXPECT_GT(litInsideOutside(0, 200, 0, 100).first, 1000);
}

// Covers both ways of naming a colour, hex digits and a word, within one text.
TEST_F(RenderTextTest, RichTextColoursItsRuns) {
    Text* t = text("<color=#ff0000>弹</color><color=blue>幕</color>", {120, 40}, {0, 0});
    t->setAlignment(TextAlignment::MiddleLeft);
    render();
    int red = 0, blue = 0;
    // Left-aligned, the two glyphs start at x = 40 and take about 40 pixels, so this window holds
    // both. Rows 30 to 69 are the rect's own, as it is centred vertically.
    for (int px = 40; px < 100; ++px)
        for (int py = 30; py < 70; ++py) {
            const SDL_Color c = renderer.pixel(px, py);
            // Only nearly pure colours are counted, so antialiased edges cannot pass for either
            // run.
            if (c.r > 200 && c.g < 40 && c.b < 40) ++red;
            if (c.b > 200 && c.r < 40 && c.g < 40) ++blue;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
}

TEST_F(RenderTextTest, MissingGlyphsComeFromAnotherInstalledFont) {
    FontLibrary& f = fonts();
    EXPECT_EQ(f.faceFor(U'弹'), f.primaryFace());
    const FontFace& snowman = f.faceFor(U'☃');
    // Getting the primary face back leaves no fallback to examine, so the rest of the test would
    // prove nothing.
    if (snowman == f.primaryFace()) GTEST_SKIP() << "the main font has the glyph, or no other font has";
    const Glyph& g = f.glyph(U'☃', 20, false);
    EXPECT_GE(g.page, 0);
    EXPECT_GT(g.width, 8);
    Text* t = text("☃", {40, 40}, {0, 0});
    t->setAlignment(TextAlignment::MiddleCenter);
    render();
    // Checks the fallback glyph on screen too, not only in the library's tables.
    EXPECT_GT(litInsideOutside(80, 120, 30, 70).first, 20);
}

TEST(RenderFontTest, AFontFileNamedInTheSettingsIsUsedFirst) {
    std::optional<FontFace> other = FontFinder().byFamily("DejaVu Sans");
    if (!other) GTEST_SKIP() << "no second font installed";
    FontLibrary::Settings settings;
    settings.fontFile = other->file;
    FontLibrary chosen(settings);
    // A usable file in the settings takes precedence over whatever the library would pick by
    // itself.
    EXPECT_EQ(chosen.primaryFace().file, other->file);
    settings.fontFile = "no/such/font.ttf";
    FontLibrary fallback(settings);
    // A file that does not exist must not make the library unusable. It ends up as available as
    // one built with default settings, which also holds on a machine with no fonts.
    EXPECT_EQ(fallback.available(), FontLibrary().available());
    EXPECT_NE(fallback.primaryFace().file, settings.fontFile);
}

TEST(RenderSdlTest, SdlRendererDrawsThroughAnSdlRenderer) {
    // SDL's own software renderer on a surface stands in for a window's renderer.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        // The inner block ends the life of the drawer and the SdlRenderer before the SDL renderer
        // they draw through is destroyed.
        Scene scene{{64, 64}};
        Node* n = scene.createNode("sprite");
        n->setSizeDelta({20, 20});
        n->setRotation(45);
        auto* img = n->addComponent<Image>();
        img->setSprite(whiteSprite(4, 4));
        img->setColor(Color{0, 1, 0, 1});
        Node* flat = scene.createNode("flat");
        flat->setSizeDelta({8, 8});
        flat->setAnchoredPosition({-24, 24});
        flat->addComponent<Image>()->setColor(Color{1, 0, 0, 1});
        SdlRenderer renderer(sdl);
        EXPECT_EQ(renderer.outputSize(), (Vec2{64, 64}));
        SceneDrawer drawer(renderer);
        drawer.render(scene);
        // Only the white sprite needs a texture. The flat rect has none, and going from textured
        // to untextured drawing splits the frame into two calls.
        EXPECT_EQ(renderer.textureCount(), 1u);
        EXPECT_EQ(renderer.lastFrameStats().drawCalls, 2);
        auto pixel = [&](int x, int y) {
            const uint8_t* p = static_cast<const uint8_t*>(target->pixels) + y * target->pitch + 4 * x;
            return Rgba{p[0], p[1], p[2], p[3]};
        };
        EXPECT_EQ(pixel(32, 32).g, 255);
        EXPECT_EQ(pixel(32, 32).r, 0);
        // Half the diagonal of a 20-pixel square is about 14.1, so the top corner lies near row
        // 18. Unrotated, the square would start at row 22 and leave this pixel dark.
        EXPECT_EQ(pixel(32, 19).g, 255);  // the rotated square's top corner reaches 14 up
        EXPECT_EQ(pixel(19, 19).g, 0);    // its old corner is empty now
        // An offset of (-24, 24) puts the centre at scene (8, 56), which is row 64 - 56 = 8 on the
        // surface.
        EXPECT_EQ(pixel(8, 8).r, 255);    // flat, top-left
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

TEST(RenderSdlTest, AViewLetterboxesTheSceneUnstretched) {
    // A 4:3 target with the 16:9 view of 64 × 36 at y = 6, bars above and below.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        // The scene and the view are both 64 × 36, so one scene unit is one pixel and a scene row
        // maps to a target row by adding 6.
        Scene scene{{64, 36}};
        auto flat = [&](const char* name, Vec2 size, Vec2 at, Color colour, Node* parent = nullptr) {
            Node* n = scene.createNode(name, parent);
            n->setSizeDelta(size);
            n->setAnchoredPosition(at);
            n->addComponent<Image>()->setColor(colour);
            return n;
        };
        // Centred at scene (4, 32), the square covers view rows 0 to 7, which are target rows 6 to
        // 13.
        flat("topLeft", {8, 8}, {-28, 14}, Color{1, 0, 0, 1});
        flat("bottomRight", {8, 8}, {28, -14}, Color{0, 1, 0, 1});
        // A mask clips in the view's pixels, not the target's.
        Node* mask = scene.createNode("mask");
        mask->setSizeDelta({4, 4});
        mask->setAnchoredPosition({0, 16});  // the view's top rows 0..3
        mask->addComponent<RectMask>();
        flat("masked", {20, 20}, {0, 0}, Color::white(), mask);
        SdlRenderer renderer(sdl);
        renderer.setView(PixelRect{0, 6, 64, 36});
        // With a view set, the output size is the view's and not the 64 × 48 of the target, so the
        // drawer lays the scene out for the view alone.
        EXPECT_EQ(renderer.outputSize(), (Vec2{64, 36}));
        SceneDrawer drawer(renderer);
        // Blue sets the cleared view apart from the black bars, which the clear must leave
        // untouched.
        drawer.setClearColor(Color{0, 0, 1, 1});
        drawer.render(scene);
        auto pixel = [&](int x, int y) {
            const uint8_t* p = static_cast<const uint8_t*>(target->pixels) + y * target->pitch + 4 * x;
            return Rgba{p[0], p[1], p[2], p[3]};
        };
        auto is = [&](int x, int y, int r, int g, int b) {
            const Rgba c = pixel(x, y);
            // Compares exactly, as the scene holds only opaque, unrotated rects on whole pixels.
            return c.r == r && c.g == g && c.b == b;
        };
        EXPECT_TRUE(is(32, 2, 0, 0, 0));        // the top bar
        EXPECT_TRUE(is(32, 45, 0, 0, 0));       // the bottom bar
        EXPECT_TRUE(is(32, 20, 0, 0, 255));     // the view, in the clear colour
        EXPECT_TRUE(is(1, 7, 255, 0, 0));       // the screen's top-left corner, just under the bar
        EXPECT_TRUE(is(9, 7, 0, 0, 255));       // the square is square: 8 px wide
        EXPECT_TRUE(is(62, 40, 0, 255, 0));     // the bottom-right corner, just over the bar
        // The mask's view rows 0 to 3 are target rows 6 to 9. Applied to the target without the
        // view's offset, the clip would end above row 7 and this pixel would be blue.
        EXPECT_TRUE(is(32, 7, 255, 255, 255));  // inside the mask
        EXPECT_TRUE(is(32, 11, 0, 0, 255));     // below the mask
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

TEST(RenderNullTest, NullRendererCountsButDrawsNothing) {
    Scene scene{{64, 64}};
    Node* n = scene.createNode("rect");
    n->setSizeDelta({10, 10});
    // An image without a sprite still counts as one draw call, so the drawer's work can be
    // measured with no picture at all.
    n->addComponent<Image>();
    NullRenderer renderer({64, 64});
    SceneDrawer drawer(renderer);
    drawer.render(scene);
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, 1);
    // There is no picture to save, so the call reports failure.
    EXPECT_FALSE(renderer.saveScreenshot("unused.png"));
}

}  // namespace
