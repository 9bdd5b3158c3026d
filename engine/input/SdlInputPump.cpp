/*
 * Translates SDL events into calls on the Input and into a short queue of window events. pump()
 * drains SDL through handle(), which sorts each event by type; positions pass through mapping_
 * first, so the Input gets screen pixels. Fingers and pads are remembered in small tables from
 * their first event to their last, and later events are matched against these by SDL's ids. The
 * app takes the window events afterwards with nextEvent().
 */
#include "engine/input/SdlInputPump.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/SdlKeyMap.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"

namespace eng {

namespace {
// When this many window events wait, push() drops the oldest to make room. A Quit can be dropped
// that way too, but quitRequested() still answers true.
constexpr size_t kMaxQueued = 64;

// Further mouse buttons, such as the side ones, give nothing and handleButton() ignores them.
std::optional<MouseButton> buttonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return std::nullopt;
    }
}

std::optional<PadButton> padButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return std::nullopt;
    }
}

// SDL's stick axes run from -32768 to 32767 with y down; ours from -1 to 1 with y up.
std::optional<std::pair<PadAxis, float>> padAxisOf(Uint8 sdlAxis, Sint16 value) {
    // Dividing by 32767 makes the positive end exactly 1. The negative end reaches one step
    // further, -32768 / 32767 = -1.00003, so it is cut to -1.
    const float v = std::max(-1.0f, static_cast<float>(value) / 32767.0f);
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return std::pair{PadAxis::LeftX, v};
        // A stick pushed fully up reads -32768 in SDL, so v is -1 and the sign change makes it 1.
        case SDL_CONTROLLER_AXIS_LEFTY: return std::pair{PadAxis::LeftY, -v};
        case SDL_CONTROLLER_AXIS_RIGHTX: return std::pair{PadAxis::RightX, v};
        case SDL_CONTROLLER_AXIS_RIGHTY: return std::pair{PadAxis::RightY, -v};
        default: return std::nullopt;  // the triggers steer nothing yet
    }
}

Vec2 point(Sint32 x, Sint32 y) { return {static_cast<float>(x), static_cast<float>(y)}; }
}  // namespace

// Without a window the mapping starts as a default ScreenMapping, until setMapping() or a size
// event replaces it.
SdlInputPump::SdlInputPump(Input& input, const Platform& platform, const Window* window)
    : input_(input), platform_(platform), window_(window), mapping_(window ? window->mapping() : ScreenMapping()) {}

// Closes the controllers without telling the Input that the pads are gone, unlike closePad().
SdlInputPump::~SdlInputPump() {
    for (auto& [id, controller] : pads_) SDL_GameControllerClose(controller);
}

void SdlInputPump::openPad(int deviceIndex) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || !SDL_IsGameController(deviceIndex)) return;
    // A device index shifts as pads come and go, while the instance id stays with the pad as long
    // as it is plugged in. Later events carry the instance id, so the pad is stored and fed under
    // it.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL announces a mapped pad both as a joystick and as a controller, so this runs twice for
    // one pad. The second call must stop here, or the pad would be stored and plugged in twice.
    for (auto& pad : pads_)
        if (pad.first == id) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    pads_.emplace_back(id, controller);
    input_.padPlug(id);
}

void SdlInputPump::closePad(SDL_JoystickID id) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        if (it->first != id) continue;
        SDL_GameControllerClose(it->second);
        // Erasing invalidates the iterator, so the loop must be left after this and not go round
        // again.
        pads_.erase(it);
        input_.padUnplug(id);
        return;
    }
}

void SdlInputPump::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    // A window destroyed by another program ends the game as closing it does.
    if (window_ && window_->lost() && !quit_) {
        // Set before the next pump(), so that a window that stays lost queues one Quit and not one
        // for each pump.
        quit_ = true;
        push(AppEventType::Quit);
    }
}

// Asks the Input, so Ctrl counts from the moment its key event was fed, even earlier in the same
// pump().
bool SdlInputPump::ctrlHeld() const { return input_.held(Key::LeftCtrl) || input_.held(Key::RightCtrl); }

void SdlInputPump::push(AppEventType type) {
    if (events_.size() >= kMaxQueued) events_.pop_front();
    // The event carries the view size of this moment, so mapping_ has to be up to date before a
    // Resized is pushed.
    events_.push_back({type, mapping_.viewSize()});
}

std::optional<AppEvent> SdlInputPump::nextEvent() {
    if (events_.empty()) return std::nullopt;
    AppEvent e = events_.front();
    events_.pop_front();
    return e;
}

