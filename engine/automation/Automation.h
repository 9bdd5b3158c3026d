#pragma once
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/MouseFingers.h"

namespace eng {

class Scene;
class Node;
class LocalClock;

// The control protocol that tests, the bot and QA drive the game with. One command a line,
// one JSON answer a line: {"ok":true,...} or {"ok":false,"error":"..."}. A command that is
// unknown or badly formed changes nothing. A command during which an exception escaped a
// component's handler (the game went on) answers with that error and the failures' list.
// docs/automation.md lists every verb.
class Automation {
public:
    // What lies outside the scene: the program supplies these; a verb whose hook is
    // missing answers that it is not available here.
    struct Hooks {
        std::function<bool(const std::string& profile, std::string& error)> setPlatform;
        std::function<bool(const std::filesystem::path& folder, std::string& error)> setDataFolder;
        std::function<bool(const std::filesystem::path& file, std::string& error)> screenshot;
        std::function<nlohmann::json(const std::string& key)> store;
        std::function<void()> quit;
        // The game's own quit: once it answers true the run ends as after "quit".
        std::function<bool()> gameQuit;
        // Called after the screen size changed (windows and renderers follow it).
        std::function<void(int width, int height)> screenChanged;
        // Hit testing for clicks on nodes: the topmost node the pointer would reach there.
        std::function<Node*(float x, float y)> hit;
        // The game's state hash now, for the "hash" verb: {"state": combined, "parts": {...}}.
        std::function<nlohmann::json()> stateHash;
    };

    // The most `seconds` runs in one command.
    static constexpr double kMaxSeconds = 100000;
    // How long `until` waits when no timeout is given, and the longest it may be told to wait
    // (ten minutes of steps: a few seconds of a headless run, and more than any flow takes).
    static constexpr double kDefaultUntilSeconds = 10;
    static constexpr double kMaxUntilSeconds = 600;

    Automation(Scene& scene, LocalClock& clock, Hooks hooks = {});

    // Run one line of the protocol; empty lines and comments answer nothing (empty string).
    std::string execute(std::string_view line);
    // Run every line of a stream, writing each answer as a line; stops at "quit" or the end.
    // Returns the number of commands that failed.
    int runStream(std::istream& in, std::ostream& out);
    bool quitRequested() const { return quit_; }

    // The state of a node as the "get" verb reports it.
    static nlohmann::json nodeState(const Node& node);
    // Every component of a node with its exposed fields, as "inspect" reports it.
    static nlohmann::json inspect(const Node& node, std::string_view type = {});

private:
    nlohmann::json run(const std::vector<std::string>& words);
    // The node at a path (NodePath: "a/b[2]/c"), or nothing.
    Node* find(const std::string& path) const;
    // The same, refusing the command when there is none.
    Node* node(const std::string& path) const;
    // The run is over: the script's quit or the game's own.
    bool ended() const;
    void advanceSteps(int steps);
    // Turn the answer into an error when a component's handler failed during the command:
    // the first failure in "error" (unless the command failed of itself), every one kept in
    // "failures".
    void failedHandlers(nlohmann::json& answer, const std::string& verb);
    // Press and release at a point: the mouse on the desktop profile, a finger on the phone's.
    void click(float x, float y, int button);
    // The "pad" verb: plug, unplug and move a virtual pad (by id, 0 unless told).
    void padCommand(const std::vector<std::string>& words, nlohmann::json& out);
    // A click at a point, answered with the topmost node hit, read before the click can end it.
    void clickAnswer(Vec2 at, int button, nlohmann::json& out);

    Scene& scene_;
    LocalClock& clock_;
    Hooks hooks_;
    bool quit_ = false;
    // The mouse as a finger on the phone profile, the way the input pump plays it.
    MouseFingers fingers_;
};

}  // namespace eng
