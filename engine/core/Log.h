#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// The game's log: every line goes to stderr and, once a data folder is known, to a log file there.
//
// In the file each line starts with the local time to the millisecond and the zone
// ("2027-01-05 04:30:12.345 +0100 info: window: opengl"); a message of several lines gets the
// time on each. The file stays bounded: a line that would take it past its size limit first
// moves it aside to FILE.1 (replacing the one there) and starts it afresh, so the log and its
// one older part together never hold much more than twice the limit. A file already past the
// limit when it is opened is moved aside at once. Where the move fails the file is cut back to
// nothing instead, so it stays bounded either way. stderr lines keep the plain "danmu: level:"
// form.
class Log {
public:
    enum class Level { Debug, Info, Warn, Error };

    // The size at which the file is moved aside, in bytes.
    static constexpr std::uintmax_t kRotateAt = 1024 * 1024;

    static void debug(std::string_view message) { write(Level::Debug, message); }
    static void info(std::string_view message) { write(Level::Info, message); }
    static void warn(std::string_view message) { write(Level::Warn, message); }
    static void error(std::string_view message) { write(Level::Error, message); }
    static void write(Level level, std::string_view message);

    // Also append every line to this file from now on (empty path: stop), moving it aside to
    // FILE.1 at rotateAt bytes; false when it cannot be opened.
    static bool setFile(const std::string& path, std::uintmax_t rotateAt = kRotateAt);
    // Lines below this level are dropped (Info by default).
    static void setLevel(Level level);
    // Keep stderr quiet (tests); the file and the observer still get the lines.
    static void setQuiet(bool quiet);
    // Every line is also handed to this observer (tests read errors through it); empty to remove.
    static void setObserver(std::function<void(Level, std::string_view)> observer);
};

}  // namespace eng
