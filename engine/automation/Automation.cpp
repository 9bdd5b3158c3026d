#include "engine/automation/Automation.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>

#include "engine/ads/RewardedAds.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/automation/CommandTokens.h"
#include "engine/automation/FieldSetter.h"
#include "engine/automation/PlatformReport.h"
#include "engine/core/Component.h"
#include "engine/core/DispatchErrors.h"
#include "engine/core/FromChars.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Node.h"
#include "engine/core/NodePath.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScreenMapping.h"
#include "engine/resource/JsonFieldWriter.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace eng {

using nlohmann::json;

namespace {

// Thrown for a bad argument: the command stops before it changes anything.
struct BadCommand {
    // Reaches the script in the answer's "error"; execute puts the verb in front unless the text
    // already starts with it.
    std::string message;
};

double number(const std::vector<std::string>& w, size_t i, const char* what) {
    if (i >= w.size()) throw BadCommand{std::string("missing ") + what};
    const std::string& s = w[i];
    double v = 0;
    auto [p, ec] = fromChars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v))
        throw BadCommand{std::string(what) + ": expected a number, got '" + s + "'"};
    return v;
}

// Reads through number, so "1e3" is accepted as 1000 while "2.5" is refused. The range is tested
// on the double before the cast, because casting a value outside int is undefined; lo and hi must
// therefore fit an int themselves.
int integer(const std::vector<std::string>& w, size_t i, const char* what, long long lo, long long hi) {
    double v = number(w, i, what);
    if (v != std::floor(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi))
        throw BadCommand{std::string(what) + ": expected a whole number from " + std::to_string(lo) + " to " +
                         std::to_string(hi) + ", got '" + w[i] + "'"};
    return static_cast<int>(v);
}

// The counts include the verb itself: "step [N]" is 1 to 2 words. Callers run this before they
// index w directly.
void expectCount(const std::vector<std::string>& w, size_t lo, size_t hi, const char* usage) {
    if (w.size() < lo || w.size() > hi) throw BadCommand{std::string("usage: ") + usage};
}

json vec(Vec2 v) { return json::array({v.x, v.y}); }

// Seconds as a message shows them: "10", "0.5".
std::string seconds(double s) {
    // %g keeps six significant digits, enough for the largest limit shown, 100000; a million would
    // come out as "1e+06".
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

// Takes a date with a time, parted by a space or a T, or a date alone, which means midnight.
// Anything else, or a moment DateTime calls invalid, gives nothing and the caller words the error.
std::optional<DateTime> parseMoment(const std::string& s) {
    DateTime d;
    char sep = 0;
    // Seven conversions are the six numbers and the separator. %c matches any character, so the
    // separator is tested afterwards.
    if (std::sscanf(s.c_str(), "%d-%d-%d%c%d:%d:%d", &d.year, &d.month, &d.day, &sep, &d.hour, &d.minute, &d.second) ==
            7 &&
        (sep == ' ' || sep == 'T') && d.valid())
        return d;
    // The length of 10 keeps a date with a partial time, such as "2024-05-01 10:00", from passing
    // as midnight.
    if (std::sscanf(s.c_str(), "%d-%d-%d", &d.year, &d.month, &d.day) == 3 && s.size() == 10) {
        // The first scan may have stored some time fields before it gave up, so they are cleared
        // here.
        d.hour = d.minute = d.second = 0;
        if (d.valid()) return d;
    }
    return std::nullopt;
}

// Callers pass "left" when the script names no button, so an empty or misspelt name is refused and
// not defaulted.
MouseButton buttonOf(const std::string& name) {
    if (name == "left") return MouseButton::Left;
    if (name == "right") return MouseButton::Right;
    if (name == "middle") return MouseButton::Middle;
    throw BadCommand{"unknown mouse button '" + name + "' (left, right or middle)"};
}

// Sent as it stands by "help". It is kept by hand beside the branches of run, so a new verb or
// form has to be added in both places.
constexpr const char* kVerbs =
    "step [N] | seconds S | until PATH exists|gone|active|inactive [TIMEOUT] | key down|up|press NAME | "
    "pointer X Y | mouse down|up [BUTTON] | click X Y [BUTTON] | click-node PATH | "
    "touch begin|move|end|cancel ID [X Y] | pad [plug|unplug [ID]] | pad stick left|right X Y [ID] | "
    "pad button down|up|press NAME [ID] | focus lost | get PATH | inspect PATH [TYPE] | exists PATH | children PATH | "
    "set PATH TYPE FIELD VALUE | seed N | platform [desktop|phone] | screen W H | datadir PATH | clock \"YYYY-MM-DD "
    "hh:mm:ss\"|system | "
    "timescale X | time | store [KEY] | hash | ads ready|empty|closes|error|fails | screenshot FILE | help | quit";

}  // namespace

