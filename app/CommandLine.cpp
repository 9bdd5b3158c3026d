#include "app/CommandLine.h"

#include "bot/RunLimits.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace danmu {

namespace {

constexpr const char* kUsage =
    "usage: danmu [options]\n"
    "an option's value follows it, or comes after '=': --seconds 2 or --seconds=2\n"
    "  --headless          no window and no sound; fixed steps as fast as the machine allows\n"
    "  --demo              the engine demo scene instead of the game\n"
    "  --script FILE       drive the game through the automation protocol ('-' for stdin); with a\n"
    "                      window its lines run between frames as they come, add --headless for none\n"
    "  --seconds S         run S seconds of game time, then quit\n"
    "  --platform NAME     desktop (default) or phone\n"
    "  --screen WxH        screen size in pixels (default 1280x720); with a window, its size, fitted to\n"
    "                      the screen, for this start over the size the settings chose (not stored);\n"
    "                      the game keeps a 16:9 view inside it\n"
    "  --max-fps N         draw at most N frames a second (default: the display's refresh; 0: no cap)\n"
    "  --renderer NAME     auto (default: the GPU, or our software frames where it is a CPU), gpu or software\n"
    "  --seed N            seed of the game's random draws\n"
    "  --data DIR          folder for the save and the log (default: the platform's data folder)\n"
    "  --assets DIR        folder of the shipped resources (default: ../share/danmu/assets beside the program)\n"
    "  --screenshot FILE   write the last frame as a PNG when the run ends\n"
    "  --autoplay          the bot plays one run, then prints its report as a line of JSON\n"
    "  --mode NAME         the bot's run: stage (default) or endless\n"
    "  --stage N           the stage the profile has reached when the bot starts (default 0)\n"
    "  --time-limit S      game seconds after which the bot's run stops unfinished (default 7200)\n"
    "  --play-for S        game seconds the bot plays well; then it resigns and lets the run be lost\n"
    "  --record FILE       record the run's input and state hashes as a replay\n"
    "  --replay FILE       play a replay back, checking its state hashes (exit status 3 where it differs)\n"
    "  --replay-any-build  with --replay, play one recorded by another build too, to see where the two\n"
    "                      builds part (not a check: they may differ)\n"
    "  --version           the game's version\n"
    "  --help              this text\n";

// A number that is the whole of the text; nothing when it is not.
std::optional<double> number(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text->c_str(), &end);
    if (*end) return std::nullopt;
    return v;
}

}  // namespace

const char* CommandLine::usage() { return kUsage; }

CommandLine::Parsed CommandLine::parse(int argc, const char* const* argv) {
    Parsed p;
    Options& o = p.options;
    auto fail = [&p](std::string message) {
        p.ask = Ask::Wrong;
        p.error = std::move(message);
        return p;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // "--name=value": the name is what is matched, the value what value() gives.
        std::optional<std::string> attached;
        if (a.starts_with("--")) {
            if (const size_t eq = a.find('='); eq != std::string_view::npos) {
                attached = std::string(a.substr(eq + 1));
                a = a.substr(0, eq);
            }
        }
        bool tookValue = false;
        auto value = [&]() -> std::optional<std::string> {
            tookValue = true;
            if (attached) return attached;
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        // A file or folder: nothing where it is missing or empty.
        auto named = [&]() -> std::optional<std::string> {
            auto v = value();
            if (!v || v->empty()) return std::nullopt;
            return v;
        };
        const std::string name(a);
        if (a == "--help" || a == "-h" || a == "--version") {
            if (attached) return fail("option '" + name + "' takes no value");
            p.ask = a == "--version" ? Ask::Version : Ask::Help;
            return p;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--script") {
            if (!(o.script = named())) return fail("--script needs a file");
        } else if (a == "--seconds") {
            const auto s = number(value());
            if (!s || !(*s >= 0 && *s <= 1e6)) return fail("--seconds needs a number of seconds");
            o.seconds = *s;
        } else if (a == "--platform") {
            auto v = value();
            if (!v || (*v != "desktop" && *v != "phone")) return fail("--platform needs desktop or phone");
            o.platform = *v;
        } else if (a == "--screen") {
            auto v = value();
            int w = 0, h = 0;
            char x = 0;
            if (!v || std::sscanf(v->c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < RunLimits::kMinScreen ||
                h < RunLimits::kMinScreen || w > RunLimits::kMaxScreen || h > RunLimits::kMaxScreen)
                return fail("--screen needs WIDTHxHEIGHT, such as 1280x720");
            o.width = w;
            o.height = h;
            o.screenGiven = true;
        } else if (a == "--max-fps") {
            const auto fps = number(value());
            if (!fps || !(*fps >= 0 && *fps <= 1000))
                return fail("--max-fps needs a number of frames a second from 0 (no cap) to 1000");
            o.maxFps = *fps;
        } else if (a == "--renderer") {
            auto v = value();
            using Choice = eng::Window::RendererChoice;
            if (v && *v == "auto") o.renderer = Choice::Auto;
            else if (v && *v == "gpu") o.renderer = Choice::Gpu;
            else if (v && *v == "software") o.renderer = Choice::Software;
            else return fail("--renderer needs auto, gpu or software");
        } else if (a == "--seed") {
            auto v = value();
            char* end = nullptr;
            unsigned long long s = v ? std::strtoull(v->c_str(), &end, 10) : 0;
            if (!v || end == v->c_str() || *end) return fail("--seed needs a whole number");
            o.seed = s;
        } else if (a == "--assets") {
            if (!(o.assets = named())) return fail("--assets needs a folder");
        } else if (a == "--screenshot") {
            if (!(o.screenshot = named())) return fail("--screenshot needs a file");
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--mode") {
            auto v = value();
            if (!v || (*v != "stage" && *v != "endless")) return fail("--mode needs stage or endless");
            o.endless = *v == "endless";
        } else if (a == "--stage") {
            auto v = value();
            char* end = nullptr;
            long n = v ? std::strtol(v->c_str(), &end, 10) : -1;
            if (!v || end == v->c_str() || *end || n < 0 || n > RunLimits::kMaxStage)
                return fail("--stage needs a stage from 0 to " + std::to_string(RunLimits::kMaxStage));
            o.stage = static_cast<int>(n);
        } else if (a == "--time-limit" || a == "--play-for") {
            const auto t = number(value());
            if (!t || !(*t > 0 && *t <= RunLimits::kMaxSeconds)) return fail(name + " needs game seconds");
            (a == "--time-limit" ? o.timeLimit : o.playFor) = *t;
        } else if (a == "--replay-any-build") {
            o.replayAnyBuild = true;
        } else if (a == "--record") {
            if (!(o.record = named())) return fail("--record needs a file");
        } else if (a == "--replay") {
            if (!(o.replay = named())) return fail("--replay needs a file");
        } else if (a == "--data") {
            if (!(o.dataFolder = named())) return fail("--data needs a folder");
        } else {
            return fail("unknown option '" + name + "'");
        }
        if (attached && !tookValue) return fail("option '" + name + "' takes no value");
    }
    return p;
}

}  // namespace danmu
