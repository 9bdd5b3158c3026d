#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {

class Platform;
class Scene;

// A rewarded-video advert provider, as the game sees it: one placement id names the kind of
// advert, an advert must be loaded before it is ready, playing it takes it, and the closed
// listener hears when the advert shown last has closed. Every call comes from the main thread
// and every listener call arrives on it (a provider whose SDK reports on another thread moves
// the call to the main thread first). The game finds it as the scene's RewardedAds service.
class RewardedAds {
public:
    // Called once when the advert shown closes, with its placement id and the reward information.
    using ClosedListener = std::function<void(const std::string& placement, const std::string& reward)>;

    virtual ~RewardedAds() = default;

    // Treat the user as age-restricted (adverts suitable for minors only).
    virtual void setAgeRestricted(bool restricted) = 0;
    // Bring the provider up with the application id and key.
    virtual void initialise(const std::string& appId, const std::string& appKey) = 0;
    // Whether an advert for the placement has loaded and can be played now.
    virtual bool isReady(const std::string& placement) const = 0;
    // Show the loaded advert for the placement; nothing when none is ready.
    virtual void play(const std::string& placement) = 0;
    // The listener for the next close; replaces the one set before, also while an advert plays.
    virtual void setClosedListener(ClosedListener listener) = 0;
    // Start loading an advert for the placement; returns at once.
    virtual void load(const std::string& placement) = 0;

    // The provider for a platform profile: none on the desktop, the simulated one on a phone
    // profile run on a desktop.
    static std::unique_ptr<RewardedAds> forPlatform(const Platform& platform, Scene& scene);
    // Make the provider for the platform and hand it to the scene as its RewardedAds service.
    static RewardedAds& install(Scene& scene, const Platform& platform);
};

}  // namespace eng
