// The log file: a time on every line, and bounded by moving it aside at its size limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/TempFolder.h"

namespace fs = std::filesystem;
using eng::Log;

namespace {

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setQuiet(true); }
    void TearDown() override {
        Log::setFile("");
        Log::setQuiet(false);
    }
    static std::vector<std::string> linesOf(const fs::path& p) {
        std::ifstream in(p);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    const enginetest::TempFolder folder{"danmu-log"};
    const fs::path dir = folder.path();
    const fs::path file = dir / "danmu.log";
};

TEST_F(LogFileTest, EveryLineStartsWithItsTime) {
    ASSERT_TRUE(Log::setFile(file.string()));
    Log::info("window: software frames");
    Log::error("first\nsecond");
    const std::vector<std::string> lines = linesOf(file);
    ASSERT_EQ(lines.size(), 3u);
    const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [+-]\d{4} (info|error): .*)");
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    EXPECT_NE(lines[0].find(" info: window: software frames"), std::string::npos);
    EXPECT_NE(lines[1].find(" error: first"), std::string::npos);
    EXPECT_NE(lines[2].find(" error: second"), std::string::npos);
}

TEST_F(LogFileTest, MovesAsideAtItsLimitAndStaysBounded) {
    constexpr std::uintmax_t limit = 4096;
    ASSERT_TRUE(Log::setFile(file.string(), limit));
    const std::string message(100, 'x');
    for (int i = 0; i < 200; ++i) Log::info(message + " " + std::to_string(i));
    // Twenty thousand bytes went in: the newest lines are in the file, the part before them in
    // FILE.1, and older ones are gone; neither part grew past the limit.
    ASSERT_TRUE(fs::exists(dir / "danmu.log.1"));
    EXPECT_FALSE(fs::exists(dir / "danmu.log.2"));
    EXPECT_LE(fs::file_size(file), limit);
    EXPECT_LE(fs::file_size(dir / "danmu.log.1"), limit);
    const std::vector<std::string> now = linesOf(file), older = linesOf(dir / "danmu.log.1");
    ASSERT_FALSE(now.empty());
    ASSERT_FALSE(older.empty());
    EXPECT_NE(now.back().find(message + " 199"), std::string::npos);
    // Nothing is lost between the two parts: the file goes on where FILE.1 stops.
    const auto numberOf = [](const std::string& line) { return std::stoi(line.substr(line.rfind(' ') + 1)); };
    EXPECT_EQ(numberOf(now.front()), numberOf(older.back()) + 1);
}

TEST_F(LogFileTest, AFileAlreadyPastTheLimitIsMovedAsideWhenOpened) {
    {
        std::ofstream big(file);
        big << std::string(5000, 'o') << '\n';
    }
    ASSERT_TRUE(Log::setFile(file.string(), 4096));
    Log::info("a new start");
    ASSERT_EQ(linesOf(file).size(), 1u);
    EXPECT_NE(linesOf(file)[0].find("a new start"), std::string::npos);
    EXPECT_EQ(fs::file_size(dir / "danmu.log.1"), 5001u);
}

}  // namespace
