#pragma once
#include <string>

namespace eng {
class Scene;
class Node;
}  // namespace eng

namespace danmu {

// The screen that says why the game cannot go on (bad content, an unreadable save):
// a dark full-screen panel above everything, with the message in plain words.
class FatalScreen {
public:
    // Show the message; returns the panel's node ("fatal").
    static eng::Node* show(eng::Scene& scene, const std::string& message);
};

}  // namespace danmu
