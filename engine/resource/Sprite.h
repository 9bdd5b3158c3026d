#pragma once
#include <memory>
#include <string>

#include "engine/core/Vec2.h"
#include "engine/resource/Picture.h"

namespace eng {

// A named rectangle of a picture: a single sprite or one entry of an atlas.
struct Sprite {
    std::string name;
    std::shared_ptr<const Picture> picture;
    // In pixels of the picture, y from its top.
    int x = 0, y = 0, w = 0, h = 0;
    // Nine-slice borders in pixels (left, bottom, right, top); all 0 for a plain sprite.
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    // 0..1 within the rect, from the lower-left.
    Vec2 pivot{0.5f, 0.5f};

    bool sliced() const { return borderLeft || borderBottom || borderRight || borderTop; }
};

}  // namespace eng
