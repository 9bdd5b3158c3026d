#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Angles.h"
#include "engine/core/DispatchErrors.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/ProjectileLayer.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {
Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }
b2Vec2 toB2(Vec2 pixels) { return {PhysicsWorld::toMetres(pixels.x), PhysicsWorld::toMetres(pixels.y)}; }
Vec2 fromB2(const b2Vec2& m) { return {PhysicsWorld::toPixels(m.x), PhysicsWorld::toPixels(m.y)}; }
constexpr float kDegrees = kDegreesPerRadian;
bool moved(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) > 1e-3f || std::fabs(a.y - b.y) > 1e-3f; }
// The handler a contact event calls, as a failure in it is reported.
const char* handlerName(PhysicsWorld::Event event) {
    switch (event) {
        case PhysicsWorld::Event::TriggerEnter: return "onTriggerEnter";
        case PhysicsWorld::Event::TriggerStay: return "onTriggerStay";
        case PhysicsWorld::Event::TriggerExit: return "onTriggerExit";
        case PhysicsWorld::Event::CollisionEnter: return "onCollisionEnter";
    }
    return "contact";
}
}  // namespace

// Box2D calls this in the middle of its step; we only take notes.
class PhysicsWorld::Listener final : public b2ContactListener {
public:
    explicit Listener(PhysicsWorld& world) : world_(world) {}
    void BeginContact(b2Contact* contact) override { world_.onBegin(contact->GetFixtureA(), contact->GetFixtureB()); }
    void EndContact(b2Contact* contact) override { world_.onEnd(contact->GetFixtureA(), contact->GetFixtureB()); }
    bool ignoreEnds = false;

private:
    PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      listener_(std::make_unique<Listener>(*this)),
      projectiles_(std::make_unique<ProjectileLayer>(*this)) {
    world_->SetContactListener(listener_.get());
    // Bodies sleep as Box2D lets them. Box2D updates no contact between two bodies that are
    // both asleep or fixed, so a collider that appears, is switched on, reshaped or moved by the
    // game wakes the bodies it overlaps (wakeOverlapping): a zone set down under a figure
    // standing still meets it. Contacts already touching stay so while their bodies sleep.
    queue_.reserve(256);
    pairs_.reserve(256);
    staying_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    listener_->ignoreEnds = true;
    world_->SetContactListener(nullptr);
}

void PhysicsWorld::addRigidbody(Rigidbody* body) { bodies_.push_back(body); }

void PhysicsWorld::removeRigidbody(Rigidbody* body) {
    // Its colliders move to bodies of their own at the next sync.
    for (Collider* c : colliders_) {
        if (c->rigidbody_ == body) {
            endContactsOf(c);
            dropFixtures(*c);
            c->rigidbody_ = nullptr;
            c->body_ = nullptr;
        }
    }
    if (body->body_) {
        listener_->ignoreEnds = true;
        world_->DestroyBody(body->body_);
        listener_->ignoreEnds = false;
        body->body_ = nullptr;
    }
    std::erase(bodies_, body);
}

void PhysicsWorld::addCollider(Collider* collider) { colliders_.push_back(collider); }

void PhysicsWorld::removeCollider(Collider* collider) {
    endContactsOf(collider);
    dropFixtures(*collider);
    if (collider->ownBody_) {
        world_->DestroyBody(collider->ownBody_);
        collider->ownBody_ = nullptr;
    }
    collider->body_ = nullptr;
    std::erase(colliders_, collider);
}

void PhysicsWorld::endContactsOf(Collider* collider) {
    // Drop the notes about it first, then tell the survivors.
    std::erase_if(queue_, [collider](const Queued& q) { return q.a == collider || q.b == collider; });
    std::vector<Pair> ended;
    for (size_t i = pairs_.size(); i-- > 0;) {
        if (pairs_[i].a == collider || pairs_[i].b == collider) {
            ended.push_back(pairs_[i]);
            erasePair(i);
        }
    }
    std::reverse(ended.begin(), ended.end());
    for (const Pair& p : ended)
        if (p.trigger && p.told) deliver(Event::TriggerExit, p.a, p.b);
    projectiles_->endContactsWith(collider);
}

void PhysicsWorld::onBegin(b2Fixture* a, b2Fixture* b) { queue_.push_back({colliderOf(a), colliderOf(b), true}); }

void PhysicsWorld::onEnd(b2Fixture* a, b2Fixture* b) {
    if (listener_->ignoreEnds) return;
    queue_.push_back({colliderOf(a), colliderOf(b), false});
}

uint64_t PhysicsWorld::pairKey(const Collider* a, const Collider* b) {
    auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    if (x > y) std::swap(x, y);
    return static_cast<uint64_t>(x) * 0x9e3779b97f4a7c15ULL ^ static_cast<uint64_t>(y);
}

PhysicsWorld::Pair* PhysicsWorld::findPair(Collider* a, Collider* b) {
    auto it = pairIndex_.map.find(pairKey(a, b));
    if (it == pairIndex_.map.end()) return nullptr;
    Pair& p = pairs_[it->second];
    if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return &p;
    // A hash clash: fall back to a search.
    for (Pair& q : pairs_)
        if ((q.a == a && q.b == b) || (q.a == b && q.b == a)) return &q;
    return nullptr;
}

void PhysicsWorld::erasePair(size_t index) {
    // Swap with the last: the order stays a function of the events, so replays agree.
    auto key = pairKey(pairs_[index].a, pairs_[index].b);
    auto it = pairIndex_.map.find(key);
    if (it != pairIndex_.map.end() && it->second == index) pairIndex_.map.erase(it);
    if (index + 1 != pairs_.size()) {
        pairs_[index] = pairs_.back();
        pairIndex_.map[pairKey(pairs_[index].a, pairs_[index].b)] = index;
    }
    pairs_.pop_back();
}

void PhysicsWorld::dropFixtures(Collider& c) {
    if (c.body_) {
        for (b2Fixture* f : c.fixtures_) c.body_->DestroyFixture(f);
    }
    c.fixtures_.clear();
}

namespace {
// Wakes every body a world query reports (a fixed body stays as it is).
struct Waker final : b2QueryCallback {
    bool ReportFixture(b2Fixture* f) override {
        f->GetBody()->SetAwake(true);
        return true;
    }
};
void wakeAround(b2World& world, const b2Fixture& f, const b2Transform& xf) {
    Waker waker;
    b2AABB box;
    f.GetShape()->ComputeAABB(&box, xf, 0);
    world.QueryAABB(&waker, box);
}
}  // namespace

void PhysicsWorld::wakeOverlapping(const Collider& c) {
    if (!c.body_) return;
    c.body_->SetAwake(true);
    for (b2Fixture* f : c.fixtures_) wakeAround(*world_, *f, c.body_->GetTransform());
}

void PhysicsWorld::wakeOverlapping(b2Body* body) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) wakeAround(*world_, *f, body->GetTransform());
}

