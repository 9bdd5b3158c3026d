/*
 * Turns an image component into textured quads or a polygon for the draw list. Drawing fetches the
 * sprite, which is looked up by name and cached, and works out the rect and its texture mapping.
 * It then takes one of three routes: nine cells, one whole or partial quad, or a radial polygon.
 * Geometry is built in the node's local units and mapped to pixels only as it is emitted, while
 * texture coordinates come from the same local points, so a partial fill crops the sprite instead
 * of squeezing it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawContext.h"
#include "engine/resource/SpriteSource.h"

namespace eng {

namespace {

struct Rect {
    Vec2 min;
    Vec2 size;
};

// Maps points of the drawn rect to texture coordinates of the sprite.
struct UvMap {
    Rect rect;
    Vec2 uvLow;   // texture coordinates of the rect's lower-left corner
    Vec2 uvHigh;  // and of its upper-right corner
    Vec2 at(Vec2 p) const {
        // An axis without length maps to the low edge, which avoids dividing by zero.
        float tx = rect.size.x != 0.0f ? (p.x - rect.min.x) / rect.size.x : 0.0f;
        float ty = rect.size.y != 0.0f ? (p.y - rect.min.y) / rect.size.y : 0.0f;
        return {uvLow.x + (uvHigh.x - uvLow.x) * tx, uvLow.y + (uvHigh.y - uvLow.y) * ty};
    }
};

UvMap uvMapFor(const Sprite* sprite, Rect rect) {
    // Without a usable picture the map spans the unit square, with v falling as y rises, just as
    // for a sprite.
    if (!sprite || !sprite->picture || sprite->picture->width() <= 0 || sprite->picture->height() <= 0)
        return {rect, {0, 1}, {1, 0}};
    // A 32 by 16 sprite at x 64, y 0 in a 128 by 64 picture gets (0.5, 0.25) for the lower-left
    // corner and (0.75, 0) for the upper-right.
    const float w = static_cast<float>(sprite->picture->width());
    const float h = static_cast<float>(sprite->picture->height());
    // Picture rows run from the top; our y runs up.
    return {rect,
            {static_cast<float>(sprite->x) / w, static_cast<float>(sprite->y + sprite->h) / h},
            {static_cast<float>(sprite->x + sprite->w) / w, static_cast<float>(sprite->y) / h}};
}

// Emit the axis-aligned local rect lo..hi as a quad.
void emitRect(const DrawContext& ctx, const TextureRef& tex, Vec2 lo, Vec2 hi, const UvMap& uv, SDL_Color color) {
    // Drops empty and inverted rects, so nine-slice cells of a border with no width emit nothing.
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    const Vec2 local[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    Vec2 px[4];
    Vec2 uvs[4];
    for (int k = 0; k < 4; ++k) {
        px[k] = ctx.toPixels.apply(local[k]);
        uvs[k] = uv.at(local[k]);
    }
    ctx.list.quad(tex, px, uvs, color);
}

// The point where a ray from the centre at an angle leaves the square [-1, 1]².
Vec2 squareEdge(float degrees) {
    Vec2 d = Vec2::fromAngle(degrees);
    // Dividing by the larger component puts the direction on the square's edge: 45° is about
    // (0.707, 0.707) and becomes (1, 1).
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return m > 0.0f ? d / m : Vec2{};
}

}  // namespace

const std::shared_ptr<const Sprite>& Image::sprite() const {
    if (resolvedName_ != spriteName_) {
        // Recorded before the lookup, so a sprite that cannot be found is not asked for again on
        // every draw, only once the name changes.
        resolvedName_ = spriteName_;
        sprite_.reset();
        if (!spriteName_.empty()) {
            Scene* s = scene();
            SpriteSource* source = s ? s->service<SpriteSource>() : nullptr;
            if (!source) {
                // Try again once there is a source to ask.
                resolvedName_.clear();
                return sprite_;
            }
            try {
                sprite_ = source->sprite(spriteName_);
            } catch (const std::exception& e) {
                Log::warn("image " + (node() ? node()->path() : std::string("?")) + ": sprite \"" + spriteName_ +
                          "\": " + e.what());
            }
            if (!sprite_)
                Log::warn("image " + (node() ? node()->path() : std::string("?")) + ": no sprite \"" + spriteName_ +
                          "\"");
        }
    }
    return sprite_;
}

void Image::setSprite(std::shared_ptr<const Sprite> sprite) {
    sprite_ = std::move(sprite);
    // Marks the current name as resolved, so sprite() keeps this sprite until a different name is
    // set.
    resolvedName_ = spriteName_;
}

bool Image::fillsRect() const {
    const Sprite* s = sprite().get();
    // The cases follow draw(): a sliced image whose sprite is not sliced is drawn as one whole
    // quad and so counts as filling.
    if (type_ == Type::Sliced && s && s->sliced()) return fillCenter_;
    if (type_ == Type::Filled && fillAmount_ < 1.0f) return false;
    return !(preserveAspect_ && s && type_ != Type::Sliced);
}

void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::setNativeSize() {
    const std::shared_ptr<const Sprite>& s = sprite();
    if (s && node()) node()->setSizeDelta({static_cast<float>(s->w), static_cast<float>(s->h)});
}

void Image::draw(const DrawContext& ctx) {
    // The image must be attached to a node by now, as the pointer is used unchecked.
    const Node* n = node();
    const Vec2 size = n->size();
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    const SDL_Color color = drawColor(ctx.alpha);
    // An image without area or alpha has returned by here, before sprite(), so drawing it does not
    // start a lookup.
    if (color.a == 0) return;
    const Sprite* s = sprite().get();
    TextureRef tex;
    // This is the address of the sprite's own member, so tex is valid only while the sprite lives.
    if (s && s->picture) tex.picture = &s->picture;

    Rect rect{n->rectMin(), size};
    if (preserveAspect_ && s && s->w > 0 && s->h > 0 && type_ != Type::Sliced) {
        // The pivot decides where the spare room goes. A square sprite in a 200 by 100 rect has
        // aspect 1 and fits as 100 by 100; with its pivot at 0.5 it starts 50 units in from the
        // left.
        const float aspect = static_cast<float>(s->w) / static_cast<float>(s->h);
        Vec2 fit = size;
        if (size.x / size.y > aspect) fit.x = size.y * aspect;
        else fit.y = size.x / aspect;
        const Vec2 pivot = n->pivot();
        rect.min = rect.min + (size - fit).scaled(pivot);
        rect.size = fit;
    }
    // Made after the fit, so that the whole sprite spans the fitted rect and not the node's.
    const UvMap uv = uvMapFor(s, rect);
    const Vec2 lo = rect.min;
    const Vec2 hi = rect.min + rect.size;

    if (type_ == Type::Sliced && s && s->sliced()) {
        float l = static_cast<float>(s->borderLeft), r = static_cast<float>(s->borderRight);
        float b = static_cast<float>(s->borderBottom), t = static_cast<float>(s->borderTop);
        // Borders wider than the rect shrink in proportion.
        if (l + r > rect.size.x && l + r > 0.0f) {
            // Borders of 30 and 10 in a rect 20 wide give k = 0.5, so they become 15 and 5 and the
            // middle column vanishes.
            const float k = rect.size.x / (l + r);
            l *= k;
            r *= k;
        }
        if (b + t > rect.size.y && b + t > 0.0f) {
            const float k = rect.size.y / (b + t);
            b *= k;
            t *= k;
        }
        const float pw = static_cast<float>(s->picture->width()), ph = static_cast<float>(s->picture->height());
        const float xs[4] = {lo.x, lo.x + l, hi.x - r, hi.x};
        const float ys[4] = {lo.y, lo.y + b, hi.y - t, hi.y};
        // The texture cuts use the borders as they were before shrinking, so a squeezed corner
        // still shows its whole part of the sprite. Below, v falls from uvLow because picture rows
        // run from the top.
        const float us[4] = {uv.uvLow.x, uv.uvLow.x + static_cast<float>(s->borderLeft) / pw,
                             uv.uvHigh.x - static_cast<float>(s->borderRight) / pw, uv.uvHigh.x};
        const float vs[4] = {uv.uvLow.y, uv.uvLow.y - static_cast<float>(s->borderBottom) / ph,
                             uv.uvHigh.y + static_cast<float>(s->borderTop) / ph, uv.uvHigh.y};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (row == 1 && col == 1 && !fillCenter_) continue;
                const Vec2 a{xs[col], ys[row]}, c{xs[col + 1], ys[row + 1]};
                // Each cell has its own map, so stretching stays within it: the edges stretch
                // along one axis, the middle along both.
                const UvMap cell{{a, c - a}, {us[col], vs[row]}, {us[col + 1], vs[row + 1]}};
                emitRect(ctx, tex, a, c, cell, color);
            }
        }
        return;
    }

    if (type_ != Type::Filled || fillAmount_ >= 1.0f) {
        emitRect(ctx, tex, lo, hi, uv, color);
        return;
    }
    const float amount = std::clamp(fillAmount_, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    switch (fillMethod_) {
        case FillMethod::Horizontal: {
            // The map still covers the full rect, so the fill uncovers the sprite in place. At
            // 0.25 from the right, a rect 100 wide shows its last 25 units with the last quarter
            // of the sprite.
            const float w = rect.size.x * amount;
            if (fillOrigin_ == kRight) emitRect(ctx, tex, {hi.x - w, lo.y}, hi, uv, color);
            else emitRect(ctx, tex, lo, {lo.x + w, hi.y}, uv, color);
            return;
        }
        case FillMethod::Vertical: {
            const float h = rect.size.y * amount;
            if (fillOrigin_ == kTop) emitRect(ctx, tex, {lo.x, hi.y - h}, hi, uv, color);
            else emitRect(ctx, tex, lo, {hi.x, lo.y + h}, uv, color);
            return;
        }
        case FillMethod::Radial360: {
            // A fan round the centre from the origin edge through the corners passed.
            static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            // Indexed by the radial origins, from bottom to left; a value out of range takes the
            // nearest end of the table.
            const float start = kStart[std::clamp(fillOrigin_, 0, 3)];
            const float sweep = 360.0f * amount;
            const float dir = fillClockwise_ ? -1.0f : 1.0f;
            // At most seven points are used: the centre, the start, four corners and the end.
            Vec2 square[8];
            int count = 0;
            square[count++] = {0.0f, 0.0f};
            square[count++] = squareEdge(start);
            // Corners lie at 45° + k·90°: take those strictly inside the sweep, in order.
            const float firstCorner = dir > 0 ? std::floor((start - 45.0f) / 90.0f + 1.0f) * 90.0f + 45.0f
                                              : std::ceil((start - 45.0f) / 90.0f - 1.0f) * 90.0f + 45.0f;
            // Half a clockwise fill from the top starts at 90° and sweeps 180°. The corners at 45°
            // and -45° are taken, -135° lies 225° away and stops the loop, and the end point falls
            // at -90°.
            for (int k = 0; k < 4 && count < 7; ++k) {
                const float corner = firstCorner + dir * 90.0f * static_cast<float>(k);
                if (std::fabs(corner - start) >= sweep) break;
                square[count++] = squareEdge(corner);
            }
            square[count++] = squareEdge(start + dir * sweep);
            // Angles are taken on the square and stretched afterwards, so 45° meets the rect's
            // corner whatever its proportions.
            const Vec2 centre = rect.min + rect.size * 0.5f;
            const Vec2 half = rect.size * 0.5f;
            Vec2 px[8];
            Vec2 uvs[8];
            for (int k = 0; k < count; ++k) {
                const Vec2 local = centre + square[k].scaled(half);
                px[k] = ctx.toPixels.apply(local);
                uvs[k] = uv.at(local);
            }
            ctx.list.polygon(tex, std::span<const Vec2>(px, static_cast<size_t>(count)),
                             std::span<const Vec2>(uvs, static_cast<size_t>(count)), color);
            return;
        }
    }
}

// The sprite is visited by name only, so one given through setSprite() alone does not show up
// here.
void Image::fields(FieldVisitor& visitor) {
    Graphic::fields(visitor);
    visitor.field("sprite", spriteName_);
    visitor.field("type", type_);
    visitor.field("fillMethod", fillMethod_);
    visitor.field("fillOrigin", fillOrigin_);
    visitor.field("fillAmount", fillAmount_);
    visitor.field("fillClockwise", fillClockwise_);
    visitor.field("preserveAspect", preserveAspect_);
    visitor.field("fillCenter", fillCenter_);
}

}  // namespace eng
