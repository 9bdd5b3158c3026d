#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

namespace eng {
class Input;
class Node;
class Scene;
}  // namespace eng

namespace danmu {

class fightControl;
class startControl;

// The autoplay bot: plays the game as a person would, looking only at what is on screen (where
// the creator, the enemies, their projectiles, the buildings and the buttons are, read from the
// scene's nodes) and acting only through the input a player has: W, A, S, D and the pointer on
// the desktop, the two touch sticks on a phone, and clicks or taps on buttons. It starts a run of
// the mode asked from the title, walks away from enemy fire and buildings and towards the nearest
// enemy at a fighting distance while aiming at it, takes the buffs it can pay for and opens the
// events under them, answers every dialog, and plays until the run ends. It decides every
// kThinkEvery steps, as a person reacts.
class Autoplay {
public:
    static constexpr int kThinkEvery = 3;

    // hit finds the topmost interface node under a screen point, as the pointer would.
    Autoplay(bool endless, bool phone, std::function<eng::Node*(float, float)> hit);

    // Look at the screen and feed the input for the coming step.
    void act(eng::Scene& scene, const startControl* title);
    // Event cards opened so far.
    int eventsOpened() const { return eventsOpened_; }
    // Stop playing well, as a person who gives up: from now on the bot lets go of the keys and
    // the sticks and holds them so (the creator stands still, its aim where it was), takes no
    // buff and opens no event, and presses only what a screen needs to go on (a panel's own
    // button, a dialog's last answer, which declines a revive offer), so that the haters win.
    void resign() { resigned_ = true; }
    bool resigned() const { return resigned_; }

private:
    // A click (a tap on a phone) at a screen point: pressed now, let go on the next step.
    void click(eng::Input& in, eng::Vec2 at);
    void finishClick(eng::Input& in);
    // Press the best button on screen that has not been pressed yet; false when there is none.
    bool pressAButton(eng::Scene& scene, const fightControl* fc);
    void fight(eng::Scene& scene, fightControl& fc);
    // Let go of every key and finger the fight holds.
    void letGo(eng::Input& in);
    // Walk this way (a zero vector stands still).
    void walk(eng::Scene& scene, eng::Vec2 dir);
    void aim(eng::Scene& scene, fightControl& fc, eng::Vec2 at);

    bool endless_;
    bool phone_;
    std::function<eng::Node*(float, float)> hit_;
    // A click waits to be let go.
    bool clicking_ = false;
    eng::Vec2 clickAt_;
    // Steps to wait before the next button press (panels fade in).
    int settle_ = 0;
    // Buttons already pressed on the panels now open. Handles, not addresses: a new button made
    // where a gone one was is not taken for it (that made the bot's play depend on the allocator).
    std::vector<eng::Ref<eng::Node>> pressed_;
    bool wasPressed(const eng::Node* n) const;
    // The fight holds these.
    bool walkHeld_[4] = {false, false, false, false};
    // The sticks' fingers: 0 up, 1 down, 2 moved where they went down (the stick is there).
    int walkFinger_ = 0, aimFinger_ = 0;
    eng::Vec2 lastAim_{-1, -1};
    int eventsOpened_ = 0;
    bool resigned_ = false;
};

}  // namespace danmu
