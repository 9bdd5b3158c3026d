#include "app/StartFailure.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/VideoDriver.h"

namespace danmu {

int StartFailure::report(const std::string& message, bool windowWanted, SDL_Window* over) {
    eng::Log::error(message);
    if (windowWanted) showBox(message, over);
    return kStatus;
}

bool StartFailure::showBox(const std::string& message, SDL_Window* over) {
    if (!eng::VideoDriver::boxCanShow()) return false;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "弹幕突围无法启动", message.c_str(), over) == 0) return true;
    eng::Log::warn(std::string("the message box does not show: ") + SDL_GetError());
    return false;
}

}  // namespace danmu
