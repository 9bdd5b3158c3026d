/*
 * Keeps the latest state of each plugged-in pad and answers for all of them together. Events come
 * in by pad id, find picks that pad's record, and events for an unknown id are dropped. The button
 * and stick readers name no pad: they combine the records. Presses and the lost flag gather during
 * a step until endStep clears them, so endStep has to come after the step's readers, while held
 * buttons and axes last until a new event, releaseAll or unplug.
 */
#include "engine/input/Gamepads.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace eng {

namespace {

// Indexed by PadButton's value, and padButtonFromName casts the index back, so the order has to
// follow the enum.
constexpr std::array<std::string_view, static_cast<size_t>(PadButton::Count)> kButtonNames = {"a",
                                                                                              "b",
                                                                                              "x",
                                                                                              "y",
                                                                                              "back",
                                                                                              "guide",
                                                                                              "start",
                                                                                              "leftstick",
                                                                                              "rightstick",
                                                                                              "leftshoulder",
                                                                                              "rightshoulder",
                                                                                              "dpup",
                                                                                              "dpdown",
                                                                                              "dpleft",
                                                                                              "dpright"};

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, and a plain char can be
               // negative, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

size_t at(PadButton b) { return static_cast<size_t>(b); }

}  // namespace

std::optional<PadButton> padButtonFromName(std::string_view name) {
    for (size_t i = 0; i < kButtonNames.size(); ++i)
        if (sameName(kButtonNames[i], name)) return static_cast<PadButton>(i);
    return std::nullopt;
}

Gamepads::Pad* Gamepads::find(int id) {
    for (Pad& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

const Gamepads::Pad* Gamepads::find(int id) const {
    for (const Pad& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

bool Gamepads::plugged(int id) const { return find(id) != nullptr; }

bool Gamepads::plug(int id) {
    // Refusing an id that is already in keeps ids unique, so find's first match is the only one.
    if (find(id) || pads_.size() >= kMaxPads) return false;
    pads_.push_back(Pad{id, {}, {}, {}});
    return true;
}

bool Gamepads::unplug(int id) {
    // The pad's held buttons and axes go with its record, so the readers stop seeing them at once.
    if (std::erase_if(pads_, [id](const Pad& p) { return p.id == id; }) == 0) return false;
    lost_ = true;
    return true;
}

void Gamepads::axis(int id, PadAxis which, float value) {
    Pad* p = find(id);
    // Count would index past the array. NaN has to be stopped here because clamp lets it through;
    // the axis then keeps its last value.
    if (!p || which == PadAxis::Count || !std::isfinite(value)) return;
    p->axes[static_cast<size_t>(which)] = std::clamp(value, -1.0f, 1.0f);
}

void Gamepads::buttonDown(int id, PadButton button) {
    Pad* p = find(id);
    if (!p || button == PadButton::Count) return;
    // Only the change from up to down is a press, so a repeated down adds none. buttonUp leaves
    // this flag alone: a tap that begins and ends within one step still reads as pressed.
    if (!p->held[at(button)]) p->pressed[at(button)] = true;
    p->held[at(button)] = true;
}

void Gamepads::buttonUp(int id, PadButton button) {
    Pad* p = find(id);
    if (!p || button == PadButton::Count) return;
    p->held[at(button)] = false;
}

Vec2 Gamepads::deadZoned(Vec2 raw) {
    const float length = raw.length();
    // Written as a negated comparison so that a NaN length also reads as still.
    if (!(length > kDeadZone)) return {};
    // Past the dead zone the reading starts again from 0, so the walk starts gently.
    const float scaled = std::min(1.0f, (length - kDeadZone) / (1.0f - kDeadZone));
    // Keeps the direction and replaces the length: (0.62, 0) gives (0.62 - 0.24) / 0.76 = 0.5, so
    // (0.5, 0). A corner reading of (1, 1), 1.41 long, is capped at length 1.
    return raw * (scaled / length);
}

Vec2 Gamepads::stick(PadStick which) const {
    const size_t x =
        which == PadStick::Left ? static_cast<size_t>(PadAxis::LeftX) : static_cast<size_t>(PadAxis::RightX);
    Vec2 best;
    for (const Pad& p : pads_) {
        // x + 1 is the same stick's y, which relies on PadAxis listing each Y right after its X.
        const Vec2 v = deadZoned({p.axes[x], p.axes[x + 1]});
        // On a tie the pad plugged in earlier wins; with no pads the result is zero.
        if (v.length() > best.length()) best = v;
    }
    return best;
}

bool Gamepads::held(PadButton button) const {
    if (button == PadButton::Count) return false;
    return std::any_of(pads_.begin(), pads_.end(), [button](const Pad& p) { return p.held[at(button)]; });
}

bool Gamepads::pressed(PadButton button) const {
    if (button == PadButton::Count) return false;
    return std::any_of(pads_.begin(), pads_.end(), [button](const Pad& p) { return p.pressed[at(button)]; });
}

// Leaves the pressed flags, so a press made earlier in this step can still be read until endStep.
void Gamepads::releaseAll() {
    for (Pad& p : pads_) {
        p.axes = {};
        p.held = {};
    }
}

void Gamepads::endStep() {
    for (Pad& p : pads_) p.pressed = {};
    lost_ = false;
}

}  // namespace eng
