#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"

namespace eng {

class RefBase;

// Walks the named fields a component exposes. One description of the fields serves
// template loading, inspection by the automation and reference remapping in copies.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void field(const char* name, int& value) = 0;
    virtual void field(const char* name, float& value) = 0;
    virtual void field(const char* name, double& value) = 0;
    virtual void field(const char* name, bool& value) = 0;
    virtual void field(const char* name, std::string& value) = 0;
    virtual void field(const char* name, Vec2& value) = 0;
    virtual void field(const char* name, Color& value) = 0;
    virtual void field(const char* name, std::vector<int>& value) = 0;
    virtual void field(const char* name, std::vector<float>& value) = 0;
    virtual void field(const char* name, std::vector<std::string>& value) = 0;
    // A handle to a node or component; in templates written as {"ref": "path/from/template/root"}.
    virtual void field(const char* name, RefBase& value) = 0;
    // A handle the component cannot do without: those who read fields in refuse to clear it
    // (a null), and every other visitor sees a plain handle.
    virtual void requiredField(const char* name, RefBase& value) { field(name, value); }
    // A list of handles, each as above.
    virtual void refList(const char* name, size_t& count, RefBase* (*at)(void* list, size_t index, bool grow),
                         void* list) = 0;
    // Any JSON value, for structured data that has no field kind of its own.
    virtual void field(const char* name, nlohmann::json& value) = 0;
    // A nested record: fields visited between begin and end belong to it. When begin answers
    // false the caller skips the group's fields and does not call end.
    virtual bool beginGroup(const char* name) = 0;
    virtual void endGroup() = 0;

    // Enumerations travel as ints.
    template <typename E>
    requires std::is_enum_v<E>
    void field(const char* name, E& value) {
        int v = static_cast<int>(value);
        field(name, v);
        value = static_cast<E>(v);
    }
    // A list of handles of one type.
    template <typename R>
    void field(const char* name, std::vector<R>& refs) requires std::is_base_of_v<RefBase, R> {
        size_t count = refs.size();
        refList(
            name, count,
            [](void* list, size_t index, bool grow) -> RefBase* {
                auto& v = *static_cast<std::vector<R>*>(list);
                if (grow && index >= v.size()) v.resize(index + 1);
                return index < v.size() ? &v[index] : nullptr;
            },
            &refs);
        refs.resize(count);
    }
};

}  // namespace eng
