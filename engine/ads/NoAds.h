#pragma once
#include "engine/ads/RewardedAds.h"

namespace eng {

// The desktop profile's provider: there are no adverts. The rules never ask for one on the
// desktop, so every call is logged as an error; nothing is ever ready and play does nothing.
class NoAds final : public RewardedAds {
public:
    void setAgeRestricted(bool restricted) override;
    void initialise(const std::string& appId, const std::string& appKey) override;
    bool isReady(const std::string& placement) const override;
    void play(const std::string& placement) override;
    void setClosedListener(ClosedListener listener) override;
    void load(const std::string& placement) override;
};

}  // namespace eng
