#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Key.h"

namespace danmu {

// The keys the player has bound to walking and to the pause: one key an action, no key for
// two actions. The title keeps them in the profile (as key names, in the order of Action) and
// sets them on the scene as a service; the creator's input reads them from there.
struct KeyBindings {
    // What a key can be bound to, in the order the profile stores them.
    enum class Action { Up, Down, Left, Right, Pause, Count };
    static constexpr size_t kCount = static_cast<size_t>(Action::Count);

    // W, S, A, D and P (Escape and a pad's Start always ask for the pause as well).
    std::array<eng::Key, kCount> keys{eng::Key::W, eng::Key::S, eng::Key::A, eng::Key::D, eng::Key::P};

    // The key of an action.
    eng::Key key(Action action) const { return keys[static_cast<size_t>(action)]; }
    // The action a key is bound to, or nothing.
    std::optional<Action> actionOf(eng::Key key) const;
    // Bind a key to an action. A key bound to another action is refused (nothing changes) and
    // that action is returned; Escape, Enter and the arrows, which the menus need, are refused
    // as Action::Count. Nothing is returned when the key was bound.
    std::optional<Action> bind(Action action, eng::Key key);
    // Escape, Enter or an arrow: the menus' keys, never bound.
    static bool isMenuKey(eng::Key key);
    // Every action back on its default key.
    void reset() { *this = KeyBindings{}; }

    // The player's name of an action ("向上" ...), for the settings and their messages.
    static std::string_view actionLabel(Action action);
    // The keys as the profile stores them: key names in the order of Action.
    std::vector<std::string> toStore() const;
    // Bindings from stored names: a list of the wrong length, an unknown name or a key bound
    // twice leaves the defaults.
    static KeyBindings fromStore(const std::vector<std::string>& names);
};

}  // namespace danmu