void SdlInputPump::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            push(AppEventType::Quit);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system repeats key-downs while a key is held; these are not new presses.
            if (event.key.repeat) break;
            if (auto key = keyFromScancode(event.key.keysym.scancode)) {
                if (event.type == SDL_KEYDOWN) input_.keyDown(*key);
                else input_.keyUp(*key);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, seen as a finger
            const Vec2 at = mapping_.toScreen(point(event.motion.x, event.motion.y));
            // In the phone profile the pointer still moves, besides the fingers the mouse holds.
            input_.pointerMove(at);
            if (platform_.isPhone()) mouseFingers_.move(at, input_);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports fingers as a made-up mouse. Those copies are dropped, since the
            // finger events bring the same touch.
            if (event.button.which != SDL_TOUCH_MOUSEID) handleButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // The reverse case: touches SDL makes up from the mouse, which the mouse events above
            // already cover.
            if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) handleFinger(event.tfinger);
            break;
        case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
        case SDL_APP_WILLENTERBACKGROUND: push(AppEventType::WillEnterBackground); break;
        // A joystick that gains its mapping only after it was plugged in comes as a joystick.
        case SDL_JOYDEVICEADDED: openPad(event.jdevice.which); break;
        // For the two added events "which" is a device index; for the removed, axis and button
        // events it is the instance id.
        case SDL_CONTROLLERDEVICEADDED: openPad(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: closePad(event.cdevice.which); break;
        case SDL_CONTROLLERAXISMOTION:
            if (auto axis = padAxisOf(event.caxis.axis, event.caxis.value))
                input_.padAxis(event.caxis.which, axis->first, axis->second);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto b = padButtonOf(event.cbutton.button)) {
                if (event.type == SDL_CONTROLLERBUTTONDOWN) input_.padButtonDown(event.cbutton.which, *b);
                else input_.padButtonUp(event.cbutton.which, *b);
            }
            break;
        default: break;
    }
}

void SdlInputPump::handleButton(const SDL_MouseButtonEvent& event, bool down) {
    const auto button = buttonOf(event.button);
    if (!button) return;
    const Vec2 at = mapping_.toScreen(point(event.x, event.y));
    // The pointer goes first, so that whoever reads the button finds the pointer where the click
    // happened.
    input_.pointerMove(at);
    if (platform_.isPhone()) {
        // The mouse is a finger here: its buttons are touches, never clicks.
        if (down) mouseFingers_.press(*button, ctrlHeld(), at, input_);
        else mouseFingers_.release(*button, at, input_);
        return;
    }
    if (down) input_.buttonDown(*button);
    else input_.buttonUp(*button);
}

// Gives the touch id of an SDL finger, and with allocate set gives a new finger an id. Ids are
// reused: with fingers 0 and 1 down, lifting 0 lets the next finger become 0 while the other stays
// 1.
int SdlInputPump::touchIdFor(SDL_FingerID finger, bool allocate) {
    for (auto& [sdlId, touchId] : fingers_)
        if (sdlId == finger) return touchId;
    // A move or lift of a finger that is not in the table, such as one held since before the focus
    // was lost, gets -1 and handleFinger() drops it.
    if (!allocate) return -1;
    // The smallest id no finger (real or the mouse's) holds.
    int id = 0;
    // In the phone profile the left mouse button may hold finger 0; a real finger put down then
    // becomes 1.
    auto taken = [this](int candidate) {
        return mouseFingers_.holds(candidate) ||
               std::any_of(fingers_.begin(), fingers_.end(), [candidate](auto& f) { return f.second == candidate; });
    };
    while (taken(id)) ++id;
    fingers_.emplace_back(finger, id);
    return id;
}

void SdlInputPump::handleFinger(const SDL_TouchFingerEvent& event) {
    const Vec2 at = mapping_.fingerToScreen({event.x, event.y});
    const int id = touchIdFor(event.fingerId, event.type == SDL_FINGERDOWN);
    if (id < 0) return;
    if (event.type == SDL_FINGERDOWN) {
        input_.touchBegin(id, at);
    } else if (event.type == SDL_FINGERMOTION) {
        input_.touchMove(id, at);
    } else {
        input_.touchEnd(id, at);
        // Forgetting the finger frees its touch id for the next one, so this comes after the
        // touchEnd that still uses it.
        std::erase_if(fingers_, [&](auto& f) { return f.first == event.fingerId; });
    }
}

void SdlInputPump::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys let go while another window has the focus would stay held for ever.
            input_.loseFocus();
            // Both tables are emptied along with the Input's touches, so that moves and lifts
            // still to come from those fingers find no entry and are not fed.
            mouseFingers_.reset();
            fingers_.clear();
            push(AppEventType::FocusLost);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: push(AppEventType::FocusGained); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
            // Kept to tell whether a change of display altered the view at all.
            const Vec2 before = mapping_.viewSize();
            if (window_) {
                mapping_ = window_->mapping();
            } else if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // No window to ask: the event's size in points, at the pixel scale so far.
                const Vec2 size = point(event.data1, event.data2);
                // At a pixel scale of 2 each way, 800 by 450 points make 1600 by 900 pixels.
                mapping_ = ScreenMapping(size, size.scaled(mapping_.pixelScale()));
            }
            // A size change is reported whatever the outcome; a change of display is reported when
            // the view size differs from before.
            if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED || !(mapping_.viewSize() == before))
                push(AppEventType::Resized);
            break;
        }
        default: break;
    }
}

}  // namespace eng
