#pragma once
#include "engine/core/Affine.h"
#include "engine/render/DrawList.h"

namespace eng {

class FontLibrary;

// What a graphic needs to draw itself: the list to add to, the transform from its node's
// local space to output pixels (y down), the alpha of the groups above it, and the fonts.
struct DrawContext {
    DrawList& list;
    Affine toPixels;
    float alpha = 1.0f;
    FontLibrary* fonts = nullptr;
};

}  // namespace eng
