#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children go first, then our components, so a component's onDestroy (run earlier by
    // the scene) never sees a half-deleted subtree.
    children_.clear();
    components_.clear();
}

void Node::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    refreshActive();
}

void Node::refreshActive() {
    const bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
    // Stopping here is enough: the state of the children depends only on their own flags and on
    // this value, which did not change.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // By index: a component told of the change must leave the tree alone, but stay safe.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->refreshActive();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive();
}

void Node::moved() {
    if (scene_) scene_->noteStructureChange();
    refreshActive();
}

// Goes through the setters so that the shortcut flags and the dirty mark follow. The anchored
// position is copied as it stands, so under a parent of another size the node can land elsewhere.
void Node::copyTransform(const Node& source) {
    setAnchors(source.anchorMin(), source.anchorMax());
    setPivot(source.pivot());
    setSizeDelta(source.sizeDelta());
    setAnchoredPosition(source.anchoredPosition());
    setRotation(source.rotation());
    setScale(source.scale());
    setFacingLeft(source.facingLeft());
}

Node* Node::child(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// The path starts below this node, while path() starts with the root's own name: what path() calls
// run/arena/bomb is found from run as arena/bomb. Empty parts are skipped, so a doubled or leading
// slash does no harm, and an empty path gives this node.
Node* Node::find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            current = current->child(part);
            if (!current) return nullptr;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(current);
}

std::string Node::path() const {
    if (!parent_) return name_;
    std::string p = parent_->path();
    return p + "/" + name_;
}

size_t Node::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return i;
    return 0;
}

// The index is the place after the move: moving A to 2 in A B C D leaves B C D, then gives B C A
// D. An index past the end means last.
void Node::setSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    size_t from = siblingIndex();
    index = std::min(index, sib.size() - 1);
    auto owned = std::move(sib[from]);
    sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(from));
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void Node::setAsLastSibling() {
    if (parent_) setSiblingIndex(parent_->children_.size() - 1);
}

Node* Node::createChild(std::string name) {
    auto owned = std::make_unique<Node>(std::move(name));
    Node* raw = owned.get();
    raw->parent_ = this;
    children_.push_back(std::move(owned));
    raw->refreshActive();
    if (scene_) raw->setSceneRecursive(scene_);
    return raw;
}

Node* Node::adoptChild(std::unique_ptr<Node>&& child) {
    if (!child) return nullptr;
    if (!child->mayJoin(*this)) {
        Log::error("adoptChild: '" + child->name() + "' not adopted by '" + path() + "': it belongs to another scene");
        return nullptr;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    raw->markDirty();
    children_.push_back(std::move(child));
    raw->moved();
    if (scene_ && raw->scene_ != scene_) raw->setSceneRecursive(scene_);
    return raw;
}

std::unique_ptr<Node> Node::detachChild(Node* child) {
    std::unique_ptr<Node> owned = unlinkChild(child);
    if (owned) owned->moved();
    return owned;
}

// Takes the child out of the list without updating its active state, so setParent() can link it
// elsewhere and have the state compared once, with no passing change in between. Gives null when
// the node is no child of this one.
std::unique_ptr<Node> Node::unlinkChild(Node* child) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            std::unique_ptr<Node> owned = std::move(children_[i]);
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
            owned->parent_ = nullptr;
            owned->markDirty();
            return owned;
        }
    }
    return nullptr;
}

