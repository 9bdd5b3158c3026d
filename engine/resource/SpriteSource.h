#pragma once
#include <memory>
#include <string_view>

#include "engine/resource/Sprite.h"

namespace eng {

// Looks sprites up by name for images: "path" for a single picture or "atlasPath:name" for
// one sprite of an atlas. A scene service (the resource store serves as one).
class SpriteSource {
public:
    virtual ~SpriteSource() = default;
    // The sprite, or nothing when there is none of that name.
    virtual std::shared_ptr<const Sprite> sprite(std::string_view name) = 0;
};

}  // namespace eng
