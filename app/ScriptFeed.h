#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/LineReader.h"

namespace danmu {

// The lines of a control script for a game with its window open: a thread of its own reads
// them (from a file, or from standard input for "-") as they come, and the window's loop takes
// what has arrived between two frames, so a script drives the game while it draws and follows
// real time. Headless runs read their script line by line themselves.
class ScriptFeed {
public:
    // Start reading; nothing (and why) when the file cannot be opened.
    static std::unique_ptr<ScriptFeed> open(const std::string& source, std::string& why);
    // Stops the reading thread, even one waiting on a standard input that never ends, and joins it.
    ~ScriptFeed();
    ScriptFeed(const ScriptFeed&) = delete;
    ScriptFeed& operator=(const ScriptFeed&) = delete;

    // The lines that arrived since the last call, oldest first.
    std::vector<std::string> take();
    // The script has ended (its end was read, or a quit signal stopped the reading) and every
    // line was taken.
    bool finished();

private:
    explicit ScriptFeed(std::unique_ptr<eng::LineReader> reader);

    std::unique_ptr<eng::LineReader> reader_;
    std::mutex mutex_;
    std::deque<std::string> lines_;
    bool ended_ = false;
    std::thread thread_;
};

}  // namespace danmu
