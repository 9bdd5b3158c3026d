#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace eng {

class Node;
class Scene;
struct Contact;
struct PointerEvent;

// A behaviour attached to a node. The scene calls awake when the component comes alive,
// start before its first update, update every step while it is enabled and its node is
// active in the hierarchy, and onDestroy when its node is deleted at the end of a step.
// An exception that escapes start, update, onDestroy, a contact or pointer handler or a
// routine ends that call only: the engine logs it with the node's path and this component's
// type (see DispatchErrors) and goes on. Awake runs inside addComponent: its caller hears.
//
// Whether it is active and enabled is kept as a flag that switching it, showing or hiding a
// node above it, moving it under another parent and destroying it keep up to date, so asking
// costs nothing; the scene's update list holds only the components that are.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), exactType_(other.exactType_), enabled_(other.enabled_) {}
    // Components come and go with play (a one-shot sound for every volley): their memory is
    // drawn from the block pool.
    static void* operator new(std::size_t size) { return BlockPool::allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { BlockPool::release(block, size); }
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    Node* node() const { return node_; }
    Scene* scene() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on a node that is active in the hierarchy and not being destroyed.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }
    bool isDying() const override;
    // What names this component's exact class (ComponentOf's), or nothing for other classes.
    const void* exactType() const { return exactType_; }

    // The name under which templates and the automation know this kind of component.
    virtual std::string_view typeName() const = 0;
    // A copy of this component (fields and all) for a copy of its node.
    virtual std::unique_ptr<Component> clone() const = 0;
    // Visit the fields this component exposes to templates and inspection.
    virtual void fields(FieldVisitor& visitor) { (void)visitor; }
    // Whether the scene needs to call update on this kind of component.
    virtual bool wantsUpdate() const { return true; }
    // Whether this kind of component does anything with onTriggerStay: a stay that no
    // component on either side hears need not be delivered.
    virtual bool wantsTriggerStay() const { return true; }

    virtual void awake() {}
    virtual void start() {}
    virtual void update(float dt) { (void)dt; }
    virtual void onDestroy() {}
    // Told at once when isActiveAndEnabled changes while the component is alive in a scene
    // (switched, its node or a parent shown or hidden or moved), but not when it is destroyed.
    // It must leave the node tree as it is.
    virtual void onActiveChanged(bool active) { (void)active; }

    // Contacts, heard after the physics step by both sides.
    virtual void onTriggerEnter(const Contact& contact) { (void)contact; }
    virtual void onTriggerStay(const Contact& contact) { (void)contact; }
    virtual void onTriggerExit(const Contact& contact) { (void)contact; }
    virtual void onCollisionEnter(const Contact& contact) { (void)contact; }

    // Pointer events for interface components that are raycast targets.
    virtual void onPointerEnter(const PointerEvent& event) { (void)event; }
    virtual void onPointerExit(const PointerEvent& event) { (void)event; }
    virtual void onPointerDown(const PointerEvent& event) { (void)event; }
    virtual void onPointerUp(const PointerEvent& event) { (void)event; }
    virtual void onPointerClick(const PointerEvent& event) { (void)event; }
    virtual void onDrag(const PointerEvent& event) { (void)event; }

    // Start a routine owned by this component; it runs at once up to its first wait and
    // ends when this component's node is destroyed.
    RoutineHandle startRoutine(Routine routine);
    // Stop one routine or every routine this component started.
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

protected:
    // Set by ComponentOf for its class.
    const void* exactType_ = nullptr;

private:
    friend class Node;
    friend class Scene;
    // Work out activeAndEnabled_ again and tell the scene and onActiveChanged when it changed.
    void refreshActive();

    Node* node_ = nullptr;
    // Its place in the update order: the order components came alive in.
    uint64_t order_ = 0;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool started_ = false;
    bool awake_ = false;
    bool retired_ = false;
    // The scene calls its update, and it is in the scene's update list now.
    bool updates_ = false;
    bool listed_ = false;
    // It has started a routine: only then is there anything to stop when it goes.
    bool startedRoutines_ = false;
};

// One address per component class, which names it without run-time type information.
template <typename T>
inline constexpr char kComponentTypeTag = 0;

// The component as a T, or nothing. For a final class made with ComponentOf that is one
// compare of its exact type; bases and interfaces (Graphic, or an interface the game's
// components implement) are found through a dynamic_cast.
template <typename T>
T* componentAs(Component* component) {
    if constexpr (std::is_final_v<T> && requires { typename T::ExactComponent; }) {
        if constexpr (std::is_same_v<typename T::ExactComponent, T>)
            return component->exactType() == &kComponentTypeTag<T> ? static_cast<T*>(component) : nullptr;
        else return dynamic_cast<T*>(component);
    } else {
        return dynamic_cast<T*>(component);
    }
}

// Base for concrete components: supplies the copy and the update flag from the class itself.
// Each component class names itself with `static constexpr std::string_view kTypeName`.
template <typename Derived, typename Base = Component>
class ComponentOf : public Base {
public:
    // The class a component made this way is exactly, for componentAs.
    using ExactComponent = Derived;

    ComponentOf() { this->exactType_ = &kComponentTypeTag<Derived>; }
    ComponentOf(const ComponentOf& other) : Base(other) { this->exactType_ = &kComponentTypeTag<Derived>; }

    std::string_view typeName() const override { return Derived::kTypeName; }
    std::unique_ptr<Component> clone() const override {
        static_assert(alignof(Derived) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                      "components come from the block pool, which aligns like ::operator new");
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    bool wantsUpdate() const override {
        return !std::is_same_v<decltype(&Derived::update), void (Component::*)(float)>;
    }
    bool wantsTriggerStay() const override {
        return !std::is_same_v<decltype(&Derived::onTriggerStay), void (Component::*)(const Contact&)>;
    }
};

}  // namespace eng
