#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vec2.h"

class b2Body;

namespace eng {

// A body that moves and collides (player, enemies) or a fixed one. The colliders on its node
// and on nodes under it become its shapes. Moving its node moves the body (a teleport).
class Rigidbody final : public ComponentOf<Rigidbody> {
public:
    static constexpr std::string_view kTypeName = "Rigidbody";
    enum class Type { Static = 0, Kinematic = 1, Dynamic = 2 };

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);

    Type type = Type::Dynamic;
    bool fixedRotation = true;
    float linearDamping = 0.0f;
    // Density in kg per square metre, for the mass of dynamic bodies.
    float density = 1.0f;

    // World velocity in pixels per second.
    Vec2 velocity() const;
    void setVelocity(Vec2 v);

    void fields(FieldVisitor& v) override;
    void awake() override;
    void onDestroy() override;

    b2Body* body() const { return body_; }

private:
    friend class PhysicsWorld;
    b2Body* body_ = nullptr;
    Vec2 pendingVelocity_;
    bool hasPendingVelocity_ = false;
    Vec2 lastSynced_;
    float lastAngle_ = 0.0f;
};

}  // namespace eng
