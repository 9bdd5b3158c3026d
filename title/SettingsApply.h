#pragma once
#include <vector>

#include "engine/core/Vec2.h"

namespace danmu {

class startControl;

// The player's settings laid onto the game: the key bindings onto the scene (a service the
// creator's input reads) and the pause key onto the input; on the desktop the window's mode,
// size and vsync. The settings are the title's profile fields.
class SettingsApply {
public:
    // The windowed sizes the settings offer, in points; the first is the default.
    static const std::vector<eng::Vec2>& windowSizes();
    // Lay the title's settings onto its scene at once; a stored window size beyond the list (a
    // profile from a later version) is taken to the default first.
    static void apply(startControl& title);
};

}  // namespace danmu
