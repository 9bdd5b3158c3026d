#include "engine/resource/TemplateParser.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/NodeCloner.h"
#include "engine/core/NodePath.h"
#include "engine/core/Ref.h"
#include "engine/resource/ComponentRegistry.h"
#include "engine/resource/JsonFieldReader.h"
#include "engine/resource/JsonText.h"
#include "engine/resource/ResourceError.h"
#include "engine/resource/ResourcePath.h"

namespace eng {

namespace {

using nlohmann::json;

// An entry names its component type with "type", or with "component" when the component
// has a field called "type" of its own; "enabled" is the component's switch.
const char* typeKeyOf(const json& entry) { return JsonText::member(entry, "component") ? "component" : "type"; }

// One build: the tree so far and the components whose handles wait for it.
class TemplateBuilder {
public:
    TemplateBuilder(const std::string& source, const ComponentRegistry& registry, const TemplateParser::Lookup& lookup)
        : source_(source), registry_(registry), lookup_(lookup) {}

    std::unique_ptr<Node> run(const json& document, const std::string& rootName) {
        std::unique_ptr<Node> root = node(document, "", 0, rootName.empty() ? std::string("Node") : rootName);
        resolveRefs(*root);
        return root;
    }

private:
    // A component whose entry must be read again once the tree is whole. It owns neither pointer:
    // the node owns the component and the caller's document holds the entry.
    struct Pending {
        Component* component;
        const json* entry;
        std::string pointer;
    };

    // A reader for an entry's fields, skipping the keys that are not fields.
    JsonFieldReader fieldReader(const json& entry, const std::string& pointer) const {
        JsonFieldReader reader(entry, source_, pointer);
        // Only the key in use as the type key is skipped, so in an entry with both "component" and
        // "type" the latter still reaches the component as a field.
        reader.ignoreKey(typeKeyOf(entry));
        reader.ignoreKey("enabled");
        return reader;
    }

    [[noreturn]] void fail(const std::string& pointer, const std::string& expected, const std::string& found) const {
        throw ResourceError(source_, pointer, expected, found);
    }

    std::unique_ptr<Node> node(const json& j, const std::string& pointer, int depth, const std::string& defaultName) {
        if (!j.is_object()) fail(pointer, "a node object", JsonText::typeName(j));
        // The root is depth 0, so with a limit of 64 a node at depth 64 is accepted and one at 65
        // fails. This bounds the recursion; levels inside a cloned template are not counted.
        if (depth > TemplateParser::kMaxDepth)
            fail(pointer, "at most " + std::to_string(TemplateParser::kMaxDepth) + " levels of children",
                 "deeper nesting");
        std::unique_ptr<Node> n;
        size_t ownComponents = 0;  // an instance's components that overrides may change
        if (const json* templateKey = JsonText::member(j, "template")) {
            n = instance(*templateKey, JsonText::child(pointer, "template"));
            // Counted before the components below are added, so that entries match only what the
            // template brought. A plain node keeps 0, and each of its entries makes a new
            // component.
            ownComponents = n->components().size();
        } else {
            n = std::make_unique<Node>(defaultName);
        }
        properties(*n, j, pointer);
        if (const json* it = JsonText::member(j, "components")) {
            std::string p = JsonText::child(pointer, "components");
            if (!it->is_array()) fail(p, "an array of components", JsonText::typeName(*it));
            for (size_t i = 0; i < it->size(); ++i) component(*n, (*it)[i], JsonText::child(p, i), ownComponents);
        }
        if (const json* it = JsonText::member(j, "children")) {
            std::string p = JsonText::child(pointer, "children");
            if (!it->is_array()) fail(p, "an array of nodes", JsonText::typeName(*it));
            for (size_t i = 0; i < it->size(); ++i)
                n->adoptChild(node((*it)[i], JsonText::child(p, i), depth + 1, "Node"));
        }
        return n;
    }

