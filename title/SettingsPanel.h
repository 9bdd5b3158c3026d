#pragma once
#include <optional>
#include <string>
#include <vector>

#include "data/KeyBindings.h"
#include "engine/input/Key.h"

namespace danmu {

class startControl;

// The settings panel (the title's settingNode): the music and effect sliders, the focus-pause
// and full-screen toggles, the rows of the keys and of the display. A change is laid onto the
// game at once (SettingsApply) and stored through the title; the panel says what became of a
// key the player pressed. The settings themselves are the title's profile fields; the panel is
// made by the title for each call, handed the one thing it keeps across frames: the key wait.
class SettingsPanel {
public:
    // The action the panel waits for a new key for, and the keys pressed when it began (the
    // key that pressed the row is not the new key).
    struct KeyWait {
        std::optional<KeyBindings::Action> action;
        std::vector<eng::Key> ignore;
    };

    SettingsPanel(startControl& title, KeyWait& wait) : title_(title), wait_(wait) {}

    // Show the panel with every control set from the profile and bound to store its change.
    void open();
    // Hide it; a key wait ends unanswered.
    void close();
    // While waiting: bind the key pressed in this step, or refuse it and say why; Escape gives up.
    void takeListenedKey();

private:
    // Bind the key and display rows (the display rows on the desktop only) and show them.
    void bindRows();
    // The keys and the window size as they are now, "…" for the key waited for.
    void showRows();
    // Lay a change onto the game, store its key and show the rows again.
    void changed(const std::string& storeKey);
    // The line under the key rows.
    void message(const std::string& text);
    // Wait for the next key press to bind to this action.
    void listenFor(KeyBindings::Action action);

    startControl& title_;
    KeyWait& wait_;
};

}  // namespace danmu
