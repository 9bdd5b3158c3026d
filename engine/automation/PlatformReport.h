#pragma once
#include <nlohmann/json.hpp>

namespace eng {

class Scene;

// The platform's state as the automation's "platform" verb answers it: the profile, full
// screen, the screen and window sizes, whether the pointer is captured and shown, and the
// advert provider with the calls the game made to it and what it answered.
class PlatformReport {
public:
    // Nothing (null) when the scene has no Platform service.
    static nlohmann::json of(const Scene& scene);
};

}  // namespace eng
