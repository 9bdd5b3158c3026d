#include "combat/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "combat/BloodTipRecycler.h"
#include "combat/bullet.h"
#include "combat/DanmuRecycler.h"
#include "combat/PlayerInput.h"
#include "combat/TimedStates.h"
#include "engine/core/Angles.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "ui/Tools.h"

namespace danmu {

namespace {

// The damage tint of the figure.
constexpr eng::Color kHurtTint{0.7f, 0.7f, 0.7f, 1.0f};

eng::Node* requiredChild(eng::Node& parent, const char* path) {
    eng::Node* n = parent.find(path);
    if (!n) throw std::runtime_error("the template \"player\" has no \"" + std::string(path) + "\"");
    return n;
}

// Walking frames per second, and how many there are.
constexpr float kWalkFps = 8.0f;
constexpr int kWalkFrames = 4;

}  // namespace

void player::fields(eng::FieldVisitor& v) {
    v.field("id", id);
    v.field("type", type);
    v.field("playerName", playerName);
    v.field("des", des);
    if (v.beginGroup("attr")) {
        struct Forward {
            eng::FieldVisitor& v;
            void operator()(const char* name, int& value) { v.field(name, value); }
            void operator()(const char* name, float& value) { v.field(name, value); }
        } forward{v};
        attr.visit(forward);
        v.endGroup();
    }
    v.field("fc", fc);
    v.field("pe", pe);
    v.field("playerNode", playerNode);
    v.field("ignoreNode", ignoreNode);
    v.field("weaponNode", weaponNode);
    v.field("line", line);
    v.field("cdBar", cdBar);
    v.field("walkAudio", walkAudio);
    v.field("moveState", moveState);
    v.field("moveSpeedTrueX", moveSpeedTrueX);
    v.field("moveSpeedTrueY", moveSpeedTrueY);
    v.field("trueMoveSpeed", trueMoveSpeed);
    v.field("touchVx", touchVx);
    v.field("touchVy", touchVy);
    v.field("jiaoxieState", jiaoxieState);
    v.field("angel", angel);
    v.field("pointLeft", pointLeft);
    v.field("pointRight", pointRight);
    v.field("pointLeftState", pointLeftState);
    v.field("pointRightState", pointRightState);
    v.field("touchleft0", touchleft[0]);
    v.field("touchleft1", touchleft[1]);
    v.field("contentPosition", contentPosition);
    v.field("buildFireState", buildFireState);
    v.field("buildIceState", buildIceState);
    v.field("buildJiaoxieState", buildJiaoxieState);
    v.field("schBuildFire", schBuildFire);
    v.field("shotPos", shotPos);
    v.field("schJiansu", schJiansu);
    v.field("schJiaoxie", schJiaoxie);
    v.field("sch", sch);
    v.field("walk", walk);
}

float player::sfxVolume() const { return fc ? fc->effectVolume() : 1.0f; }

void player::initPlayer(CombatRun* f, const std::vector<int>& baseNum) {
    if (!f) throw std::invalid_argument("initPlayer: no run controller");
    const int attack = baseNum.size() > 0 ? baseNum[0] : 0;
    const int esteem = baseNum.size() > 1 ? baseNum[1] : 0;
    // Attack and self-esteem with the keycap bonuses.
    attr.damage = attack + 10;
    attr.damageBase = attr.damage;
    attr.bloodMax = esteem + 100;
    attr.bloodMaxBase = attr.bloodMax;
    // It walks at its own speed until a slow changes that, starts at full self-esteem, and
    // belongs to this run.
    trueMoveSpeed = attr.moveSpeed;
    attr.bloodNow = attr.bloodMax;
    fc = f;
    // The run's likes and self-esteem displays.
    f->showDisplays();
    showBlood();
    // The parts of the figure.
    eng::Node& self = *node();
    playerNode = requiredChild(self, "player");
    ignoreNode = requiredChild(self, "ignore");
    eng::Node* cd = requiredChild(self, "cdBar/cdNow");
    cdBar = cd->getComponent<eng::Image>();
    if (!cdBar) throw std::runtime_error("the template \"player\" has no picture on \"cdBar/cdNow\"");
    weaponNode = requiredChild(*playerNode, "weapon");
    line = requiredChild(self, "xuxian");
    line->setActive(true);
    weaponNode->setActive(true);
    // Projectiles, zones and pickups know the creator by this tag.
    self.setTag("player");
    // pe 0 is the creator's side of a combatant.
    pe = 0;
    // Footsteps, silent while standing.
    walkAudio = f->services().playAudio(&self, 1, "walk", true, sfxVolume());
    walkAudio->setVolume(0.0f);
}

void player::changeBlood(BloodChange changeType, int num) {
    switch (changeType) {
        case BloodChange::Damage: {
            if (attr.ignoreNum > 0 && node()->activeInHierarchy()) {
                // A shield takes the whole hit.
                changeIgnore(ShieldChange::Remove, 1);
                fc->services().playAudio(node(), 1, "lostProtect", false, sfxVolume());
            } else {
                attr.bloodNow -= num;
                if (attr.bloodNow <= 0) bloodEmpty();
                else if (fc->inBattle()) startRoutine(back(eng::Ref<player>(this)));
                showBloodTip("-" + std::to_string(num));
                fc->services().playAudio(fc->soundNode(), 1, "damage", false, sfxVolume());
                if (playerNode)
                    if (auto* picture = playerNode->getComponent<eng::Image>()) picture->setColor(kHurtTint);
            }
            // An enemy, shielded or not, may be killed at once by the creator's instant-kill chance.
            if (pe != 0) instantKillRoll();
            break;
        }
        case BloodChange::Heal:
            attr.bloodNow += num;
            if (attr.bloodNow > attr.bloodMax) attr.bloodNow = attr.bloodMax;
            showBloodTip("+" + std::to_string(num));
            fc->services().playAudio(fc->soundNode(), 1, "heal", false, sfxVolume());
            break;
        case BloodChange::RaiseMax:
            attr.bloodMax += num;
            attr.bloodNow += num;
            fc->services().playAudio(fc->soundNode(), 1, "heal", false, sfxVolume());
            break;
        case BloodChange::LowerMax:
            attr.bloodMax -= num;
            if (attr.bloodNow > attr.bloodMax) attr.bloodNow = attr.bloodMax;
            if (attr.bloodNow <= 0) bloodEmpty();
            break;
        default: break;
    }
    commonTail();
}

void player::bloodEmpty() { died(); }

void player::died() {
    if (pe == 0 && fc) fc->creatorDied();
}

void player::instantKillRoll() {
    const player* creator = fc ? fc->creator() : nullptr;
    if (!creator) return;
    if (scene()->random().rangeInt(0, 99) < creator->attr.suddenSkillRatio) {
        showBloodTip("秒了！");
        died();
    }
}

void player::commonTail() {
    attr.hurtSRatio = static_cast<float>(attr.bloodMax - attr.bloodNow) / static_cast<float>(attr.bloodMax) * 100.0f *
                      attr.shotSpeedHurt;
    showOwnBlood();
}

void player::showOwnBlood() {
    if (pe == 0) showBlood();
}

void player::showBlood() {
    if (fc) fc->showSelfEsteem(attr.bloodNow, attr.bloodMax);
}

void player::showBloodTip(std::string n) {
    if (attr.bloodNow <= 0 || !fc || !fc->inBattle()) return;
    const eng::Node* templ = fc->selfEsteemTipTemplate();
    if (!templ) throw std::runtime_error("showBloodTip: the run has no template \"bloodTip\"");
    eng::Node* tip = fc->spareTips().take(*templ, *node(), {0.0f, 90.0f});
    eng::Text* label = tip->getComponentInChildren<eng::Text>();
    if (!label) throw std::runtime_error("the template \"bloodTip\" has no text label");
    label->setText(std::move(n));
    eng::TweenManager& tweens = scene()->tweens();
    tweens.fadeAlpha(*label, 0.0f, 1.0f);
    tweens.moveLocal(*tip, {0.0f, 150.0f}, 1.0f);
    startRoutine(tipLife(eng::Ref<player>(this), eng::Ref<eng::Node>(tip)));
}

void player::changeIgnore(ShieldChange changeType, int num) {
    if (changeType != ShieldChange::Remove) attr.ignoreNum += num;
    else attr.ignoreNum -= num;
    if (!ignoreNode) return;
    if (attr.ignoreNum <= 0) {
        ignoreNode->setActive(false);
        return;
    }
    ignoreNode->setActive(true);
    if (eng::Text* text = ignoreNode->getComponentInChildren<eng::Text>())
        text->setText(std::to_string(attr.ignoreNum));
}

void player::getEffect(HitEffect effectType, float time) {
    if (effectType == HitEffect::Mute) {
        schJiaoxie += time;
        if (fc)
            if (eng::Node* marker = fc->controls().aimMarker) marker->setActive(false);
        if (line) line->setActive(false);
        showBloodTip("被禁言");
    } else if (effectType == HitEffect::Slow) {
        schJiansu += time;
        showBloodTip("被减速");
    }
}

float player::knockback(const eng::Scene& scene, int push) {
    const int h = static_cast<int>(scene.screenSize().y);
    return static_cast<float>(h * push / 720);
}

void player::backTouch(float time) { backTouchRoutine = startRoutine(bt(eng::Ref<player>(this), time)); }

eng::Routine player::back(eng::Ref<player> self) {
    co_await eng::wait(0.05);
    if (!self || !self->playerNode) co_return;
    if (auto* picture = self->playerNode->getComponent<eng::Image>()) picture->setColor(eng::Color::white());
}

eng::Routine player::tipLife(eng::Ref<player> self, eng::Ref<eng::Node> tip) {
    co_await eng::wait(1.0);
    eng::Node* t = tip.get();
    if (!t) co_return;
    if (self && self->fc) self->fc->spareTips().giveBack(*t);
    else t->destroy();
}

eng::Routine player::bt(eng::Ref<player> self, float time) {
    co_await eng::wait(time);
    if (!self) co_return;
    self->touchVx = 0.0f;
    self->touchVy = 0.0f;
}

// ---- Steering, aiming and the effect countdowns ----

void player::update(float dt) {
    if (pe != 0) return;  // enemies steer themselves
    if (moveState && fc) {
        // A frozen game (pause, revive offer, advert, tutorial) neither steers nor aims: the
        // creator stands, the sticks let go, and nothing counts down.
        if (dt > 0.0f) steer(dt);
        else PlayerInput::releaseSticks(*this, fc->controls());
    }
    animateWalk(dt);
}

void player::steer(float dt) {
    const BattleControls screen = fc->controls();
    // Steering and aiming input.
    const eng::Input& in = scene()->input();
    if (eng::Platform::isDesktopIn(scene())) PlayerInput::desktop(*this, in, screen);
    else PlayerInput::phone(*this, in, screen, scene()->screenSize().x);
    // The marker, the aiming angle, the weapon and the line.
    aim(screen);
    // The body moves at the steering speed scaled to the screen, plus any knockback.
    if (auto* body = node()->getComponent<eng::Rigidbody>()) {
        const float k = scene()->canvasScale();
        body->setVelocity({touchVx + moveSpeedTrueX * k, touchVy + moveSpeedTrueY * k});
    }
    // The volley timer and the reload bar.
    volleyTimer(dt);
    // The slow, mute and fire countdowns, which set the walking speed for the next step.
    TimedStates::countDown(*this, dt, screen);
}

void player::awake() {
    // A copy of a live combatant keeps the size its original was made with.
    if (bodySize_ != eng::Vec2{}) return;
    if (auto* body = node()->getComponent<eng::Collider>()) bodySize_ = body->size();
}

void player::showScale() {
    if (playerNode) playerNode->setScale({attr.scale, attr.scale});
    resizeBody(attr.scale);
}

void player::resizeBody(float s) {
    if (auto* body = node()->getComponent<eng::Collider>()) body->setSize(bodySize_ * s);
}

void player::standStill() {
    walk = false;
    if (walkAudio) walkAudio->setVolume(0.0f);
    moveSpeedTrueX = 0.0f;
    moveSpeedTrueY = 0.0f;
}

void player::walkOn() {
    walk = true;
    if (walkAudio) walkAudio->setVolume(sfxVolume());
}

void player::turnFigure(bool left) {
    if (playerNode) playerNode->setFacingLeft(left);
}

void player::aim(const BattleControls& screen) {
    // The aiming point stays inside the arena.
    if (screen.arena) {
        const eng::Vec2 arena = screen.arena->size();
        shotPos.x = std::clamp(shotPos.x, -arena.x / 2.0f, arena.x / 2.0f);
        shotPos.y = std::clamp(shotPos.y, -arena.y / 2.0f, arena.y / 2.0f);
    }
    if (!screen.aimMarker) return;
    // The marker shows the aiming point; the aim is the angle from the creator to it on screen.
    screen.aimMarker->setAnchoredPosition(shotPos);
    const eng::Vec2 d = screen.aimMarker->worldPosition() - node()->worldPosition();
    angel = std::atan2(d.y, d.x) * eng::kDegreesPerRadian;
    // The line turns with the aim; the weapon points at it on screen whichever way the
    // figure faces (a mirrored figure turns its weapon the other way round).
    if (line) line->setRotation(angel);
    if (weaponNode) {
        const bool mirrored = playerNode && playerNode->facingLeft();
        weaponNode->setRotation(mirrored ? 180.0f - angel : angel);
    }
}

float player::weaponAngle() const {
    if (!weaponNode) return 0.0f;
    const eng::Vec2 d = weaponNode->localToWorld({1.0f, 0.0f}) - weaponNode->localToWorld({0.0f, 0.0f});
    return eng::normalizedDegrees(std::atan2(d.y, d.x) * eng::kDegreesPerRadian);
}

void player::animateWalk(float dt) {
    if (!playerNode) return;
    auto* figure = playerNode->getComponent<eng::Image>();
    if (!figure) return;
    const std::string& current = figure->spriteName();
    const size_t colon = current.rfind(':');
    if (colon == std::string::npos) return;
    // The frame's name: "idle", or "walk0" to "walk3" by the walking clock.
    char frame[8] = "idle";
    if (walk) {
        walkClock_ += dt;
        std::snprintf(frame, sizeof frame, "walk%d", static_cast<int>(walkClock_ * kWalkFps) % kWalkFrames);
    } else {
        walkClock_ = 0.0f;
    }
    if (current.compare(colon + 1, std::string::npos, frame) != 0) {
        // Built in a buffer the figure keeps, so changing frames allocates nothing once warm.
        frameName_.assign(current, 0, colon + 1);
        frameName_ += frame;
        figure->setSpriteName(frameName_);
    }
}

// ---- Shooting ----

float player::shotPeriod() const { return VolleyPlan::period(attr, fc && fc->inBossRoom()); }

void player::volleyTimer(float dt) {
    const float period = shotPeriod();
    if (sch >= period) {
        sch = 0.0f;
        // A volley that falls due while muted is lost.
        if (!jiaoxieState && !buildJiaoxieState) {
            playerShotOnce(0.0f);
            eng::Random& random = scene()->random();
            for (int i = 1; i <= attr.comboNum; ++i)
                if (random.rangeInt(0, 99) < 15) playerShotOnce(static_cast<float>(i) * 0.1f);
        }
    }
    sch += dt;
    if (cdBar) cdBar->setFillAmount(sch / period);
}

void player::playerShotOnce(float time) { startRoutine(shotOnceRoutine(eng::Ref<player>(this), time)); }

void player::shotDanmu(int wordNumber, float angle, float t, float pos) {
    startRoutine(danmuRoutine(eng::Ref<player>(this), DanmuShot{wordNumber, angle, t, pos}));
}

void player::volleyPlan(float a, int j, std::vector<DanmuShot>& plan) const { VolleyPlan::plan(attr, a, j, plan); }

void player::fireVolley(int j) {
    if (!fc) return;
    fc->services().playAudio(fc->soundNode(), 1, "longDanmu", false, sfxVolume());
    volleyPlan(weaponAngle(), j, plan_);
    // Danmu fired at once run to their first wait inside shotDanmu and plan no volley, so
    // the plan stays as it is while it is walked.
    for (const DanmuShot& shot : plan_) shotDanmu(shot.wordNum, shot.angle, shot.t, shot.pos);
}

eng::Routine player::shotOnceRoutine(eng::Ref<player> self, float time) {
    if (time > 0.0f) co_await eng::wait(time);
    if (!self || !self->fc) co_return;
    player& p = *self;
    // Each parallel chance adds a danmu one time in four.
    eng::Random& random = p.scene()->random();
    int j = 1;
    for (int k = 0; k < p.attr.plusNum; ++k)
        if (random.rangeInt(0, 99) < 25) ++j;
    p.fireVolley(j);
}

eng::Routine player::danmuRoutine(eng::Ref<player> self, DanmuShot shot) {
    if (shot.t > 0.0f) co_await eng::wait(shot.t);
    if (!self || !self->fc) co_return;
    player& p = *self;
    // A slot that was not built or is empty, or a negative length, fires nothing.
    eng::Ref<combat::bullet> danmu;
    try {
        const auto& pools = p.fc->danmuPools();
        eng::Node* parent = p.fc->projectileParent();
        const int m = std::min(shot.wordNum, combat::bullet::kMaxPooledLength - 1);
        if (m < 0 || static_cast<size_t>(m) >= pools.size()) co_return;
        const auto& slot = pools[static_cast<size_t>(m)];
        if (slot.empty() || !parent) co_return;
        const eng::Node* prepared =
            slot[static_cast<size_t>(p.scene()->random().below(static_cast<int>(slot.size())))].get();
        if (!prepared) co_return;
        const auto* source = prepared->getComponent<combat::bullet>();
        if (!source) co_return;
        // A danmu whose time is up becomes the copy when there is one of this length.
        danmu = p.fc->spareDanmu().copyOf(*source, *parent);
        if (!danmu) co_return;
        danmu->useBullet(&p, shot.angle, shot.wordNum - m, shot.pos);
    } catch (const std::exception&) {
        // A copy that could not be fired does not stay behind, hidden, in the arena.
        if (danmu) danmu->node()->destroy();
    }
}

}  // namespace danmu
