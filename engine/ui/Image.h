#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/resource/Sprite.h"
#include "engine/ui/Graphic.h"

namespace eng {

// A sprite (or, without one, a flat tinted rect) drawn into its node's rect: whole, nine-sliced
// along the sprite's borders, or partly filled from an edge or round its centre.
class Image final : public ComponentOf<Image, Graphic> {
public:
    static constexpr std::string_view kTypeName = "Image";

    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
    // Fill origins. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial: 0 bottom, 1 right, 2 top, 3 left.
    enum FillOrigin {
        kLeft = 0,
        kRight = 1,
        kBottom = 0,
        kTop = 1,
        kRadialBottom = 0,
        kRadialRight = 1,
        kRadialTop = 2,
        kRadialLeft = 3
    };

    // The sprite's name as the sprite source knows it ("path" or "atlasPath:name").
    const std::string& spriteName() const { return spriteName_; }
    // Look the sprite up by name (through the scene's SpriteSource, when first drawn).
    // Name the sprite; the name is copied into the image's own (which keeps its room).
    void setSpriteName(std::string_view name) { spriteName_.assign(name); }
    // The sprite shown, looked up now if its name changed; nothing for a flat rect.
    const std::shared_ptr<const Sprite>& sprite() const;
    // Whether drawing it paints every point of its rect (whatever its colours): not so for a
    // nine-slice without its centre, a fill short of whole, or a sprite kept in proportion.
    bool fillsRect() const;
    // Show this sprite (keeps the name as it is).
    void setSprite(std::shared_ptr<const Sprite> sprite);

    // Whole, nine-sliced or filled.
    Type type() const { return type_; }
    void setType(Type type) { type_ = type; }
    // How a filled image fills: from an edge or round its centre, and from where.
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod method) { fillMethod_ = method; }
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    // How much of a filled image shows, 0..1.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    // Radial fills turn clockwise (else counter-clockwise).
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    // Fit the sprite into the rect keeping its proportions (simple and filled images).
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool keep) { preserveAspect_ = keep; }
    // Draw the middle of a sliced image.
    bool fillCenter() const { return fillCenter_; }
    void setFillCenter(bool fill) { fillCenter_ = fill; }
    // Size the node's rect to the sprite's pixels.
    void setNativeSize();

    void draw(const DrawContext& context) override;
    void fields(FieldVisitor& visitor) override;

private:
    std::string spriteName_;
    mutable std::string resolvedName_;
    mutable std::shared_ptr<const Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
};

}  // namespace eng