void PhysicsWorld::buildFixtures(Collider& c) {
    dropFixtures(c);
    Node* node = c.node();
    const Affine& m = node->worldMatrix();
    Vec2 scale = m.scale();
    float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
    // The collider's centre and angle in its body's frame, in metres.
    Vec2 centreWorld = m.apply(c.offset_);
    b2Vec2 local = c.body_->GetLocalPoint(toB2(centreWorld));
    float angle = m.rotation() / kDegrees - c.body_->GetAngle();

    b2FixtureDef def;
    def.isSensor = c.isTrigger;
    def.density = c.rigidbody_ ? c.rigidbody_->density : 0.0f;
    def.friction = 0.0f;
    def.restitution = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);

    auto addCircle = [&](b2Vec2 centre, float radiusMetres) {
        b2CircleShape circle;
        circle.m_p = centre;
        circle.m_radius = std::max(radiusMetres, 0.001f);
        def.shape = &circle;
        c.fixtures_.push_back(c.body_->CreateFixture(&def));
    };
    auto addBox = [&](b2Vec2 centre, float hw, float hh) {
        b2PolygonShape box;
        box.SetAsBox(std::max(hw, 0.001f), std::max(hh, 0.001f), centre, angle);
        def.shape = &box;
        c.fixtures_.push_back(c.body_->CreateFixture(&def));
    };
    float w = toMetres(c.size_.x * sx), h = toMetres(c.size_.y * sy);
    switch (c.shape_) {
        case Collider::Shape::Circle: addCircle(local, toMetres(c.radius_ * std::max(sx, sy))); break;
        case Collider::Shape::Box: addBox(local, w * 0.5f, h * 0.5f); break;
        case Collider::Shape::Capsule: {
            float cs = std::cos(angle), sn = std::sin(angle);
            if (h >= w) {
                float r = w * 0.5f, half = (h - w) * 0.5f;
                b2Vec2 axis(-sn * half, cs * half);
                if (half > 0.0f) addBox(local, r, half);
                addCircle(local + axis, r);
                addCircle(local - axis, r);
            } else {
                float r = h * 0.5f, half = (w - h) * 0.5f;
                b2Vec2 axis(cs * half, sn * half);
                addBox(local, half, r);
                addCircle(local + axis, r);
                addCircle(local - axis, r);
            }
            break;
        }
    }
    c.builtVersion_ = c.version_;
    c.builtScale_ = scale;
    c.builtLocal_ = fromB2(local);
    c.builtTrigger_ = c.isTrigger;
}

