#pragma once
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/physics/ColliderBase.h"

class b2Body;
class b2Fixture;

namespace eng {

class Rigidbody;

// A Box2D collider: circle, box or capsule, solid or trigger, in the node's own units
// (scaled with the node). Without a rigidbody above it, it is a fixed body of its own.
class Collider final : public ComponentOf<Collider, ColliderBase> {
public:
    static constexpr std::string_view kTypeName = "Collider";
    enum class Shape { Circle = 0, Box = 1, Capsule = 2 };

    Collider() = default;
    Collider(const Collider& other);

    // As found when the world last synced it (every physics step, before any contact).
    Node* listenerNode() const override;

    Shape shape() const { return shape_; }
    void setShape(Shape s) {
        shape_ = s;
        ++version_;
    }
    // Box and capsule: width and height. Circle: the radius.
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) {
        size_ = s;
        ++version_;
    }
    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        ++version_;
    }
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o) {
        offset_ = o;
        ++version_;
    }
    void setTrigger(bool trigger) {
        isTrigger = trigger;
        ++version_;
    }

    void fields(FieldVisitor& v) override;
    void awake() override;
    void onDestroy() override;

    // Live Box2D fixtures (empty while disabled).
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

private:
    friend class PhysicsWorld;
    Shape shape_ = Shape::Box;
    Vec2 size_{10, 10};
    float radius_ = 5.0f;
    Vec2 offset_;
    unsigned version_ = 1;

    // Kept by the world.
    std::vector<b2Fixture*> fixtures_;
    b2Body* body_ = nullptr;     // the body the fixtures hang on
    b2Body* ownBody_ = nullptr;  // our own fixed body when there is no rigidbody
    Rigidbody* rigidbody_ = nullptr;
    // Its own node or its rigidbody's, whose components hear its contacts.
    Node* listener_ = nullptr;
    unsigned builtVersion_ = 0;
    Vec2 builtScale_;
    Vec2 builtLocal_;
    bool builtTrigger_ = false;
    Vec2 lastSynced_;
    float lastAngle_ = 0.0f;
};

}  // namespace eng