// The scene and the clock are held by reference and must outlive this object. With the default
// Hooks every function is empty, so each use of a hook tests it first.
Automation::Automation(Scene& scene, LocalClock& clock, Hooks hooks)
    : scene_(scene), clock_(clock), hooks_(std::move(hooks)) {}

// The path is looked up from the root on each call. No node pointer is kept between commands,
// since a step may destroy the node.
Node* Automation::find(const std::string& path) const { return NodePath::find(scene_.root(), path); }

// Callers use the result without a null test, because a missing node leaves by the exception.
Node* Automation::node(const std::string& path) const {
    Node* n = find(path);
    if (!n) throw BadCommand{"no node at '" + path + "'"};
    return n;
}

// The game's own quit is asked for anew on each call, while quit_ stays set once it is set.
bool Automation::ended() const { return quit_ || (hooks_.gameQuit && hooks_.gameQuit()); }

// The end is tested before each step: if the game quits during step 3 of 10, the other 7 don't
// run. Zero steps do nothing.
void Automation::advanceSteps(int steps) {
    for (int i = 0; i < steps && !ended(); ++i) scene_.step();
}

// Press and release go out in separate steps so that the game sees the button held for one whole
// step. A click therefore moves the scene forward by two steps. The pointer moves first so that
// the press lands at the new point.
void Automation::click(float x, float y, int button) {
    Input& in = scene_.input();
    auto b = static_cast<MouseButton>(button);
    const Vec2 at{x, y};
    in.pointerMove(at);
    // Asked at each click, so a "platform" command earlier in the script changes how later clicks
    // are played.
    if (Platform::isDesktopIn(&scene_)) {
        in.buttonDown(b);
        scene_.step();
        in.buttonUp(b);
        scene_.step();
        return;
    }
    // A finger's tap: it begins there for one step and ends there the next.
    fingers_.press(b, false, at, in);
    scene_.step();
    fingers_.release(b, at, in);
    scene_.step();
}

// Fills "hit" with the path of the node under the point, then clicks whether or not anything was
// there.
void Automation::clickAnswer(Vec2 at, int button, json& out) {
    // The click may destroy what it hits (a dialog's answer closes the dialog): its path is
    // taken before.
    json hit = nullptr;
    if (hooks_.hit)
        if (const Node* n = hooks_.hit(at.x, at.y)) hit = NodePath::of(*n);
    click(at.x, at.y, button);
    // A null "hit" means that nothing lay under the point; with no hit hook the key is left out
    // altogether.
    if (hooks_.hit) out["hit"] = std::move(hit);
}

