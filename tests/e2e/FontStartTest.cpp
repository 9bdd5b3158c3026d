// The game does not start on fonts that cannot draw its Chinese: it stops with a message
// naming what is missing and what to install, rather than showing boxes or blank labels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "tests/engine/FontSet.h"

namespace fs = std::filesystem;

namespace {

TEST(FontStartTest, TheGameStopsWhereNoInstalledFontDrawsItsChinese) {
    struct Case {
        const char* what;
        std::vector<std::string> fonts;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"only a Latin font", {enginetest::FontSet::kLatin}, "no installed font has the characters 弹"},
        {"no font at all", {}, "no font found"},
    };
    const fs::path data = fs::temp_directory_path() / ("danmu-fontstart-" + std::to_string(::getpid()));
    eng::Log::setQuiet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::FontSet set(c.fonts);
        if (!set.complete()) GTEST_SKIP() << "fixture fonts missing (tools/setup.sh installs them): " << set.missing();
        danmu::GameSession::Config config;
        config.assets = fs::path(DANMU_SOURCE_DIR) / "assets";
        config.dataFolder = data;
        try {
            danmu::GameSession session(config);
            ADD_FAILURE() << "the game started";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.said), std::string::npos) << message;
            EXPECT_NE(message.find("fonts-wqy-microhei"), std::string::npos) << message;
        }
    }
    eng::Log::setQuiet(false);
    fs::remove_all(data);
}

}  // namespace
