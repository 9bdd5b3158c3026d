#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

// Maps the type names templates use to factories of components. The engine and the game
// register their component types at start-up and hand the registry to the resource store.
class ComponentRegistry {
public:
    // Makes one new component.
    using Factory = std::function<std::unique_ptr<Component>()>;

    // Register T under T::kTypeName (default-constructed on creation).
    template <typename T>
    void add() {
        add(std::string(T::kTypeName), [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    // Register a factory under a name; a later registration of the same name replaces it.
    void add(std::string typeName, Factory factory);
    // A new component of that type, or nothing when the name is not registered.
    std::unique_ptr<Component> create(std::string_view typeName) const;
    // Whether that name is registered.
    bool contains(std::string_view typeName) const { return factories_.find(typeName) != factories_.end(); }
    // Every registered name, sorted.
    std::vector<std::string> names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace eng
