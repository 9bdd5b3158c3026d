#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/BlockPool.h"
#include "engine/core/NodeCloner.h"
#include "engine/core/Prefetch.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ProjectileLayer.h"
#include "engine/tween/TweenManager.h"

namespace eng {

Scene::Scene(Vec2 screenSize, uint64_t seed)
    : screenSize_(screenSize),
      random_(seed),
      routines_(clock_),
      tweens_(std::make_unique<TweenManager>()),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      input_(std::make_unique<Input>()),
      root_(std::make_unique<Node>("root")) {
    root_->setPivot({0, 0});
    root_->setSizeDelta(screenSize_);
    root_->setSceneRecursive(this);
}

Scene::~Scene() {
    // Delete the tree while every service still exists, telling each component first.
    if (root_) {
        root_->markDestroying();
        retire(*root_);
        root_.reset();
    }
    physics_.reset();
    tweens_.reset();
}

void Scene::setScreenSize(Vec2 size) {
    screenSize_ = size;
    root_->setSizeDelta(size);
}

Node* Scene::createNode(std::string name, Node* parent) {
    return (parent ? parent : root_.get())->createChild(std::move(name));
}

Node* Scene::instantiate(const Node& source, Node* parent) {
    std::unique_ptr<Node> copy = NodeCloner::clone(source);
    copy->setName(source.name() + "(Clone)");
    return (parent ? parent : root_.get())->adoptChild(std::move(copy));
}

namespace {
// How many updaters ahead the update loop asks for the next components and nodes. An update
// that only moves its node takes a few nanoseconds, and a line from main memory some hundred,
// so the ask must be this far ahead to arrive in time when the lists outgrow the caches.
constexpr size_t kAhead = 48;
}  // namespace

bool Scene::earlier(const Updater& a, const Updater& b) { return a.order < b.order; }

int Scene::stepsFor(double seconds) {
    const double steps = std::ceil(Clock::stepsIn(seconds));
    if (!(steps <= static_cast<double>(std::numeric_limits<int>::max())))
        throw std::out_of_range(std::to_string(seconds) + " s is more steps than a count holds");
    return static_cast<int>(steps);
}

void Scene::registerComponent(Component* component) {
    if (component->awake_) return;
    component->awake_ = true;
    component->order_ = nextOrder_++;
    component->updates_ = component->wantsUpdate();
    if (component->updates_ && component->activeAndEnabled_) join(component);
    pendingStart_.push_back(component);
    noteStructureChange();
    component->awake();
}

void Scene::activityChanged(Component* component) {
    if (component->updates_) {
        if (!component->activeAndEnabled_) updatersDirty_ = true;  // it leaves at the end of the step
        else if (!component->listed_) join(component);
    }
    component->onActiveChanged(component->activeAndEnabled_);
}

void Scene::join(Component* component) {
    component->listed_ = true;
    const Updater entry{component->order_, component, component->node_};
    // (An update that threw leaves the cursor behind; the bound keeps that harmless.)
    if (cursor_ < updaters_.size() && entry.order > updaters_[cursor_].order) {
        auto at = std::lower_bound(updaters_.begin() + static_cast<std::ptrdiff_t>(cursor_) + 1, updaters_.end(), entry,
                                   earlier);
        updaters_.insert(at, entry);
        return;
    }
    joining_.push_back(entry);
}

void Scene::queueDestroy(Node* node) { destroyQueue_.emplace_back(node); }

void Scene::queueRemoveComponent(Component* component) {
    if (std::find(removeQueue_.begin(), removeQueue_.end(), component) == removeQueue_.end())
        removeQueue_.push_back(component);
}

void Scene::startPending() {
    // Components that come alive while starting wait for the next step.
    size_t n = pendingStart_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = pendingStart_[i];
        if (!c || c->retired_) continue;
        if (c->isActiveAndEnabled()) {
            pendingStart_[i] = nullptr;
            c->started_ = true;
            DispatchErrors::guard(*c, "start", [c] { c->start(); });
        }
    }
    std::erase(pendingStart_, nullptr);
}

void Scene::trimMemory() {
    physics_->projectiles().shrinkToFit();
    BlockPool::trim();
}

