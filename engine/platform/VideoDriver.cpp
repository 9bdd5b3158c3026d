#include "engine/platform/VideoDriver.h"

#include <SDL.h>

#include <array>

namespace eng {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && SDL_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

constexpr std::array<std::string_view, 2> kNowhere{"offscreen", "dummy"};

}  // namespace

bool VideoDriver::showsNothing(std::string_view driver) {
    for (std::string_view name : kNowhere)
        if (sameName(driver, name)) return true;
    return false;
}

bool VideoDriver::asked(std::string_view driver, const char* names) {
    if (!names) return false;
    std::string_view list = names;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        if (sameName(list.substr(0, comma), driver)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

bool VideoDriver::fellBack(std::string_view current, const char* names) {
    return showsNothing(current) && !asked(current, names);
}

const char* VideoDriver::askedNow() { return SDL_GetHint(SDL_HINT_VIDEODRIVER); }

bool VideoDriver::boxCanShow() {
    const char* current = SDL_GetCurrentVideoDriver();
    if (current && showsNothing(current)) return false;
    const char* names = askedNow();
    for (std::string_view name : kNowhere)
        if (asked(name, names)) return false;
    return true;
}

}  // namespace eng
