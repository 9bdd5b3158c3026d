#pragma once
#include <string>

#include "engine/core/Color.h"

namespace eng {

// A stretch of text in one style, as rich-text markup splits it.
struct TextRun {
    std::u32string text;
    // Size in interface units.
    float size = 0.0f;
    bool bold = false;
    // A colour tag applies: use colour (its alpha still scaled by the text's own alpha)
    // instead of the text's colour.
    bool tagged = false;
    Color color = Color::white();
};

}  // namespace eng
