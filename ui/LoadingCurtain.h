#pragma once
#include <functional>

namespace danmu {

class Tools;

// The black loading curtain of the service object: fade in, do the work behind it, let go of
// unused resources, fade out; with a random loading tip and its picture when asked.
class LoadingCurtain {
public:
    // Fade in over 0.5 s, call callback once black, fade out again (at 1.0 s, or at 2.0 s after
    // a random tip); returns at once.
    static void fadeThrough(Tools& tools, std::function<void()> callback, bool randomTips);
    // Put tip a of the tip pool on the curtain with its picture.
    static void showTip(Tools& tools, int a);
    // Show the picture of tip a: faces for 0 to 8, buildings for 9 to 14, no change after.
    static void showPicture(Tools& tools, int a);
};

}  // namespace danmu
