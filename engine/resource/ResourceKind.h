#pragma once
#include <string_view>

namespace eng {

// What a resource path names, told by which files exist under the store's root.
enum class ResourceKind {
    Missing,   // no file for this path (or the name was refused)
    Json,      // P.json
    Atlas,     // P.png with P.atlas.json
    Sprite,    // P.png alone
    Sound,     // P.ogg or P.wav
    Template,  // templates/NAME.json
};

// The kind as written in messages ("sprite atlas", "JSON text").
constexpr std::string_view resourceKindName(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::Missing: return "nothing";
        case ResourceKind::Json: return "JSON text";
        case ResourceKind::Atlas: return "sprite atlas";
        case ResourceKind::Sprite: return "single sprite";
        case ResourceKind::Sound: return "sound";
        case ResourceKind::Template: return "template";
    }
    return "?";
}

}  // namespace eng
