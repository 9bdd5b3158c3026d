#include "combat/bullet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "combat/CombatRun.h"
#include "combat/DanmuRecycler.h"
#include "combat/player.h"
#include "combat/word.h"
#include "engine/core/Angles.h"
#include "engine/core/FieldCopy.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/ProjectileCollider.h"
#include "engine/routine/Waits.h"
#include "engine/ui/Text.h"
#include "ui/Tools.h"

namespace danmu::combat {

namespace {
constexpr float kRadians = eng::kRadiansPerDegree;
using eng::normalizedDegrees;

// How far along the unit direction along a danmu's nearest piece starts from the centre of
// a shooter of this size: out of the shooter's rect, and half a piece further so that its
// text clears the figure too.
float clearance(eng::Vec2 shooterSize, eng::Vec2 along) {
    const float ax = std::fabs(along.x), ay = std::fabs(along.y);
    const float toSide = ax > 0.0f ? shooterSize.x * 0.5f / ax : std::numeric_limits<float>::infinity();
    const float toTop = ay > 0.0f ? shooterSize.y * 0.5f / ay : std::numeric_limits<float>::infinity();
    const float edge = std::min(toSide, toTop);
    return (std::isfinite(edge) ? edge : 0.0f) + bullet::kWordSpacing * 0.5f;
}
}  // namespace

void bullet::fields(eng::FieldVisitor& v) {
    v.field("id", id);
    v.field("type", type);
    v.field("word", word);
    v.field("wordList", wordList);
    v.field("effect", effect);
    v.requiredField("tools", tools);
    v.field("fc", fc);
    v.field("moveSpeed", moveSpeed);
    v.field("angle", angle);
    v.field("wordNum", wordNum);
    v.field("damage", damage);
    v.field("bossDamage", bossDamage);
    v.field("fantanNum", fantanNum);
}

int bullet::initBullet(const danmu::bullet& b, CombatRun* f) {
    if (!f) throw std::invalid_argument("initBullet: no run");
    fc = f;
    tools = &f->services();
    static_cast<danmu::bullet&>(*this) = b;

    const eng::Node* templ = tools->loadTemplate("word");
    if (!templ) throw std::runtime_error("initBullet: there is no template \"word\"");
    wordList.clear();
    int i = 0;
    for (std::string& piece : b.pieces()) {
        eng::Node* made = tools->setAObject(templ, node(), {kWordSpacing * static_cast<float>(i), 0.0f});
        if (auto* label = made->getComponent<eng::Text>()) label->setText(std::move(piece));
        auto* w = made->getComponent<combat::word>();
        if (!w) throw std::runtime_error("initBullet: the template \"word\" has no word");
        wordList.emplace_back(w);
        ++i;
    }
    wordNum = i;
    return wordNum;
}

void bullet::useBullet(player* owner, float a, int tanhaoNum, float pos) {
    if (!owner) throw std::invalid_argument("useBullet: no shooter");
    CombatRun* f = fc ? fc.get() : owner->fc.get();
    eng::Scene& s = *scene();

    // One critical roll for the whole danmu, against the run's player.
    damage = owner->attr.damage;
    const int roll = s.random().rangeInt(0, 99);
    const player* now = f && f->creator() ? f->creator() : owner;
    if (now->attr.criticalRatio > static_cast<float>(roll)) damage *= 2;

    // The shooter's boss bonus, rebounds and shot speed; the direction it was fired in.
    bossDamage = owner->attr.bossDamage;
    fantanNum = owner->attr.fantanNum;
    moveSpeed *= owner->attr.shotSpeed;
    angle = a;

    // Exclamation marks past the last piece; they fly but are not in wordList.
    if (tanhaoNum > 0) {
        const eng::Node* mark = f ? f->markTemplate() : nullptr;
        if (!mark) throw std::runtime_error("useBullet: the run has no tanhao template");
        if (!mark->getComponent<combat::word>()) throw std::runtime_error("useBullet: the tanhao template has no word");
        for (int i = 0; i < tanhaoNum; ++i) addMark(i, *mark, f);
    }

    // Aiming leftwards the danmu turns round so the text still reads left to right.
    // The weapon's angle on screen; a shooter without a weapon aims where it fires.
    const float w = owner->weaponNode ? owner->weaponAngle() : normalizedDegrees(a);
    const eng::Vec2 p = owner->node()->anchoredPosition();
    const float r = a * kRadians;
    const eng::Vec2 along{std::cos(r), std::sin(r)};
    // Side by side means at right angles to the flight. Taken literally, (sin a, cos a) lies
    // along the flight at 45°, stacking parallel danmu one behind the other; the
    // perpendicular (-sin a, cos a) is the same at 0° and keeps them abreast at every angle.
    const eng::Vec2 side{-std::sin(r), std::cos(r)};
    // The piece nearest the shooter starts clear of its figure, never over its face.
    const float clear = clearance(owner->node()->size(), along);
    if (w > 90.0f && w <= 270.0f) {
        // Turned round, the last piece (or exclamation mark) is the nearest.
        const int pieces = wordNum + std::max(tanhaoNum, 0);
        node()->setRotation(a + 180.0f);
        node()->setAnchoredPosition(p + along * (clear + static_cast<float>(std::max(pieces - 1, 0)) * kWordSpacing) -
                                    side * pos);
    } else {
        node()->setRotation(a);
        node()->setAnchoredPosition(p + along * clear + side * pos);
    }

    // Every word takes the danmu's direction, speed and rebounds and flies on its own.
    for (auto& piece : wordList)
        if (piece) piece->useWord(this);

    // Shown, and gone after 5 s and 5 s more for each rebound.
    node()->setActive(true);
    startRoutine(destroySelf(eng::Ref<bullet>(this), lifetime(fantanNum)));
}

bool bullet::isPiece(const combat::word* w) const {
    for (const auto& piece : wordList)
        if (piece.get() == w) return true;
    return false;
}

void bullet::addMark(int i, const eng::Node& mark, CombatRun* f) {
    combat::word* w = f ? f->spareDanmu().markFor(*this, mark) : nullptr;
    if (!w) w = scene()->instantiate(mark, node())->getComponent<combat::word>();
    w->node()->setAnchoredPosition({static_cast<float>(i + wordNum) * kWordSpacing, 0.0f});
    w->useWord(this);
}

void bullet::resetFrom(const bullet& prepared) {
    // The record and the firing values, as fields() lists them; the words stay this danmu's own.
    eng::copyFields(prepared, *this, {"wordList"});
    eng::Node& n = *node();
    const eng::Node& from = *prepared.node();
    n.setActive(from.activeSelf());
    n.copyTransform(from);
    for (size_t i = 0; i < wordList.size() && i < prepared.wordList.size(); ++i)
        if (wordList[i] && prepared.wordList[i]) wordList[i]->resetFrom(*prepared.wordList[i]);
}

void bullet::retire() {
    eng::Node& n = *node();
    for (size_t c = 0; c < n.childCount(); ++c) {
        eng::Node* child = n.child(c);
        if (auto* w = child->getComponent<combat::word>()) w->remove();
        if (auto* collider = child->getComponent<eng::ProjectileCollider>()) collider->endContacts();
    }
    n.setActive(false);
}

eng::Routine bullet::destroySelf(eng::Ref<bullet> self, float seconds) {
    co_await eng::wait(seconds);
    if (!self) co_return;
    // A recycled danmu waits for its next shot; any other goes with all the words it holds.
    if (self->recycled && self->fc && self->fc->spareDanmu().takeBack(*self)) co_return;
    self->node()->destroy();
}

}  // namespace danmu::combat
