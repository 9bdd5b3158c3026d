/*
 * A sorted map holds the factories by name, and a component is built only when create calls one.
 */
#include "engine/resource/ComponentRegistry.h"

namespace eng {

void ComponentRegistry::add(std::string typeName, Factory factory) {
    factories_[std::move(typeName)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view typeName) const {
    auto it = factories_.find(typeName);
    // Null covers an unknown name and an empty std::function alike; calling the latter would throw
    // std::bad_function_call.
    if (it == factories_.end() || !it->second) return nullptr;
    return it->second();
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(factories_.size());
    for (const auto& [name, factory] : factories_) out.push_back(name);
    return out;
}

}  // namespace eng
