#pragma once
// Keeps stderr quiet while it lives and collects the log's lines of one level.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace enginetest {

class LogCapture {
public:
    explicit LogCapture(eng::Log::Level level) {
        eng::Log::setQuiet(true);
        eng::Log::setObserver([this, level](eng::Log::Level at, std::string_view line) {
            if (at == level) lines.emplace_back(line);
        });
    }
    ~LogCapture() {
        eng::Log::setObserver({});
        eng::Log::setQuiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines;
};

}  // namespace enginetest
