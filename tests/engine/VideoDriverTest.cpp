// Which video drivers count as no display: offscreen and dummy, unless asked for by name.
#include <gtest/gtest.h>

#include "engine/platform/VideoDriver.h"

using eng::VideoDriver;

namespace {

TEST(VideoDriverTest, ADriverThatShowsNothingCountsOnlyWhenAskedForByName) {
    struct Case {
        const char* current;
        const char* asked;  // SDL_VIDEODRIVER or its hint
        bool noDisplay;
    };
    const Case cases[] = {
        {"x11", nullptr, false},
        {"wayland", "wayland", false},
        {"kmsdrm", "", false},
        // SDL found no display and fell back by itself.
        {"offscreen", nullptr, true},
        {"offscreen", "", true},
        {"dummy", nullptr, true},
        {"offscreen", "x11,wayland", true},
        {"offscreen", "offscreenx", true},
        // Asked for by name: tests and CI.
        {"dummy", "dummy", false},
        {"offscreen", "offscreen", false},
        {"dummy", "DUMMY", false},
        {"offscreen", "x11,offscreen", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoDriver::fellBack(c.current, c.asked), c.noDisplay)
            << c.current << " asked " << (c.asked ? c.asked : "(nothing)");
}

}  // namespace
