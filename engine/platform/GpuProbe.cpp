/*
 * Finds out what renderer SDL gives by creating one in a forked child, which sends its description
 * back through a pipe as four lines of text. The parent reads until the pipe closes or falls
 * silent, reaps the child, then parses the lines. The same description can be taken of a renderer
 * in this process.
 */
#include "engine/platform/GpuProbe.h"

#include <SDL.h>
#include <SDL_opengl.h>

#if defined(__linux__)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace eng {

namespace {

// The GL renderer string of the current context, or "".
std::string glRendererString() {
    using GetString = const GLubyte*(GLAPIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* s = getString ? getString(GL_RENDERER) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

// A null renderer, as when SDL could not create one, gives an Answer with an empty name and both
// flags false.
GpuProbe::Answer GpuProbe::describe(SDL_Renderer* renderer) {
    Answer a;
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return a;
    a.name = info.name;
    // A prefix test, so "opengles2" passes as well as "opengl".
    if (a.name.rfind("opengl", 0) == 0) a.glRenderer = glRendererString();
    a.accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    a.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return a;
}

#if defined(__linux__)

std::optional<GpuProbe::Answer> GpuProbe::askChild() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return std::nullopt;
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        // The child: its own display connection; it ends with _exit, running nothing of the game's.
        close(fds[0]);
        // Sent as it stands if video or the window fails: it parses to an empty name, which means
        // no such renderer, not no answer.
        std::string out = "\n\n0\n0\n";
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN)) {
                Answer a = describe(SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
                out = a.name + "\n" + a.glRenderer + "\n" + (a.accelerated ? "1" : "0") + "\n" + (a.vsync ? "1" : "0") +
                      "\n";
            }
        }
        [[maybe_unused]] ssize_t written = write(fds[1], out.data(), out.size());
        _exit(0);
    }
    // The parent must drop its own write end, or read would never report end of file after the
    // child exits.
    close(fds[1]);
    std::string in;
    char buffer[512];
    pollfd p{fds[0], POLLIN, 0};
    // A GL driver may take a moment to start; one that hangs is not waited for.
    while (poll(&p, 1, 5000) > 0) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        in.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    // Zero means the child is still running, perhaps hung in a driver. It is killed, and the
    // second, blocking wait reaps it so that no zombie is left.
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    // name, GL renderer, accelerated, vsync: one a line.
    std::string fields[4];
    size_t at = 0;
    for (std::string& field : fields) {
        const size_t end = in.find('\n', at);
        // Fewer than four line ends means the child died or stalled before answering.
        if (end == std::string::npos) return std::nullopt;
        field = in.substr(at, end - at);
        at = end + 1;
    }
    return Answer{fields[0], fields[1], fields[2] == "1", fields[3] == "1"};
}

#else

std::optional<GpuProbe::Answer> GpuProbe::askChild() { return std::nullopt; }

#endif

}  // namespace eng
