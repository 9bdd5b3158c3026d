#include "combat/VolleyPlan.h"

#include <utility>

namespace danmu {

float VolleyPlan::period(const Attr& attr, bool inBossRoom) {
    float rate = attr.shotSpeed * (attr.hurtSRatio + 1.0f);
    if (inBossRoom) rate *= attr.bossShotSpeed + 1.0f;
    return 1.0f / rate;
}

void VolleyPlan::plan(const Attr& attr, float a, int j, std::vector<DanmuShot>& plan) {
    plan.clear();
    // The main danmu, 30 units apart and centred on the aiming line.
    float p = 15.0f - 15.0f * static_cast<float>(j);
    for (int k = 0; k < j; ++k, p += 30.0f) plan.push_back({attr.wordNum - 1, a, 0.0f, p});
    // The extra streams, a tenth of a second later.
    if (attr.word0 != 0) plan.push_back({attr.word0 - 1, a + 180.0f, 0.1f, 0.0f});
    const std::pair<int, float> sides[] = {{attr.word45, 45.0f}, {attr.word90, 90.0f}, {attr.word135, 135.0f}};
    for (const auto& [length, spread] : sides) {
        if (length == 0) continue;
        plan.push_back({length - 1, a + spread, 0.1f, 0.0f});
        plan.push_back({length - 1, a - spread, 0.1f, 0.0f});
    }
}

}  // namespace danmu
