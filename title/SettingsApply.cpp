#include "title/SettingsApply.h"

#include "data/KeyBindings.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "title/startControl.h"

namespace danmu {

const std::vector<eng::Vec2>& SettingsApply::windowSizes() {
    static const std::vector<eng::Vec2> sizes{{1280, 720}, {960, 540}, {1600, 900}, {1920, 1080}};
    return sizes;
}

void SettingsApply::apply(startControl& title) {
    eng::Scene* s = title.scene();
    if (!s) return;
    s->setService<KeyBindings>(&title.keyBindings);
    s->input().setPauseKey(title.keyBindings.key(KeyBindings::Action::Pause));
    eng::Platform* platform = s->service<eng::Platform>();
    if (!platform || !platform->isDesktop()) return;
    const std::vector<eng::Vec2>& sizes = windowSizes();
    // A stored choice beyond the list (a profile from a later version) takes the default.
    if (title.windowSize < 0 || static_cast<size_t>(title.windowSize) >= sizes.size()) title.windowSize = 0;
    platform->setVsync(title.vsyncOn);
    platform->setBorderless(title.borderless);
    platform->setWindowedSize(title.startWindowSize ? *title.startWindowSize
                                                    : sizes[static_cast<size_t>(title.windowSize)]);
    platform->setFullScreen(title.isFullScreen);
}

}  // namespace danmu
