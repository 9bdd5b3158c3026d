#include "combat/word.h"

#include <algorithm>
#include <cmath>

#include "combat/BombTarget.h"
#include "combat/Damageable.h"
#include "combat/bullet.h"
#include "engine/core/Angles.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Contact.h"
#include "engine/ui/Text.h"

namespace danmu::combat {

namespace {
constexpr float kRadians = eng::kRadiansPerDegree;
constexpr float kDegrees = eng::kDegreesPerRadian;

// The unsigned angle in degrees between the direction v and the unit axis.
float angleTo(eng::Vec2 v, eng::Vec2 axis) {
    float len = v.length();
    if (len <= 0.0f) return 0.0f;
    return std::acos(std::clamp(v.dot(axis) / len, -1.0f, 1.0f)) * kDegrees;
}
}  // namespace

void word::fields(eng::FieldVisitor& v) {
    v.field("bullet", bullet);
    v.field("sideX", sideX);
    v.field("sideY", sideY);
    v.field("moveState", moveState);
    v.field("fantanNum", fantanNum);
    v.field("haveTouch", haveTouch);
}

void word::useWord(combat::bullet* b) {
    bullet = b;
    if (!b) return;
    fantanNum = b->fantanNum;
    moveState = true;
    // The danmu's direction and speed stay as fired; keep them at hand for the flight.
    cosA_ = std::cos(b->angle * kRadians);
    sinA_ = std::sin(b->angle * kRadians);
    speed_ = b->moveSpeed;
}

void word::remove() {
    moveState = false;
    node()->setActive(false);
}

void word::resetFrom(const word& source) {
    eng::Node& n = *node();
    const eng::Node& from = *source.node();
    n.setActive(from.activeSelf());
    n.copyTransform(from);
    if (auto* label = n.getComponent<eng::Text>())
        if (const auto* sourceLabel = from.getComponent<eng::Text>(); sourceLabel && label->text() != sourceLabel->text())
            label->setText(sourceLabel->text());
    // A word of the source's own danmu belongs to this word's danmu.
    bullet = nullptr;
    if (source.bullet && n.parent()) bullet = n.parent()->getComponent<combat::bullet>();
    sideX = source.sideX;
    sideY = source.sideY;
    moveState = source.moveState;
    fantanNum = source.fantanNum;
    haveTouch = source.haveTouch;
    cosA_ = source.cosA_;
    sinA_ = source.sinA_;
    speed_ = source.speed_;
}

void word::update(float dt) {
    if (!moveState) return;
    eng::Node* n = node();
    const float k = speed_ * dt * n->scene()->canvasScale();
    const eng::Vec2 worldStep{cosA_ * static_cast<float>(sideX) * k, sinA_ * static_cast<float>(sideY) * k};
    const eng::Node* parent = n->parent();
    const eng::Vec2 localStep = parent ? parent->worldMatrix().inverse().applyVector(worldStep) : worldStep;
    n->setAnchoredPosition(n->anchoredPosition() + localStep);
}

float word::reboundTurn(std::string_view border, eng::Vec2 up) {
    if (border == "sky") return -2.0f * angleTo(up, {1.0f, 0.0f});
    if (border == "ground") return 2.0f * angleTo(up, {1.0f, 0.0f});
    if (border == "wall1") return -2.0f * angleTo(up, {0.0f, 1.0f});
    if (border == "wall2") return 2.0f * angleTo(up, {0.0f, 1.0f});
    return 0.0f;
}

void word::onTriggerEnter(const eng::Contact& contact) {
    eng::Node* other = contact.other;
    if (!other) return;

    // 1. The arena's border.
    if (other->compareTag("ground")) {
        if (fantanNum <= 0) {
            remove();
            return;
        }
        const std::string& name = other->name();
        if (name == "sky" || name == "ground" || name == "wall1" || name == "wall2") {
            const eng::Affine& m = node()->worldMatrix();
            node()->setRotation(node()->rotation() + reboundTurn(name, {m.c, m.d}));
            if (name == "sky" || name == "ground") sideY = -sideY;
            else sideX = -sideX;
        }
        fantanNum -= 1;
        return;
    }

    // 2. An enemy: only the first one a word touches. Enemies implement Damageable.
    if (other->compareTag("enemy")) {
        if (haveTouch) return;
        haveTouch = true;
        Damageable* target = other->getComponentInParent<Damageable>();
        if (!target || !bullet) return;
        target->changeBlood(BloodChange::Damage, target->isBoss() ? bullet->withBossBonus() : bullet->damage);
        remove();
        return;
    }

    // 3. A bomb always takes the boss bonus. Bombs implement BombTarget.
    if (other->compareTag("bomb")) {
        BombTarget* bomb = other->getComponentInParent<BombTarget>();
        if (!bomb || !bullet) return;
        bomb->getDamage(bullet->withBossBonus());
        remove();
    }
}

}  // namespace danmu::combat
