#include "combat/enemy.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "combat/EnemyAttacks.h"
#include "combat/npc.h"
#include "engine/core/Angles.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resource/ResourceStore.h"
#include "engine/resource/SpriteAtlas.h"
#include "engine/routine/Waits.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Tools.h"

namespace danmu::combat {

namespace {

// Walking speeds: ordinary, a "bullet4" hater, a "bullet4" boss (interface units a second).
constexpr float kWalk = 200.0f;
constexpr float kFastWalk = 400.0f;
constexpr float kFastBossWalk = 600.0f;
// Boss ability periods in seconds: fire, split, bomb.
constexpr float kFireEvery = 3.0f;
constexpr float kSplitEvery = 8.0f;
constexpr float kBombEvery = 5.0f;
// A dropped bomb's share of the boss's maximum self-esteem, and its fuse in seconds.
constexpr float kBombHealthPart = 0.2f;
constexpr float kBombFuse = 8.0f;
// Fire zones and bombs land at x from -510 to 509 and y from -170 to 169 of the arena.
constexpr int kSpotHalfWidth = 510;
constexpr int kSpotHalfHeight = 170;
// The push both bodies take on contact, pixels a second at a 720-pixel screen.
constexpr int kContactPush = 1000;
// A hater's body and its size on the figure.
constexpr std::string_view kBody = "image/game/enemy:idle";
constexpr eng::Vec2 kBodySize{64.0f, 58.0f};
// The arena's edge zones that turn a walk away.
constexpr float kEdgeX = 450.0f;
// The band from -100 to 200 inclusive leaves the choice of direction to x alone; it is not
// symmetric about the middle.
constexpr float kTopY = 200.0f;
constexpr float kBottomY = -100.0f;

// Throws instead of returning null, so initEnemy can keep the addresses without checking each one.
// The path may go several levels down, as "cdBar/cdNow" does.
eng::Node& requiredChild(eng::Node& parent, const char* path) {
    eng::Node* n = parent.find(path);
    if (!n) throw std::runtime_error("the template \"player\" has no \"" + std::string(path) + "\" for an enemy");
    return *n;
}

}  // namespace

// The base class's fields go first. kind_ and bloodFill_ are not listed: initEnemy derives them
// from the bullet name and the bar's node.
void enemy::fields(eng::FieldVisitor& v) {
    player::fields(v);
    v.field("like", like);
    v.field("bullet", bullet);
    v.field("bulletScale", bulletScale);
    v.field("bulletVoice", bulletVoice);
    v.field("face", face);
    v.field("nameNode", nameNode);
    v.field("bloodNode", bloodNode);
    v.field("faceNode", faceNode);
    v.field("sideNode", sideNode);
    v.field("bulletNode", bulletNode);
    v.field("state", state);
    v.field("sideMoveState", sideMoveState);
    v.field("shotMinLike", shotMinLike);
    v.field("attackType", attackType);
    v.field("aiCircleSch", aiCircleSch);
    v.field("aiMoveSch", aiMoveSch);
    v.field("aiBuildSch", aiBuildSch);
    v.field("aiSummonSch", aiSummonSch);
    v.field("aiBombSch", aiBombSch);
    v.field("walkA", walkA);
}

void enemy::initEnemy(const danmu::enemy& e, int at, CombatRun* f) {
    if (!f) throw std::invalid_argument("initEnemy: no run");
    Tools& tools = f->services();
    // Who it is, and the run it fights in.
    id = e.id;
    type = e.type;
    playerName = e.playerName;
    des = e.des;
    fc = f;
    // Its attributes from the table (the bases are what percentage buffs are taken of), and the
    // projectile it fires.
    attr.bloodMax = attr.bloodMaxBase = e.attr.bloodMax;
    attr.damage = attr.damageBase = e.attr.damage;
    bullet = e.bullet;
    bulletScale = e.bulletScale;
    bulletVoice = e.bulletVoice;
    kind_ = projectileKind(bullet);
    // One volley every two seconds; fast walkers for "bullet4".
    attr.shotSpeedBase = attr.shotSpeed = 0.5f;
    attr.moveSpeed = kind_ == ProjectileKind::Bullet4 ? (isBoss() ? kFastBossWalk : kFastWalk) : kWalk;
    // The likes it pays, its face, and its self-esteem: the table's, or full when that is 0.
    like = e.like;
    face = e.face;
    attr.bloodNow = e.attr.bloodNow != 0 ? e.attr.bloodNow : attr.bloodMax;
    // The parts of the figure.
    eng::Node& self = *node();
    playerNode = &requiredChild(self, "player");
    nameNode = &requiredChild(self, "name");
    bloodNode = &requiredChild(self, "bloodBar");
    line = &requiredChild(self, "xuxian");
    faceNode = &requiredChild(*playerNode, "face");
    sideNode = &requiredChild(self, "side");
    cdBar = requiredChild(self, "cdBar/cdNow").getComponent<eng::Image>();
    ignoreNode = &requiredChild(self, "ignore");
    if (eng::Node* w = playerNode->find("weapon")) w->setActive(false);
    // A hater's body on the figure, at the creator's width; its walking frames follow its atlas.
    if (auto* figure = playerNode->getComponent<eng::Image>()) {
        figure->setSpriteName(std::string(kBody));
        if (auto* resources = scene()->service<eng::ResourceStore>())
            if (auto sprite = resources->sprite(kBody)) figure->setSprite(std::move(sprite));
        playerNode->setSizeDelta(kBodySize);
    }
    // Name, a full bar, the face.
    if (auto* label = nameNode->getComponentInChildren<eng::Text>()) label->setText(playerName);
    if (eng::Node* fill = bloodNode->find("bloodNow")) bloodFill_ = fill->getComponent<eng::Image>();
    if (bloodFill_) bloodFill_->setFillAmount(1.0f);
    if (auto* picture = faceNode->getComponent<eng::Image>()) {
        picture->setSpriteName("image/face/face:" + face);
        if (tools.faceImage)
            if (auto sprite = tools.faceImage->sprite(face)) picture->setSprite(std::move(sprite));
    }
    nameNode->setActive(true);
    bloodNode->setActive(true);
    faceNode->setActive(true);
    // Words, zones and the other enemies' projectiles know an enemy by its tag; pe 1 is the enemy
    // side of a combatant.
    self.setTag("enemy");
    attackType = at;
    pe = 1;
    // Arrows, aim and fire rate by attack type.
    const AttackType* pattern = AttackTypes::find(at);
    for (size_t i = 0; i < sideNode->childCount(); ++i) sideNode->child(i)->setActive(false);
    // The aiming line is only for an aim that follows the creator: a fixed pattern's shots never
    // go where a still line would point.
    sideMoveState = pattern && pattern->aimFollows;
    line->setActive(sideMoveState);
    if (pattern) {
        for (std::string_view arrow : pattern->arrows)
            if (eng::Node* a = sideNode->find(arrow)) a->setActive(true);
        attr.shotSpeedBase = attr.shotSpeedBase * pattern->rateTimes / pattern->rateOver;
        attr.shotSpeed = attr.shotSpeed * pattern->rateTimes / pattern->rateOver;
    }
    sideNode->setActive(true);
    // The projectile model, parked off screen: each volley copies it.
    const eng::Node* templ = tools.loadTemplate("bullet/" + bullet);
    if (!templ) throw std::runtime_error("initEnemy: there is no template \"bullet/" + bullet + "\"");
    eng::Node* parking = f->parkingParent();
    if (!parking) throw std::runtime_error("initEnemy: the run has nowhere to park a projectile model");
    bulletNode = tools.setAObject(templ, parking, {10000.0f, 10000.0f});
    // It stands still for its first second (wakeUp), and its bar shows its self-esteem.
    startRoutine(wakeUp(eng::Ref<enemy>(this)));
    showOwnBlood();
}

void enemy::onDestroy() {
    if (bulletNode) bulletNode->destroy();
}

// The reverse of initEnemy: the enemy as data, with its current attributes. The attr copy includes
// the fire rate already scaled by attack type, but initEnemy ignores that value, so building from
// this record does not scale it twice.
danmu::enemy enemy::record() const {
    danmu::enemy e;
    e.id = id;
    e.type = type;
    e.playerName = playerName;
    e.des = des;
    e.like = like;
    e.attr = attr;
    e.bullet = bullet;
    e.bulletScale = bulletScale;
    e.bulletVoice = bulletVoice;
    e.face = face;
    e.attackType = attackType;
    return e;
}

void enemy::showOwnBlood() {
    // Found once when the enemy is set up: every hit comes here.
    eng::Image* picture = bloodFill_.get();
    if (!picture) return;
    // 30 of 120 fills a quarter. A maximum of 0 gives an empty bar instead of a division by zero,
    // and a negative bloodNow is cut to empty below.
    const float ratio =
        attr.bloodMax != 0 ? static_cast<float>(attr.bloodNow) / static_cast<float>(attr.bloodMax) : 0.0f;
    picture->setFillAmount(ratio > 0.0f ? ratio : 0.0f);
}

// Holds a Ref, not a plain pointer, because the enemy may be gone before the second is over.
eng::Routine enemy::wakeUp(eng::Ref<enemy> self) {
    co_await eng::wait(1.0);
    if (self) self->moveState = true;
}

void enemy::update(float dt) {
    if (!fc) return;
    // The arrows and the aiming line follow the creator even before the enemy wakes.
    if (sideMoveState) aimAtCreator();
    // Asleep (its first second in the room) it neither fires nor walks.
    if (!moveState) return;
    // The volley timer, then a boss's own abilities (splitting, fire zones, bombs).
    volleyTimer(dt);
    if (isBoss()) bossAbilities(dt);
    // The walk: a new direction each cycle, and the walking frames.
    walkCycle(dt);
    animateWalk(dt);
}

void enemy::aimAtCreator() {
    player* creator = fc->creator();
    if (!creator) return;
    const eng::Vec2 d = creator->node()->worldPosition() - node()->worldPosition();
    // Degrees from -180 to 180, with 0 to the right: a creator 100 left and 100 below gives -135.
    const float a = std::atan2(d.y, d.x) * eng::kDegreesPerRadian;
    if (sideNode) sideNode->setRotation(a);
    if (line) line->setRotation(a);
}

void enemy::volleyTimer(float dt) {
    // Recomputed each frame, so a rate change acts on the pause already running. A shotSpeed of
    // 0.5 gives 2 seconds with hurtSRatio 0 and 1 second with hurtSRatio 1.
    const float period = 1.0f / (attr.shotSpeed * (attr.hurtSRatio + 1.0f));
    if (sch >= period) {
        sch = 0.0f;
        // The timer has already restarted, so a volley that comes due in this state is lost, not
        // postponed.
        if (!buildJiaoxieState) {
            fc->services().playAudio(fc->soundNode(), 1, bulletVoice, false, fc->effectVolume());
            enemyShotOnce(0.0f);
            // Half of the volleys bring follow-ups: a comboNum of 2 adds one after 0.1 and one
            // after 0.2 seconds. The sound is played once for the whole group.
            if (scene()->random().rangeInt(0, 99) < 50)
                for (int i = 1; i <= attr.comboNum; ++i) enemyShotOnce(static_cast<float>(i) * 0.1f);
        }
    }
    sch += dt;
    if (cdBar) cdBar->setFillAmount(sch / period);
}

eng::Vec2 enemy::abilitySpot() {
    eng::Random& r = scene()->random();
    const int x = r.rangeInt(-kSpotHalfWidth, kSpotHalfWidth - 1);
    const int y = r.rangeInt(-kSpotHalfHeight, kSpotHalfHeight - 1);
    return {static_cast<float>(x), static_cast<float>(y)};
}

// The projectile kind picks at most one ability, each with its own timer; other kinds have none
// here. Timers are tested before dt is added and restart from 0, so any overshoot is dropped.
void enemy::bossAbilities(float dt) {
    switch (kind_) {
        case ProjectileKind::Bullet3:
            if (aiBuildSch >= kFireEvery) {
                aiBuildSch = 0.0f;
                fc->setFireZone(abilitySpot());
            }
            aiBuildSch += dt;
            break;
        case ProjectileKind::Bullet2:
            if (aiSummonSch >= kSplitEvery) {
                aiSummonSch = 0.0f;
                // Over the limit the timer still restarts, so the boss waits another full period
                // before asking again.
                if (fc->enemiesMade() <= kMostInRoom) {
                    // Half of 1 would be cut to a hit of 0, so 1 is raised to 2 and the hit
                    // becomes 1. A bloodNow of 7 gives a hit of 3.
                    if (attr.bloodNow == 1) attr.bloodNow = 2;
                    changeBlood(BloodChange::Damage, static_cast<int>(static_cast<float>(attr.bloodNow) * 0.5f));
                    // Checked after the hit, so a boss that is dead by then does not split.
                    if (state != "die") fc->splitEnemy(*this);
                }
            }
            aiSummonSch += dt;
            break;
        case ProjectileKind::Bullet8:
            if (aiBombSch >= kBombEvery) {
                aiBombSch = 0.0f;
                fc->dropBomb(abilitySpot(), static_cast<int>(static_cast<float>(attr.bloodMax) * kBombHealthPart),
                             kBombFuse);
            }
            aiBombSch += dt;
            break;
        default: break;
    }
}

void enemy::drawWalk() {
    const eng::Vec2 p = node()->anchoredPosition();
    float lo = 0.0f, hi = 360.0f;
    // Picks a sector that points back inside. At x 500, y 0 it is 90 to 270 degrees, leftwards; at
    // x 500, y 250 it narrows to 180 to 270, left and down. Away from the edges the whole circle
    // is open.
    const bool right = p.x > kEdgeX, left = p.x < -kEdgeX;
    if (right) lo = 90.0f, hi = 270.0f;
    else if (left) lo = -90.0f, hi = 90.0f;
    if (p.y > kTopY) {
        if (right) lo = 180.0f, hi = 270.0f;
        else if (left) lo = 270.0f, hi = 360.0f;
        else lo = 180.0f, hi = 360.0f;
    } else if (p.y < kBottomY) {
        if (right) lo = 90.0f, hi = 180.0f;
        else if (left) lo = 0.0f, hi = 90.0f;
        else lo = 0.0f, hi = 180.0f;
    }
    walkA = scene()->random().rangeFloat(lo, hi) * eng::kRadiansPerDegree;
    const float pi = std::numbers::pi_v<float>;
    // Angles strictly between 90 and 270 degrees head left. The left-edge sector starts at -90,
    // but its negative angles still head right, so the test holds for them too.
    turnFigure(walkA > pi / 2.0f && walkA < 3.0f * pi / 2.0f);
    walk = true;
}

void enemy::walkCycle(float dt) {
    auto* body = node()->getComponent<eng::Rigidbody>();
    // A new cycle: how long it lasts and how much of it is spent walking (bosses keep a fixed
    // rhythm, faster for the "bullet4" runner; haters draw theirs). The direction is drawn when
    // the walk starts.
    if (aiCircleSch <= 0.0f) {
        // -1 marks a direction not yet drawn. The first walking frame of the cycle draws one, and
        // it is kept until the next cycle.
        walkA = -1.0f;
        if (isBoss()) {
            const bool fast = kind_ == ProjectileKind::Bullet4;
            aiCircleSch = fast ? 2.0f : 3.5f;
            aiMoveSch = fast ? 1.0f : 2.5f;
        } else {
            eng::Random& random = scene()->random();
            // The cycle lasts 4.0 to 4.9 seconds and the walk its first 1.0 to 1.9, so an ordinary
            // enemy stands for at least 2.1 seconds each time.
            aiCircleSch = static_cast<float>(random.rangeInt(40, 49)) / 10.0f;
            aiMoveSch = static_cast<float>(random.rangeInt(10, 19)) / 10.0f;
        }
    }
    // 2.
    aiCircleSch -= dt;
    aiMoveSch -= dt;
    // The walking part is over: it stands for the rest of the cycle, still carried by a push.
    if (aiMoveSch <= 0.0f) {
        // Standing still keeps the contact push; a plain zero here would cancel a knockback.
        if (body) body->setVelocity({touchVx, touchVy});
        walk = false;
        return;
    }
    // Walking: once a cycle a direction is drawn (away from an edge it is near), at the walking speed
    // scaled to the screen, plus any push.
    if (walkA == -1.0f) drawWalk();
    // 5.
    const float k = attr.moveSpeed * scene()->canvasScale();
    if (body) body->setVelocity({touchVx + k * std::cos(walkA), touchVy + k * std::sin(walkA)});
}

// Hurts on the start of a contact, not for as long as it lasts. Enemies carry the tag "enemy", so
// a node with that tag is passed over here. The hit is half the damage, cut to whole: 15 gives 7.
void enemy::onCollisionEnter(const eng::Contact& contact) {
    eng::Node* other = contact.other;
    if (!other || !other->compareTag("player") || state == "die") return;
    player* touched = other->getComponentInParent<player>();
    if (!touched || touched == this) return;
    // Running into the creator hurts it by half the enemy's damage.
    touched->changeBlood(BloodChange::Damage, static_cast<int>(static_cast<float>(attr.damage) * 0.5f));
    // Both are pushed apart.
    const eng::Vec2 d = node()->worldPosition() - other->worldPosition();
    // Going through the angle also covers two bodies on the same spot: atan2 of 0 and 0 is 0, so
    // the push goes along x, where dividing by the distance would fail.
    const float a = std::atan2(d.y, d.x);
    const eng::Vec2 dir{std::cos(a), std::sin(a)};
    const eng::Scene& s = *scene();
    touchVx = dir.x * knockback(s, kContactPush);
    touchVy = dir.y * knockback(s, kContactPush);
    // The negative push sends the other body the opposite way along the same line.
    touched->touchVx = dir.x * knockback(s, -kContactPush);
    touched->touchVy = dir.y * knockback(s, -kContactPush);
    // The pushes end after 0.1 s.
    if (isActiveAndEnabled()) backTouch(0.1f);
    if (touched->isActiveAndEnabled()) touched->backTouch(0.1f);
}

void enemy::enemyGoDie() {
    // An enemy dies once, however many hits take it to 0 in the same step.
    if (state == "die") return;
    // Set before anything else happens, so a second call, even one made during the steps below,
    // returns at once.
    state = "die";
    if (!fc) return;
    Tools& tools = fc->services();
    eng::Random& random = scene()->random();
    // One of the two cries, at the effect volume.
    tools.playAudio(fc->soundNode(), 1, random.rangeInt(0, 1) == 0 ? "enemyHurt" : "selfHurt", false,
                    fc->effectVolume());
    // The creator's kill-heal buff: a share of its base self-esteem back.
    player* creator = fc->creator();
    // A share of the base maximum, not the current one: 0.25 with a base of 200 heals 50.
    if (creator && creator->attr.killHeal > 0.0f)
        creator->changeBlood(BloodChange::Heal,
                             static_cast<int>(creator->attr.killHeal * static_cast<float>(creator->attr.bloodMaxBase)));
    // While others still fight, a hater leaves a neutral character 34 times in 100; the room's
    // last enemy pays the room's likes (and a boss a full heal) as fly-ins, and clears the room.
    const eng::Vec2 where = node()->worldPosition();
    if (fc->anyEnemyAlive()) {
        // 0 to 33 are 34 of the 100 outcomes, so an ordinary enemy has a 34 percent chance of
        // leaving a character while others live.
        if (random.rangeInt(0, 99) <= 33 && !isBoss()) {
            const eng::Node* templ = tools.loadTemplate("npc");
            eng::Node* parent = fc->projectileParent();
            if (templ && parent) {
                eng::Node* made = tools.setAObject(templ, parent, node()->anchoredPosition());
                const int kind = random.rangeInt(0, 99) >= 50 ? npc::kLikes : npc::kSelfEsteem;
                if (auto* character = made->getComponent<npc>()) character->initNpc(kind, fc.get());
                fc->addNpc(made);
            }
        }
    } else {
        const float ratio = creator ? creator->attr.killLikeRatio : 0.0f;
        // A base of 45 to 54 likes raised by the creator's ratio: a ratio of 0.5 and a draw of 5
        // pay 75.
        fc->startFly(where, FlyPay::Likes,
                     static_cast<int>((ratio + 1.0f) * static_cast<float>(45 + random.rangeInt(0, 9))));
        // A boss that falls last also pays what the creator lacks to the maximum, counted after
        // the kill heal above.
        if (isBoss() && creator)
            fc->startFly(where, FlyPay::SelfEsteem, creator->attr.bloodMax - creator->attr.bloodNow);
        fc->endAMission();
    }
    // Gone at the end of the step, with its routines and contacts.
    node()->destroy();
}

void enemy::enemyShotOnce(float time) { startRoutine(volley(eng::Ref<enemy>(this), time)); }

// The Ref is tested after the wait, so a follow-up of an enemy gone meanwhile is dropped. The
// attack is given the enemy as it is then, not as it was when the volley was ordered.
eng::Routine enemy::volley(eng::Ref<enemy> self, float time) {
    if (time > 0.0f) co_await eng::wait(time);
    if (!self) co_return;
    EnemyAttacks::fire(*self);
}

}  // namespace danmu::combat
