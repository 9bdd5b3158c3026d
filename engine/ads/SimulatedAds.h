#pragma once
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "engine/ads/RewardedAds.h"
#include "engine/core/Ref.h"

namespace eng {

class AdOverlay;
class Node;
class Scene;

// The phone profile's provider on a desktop, and the tests' one. A load makes an advert ready
// after a short delay of real time; playing shows a stand-in advert (AdOverlay) for a few
// seconds of real (unscaled) time, so it ends while the game is frozen, then calls the closed
// listener from the scene's step; an advert may instead be set to close with an error or fail to
// play, and then the listener hears kErrorReward. Playing takes the advert: it is not ready again until the
// next load. Times come from the scene's clock; nothing runs on another thread.
class SimulatedAds final : public RewardedAds {
public:
    // Real seconds from a load until its advert is ready.
    static constexpr double kDefaultLoadDelay = 1.0;
    // Real seconds an advert plays.
    static constexpr double kDefaultAdvertLength = 5.0;
    // The reward information handed to the closed listener.
    static constexpr std::string_view kReward = "simulated";
    // The reward information handed to the closed listener when an advert fails.
    static constexpr std::string_view kErrorReward = "error";
    // How many of the latest calls calls() keeps.
    static constexpr size_t kCallsKept = 64;

    // How the next adverts end, as a person or a test chooses.
    enum class Outcome {
        // The advert plays its whole length and closes normally.
        Closes,
        // The advert plays half its length, then closes with an error.
        ClosesWithError,
        // The advert fails to play: it closes with an error in the next step, nothing shown.
        FailsToPlay,
    };

    // One call to the provider, or its own call of the closed listener ("closed"), and what it
    // answered. Ids, keys and placements are deployment secrets: they are not kept.
    struct Call {
        std::string call;
        std::string answer;
        // The scene's real time of the call.
        double realTime = 0.0;
    };

    // Adverts shown in this scene, which must outlive the provider's use.
    explicit SimulatedAds(Scene& scene);
    // Takes a playing advert off the screen without calling the listener.
    ~SimulatedAds() override;
    SimulatedAds(const SimulatedAds&) = delete;
    SimulatedAds& operator=(const SimulatedAds&) = delete;

    void setAgeRestricted(bool restricted) override;
    void initialise(const std::string& appId, const std::string& appKey) override;
    bool isReady(const std::string& placement) const override;
    void play(const std::string& placement) override;
    void setClosedListener(ClosedListener listener) override;
    void load(const std::string& placement) override;

    // Real seconds from a load until the advert is ready (negative counts as 0).
    double loadDelay() const { return loadDelay_; }
    void setLoadDelay(double seconds);
    // Real seconds an advert plays (negative counts as 0).
    double advertLength() const { return advertLength_; }
    void setAdvertLength(double seconds);
    // No advert is ever ready (loads are ignored and loaded adverts are hidden) while set.
    bool alwaysEmpty() const { return alwaysEmpty_; }
    void setAlwaysEmpty(bool empty) { alwaysEmpty_ = empty; }

    // How adverts played from now on end (an advert already playing keeps its ending).
    Outcome outcome() const { return outcome_; }
    void setOutcome(Outcome outcome) { outcome_ = outcome; }
    // The outcome's name as the automation spells it: "closes", "error", "fails"; and back
    // (false for any other word).
    static std::string_view outcomeName(Outcome outcome);
    static bool outcomeFromName(std::string_view name, Outcome& outcome);

    // The age-restricted flag last set.
    bool ageRestricted() const { return ageRestricted_; }
    // initialise has been called.
    bool initialised() const { return initialised_; }
    // An advert is on screen.
    bool playing() const;
    // The overlay node of the advert on screen, or nothing.
    Node* overlay() const;
    // The latest calls, oldest first (at most kCallsKept).
    const std::deque<Call>& calls() const { return calls_; }

private:
    void closed(const std::string& placement, std::string_view reward);
    // isReady without noting the call.
    bool readyNow(const std::string& placement) const;
    void note(std::string call, std::string answer) const;

    Scene& scene_;
    double loadDelay_ = kDefaultLoadDelay;
    double advertLength_ = kDefaultAdvertLength;
    bool alwaysEmpty_ = false;
    Outcome outcome_ = Outcome::Closes;
    bool ageRestricted_ = false;
    bool initialised_ = false;
    // Placements loaded, with the real time at which each one's advert is ready.
    std::map<std::string, double, std::less<>> readyAt_;
    ClosedListener listener_;
    Ref<AdOverlay> showing_;
    // Kept by const calls too (isReady): the log is no part of the provider's state.
    mutable std::deque<Call> calls_;
};

}  // namespace eng
