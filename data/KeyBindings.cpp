/*
 * Keeps one distinct key for each action and converts the set to and from stored key names. Both
 * bind and fromStore refuse menu keys and duplicates, so neither can break that rule.
 */
#include "data/KeyBindings.h"

namespace danmu {

bool KeyBindings::isMenuKey(eng::Key key) {
    using eng::Key;
    for (Key menu : {Key::Escape, Key::Enter, Key::Up, Key::Down, Key::Left, Key::Right})
        if (key == menu) return true;
    return false;
}

std::optional<KeyBindings::Action> KeyBindings::actionOf(eng::Key key) const {
    for (size_t i = 0; i < kCount; ++i)
        if (keys[i] == key) return static_cast<Action>(i);
    return std::nullopt;
}

std::optional<KeyBindings::Action> KeyBindings::bind(Action action, eng::Key key) {
    if (isMenuKey(key)) return Action::Count;
    // Giving an action the key it already has is not a conflict and succeeds.
    if (auto other = actionOf(key); other && *other != action) return other;
    keys[static_cast<size_t>(action)] = key;
    return std::nullopt;
}

std::string_view KeyBindings::actionLabel(Action action) {
    switch (action) {
        case Action::Up: return "向上";
        case Action::Down: return "向下";
        case Action::Left: return "向左";
        case Action::Right: return "向右";
        case Action::Pause: return "暂停";
        case Action::Count: break;
    }
    return "菜单";
}

std::vector<std::string> KeyBindings::toStore() const {
    std::vector<std::string> out;
    for (eng::Key k : keys) out.emplace_back(eng::keyName(k));
    return out;
}

KeyBindings KeyBindings::fromStore(const std::vector<std::string>& names) {
    KeyBindings out;
    if (names.size() != kCount) return out;
    for (size_t i = 0; i < kCount; ++i) {
        const std::optional<eng::Key> k = eng::keyFromName(names[i]);
        // A fresh set is returned because out may already hold some of the stored keys.
        if (!k || isMenuKey(*k)) return KeyBindings{};
        // Only earlier slots are compared, as later ones still hold defaults: a stored S for Up
        // must not clash with Down's default S.
        for (size_t j = 0; j < i; ++j)
            if (out.keys[j] == *k) return KeyBindings{};
        out.keys[i] = *k;
    }
    return out;
}

}  // namespace danmu