bool Node::setParent(Node* newParent, bool keepWorld) {
    if (newParent == parent_) return true;
    const char* refused = nullptr;
    if (!newParent) refused = "under no parent";
    else if (!parent_) refused = "a node without a parent";
    else if (!mayJoin(*newParent)) refused = "under a node of another scene";
    for (Node* n = newParent; n && !refused; n = n->parent_)
        if (n == this) refused = "under itself";
    if (refused) {
        const std::string to = newParent ? " to '" + newParent->path() + "'" : std::string();
        Log::error("setParent: '" + path() + "' not moved" + to + ": " + refused);
        return false;
    }
    Affine world = worldMatrix();
    std::unique_ptr<Node> owned = parent_->unlinkChild(this);
    owned->parent_ = newParent;
    newParent->children_.push_back(std::move(owned));
    markDirty();
    moved();
    if (keepWorld) {
        // Express the old world transform in the new parent's space.
        Affine local = newParent->worldMatrix().inverse() * world;
        bool mirrored = local.determinant() < 0.0f;
        Vec2 s = local.scale();
        facingLeft_ = mirrored;
        rotation_ = local.rotation();
        scale_ = {mirrored ? -s.x : s.x, s.y};
        notePlain();
        setLocalPosition(local.translation());
    }
    if (newParent->scene_ && scene_ != newParent->scene_) setSceneRecursive(newParent->scene_);
    return true;
}

// Descendants are marked as well, so a later destroy() on one of them returns at once and is not
// queued again.
void Node::destroy() {
    if (destroying_) return;
    markDestroying();
    if (scene_) scene_->queueDestroy(this);
}

void Node::markDestroying() {
    destroying_ = true;
    // Quietly: a dying component hears nothing more but its onDestroy.
    for (auto& c : components_) c->activeAndEnabled_ = false;
    for (auto& c : children_) c->markDestroying();
}

Component* Node::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->node_ = this;
    // A component added to a dying node starts inactive, in line with what markDestroying() does
    // to those already there.
    raw->activeAndEnabled_ = raw->enabled_ && activeInHierarchy_ && !destroying_;
    components_.push_back(std::move(component));
    if (scene_) scene_->registerComponent(raw);
    return raw;
}

Component* Node::getComponentByType(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

// Within a scene the component stays in the list until the scene handles the queue; outside one it
// is deleted before this returns.
void Node::removeComponent(Component* component) {
    if (scene_) {
        scene_->queueRemoveComponent(component);
        return;
    }
    std::erase_if(components_, [component](const auto& c) { return c.get() == component; });
}

void Node::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    if (scene)
        for (auto& c : components_) scene->registerComponent(c.get());
    for (auto& c : children_) c->setSceneRecursive(scene);
}

// --- transform -------------------------------------------------------------

void Node::markDirty() const {
    // Relies on everything below a dirty node being dirty already. This keeps repeated moves of a
    // large subtree cheap.
    if (dirty_) return;
    dirty_ = true;
    for (auto& c : children_) c->markDirty();
}

void Node::setAnchoredPosition(Vec2 p) {
    anchored_ = p;
    markDirty();
}

// The point, in the parent's space, from which the anchored position is measured. With a 200 by
// 100 parent whose pivot is its middle, the rectangle starts at (-100, -50); both anchors at (1,
// 1) add (200, 100) and give the corner (100, 50). When the anchors differ, the node's pivot picks
// the point between them.
Vec2 Node::anchorReference() const {
    if (!parent_) return {};
    Vec2 parentSize = parent_->size();
    Vec2 parentMin = -parent_->pivot_.scaled(parentSize);
    Vec2 anchorPoint{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                     anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return parentMin + anchorPoint.scaled(parentSize);
}

Vec2 Node::localPosition() const { return anchorReference() + anchored_; }

void Node::setLocalPosition(Vec2 p) { setAnchoredPosition(p - anchorReference()); }

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    notePlain();
    markDirty();
}

void Node::setScale(Vec2 s) {
    scale_ = s;
    notePlain();
    markDirty();
}

void Node::setFacingLeft(bool left) {
    facingLeft_ = left;
    notePlain();
    markDirty();
}

// Must run after any change to rotation, scale, facing or anchors. The comparisons are exact
// because the flags choose shortcuts that have to give the same matrix as the full way. The
// parent's pivot is not covered here; currentWorldMatrix() tests it on reading.
void Node::notePlain() {
    const Vec2 middle{0.5f, 0.5f};
    unturned_ = rotation_ == 0.0f && !facingLeft_ && scale_ == Vec2{1.0f, 1.0f};
    plain_ = unturned_ && anchorMin_ == middle && anchorMax_ == middle;
}

