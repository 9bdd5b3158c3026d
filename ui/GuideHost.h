#pragma once
#include "data/GuideEffect.h"

namespace danmu {

// What the tutorial needs of the screen that owns the profile (the title controller implements
// it): to run a confirmed step's effect, pressing a menu button for the player, resuming the
// first room's fight or moving the tutorial's progress on.
class GuideHost {
public:
    virtual ~GuideHost() = default;

    // Run the effect of a confirmed step.
    virtual void guideEffect(GuideEffect effect) = 0;
};

}  // namespace danmu
