#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Vec2.h"

namespace eng {

// A pad's buttons, laid out as SDL's game-controller layer names them (the bottom face button
// is A whatever the maker prints on it).
enum class PadButton : int {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

// One axis of a pad's two sticks, from -1 to 1, x to the right and y up.
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, Count };

// The two sticks.
enum class PadStick : int { Left, Right };

// "a", "start", "dpup", "leftshoulder" ... as SDL's mapping strings name them
// (case-insensitive); nothing for an unknown name.
std::optional<PadButton> padButtonFromName(std::string_view name);

// The pads plugged in, by the id their device gives them, as the game reads them during a step.
// Every pad steers the same game: a button is held when any pad holds it, and a stick reads as
// the pad whose stick is pushed furthest. Sticks read through a dead zone, so a worn stick
// resting a little off its centre reads as still; past it the reading grows from 0 to 1 again.
// At most kMaxPads are held; further plugs are ignored. Feeding a pad that is not plugged in
// does nothing.
class Gamepads {
public:
    static constexpr size_t kMaxPads = 8;
    // A stick pushed less than this far from its centre (of 1) reads as still.
    static constexpr float kDeadZone = 0.24f;

    // Feeding. plug and unplug answer whether anything changed.
    bool plug(int id);
    bool unplug(int id);
    void axis(int id, PadAxis axis, float value);
    void buttonDown(int id, PadButton button);
    void buttonUp(int id, PadButton button);

    // Reading.
    bool connected() const { return !pads_.empty(); }
    size_t count() const { return pads_.size(); }
    bool plugged(int id) const;
    // Where a stick points past its dead zone: length 0 (still) to 1 (pushed to its rim).
    Vec2 stick(PadStick which) const;
    bool held(PadButton button) const;
    bool pressed(PadButton button) const;
    // A pad was pulled out this step.
    bool lost() const { return lost_; }

    // A raw stick position read through the dead zone.
    static Vec2 deadZoned(Vec2 raw);

    // Let go of every button and stick (focus lost); the pads stay plugged in.
    void releaseAll();
    // The end of a step: "pressed" and "lost" hold for one step.
    void endStep();

private:
    struct Pad {
        int id = 0;
        std::array<float, static_cast<size_t>(PadAxis::Count)> axes{};
        std::array<bool, static_cast<size_t>(PadButton::Count)> held{};
        std::array<bool, static_cast<size_t>(PadButton::Count)> pressed{};
    };
    Pad* find(int id);
    const Pad* find(int id) const;

    std::vector<Pad> pads_;
    bool lost_ = false;
};

}  // namespace eng
