/*
 * Turns keys into names and names into keys through one table indexed by the Key value, so a name
 * found at position i stands for the key numbered i.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace eng {

namespace {
// Keep this in the order of the Key enum: "a" is 0, "0" is 26 and "escape" is 36. A missing name
// would still compile, shifting the later ones and leaving an empty last entry.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "a",   "b",         "c",      "d",      "e",     "f",     "g",    "h",    "i",   "j",    "k",      "l",     "m",
    "n",   "o",         "p",      "q",      "r",     "s",     "t",    "u",    "v",   "w",    "x",      "y",     "z",
    "0",   "1",         "2",      "3",      "4",     "5",     "6",    "7",    "8",   "9",    "escape", "space", "enter",
    "tab", "backspace", "lshift", "rshift", "lctrl", "rctrl", "lalt", "ralt", "up",  "down", "left",   "right", "f1",
    "f2",  "f3",        "f4",     "f5",     "f6",    "f7",    "f8",   "f9",   "f10", "f11",  "f12"};
}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    std::string lower(name);
    // Through unsigned char, because tolower is undefined for the negative values a plain char can
    // hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "esc") lower = "escape";
    if (lower == "return") lower = "enter";
    // A modifier named without a side means the left one.
    if (lower == "shift") lower = "lshift";
    if (lower == "ctrl") lower = "lctrl";
    if (lower == "alt") lower = "lalt";
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == lower) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view keyName(Key key) {
    auto i = static_cast<size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

}  // namespace eng
