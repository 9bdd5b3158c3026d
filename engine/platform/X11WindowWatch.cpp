#include "engine/platform/X11WindowWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xproto.h>
#endif

#include <atomic>

#include "engine/core/Log.h"

namespace eng {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using PutBackEvent = int (*)(Display*, XEvent*);
using Sync = int (*)(Display*, Bool);

// The X window watched (0: none) and whether it is gone. Xlib's handler has no user data.
std::atomic<unsigned long> watched{0};
std::atomic<bool> gone{false};
ErrorHandler previous = nullptr;
bool installed = false;
void* xlib = nullptr;

int onXError(Display* display, XErrorEvent* error) {
    const unsigned long window = watched.load();
    const bool namesWindow = window != 0 && error->resourceid == window;
    if (namesWindow && (error->error_code == BadWindow || error->error_code == BadDrawable)) gone = true;
    // Once the window is gone, every request that still named it (or a drawable of it) fails.
    if (namesWindow || (gone && (error->error_code == BadWindow || error->error_code == BadDrawable))) return 0;
    // Destroying a window that is already gone leaves it gone.
    if (error->request_code == X_DestroyWindow && error->error_code == BadWindow) return 0;
    return previous ? previous(display, error) : 0;
}

// Install the error handler once. Xlib is loaded by SDL; it is opened again here (and kept) so
// that the game links no X library of its own.
void installHandler() {
    if (installed) return;
    installed = true;
    xlib = SDL_LoadObject("libX11.so.6");
    auto set = xlib ? reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(xlib, "XSetErrorHandler")) : nullptr;
    if (!set) {
        Log::warn("window: no X error handler; a window destroyed from outside ends the game with an X error");
        return;
    }
    previous = set(onXError);
}

// Seen as each event enters SDL's queue: the watched window's DestroyNotify.
int watchEvents(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT || !event->syswm.msg || event->syswm.msg->subsystem != SDL_SYSWM_X11) return 1;
    const XEvent& x = event->syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched.load()) gone = true;
    return 1;
}

}  // namespace

X11WindowWatch::X11WindowWatch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    installHandler();
    display_ = info.info.x11.display;
    window_ = static_cast<unsigned long>(info.info.x11.window);
    watched = window_;
    gone = false;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(watchEvents, nullptr);
    watching_ = true;
}

X11WindowWatch::~X11WindowWatch() {
    if (!watching_) return;
    SDL_DelEventWatch(watchEvents, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    // The id stays watched: errors of the window's last requests may still be on their way.
}

bool X11WindowWatch::lost() const { return watching_ && gone.load(); }

void X11WindowWatch::beforeDestroy() {
    if (!lost() || !xlib) return;
    // SDL hides a window before destroying it and waits for the server's UnmapNotify, which a
    // window that no longer exists never sends: put one in Xlib's queue for it to find.
    auto putBack = reinterpret_cast<PutBackEvent>(SDL_LoadFunction(xlib, "XPutBackEvent"));
    if (!putBack) return;
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.display = static_cast<Display*>(display_);
    unmap.xunmap.event = window_;
    unmap.xunmap.window = window_;
    putBack(static_cast<Display*>(display_), &unmap);
}

void X11WindowWatch::afterDestroy() {
    if (!lost() || !xlib) return;
    // The errors of the last requests naming the window come back with the next round trip:
    // take them now, while this handler answers them. (SDL puts Xlib's default handler back as
    // its video quits, and closing the display would meet them there.)
    if (auto sync = reinterpret_cast<Sync>(SDL_LoadFunction(xlib, "XSync")))
        sync(static_cast<Display*>(display_), False);
}

#else

void X11WindowWatch::beforeDestroy() {}
void X11WindowWatch::afterDestroy() {}

X11WindowWatch::X11WindowWatch(SDL_Window*) {}
X11WindowWatch::~X11WindowWatch() = default;
bool X11WindowWatch::lost() const { return false; }

#endif

}  // namespace eng
