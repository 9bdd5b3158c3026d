// startControl: the settings laid onto the game (window, vsync, keys).
#include <algorithm>

#include "data/KeyBindings.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "title/startControl.h"

namespace danmu {

const std::vector<eng::Vec2>& startControl::windowSizes() {
    static const std::vector<eng::Vec2> sizes{{1280, 720}, {960, 540}, {1600, 900}, {1920, 1080}};
    return sizes;
}

void startControl::applySettings() {
    eng::Scene* s = scene();
    if (!s) return;
    s->setService<KeyBindings>(&keyBindings);
    s->input().setPauseKey(keyBindings.key(KeyBindings::Action::Pause));
    eng::Platform* platform = s->service<eng::Platform>();
    if (!platform || !platform->isDesktop()) return;
    const std::vector<eng::Vec2>& sizes = windowSizes();
    // A stored choice beyond the list (a profile from a later version) takes the default.
    if (windowSize < 0 || static_cast<size_t>(windowSize) >= sizes.size()) windowSize = 0;
    platform->setVsync(vsyncOn);
    platform->setBorderless(borderless);
    platform->setWindowedSize(startWindowSize ? *startWindowSize : sizes[static_cast<size_t>(windowSize)]);
    platform->setFullScreen(isFullScreen);
}

void startControl::onDestroy() {
    if (eng::Scene* s = scene(); s && s->service<KeyBindings>() == &keyBindings) s->setService<KeyBindings>(nullptr);
}

}  // namespace danmu
