#pragma once
#include <SDL_pixels.h>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/tween/TweenTargets.h"
#include "engine/ui/UiComponent.h"

namespace eng {

struct DrawContext;

// Something drawn in its node's rect: an image or a text. Carries a colour (with alpha), a
// tint laid over it by buttons and other selectables, and whether it takes the pointer.
class Graphic : public UiComponent, public ColorTarget, public AlphaTarget {
public:
    // The colour, alpha included, multiplied into the sprite or glyphs.
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    // Takes the pointer: hit tests find it and it hides what lies under it.
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }
    // The transition tint a selectable lays over the colour (white when none).
    Color tint() const { return tint_; }
    void setTint(Color tint) { tint_ = tint; }

    Color tweenColor() const override { return color_; }
    void setTweenColor(Color color) override { color_ = color; }
    float tweenAlpha() const override { return color_.a; }
    void setTweenAlpha(float alpha) override { color_.a = alpha; }

    Role uiRole() const override { return Role::Graphic; }
    // Add this graphic's triangles to the frame.
    virtual void draw(const DrawContext& context) = 0;
    // Whether a screen point (pixels, origin bottom-left) falls inside the node's rect.
    virtual bool hitTest(Vec2 screen) const;
    void fields(FieldVisitor& visitor) override;

protected:
    // The colour to draw with: colour × tint, alpha × the groups' alpha, as bytes.
    SDL_Color drawColor(float groupAlpha) const;
    static SDL_Color toBytes(Color c);

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace eng
