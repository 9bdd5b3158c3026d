#include "arena/build.h"

#include "arena/BuildKind.h"
#include "combat/CombatRun.h"
#include "combat/enemyBullet.h"
#include "combat/player.h"
#include "combat/word.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "ui/Tools.h"

namespace danmu::arena {

namespace {
constexpr std::string_view kAtlas = "image/qita/qita";
}  // namespace

void build::fields(eng::FieldVisitor& v) {
    v.field("type", type);
    v.field("shape", shape);
    v.field("tools", tools);
    v.field("fc", fc);
    v.field("circleBack", circleBack);
    v.field("squareBack", squareBack);
    v.field("useImage", useImage);
    v.field("scale", scale);
    v.field("connectDoor", connectDoor);
    v.field("canRay", canRay);
    v.field("lifeTime", lifeTime);
}

void build::initBuild(int t, int sh, float sc, CombatRun* f, bool iM, float time) {
    (void)iM;
    // Its kind, shape and size; a lifetime above 0 ends it after that many seconds (a boss's
    // fire zones), any other stands for the room.
    fc = f;
    type = t;
    tools = f ? &f->services() : nullptr;
    scale = sc;
    shape = sh;
    lifeTime = time;
    node()->setScale({scale, scale});
    // The background and collider of the shape; the other collider stays off.
    const bool circular = shape == 0;
    if (circleBack) circleBack->setActive(circular);
    if (squareBack) squareBack->setActive(!circular);
    const BuildKindInfo* info = buildKindInfo(type);
    for (const auto& c : node()->components()) {
        auto* collider = dynamic_cast<eng::Collider*>(c.get());
        if (!collider) continue;
        const bool mine = (collider->shape() == eng::Collider::Shape::Circle) == circular;
        collider->setEnabled(mine);
        // Dark holes and water block movement like a wall; the other kinds are zones walked into.
        if (mine) collider->setTrigger(!(info && info->solid));
    }
    // A kind outside the table keeps the template's picture.
    if (info && useImage) useImage->setSpriteName(std::string(kAtlas) + ":" + std::string(info->sprite));
}

void build::update(float dt) {
    if (lifeTime <= 0.0f) return;
    lifeTime -= dt;
    if (lifeTime <= 0.0f) node()->destroy();
}

bool* build::zoneState(player& p) const {
    switch (static_cast<BuildKind>(type)) {
        case BuildKind::Fire: return &p.buildFireState;
        case BuildKind::Snow: return &p.buildIceState;
        case BuildKind::Silenced: return &p.buildJiaoxieState;
        default: return nullptr;
    }
}

void build::showAiming(player& p, bool shown) const {
    if (fc)
        if (eng::Node* marker = fc->controls().aimMarker) marker->setActive(shown);
    if (p.line) p.line->setActive(shown);
}

void build::swallow(eng::Node& other) {
    // A word leaves play but stays with its danmu, which can be fired again; an enemy
    // projectile goes back to the run's recycler as a spent one does.
    if (auto* w = other.getComponent<combat::word>()) {
        w->remove();
        return;
    }
    // An enemy projectile goes back to the run's spares, as a spent one does.
    if (auto* b = other.getComponent<combat::enemyBullet>()) {
        b->spend();
        return;
    }
    other.destroy();
}

void build::sendThrough(eng::Node& other) {
    build* partner = connectDoor.get();
    if (!partner) return;
    partner->canRay = false;
    other.setWorldPosition(partner->node()->worldPosition());
}

void build::onTriggerEnter(const eng::Contact& contact) {
    eng::Node* other = contact.other;
    if (!other || !canRay) return;
    switch (static_cast<BuildKind>(type)) {
        case BuildKind::DarkHole:
            if (other->compareTag("playerBullet") || other->compareTag("enemyBullet") || other->compareTag("npc"))
                swallow(*other);
            break;
        case BuildKind::Fire:
        case BuildKind::Snow:
        case BuildKind::Silenced: {
            if (!other->compareTag("player")) break;
            player* p = other->getComponentInParent<player>();
            if (!p) break;
            *zoneState(*p) = true;
            inside_ = p;
            if (const BuildKindInfo* info = buildKindInfo(type)) p->showBloodTip(std::string(info->tip));
            if (static_cast<BuildKind>(type) == BuildKind::Silenced) showAiming(*p, false);
            break;
        }
        case BuildKind::Door:
            if (other->compareTag("player") || other->compareTag("enemy") || other->compareTag("playerBullet") ||
                other->compareTag("enemyBullet") || other->compareTag("npc"))
                sendThrough(*other);
            break;
        default: break;
    }
}

void build::onTriggerStay(const eng::Contact& contact) {
    eng::Node* other = contact.other;
    if (!other || !other->compareTag("player")) return;
    if (player* p = other->getComponentInParent<player>())
        if (bool* state = zoneState(*p)) *state = true;
}

void build::onTriggerExit(const eng::Contact& contact) {
    canRay = true;
    eng::Node* other = contact.other;
    if (!other || !other->compareTag("player")) return;
    player* p = other->getComponentInParent<player>();
    if (!p) return;
    leave(*p);
}

void build::leave(player& p) {
    if (bool* state = zoneState(p)) *state = false;
    if (static_cast<BuildKind>(type) == BuildKind::Silenced) showAiming(p, true);
    if (inside_ == &p) inside_ = nullptr;
}

void build::onDestroy() {
    // A zone that goes (its time up, the room cleared) with the creator in it lets go of it too:
    // nobody tells the zone's own exit then.
    if (player* p = inside_.get()) leave(*p);
}

}  // namespace danmu::arena
