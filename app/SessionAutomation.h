#pragma once
#include <filesystem>
#include <string>

#include "engine/automation/Automation.h"
#include "engine/core/Vec2.h"

namespace eng {
class Platform;
class Scene;
}  // namespace eng

namespace danmu {

class GameSession;

// The automation wired to a game session, as the program runs it and the end-to-end tests
// drive it: the platform switch, the data folder (save and log move together), screenshots,
// the save store's values, hit testing through the event systems and the title's own quit.
class SessionAutomation {
public:
    // The hooks for a session, which must outlive them. The "quit" hook is the program's.
    static eng::Automation::Hooks hooks(GameSession& session);
    // Make the folder and write the log there; false (and why) when it cannot.
    static bool useLogFolder(const std::filesystem::path& folder, std::string& error);
    // Draw the scene offscreen into a PNG of the display's size: the game's screen, with bars
    // round it where the display is not 16:9; false (and why) when it cannot be written.
    static bool renderTo(eng::Scene& scene, eng::Vec2 display, const std::filesystem::path& file, std::string& error);
    // The display the pictures of the game show: the headless one, or the game's screen in a window.
    static eng::Vec2 displayOf(const eng::Platform& platform, const eng::Scene& scene);
};

}  // namespace danmu
