#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/NodeCloner.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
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

int Scene::stepsFor(double seconds) {
    const double steps = std::ceil(Clock::stepsIn(seconds));
    if (!(steps <= static_cast<double>(std::numeric_limits<int>::max())))
        throw std::out_of_range(std::to_string(seconds) + " s is more steps than a count holds");
    return static_cast<int>(steps);
}

void Scene::registerComponent(Component* component) {
    if (component->awake_) return;
    component->awake_ = true;
    if (component->wantsUpdate()) updaters_.push_back(component);
    pendingStart_.push_back(component);
    component->awake();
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
    const size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c->started_ && !c->retired_ && c->isActiveAndEnabled())
            DispatchErrors::guard(*c, "update", [c, dt] { c->update(dt); });
    }
    routines_.resumeDue();
    tweens_->advance(clock_.exactDeltaTime(), Clock::kStep);
    flushDestroyed();
    input_->endStep();
}

size_t Scene::updatingCount() const {
    return static_cast<size_t>(
        std::count_if(updaters_.begin(), updaters_.end(), [](Component* c) { return !c->retired_; }));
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
    std::erase_if(updaters_, [](Component* c) { return c == nullptr || c->retired_; });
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
