#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/ui/TextStyle.h"

namespace eng {

class FontLibrary;

// One glyph of laid-out text: its bitmap's rect in the node's local units (y up) and where
// the bitmap lies on its atlas page.
struct LaidGlyph {
    Vec2 min;
    Vec2 max;
    Vec2 uvMin;  // top-left on the page
    Vec2 uvMax;  // bottom-right on the page
    int page = 0;
    bool tagged = false;
    Color color;
};

// Text laid out in a rect.
struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    // The widest line and the height of all lines, in units.
    Vec2 size;
    int lineCount = 0;
};

// Breaks text into lines and places its glyphs: greedy wrapping at spaces and between CJK
// characters (or, for a balanced style, lines of even widths in as few lines), hard breaks
// at '\n', nine alignments, per-run sizes from rich-text tags.
// Lines are broken and glyphs placed by the font's measures at one unit a pixel (size
// rounded by FontLibrary::pixelBucket), so a text breaks into the same lines and takes the
// same size in units at every scale it is drawn at; only the bitmaps are rasterised at the
// pixel size the text will be drawn at (size × pixelsPerUnit, rounded the same way).
class TextLayout {
public:
    // Lay text out in the rect (lower-left corner and size, local units). Without fonts the
    // measures are estimates and no glyphs are produced.
    static void build(FontLibrary* fonts, std::string_view text, const TextStyle& style, Vec2 rectMin, Vec2 rectSize,
                      float pixelsPerUnit, TextLayoutResult& out);
    // The size the text needs, wrapped at a width (0: unwrapped).
    static Vec2 measure(FontLibrary* fonts, std::string_view text, const TextStyle& style, float wrapWidth,
                        float pixelsPerUnit);
};

}  // namespace eng
