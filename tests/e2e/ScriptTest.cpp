#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/GameSession.h"
#include "app/SessionAutomation.h"
#include "engine/automation/Automation.h"
#include "engine/core/Log.h"
#include "title/startControl.h"

using namespace danmu;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The game as the program runs it, driven through the program's own automation hooks, with
// fresh data folders to move between.
class Script : public ::testing::Test {
protected:
    fs::path base;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<eng::Automation> automation;

    void SetUp() override {
        base = fs::temp_directory_path() / ("danmu-script-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(base);
        eng::Log::setQuiet(true);
    }
    void TearDown() override {
        automation.reset();
        session.reset();
        eng::Log::setFile("");
        eng::Log::setQuiet(false);
        fs::remove_all(base);
    }

    // A session on the title in this folder, and its first step.
    static std::unique_ptr<GameSession> open(const fs::path& folder) {
        GameSession::Config c;
        c.assets = fs::path(DANMU_SOURCE_DIR) / "assets";
        c.dataFolder = folder;
        auto s = std::make_unique<GameSession>(c);
        s->buildTitle();
        s->scene().step();
        return s;
    }
    void drive(const fs::path& folder) {
        fs::create_directories(folder);
        session = open(folder);
        automation =
            std::make_unique<eng::Automation>(session->scene(), session->clock(), SessionAutomation::hooks(*session));
    }
    json operator()(const std::string& line) { return json::parse(automation->execute(line)); }
};

}  // namespace

TEST_F(Script, DataDirMovesTheSaveTheSettingsAndTheLogAndReloadsTheProfile) {
    // The second folder has its own password and a profile of its own.
    const fs::path first = base / "first", second = base / "second";
    fs::create_directories(second);
    std::ofstream(second / "settings.json") << R"({"savePassword": "qwerty"})";
    {
        auto s = open(second);
        s->title()->diamondNum = 42;
        s->title()->save("diamond");
    }
    drive(first);
    session->save().flush();
    const auto firstSave = fs::last_write_time(first / "profile.sav");

    json bad = (*this)("datadir " + (first / "profile.sav").string());
    EXPECT_FALSE(bad["ok"].get<bool>());
    EXPECT_EQ((*this)("store diamond")["store"]["diamond"]["value"], 0);

    json moved = (*this)("datadir " + second.string());
    ASSERT_TRUE(moved["ok"].get<bool>()) << moved.dump();
    EXPECT_EQ((*this)("store diamond")["store"]["diamond"]["value"], 42);
    (*this)("step");
    // The title made again has loaded the second folder's profile, as a fresh start there would.
    json title = (*this)("inspect titleScreen(Clone) startControl");
    EXPECT_EQ(title["components"][0]["fields"]["diamondNum"], 42);
    EXPECT_TRUE(session->title()->startError().empty()) << session->title()->startError();
    EXPECT_EQ(session->scene().root().childCount(), 1u);  // the old title is gone

    // Writes land in the second folder; the first is left as it was.
    session->title()->setBeans(43);
    session->title()->save("diamond");
    session->save().flush();
    EXPECT_EQ(fs::last_write_time(first / "profile.sav"), firstSave);
    EXPECT_TRUE(fs::exists(second / "danmu.log"));

    // A fresh start in the folder it is in, with a write still on its way: the write lands first
    // and the new start reads it.
    session->title()->setBeans(44);
    session->title()->save("diamond");
    ASSERT_TRUE((*this)("datadir " + second.string())["ok"].get<bool>());
    EXPECT_EQ((*this)("store diamond")["store"]["diamond"]["value"], 44);
    automation.reset();
    session.reset();
    EXPECT_EQ(open(second)->title()->diamondNum, 44);
}

TEST_F(Script, TheTitlesQuitEndsTheScriptRun) {
    drive(base / "data");
    std::ifstream in(fs::path(DANMU_SOURCE_DIR) / "tests/e2e/title-quit.txt");
    std::ostringstream out;
    EXPECT_EQ(automation->runStream(in, out), 0) << out.str();  // the last line, a bad one, never ran
    EXPECT_TRUE(automation->quitRequested());
    EXPECT_TRUE(session->title()->quitRequested);
    EXPECT_NE(out.str().find("\"quit\":true"), std::string::npos) << out.str();
}

TEST_F(Script, ClickingTheAnswerThatClosesADialogNamesTheAnswer) {
    // A damaged save: the title tells the player in a one-button dialog, which the click closes.
    const fs::path data = base / "data";
    fs::create_directories(data);
    { open(data); }
    for (const char* name : {"profile.sav", "profile.sav.bak"}) {
        std::fstream f(data / name, std::ios::in | std::ios::out | std::ios::binary);
        // Flip the bits of one byte: writing a set value would leave a copy whole one time in 256.
        f.seekg(100);
        const char was = static_cast<char>(f.get());
        f.seekp(100);
        f.put(static_cast<char>(was ^ 0x5a));
    }
    drive(data);
    ASSERT_TRUE((*this)("exists titleScreen(Clone)/dialog(Clone)")["exists"].get<bool>());
    json click = (*this)("click-node \"titleScreen(Clone)/dialog(Clone)/buttonM\"");
    ASSERT_TRUE(click["ok"].get<bool>()) << click.dump();
    EXPECT_EQ(click["hit"].get<std::string>().rfind("titleScreen(Clone)/dialog(Clone)/buttonM", 0), 0u) << click.dump();
    (*this)("step");
    EXPECT_FALSE((*this)("exists titleScreen(Clone)/dialog(Clone)")["exists"].get<bool>());
}

TEST_F(Script, TheTitlesToolsCannotBeCleared) {
    // Every press of the title goes through its Tools: a null would be dereferenced by the
    // next click, so set refuses it and the title goes on answering.
    drive(base / "data");
    json refused = (*this)("set titleScreen(Clone) startControl tools null");
    EXPECT_FALSE(refused["ok"].get<bool>());
    EXPECT_EQ(refused["error"],
              "set: tools: expected a reference (the component cannot do without this one), got null");
    EXPECT_TRUE(session->title()->tools);
    json click = (*this)("click-node titleScreen(Clone)/menu/settingButton");
    EXPECT_TRUE(click["ok"].get<bool>()) << click.dump();
}
