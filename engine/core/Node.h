#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Affine.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

namespace eng {

class Scene;

// A scene object: name, tag, active flag, ordered children, a transform and components.
//
// Space: a node's transform is relative to its parent. Its position is an anchored position:
// the offset of its pivot from the reference point its anchors pick in the parent's rect.
// With the default centred anchors and a parent of size 0 that is just the local position.
// Rotation is in degrees counter-clockwise; facing left mirrors the node in x (a 180° turn
// about the vertical axis) and everything under it.
class Node final : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;
    // Nodes come and go with play too: their memory is drawn from the block pool, which also
    // starts each one on a cache line.
    static void* operator new(std::size_t size) { return BlockPool::allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { BlockPool::release(block, size); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    // True when this node's tag equals the given one.
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return active_; }
    // Active itself and every parent up to the root active too (kept as a flag that showing,
    // hiding and moving nodes update).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // The scene this node lives in; nothing for template trees that are not in a scene.
    Scene* scene() const { return scene_; }
    Node* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    Node* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    // The first child of that name.
    Node* child(std::string_view name) const;
    // A descendant by a path of child names separated by '/', such as "coin/num".
    Node* find(std::string_view path) const;
    // The path of child names from the root down to this node.
    std::string path() const;
    size_t siblingIndex() const;
    void setSiblingIndex(size_t index);
    void setAsLastSibling();

    // Make room for this many children, so that adding them later allocates nothing.
    void reserveChildren(size_t count) { children_.reserve(count); }
    // Make a new child (the last one).
    Node* createChild(std::string name);
    // Take a detached tree as the last child; a tree of no scene (a template's, a fresh copy)
    // joins this node's scene. A tree detached from another scene is refused: its components
    // live there (see setParent). Answers the child, or nothing when refused, and then the
    // tree stays with the caller.
    Node* adoptChild(std::unique_ptr<Node>&& child);
    // Move this node under a new parent, as its last child. keepWorld keeps where it is on
    // screen; otherwise its local values stay and it takes the new parent's space. A node of
    // no scene moved under one joins it. Answers false and changes nothing (logging why) for a
    // move it refuses: under no parent, under itself or its own descendant, a node that has no
    // parent, or under a node of another scene (or of none). A node's components belong to its
    // scene: their updates, their routines on its clock, its tweens, their bodies in its
    // physics world; a scene cannot hand those to another, so its nodes stay in it.
    bool setParent(Node* newParent, bool keepWorld = false);

    // Mark this node and everything under it for deletion at the end of the step.
    void destroy();
    // Marked for deletion (by itself or through a parent).
    bool isDestroying() const { return destroying_; }
    bool isDying() const override { return destroying_; }

    // Components.
    template <typename T, typename... Args>
    T* addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }
    template <typename T>
    T* getComponent() const {
        for (auto& c : components_)
            if (T* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    // On this node or, failing that, the nearest parent that has one.
    template <typename T>
    T* getComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->getComponent<T>()) return t;
        return nullptr;
    }
    // The first component of this type on this node or its descendants, in hierarchy order.
    template <typename T>
    T* getComponentInChildren() const {
        if (T* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    // Every component of this type on this node and its descendants, in hierarchy order.
    template <typename T>
    void getComponentsInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (T* t = componentAs<T>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->getComponentsInChildren(out);
    }
    Component* getComponentByType(std::string_view typeName) const;
    std::span<const std::unique_ptr<Component>> components() const { return components_; }
    // Remove a component at the end of the step.
    void removeComponent(Component* component);

    // Transform.
    Vec2 anchoredPosition() const { return anchored_; }
    void setAnchoredPosition(Vec2 p);
    // Position of the pivot in the parent's space (relative to the parent's pivot).
    Vec2 localPosition() const;
    void setLocalPosition(Vec2 p);
    float rotation() const { return rotation_; }
    void setRotation(float degrees);
    Vec2 scale() const { return scale_; }
    void setScale(Vec2 s);
    void setScale(float s) { setScale({s, s}); }
    bool facingLeft() const { return facingLeft_; }
    void setFacingLeft(bool left);

    // Take the source's rect and transform: anchors, pivot, size, position, rotation, scale
    // and facing.
    void copyTransform(const Node& source);

    // World space (screen pixels, origin bottom-left, y up).
    const Affine& worldMatrix() const { return dirty_ ? composeWorld() : world_; }
    // The same matrix (for rects of finite size), but one that is not kept already is worked out
    // without keeping it. For loops over thousands of moving nodes once a step: a node that is
    // only moved, under a parent with a centred pivot, is then read no further than its first
    // cache line, and written not at all.
    Affine currentWorldMatrix() const;
    Vec2 worldPosition() const { return worldMatrix().translation(); }
    void setWorldPosition(Vec2 p);
    float worldRotation() const { return worldMatrix().rotation(); }
    Vec2 worldScale() const { return worldMatrix().scale(); }
    Vec2 worldToLocal(Vec2 world) const { return worldMatrix().inverse().apply(world); }
    Vec2 localToWorld(Vec2 local) const { return worldMatrix().apply(local); }

    // Rect: anchors and pivot in 0..1 of the parent's and own rect; size delta in own units.
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchors(Vec2 min, Vec2 max);
    void setAnchor(Vec2 anchor) { setAnchors(anchor, anchor); }
    void setPivot(Vec2 pivot);
    void setSizeDelta(Vec2 size);
    // The rect's size: the span between the anchors in the parent plus the size delta.
    Vec2 size() const { return !parent_ || anchorMin_ == anchorMax_ ? sizeDelta_ : stretchedSize(); }
    // Own rect in own space: lower-left corner and size.
    Vec2 rectMin() const { return -pivot_.scaled(size()); }
    // The four corners in world space, counter-clockwise from lower-left.
    void worldCorners(Vec2 (&corners)[4]) const;
    // The middle of the rect in world space.
    Vec2 worldCenter() const { return localToWorld(rectMin() + size() * 0.5f); }
    // Whether a world point lies in the rect (never for an empty rect or a flattened node).
    bool rectContains(Vec2 world) const;
    // The box round the four corners taken from world space through to (the identity: in
    // world space), lower-left and upper-right.
    void cornerBounds(const Affine& to, Vec2& min, Vec2& max) const;

    // Called by the scene and the template loader.
    void setSceneRecursive(Scene* scene);
    void markDestroying();
    std::unique_ptr<Node> detachChild(Node* child);

private:
    friend class Scene;
    Component* attach(std::unique_ptr<Component> component);
    // Whether this node's tree may go under parent: it is of no scene or of the parent's.
    bool mayJoin(const Node& parent) const { return !scene_ || scene_ == parent.scene_; }
    // Take a child out of the list without looking at what that changes.
    std::unique_ptr<Node> unlinkChild(Node* child);
    // The tree above this node changed: tell the scene, and work out again whether this
    // node and those under it are active in the hierarchy.
    void moved();
    void refreshActive();
    Vec2 anchorReference() const;
    void markDirty() const;
    // Work out unturned_ and plain_ again after a change of turn, mirror, scale or anchors.
    void notePlain();
    // The world matrix worked out again from the parent's.
    const Affine& composeWorld() const;
    // The size between anchors that differ, in the parent.
    Vec2 stretchedSize() const;

    // What a step reads of thousands of moving nodes comes first, in the first cache line (the
    // pool starts a node on a line): the flags, the position and the parent, all that moving a
    // node and working out where a plain one is take. Then the rest of the transform and the
    // children, then what is read seldom.
    bool active_ : 1 = true;
    bool activeInHierarchy_ : 1 = true;
    bool destroying_ : 1 = false;
    bool facingLeft_ : 1 = false;
    mutable bool dirty_ : 1 = true;
    // Kept by notePlain. Unturned: no turn, no mirror, a scale of 1 (its world matrix is the
    // parent's, translated). Plain: unturned, with both anchors in the middle too (see
    // currentWorldMatrix).
    bool unturned_ : 1 = true;
    bool plain_ : 1 = true;
    float rotation_ = 0.0f;
    Vec2 anchored_;
    Node* parent_ = nullptr;
    Vec2 scale_{1.0f, 1.0f};
    Vec2 pivot_{0.5f, 0.5f};

    std::vector<std::unique_ptr<Node>> children_;
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    mutable Affine world_;

    Vec2 sizeDelta_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;

    std::string name_;
    std::string tag_;
};

}  // namespace eng
