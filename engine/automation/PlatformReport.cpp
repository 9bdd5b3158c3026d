/*
 * Builds a JSON snapshot from the scene's services. The Platform service supplies the screen,
 * window and pointer state, and the optional RewardedAds service fills the "ads" entry. Nothing is
 * kept between calls, so each report is read afresh.
 */
#include "engine/automation/PlatformReport.h"

#include "engine/ads/RewardedAds.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"

namespace eng {

using nlohmann::json;

namespace {

json size(Vec2 v) { return json::array({v.x, v.y}); }

// Three answers are possible: null when the scene has no advert service, provider "none" when it
// has one that is not a SimulatedAds, and the full state with its call log for a SimulatedAds.
json ads(const RewardedAds* provider) {
    if (!provider) return nullptr;
    const auto* simulated = dynamic_cast<const SimulatedAds*>(provider);
    if (!simulated) return {{"provider", "none"}};
    // Made an array from the start, because a default json value is null and an empty log would
    // then be reported as null, not [].
    json calls = json::array();
    for (const SimulatedAds::Call& c : simulated->calls())
        calls.push_back({{"call", c.call}, {"answer", c.answer}, {"realTime", c.realTime}});
    return {{"provider", "simulated"},
            {"initialised", simulated->initialised()},
            {"ageRestricted", simulated->ageRestricted()},
            {"playing", simulated->playing()},
            {"alwaysEmpty", simulated->alwaysEmpty()},
            {"outcome", std::string(SimulatedAds::outcomeName(simulated->outcome()))},
            {"calls", calls}};
}

}  // namespace

json PlatformReport::of(const Scene& scene) {
    const Platform* p = scene.service<Platform>();
    // The nullptr becomes a JSON null, so a caller can tell a missing platform from a report.
    if (!p) return nullptr;
    const Window* window = p->window();
    json j;
    j["profile"] = std::string(Platform::profileName(p->profile()));
    j["headless"] = p->headless();
    j["fullScreen"] = p->fullScreen();
    j["borderless"] = p->borderless();
    j["windowed"] = size(p->windowedSize());
    j["vsync"] = p->vsync();
    j["screen"] = size(p->screenSize());
    // Headless, the window would be the screen.
    j["window"] = size(window ? window->windowSize() : p->screenSize());
    j["pointerCaptured"] = p->pointerCaptured();
    // A captured pointer is hidden; a free one is shown.
    j["pointerShown"] = !p->pointerCaptured();
    // The entry is present even without an advert service, holding null then.
    j["ads"] = ads(scene.service<RewardedAds>());
    return j;
}

}  // namespace eng
