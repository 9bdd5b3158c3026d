#include "app/ScriptFeed.h"

namespace danmu {

std::unique_ptr<ScriptFeed> ScriptFeed::open(const std::string& source, std::string& why) {
    std::unique_ptr<eng::LineReader> reader = eng::LineReader::open(source, why);
    if (!reader) return nullptr;
    return std::unique_ptr<ScriptFeed>(new ScriptFeed(std::move(reader)));
}

ScriptFeed::ScriptFeed(std::unique_ptr<eng::LineReader> reader) : reader_(std::move(reader)) {
    thread_ = std::thread([this] {
        while (std::optional<std::string> line = reader_->next()) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(std::move(*line));
        }
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
    });
}

ScriptFeed::~ScriptFeed() {
    reader_->stop();
    thread_.join();
}

std::vector<std::string> ScriptFeed::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()));
    lines_.clear();
    return out;
}

bool ScriptFeed::finished() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_ && lines_.empty();
}

}  // namespace danmu
