#pragma once
#include <vector>

#include "data/Attr.h"

namespace danmu {

// One danmu of a volley: its length minus 1, direction in degrees, delay and sideways offset.
struct DanmuShot {
    int wordNum = 0;
    float angle = 0.0f;
    float t = 0.0f;
    float pos = 0.0f;
};

// The danmu one volley fires and how often volleys come, from the shooter's attributes.
class VolleyPlan {
public:
    // Seconds between two volleys at this fire rate; inBossRoom adds the boss-room bonus.
    static float period(const Attr& attr, bool inBossRoom);
    // The danmu of one volley with j parallel main danmu, the weapon pointing at a degrees,
    // written over out: the main danmu 30 units apart centred on the aiming line, then the
    // extra streams (behind, 45°, 90° and 135° to both sides) a tenth of a second later.
    static void plan(const Attr& attr, float a, int j, std::vector<DanmuShot>& out);
};

}  // namespace danmu
