#pragma once
#include <string>

namespace eng {
class Node;
}

namespace danmu {

class Tools;

// The floating tip: the template "tips" with one line, 200 units above its parent's centre,
// shown for 1 s, fading for 1 s, invisible for 1 s and then gone.
class FloatingTip {
public:
    // Float the text over father; the tip's life runs on the service object. Returns the tip.
    static eng::Node* show(Tools& tools, std::string text, eng::Node* father);
};

}  // namespace danmu
