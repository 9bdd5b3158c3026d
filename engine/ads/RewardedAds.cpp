#include "engine/ads/RewardedAds.h"

#include "engine/ads/NoAds.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"

namespace eng {

std::unique_ptr<RewardedAds> RewardedAds::forPlatform(const Platform& platform, Scene& scene) {
    // No phone SDK is linked into any build yet: a phone profile always gets the simulated adverts.
    if (platform.isDesktop()) return std::make_unique<NoAds>();
    return std::make_unique<SimulatedAds>(scene);
}

RewardedAds& RewardedAds::install(Scene& scene, const Platform& platform) {
    std::unique_ptr<RewardedAds> ads = forPlatform(platform, scene);
    RewardedAds& ref = *ads;
    scene.addService<RewardedAds>(std::move(ads));
    return ref;
}

}  // namespace eng
