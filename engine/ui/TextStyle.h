#pragma once

namespace eng {

// Where text sits in its rect.
enum class TextAlignment {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// How a text is laid out, apart from its content and rect.
struct TextStyle {
    // Size in interface units.
    float fontSize = 24.0f;
    bool bold = false;
    // Read markup tags (else they are shown as written).
    bool richText = true;
    // Line distance as a multiple of the font's line height.
    float lineSpacing = 1.0f;
    TextAlignment alignment = TextAlignment::UpperLeft;
    // Break lines that would pass the rect's width (rects of width 0 never wrap).
    bool wrap = true;
    // Leave out lines that would pass the rect's bottom (rects of height 0 never truncate).
    bool truncate = false;
    // A paragraph that wraps is broken into lines of widths as even as its breaks allow, in
    // as few lines as wrapping needs, rather than filling each line in turn.
    bool balanced = false;

    bool operator==(const TextStyle&) const = default;
};

}  // namespace eng