void PhysicsWorld::syncCollider(Collider& c) {
    Node* node = c.node();
    bool want = c.isActiveAndEnabled();
    Rigidbody* rb = node->getComponentInParent<Rigidbody>();
    c.listener_ = rb ? rb->node() : node;
    if (rb && !rb->body_) rb = nullptr;  // its body comes next step
    if (rb != c.rigidbody_) {
        endContactsOf(&c);
        dropFixtures(c);
        c.rigidbody_ = rb;
        c.body_ = nullptr;
    }
    if (!want) {
        if (!c.fixtures_.empty()) dropFixtures(c);
        return;
    }
    bool wake = false;  // moved by the game
    if (rb) {
        c.body_ = rb->body_;
        if (c.ownBody_) {
            world_->DestroyBody(c.ownBody_);
            c.ownBody_ = nullptr;
        }
    } else {
        Vec2 pos = node->worldPosition();
        float angle = node->worldRotation();
        if (!c.ownBody_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = toB2(pos);
            def.angle = angle / kDegrees;
            c.ownBody_ = world_->CreateBody(&def);
            c.lastSynced_ = pos;
            c.lastAngle_ = angle;
        } else if (moved(pos, c.lastSynced_) || std::fabs(angle - c.lastAngle_) > 1e-3f) {
            // What it leaves is woken too, so it hears the contact end.
            c.body_ = c.ownBody_;
            wakeOverlapping(c);
            c.ownBody_->SetTransform(toB2(pos), angle / kDegrees);
            c.lastSynced_ = pos;
            c.lastAngle_ = angle;
            wake = true;
        }
        c.body_ = c.ownBody_;
    }
    Vec2 scale = node->worldScale();
    bool rebuild = c.fixtures_.empty() || c.builtVersion_ != c.version_ || c.builtTrigger_ != c.isTrigger ||
                   moved(scale, c.builtScale_);
    if (!rebuild && rb && node != rb->node()) {
        // A collider on a child node: rebuild when it moved relative to its body.
        b2Vec2 local = c.body_->GetLocalPoint(toB2(node->worldMatrix().apply(c.offset_)));
        rebuild = moved(fromB2(local), c.builtLocal_);
    }
    if (rebuild) buildFixtures(c);
    if (rebuild || wake) wakeOverlapping(c);
}

void PhysicsWorld::syncBodies() {
    for (Rigidbody* rb : bodies_) {
        Node* node = rb->node();
        Vec2 pos = node->worldPosition();
        float angle = node->worldRotation();
        if (!rb->body_) {
            b2BodyDef def;
            def.type = rb->type == Rigidbody::Type::Dynamic     ? b2_dynamicBody
                       : rb->type == Rigidbody::Type::Kinematic ? b2_kinematicBody
                                                                : b2_staticBody;
            def.position = toB2(pos);
            def.angle = angle / kDegrees;
            def.fixedRotation = rb->fixedRotation;
            def.linearDamping = rb->linearDamping;
            def.bullet = false;
            rb->body_ = world_->CreateBody(&def);
            rb->lastSynced_ = pos;
            rb->lastAngle_ = angle;
        } else if (moved(pos, rb->lastSynced_) || std::fabs(angle - rb->lastAngle_) > 1e-3f) {
            // A fixed body moved by hand wakes the sleeping bodies it leaves and those it lands on.
            const bool fixed = rb->body_->GetType() == b2_staticBody;
            if (fixed) wakeOverlapping(rb->body_);
            rb->body_->SetTransform(toB2(pos), angle / kDegrees);  // moved by hand: a teleport
            rb->body_->SetAwake(true);
            if (fixed) wakeOverlapping(rb->body_);
            rb->lastSynced_ = pos;
            rb->lastAngle_ = angle;
        }
        bool active = rb->isActiveAndEnabled();
        if (rb->body_->IsEnabled() != active) {
            rb->body_->SetEnabled(active);
            if (active) {
                rb->body_->SetAwake(true);
                // A fixed body cannot be awake: the sleeping bodies it comes back over are.
                if (rb->body_->GetType() == b2_staticBody) wakeOverlapping(rb->body_);
            }
        }
        if (rb->hasPendingVelocity_) {
            rb->body_->SetLinearVelocity(toB2(rb->pendingVelocity_));
            if (rb->pendingVelocity_.lengthSquared() > 0.0f) rb->body_->SetAwake(true);
            rb->hasPendingVelocity_ = false;
        }
    }
    for (size_t i = 0; i < colliders_.size(); ++i) syncCollider(*colliders_[i]);
}