// Chooses the form by the second word; "pad" alone changes nothing and goes straight to the report
// at the end. Each form finishes its checks before it sends input, so a refused command leaves the
// pads as they were.
void Automation::padCommand(const std::vector<std::string>& w, json& out) {
    Input& in = scene_.input();
    const std::string how = w.size() > 1 ? w[1] : std::string();
    // The id's position differs between the forms, so the index is passed in. A missing id means
    // pad 0.
    auto padId = [&](size_t i) { return w.size() > i ? integer(w, i, "ID", 0, 1'000'000) : 0; };
    if (how == "plug" || how == "unplug") {
        expectCount(w, 2, 3, "pad plug|unplug [ID]");
        const int id = padId(2);
        if (how == "plug") {
            // The limit counts just for a new id: plugging one that is already in passes this test
            // even when all places are taken.
            if (!in.pads().plugged(id) && in.pads().count() >= Gamepads::kMaxPads)
                throw BadCommand{"pad: already " + std::to_string(Gamepads::kMaxPads) + " pads plugged in"};
            in.padPlug(id);
        } else {
            in.padUnplug(id);
        }
    } else if (how == "stick") {
        expectCount(w, 5, 6, "pad stick left|right X Y [ID]");
        if (w[2] != "left" && w[2] != "right") throw BadCommand{"pad: stick: expected left or right"};
        const double x = number(w, 3, "X"), y = number(w, 4, "Y");
        // The axes are checked one by one, so a full diagonal such as 1 1 is allowed though its
        // length is above 1.
        if (std::abs(x) > 1 || std::abs(y) > 1) throw BadCommand{"pad: stick: X and Y run from -1 to 1"};
        const int id = padId(5);
        if (!in.pads().plugged(id)) throw BadCommand{"pad: no pad " + std::to_string(id) + " plugged in"};
        const bool left = w[2] == "left";
        // Both axes are sent each time, so a stick command replaces the whole position; "0 0"
        // brings the stick back to the centre.
        in.padAxis(id, left ? PadAxis::LeftX : PadAxis::RightX, static_cast<float>(x));
        in.padAxis(id, left ? PadAxis::LeftY : PadAxis::RightY, static_cast<float>(y));
    } else if (how == "button") {
        expectCount(w, 4, 5, "pad button down|up|press NAME [ID]");
        auto button = padButtonFromName(w[3]);
        if (!button) throw BadCommand{"pad: unknown button '" + w[3] + "'"};
        const int id = padId(4);
        if (!in.pads().plugged(id)) throw BadCommand{"pad: no pad " + std::to_string(id) + " plugged in"};
        if (w[2] == "down") in.padButtonDown(id, *button);
        else if (w[2] == "up") in.padButtonUp(id, *button);
        else if (w[2] == "press") {
            // Held for one step and let go in the next, as click does; "down" and "up" run no step
            // themselves.
            in.padButtonDown(id, *button);
            scene_.step();
            in.padButtonUp(id, *button);
            scene_.step();
        } else throw BadCommand{"pad: button: expected down, up or press, got '" + w[2] + "'"};
    } else if (w.size() != 1) {
        throw BadCommand{
            "usage: pad [plug|unplug [ID]] | pad stick left|right X Y [ID] | pad button down|up|press NAME [ID]"};
    }
    // Every form answers what the game reads of the pads now.
    out["pads"] = in.pads().count();
    out["left"] = vec(in.pads().stick(PadStick::Left));
    out["right"] = vec(in.pads().stick(PadStick::Right));
}

// Needs no Automation object. The keys "text" and "color" appear just when the node has a Text or
// a Graphic, so a reader must allow for their absence.
json Automation::nodeState(const Node& n) {
    json j;
    j["path"] = NodePath::of(n);
    j["name"] = n.name();
    j["tag"] = n.tag();
    j["activeSelf"] = n.activeSelf();
    j["active"] = n.activeInHierarchy();
    j["anchored"] = vec(n.anchoredPosition());
    j["world"] = vec(n.worldPosition());
    j["size"] = vec(n.size());
    j["rotation"] = n.rotation();
    j["worldRotation"] = n.worldRotation();
    j["scale"] = vec(n.scale());
    j["facingLeft"] = n.facingLeft();
    j["children"] = n.childCount();
    json types = json::array();
    for (const auto& c : n.components()) types.push_back(std::string(c->typeName()));
    if (const auto* text = n.getComponent<Text>()) j["text"] = text->text();
    float alpha = 1.0f;
    if (const auto* graphic = n.getComponent<Graphic>()) {
        char hex[10];
        j["color"] = std::string(graphic->color().toHex(hex));
        alpha = graphic->color().a;
    }
    // Alpha groups on the way up multiply in, as drawing takes them.
    for (const Node* p = &n; p; p = p->parent())
        for (const auto& c : p->components())
            if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled())
                alpha *= group->alpha();
    // The product starts at the graphic's own alpha, or 1 without one, and takes in enabled groups
    // from the node itself up to the root. A graphic at 0.5 under groups of 0.5 and 0.8 reports
    // 0.2.
    j["alpha"] = alpha;
    j["components"] = types;
    return j;
}

json Automation::inspect(const Node& n, std::string_view type) {
    // Handles name their nodes as every path the protocol answers, from the scene root, so
    // that they can be sent back.
    const Node& root = NodePath::top(n);
    json list = json::array();
    for (const auto& c : n.components()) {
        if (!type.empty() && c->typeName() != type) continue;
        list.push_back({{"type", std::string(c->typeName())},
                        {"enabled", c->enabled()},
                        {"fields", JsonFieldWriter::write(*c, &root)}});
    }
    return list;
}

