#pragma once
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace danmu {

// The lines of a control script for a game with its window open: a thread of its own reads
// them (from a file, or from standard input for "-") as they come, and the window's loop takes
// what has arrived between two frames, so a script drives the game while it draws and follows
// real time. Headless runs read their script straight through the automation instead.
class ScriptFeed {
public:
    // Start reading; nothing (and why) when the file cannot be opened.
    static std::unique_ptr<ScriptFeed> open(const std::string& source, std::string& why);
    // The reading thread is left to itself: it may be waiting on a standard input that never ends.
    ~ScriptFeed() = default;

    // The lines that arrived since the last call, oldest first.
    std::vector<std::string> take();
    // The script has ended (its end was read) and every line was taken.
    bool finished();

private:
    struct Shared {
        std::mutex mutex;
        std::deque<std::string> lines;
        bool ended = false;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace danmu
