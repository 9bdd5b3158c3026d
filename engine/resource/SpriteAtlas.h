#pragma once
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resource/Picture.h"
#include "engine/resource/Sprite.h"

namespace eng {

// Named sprites cut from one picture. Written as P.png plus P.atlas.json:
// {"sprites": {"name": {"rect": [x, y, w, h], "border": [l, b, r, t], "pivot": [px, py]}}}
// with rects in pixels, y from the picture's top; border and pivot are optional.
class SpriteAtlas {
public:
    // Build from a decoded description; throws ResourceError (naming descriptionFile and the
    // JSON path) for anything malformed, such as a rect outside the picture.
    static std::shared_ptr<SpriteAtlas> fromJson(std::shared_ptr<const Picture> picture,
                                                 const nlohmann::json& description, const std::string& descriptionFile);

    // The sprite of that name, or nothing.
    std::shared_ptr<const Sprite> sprite(std::string_view name) const;
    // Whether a sprite of that name exists.
    bool contains(std::string_view name) const { return sprites_.find(name) != sprites_.end(); }
    // Every sprite name, sorted.
    std::vector<std::string> names() const;
    // How many sprites there are.
    size_t size() const { return sprites_.size(); }
    // The picture every sprite is cut from.
    const std::shared_ptr<const Picture>& picture() const { return picture_; }

private:
    std::shared_ptr<const Picture> picture_;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
};

}  // namespace eng
