/*
 * Keeps one bit per reason and sets the time scale again after every change.
 */
#include "ui/Freeze.h"

#include "engine/core/Clock.h"

namespace danmu {

void Freeze::take(eng::Clock& clock, FreezeReason reason) {
    held_ |= bit(reason);
    apply(clock);
}

void Freeze::release(eng::Clock& clock, FreezeReason reason) {
    held_ &= ~bit(reason);
    apply(clock);
}

void Freeze::releaseAll(eng::Clock& clock) {
    held_ = 0;
    apply(clock);
}

// Pause and Advert together make 5; releasing Pause leaves 4, still frozen.
void Freeze::apply(eng::Clock& clock) const { clock.setTimeScale(held_ != 0 ? 0.0f : 1.0f); }

}  // namespace danmu
