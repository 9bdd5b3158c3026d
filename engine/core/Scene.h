#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/DispatchErrors.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Vec2.h"
#include "engine/routine/RoutineScheduler.h"

namespace eng {

class PhysicsWorld;
class TweenManager;
class Input;

// One running scene: the node tree and the services every node shares (clock, random
// source, routines, tweens, physics, input). The simulation advances in fixed steps;
// a step is: start new components, physics steps that are due (with their contacts),
// updates, routines, tweens, then deletion of what was destroyed. An exception that escapes
// a component's handler is caught there, logged and kept in errors(); the step goes on.
class Scene {
public:
    explicit Scene(Vec2 screenSize = {1280, 720}, uint64_t seed = 0x5eed);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The root stands for the screen: its rect is the screen in pixels, origin bottom-left.
    Node& root() { return *root_; }
    Node* find(std::string_view path) const { return root_->find(path); }
    // A new node under the parent (the root when none is given).
    Node* createNode(std::string name, Node* parent = nullptr);
    // A deep copy of a node tree (a template or a live node) under the parent, named
    // "<name>(Clone)". Handles inside the copy that pointed into the source are remapped
    // to the copy. Components of the copy wake at once.
    Node* instantiate(const Node& source, Node* parent);

    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size);
    // Interface units are pixels of a screen this high.
    static constexpr float kReferenceHeight = 720.0f;
    // Interface units per pixel factor: screen height / kReferenceHeight.
    float canvasScale() const { return screenSize_.y / kReferenceHeight; }

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Random& random() { return random_; }
    // What escaped the components' handlers (see DispatchErrors).
    DispatchErrors& errors() { return errors_; }
    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return *tweens_; }
    PhysicsWorld& physics() { return *physics_; }
    Input& input() { return *input_; }

    // Services handed to the scene by the game (not owned, or owned when given as unique_ptr).
    template <typename T>
    void setService(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <typename T>
    void addService(std::unique_ptr<T> service) {
        setService<T>(service.get());
        owned_.push_back(std::shared_ptr<void>(std::move(service)));
    }
    template <typename T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Advance one fixed step.
    void step();
    // Give back what the busiest moments took and the scene no longer holds: the projectile
    // layer's arrays shrink to what is in it and the block pool's free slabs go back to the
    // system. For a quiet moment between steps (a new station), not every frame.
    void trimMemory();
    void advance(int steps) {
        for (int i = 0; i < steps; ++i) step();
    }
    // Whole steps that cover this many seconds of unscaled time (a count within a millionth
    // of a whole number is that number; negative or NaN seconds are none). A count an int
    // cannot hold (about a year) throws std::out_of_range: bound what comes from outside first.
    static int stepsFor(double seconds);

    // Count of components in the update list: those that update and are active and enabled
    // (for tests and benchmarks).
    size_t updatingCount() const;

    // Counts changes that can change what a component finds on its node and above it: nodes
    // moved between parents, components added and removed. A lookup up the tree can be kept
    // for as long as this stays the same.
    uint64_t structureVersion() const { return structureVersion_; }

    // Called by nodes and components.
    void registerComponent(Component* component);
    void queueDestroy(Node* node);
    void queueRemoveComponent(Component* component);
    void noteStructureChange() { ++structureVersion_; }
    // The component's isActiveAndEnabled changed (never for one that is being destroyed).
    void activityChanged(Component* component);

private:
    // A component in the update list, with its place in the order.
    struct Updater {
        uint64_t order;
        Component* component;
        // Its node, so that the updates can ask for it ahead without reading the component.
        Node* node;
    };
    static constexpr size_t kNotUpdating = static_cast<size_t>(-1);
    static bool earlier(const Updater& a, const Updater& b);

    // Put an active component that updates into the list: now when the updates under way have
    // yet to reach its place, otherwise before the next updates.
    void join(Component* component);
    void runUpdates(float dt);
    void startPending();
    void flushDestroyed();
    void retire(Node& node);
    void retireComponent(Component* component);
    void compactLists();

    Vec2 screenSize_;
    Clock clock_;
    Random random_;
    DispatchErrors errors_;
    RoutineScheduler routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Node> root_;

    // Active, enabled components that update, in the order they came alive; those switched off
    // leave it at the end of the step and come back to their place when switched on.
    std::vector<Updater> updaters_;
    // Waiting to be merged into updaters_, and the room to merge in.
    std::vector<Updater> joining_;
    std::vector<Updater> merged_;
    // The updaters_ entry whose update runs now, or kNotUpdating.
    size_t cursor_ = kNotUpdating;
    uint64_t nextOrder_ = 0;
    uint64_t structureVersion_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<Ref<Node>> destroyQueue_;
    std::vector<Component*> removeQueue_;
    // What flushDestroyed works through, kept between steps.
    std::vector<Ref<Node>> flushQueue_;
    std::vector<Component*> flushRemovals_;
    bool updatersDirty_ = false;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<std::shared_ptr<void>> owned_;
};

}  // namespace eng
