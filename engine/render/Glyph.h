#pragma once
#include "engine/core/Vec2.h"

namespace eng {

// One character rasterised at one pixel size, as the text layout places it.
struct Glyph {
    // The bitmap's left edge right of the pen and its top edge above the baseline, in pixels.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // How far the pen moves on, in pixels.
    float advance = 0.0f;
    // The atlas page holding the bitmap; -1 for characters with nothing to draw (spaces).
    int page = -1;
    // The bitmap's top-left and bottom-right corners on the page, 0..1.
    Vec2 uvMin;
    Vec2 uvMax;
};

// Vertical measures of the font at one pixel size, in pixels.
struct FontMetrics {
    float ascent = 0.0f;      // above the baseline
    float descent = 0.0f;     // below the baseline (positive)
    float lineHeight = 0.0f;  // baseline to baseline
};

}  // namespace eng
