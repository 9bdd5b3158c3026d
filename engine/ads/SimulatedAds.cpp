/*
 * Runs pretend adverts off the scene's clock. load stamps a placement with the time it becomes
 * ready, readyNow compares that stamp with the clock, and play erases the stamp and puts up an
 * overlay whose end handler leads to closed, which tells the listener. load needs an earlier
 * successful initialise, and play needs a stamp that has come due. The interface's calls and
 * closed each leave an entry in the log through note, refusals included.
 */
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

// The end handler captures this, so it is dropped before the node is destroyed; otherwise it could
// call into a provider that is gone.
SimulatedAds::~SimulatedAds() {
    if (AdOverlay* overlay = showing_.get()) {
        overlay->forgetEndHandler();
        overlay->node()->destroy();
    }
}

void SimulatedAds::note(std::string call, std::string answer) const {
    // Dropping the oldest entry before adding one holds the log at kCallsKept.
    if (calls_.size() >= kCallsKept) calls_.pop_front();
    calls_.push_back({std::move(call), std::move(answer), scene_.clock().realTime()});
}

void SimulatedAds::setAgeRestricted(bool restricted) {
    ageRestricted_ = restricted;
    note(restricted ? "setAgeRestricted true" : "setAgeRestricted false", "done");
}

void SimulatedAds::setClosedListener(ClosedListener listener) {
    listener_ = std::move(listener);
    note("setClosedListener", listener_ ? "set" : "cleared");
}

void SimulatedAds::initialise(const std::string& appId, const std::string& appKey) {
    if (appId.empty() || appKey.empty()) {
        Log::error("adverts: initialise needs an application id and key");
        note("initialise", "refused: no application id or key");
        return;
    }
    initialised_ = true;
    note("initialise", "initialised");
}

bool SimulatedAds::isReady(const std::string& placement) const {
    const bool ready = readyNow(placement);
    note("isReady", ready ? "true" : "false");
    return ready;
}

// play asks here so that its check adds no isReady entry to the log. alwaysEmpty_ hides stamps
// without erasing them, so they count again once it is cleared. With a stamp of 3.0, a clock
// summed to 2.9999999999 is ready, as the gap is below kEpsilon.
bool SimulatedAds::readyNow(const std::string& placement) const {
    if (alwaysEmpty_ || playing()) return false;
    auto it = readyAt_.find(placement);
    return it != readyAt_.end() && scene_.clock().realTime() + kEpsilon >= it->second;
}

void SimulatedAds::load(const std::string& placement) {
    if (!initialised_) {
        Log::warn("adverts: load before initialise; nothing loads");
        note("load", "nothing: not initialised");
        return;
    }
    if (alwaysEmpty_) {
        note("load", "nothing: no adverts to be had");
        return;
    }
    // A load already under way (or done) keeps its time.
    const bool fresh = readyAt_.try_emplace(placement, scene_.clock().realTime() + loadDelay_).second;
    note("load", fresh ? "loading" : "already loading or loaded");
}

void SimulatedAds::play(const std::string& placement) {
    if (playing()) {
        Log::warn("adverts: play while an advert is playing; nothing happens");
        note("play", "nothing: an advert is playing");
        return;
    }
    if (!readyNow(placement)) {
        Log::warn("adverts: play with no advert ready; nothing happens");
        note("play", "nothing: no advert ready");
        return;
    }
    // The advert is taken before the outcome is looked at, so even one that fails to play needs a
    // new load.
    readyAt_.erase(placement);
    switch (outcome_) {
        case Outcome::Closes:
            // The placement is captured by value, since the caller's string may be gone when the
            // advert ends.
            showing_ = AdOverlay::show(scene_, advertLength_, [this, placement] { closed(placement, kReward); });
            note("play", "playing");
            break;
        case Outcome::ClosesWithError:
            showing_ =
                AdOverlay::show(scene_, advertLength_ / 2.0, [this, placement] { closed(placement, kErrorReward); });
            note("play", "playing, to close with an error");
            break;
        case Outcome::FailsToPlay: {
            // Nothing is shown: a hidden overlay only carries the failure to the next step.
            showing_ = AdOverlay::show(scene_, 0.0, [this, placement] { closed(placement, kErrorReward); });
            if (AdOverlay* overlay = showing_.get())
                if (Node* back = overlay->node()->find("back")) back->setActive(false);
            note("play", "failed to play");
            break;
        }
    }
}

void SimulatedAds::closed(const std::string& placement, std::string_view reward) {
    // Cleared first so that playing() is already false when the listener runs, and it can play
    // another ready advert from there.
    showing_ = nullptr;
    // A copy, so that the listener may replace itself.
    ClosedListener listener = listener_;
    note("closed", listener ? "listener told, reward " + std::string(reward) : "no listener");
    if (listener) listener(placement, std::string(reward));
}

std::string_view SimulatedAds::outcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Closes: return "closes";
        case Outcome::ClosesWithError: return "error";
        case Outcome::FailsToPlay: return "fails";
    }
    return "closes";
}

// Compares with outcomeName, so the spellings live in one place; an unknown word leaves outcome
// untouched.
bool SimulatedAds::outcomeFromName(std::string_view name, Outcome& outcome) {
    for (Outcome o : {Outcome::Closes, Outcome::ClosesWithError, Outcome::FailsToPlay})
        if (outcomeName(o) == name) {
            outcome = o;
            return true;
        }
    return false;
}

// Stamps already made keep their time; only later loads use the new delay.
void SimulatedAds::setLoadDelay(double seconds) { loadDelay_ = std::max(0.0, seconds); }

void SimulatedAds::setAdvertLength(double seconds) { advertLength_ = std::max(0.0, seconds); }

// showing_ may still refer to an overlay that has ended or whose node is being destroyed; either
// counts as not playing.
bool SimulatedAds::playing() const {
    const AdOverlay* overlay = showing_.get();
    return overlay && !overlay->ended() && !overlay->node()->isDestroying();
}

Node* SimulatedAds::overlay() const { return playing() ? showing_->node() : nullptr; }

}  // namespace eng
