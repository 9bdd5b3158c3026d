// The script feed of a windowed game: lines read by a thread of their own as they come, taken by
// the window's loop between frames, in order, none lost, and the end told only once all are taken.
// CI runs these under ThreadSanitizer as well (tools/test.sh --tsan).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ScriptFeed.h"
#include "tests/engine/TempFolder.h"

namespace fs = std::filesystem;
using danmu::ScriptFeed;

namespace {

class ScriptFeedTest : public ::testing::Test {
protected:
    // Take lines as the window's loop does, a frame at a time, until the feed has finished.
    static std::vector<std::string> takeUntilFinished(ScriptFeed& feed) {
        std::vector<std::string> taken;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!feed.finished() && std::chrono::steady_clock::now() < deadline) {
            for (auto& line : feed.take()) taken.push_back(std::move(line));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(feed.finished()) << "the feed never finished";
        return taken;
    }

    const enginetest::TempFolder temp{"danmu-feed"};
    const fs::path folder = temp.path();
};

TEST_F(ScriptFeedTest, AFileArrivesWholeInOrderAndThenFinishes) {
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i) lines.push_back("step " + std::to_string(i));
    lines.push_back("");
    lines.push_back("quit");
    {
        std::ofstream out(folder / "script.txt");
        for (const auto& line : lines) out << line << '\n';
    }
    std::string why;
    auto feed = ScriptFeed::open((folder / "script.txt").string(), why);
    ASSERT_NE(feed, nullptr) << why;
    EXPECT_EQ(takeUntilFinished(*feed), lines);
    EXPECT_TRUE(feed->take().empty());
}

// A pipe written while the loop takes: lines come as they are written, and the feed is not
// finished while its writer may still send more.
TEST_F(ScriptFeedTest, APipeFeedsLinesAsTheyComeAndEndsWithItsWriter) {
    const fs::path fifo = folder / "cmds";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        std::ofstream out(fifo);
        for (int i = 0; i < 50; ++i) {
            out << "key press " << i % 10 << '\n' << std::flush;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::string why;
    auto feed = ScriptFeed::open(fifo.string(), why);
    ASSERT_NE(feed, nullptr) << why;
    std::vector<std::string> taken = takeUntilFinished(*feed);
    writer.join();
    ASSERT_EQ(taken.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)], "key press " + std::to_string(i % 10));
}

TEST_F(ScriptFeedTest, AScriptThatCannotBeReadSaysWhy) {
    std::string why;
    EXPECT_EQ(ScriptFeed::open((folder / "missing.txt").string(), why), nullptr);
    EXPECT_EQ(why, "cannot read the script " + (folder / "missing.txt").string());
}

}  // namespace