void PhysicsWorld::writeBack() {
    for (Rigidbody* rb : bodies_) {
        b2Body* body = rb->body_;
        if (!body || body->GetType() == b2_staticBody || !body->IsEnabled()) continue;
        Node* node = rb->node();
        node->setWorldPosition(fromB2(body->GetPosition()));
        if (!rb->fixedRotation) node->setRotation(body->GetAngle() * kDegrees);
        rb->lastSynced_ = node->worldPosition();
        rb->lastAngle_ = node->worldRotation();
    }
}

void PhysicsWorld::handleQueue() {
    // Notes made while syncing (fixtures dropped) and during the step, in order.
    for (size_t i = 0; i < queue_.size(); ++i) {
        Queued q = queue_[i];
        Pair* p = findPair(q.a, q.b);
        if (q.begin) {
            if (p) {
                ++p->touching;
                continue;
            }
            bool trigger = q.a->isTrigger || q.b->isTrigger;
            pairIndex_.map[pairKey(q.a, q.b)] = pairs_.size();
            pairs_.push_back({q.a, q.b, 1, trigger, true});
            const bool told = deliver(trigger ? Event::TriggerEnter : Event::CollisionEnter, q.a, q.b);
            // The callbacks may have ended pairs (a collider switched off), so look it up again.
            if (Pair* made = findPair(q.a, q.b)) made->told = told;
        } else if (p && --p->touching <= 0) {
            Pair ended = *p;
            erasePair(static_cast<size_t>(p - pairs_.data()));
            if (ended.trigger && ended.told) deliver(Event::TriggerExit, ended.a, ended.b);
        }
    }
    queue_.clear();
    staying_.clear();
    for (Pair& p : pairs_) {
        if (p.trigger && p.told && !p.fresh) staying_.push_back(p);
        p.fresh = false;
    }
    for (const Pair& p : staying_)
        if (p.a->hearsStay() || p.b->hearsStay()) deliver(Event::TriggerStay, p.a, p.b);
}

void PhysicsWorld::step(float dt) {
    syncBodies();
    world_->Step(dt, 8, 3);
    writeBack();
    handleQueue();
    projectiles_->step();
}

bool PhysicsWorld::deliver(Event event, ColliderBase* a, ColliderBase* b) {
    // Something already marked for deletion, switched off or hidden (in an earlier callback
    // of the same step) starts or continues no contact; an ending contact is still told to
    // the side that survives. Once begun, a delivery reaches both sides even if the first one
    // destroys or hides itself in its callback (deletion waits for the end of the step).
    const bool exit = event == Event::TriggerExit;
    if (!exit && (!a->isActiveAndEnabled() || !b->isActiveAndEnabled())) return false;
    for (int side = 0; side < 2; ++side) {
        ColliderBase* self = side == 0 ? a : b;
        ColliderBase* other = side == 0 ? b : a;
        if (exit && self->isDying()) continue;
        Contact contact{other->node(), other};
        Node* nodes[2] = {self->node(), self->listenerNode()};
        int count = nodes[1] == nodes[0] ? 1 : 2;
        for (int n = 0; n < count; ++n) {
            Node* node = nodes[n];
            for (size_t i = 0; i < node->components().size(); ++i) {
                Component* comp = node->components()[i].get();
                DispatchErrors::guard(*comp, handlerName(event), [event, comp, &contact] {
                    switch (event) {
                        case Event::TriggerEnter: comp->onTriggerEnter(contact); break;
                        case Event::TriggerStay: comp->onTriggerStay(contact); break;
                        case Event::TriggerExit: comp->onTriggerExit(contact); break;
                        case Event::CollisionEnter: comp->onCollisionEnter(contact); break;
                    }
                });
            }
        }
    }
    return true;
}

}  // namespace eng
