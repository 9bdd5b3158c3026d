#include "engine/ads/SimulatedAds.h"

#include <algorithm>

#include "engine/ads/AdOverlay.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {

// Slack for comparing real times built from sums of fixed steps.
constexpr double kEpsilon = 1e-9;

}  // namespace

// Messages never name the ids or the placement: they are deployment secrets.

SimulatedAds::SimulatedAds(Scene& scene) : scene_(scene) {}

SimulatedAds::~SimulatedAds() {
    if (AdOverlay* overlay = showing_.get()) {
        overlay->forgetEndHandler();
        overlay->node()->destroy();
    }
}

void SimulatedAds::initialise(const std::string& appId, const std::string& appKey) {
    if (appId.empty() || appKey.empty()) {
        Log::error("adverts: initialise needs an application id and key");
        return;
    }
    initialised_ = true;
}

bool SimulatedAds::isReady(const std::string& placement) const {
    if (alwaysEmpty_ || playing()) return false;
    auto it = readyAt_.find(placement);
    return it != readyAt_.end() && scene_.clock().realTime() + kEpsilon >= it->second;
}

void SimulatedAds::load(const std::string& placement) {
    if (!initialised_) {
        Log::warn("adverts: load before initialise; nothing loads");
        return;
    }
    if (alwaysEmpty_) return;
    // A load already under way (or done) keeps its time.
    readyAt_.try_emplace(placement, scene_.clock().realTime() + loadDelay_);
}

void SimulatedAds::play(const std::string& placement) {
    if (playing()) {
        Log::warn("adverts: play while an advert is playing; nothing happens");
        return;
    }
    if (!isReady(placement)) {
        Log::warn("adverts: play with no advert ready; nothing happens");
        return;
    }
    readyAt_.erase(placement);
    showing_ = AdOverlay::show(scene_, advertLength_, [this, placement] { closed(placement); });
}

void SimulatedAds::closed(const std::string& placement) {
    showing_ = nullptr;
    // A copy, so that the listener may replace itself.
    ClosedListener listener = listener_;
    if (listener) listener(placement, std::string(kReward));
}

void SimulatedAds::setLoadDelay(double seconds) { loadDelay_ = std::max(0.0, seconds); }

void SimulatedAds::setAdvertLength(double seconds) { advertLength_ = std::max(0.0, seconds); }

bool SimulatedAds::playing() const {
    const AdOverlay* overlay = showing_.get();
    return overlay && !overlay->ended() && !overlay->node()->isDestroying();
}

Node* SimulatedAds::overlay() const { return playing() ? showing_->node() : nullptr; }

}  // namespace eng
