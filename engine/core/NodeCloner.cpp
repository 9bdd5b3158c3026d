/*
 * Copies a node tree in two passes. copyTree builds the new nodes and components from the top down
 * and notes each source object with its copy in a map; remap then walks the finished copy and
 * redirects its handles through that map. The passes can't be merged, since a handle may name a
 * node or component that is copied later than the one holding it.
 */
#include "engine/core/NodeCloner.h"

#include <nlohmann/json.hpp>

#include "engine/core/Ref.h"

namespace eng {

namespace {

// Points every handle field that names a source object at that object's copy.
class RemapVisitor final : public FieldVisitor {
public:
    explicit RemapVisitor(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}

    void field(const char*, int&) override {}
    void field(const char*, float&) override {}
    void field(const char*, double&) override {}
    void field(const char*, bool&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, Vec2&) override {}
    void field(const char*, Color&) override {}
    void field(const char*, std::vector<int>&) override {}
    void field(const char*, std::vector<float>&) override {}
    void field(const char*, std::vector<std::string>&) override {}
    void field(const char*, nlohmann::json&) override {}
    void field(const char*, RefBase& ref) override { remapOne(ref); }
    void refList(const char*, size_t& count, RefBase* (*at)(void*, size_t, bool), void* list) override {
        for (size_t i = 0; i < count; ++i)
            if (RefBase* r = at(list, i, false)) remapOne(*r);
    }
    bool beginGroup(const char*) override { return true; }
    void endGroup() override {}

private:
    void remapOne(RefBase& ref) {
        // An empty handle looks up null, which is never a key, so it is left empty.
        auto it = map_.find(ref.object());
        if (it != map_.end()) ref.set(it->second);
    }
    const std::unordered_map<const Object*, Object*>& map_;
};

}  // namespace

std::unique_ptr<Node> NodeCloner::copyTree(const Node& source, std::unordered_map<const Object*, Object*>& map) {
    auto copy = std::make_unique<Node>(source.name());
    map[&source] = copy.get();
    copy->setTag(source.tag());
    copy->setActive(source.activeSelf());
    copy->copyTransform(source);
    for (const auto& c : source.components()) {
        // Dying children are skipped below, so this matters for the root: a source already marked
        // for deletion still yields a node, but without components.
        if (c->node() && c->node()->isDestroying()) continue;
        std::unique_ptr<Component> cc = c->clone();
        map[c.get()] = cc.get();
        copy->addComponent(std::move(cc));
    }
    for (size_t i = 0; i < source.childCount(); ++i) {
        const Node* ch = source.child(i);
        // A skipped child gets no map entry, so handles to it or to anything under it still point
        // at the originals after remap.
        if (ch->isDestroying()) continue;
        copy->adoptChild(copyTree(*ch, map));
    }
    return copy;
}

void NodeCloner::remap(Node& copy, const std::unordered_map<const Object*, Object*>& map) {
    RemapVisitor visitor(map);
    for (const auto& c : copy.components()) c->fields(visitor);
    for (size_t i = 0; i < copy.childCount(); ++i) remap(*copy.child(i), map);
}

std::unique_ptr<Node> NodeCloner::clone(const Node& source) {
    std::unordered_map<const Object*, Object*> map;
    std::unique_ptr<Node> copy = copyTree(source, map);
    remap(*copy, map);
    return copy;
}

}  // namespace eng
