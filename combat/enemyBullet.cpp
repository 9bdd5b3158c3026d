#include "combat/enemyBullet.h"

#include <cmath>

#include "combat/CombatRun.h"
#include "combat/enemy.h"
#include "combat/EnemyBulletRecycler.h"
#include "engine/core/FieldCopy.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Contact.h"
#include "engine/physics/ProjectileCollider.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"

namespace danmu::combat {

namespace {
// The push of the pushing kind, pixels a second at a 720-pixel screen (away from the projectile).
constexpr int kPush = -2500;
// Slow and mute from the slowing and muting kinds, in seconds.
constexpr float kSlowFor = 3.0f;
constexpr float kMuteFor = 1.5f;
}  // namespace

void enemyBullet::fields(eng::FieldVisitor& v) {
    v.field("caster", caster);
    v.field("fc", fc);
    v.field("moveState", moveState);
    v.field("moveSpeed", moveSpeed);
    v.field("angle", angle);
    v.field("damage", damage);
    v.field("shotMinLike", shotMinLike);
    v.field("sideX", sideX);
    v.field("sideY", sideY);
    v.field("fantanNum", fantanNum);
    v.field("bulletType", bulletType);
}

void enemyBullet::initBullet(enemy* c, float scale, CombatRun* f, float a, const std::string& bt) {
    // The run, the enemy that fired it and its kind; damage and likes stolen are the caster's.
    fc = f;
    caster = c;
    bulletType = bt;
    kind_ = projectileKind(bt);
    damage = c ? c->attr.damage : 0;
    shotMinLike = c ? c->shotMinLike : 0;
    // A critical roll doubles the damage.
    const int roll = scene()->random().rangeInt(0, 99);
    if (c && c->attr.criticalRatio > static_cast<float>(roll)) damage *= 2;
    // Rebounds on the border are the caster's; the direction is the volley's.
    fantanNum = c ? c->attr.fantanNum : 0;
    angle = a;
    node()->setScale({scale, scale});
    // It lives 5 s, and 5 s more for each rebound it may make; it flies from now on.
    startRoutine(destroySelf(eng::Ref<enemyBullet>(this), lifetime(fantanNum)));
    moveState = true;
    // The kinds that change damage or speed.
    switch (kind_) {
        case ProjectileKind::Bullet0: damage = static_cast<int>(static_cast<float>(damage) * 3.0f * 0.5f); break;
        case ProjectileKind::Bullet1:
            moveSpeed *= 0.5f;
            damage = static_cast<int>(static_cast<float>(damage) * 2.0f);
            break;
        case ProjectileKind::Bullet5: moveSpeed *= 2.0f; break;
        default: break;
    }
    mover_.start(angle, moveSpeed);
}

void enemyBullet::resetFrom(const enemyBullet& model) {
    // The fields as fields() lists them, and what is kept beside them.
    eng::copyFields(model, *this);
    kind_ = model.kind_;
    mover_ = model.mover_;
}

void enemyBullet::spend() {
    moveState = false;
    // The recycler may refuse the shot, and then its object has to be destroyed here.
    if (fc && fc->spareEnemyBullets().takeBack(*this)) return;
    node()->destroy();
}

void enemyBullet::retire() {
    moveState = false;
    // A lifetime wait left running would spend the copy in the middle of its next flight.
    stopAllRoutines();
    eng::Node& n = *node();
    for (const auto& c : n.components()) {
        if (auto* collider = dynamic_cast<eng::ProjectileCollider*>(c.get())) collider->endContacts();
        if (auto* picture = dynamic_cast<eng::Graphic*>(c.get())) scene()->tweens().killTweensOf(*picture);
    }
    n.setActive(false);
}

eng::Routine enemyBullet::destroySelf(eng::Ref<enemyBullet> self, float seconds) {
    co_await eng::wait(seconds);
    if (self) self->spend();
}

void enemyBullet::update(float dt) {
    if (moveState) mover_.fly(*node(), dt, sideX, sideY);
}

void enemyBullet::onTriggerEnter(const eng::Contact& contact) {
    eng::Node* other = contact.other;
    // Once one contact has spent the shot, further contacts in the same frame are ignored.
    if (!other || !moveState) return;
    // The border: a rebound while it has some left, else it is spent.
    if (other->compareTag("ground")) {
        if (ProjectileMover::rebound(*node(), *other, sideX, sideY, fantanNum) == ProjectileMover::Border::Spent) {
            spend();
        }
        return;
    }
    // The creator.
    if (other->compareTag("player")) {
        hitCreator(*other);
        return;
    }
    // Another enemy: only the healing kind acts on it.
    if (other->compareTag("enemy") && kind_ == ProjectileKind::Bullet2) {
        // An enemy is found as a player because its component derives from that class; the shooter
        // itself is passed over and the shot flies on.
        player* target = other->getComponentInParent<player>();
        if (!target || target == caster.get()) return;
        target->changeBlood(BloodChange::Heal, damage);
        spend();
    }
}

void enemyBullet::hitCreator(eng::Node& other) {
    player* target = other.getComponentInParent<player>();
    if (!target) return;
    // Likes stolen, shield or not.
    if (shotMinLike > 0 && fc) fc->changeLike(LikeChange::Lose, shotMinLike);
    // The damage (a shield may take it), then the kinds that slow or mute the creator.
    target->changeBlood(BloodChange::Damage, damage);
    if (kind_ == ProjectileKind::Bullet7) target->getEffect(HitEffect::Slow, kSlowFor);
    if (kind_ == ProjectileKind::Bullet8) target->getEffect(HitEffect::Mute, kMuteFor);
    // Pushed away from the projectile, for 0.1 s.
    if (kind_ == ProjectileKind::Bullet3) {
        const eng::Vec2 d = node()->worldPosition() - other.worldPosition();
        const float a = std::atan2(d.y, d.x);
        const float push = player::knockback(*scene(), kPush);
        target->touchVx = std::cos(a) * push;
        target->touchVy = std::sin(a) * push;
        target->backTouch(0.1f);
    }
    // A hit spends it, whatever it did.
    spend();
}

}  // namespace danmu::combat
