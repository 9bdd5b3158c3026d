#include "combat/PlayerInput.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "combat/CombatRun.h"
#include "combat/player.h"
#include "data/KeyBindings.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

namespace danmu {

namespace {

// A stick closer than this to its centre (interface units) steers nothing.
constexpr float kStickDeadZone = 10.0f;
// Half the width of the band in the middle of the screen that places no stick, in pixels.
constexpr float kStickBand = 100.0f;
// A pad's right stick puts the aiming point this far from the creator (interface units).
constexpr float kPadAimDistance = 220.0f;
// Each diagonal component is the walking speed divided by this.
constexpr float kDiagonal = 1.414f;

constexpr int kWalkStick = 0;
constexpr int kAimStick = 1;

float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// One of the two touch sticks: where it was put down and whether it is held.
struct Stick {
    eng::Node* base;
    eng::Node* knob;
    eng::Vec2& point;
    bool& held;

    // Put the stick down under the finger.
    void place(eng::Vec2 at) {
        point = at;
        if (base) {
            base->setWorldPosition(at);
            base->setActive(true);
        }
        held = true;
    }
    // The knob follows the finger; returns its offset from the stick's centre (interface units),
    // or last when the stick has no knob.
    eng::Vec2 follow(eng::Vec2 at, eng::Vec2 last) const {
        if (!knob) return last;
        knob->setWorldPosition(at);
        return knob->anchoredPosition();
    }
    void release() {
        if (base) base->setActive(false);
        held = false;
    }
};

Stick stick(player& p, const BattleControls& screen, int which) {
    return which == kWalkStick ? Stick{screen.stick[0], screen.knob[0], p.pointLeft, p.pointLeftState}
                               : Stick{screen.stick[1], screen.knob[1], p.pointRight, p.pointRightState};
}

// Walk at full speed the way a stick points (outside its dead zone).
void walkTowards(player& p, eng::Vec2 offset) {
    const float angle = std::atan2(offset.y, offset.x);
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    p.turnFigure(!(angle >= -quarter && angle < quarter));
    p.walkOn();
    p.moveSpeedTrueX = p.trueMoveSpeed * std::cos(angle);
    p.moveSpeedTrueY = p.trueMoveSpeed * std::sin(angle);
}

// Aim where the right knob points: its reach spans the arena from the centre to the edge.
void aimTowards(player& p, eng::Vec2 offset, const BattleControls& screen) {
    const eng::Vec2 arena = screen.arena ? screen.arena->size() : eng::Vec2{};
    p.shotPos = {offset.x / PlayerInput::kAimReach * arena.x * 0.5f,
                 offset.y / PlayerInput::kAimReach * arena.y * 0.5f};
}

// A point on screen as an aiming point: its place in the arena, in interface units (the marker's
// anchored position there). Nothing without a marker in the arena.
std::optional<eng::Vec2> aimingPoint(const BattleControls& screen, eng::Vec2 world) {
    if (!screen.aimMarker || !screen.aimMarker->parent()) return std::nullopt;
    const eng::Node& marker = *screen.aimMarker;
    const eng::Vec2 anchorReference = marker.localPosition() - marker.anchoredPosition();
    return marker.parent()->worldToLocal(world) - anchorReference;
}

}  // namespace

void PlayerInput::desktop(player& p, const eng::Input& in, const BattleControls& screen) {
    const eng::Vec2 walkStick = in.pads().stick(eng::PadStick::Left);
    // The keys the player bound (the defaults where the title set none).
    const KeyBindings* bound = p.scene() ? p.scene()->service<KeyBindings>() : nullptr;
    const KeyBindings keys = bound ? *bound : KeyBindings{};
    using Action = KeyBindings::Action;
    const bool d = in.held(keys.key(Action::Right)), a = in.held(keys.key(Action::Left));
    const bool w = in.held(keys.key(Action::Up)), s = in.held(keys.key(Action::Down));
    if (d || a || w || s) {
        // D wins over A, W over S.
        if (d) {
            p.moveSpeedTrueX = p.trueMoveSpeed;
            p.turnFigure(false);
        } else if (a) {
            p.moveSpeedTrueX = -p.trueMoveSpeed;
            p.turnFigure(true);
        } else {
            p.moveSpeedTrueX = 0.0f;
        }
        p.moveSpeedTrueY = w ? p.trueMoveSpeed : (s ? -p.trueMoveSpeed : 0.0f);
        if ((d || a) && (w || s)) {
            p.moveSpeedTrueX = sign(p.moveSpeedTrueX) * p.trueMoveSpeed / kDiagonal;
            p.moveSpeedTrueY = sign(p.moveSpeedTrueY) * p.trueMoveSpeed / kDiagonal;
        }
        p.walkOn();
    } else if (walkStick.length() > 0.0f) {
        // The keys win over a pad's left stick; past its dead zone the stick walks.
        walkTowards(p, walkStick);
    } else {
        p.standStill();
    }
    // A pad's right stick aims in its direction, a comfortable distance from the creator; let
    // go, the aim stays until the stick or the pointer moves. Without a pad the pointer aims.
    const eng::Vec2 aimStick = in.pads().stick(eng::PadStick::Right);
    std::optional<eng::Vec2> aim;
    if (aimStick.length() > 0.0f) {
        if (auto from = aimingPoint(screen, p.node()->worldPosition()))
            aim = *from + aimStick.normalized() * kPadAimDistance;
    } else if (!in.pads().connected() || in.pointerMoved()) {
        aim = aimingPoint(screen, in.pointer());
    }
    if (aim) p.shotPos = *aim;
}

void PlayerInput::phone(player& p, const eng::Input& in, const BattleControls& screen, float screenWidth) {
    const std::vector<eng::Touch>& touches = in.touches();
    if (touches.empty()) return;  // steering and aiming keep their last values
    const float half = std::floor(screenWidth / 2.0f);
    const float leftEdge = half - kStickBand;
    const float rightEdge = half + kStickBand;
    // Only two fingers are recorded; a third and further ones are ignored.
    const size_t count = std::min<size_t>(touches.size(), p.touchleft.size());
    for (size_t i = 0; i < count; ++i) {
        const eng::Touch& t = touches[i];
        const float x = t.position.x;
        if (t.phase == eng::TouchPhase::Moved) {
            // Put a stick down where a finger moves in its half.
            if (x < leftEdge) {
                if (!p.pointLeftState) {
                    stick(p, screen, kWalkStick).place(t.position);
                    p.touchleft[i] = true;
                }
            } else if (x > rightEdge && !p.pointRightState) {
                stick(p, screen, kAimStick).place(t.position);
                p.touchleft[i] = false;
            }
            // The knob follows the finger: the left one walks, the right one aims.
            const int which = p.touchleft[i] ? kWalkStick : kAimStick;
            p.contentPosition = stick(p, screen, which).follow(t.position, p.contentPosition);
            if (which == kWalkStick) {
                if (p.contentPosition.length() <= kStickDeadZone) p.standStill();
                else walkTowards(p, p.contentPosition);
            } else aimTowards(p, p.contentPosition, screen);
            // A finger leaving its half lets go of both sticks.
            if ((p.touchleft[i] && x > leftEdge) || (!p.touchleft[i] && x < rightEdge)) releaseSticks(p, screen);
        } else if (t.phase == eng::TouchPhase::Ended) {
            if (p.touchleft[i]) {
                stick(p, screen, kWalkStick).release();
                p.standStill();
            } else {
                stick(p, screen, kAimStick).release();
            }
            // The finger left becomes touch 0 next frame.
            if (i == 0 && touches.size() > 1) p.touchleft[0] = p.touchleft[1];
        }
    }
}

void PlayerInput::releaseSticks(player& p, const BattleControls& screen) {
    stick(p, screen, kWalkStick).release();
    p.standStill();
    stick(p, screen, kAimStick).release();
}

}  // namespace danmu
