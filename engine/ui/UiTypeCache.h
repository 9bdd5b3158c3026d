#pragma once
#include <typeinfo>
#include <unordered_map>

#include "engine/ui/UiComponent.h"

namespace eng {

class Graphic;
class Node;
class RectMask;

// What a node's enabled interface components say about drawing it and finding it under the
// pointer.
struct UiParts {
    static constexpr int kMaxGraphics = 8;
    // The product of its alpha groups' alphas.
    float alpha = 1.0f;
    // False when one of its alpha groups lets no pointer through.
    bool blocksRaycasts = true;
    // Its rect mask, if it has one.
    RectMask* mask = nullptr;
    // Its graphics in component order (the first kMaxGraphics: drawn and hit alike).
    Graphic* graphics[kMaxGraphics];
    int graphicCount = 0;
};

// Tells the interface components among a node's components apart quickly: the answer for
// each dynamic type is worked out once (a dynamic cast walks the type's bases and compares
// names, too slow for thousands of nodes a frame) and remembered by type.
class UiTypeCache {
public:
    // The component as an interface component, or nothing when it is none.
    UiComponent* get(Component* component) {
        const std::type_info* type = &typeid(*component);
        auto it = known_.find(type);
        if (it == known_.end()) it = known_.emplace(type, dynamic_cast<UiComponent*>(component) != nullptr).first;
        return it->second ? static_cast<UiComponent*>(component) : nullptr;
    }

    // Sort out the node's enabled interface components; a canvas among them lays its node out
    // over the screen on the way, before its rect is looked at.
    UiParts parts(Node& node);

private:
    std::unordered_map<const std::type_info*, bool> known_;
};

}  // namespace eng
