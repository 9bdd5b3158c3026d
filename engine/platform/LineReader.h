#pragma once
#include <memory>
#include <optional>
#include <string>

namespace eng {

// The lines of a file or of standard input, read straight from the descriptor so that waiting
// for the next line can end: at a quit signal (QuitSignals) and when another thread calls
// stop(). A program reading a standard input that stays open can still end, and join the
// thread that reads it.
//
//     std::unique_ptr<LineReader> in = LineReader::open("-", why);
//     while (std::optional<std::string> line = in->next()) run(*line);
//
// Lines end at "\n", as std::getline reads them; a last line without one still counts.
class LineReader {
public:
    // Read this file, or standard input for "-"; nothing (and why) when it cannot be opened.
    static std::unique_ptr<LineReader> open(const std::string& source, std::string& why);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, waiting for it; nothing at the end of the input, after a read error, once a
    // quit signal has arrived or after stop(), and from then on.
    std::optional<std::string> next();
    // Make next() answer nothing, waking one that waits in another thread. Safe from any thread.
    void stop();

private:
    LineReader(int fd, bool owned);

    int fd_;
    bool owned_;
    int stopPipe_[2] = {-1, -1};
    std::string buffer_;
    bool ended_ = false;
};

}  // namespace eng
