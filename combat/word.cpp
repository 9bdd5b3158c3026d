#include "combat/word.h"

#include "combat/BombTarget.h"
#include "combat/bullet.h"
#include "combat/Damageable.h"
#include "engine/core/FieldCopy.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Contact.h"
#include "engine/ui/Text.h"

namespace danmu::combat {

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
    mover_.start(b->angle, b->moveSpeed);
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
        if (const auto* sourceLabel = from.getComponent<eng::Text>();
            sourceLabel && label->text() != sourceLabel->text())
            label->setText(sourceLabel->text());
    // A word of the source's own danmu belongs to this word's danmu.
    bullet = nullptr;
    if (source.bullet && n.parent()) bullet = n.parent()->getComponent<combat::bullet>();
    eng::copyFields(source, *this, {"bullet"});
    mover_ = source.mover_;
}

void word::update(float dt) {
    if (moveState) mover_.fly(*node(), dt, sideX, sideY);
}

void word::onTriggerEnter(const eng::Contact& contact) {
    eng::Node* other = contact.other;
    if (!other) return;

    // The arena's border: a rebound while it has some left, else the word is gone.
    if (other->compareTag("ground")) {
        if (ProjectileMover::rebound(*node(), *other, sideX, sideY, fantanNum) == ProjectileMover::Border::Spent)
            remove();
        return;
    }

    // An enemy: only the first one a word touches. Enemies implement Damageable.
    if (other->compareTag("enemy")) {
        if (haveTouch) return;
        haveTouch = true;
        Damageable* target = other->getComponentInParent<Damageable>();
        if (!target || !bullet) return;
        target->changeBlood(BloodChange::Damage, target->isBoss() ? bullet->withBossBonus() : bullet->damage);
        remove();
        return;
    }

    // A bomb always takes the boss bonus. Bombs implement BombTarget.
    if (other->compareTag("bomb")) {
        BombTarget* bomb = other->getComponentInParent<BombTarget>();
        if (!bomb || !bullet) return;
        bomb->getDamage(bullet->withBossBonus());
        remove();
    }
}

}  // namespace danmu::combat