namespace {
// The parent's matrix with the child's place in it: the world matrix of a child that is only moved.
Affine translated(const Affine& parent, Vec2 at) {
    Affine m = parent;
    m.tx = parent.a * at.x + parent.c * at.y + parent.tx;
    m.ty = parent.b * at.x + parent.d * at.y + parent.ty;
    return m;
}
}  // namespace

Affine Node::currentWorldMatrix() const {
    if (!dirty_) return world_;
    // This way stores nothing, so the node stays dirty. Adding the zero vector repeats the
    // addition in localPosition(), which turns a -0.0 into 0.0.
    if (plain_ && parent_ && parent_->pivot_ == Vec2{0.5f, 0.5f}) {
        // Anchors in the middle of a parent whose pivot is there too: the anchor reference is
        // exactly nothing (for a parent of finite size), so these are composeWorld's numbers.
        return translated(parent_->worldMatrix(), Vec2{} + anchored_);
    }
    return composeWorld();
}

const Affine& Node::composeWorld() const {
    const Vec2 at = localPosition();
    if (parent_ && unturned_) {
        // Only moved (most things that fly): the parent's matrix, translated.
        world_ = translated(parent_->worldMatrix(), at);
        dirty_ = false;
        return world_;
    }
    Affine local = Affine::compose(at, rotation_, scale_, facingLeft_);
    // The parent's matrix goes on the left, so the local transform applies first and the parent's
    // after it.
    world_ = parent_ ? parent_->worldMatrix() * local : local;
    dirty_ = false;
    return world_;
}

void Node::setWorldPosition(Vec2 p) {
    Vec2 local = parent_ ? parent_->worldMatrix().inverse().apply(p) : p;
    setLocalPosition(local);
}

void Node::setAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    notePlain();
    markDirty();
}

void Node::setPivot(Vec2 pivot) {
    pivot_ = pivot;
    // Children measure their anchors from this pivot, so they must become dirty too. The flags of
    // notePlain() do not depend on it.
    markDirty();
}

void Node::setSizeDelta(Vec2 size) {
    sizeDelta_ = size;
    markDirty();
}

// Needs a parent. A parent 200 wide with anchors at 0.25 and 0.75 gives 100, and a size delta of
// 10 makes it 110.
Vec2 Node::stretchedSize() const { return parent_->size().scaled(anchorMax_ - anchorMin_) + sizeDelta_; }

void Node::worldCorners(Vec2 (&corners)[4]) const {
    Vec2 lo = rectMin();
    Vec2 hi = lo + size();
    const Affine& m = worldMatrix();
    // The corners go around the rectangle, so neighbours in the array share an edge.
    corners[0] = m.apply(lo);
    corners[1] = m.apply({hi.x, lo.y});
    corners[2] = m.apply(hi);
    corners[3] = m.apply({lo.x, hi.y});
}

bool Node::rectContains(Vec2 world) const {
    const Vec2 extent = size();
    if (extent.x <= 0.0f || extent.y <= 0.0f) return false;
    const Affine& m = worldMatrix();
    // A transform that flattens the rectangle has no inverse, so nothing can be inside it.
    if (m.determinant() == 0.0f) return false;
    // Testing in the node's own space keeps the check a plain range test under any rotation.
    // Points on the edge count as inside.
    const Vec2 local = m.inverse().apply(world);
    const Vec2 lo = rectMin();
    return local.x >= lo.x && local.y >= lo.y && local.x <= lo.x + extent.x && local.y <= lo.y + extent.y;
}

void Node::cornerBounds(const Affine& to, Vec2& min, Vec2& max) const {
    Vec2 corners[4];
    worldCorners(corners);
    // Starts from a real corner rather than zero, which would stretch the bounds to the origin.
    min = max = to.apply(corners[0]);
    for (const Vec2& w : corners) {
        const Vec2 p = to.apply(w);
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
}

}  // namespace eng
