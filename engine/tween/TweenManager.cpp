#include "engine/tween/TweenManager.h"

namespace eng {

void TweenManager::advance(float dt, float unscaledDt) {
    (void)dt;
    (void)unscaledDt;
}

}  // namespace eng
