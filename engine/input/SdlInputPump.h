#pragma once
#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "engine/input/AppEvent.h"
#include "engine/input/Input.h"
#include "engine/input/MouseFingers.h"
#include "engine/platform/ScreenMapping.h"

namespace eng {

class Platform;
class Window;

// Reads SDL's events and feeds them to an Input, between the game's steps: keys by scancode,
// the mouse in screen pixels (y up, drawable pixels, inside the 16:9 view), fingers as touches
// with small ids. In the phone profile the mouse buttons become fingers (MouseFingers) instead
// of clicks. Pads come through SDL's game-controller layer (SDL_INIT_GAMECONTROLLER started by
// the app): each joystick SDL knows a mapping for is opened when it is plugged in (those
// plugged in before the start arrive as plug events too) and closed when it is pulled out;
// its sticks and buttons go to the Input by its instance id. Window events (quit, focus,
// size) wait in a small queue for the app.
class SdlInputPump {
public:
    // The window gives the coordinate mapping; without one the mapping is set by hand.
    SdlInputPump(Input& input, const Platform& platform, const Window* window = nullptr);
    // Closes the pads it opened.
    ~SdlInputPump();
    SdlInputPump(const SdlInputPump&) = delete;
    SdlInputPump& operator=(const SdlInputPump&) = delete;

    // Handle every event SDL has waiting; a window lost to another program counts as a quit.
    void pump();
    // Handle one event (what pump() does with each; tests feed events here directly).
    void handle(const SDL_Event& event);

    // The next window event for the app, oldest first; nothing when there is none.
    std::optional<AppEvent> nextEvent();
    // A quit was asked for (and stays asked for).
    bool quitRequested() const { return quit_; }

    // How window coordinates become screen pixels (refreshed from the window on size changes).
    const ScreenMapping& mapping() const { return mapping_; }
    void setMapping(const ScreenMapping& mapping) { mapping_ = mapping; }

private:
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleButton(const SDL_MouseButtonEvent& event, bool down);
    void handleFinger(const SDL_TouchFingerEvent& event);
    // Open the pad at a device index when SDL has a mapping for it and it is not open yet.
    void openPad(int deviceIndex);
    void closePad(SDL_JoystickID id);
    int touchIdFor(SDL_FingerID finger, bool allocate);
    void push(AppEventType type);
    bool ctrlHeld() const;

    Input& input_;
    const Platform& platform_;
    const Window* window_;
    ScreenMapping mapping_;
    MouseFingers mouseFingers_;
    // Real fingers by SDL id and the touch id each was given.
    std::vector<std::pair<SDL_FingerID, int>> fingers_;
    // The pads opened, by instance id.
    std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> pads_;
    std::deque<AppEvent> events_;
    bool quit_ = false;
};

}  // namespace eng
