#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace eng {

class Component;
class Node;

// Writes the fields a component exposes into a JSON object, in the form templates use:
// numbers, strings, [x, y], "#rrggbbaa", arrays, nested groups, and handles as
// {"ref": "path"} (plus "component": its type for a component) or null when empty.
// Used to inspect live components and to dump templates.
class JsonFieldWriter final : public FieldVisitor {
public:
    // Handle paths are written relative to base when the target is inside it (base itself
    // is ""), else as the target's full path (the name of the top of its tree, then the path
    // below it); without a base, always the full path. A name that an earlier sibling has too
    // carries its index, as NodePath writes it ("enemies/player(Clone)[1]").
    explicit JsonFieldWriter(const Node* base = nullptr);

    // Every field of one component as a JSON object.
    static nlohmann::json write(Component& component, const Node* base = nullptr);
    // The JSON written so far.
    const nlohmann::json& result() const { return stack_.front(); }
    // How a handle is written (null when empty).
    nlohmann::json refJson(const RefBase& ref) const;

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
    void refList(const char* name, size_t& count, RefBase* (*at)(void* list, size_t index, bool grow),
                 void* list) override;
    void field(const char* name, nlohmann::json& value) override;
    bool beginGroup(const char* name) override;
    void endGroup() override;
    using FieldVisitor::field;

private:
    nlohmann::json& top() { return stack_.back(); }
    std::string pathOf(const Node& node) const;

    const Node* base_;
    std::vector<nlohmann::json> stack_;
    std::vector<std::string> groupNames_;
};

}  // namespace eng
