#include "engine/platform/LineReader.h"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "engine/platform/QuitSignals.h"

namespace eng {

std::unique_ptr<LineReader> LineReader::open(const std::string& source, std::string& why) {
    if (source == "-") return std::unique_ptr<LineReader>(new LineReader(STDIN_FILENO, false));
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot read the script " + source;
        return nullptr;
    }
    return std::unique_ptr<LineReader>(new LineReader(fd, true));
}

LineReader::LineReader(int fd, bool owned) : fd_(fd), owned_(owned) {
    if (::pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (owned_) ::close(fd_);
        throw std::runtime_error("lines: no pipe to stop a reader with");
    }
}

LineReader::~LineReader() {
    if (owned_) ::close(fd_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

void LineReader::stop() {
    const char byte = 1;
    // A full pipe is readable already.
    [[maybe_unused]] const ssize_t n = ::write(stopPipe_[1], &byte, 1);
}

std::optional<std::string> LineReader::next() {
    for (;;) {
        if (QuitSignals::raised()) return std::nullopt;
        if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        if (ended_) {
            if (buffer_.empty()) return std::nullopt;
            std::string line = std::move(buffer_);
            buffer_.clear();
            return line;
        }
        // The input, the stop pipe and the quit signals' pipe: whichever comes first. Once
        // readable, the two pipes stay so (nobody drains them).
        pollfd waits[3] = {{fd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}, {QuitSignals::wakeFd(), POLLIN, 0}};
        const nfds_t count = waits[2].fd >= 0 ? 3 : 2;
        if (::poll(waits, count, -1) < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (waits[1].revents || (count == 3 && waits[2].revents)) return std::nullopt;
        if (!waits[0].revents) continue;
        char chunk[4096];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) ended_ = true;
        else buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace eng