    std::unique_ptr<Node> instance(const json& value, const std::string& pointer) {
        if (!value.is_string()) fail(pointer, "a template name", JsonText::typeName(value));
        const auto& name = value.get_ref<const std::string&>();
        if (!ResourcePath::valid(name))
            fail(pointer, "a template name of [A-Za-z0-9_-] segments joined by '/'", ResourcePath::quoted(name));
        if (!lookup_) fail(pointer, "a template from the resource store", "no store to look in");
        const Node* found = nullptr;
        try {
            found = lookup_(name);
        } catch (const ResourceError& e) {
            // An error that names a file is a fault inside the other template and goes up
            // unchanged. One with no file is about the name itself, so it is thrown anew with this
            // source and JSON path.
            if (!e.file().empty()) throw;
            fail(pointer, e.expected(), e.found());
        }
        if (!found) fail(pointer, "an existing template", ResourcePath::quoted(name));
        return NodeCloner::clone(*found);
    }

    // Name, tag, flags, transform and rect; keys a node may not have are faults.
    void properties(Node& n, const json& j, const std::string& pointer) {
        // Each value starts as what the node has now, so a key that is absent leaves it alone. For
        // a clone these are the values it was copied with, which is how overrides work.
        std::string name = n.name(), tag = n.tag();
        bool active = n.activeSelf(), facingLeft = n.facingLeft();
        float rotation = n.rotation();
        Vec2 position = n.anchoredPosition(), anchorMin = n.anchorMin(), anchorMax = n.anchorMax();
        Vec2 pivot = n.pivot(), size = n.sizeDelta();
        // Kept as raw JSON because it may be a number or an array; it stays null when the key is
        // absent, and then the node's scale is not touched.
        json scale;
        JsonFieldReader reader(j, source_, pointer);
        reader.ignoreKey("template");
        reader.ignoreKey("components");
        reader.ignoreKey("children");
        reader.setUnknownExpected("a node key");
        reader.field("name", name);
        reader.field("tag", tag);
        reader.field("active", active);
        reader.field("position", position);
        reader.field("rotation", rotation);
        reader.field("scale", scale);
        reader.field("facingLeft", facingLeft);
        reader.field("anchorMin", anchorMin);
        reader.field("anchorMax", anchorMax);
        reader.field("pivot", pivot);
        reader.field("size", size);
        reader.finish();
        // The setters run only after finish() has returned, so a fault thrown while reading leaves
        // the node's properties unchanged.
        n.setName(std::move(name));
        n.setTag(std::move(tag));
        n.setActive(active);
        n.setFacingLeft(facingLeft);
        n.setAnchors(anchorMin, anchorMax);
        n.setPivot(pivot);
        n.setSizeDelta(size);
        n.setAnchoredPosition(position);
        n.setRotation(rotation);
        if (!scale.is_null()) n.setScale(scaleOf(scale, pointer));
    }

    // A number (both axes) or [x, y].
    Vec2 scaleOf(const json& v, const std::string& nodePointer) const {
        if (!v.is_number() && !v.is_array())
            fail(JsonText::child(nodePointer, "scale"), "a number or [x, y]", JsonText::typeName(v));
        // A single number is doubled into an array, so 2 becomes [2, 2], and both forms then go
        // through the same Vec2 reading. The wrapping object is there because the reader looks
        // fields up by key.
        json wrapper = json::object({{"scale", v.is_number() ? json::array({v, v}) : v}});
        JsonFieldReader reader(wrapper, source_, nodePointer);
        Vec2 s;
        reader.field("scale", s);
        return s;
    }

