#pragma once
#include "data/GuideEffect.h"

namespace danmu {

class startControl;

// The title's part in the tutorial: where the title's chains start, by the profile's guideStep,
// and what a confirmed step's effect does on the title (a menu button pressed for the player,
// the first room's fight resumed, the progress moved on).
class TitleGuide {
public:
    explicit TitleGuide(startControl& title) : title_(title) {}

    // The title chain (guide 0) on a new profile, the keycap chain (guide 28) once the buff chain
    // is done; nothing at any other progress.
    void start();
    // Carry out a confirmed step's effect.
    void effect(GuideEffect effect);

private:
    startControl& title_;
};

}  // namespace danmu
