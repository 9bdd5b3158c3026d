#pragma once
#include <cstdint>
#include <memory>

#include "engine/resource/Picture.h"

namespace eng {

// The picture a run of triangles samples, as handed to a renderer; empty for flat colour.
// The picture stays owned by whoever holds the shared pointer (a sprite, the glyph atlas).
struct TextureRef {
    const std::shared_ptr<const Picture>* picture = nullptr;
    // Bumped by the owner whenever the picture's pixels change (glyph pages); none: never.
    const uint32_t* version = nullptr;
    // The picture is white and only its alpha matters (glyph pages).
    bool alphaMask = false;

    // The picture itself, or nothing.
    const Picture* get() const { return picture ? picture->get() : nullptr; }
    // The owner's current version of the pixels.
    uint32_t currentVersion() const { return version ? *version : 0; }
    // Same picture: the triangles can share one draw call.
    bool sameAs(const TextureRef& other) const { return get() == other.get(); }
};

}  // namespace eng
