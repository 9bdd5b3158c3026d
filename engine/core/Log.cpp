/*
 * Passes a message to the observer first, then, if its level is high enough, to stderr and the
 * open log file. One shared state holds the settings and the mutex that write() and the setters
 * take, so lines from several threads do not mix.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace eng {

namespace {
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    Log::Level level = Log::Level::Info;
    bool quiet = false;
    std::function<void(Log::Level, std::string_view)> observer;
    ~LogState() {
        if (file) std::fclose(file);
    }
};
// Built on first use, so logging works even while other globals are being constructed.
LogState& state() {
    static LogState s;
    return s;
}
const char* levelName(Log::Level level) {
    switch (level) {
        case Log::Level::Debug: return "debug";
        case Log::Level::Info: return "info";
        case Log::Level::Warn: return "warning";
        case Log::Level::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::write(Level level, std::string_view message) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Sees lines below the level too. It runs with the lock held, so an observer must not call Log
    // itself.
    if (s.observer) s.observer(level, message);
    if (level < s.level) return;
    // A string_view need not end in a zero, so the length is given to printf.
    int len = static_cast<int>(message.size());
    if (!s.quiet) std::fprintf(stderr, "danmu: %s: %.*s\n", levelName(level), len, message.data());
    if (s.file) {
        std::fprintf(s.file, "%s: %.*s\n", levelName(level), len, message.data());
        // Flushed line by line so that the last lines survive a crash.
        std::fflush(s.file);
    }
}

bool Log::setFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::setLevel(Level level) {
    std::lock_guard lock(state().mutex);
    state().level = level;
}

void Log::setQuiet(bool quiet) {
    std::lock_guard lock(state().mutex);
    state().quiet = quiet;
}

void Log::setObserver(std::function<void(Level, std::string_view)> observer) {
    std::lock_guard lock(state().mutex);
    state().observer = std::move(observer);
}

}  // namespace eng
