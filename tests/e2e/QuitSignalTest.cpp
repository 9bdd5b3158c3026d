// SIGTERM, SIGINT and SIGHUP end the program as a quit does: the program itself (build/danmu)
// is started, signalled, and must end by itself, with status 0 and the change it was handed
// just before in the save.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/GameSession.h"
#include "data/GuideEffect.h"
#include "engine/core/Log.h"
#include "tests/engine/ChildProcess.h"
#include "tests/engine/TempFolder.h"
#include "title/startControl.h"

using namespace danmu;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

fs::path program() { return fs::read_symlink("/proc/self/exe").parent_path() / "danmu"; }

// The program as a child process: its standard input is ours to write (or left open and
// silent), its answers on standard output are read line by line.
using Game = enginetest::ChildProcess;
constexpr Game::Options kGameOptions{.input = true, .quietErrors = true};

// A fresh data folder per case, whose profile is past the title's tutorial.
class QuitSignal : public ::testing::Test {
protected:
    const enginetest::TempFolder temp{"danmu-quitsignal"};
    const fs::path data = temp.path();

    void SetUp() override { eng::Log::setQuiet(true); }
    void TearDown() override { eng::Log::setQuiet(false); }

    std::unique_ptr<GameSession> open() {
        GameSession::Config c;
        c.assets = fs::path(DANMU_SOURCE_DIR) / "assets";
        c.dataFolder = data;
        return std::make_unique<GameSession>(c);
    }
    void pastTheTutorial() {
        auto s = open();
        s->buildTitle();
        s->scene().step();
        s->title()->guideStep = GuideProgress::kFinished;
        s->title()->save("guideStep");
    }
    // The profile's pause on focus loss as the save on the disk holds it.
    bool savedPauseOnFocusLoss() { return open()->save().getBool("pauseOnFocusLoss"); }
    std::vector<std::string> args(std::vector<std::string> extra) {
        std::vector<std::string> a{program().string(), "--assets", (fs::path(DANMU_SOURCE_DIR) / "assets").string(),
                                   "--data", data.string()};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
};

// The settings' switch of the pause on focus loss, turned: one write handed to the store.
const std::vector<std::string> kTurnTheSwitch = {
    "step 1",
    "click-node titleScreen(Clone)/menu/settingButton",
    "click-node titleScreen(Clone)/settingNode/focusPause",
};

void expectQuitLikeAQuit(Game& game, int s) {
    game.signal(s);
    const std::optional<int> status = game.end(10s);
    ASSERT_TRUE(status) << strsignal(s) << " did not end the game";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << strsignal(s) << ": "
        << (WIFEXITED(*status) ? "exit status " + std::to_string(WEXITSTATUS(*status)) : "killed by the signal");
}

}  // namespace

TEST_F(QuitSignal, EndsAScriptRightAfterAnAnswerWithTheChangeSaved) {
    // The signal comes right after the answer of the change, while the game waits for the next
    // line of an input that stays open, or runs a long last command of a file.
    struct Case {
        const char* script;
        int signal;
    };
    const Case cases[] = {{"-", SIGTERM}, {"-", SIGINT}, {"-", SIGHUP}, {"file", SIGTERM}, {"file", SIGHUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + strsignal(c.signal));
        fs::remove_all(data);
        fs::create_directories(data);
        pastTheTutorial();
        ASSERT_TRUE(savedPauseOnFocusLoss());
        std::optional<Game> game;
        if (std::string(c.script) == "-") {
            game.emplace(args({"--headless", "--script", "-"}), kGameOptions);
            for (const std::string& line : kTurnTheSwitch) game->send(line);
        } else {
            const fs::path file = data / "script.txt";
            std::ofstream out(file);
            for (const std::string& line : kTurnTheSwitch) out << line << '\n';
            out << "seconds 100000\n";
            out.close();
            game.emplace(args({"--headless", "--script", file.string()}), kGameOptions);
        }
        for (std::size_t i = 0; i < kTurnTheSwitch.size(); ++i) {
            const std::optional<std::string> answer = game->readLine(20s);
            ASSERT_TRUE(answer) << "no answer to " << kTurnTheSwitch[i];
            ASSERT_NE(answer->find("\"ok\":true"), std::string::npos) << kTurnTheSwitch[i] << ": " << *answer;
        }
        expectQuitLikeAQuit(*game, c.signal);
        game.reset();
        EXPECT_FALSE(savedPauseOnFocusLoss()) << "the switch's write was lost";
    }
}

TEST_F(QuitSignal, EndsRunsThatWouldGoOnForHours) {
    // A headless run of a day of game time and the bot's endless run: both end on the signal,
    // after the title's first write (a fresh profile's defaults) is on the disk.
    struct Case {
        std::vector<std::string> options;
        int signal;
    };
    const Case cases[] = {{{"--headless", "--seconds", "100000"}, SIGTERM},
                          {{"--headless", "--autoplay", "--mode", "endless"}, SIGINT},
                          {{"--headless", "--autoplay"}, SIGHUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1] + " " + strsignal(c.signal));
        fs::remove_all(data);
        fs::create_directories(data);
        Game game(args(c.options), kGameOptions);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!fs::exists(data / eng::SaveStore::kDefaultFileName) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(300ms);
        expectQuitLikeAQuit(game, c.signal);
        EXPECT_TRUE(open()->save().exists("guideStep"));
    }
}