    // Finds or makes the component an entry describes, reads its fields and queues it for the
    // second pass. If the template brought A and B, an entry for B changes the clone's B, while an
    // entry for C adds a C. A second entry for C adds another, since only the first ownComponents
    // are searched.
    void component(Node& n, const json& entry, const std::string& pointer, size_t ownComponents) {
        if (!entry.is_object()) fail(pointer, "a component object", JsonText::typeName(entry));
        std::string typePointer = JsonText::child(pointer, typeKeyOf(entry));
        const json* type = JsonText::member(entry, typeKeyOf(entry));
        if (!type) fail(typePointer, "a component type", "nothing");
        if (!type->is_string()) fail(typePointer, "a component type", JsonText::typeName(*type));
        const auto& typeName = type->get_ref<const std::string&>();
        Component* target = nullptr;
        // In an instance, an entry for a type the template already has changes that component.
        for (size_t i = 0; i < ownComponents && !target; ++i)
            if (n.components()[i]->typeName() == typeName) target = n.components()[i].get();
        if (!target) {
            std::unique_ptr<Component> made = registry_.create(typeName);
            if (!made) fail(typePointer, "a registered component type", ResourcePath::quoted(typeName));
            target = n.addComponent(std::move(made));
        }
        if (const json* enabled = JsonText::member(entry, "enabled")) {
            if (!enabled->is_boolean())
                fail(JsonText::child(pointer, "enabled"), "boolean", JsonText::typeName(*enabled));
            target->setEnabled(enabled->get<bool>());
        }
        JsonFieldReader reader = fieldReader(entry, pointer);
        reader.setUnknownExpected("a field of " + ResourcePath::quoted(typeName));
        target->fields(reader);
        reader.finish();
        pending_.push_back({target, &entry, pointer});
    }

    // Runs fields() a second time, now with a resolver in place. finish() is not called again, as
    // the first pass already did so for the same entry.
    void resolveRefs(Node& root) {
        for (const Pending& p : pending_) {
            JsonFieldReader reader = fieldReader(*p.entry, p.pointer);
            reader.setResolver([this, &root](RefBase& ref, const json& value, const std::string& pointer) {
                resolveOne(root, ref, value, pointer);
            });
            p.component->fields(reader);
        }
    }

    // Point a handle at the node the path names or, for a component handle, at the first
    // component there that fits (or the one "component" names).
    void resolveOne(Node& root, RefBase& ref, const json& value, const std::string& pointer) const {
        const auto& path = JsonText::member(value, "ref")->get_ref<const std::string&>();
        Node* target = NodePath::find(root, path);
        if (!target)
            fail(JsonText::child(pointer, "ref"), "a path to a node of this template", ResourcePath::quoted(path));
        if (const json* named = JsonText::member(value, "component")) {
            const auto& typeName = named->get_ref<const std::string&>();
            Component* c = target->getComponentByType(typeName);
            if (!c)
                fail(JsonText::child(pointer, "component"), "a component of the node at " + ResourcePath::quoted(path),
                     ResourcePath::quoted(typeName));
            if (!ref.set(c))
                fail(JsonText::child(pointer, "component"), "a component of the handle's type",
                     ResourcePath::quoted(typeName));
            return;
        }
        if (ref.set(target)) return;
        for (const auto& c : target->components())
            if (ref.set(c.get())) return;
        fail(pointer, "a node or component of the handle's type at " + ResourcePath::quoted(path), "none that fits");
    }

    const std::string& source_;
    const ComponentRegistry& registry_;
    const TemplateParser::Lookup& lookup_;
    std::vector<Pending> pending_;
};

}  // namespace

std::unique_ptr<Node> TemplateParser::build(const json& document, const std::string& sourceName,
                                            const ComponentRegistry& registry, const Lookup& lookup,
                                            const std::string& rootName) {
    TemplateBuilder builder(sourceName, registry, lookup);
    return builder.run(document, rootName);
}

std::unique_ptr<Node> TemplateParser::parse(std::string_view text, const std::string& sourceName,
                                            const ComponentRegistry& registry, const Lookup& lookup,
                                            const std::string& rootName) {
    // The parsed document is a temporary that lives until build() returns, which is long enough
    // for the entry pointers kept between the passes.
    return build(JsonText::parse(text, sourceName), sourceName, registry, lookup, rootName);
}

}  // namespace eng
