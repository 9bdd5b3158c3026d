#include "engine/resource/JsonFieldWriter.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/NodePath.h"
#include "engine/core/Ref.h"

namespace eng {

using nlohmann::json;

JsonFieldWriter::JsonFieldWriter(const Node* base) : base_(base) { stack_.push_back(json::object()); }

json JsonFieldWriter::write(Component& component, const Node* base) {
    JsonFieldWriter writer(base);
    component.fields(writer);
    return writer.result();
}

std::string JsonFieldWriter::pathOf(const Node& node) const {
    if (base_ && NodePath::within(node, *base_)) return NodePath::of(node, base_);
    const std::string below = NodePath::of(node);
    const std::string& top = NodePath::top(node).name();
    return below.empty() ? top : top + "/" + below;
}

json JsonFieldWriter::refJson(const RefBase& ref) const {
    Object* target = ref.object();
    if (!target) return nullptr;
    if (auto* node = dynamic_cast<Node*>(target)) return json{{"ref", pathOf(*node)}};
    if (auto* component = dynamic_cast<Component*>(target)) {
        json out = json::object();
        out["ref"] = component->node() ? pathOf(*component->node()) : std::string();
        out["component"] = std::string(component->typeName());
        return out;
    }
    return nullptr;
}

void JsonFieldWriter::field(const char* name, int& value) { top()[name] = value; }
// Widening to double is exact, so reading the number back and narrowing it gives the same float.
void JsonFieldWriter::field(const char* name, float& value) { top()[name] = static_cast<double>(value); }
void JsonFieldWriter::field(const char* name, double& value) { top()[name] = value; }
void JsonFieldWriter::field(const char* name, bool& value) { top()[name] = value; }
void JsonFieldWriter::field(const char* name, std::string& value) { top()[name] = value; }

void JsonFieldWriter::field(const char* name, Vec2& value) {
    top()[name] = json::array({static_cast<double>(value.x), static_cast<double>(value.y)});
}

void JsonFieldWriter::field(const char* name, Color& value) {
    // Room for '#', eight hex digits and the terminating zero.
    char buffer[10];
    top()[name] = std::string(value.toHex(buffer));
}

void JsonFieldWriter::field(const char* name, std::vector<int>& value) { top()[name] = value; }

void JsonFieldWriter::field(const char* name, std::vector<float>& value) {
    json a = json::array();
    for (float f : value) a.push_back(static_cast<double>(f));
    top()[name] = std::move(a);
}

void JsonFieldWriter::field(const char* name, std::vector<std::string>& value) { top()[name] = value; }
void JsonFieldWriter::field(const char* name, RefBase& value) { top()[name] = refJson(value); }

void JsonFieldWriter::refList(const char* name, size_t& count, RefBase* (*at)(void*, size_t, bool), void* list) {
    json a = json::array();
    for (size_t i = 0; i < count; ++i) {
        // Passing false for grow asks for existing elements only, as writing must not lengthen the
        // list.
        RefBase* r = at(list, i, false);
        // A missing element is written as null, so later ones keep their index.
        a.push_back(r ? refJson(*r) : json(nullptr));
    }
    top()[name] = std::move(a);
}

void JsonFieldWriter::field(const char* name, json& value) { top()[name] = value; }

bool JsonFieldWriter::beginGroup(const char* name) {
    stack_.push_back(json::object());
    groupNames_.emplace_back(name);
    // Every group is entered, so one without fields is still written, as an empty object.
    return true;
}

void JsonFieldWriter::endGroup() {
    // The bottom object belongs to no group; stopping here also keeps groupNames_.back() from
    // being called on an empty list.
    if (stack_.size() <= 1) return;
    json group = std::move(stack_.back());
    // Popped before top() is used, so the group lands in its parent. With b open inside a, closing
    // b stores it as a's member "b".
    stack_.pop_back();
    top()[groupNames_.back()] = std::move(group);
    groupNames_.pop_back();
}

}  // namespace eng
