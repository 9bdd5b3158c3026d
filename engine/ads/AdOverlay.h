#pragma once
#include <functional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {

class Scene;
class Text;

// The simulated advert on screen: a dark full-screen image that takes the pointer, with the
// caption and the seconds left in its middle, kept on top of everything under the scene root.
// It counts down in real (unscaled) time, so it runs while the game is frozen; when the time
// is up it removes itself and calls its end handler from the scene's step (the main thread).
class AdOverlay final : public ComponentOf<AdOverlay> {
public:
    static constexpr std::string_view kTypeName = "AdOverlay";
    // The name of the overlay's node under the scene root.
    static constexpr std::string_view kNodeName = "AdOverlay";
    // The caption shown over the dark screen.
    static constexpr std::string_view kCaption = "广告播放中…";

    AdOverlay() = default;
    // A copy shows the same advert but ends nobody's advert: the end handler stays behind.
    AdOverlay(const AdOverlay& other);
    ~AdOverlay() override;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Put an overlay under the scene root that ends `seconds` of real time from now.
    static AdOverlay* show(Scene& scene, double seconds, std::function<void()> onEnd);

    // The scene's real time at which the advert ends.
    double endsAt() const { return endsAt_; }
    // Seconds of real time left (0 once over).
    double remaining() const;
    // The time ran out and the overlay removed itself.
    bool ended() const { return ended_; }
    // Drop the end handler, so that nothing is called (its owner is going away).
    void forgetEndHandler() { onEnd_ = nullptr; }

    void start() override;
    void update(float dt) override;
    void onDestroy() override;
    void fields(FieldVisitor& visitor) override;

private:
    static Routine countDown(AdOverlay* self);
    void showRemaining(double left);
    void end();

    double endsAt_ = 0.0;
    bool ended_ = false;
    std::function<void()> onEnd_;
    Ref<Text> countdown_;
};

}  // namespace eng
