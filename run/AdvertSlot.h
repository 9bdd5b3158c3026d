#pragma once
#include <string>

#include "data/Settings.h"
#include "engine/ads/RewardedAds.h"
#include "engine/core/Scene.h"

namespace danmu {

// The advert provider and the placement every advert of the game plays, when the scene has
// both (phones; the desktop has no provider).
struct AdvertSlot {
    // The tip when the player asks for an advert and none is ready.
    static constexpr const char* kNoAdvertTip = "当前没有广告";

    eng::RewardedAds* ads = nullptr;
    std::string placement;
    explicit operator bool() const { return ads != nullptr; }
    // An advert can be played now.
    bool ready() const { return ads && ads->isReady(placement); }

    // The scene's provider and placement.
    static AdvertSlot of(eng::Scene& scene) {
        AdvertSlot slot;
        slot.ads = scene.service<eng::RewardedAds>();
        if (const Settings* deploy = scene.service<Settings>()) slot.placement = deploy->adPlacement();
        return slot;
    }
};

}  // namespace danmu
