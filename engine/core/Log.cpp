#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace eng {

namespace {
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string path;
    // Bytes in the file now, and where it is moved aside.
    std::uintmax_t size = 0;
    std::uintmax_t rotateAt = Log::kRotateAt;
    Log::Level level = Log::Level::Info;
    bool quiet = false;
    std::function<void(Log::Level, std::string_view)> observer;
    ~LogState() {
        if (file) std::fclose(file);
    }
};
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

// Now in local time: "2027-01-05 04:30:12.345 +0100".
std::string timeNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char day[32], zone[8];
    std::strftime(day, sizeof day, "%Y-%m-%d %H:%M:%S", &local);
    std::strftime(zone, sizeof zone, "%z", &local);
    char out[64];
    std::snprintf(out, sizeof out, "%s.%03d %s", day, static_cast<int>(millis), zone);
    return out;
}

// Open the file for appending and learn its size; false when it cannot be opened.
bool openFile(LogState& s, const char* mode) {
    s.file = std::fopen(s.path.c_str(), mode);
    if (!s.file) return false;
    std::fseek(s.file, 0, SEEK_END);
    const long at = std::ftell(s.file);
    s.size = at > 0 ? static_cast<std::uintmax_t>(at) : 0;
    return true;
}

// Move the file aside to FILE.1 and start it afresh; cut it back to nothing where it cannot move.
void rotate(LogState& s) {
    std::fclose(s.file);
    s.file = nullptr;
    const std::string older = s.path + ".1";
    if (std::rename(s.path.c_str(), older.c_str()) == 0) openFile(s, "a");
    else openFile(s, "w");
}
}  // namespace

void Log::write(Level level, std::string_view message) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.observer) s.observer(level, message);
    if (level < s.level) return;
    int len = static_cast<int>(message.size());
    if (!s.quiet) std::fprintf(stderr, "danmu: %s: %.*s\n", levelName(level), len, message.data());
    if (!s.file) return;
    std::string lines;
    const std::string head = timeNow() + " " + levelName(level) + ": ";
    for (size_t from = 0;;) {
        const size_t end = message.find('\n', from);
        lines += head;
        lines += message.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        lines += '\n';
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    if (s.size > 0 && s.size + lines.size() > s.rotateAt) rotate(s);
    if (!s.file) return;
    std::fwrite(lines.data(), 1, lines.size(), s.file);
    std::fflush(s.file);
    s.size += lines.size();
}

bool Log::setFile(const std::string& path, std::uintmax_t rotateAt) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    s.rotateAt = rotateAt;
    if (path.empty()) return true;
    if (!openFile(s, "a")) return false;
    if (s.size >= s.rotateAt) rotate(s);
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