// Expects at least one word, which execute makes sure of. The answer starts as a success and
// branches add their keys; a refusal throws and drops it. execute may still turn a returned
// success into an error if a handler failed.
json Automation::run(const std::vector<std::string>& w) {
    const std::string& verb = w[0];
    json out = {{"ok", true}};
    if (verb == "step" || verb == "frames") {
        expectCount(w, 1, 2, "step [N]");
        int n = w.size() > 1 ? integer(w, 1, "N", 0, 10'000'000) : 1;
        advanceSteps(n);
        // Read after the steps, so it shows how far the scene really got when the game ended
        // early.
        out["frame"] = scene_.clock().frame();
    } else if (verb == "seconds") {
        expectCount(w, 2, 2, "seconds S");
        double s = number(w, 1, "S");
        if (s < 0 || s > kMaxSeconds) throw BadCommand{"S: expected 0 to " + seconds(kMaxSeconds) + " seconds"};
        advanceSteps(Scene::stepsFor(s));
        out["frame"] = scene_.clock().frame();
    } else if (verb == "until") {
        expectCount(w, 3, 4, "until PATH exists|gone|active|inactive [TIMEOUT]");
        const std::string& path = w[1];
        const std::string& cond = w[2];
        if (cond != "exists" && cond != "gone" && cond != "active" && cond != "inactive")
            throw BadCommand{"until: condition must be exists, gone, active or inactive"};
        double timeout = w.size() > 3 ? number(w, 3, "TIMEOUT") : kDefaultUntilSeconds;
        // The default lies within the limits, so a refusal means that a timeout was given and w[3]
        // exists for the message.
        if (timeout < 0 || timeout > kMaxUntilSeconds)
            throw BadCommand{"TIMEOUT: expected 0 to " + seconds(kMaxUntilSeconds) + " seconds, got '" + w[3] + "'"};
        const int limit = Scene::stepsFor(timeout);
        // Looks the path up on every call, since a step can create or destroy the node. "inactive"
        // is also met when the node is missing, whereas "active" needs it to exist.
        auto met = [&] {
            Node* n = find(path);
            if (cond == "exists") return n != nullptr;
            if (cond == "gone") return n == nullptr;
            if (cond == "active") return n && n->activeInHierarchy();
            return !n || !n->activeInHierarchy();
        };
        int steps = 0;
        // The condition is tested before the first step: one that already holds answers 0 steps,
        // and a timeout of 0 is a single test without stepping.
        while (!met() && steps < limit && !ended()) {
            scene_.step();
            ++steps;
        }
        // Tested again because the loop also stops at the limit or when the run ends; a condition
        // met by the very last step still counts.
        if (!met()) throw BadCommand{"'" + path + "' still not " + cond + " after " + seconds(timeout) + " s"};
        out["steps"] = steps;
    } else if (verb == "key") {
        expectCount(w, 3, 3, "key down|up|press NAME");
        auto key = keyFromName(w[2]);
        if (!key) throw BadCommand{"unknown key '" + w[2] + "'"};
        const std::string& how = w[1];
        if (how == "down") scene_.input().keyDown(*key);
        else if (how == "up") scene_.input().keyUp(*key);
        else if (how == "press") {
            scene_.input().keyDown(*key);
            scene_.step();
            scene_.input().keyUp(*key);
            scene_.step();
        } else throw BadCommand{"key: expected down, up or press, got '" + how + "'"};
    } else if (verb == "pointer") {
        expectCount(w, 3, 3, "pointer X Y");
        // Both numbers are parsed before the pointer moves, so a bad Y leaves it where it was. No
        // step runs here.
        scene_.input().pointerMove({static_cast<float>(number(w, 1, "X")), static_cast<float>(number(w, 2, "Y"))});
    } else if (verb == "mouse") {
        expectCount(w, 2, 3, "mouse down|up [BUTTON]");
        // Goes to the input as a mouse button on either profile; it is "click" that plays a finger
        // on the phone.
        MouseButton b = buttonOf(w.size() > 2 ? w[2] : "left");
        if (w[1] == "down") scene_.input().buttonDown(b);
        else if (w[1] == "up") scene_.input().buttonUp(b);
        else throw BadCommand{"mouse: expected down or up"};
    } else if (verb == "click") {
        expectCount(w, 3, 4, "click X Y [BUTTON]");
        float x = static_cast<float>(number(w, 1, "X")), y = static_cast<float>(number(w, 2, "Y"));
        MouseButton b = buttonOf(w.size() > 3 ? w[3] : "left");
        clickAnswer({x, y}, static_cast<int>(b), out);
    } else if (verb == "click-node") {
        expectCount(w, 2, 2, "click-node PATH");
        Node* n = node(w[1]);
        if (!n->activeInHierarchy()) throw BadCommand{"'" + w[1] + "' is not active"};
        // The click goes to a point and not to the node itself. If something covers the centre, it
        // takes the click and "hit" names it, so a script should compare the two paths.
        const Vec2 c = n->worldCenter();
        out["at"] = vec(c);
        clickAnswer(c, static_cast<int>(MouseButton::Left), out);
    } else if (verb == "touch") {
        expectCount(w, 3, 5, "touch begin|move|end|cancel ID [X Y]");
        int id = integer(w, 2, "ID", 0, 9);
        const std::string& how = w[1];
        if (how == "cancel") {
            scene_.input().touchCancel(id);
        } else {
            // The first count lets "cancel" do without a point; the other forms need both
            // coordinates, which are checked before w[3] and w[4] are read.
            expectCount(w, 5, 5, "touch begin|move|end ID X Y");
            Vec2 p{static_cast<float>(number(w, 3, "X")), static_cast<float>(number(w, 4, "Y"))};
            if (how == "begin") scene_.input().touchBegin(id, p);
            else if (how == "move") scene_.input().touchMove(id, p);
            else if (how == "end") scene_.input().touchEnd(id, p);
            else throw BadCommand{"touch: expected begin, move, end or cancel"};
        }
    } else if (verb == "pad") {
        padCommand(w, out);
    } else if (verb == "focus" && w.size() != 1) {
        // "focus" has two forms in two branches: with a word it changes the input, alone it falls
        // through to the later branch that reports the focused node. The size test in the
        // condition keeps them apart.
        expectCount(w, 2, 2, "focus lost");
        if (w[1] != "lost") throw BadCommand{"focus: expected 'lost', got '" + w[1] + "'"};
        // As the window tells it: everything held let go, the game hears of it in the next step.
        scene_.input().loseFocus();
        advanceSteps(1);
    } else if (verb == "get") {
        expectCount(w, 2, 2, "get PATH");
        // Merges the node's keys beside "ok", so nodeState must not use that name itself.
        out.update(nodeState(*node(w[1])));
    } else if (verb == "inspect") {
        expectCount(w, 2, 3, "inspect PATH [TYPE]");
        Node* n = node(w[1]);
        json list = inspect(*n, w.size() > 2 ? std::string_view(w[2]) : std::string_view());
        if (w.size() > 2 && list.empty()) throw BadCommand{"'" + w[1] + "' has no component " + w[2]};
        out["components"] = list;
    } else if (verb == "focus") {
        expectCount(w, 1, 1, "focus");
        // A scene without an event system isn't an error: "focused" is null and "shown" is false.
        const EventSystem* events = scene_.service<EventSystem>();
        const Node* n = events ? events->focus().focused() : nullptr;
        out["focused"] = n ? json(NodePath::of(*n)) : json(nullptr);
        out["shown"] = events && events->focus().shown();
    } else if (verb == "exists") {
        expectCount(w, 2, 2, "exists PATH");
        out["exists"] = find(w[1]) != nullptr;
    } else if (verb == "children") {
        expectCount(w, 2, 2, "children PATH");
        Node* n = node(w[1]);
        json names = json::array();
        for (size_t i = 0; i < n->childCount(); ++i) names.push_back(n->child(i)->name());
        out["children"] = names;
    } else if (verb == "set") {
        // The value must be a single word after splitting, so one with spaces has to be quoted in
        // the script.
        expectCount(w, 5, 5, "set PATH TYPE FIELD VALUE");
        Node* n = node(w[1]);
        Component* c = n->getComponentByType(w[2]);
        if (!c) throw BadCommand{"'" + w[1] + "' has no component " + w[2]};
        try {
            out["value"] = FieldSetter::set(*c, w[3], w[4]);
        } catch (const FieldSetter::Refused& refused) {
            // Passed on as a BadCommand, so that a refused field or value reads like any other bad
            // argument.
            throw BadCommand{refused.what()};
        }
    } else if (verb == "seed") {
        expectCount(w, 2, 2, "seed N");
        const std::string& s = w[1];
        uint64_t v = 0;
        // Parsed as a 64-bit integer and not through number, since a double can't hold all whole
        // numbers above 2^53. A minus sign is refused because the target is unsigned.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size()) throw BadCommand{"seed: expected a whole number"};
        scene_.random().seed(v);
    } else if (verb == "platform") {
        expectCount(w, 1, 2, "platform [desktop|phone]");
        if (w.size() == 1) {
            json state = PlatformReport::of(scene_);
            if (state.is_null()) throw BadCommand{"platform: no platform here"};
            out.update(state);
            // The bare form just reports and leaves before the hook is needed, so it also works
            // where the profile can't be changed.
            return out;
        }
        if (w[1] != "desktop" && w[1] != "phone") throw BadCommand{"platform: expected desktop or phone"};
        if (!hooks_.setPlatform) throw BadCommand{"platform: not available here"};
        std::string error;
        if (!hooks_.setPlatform(w[1], error)) throw BadCommand{"platform: " + error};
    } else if (verb == "ads") {
        expectCount(w, 2, 2, "ads ready|empty|closes|error|fails");
        // The cast gives null both when there is no advert service and when the service is another
        // kind of provider; both are refused.
        auto* simulated = dynamic_cast<SimulatedAds*>(scene_.service<RewardedAds>());
        if (!simulated) throw BadCommand{"ads: no simulated advert provider here (phone profile only)"};
        SimulatedAds::Outcome outcome{};
        if (w[1] == "ready") simulated->setAlwaysEmpty(false);
        else if (w[1] == "empty") simulated->setAlwaysEmpty(true);
        else if (SimulatedAds::outcomeFromName(w[1], outcome)) simulated->setOutcome(outcome);
        else throw BadCommand{"ads: expected ready, empty, closes, error or fails"};
    } else if (verb == "screen") {
        expectCount(w, 3, 3, "screen W H");
        int width = integer(w, 1, "W", 64, 8192), height = integer(w, 2, "H", 64, 8192);
        // The game's screen is the display's 16:9 view, as in a window of that size.
        scene_.setScreenSize(ScreenMapping({static_cast<float>(width), static_cast<float>(height)}).viewSize());
        // Called after the scene has its new size, and given the full display size, not the 16:9
        // view the scene received.
        if (hooks_.screenChanged) hooks_.screenChanged(width, height);
    } else if (verb == "datadir") {
        expectCount(w, 2, 2, "datadir PATH");
        if (!hooks_.setDataFolder) throw BadCommand{"datadir: not available here"};
        std::string error;
        if (!hooks_.setDataFolder(w[1], error)) throw BadCommand{"datadir: " + error};
    } else if (verb == "clock") {
        expectCount(w, 2, 2, "clock \"YYYY-MM-DD hh:mm:ss\"|system");
        if (w[1] == "system") {
            // Holding nothing hands the time back to the system clock; a moment holds it there
            // instead.
            clock_.hold(std::nullopt);
        } else {
            auto moment = parseMoment(w[1]);
            if (!moment) throw BadCommand{"clock: expected \"YYYY-MM-DD hh:mm:ss\" or system, got '" + w[1] + "'"};
            clock_.hold(moment);
        }
        // Read back from the clock, so the answer shows the time the game will get, also after
        // "system".
        out["now"] = clock_.now().toString();
    } else if (verb == "timescale") {
        expectCount(w, 2, 2, "timescale X");
        double s = number(w, 1, "X");
        if (s < 0 || s > 100) throw BadCommand{"timescale: expected 0 to 100"};
        scene_.clock().setTimeScale(static_cast<float>(s));
    } else if (verb == "time") {
        expectCount(w, 1, 1, "time");
        out["frame"] = scene_.clock().frame();
        out["time"] = scene_.clock().time();
        out["realTime"] = scene_.clock().realTime();
        out["timeScale"] = scene_.clock().timeScale();
        out["now"] = clock_.now().toString();
    } else if (verb == "store") {
        expectCount(w, 1, 2, "store [KEY]");
        if (!hooks_.store) throw BadCommand{"store: no save store here"};
        // Without a key the hook gets an empty string, and what it returns is answered unchanged.
        out["store"] = hooks_.store(w.size() > 1 ? w[1] : std::string());
    } else if (verb == "hash") {
        expectCount(w, 1, 1, "hash");
        if (!hooks_.stateHash) throw BadCommand{"hash: no state hash here"};
        out["frame"] = scene_.clock().frame();
        out.update(hooks_.stateHash());
    } else if (verb == "screenshot") {
        expectCount(w, 2, 2, "screenshot FILE");
        if (!hooks_.screenshot) throw BadCommand{"screenshot: no renderer here"};
        std::string error;
        if (!hooks_.screenshot(w[1], error)) throw BadCommand{"screenshot: " + error};
        out["file"] = w[1];
    } else if (verb == "help") {
        out["verbs"] = kVerbs;
    } else if (verb == "quit") {
        // Set before the hook runs, so ended is already true for whatever the hook calls. The
        // answer to "quit" is still returned and written.
        quit_ = true;
        if (hooks_.quit) hooks_.quit();
    } else {
        throw BadCommand{"unknown verb '" + verb + "' (try help)"};
    }
    return out;
}

