/*
 * Moves lines from a blocking stream to a caller that must not wait. A detached thread appends to
 * a mutex-guarded queue, and the caller empties that queue with take() and asks finished() when to
 * stop.
 */
#include "app/ScriptFeed.h"

#include <fstream>
#include <iostream>
#include <thread>

namespace danmu {

std::unique_ptr<ScriptFeed> ScriptFeed::open(const std::string& source, std::string& why) {
    std::unique_ptr<std::ifstream> file;
    if (source != "-") {
        file = std::make_unique<std::ifstream>(source);
        if (!*file) {
            why = "cannot read the script " + source;
            return nullptr;
        }
    }
    auto feed = std::make_unique<ScriptFeed>();
    // The thread holds its own share of the queue, so it can go on reading after the feed is
    // destroyed.
    std::thread([shared = feed->shared_, file = std::move(file)] {
        std::istream& in = file ? static_cast<std::istream&>(*file) : std::cin;
        std::string line;
        while (std::getline(in, line)) {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->lines.push_back(std::move(line));
        }
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->ended = true;
    }).detach();
    return feed;
}

std::vector<std::string> ScriptFeed::take() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    std::vector<std::string> out(std::make_move_iterator(shared_->lines.begin()),
                                 std::make_move_iterator(shared_->lines.end()));
    shared_->lines.clear();
    return out;
}

bool ScriptFeed::finished() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // Both are needed, as the end can be read while lines still wait to be taken.
    return shared_->ended && shared_->lines.empty();
}

}  // namespace danmu