void Scene::step() {
    int physicsSteps = clock_.beginStep();
    input_->beginStep();
    startPending();
    for (int i = 0; i < physicsSteps; ++i) {
        physics_->step(static_cast<float>(Clock::kStep));
        clock_.notePhysicsStep();
        routines_.resumePhysicsWaiters();
    }
    const float dt = clock_.deltaTime();
    runUpdates(dt);
    routines_.resumeDue();
    tweens_->advance(clock_.exactDeltaTime(), Clock::kStep);
    flushDestroyed();
    input_->endStep();
}

void Scene::runUpdates(float dt) {
    if (!joining_.empty()) {
        std::sort(joining_.begin(), joining_.end(), earlier);
        merged_.clear();
        std::merge(updaters_.begin(), updaters_.end(), joining_.begin(), joining_.end(), std::back_inserter(merged_),
                   earlier);
        updaters_.swap(merged_);
        joining_.clear();
    }
    // Components that come alive during the updates wait for the next step; one switched on
    // whose place is still ahead is put there and runs now.
    for (cursor_ = 0; cursor_ < updaters_.size(); ++cursor_) {
        // Components and their nodes lie scattered in memory: ask for them some turns ahead.
        if (cursor_ + kAhead < updaters_.size()) {
            const Updater& next = updaters_[cursor_ + kAhead];
            prefetchObject(next.component);
            // What moving a node touches lies in its first line.
            prefetch(next.node);
        }
        Component* c = updaters_[cursor_].component;
        if (c->started_ && !c->retired_ && c->isActiveAndEnabled())
            DispatchErrors::guard(*c, "update", [c, dt] { c->update(dt); });
    }
    cursor_ = kNotUpdating;
}

size_t Scene::updatingCount() const {
    auto counted = [](const Updater& u) { return !u.component->retired_ && u.component->isActiveAndEnabled(); };
    return static_cast<size_t>(std::count_if(updaters_.begin(), updaters_.end(), counted) +
                               std::count_if(joining_.begin(), joining_.end(), counted));
}

void Scene::retireComponent(Component* component) {
    if (component->retired_) return;
    component->retired_ = true;
    if (component->startedRoutines_) routines_.stopOwnedBy(component);
    DispatchErrors::guard(*component, "onDestroy", [component] { component->onDestroy(); });
    updatersDirty_ = true;
}

void Scene::compactLists() {
    if (!updatersDirty_) return;
    auto leaves = [](const Updater& u) {
        Component* c = u.component;
        if (!c->retired_ && c->isActiveAndEnabled()) return false;
        c->listed_ = false;
        return true;
    };
    std::erase_if(updaters_, leaves);
    std::erase_if(joining_, leaves);
    std::erase_if(pendingStart_, [](Component* c) { return c == nullptr || c->retired_; });
    updatersDirty_ = false;
}

void Scene::retire(Node& node) {
    // Children first, so a parent's onDestroy can still rely on its own fields.
    for (size_t i = 0; i < node.childCount(); ++i) retire(*node.child(i));
    for (const auto& c : node.components())
        if (c->awake_) retireComponent(c.get());
}

void Scene::flushDestroyed() {
    // onDestroy may destroy more nodes; keep going until nothing is left.
    // The queues are swapped with kept lists, so a step that destroys allocates nothing.
    while (!destroyQueue_.empty() || !removeQueue_.empty()) {
        std::vector<Component*>& removals = flushRemovals_;
        removals.clear();
        removals.swap(removeQueue_);
        for (Component* c : removals) retireComponent(c);
        std::vector<Ref<Node>>& queue = flushQueue_;
        queue.clear();
        queue.swap(destroyQueue_);
        for (auto& ref : queue) {
            if (Node* n = ref.get()) retire(*n);
        }
        // Nothing may point at a component once it is freed.
        compactLists();
        for (Component* c : removals) {
            auto& list = c->node()->components_;
            std::erase_if(list, [c](const auto& p) { return p.get() == c; });
        }
        if (!removals.empty()) noteStructureChange();
        for (auto& ref : queue) {
            Node* n = ref.get();
            if (!n) continue;
            if (Node* p = n->parent()) {
                std::unique_ptr<Node> owned = p->detachChild(n);
                owned.reset();
            }
        }
        queue.clear();
        removals.clear();
    }
    compactLists();
}

}  // namespace eng
