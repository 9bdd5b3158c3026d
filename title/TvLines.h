#pragma once

namespace danmu {

class startControl;

// The title's little TV: a random line of the TV table fades in on the TV while its comment rises
// in a bubble from the bottom edge at a random place, and the reproach floats up as well when
// the clock was set back (the title's clockMovedBack). The title's frame shows one every six
// seconds of its timer sch.
class TvLines {
public:
    // Seconds of the timer between two lines.
    static constexpr float kInterval = 6.0f;

    // Show the next line and start the timer again.
    static void show(startControl& title);
};

}  // namespace danmu
