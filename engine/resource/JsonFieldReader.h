#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace eng {

// Sets a component's fields from a JSON object, member by member, checking every type.
// Faults throw a ResourceError naming the source, the JSON path, what was expected and
// what was found. Members no field takes are reported by finish().
//
// Handles are written {"ref": "path/from/the/root"} (optionally with "component": a type
// name) or null. They usually point at objects that do not exist yet, so a tree is read
// twice: first by a reader without a resolver, which reads everything and checks the shape of
// handles, then (once the tree is built) by one with a resolver, which only hands each handle
// to it.
class JsonFieldReader final : public FieldVisitor {
public:
    // Points one handle at what its JSON value names; throws ResourceError when it cannot.
    using RefResolver = std::function<void(RefBase& ref, const nlohmann::json& value, const std::string& pointer)>;

    // Read from this object (which must outlive the reader); pointer is its JSON path in source.
    JsonFieldReader(const nlohmann::json& object, std::string source, std::string pointer = "");

    // A member of the top object that belongs to someone else (a component's "type").
    void ignoreKey(std::string key) { ignored_.insert(std::move(key)); }
    // Resolve handles through this, and read nothing else; without one, handles are only checked.
    void setResolver(RefResolver resolver) { resolver_ = std::move(resolver); }
    // What messages say a member no field takes should have been ("a field of this component").
    void setUnknownExpected(std::string expected) { unknownExpected_ = std::move(expected); }
    // Throw for the first member of the top object that no field took.
    void finish();

    // Check that a value is a handle as templates write it (null or {"ref": string}).
    static void checkRef(const nlohmann::json& value, const std::string& source, const std::string& pointer);

    void field(const char* name, int& value) override;
    void field(const char* name, float& value) override;
    void field(const char* name, double& value) override;
    void field(const char* name, bool& value) override;
    void field(const char* name, std::string& value) override;
    void field(const char* name, Vec2& value) override;
    void field(const char* name, Color& value) override;
    void field(const char* name, std::vector<int>& value) override;
    void field(const char* name, std::vector<float>& value) override;
    void field(const char* name, std::vector<std::string>& value) override;
    void field(const char* name, RefBase& value) override;
    // A null for it is an error; anything else reads as for any handle.
    void requiredField(const char* name, RefBase& value) override;
    void refList(const char* name, size_t& count, RefBase* (*at)(void* list, size_t index, bool grow),
                 void* list) override;
    void field(const char* name, nlohmann::json& value) override;
    bool beginGroup(const char* name) override;
    void endGroup() override;
    using FieldVisitor::field;

private:
    struct Frame {
        const nlohmann::json* object;
        std::string pointer;
        std::set<std::string> seen;
    };

    // The member for a field in the current group, or nothing; marks it as taken.
    const nlohmann::json* member(const char* name, std::string& pointer);
    // Members for plain values are skipped in the Refs pass.
    const nlohmann::json* valueMember(const char* name, std::string& pointer);
    void checkUnknown(const Frame& frame) const;
    void resolve(RefBase& ref, const nlohmann::json& value, const std::string& pointer);
    [[noreturn]] void fail(const std::string& pointer, const std::string& expected, const std::string& found) const;

    int readInt(const nlohmann::json& v, const std::string& pointer) const;
    float readFloat(const nlohmann::json& v, const std::string& pointer) const;
    Vec2 readVec2(const nlohmann::json& v, const std::string& pointer) const;
    Color readColor(const nlohmann::json& v, const std::string& pointer) const;
    const nlohmann::json& readArray(const nlohmann::json& v, const std::string& pointer, const char* of) const;

    std::string source_;
    std::vector<Frame> frames_;
    std::set<std::string> ignored_;
    RefResolver resolver_;
    std::string unknownExpected_ = "a field of this component";
};

}  // namespace eng
