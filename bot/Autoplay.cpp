#include "bot/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "arena/build.h"
#include "bot/StateHash.h"
#include "combat/enemy.h"
#include "combat/enemyBullet.h"
#include "combat/player.h"
#include "combat/PlayerInput.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "run/fightControl.h"
#include "title/startControl.h"

namespace danmu {

namespace {

// The finger of taps on a phone (the two sticks take 0 and 1).
constexpr int kTapFinger = 2;
constexpr int kWalkFinger = 0;
constexpr int kAimFinger = 1;
// Steps a panel is given to appear before its buttons are pressed, and between two presses.
constexpr int kSettleSteps = 24;
// How far enemy fire is feared, and how much (pixels at a 720-pixel screen).
constexpr float kFearReach = 170.0f;
// The distance kept from enemies: closer backs off, farther closes in.
constexpr float kNearEnough = 260.0f;
constexpr float kTooFar = 430.0f;
// A walking stick's knob pushed this far (pixels at a 720-pixel screen).
constexpr float kStickPush = 60.0f;
// A right knob this far from its stick's centre aims at the arena's edge (interface units).
constexpr float kAimReach = PlayerInput::kAimReach;

bool visible(const eng::Node* n) { return n && n->activeInHierarchy() && !n->isDestroying(); }

// The node n or one under it.
bool within(const eng::Node* hit, const eng::Node* n) {
    for (const eng::Node* h = hit; h; h = h->parent())
        if (h == n) return true;
    return false;
}

// How much a button is wanted: buff cards first, then events, then dialogs, the panel's own
// button (continue, confirm, back to the title) last; below zero for one never pressed. A bot
// that resigned takes no card and gives a dialog its last answer only (a two-answer dialog's
// left one says yes: to a revive, say).
int want(const eng::Node& n, const fightControl* fc, bool resigned) {
    if (fc && (fc->hud().pauseButtonNode.get() == &n)) return -1;
    const std::string& name = n.name();
    if (resigned && (name.starts_with("buff") || name.starts_with("event") || name == "buttonL")) return -1;
    if (name.starts_with("buff")) return 0;
    if (name.starts_with("event")) return 1;
    if (name.starts_with("button(Clone)")) return 3;
    return 2;
}

}  // namespace

bool Autoplay::wasPressed(const eng::Node* n) const {
    for (const auto& r : pressed_)
        if (r.get() == n) return true;
    return false;
}

Autoplay::Autoplay(bool endless, bool phone, std::function<eng::Node*(float, float)> hit)
    : endless_(endless), phone_(phone), hit_(std::move(hit)) {}

void Autoplay::click(eng::Input& in, eng::Vec2 at) {
    at = {std::round(at.x), std::round(at.y)};
    clickAt_ = at;
    clicking_ = true;
    if (phone_) {
        in.touchBegin(kTapFinger, at);
    } else {
        in.pointerMove(at);
        in.buttonDown(eng::MouseButton::Left);
    }
}

void Autoplay::finishClick(eng::Input& in) {
    clicking_ = false;
    if (phone_) in.touchEnd(kTapFinger, clickAt_);
    else in.buttonUp(eng::MouseButton::Left);
}

void Autoplay::letGo(eng::Input& in) {
    static constexpr eng::Key kWalkKeys[4] = {eng::Key::W, eng::Key::A, eng::Key::S, eng::Key::D};
    for (int i = 0; i < 4; ++i)
        if (walkHeld_[i]) {
            in.keyUp(kWalkKeys[i]);
            walkHeld_[i] = false;
        }
    if (walkFinger_) in.touchEnd(kWalkFinger, in.touch(kWalkFinger) ? in.touch(kWalkFinger)->position : eng::Vec2{});
    if (aimFinger_) in.touchEnd(kAimFinger, in.touch(kAimFinger) ? in.touch(kAimFinger)->position : eng::Vec2{});
    walkFinger_ = aimFinger_ = 0;
    lastAim_ = {-1, -1};
}

bool Autoplay::pressAButton(eng::Scene& scene, const fightControl* fc) {
    std::vector<eng::Button*> buttons;
    scene.root().getComponentsInChildren(buttons);
    eng::Node* best = nullptr;
    int bestWant = 1 << 30;
    bool untried = false;
    for (eng::Button* b : buttons) {
        eng::Node* n = b->node();
        if (!visible(n) || !b->isInteractable()) continue;
        const int w = want(*n, fc, resigned_);
        if (w < 0) continue;
        // Only what the pointer would reach there: a button under a dialog is not pressed.
        const eng::Vec2 at = n->worldCenter();
        if (!within(hit_ ? hit_(at.x, at.y) : n, n)) continue;
        const bool fresh = !wasPressed(n);
        if (fresh && !untried) {
            untried = true;
            best = nullptr;
            bestWant = 1 << 30;
        }
        if (fresh != untried) continue;
        if (w < bestWant) {
            best = n;
            bestWant = w;
        }
    }
    if (!best) return false;
    // Every button has been pressed once: start again (a refused buff may be paid now).
    if (!untried) pressed_.clear();
    pressed_.emplace_back(best);
    if (best->name().starts_with("event")) ++eventsOpened_;
    click(scene.input(), best->worldCenter());
    return true;
}

void Autoplay::act(eng::Scene& scene, const startControl* title) {
    eng::Input& in = scene.input();
    if (clicking_) {
        finishClick(in);
        return;
    }
    if (settle_ > 0) --settle_;
    fightControl* fc = StateHash::runOf(title);
    const bool fighting = fc && fc->isInBattle && fc->playerNow && visible(fc->playerNode.get()) &&
                          fc->playerNow->moveState && scene.clock().timeScale() > 0.0f;
    // A frozen fight (a dialog over it, the pause menu) is answered like any panel.
    if (fighting) {
        pressed_.clear();
        settle_ = kSettleSteps;
        if (resigned_) {
            letGo(in);
            return;
        }
        if (scene.clock().frame() % kThinkEvery == 0) fight(scene, *fc);
        return;
    }
    letGo(in);
    if (settle_ > 0 || !title) return;
    // The title: the mode chooser once it shows, else the start button.
    if (!fc) {
        eng::Node* root = title->node();
        const char* path = endless_ ? "chooseMode/endlessButton" : "chooseMode/stepButton";
        eng::Node* mode = root->find(path);
        eng::Node* start = root->find("startButton");
        eng::Node* target = visible(mode) ? mode : (visible(start) ? start : nullptr);
        // A dialog over the title (a saved run to continue) is answered like any other.
        if (target && within(hit_ ? hit_(target->worldCenter().x, target->worldCenter().y) : target, target)) {
            click(in, target->worldCenter());
            settle_ = kSettleSteps;
            return;
        }
    }
    if (pressAButton(scene, fc)) settle_ = kSettleSteps;
}

void Autoplay::walk(eng::Scene& scene, eng::Vec2 dir) {
    eng::Input& in = scene.input();
    if (!phone_) {
        static constexpr eng::Key kWalkKeys[4] = {eng::Key::W, eng::Key::A, eng::Key::S, eng::Key::D};
        const bool want[4] = {dir.y > 0.38f, dir.x < -0.38f, dir.y<-0.38f, dir.x> 0.38f};
        for (int i = 0; i < 4; ++i) {
            if (want[i] && !walkHeld_[i]) in.keyDown(kWalkKeys[i]);
            if (!want[i] && walkHeld_[i]) in.keyUp(kWalkKeys[i]);
            walkHeld_[i] = want[i];
        }
        return;
    }
    const eng::Vec2 screen = scene.screenSize();
    const eng::Vec2 base{std::round(screen.x * 0.2f), std::round(screen.y * 0.3f)};
    const float push = std::round(kStickPush * scene.canvasScale());
    const eng::Vec2 to{base.x + std::round(dir.x * push), base.y + std::round(dir.y * push)};
    // Down, then moved where it went down (the stick is put there), then pushed.
    if (walkFinger_ < 2) {
        if (walkFinger_ == 0) in.touchBegin(kWalkFinger, base);
        else in.touchMove(kWalkFinger, base);
        ++walkFinger_;
        return;
    }
    in.touchMove(kWalkFinger, to);
}

void Autoplay::aim(eng::Scene& scene, fightControl& fc, eng::Vec2 at) {
    eng::Input& in = scene.input();
    at = {std::round(at.x), std::round(at.y)};
    if (!phone_) {
        if (!(at == lastAim_)) in.pointerMove(at);
        lastAim_ = at;
        return;
    }
    const eng::Vec2 screen = scene.screenSize();
    const eng::Vec2 base{std::round(screen.x * 0.8f), std::round(screen.y * 0.3f)};
    if (aimFinger_ < 2) {
        if (aimFinger_ == 0) in.touchBegin(kAimFinger, base);
        else in.touchMove(kAimFinger, base);
        ++aimFinger_;
        lastAim_ = base;
        return;
    }
    // The knob's offset from its centre spans the arena from its middle to its edge.
    const eng::Node* arena = fc.battleBackNode.get();
    if (!arena) return;
    const float scale = scene.canvasScale();
    const eng::Vec2 half = arena->size() * (0.5f * scale);
    const eng::Vec2 rel = at - arena->worldCenter();
    const eng::Vec2 knob{std::clamp(rel.x / half.x, -1.0f, 1.0f) * kAimReach * scale,
                         std::clamp(rel.y / half.y, -1.0f, 1.0f) * kAimReach * scale};
    const eng::Vec2 to{std::round(base.x + knob.x), std::round(base.y + knob.y)};
    if (!(to == lastAim_)) in.touchMove(kAimFinger, to);
    lastAim_ = to;
}

void Autoplay::fight(eng::Scene& scene, fightControl& fc) {
    const float scale = scene.canvasScale();
    const eng::Vec2 me = fc.playerNode->worldPosition();
    // The nearest enemy on screen.
    const eng::Node* target = nullptr;
    float nearest = 1e30f;
    std::vector<eng::Vec2> foes;
    for (const auto& e : fc.enemyGroupNow) {
        if (!e || !visible(e->node()) || e->attr.bloodNow <= 0) continue;
        const eng::Vec2 at = e->node()->worldPosition();
        foes.push_back(at);
        const float d = (at - me).length();
        if (d < nearest) {
            nearest = d;
            target = e->node();
        }
    }
    eng::Vec2 push{0, 0};
    // Away from enemy fire, the closer the harder; a shot coming this way counts more.
    if (fc.bulletNode) {
        std::vector<combat::enemyBullet*> shots;
        fc.bulletNode->getComponentsInChildren(shots);
        const float reach = kFearReach * scale;
        for (combat::enemyBullet* s : shots) {
            if (!visible(s->node())) continue;
            const eng::Vec2 away = me - s->node()->worldPosition();
            const float d = away.length();
            if (d >= reach || d < 1e-3f) continue;
            const float w = (reach - d) / reach;
            push = push + away * (w * w * 3.0f / d);
        }
    }
    // Away from buildings and zones, which block the way or hurt.
    if (fc.buildMother) {
        std::vector<arena::build*> builds;
        fc.buildMother->getComponentsInChildren(builds);
        for (arena::build* b : builds) {
            if (!visible(b->node())) continue;
            const eng::Node* n = b->node();
            const float r = std::max(n->size().x, n->size().y) * 0.5f * scale + 50.0f * scale;
            const eng::Vec2 away = me - n->worldCenter();
            const float d = away.length();
            if (d >= r || d < 1e-3f) continue;
            push = push + away * (1.5f * (r - d) / r / d);
        }
    }
    // A fighting distance from the nearest enemy, and away from any that come too close.
    for (const eng::Vec2& at : foes) {
        const eng::Vec2 away = me - at;
        const float d = away.length();
        if (d < kNearEnough * scale && d > 1e-3f) push = push + away * (0.8f / d);
    }
    if (target && nearest > kTooFar * scale) push = push + (target->worldPosition() - me) * (0.6f / nearest);
    // Off the arena's edges.
    if (const eng::Node* arena = fc.battleBackNode.get()) {
        const eng::Vec2 c = arena->worldCenter();
        const eng::Vec2 half = arena->size() * (0.5f * scale);
        const float margin = 110.0f * scale;
        if (me.x < c.x - half.x + margin) push.x += 1.2f;
        if (me.x > c.x + half.x - margin) push.x -= 1.2f;
        if (me.y < c.y - half.y + margin) push.y += 1.2f;
        if (me.y > c.y + half.y - margin) push.y -= 1.2f;
    }
    const eng::Vec2 dir = push.length() > 0.15f ? push.normalized() : eng::Vec2{0, 0};
    walk(scene, dir);
    if (target) aim(scene, fc, target->worldPosition());
}

}  // namespace danmu
