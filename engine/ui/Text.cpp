/*
 * Draws a label as textured quads from a layout it keeps between draws. Setters only store their
 * values; draw() compares the current inputs with the key saved at the last build and lays out
 * again when they differ. The kept glyphs are in local units, so moving the node needs only the
 * new matrix. The preferred sizes are measured separately and leave the kept layout alone.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawContext.h"
#include "engine/render/FontLibrary.h"
#include "engine/ui/RichText.h"

namespace eng {

void Text::setText(std::string_view text) {
    text_.assign(text);
    keepRoom();
}

// Five characters reserve room for eight glyphs. Tags are counted too, as the raw text is scanned.
// Room only grows.
void Text::keepRoom() {
    // Characters, not bytes: UTF-8 continuation bytes start no character.
    const size_t chars = static_cast<size_t>(std::count_if(
        text_.begin(), text_.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    // A power of two (two at least), as the layout grows it.
    if (layout_.glyphs.capacity() < chars) layout_.glyphs.reserve(std::bit_ceil(std::max<size_t>(chars, 2)));
    if (key_.text.capacity() < text_.size()) key_.text.reserve(text_.size());
}

std::string Text::plainText() const { return richText_ ? RichText::strip(text_) : text_; }

// draw() compares this whole value with its key, so a new property that affects layout has to be
// carried here to trigger a rebuild.
TextStyle Text::style() const {
    TextStyle s;
    s.fontSize = fontSize_;
    s.bold = bold_;
    s.richText = richText_;
    s.lineSpacing = lineSpacing_;
    s.alignment = alignment_;
    s.wrap = horizontal_ == HorizontalOverflow::Wrap;
    s.truncate = vertical_ == VerticalOverflow::Truncate;
    s.balanced = balanceLines_;
    return s;
}

FontLibrary* Text::measuringFonts() const {
    Scene* s = scene();
    return s ? s->service<FontLibrary>() : nullptr;
}

// The square root of the area scale: a node scaled 2 by 2 has determinant 4 and gives 2. Without a
// node, or with one flattened to nothing, it is 1. The scale picks the pixel size of the glyphs
// looked up, not the measured size.
float Text::measuringScale() const {
    if (!node()) return 1.0f;
    const float det = std::fabs(node()->worldMatrix().determinant());
    return det > 0.0f ? std::sqrt(det) : 1.0f;
}

Vec2 Text::preferredSize() const {
    TextStyle s = style();
    s.wrap = false;
    // The zero width is what turns wrapping off.
    return TextLayout::measure(measuringFonts(), text_, s, 0.0f, measuringScale());
}

float Text::preferredHeight(float width) const {
    return TextLayout::measure(measuringFonts(), text_, style(), width, measuringScale()).y;
}

void Text::draw(const DrawContext& ctx) {
    FontLibrary* fonts = ctx.fonts;
    if (!fonts || !fonts->available() || text_.empty()) return;
    const Affine& m = ctx.toPixels;
    const float det = std::fabs(m.determinant());
    // Written as a negation so that NaN is turned away along with zero.
    if (!(det > 0.0f)) return;
    const float ppu = std::sqrt(det);
    const Node* n = node();
    const Vec2 rectMin = n->rectMin();
    const Vec2 rectSize = n->size();
    const TextStyle s = style();

    // The key starts with null fonts, so the first draw builds. Scale changes within 0.1% are let
    // through: at 2 pixels a unit, up to 0.002.
    const bool stale = key_.fonts != fonts || key_.text != text_ || !(key_.style == s) || key_.rectMin != rectMin ||
                       key_.rectSize != rectSize || std::fabs(key_.pixelsPerUnit - ppu) > ppu * 0.001f;
    if (stale) {
        TextLayout::build(fonts, text_, s, rectMin, rectSize, ppu, layout_);
        // Member by member, so the kept text reuses its buffer.
        key_.text = text_;
        key_.style = s;
        key_.rectMin = rectMin;
        key_.rectSize = rectSize;
        key_.pixelsPerUnit = ppu;
        key_.fonts = fonts;
    }
    if (layout_.glyphs.empty()) return;

    const SDL_Color plain = drawColor(ctx.alpha);
    // A tagged glyph keeps its own colour in place of the label's, but still takes the tint and
    // the label's alpha.
    const Color tintAlpha{tint().r, tint().g, tint().b, color().a * tint().a * ctx.alpha};
    // Unrotated text lands on whole pixels, so glyphs drawn at their own size stay sharp.
    const bool axisAligned = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    int page = -1;
    TextureRef texture;
    for (const LaidGlyph& g : layout_.glyphs) {
        // Page -1 matches no laid-out glyph, so the first one fetches its texture; later ones
        // fetch only when the page changes.
        if (g.page != page) {
            page = g.page;
            texture = fonts->page(page);
        }
        SDL_Color c = plain;
        if (g.tagged) {
            c = toBytes(g.color * tintAlpha);
            if (c.a == 0) continue;
        } else if (c.a == 0) {
            continue;
        }
        Vec2 px[4] = {m.apply(g.min), m.apply({g.max.x, g.min.y}), m.apply(g.max), m.apply({g.min.x, g.max.y})};
        if (axisAligned) {
            // px[3] is the top-left corner. All four corners take its shift, so the quad keeps its
            // size: 10.3 moves everything by -0.3.
            const Vec2 shift{std::round(px[3].x) - px[3].x, std::round(px[3].y) - px[3].y};
            for (Vec2& p : px) p += shift;
        }
        // Same corner order as px. Local y runs up while uvMin is the top of the bitmap, so the
        // bottom corners take uvMax.y.
        const Vec2 uvs[4] = {{g.uvMin.x, g.uvMax.y}, g.uvMax, {g.uvMax.x, g.uvMin.y}, g.uvMin};
        ctx.list.quad(texture, px, uvs, c);
    }
}

void Text::fields(FieldVisitor& visitor) {
    Graphic::fields(visitor);
    // A visitor gets the text itself and can change it without setText(); draw() still notices, as
    // it compares the contents.
    visitor.field("text", text_);
    visitor.field("fontSize", fontSize_);
    visitor.field("bold", bold_);
    visitor.field("richText", richText_);
    visitor.field("lineSpacing", lineSpacing_);
    visitor.field("alignment", alignment_);
    visitor.field("horizontalOverflow", horizontal_);
    visitor.field("verticalOverflow", vertical_);
    visitor.field("balanceLines", balanceLines_);
}

}  // namespace eng
