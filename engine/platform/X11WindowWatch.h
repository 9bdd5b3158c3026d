#pragma once

struct SDL_Window;

namespace eng {

// Notices when another program destroys the game's X11 window (`xdotool windowclose`, a task
// manager). SDL 2 reports nothing for that, and Xlib's default error handler ends the process
// on the first request that still names the window: drawing presents into it and SDL destroys
// it again on the way out. The watch sees the window's DestroyNotify, and stands before Xlib's
// handler for the errors that name the dead window (a present already under way when it died),
// so the game can end as a normal close does.
//
// One window at a time (Xlib's handler has no user data); on other video drivers it does
// nothing and lost() stays false. The error handler stays installed while SDL's video runs and
// passes every other error on to the handler it replaced; the window's owner calls
// beforeDestroy() and afterDestroy() around destroying it, so that SDL neither waits for ever for
// the dead window nor meets its errors after the handler is gone.
class X11WindowWatch {
public:
    // Watch this SDL window (nothing off X11).
    explicit X11WindowWatch(SDL_Window* window);
    ~X11WindowWatch();
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    // The window was destroyed by someone else: draw nothing more into it.
    bool lost() const;
    // Whether the window is an X11 window being watched.
    bool watching() const { return watching_; }
    // Call before destroying a lost window: SDL would wait for ever for the dead window to unmap.
    void beforeDestroy();
    // Call after destroying a lost window, before SDL's video quits: meets the errors still on
    // their way.
    void afterDestroy();

private:
    bool watching_ = false;
    // Unused where SDL has no X11 (the web build).
    [[maybe_unused]] void* display_ = nullptr;
    [[maybe_unused]] unsigned long window_ = 0;
};

}  // namespace eng
