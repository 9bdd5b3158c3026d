#pragma once
#include "engine/core/Vec2.h"
#include "engine/physics/ColliderBase.h"

namespace eng {

// A light trigger collider for things that fly by the thousand (words, enemy bullets).
// It is not a Box2D body: the projectile layer tests it, after each physics step, against
// the Box2D colliders only, never against other projectiles, with the same enter, stay
// and exit contacts.
class ProjectileCollider final : public ComponentOf<ProjectileCollider, ColliderBase> {
public:
    static constexpr std::string_view kTypeName = "ProjectileCollider";
    enum class Shape { Circle = 0, Box = 1 };

    ProjectileCollider() { isTrigger = true; }
    ProjectileCollider(const ProjectileCollider& other);

    // The shape, in the node's own units: a circle's radius or a box's size, and the offset
    // of its centre from the node's pivot. The projectile layer keeps a copy that the step
    // reads, so these change only through the setters (or the fields), which tell it.
    Shape shape() const { return shape_; }
    void setShape(Shape shape);
    float radius() const { return radius_; }
    void setRadius(float radius);
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    // Take another collider's shape, radius, size and offset at once.
    void copyShape(const ProjectileCollider& other);

    // End what this collider touches now, as if it had gone (each side hears the exit): a
    // projectile that is used again starts with no contacts.
    void endContacts();

    void fields(FieldVisitor& v) override;
    void awake() override;
    void onActiveChanged(bool active) override;
    void onDestroy() override;

private:
    friend class ProjectileLayer;
    // Tell the layer the shape changed.
    void reshaped();

    Shape shape_ = Shape::Circle;
    float radius_ = 5.0f;
    Vec2 size_{10, 10};
    Vec2 offset_;
    int slot_ = -1;
};

}  // namespace eng
