#pragma once
#include <typeinfo>
#include <unordered_map>

#include "engine/ui/UiComponent.h"

namespace eng {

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

private:
    std::unordered_map<const std::type_info*, bool> known_;
};

}  // namespace eng
