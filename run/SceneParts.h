#pragma once
#include <stdexcept>
#include <string>

#include "engine/core/Ref.h"

namespace danmu {

// The parts of the battle scene a run cannot do without: a handle the template left empty is
// an error naming the part, not a null pointer.
class SceneParts {
public:
    // The part behind ref; throws "the battle scene has no NAME" when there is none.
    template <typename T>
    static T* required(const eng::Ref<T>& ref, const char* name) {
        if (!ref) throw std::runtime_error(std::string("the battle scene has no ") + name);
        return ref.get();
    }
};

}  // namespace danmu