// Exceptions derived from std::exception that leave run become an error answer, so a failed
// command doesn't stop the script. A line that can't be split is answered without touching the
// scene.
std::string Automation::execute(std::string_view line) {
    std::string error;
    auto words = CommandTokens::split(line, error);
    json answer;
    if (!words) {
        answer = {{"ok", false}, {"error", error}};
    } else if (words->empty()) {
        // An empty string tells runStream to write no line at all.
        return {};
    } else {
        // What escaped a handler before this command (outside the protocol) is not its failure.
        scene_.errors().take();
        try {
            answer = run(*words);
        } catch (const BadCommand& bad) {
            const std::string& verb = (*words)[0];
            // Avoids naming the verb twice: "pad: no pad 3 plugged in" stays as it is, while
            // "missing S" becomes "seconds: missing S".
            bool named = bad.message.rfind(verb + ":", 0) == 0;
            answer = {{"ok", false}, {"error", named ? bad.message : verb + ": " + bad.message}};
        } catch (const std::exception& e) {
            answer = {{"ok", false}, {"error", (*words)[0] + ": " + e.what()}};
        }
        // Runs after a refused command too, since a command such as "until" may have stepped the
        // scene before it failed.
        failedHandlers(answer, (*words)[0]);
        // The game quit during the command (its own quit dialog): nothing after it runs.
        if (!quit_ && ended()) {
            // Makes the game's quit last like the script's. The "quit" key is added just in this
            // case, so a driver can tell that the game ended by itself.
            quit_ = true;
            answer["quit"] = true;
        }
    }
    // An indent of -1 keeps the answer on one line, and line breaks inside strings are escaped.
    // The replace handler swaps invalid UTF-8, say from a node's name, for a replacement character
    // where the default would throw.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Taking the failures also empties the scene's list, so they aren't reported again by the next
// command.
void Automation::failedHandlers(json& answer, const std::string& verb) {
    std::vector<DispatchErrors::Failure> failures = scene_.errors().take();
    if (failures.empty()) return;
    json list = json::array();
    for (const DispatchErrors::Failure& f : failures)
        list.push_back({{"path", f.path}, {"type", f.type}, {"handler", f.handler}, {"message", f.message}});
    answer["failures"] = list;
    if (!answer["ok"].get<bool>()) return;  // the command's own error comes first
    std::string error = verb + ": " + failures.front().text();
    // Three failures read as the first one's text and "(and 2 more)"; "failures" holds all three.
    if (failures.size() > 1) error += " (and " + std::to_string(failures.size() - 1) + " more)";
    answer["ok"] = false;
    answer["error"] = error;
}

int Automation::runStream(std::istream& in, std::ostream& out) {
    int failures = 0;
    std::string line;
    // quit_ is tested before reading, so lines after the quitting command stay unread in the
    // stream.
    while (!quit_ && std::getline(in, line)) {
        std::string answer = execute(line);
        if (answer.empty()) continue;
        // Relies on the compact dump, which puts no space after the colon. An error text that
        // quotes this pattern doesn't match, because quotes inside JSON strings are escaped.
        if (answer.find("\"ok\":false") != std::string::npos) ++failures;
        out << answer << '\n';
        // Flushed after each answer, as a driver on a pipe may wait for it before it sends the
        // next command.
        out.flush();
    }
    return failures;
}

}  // namespace eng
