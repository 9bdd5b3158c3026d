#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/automation/Automation.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/demo/DemoScene.h"

namespace danmu {

namespace {

struct Options {
    bool headless = false;
    bool demo = false;
    std::optional<std::string> script;
    std::optional<double> seconds;
    std::string platform = "desktop";
    int width = 1280, height = 720;
    uint64_t seed = 0x5eed;
    std::optional<std::filesystem::path> dataFolder;
};

constexpr const char* kUsage =
    "usage: danmu [options]\n"
    "  --headless          no window and no sound; fixed steps as fast as the machine allows\n"
    "  --demo              the engine demo scene instead of the game\n"
    "  --script FILE       drive the game through the automation protocol ('-' for stdin)\n"
    "  --seconds S         run S seconds of game time, then quit\n"
    "  --platform NAME     desktop (default) or phone\n"
    "  --screen WxH        screen size in pixels (default 1280x720)\n"
    "  --seed N            seed of the game's random draws\n"
    "  --data DIR          folder for the save and the log (default: the platform's data folder)\n"
    "  --help              this text\n";

// Parse the command line; nothing (and a message on stderr) when it is wrong.
std::optional<Options> parse(int argc, char** argv) {
    Options o;
    auto fail = [](const std::string& message) -> std::optional<Options> {
        std::fprintf(stderr, "danmu: %s\n%s", message.c_str(), kUsage);
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--script") {
            auto v = value();
            if (!v) return fail("--script needs a file");
            o.script = *v;
        } else if (a == "--seconds") {
            auto v = value();
            char* end = nullptr;
            double s = v ? std::strtod(v->c_str(), &end) : -1;
            if (!v || end == v->c_str() || *end || s < 0 || s > 1e6) return fail("--seconds needs a number of seconds");
            o.seconds = s;
        } else if (a == "--platform") {
            auto v = value();
            if (!v || (*v != "desktop" && *v != "phone")) return fail("--platform needs desktop or phone");
            o.platform = *v;
        } else if (a == "--screen") {
            auto v = value();
            int w = 0, h = 0;
            char x = 0;
            if (!v || std::sscanf(v->c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 64 || h < 64 ||
                w > 8192 || h > 8192)
                return fail("--screen needs WIDTHxHEIGHT, such as 1280x720");
            o.width = w;
            o.height = h;
        } else if (a == "--seed") {
            auto v = value();
            char* end = nullptr;
            unsigned long long s = v ? std::strtoull(v->c_str(), &end, 10) : 0;
            if (!v || end == v->c_str() || *end) return fail("--seed needs a whole number");
            o.seed = s;
        } else if (a == "--data") {
            auto v = value();
            if (!v) return fail("--data needs a folder");
            o.dataFolder = *v;
        } else {
            return fail("unknown option '" + std::string(a) + "'");
        }
    }
    return o;
}

bool useDataFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    if (!eng::Log::setFile((folder / "danmu.log").string())) {
        error = "cannot write the log in " + folder.string();
        return false;
    }
    return true;
}

}  // namespace

int GameApp::main(int argc, char** argv) {
    std::optional<Options> parsed = parse(argc, argv);
    if (!parsed) return 2;
    Options o = *parsed;
    // The game itself arrives with its title screen; until then the engine demo runs.
    if (!o.demo) o.demo = true;
    if (!o.headless) {
        eng::Log::info("no window yet: running headless");
        o.headless = true;
    }
    if (!o.script && !o.seconds) o.seconds = 10.0;

    std::string error;
    if (o.dataFolder && !useDataFolder(*o.dataFolder, error)) {
        std::fprintf(stderr, "danmu: %s\n", error.c_str());
        return 1;
    }

    eng::Scene scene({static_cast<float>(o.width), static_cast<float>(o.height)}, o.seed);
    eng::LocalClock clock;
    std::string platform = o.platform;
    if (o.demo) eng::DemoScene::build(scene);

    eng::Automation::Hooks hooks;
    hooks.setPlatform = [&platform](const std::string& profile, std::string&) {
        platform = profile;
        return true;
    };
    hooks.setDataFolder = [](const std::filesystem::path& folder, std::string& err) { return useDataFolder(folder, err); };
    eng::Automation automation(scene, clock, hooks);

    if (o.script) {
        int failures = 0;
        if (*o.script == "-") {
            failures = automation.runStream(std::cin, std::cout);
        } else {
            std::ifstream in(*o.script);
            if (!in) {
                std::fprintf(stderr, "danmu: cannot read the script %s\n", o.script->c_str());
                return 1;
            }
            failures = automation.runStream(in, std::cout);
        }
        if (failures) std::fprintf(stderr, "danmu: %d command(s) of the script failed\n", failures);
        return failures ? 1 : 0;
    }

    const int steps = eng::Scene::stepsFor(*o.seconds);
    for (int i = 1; i <= steps; ++i) {
        scene.step();
        if (o.demo && i % 60 == 0) std::printf("%s\n", eng::DemoScene::report(scene).c_str());
    }
    if (o.demo) std::printf("%s\n", eng::DemoScene::report(scene).c_str());
    return 0;
}

}  // namespace danmu
