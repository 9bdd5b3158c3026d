#pragma once
// A program started as a child process for a test: its standard output read line by line, its
// standard input ours to write (when asked for), signals sent to it and its end waited for. A
// child still running when this goes is killed.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace enginetest {

class ChildProcess {
public:
    struct Options {
        // Standard input a pipe that send() writes (else the child shares ours).
        bool input = false;
        // Standard error to /dev/null (else the child shares ours).
        bool quietErrors = false;
    };

    explicit ChildProcess(const std::vector<std::string>& args) : ChildProcess(args, Options{}) {}
    ChildProcess(const std::vector<std::string>& args, Options options) {
        int in[2] = {-1, -1}, out[2];
        if ((options.input && ::pipe2(in, O_CLOEXEC) != 0) || ::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            if (options.input) ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            if (options.quietErrors) ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (options.input) ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (in_ >= 0) ::close(in_);
        ::close(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Write a line to the child's standard input.
    void send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // The next line of its output, waiting at most `timeout`; nothing when none came.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{out_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0 || !fill()) return std::nullopt;
        }
    }

    void signal(int s) { ::kill(pid_, s); }

    // The wait status, or nothing when the child has not ended within `timeout`.
    std::optional<int> end(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!reaped_) {
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
            else if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return status_;
    }

    // The wait status; a child that does not end in time fails the test and is killed.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        if (const std::optional<int> status = end(timeout)) return *status;
        ADD_FAILURE() << "the child process did not end in time";
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        reaped_ = true;
        return status_;
    }

    // Kill the child and return every complete line it printed that was not read yet.
    std::vector<std::string> killAndDrain() {
        ::kill(pid_, SIGKILL);
        wait();
        while (fill()) {}
        std::vector<std::string> lines;
        while (auto line = readLine(std::chrono::milliseconds(0))) lines.push_back(*line);
        return lines;
    }

private:
    // Read what is available into the buffer; false at the end of the output.
    bool fill() {
        char chunk[4096];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    std::string buffer_;
};

}  // namespace enginetest
