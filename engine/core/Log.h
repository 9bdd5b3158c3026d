#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// The game's log: every line goes to stderr and, once a data folder is known, to a log file there.
class Log {
public:
    enum class Level { Debug, Info, Warn, Error };

    static void debug(std::string_view message) { write(Level::Debug, message); }
    static void info(std::string_view message) { write(Level::Info, message); }
    static void warn(std::string_view message) { write(Level::Warn, message); }
    static void error(std::string_view message) { write(Level::Error, message); }
    static void write(Level level, std::string_view message);

    // Also append every line to this file from now on (empty path: stop).
    static bool setFile(const std::string& path);
    // Lines below this level are dropped (Info by default).
    static void setLevel(Level level);
    // Keep stderr quiet (tests); the file and the observer still get the lines.
    static void setQuiet(bool quiet);
    // Every line is also handed to this observer (tests read errors through it); empty to remove.
    static void setObserver(std::function<void(Level, std::string_view)> observer);
};

}  // namespace eng
