#include "engine/platform/QuitSignals.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace eng {

namespace {

// A handler may only touch lock-free atomics and call what is async-signal-safe (write).
std::atomic<int> raisedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> wakeWrite{-1};
int wakeRead = -1;
bool installed = false;

extern "C" void onQuitSignal(int signal) {
    const int savedErrno = errno;
    int none = 0;
    raisedSignal.compare_exchange_strong(none, signal);
    const int fd = wakeWrite.load();
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe is already readable: nothing is lost when this write does not happen.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

void QuitSignals::install() {
    if (installed) return;
    installed = true;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = fds[0];
        wakeWrite.store(fds[1]);
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Calls under way go on (the save's writer thread must not see EINTR); waits on wakeFd()
    // end anyway.
    action.sa_flags = SA_RESTART;
    for (int s : kQuitSignals) ::sigaction(s, &action, nullptr);
}

int QuitSignals::raised() { return raisedSignal.load(); }

int QuitSignals::wakeFd() { return wakeRead; }

const char* QuitSignals::name(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

}  // namespace eng
