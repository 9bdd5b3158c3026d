#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextStyle.h"

namespace eng {

class FontLibrary;

// A text label in its node's rect: size in interface units, colour, nine alignments,
// wrapping, overflow, line spacing and optional rich-text tags (<color>, <size>, <b>).
// Its layout is kept until the text, its style, its rect or its drawn scale change.
class Text final : public ComponentOf<Text, Graphic> {
public:
    static constexpr std::string_view kTypeName = "Text";

    enum class HorizontalOverflow { Wrap = 0, Overflow = 1 };
    enum class VerticalOverflow { Truncate = 0, Overflow = 1 };

    const std::string& text() const { return text_; }
    // Copied into the label's own buffer, which keeps its room: relabelling allocates nothing
    // once the buffer is big enough. The kept layout makes room for the new text here too, so
    // drawing it allocates nothing.
    void setText(std::string_view text);
    // The text without its markup.
    std::string plainText() const;

    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    bool bold() const { return bold_; }
    void setBold(bool bold) { bold_ = bold; }
    bool richText() const { return richText_; }
    void setRichText(bool on) { richText_ = on; }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float spacing) { lineSpacing_ = spacing; }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment) { alignment_ = alignment; }
    HorizontalOverflow horizontalOverflow() const { return horizontal_; }
    void setHorizontalOverflow(HorizontalOverflow o) { horizontal_ = o; }
    VerticalOverflow verticalOverflow() const { return vertical_; }
    void setVerticalOverflow(VerticalOverflow o) { vertical_ = o; }
    // Wrapped paragraphs break into lines of even widths (no lone last character).
    bool balanceLines() const { return balanceLines_; }
    void setBalanceLines(bool on) { balanceLines_ = on; }
    // Everything above as one value.
    TextStyle style() const;

    // The size the text needs on one line per hard break (units).
    Vec2 preferredSize() const;
    // The height the text needs wrapped at a width (units).
    float preferredHeight(float width) const;
    // The layout last drawn (for tests and inspection).
    const TextLayoutResult& layout() const { return layout_; }

    // Make room for the layout of the text (a copy of a label gets its room as it joins a scene).
    void awake() override { keepRoom(); }
    void draw(const DrawContext& context) override;
    void fields(FieldVisitor& visitor) override;

private:
    // Room in the kept layout for a glyph a character of the text, and for its key's copy of it.
    void keepRoom();
    FontLibrary* measuringFonts() const;
    float measuringScale() const;

    std::string text_;
    float fontSize_ = 24.0f;
    bool bold_ = false;
    bool richText_ = true;
    float lineSpacing_ = 1.0f;
    TextAlignment alignment_ = TextAlignment::UpperLeft;
    HorizontalOverflow horizontal_ = HorizontalOverflow::Wrap;
    VerticalOverflow vertical_ = VerticalOverflow::Overflow;
    bool balanceLines_ = false;

    // What the kept layout was built from.
    struct Key {
        std::string text;
        TextStyle style;
        Vec2 rectMin;
        Vec2 rectSize;
        float pixelsPerUnit = 0.0f;
        const FontLibrary* fonts = nullptr;
    };
    Key key_;
    TextLayoutResult layout_;
};

}  // namespace eng
