#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Settings.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/FontLibrary.h"
#include "engine/resource/ComponentRegistry.h"
#include "engine/resource/ResourceStore.h"
#include "engine/store/SaveStore.h"

namespace danmu {

class startControl;

// Everything one run of the program holds, wired together: the platform profile, the
// resources, the deployment settings, the save store, the clock and the scene with its
// services. The program and the end-to-end tests build the game the same way through it.
class GameSession {
public:
    // The game's name, which names its save folder and goes into the save's keys: saves written
    // under one name open only under the same one, so it never changes.
    static constexpr std::string_view kGameName = "danmu";

    struct Config {
        std::filesystem::path assets;
        std::filesystem::path dataFolder;
        eng::PlatformProfile profile = eng::PlatformProfile::Desktop;
        eng::Vec2 screen{1280, 720};
        // The windowed size the command line asked for (--screen): the title's start takes it
        // over the profile's stored size, without storing it.
        std::optional<eng::Vec2> windowSize;
        uint64_t seed = 0x5eed;
        bool headless = true;
        // Hold the local clock at this moment (tests of the daily reset).
        std::optional<eng::DateTime> clock;
    };

    // Throws where the assets folder has no tables, where no installed font draws the game's
    // Chinese, and what the settings or the store throw (bad settings, an unusable save folder).
    explicit GameSession(const Config& config);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Put the title scene in (the game) or the engine demo; throws for a bad template.
    startControl* buildTitle();
    void buildDemo();
    // Move to another data folder as a fresh start there would find it: the settings and the
    // save store are read from it anew, and the title, when there is one, is made again and
    // loads its profile from the new save on its first step (the old one is gone at the end of
    // that step). Throws what the settings or the store throw, and then nothing has changed;
    // when only making the title again throws, the session is in the new folder without a title.
    void moveDataFolder(const std::filesystem::path& folder);

    // Wait until every write handed to the save store is on the disk (or failed) and report it to
    // the game: the program does so when it quits and when it goes to the background.
    void flushSaves() noexcept;

    eng::Scene& scene() { return *scene_; }
    eng::Platform& platform() { return platform_; }
    eng::ResourceStore& store() { return *store_; }
    eng::SaveStore& save() { return *save_; }
    eng::LocalClock& clock() { return clock_; }
    Settings& settings() { return *settings_; }
    startControl* title() const { return title_; }

    // Every component the templates can name: the engine's and the game's.
    static void registerComponents(eng::ComponentRegistry& registry);
    // Where an installed game's resources are: share/danmu/assets beside the program's bin/
    // folder, wherever the prefix is. Only there: never the current folder, never the sources
    // (a game run from its build folder is handed its assets with --assets).
    static std::filesystem::path findAssets(const char* argv0);

private:
    eng::Platform platform_;
    // The command line's windowed size, handed to every title this session builds.
    std::optional<eng::Vec2> windowSize_;
    eng::ComponentRegistry registry_;
    std::unique_ptr<eng::ResourceStore> store_;
    std::optional<Settings> settings_;
    std::unique_ptr<eng::SaveStore> save_;
    // Stores left behind by moveDataFolder, kept while the title that used them winds down.
    std::vector<std::unique_ptr<eng::SaveStore>> retiredSaves_;
    eng::LocalClock clock_;
    eng::FontLibrary fonts_;
    std::unique_ptr<eng::Scene> scene_;
    startControl* title_ = nullptr;
};

}  // namespace danmu
