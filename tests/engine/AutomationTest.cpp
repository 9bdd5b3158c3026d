#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/ads/SimulatedAds.h"
#include "engine/automation/Automation.h"
#include "engine/automation/CommandTokens.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Scene.h"
#include "engine/demo/DemoScene.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ProjectileLayer.h"
#include "engine/platform/Platform.h"
#include "engine/routine/Waits.h"

using namespace eng;
using nlohmann::json;

namespace {

// Notes what the input showed it during each step.
class InputProbe final : public ComponentOf<InputProbe> {
public:
    static constexpr std::string_view kTypeName = "InputProbe";
    // These count steps rather than commands: update adds 1 for each step in which the input
    // reports the state as true.
    int wPresses = 0, wHeldSteps = 0, clicks = 0, focusLosses = 0;
    Vec2 clickedAt;
    std::vector<TouchPhase> phases;
    void update(float) override {
        Input& in = scene()->input();
        wPresses += in.pressed(Key::W);
        wHeldSteps += in.held(Key::W);
        focusLosses += in.focusLost();
        if (in.buttonPressed(MouseButton::Left)) {
            ++clicks;
            clickedAt = in.pointer();
        }
        // touch(0) is null while no finger is down, so phases gets one entry per step in which the
        // touch exists, including the step in which it ends.
        if (const Touch* t = in.touch(0)) phases.push_back(t->phase);
    }
};

// Makes a node named "late" after two seconds.
class Spawner final : public ComponentOf<Spawner> {
public:
    static constexpr std::string_view kTypeName = "Spawner";
    void start() override { startRoutine(spawn(this)); }
    // A static function with self as a parameter, because a coroutine copies its parameters into
    // its frame and so still has the pointer after the wait.
    static Routine spawn(Spawner* self) {
        // Two seconds are 120 steps at 60 steps a second, the number the until test expects.
        co_await eng::wait(2.0);
        self->scene()->createNode("late");
    }
};

// A dialog's answer: the press closes the dialog the button sits in.
class ClosesItsDialog final : public ComponentOf<ClosesItsDialog> {
public:
    static constexpr std::string_view kTypeName = "ClosesItsDialog";
    void update(float) override {
        Input& in = scene()->input();
        // Both kinds of press are checked, since a click command arrives as a mouse button on the
        // desktop and as a touch on the phone.
        const Touch* finger = in.touch(0);
        if (in.buttonPressed(MouseButton::Left) || (finger && finger->phase == TouchPhase::Began))
            node()->parent()->destroy();
    }
};

// Fields of every kind the protocol's "set" meets.
class Tunable final : public ComponentOf<Tunable> {
public:
    static constexpr std::string_view kTypeName = "Tunable";
    int count = 1;
    float speed = 2.5f;
    std::string label = "a";
    Vec2 offset{1, 2};
    Color tint{1, 1, 1, 1};
    int limit = 10;
    Ref<Node> target;
    Ref<Node> owner;
    std::vector<Ref<Node>> marks;
    void fields(FieldVisitor& v) override {
        v.field("count", count);
        v.field("speed", speed);
        v.field("label", label);
        v.field("offset", offset);
        v.field("tint", tint);
        if (v.beginGroup("limits")) {
            v.field("max", limit);
            v.endGroup();
        }
        v.field("target", target);
        v.requiredField("owner", owner);
        v.field("marks", marks);
    }
};

// Members are built in the order they are declared. The automation takes references to the other
// three, so it must stay last; it is then also the first to be destroyed.
struct Driver {
    Scene scene;
    LocalClock clock;
    Automation::Hooks hooks;
    Automation automation{scene, clock, hooks};
    Driver() = default;
    // The hooks are moved in before automation's default initialiser runs, so the automation is
    // built with them already filled.
    explicit Driver(Automation::Hooks h) : hooks(std::move(h)) {}
    // Parsing throws on an empty answer, so blank lines and comments have to go through
    // automation.execute directly.
    json operator()(const std::string& line) { return json::parse(automation.execute(line)); }
};

// The topmost node under a point, as an event system would answer: the last child of the
// root whose rect holds the point, searched depth first.
Node* topmostAt(Node& n, Vec2 at) {
    // Counts down from the last child, which lies on top. Testing i before lowering it keeps the
    // unsigned index from wrapping when there are no children.
    for (size_t i = n.childCount(); i-- > 0;)
        if (Node* hit = topmostAt(*n.child(i), at)) return hit;
    // The root has no parent and is not an answer itself, so a point over empty space gives null.
    if (!n.parent()) return nullptr;
    // A rect reaches half its size to each side of its centre. Points on the edge count as inside,
    // and a node without width cannot be hit.
    const Vec2 c = n.worldCenter(), half = n.size() * 0.5f;
    return std::abs(at.x - c.x) <= half.x && std::abs(at.y - c.y) <= half.y && n.size().x > 0 ? &n : nullptr;
}

}  // namespace

TEST(Automation, BadCommandsAnswerWithAnErrorAndChangeNothing) {
    Driver d;
    struct Case {
        const char* line;
        const char* error;
    };
    // The errors are compared word for word. The cases cover unknown words, wrong argument counts,
    // values out of range and a date that is well formed but not in the calendar, February 30.
    const Case cases[] = {
        {"bogus", "bogus: unknown verb 'bogus' (try help)"},
        {"step abc", "step: N: expected a number, got 'abc'"},
        {"step -1", "step: N: expected a whole number from 0 to 10000000, got '-1'"},
        {"step 1 2", "step: usage: step [N]"},
        {"key press nokey", "key: unknown key 'nokey'"},
        {"key hold w", "key: expected down, up or press, got 'hold'"},
        {"get \"unterminated", "unterminated quote"},
        {"get nowhere", "get: no node at 'nowhere'"},
        {"clock yesterday", "clock: expected \"YYYY-MM-DD hh:mm:ss\" or system, got 'yesterday'"},
        {"clock \"2026-02-30 10:00:00\"",
         "clock: expected \"YYYY-MM-DD hh:mm:ss\" or system, got '2026-02-30 10:00:00'"},
        {"screen 10 10", "screen: W: expected a whole number from 64 to 8192, got '10'"},
        {"screenshot a.png", "screenshot: no renderer here"},
        {"seconds 1e9", "seconds: S: expected 0 to 100000 seconds"},
        {"until late exists 36000", "until: TIMEOUT: expected 0 to 600 seconds, got '36000'"},
        {"until late exists 1e9", "until: TIMEOUT: expected 0 to 600 seconds, got '1e9'"},
        {"until late exists -1", "until: TIMEOUT: expected 0 to 600 seconds, got '-1'"},
    };
    for (const Case& c : cases) {
        json a = d(c.line);
        EXPECT_FALSE(a["ok"].get<bool>()) << c.line;
        EXPECT_EQ(a["error"], c.error) << c.line;
    }
    // Still at frame 0: a refused step, seconds or until must not have advanced the scene before
    // it failed.
    EXPECT_EQ(d.scene.clock().frame(), 0u);
    // A line holding only a comment is no error and gets no answer at all, not even an empty JSON
    // object.
    EXPECT_EQ(d.automation.execute("   # a comment"), "");
}

TEST(Automation, GetReportsANodesState) {
    Driver d;
    Node* n = d.scene.createNode("panel");
    // Positions count from the centre of the screen, here (640, 360), so the world position is
    // (640 + 100, 360 - 60) = (740, 300).
    n->setAnchoredPosition({100, -60});
    n->setSizeDelta({200, 80});
    n->setRotation(30);
    // Made inactive to show that such a child is still counted, listed and found by its path.
    n->createChild("child")->setActive(false);
    json a = d("get panel");
    ASSERT_TRUE(a["ok"].get<bool>());
    EXPECT_EQ(a["world"], json::array({740.0, 300.0}));
    EXPECT_EQ(a["size"], json::array({200.0, 80.0}));
    EXPECT_EQ(a["rotation"], 30.0);
    EXPECT_EQ(a["children"], 1);
    EXPECT_FALSE(d("get panel/child")["active"].get<bool>());
    EXPECT_EQ(d("children panel")["children"], json::array({"child"}));
    EXPECT_FALSE(d("exists panel/none")["exists"].get<bool>());
}

TEST(Automation, KeysPointerAndTouchesReachTheInput) {
    Driver d;
    auto* probe = d.scene.createNode("probe")->addComponent<InputProbe>();
    // This command steps the scene by itself: the probe has seen the press although no step was
    // asked for.
    d("key press w");
    EXPECT_EQ(probe->wPresses, 1);
    d("key down w");
    d("step 3");
    // The release comes before the next step, so that step no longer counts as held.
    d("key up w");
    d("step");
    EXPECT_EQ(probe->wPresses, 2);
    // One step from the key press command and three from the step 3 between down and up.
    EXPECT_EQ(probe->wHeldSteps, 1 + 3);
    // Losing the focus lets go of a held key and is heard in one step.
    d("key down w");
    d("focus lost");
    d("step");
    EXPECT_FALSE(d.scene.input().held(Key::W));
    EXPECT_EQ(probe->focusLosses, 1);
    EXPECT_FALSE(d("focus found")["ok"].get<bool>());

    // A click needs no step command either; the probe has already seen it when the answer comes
    // back.
    json c = d("click 300 200");
    EXPECT_TRUE(c["ok"].get<bool>());
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(probe->clickedAt, (Vec2{300, 200}));

    Node* target = d.scene.createNode("button");
    // The centre lies at (640 - 100, 360 + 50) = (540, 410), and click-node must aim there.
    target->setAnchoredPosition({-100, 50});
    target->setSizeDelta({80, 40});
    json cn = d("click-node button");
    EXPECT_EQ(cn["at"], json::array({540.0, 410.0}));
    EXPECT_EQ(probe->clickedAt, (Vec2{540, 410}));

    d("touch begin 0 10 10");
    d("step");
    d("touch move 0 20 10");
    d("step");
    // The finger has not moved since the step before, so this one reports Stationary and not
    // Moved.
    d("step");
    d("touch end 0 20 10");
    d("step");
    EXPECT_EQ(probe->phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                                                      TouchPhase::Ended}));
}

// The same seed must give the same first draw, a clock set by command stays held until clock
// system, and until steps the scene while it waits.
TEST(Automation, SeedClockTimeScaleAndWaiting) {
    Driver d;
    d("seed 99");
    int first = d.scene.random().rangeInt(1, 1000000);
    d("seed 99");
    EXPECT_EQ(d.scene.random().rangeInt(1, 1000000), first);

    EXPECT_EQ(d("clock \"2027-01-05 08:30:00\"")["now"], "2027-01-05 08:30:00");
    EXPECT_EQ(d.clock.now().day, 5);
    d("clock system");
    EXPECT_FALSE(d.clock.held());

    d.scene.createNode("spawner")->addComponent<Spawner>();
    // The spawner needs 2 seconds, or 120 steps, well within the limit of 5. The tolerance of 2
    // leaves room for the steps in which the routine starts and resumes.
    json u = d("until late exists 5");
    EXPECT_TRUE(u["ok"].get<bool>());
    EXPECT_NEAR(u["steps"].get<int>(), 120, 2);
    // With game time frozen, until must still give up, so its limit cannot depend on the scaled
    // clock.
    d("timescale 0");
    json late = d("until never exists 1");
    EXPECT_FALSE(late["ok"].get<bool>());
    EXPECT_EQ(late["error"], "until: 'never' still not exists after 1 s");
    EXPECT_EQ(d("time")["timeScale"], 0.0);
}

TEST(Automation, AScreenOfAnotherShapeKeepsTheGamesViewAt16By9) {
    Driver d;
    struct Case {
        const char* line;
        Vec2 view;
    };
    // The view is the largest 16:9 area that fits. At 1024 wide it is 1024 * 9 / 16 = 576 high; at
    // 1080 high it is 1080 * 16 / 9 = 1920 wide.
    const Case cases[] = {
        {"screen 1920 1080", {1920, 1080}},
        {"screen 1024 768", {1024, 576}},
        {"screen 2560 1080", {1920, 1080}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(d(c.line)["ok"].get<bool>()) << c.line;
        EXPECT_EQ(d.scene.screenSize(), c.view) << c.line;
    }
}

TEST(Automation, ScriptsRunLineByLineAndCountFailures) {
    Driver d;
    // Two frames from step 2 and sixty from seconds 1 make 62. The blank line and the comment give
    // no answer, so four lines come out: step, bogus, seconds and quit.
    std::istringstream in("step 2\n\n# nothing\nbogus\nseconds 1\nquit\nstep 100\n");
    std::ostringstream out;
    // The result is the number of failed commands, here only bogus. A failure does not end the
    // script.
    EXPECT_EQ(d.automation.runStream(in, out), 1);
    EXPECT_TRUE(d.automation.quitRequested());
    EXPECT_EQ(d.scene.clock().frame(), 62u);  // nothing after quit runs
    std::istringstream lines(out.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_NO_THROW(json::parse(line));
        ++count;
    }
    EXPECT_EQ(count, 4);
}

TEST(Automation, ClicksAnswerWhatTheyHitEvenWhenTheClickDestroysIt) {
    // Both ways of clicking aim at the same spot, since dialog and answer lie at the centre of the
    // screen, (640, 360).
    for (const char* line : {"click 640 360", "click-node dialog/answer"}) {
        Scene* scene = nullptr;
        Automation::Hooks hooks;
        // The hook has to exist before the Driver that holds the scene, so it captures the pointer
        // by reference and sees the value assigned below. No command may run before that
        // assignment.
        hooks.hit = [&scene](float x, float y) { return topmostAt(scene->root(), {x, y}); };
        Driver d(hooks);
        scene = &d.scene;
        Node* dialog = d.scene.createNode("dialog");
        Node* answer = dialog->createChild("answer");
        answer->setSizeDelta({100, 40});
        answer->addComponent<ClosesItsDialog>();
        json a = d(line);
        ASSERT_TRUE(a["ok"].get<bool>()) << line;
        // The button is gone by the time the answer is read, so its path has to be worked out
        // before the click takes effect.
        EXPECT_EQ(a["hit"], "dialog/answer") << line;
        EXPECT_FALSE(d("exists dialog")["exists"].get<bool>()) << line;
    }
}

TEST(Automation, OnThePhoneAClickIsAFingersTap) {
    // Each profile must produce its own kind of input and none of the other, or a game that
    // listens to both would react twice to one click.
    struct Case {
        PlatformProfile profile;
        int mouseClicks;
        std::vector<TouchPhase> phases;
    };
    const Case cases[] = {
        {PlatformProfile::Desktop, 1, {}},
        {PlatformProfile::Phone, 0, {TouchPhase::Began, TouchPhase::Ended}},
    };
    for (const Case& c : cases) {
        Driver d;
        Platform platform(c.profile);
        d.scene.setService<Platform>(&platform);
        auto* probe = d.scene.createNode("probe")->addComponent<InputProbe>();
        Node* button = d.scene.createNode("button");
        button->setSizeDelta({80, 40});
        d("click-node button");
        EXPECT_EQ(probe->clicks, c.mouseClicks);
        EXPECT_EQ(probe->phases, c.phases);
        // The finger is lifted where it went down: nothing stays held.
        EXPECT_TRUE(d.scene.input().touches().empty() || d.scene.input().touch(0)->phase == TouchPhase::Ended);
        // A touch that has ended can still be seen in its last step; one more step clears it.
        d("step");
        EXPECT_EQ(d.scene.input().touch(0), nullptr);
    }
}

TEST(Automation, IndexedNamesPickAmongSameNamedSiblings) {
    Driver d;
    Node* hand = d.scene.createNode("hand");
    // The cards sit at x offsets of 0, 100 and 200, so the world x in an answer tells which one
    // was found.
    for (int i = 0; i < 3; ++i) hand->createChild("card")->setAnchoredPosition({static_cast<float>(i * 100), 0});
    // Only the third card has a face, so hand/card[1]/face must fail although the card itself
    // exists.
    hand->child(2)->createChild("face");
    struct Case {
        const char* path;
        const Node* node;
    };
    // A null node means that the path must not be found. An index past the end, a word in the
    // brackets and empty brackets all end that way, while a name without an index means the first
    // sibling.
    const Case cases[] = {
        {"hand/card", hand->child(0)},    {"hand/card[0]", hand->child(0)},
        {"hand/card[2]", hand->child(2)}, {"hand/card[2]/face", hand->child(2)->child(0)},
        {"hand/card[3]", nullptr},        {"hand/card[x]", nullptr},
        {"hand/card[]", nullptr},         {"hand/card[1]/face", nullptr},
    };
    for (const Case& c : cases) {
        json a = d(std::string("get ") + c.path);
        if (!c.node) {
            EXPECT_EQ(a["error"], std::string("get: no node at '") + c.path + "'");
            continue;
        }
        // What get answers as the path finds the node again.
        EXPECT_EQ(d.automation.execute("get " + a["path"].get<std::string>()),
                  d.automation.execute(std::string("get ") + c.path));
        EXPECT_EQ(a["world"][0], c.node->worldPosition().x) << c.path;
    }
    // The answered path keeps the index, as the bare name would lead back to the first card.
    EXPECT_EQ(d("get hand/card[1]")["path"], "hand/card[1]");
    EXPECT_TRUE(d("exists hand/card[2]/face")["exists"].get<bool>());
    EXPECT_EQ(d("children hand/card[2]")["children"], json::array({"face"}));
}

// The handles inspect shows name their nodes from the scene root, indices and all, so each
// can be sent back and finds what the handle holds.
TEST(Automation, InspectedHandlesCanBeSentBack) {
    Driver d;
    Node* room = d.scene.createNode("room");
    Node* players = room->createChild("players");
    for (int i = 0; i < 3; ++i)
        players->createChild("player(Clone)")->setAnchoredPosition({static_cast<float>(i * 10), 0});
    players->child(1)->createChild("gun");
    auto* t = room->addComponent<Tunable>();
    t->target = players->child(2);
    t->owner = room;
    t->marks = {Ref<Node>(players->child(1)), Ref<Node>(players->child(2)), Ref<Node>(players->child(1)->child(0))};

    const json fields = d("inspect room Tunable")["components"][0]["fields"];
    EXPECT_EQ(fields["target"]["ref"], "room/players/player(Clone)[2]");
    EXPECT_EQ(fields["owner"]["ref"], "room");
    std::vector<std::pair<json, const Node*>> handles = {{fields["target"], t->target.get()}, {fields["owner"], room}};
    for (size_t i = 0; i < t->marks.size(); ++i) handles.emplace_back(fields["marks"][i], t->marks[i].get());
    for (const auto& [handle, node] : handles) {
        const std::string path = handle["ref"].get<std::string>();
        EXPECT_EQ(d("get " + path)["world"][0], node->worldPosition().x) << path;
        EXPECT_EQ(d("get " + path)["path"], path);
    }
}

TEST(Automation, SetWritesAFieldThroughTheFieldDescription) {
    Driver d;
    auto* t = d.scene.createNode("panel")->addComponent<Tunable>();
    // A second node of the same name shows that a path without an index writes to the first one
    // only.
    d.scene.createNode("panel")->addComponent<Tunable>();
    // Set beforehand so that the null case has a handle to clear.
    t->target = d.scene.createNode("elsewhere");
    struct Case {
        const char* line;
        json value;
    };
    // The field's type decides how a value is read: 42 becomes text for label but 7 a number for
    // count. The answer holds the field's new value, and -0.5 is exact in a float, so it compares
    // equal.
    const Case cases[] = {
        {"set panel Tunable count 7", 7},
        {"set panel Tunable speed -0.5", -0.5},
        {"set panel Tunable label 42", "42"},
        {"set panel Tunable label \"two words\"", "two words"},
        {"set panel Tunable offset [3,4]", json::array({3.0, 4.0})},
        {"set panel Tunable tint \"#ff000080\"", "#ff000080"},
        {"set panel Tunable limits.max 99", 99},
        {"set panel Tunable target null", nullptr},
    };
    for (const Case& c : cases) {
        json a = d(c.line);
        ASSERT_TRUE(a["ok"].get<bool>()) << c.line << ": " << a.dump();
        EXPECT_EQ(a["value"], c.value) << c.line;
    }
    EXPECT_EQ(t->count, 7);
    EXPECT_EQ(t->label, "two words");
    EXPECT_EQ(t->offset, (Vec2{3, 4}));
    EXPECT_EQ(t->limit, 99);
    EXPECT_FALSE(t->target);
    // Writes to the second panel: the first keeps its 7, and inspect finds the 3 on the other.
    d("set panel[1] Tunable count 3");
    EXPECT_EQ(t->count, 7);
    EXPECT_EQ(d("inspect panel[1] Tunable")["components"][0]["fields"]["count"], 3);
}

TEST(Automation, SetRefusesAndChangesNothing) {
    Driver d;
    auto* t = d.scene.createNode("panel")->addComponent<Tunable>();
    Node* elsewhere = d.scene.createNode("elsewhere");
    t->target = elsewhere;
    t->owner = elsewhere;
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"set nowhere Tunable count 1", "set: no node at 'nowhere'"},
        {"set panel Text text hi", "set: 'panel' has no component Text"},
        {"set panel Tunable size 1", "set: Tunable has no field 'size'"},
        {"set panel Tunable limits.min 1", "set: Tunable has no field 'limits.min'"},
        {"set panel Tunable limits 1", "set: 'limits' is a group: name one of its fields (limits.NAME)"},
        {"set panel Tunable count many", "set: count: expected integer, got string"},
        {"set panel Tunable count 1.5", "set: count: expected integer, got number with a fraction"},
        {"set panel Tunable offset [1,\"y\"]", "set: offset.1: expected number, got string"},
        {"set panel Tunable tint red",
         "set: tint: expected colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] in 0..1), got string \"red\""},
        {"set panel Tunable target {\"ref\":\"elsewhere\"}",
         "set: 'target' is a handle: it can only be cleared (null)"},
        {"set panel Tunable owner null",
         "set: owner: expected a reference (the component cannot do without this one), got null"},
        {"set panel Tunable count", "set: usage: set PATH TYPE FIELD VALUE"},
    };
    for (const Case& c : cases) {
        json a = d(c.line);
        EXPECT_FALSE(a["ok"].get<bool>()) << c.line;
        EXPECT_EQ(a["error"], c.error) << c.line;
    }
    EXPECT_EQ(t->count, 1);
    EXPECT_EQ(t->offset, (Vec2{1, 2}));
    EXPECT_EQ(t->target.get(), elsewhere);
    EXPECT_EQ(t->owner.get(), elsewhere);
}

TEST(Automation, PlatformAnswersItsStateAndTheAdvertCalls) {
    Driver d;
    // Asked before the service is registered, so the command has to answer with an error.
    EXPECT_EQ(d("platform")["error"], "platform: no platform here");
    Platform platform(PlatformProfile::Phone);
    platform.setHeadlessScreenSize({960, 540});
    d.scene.setService<Platform>(&platform);
    auto ads = std::make_unique<SimulatedAds>(d.scene);
    // The reference is taken before the pointer is moved into the scene. Moving a unique_ptr does
    // not move the object, so it stays valid while the scene owns the provider.
    SimulatedAds& provider = *ads;
    d.scene.addService<RewardedAds>(std::move(ads));

    // Asked before anything is loaded, to put a false answer in the report; the same question
    // after the wait gives true.
    provider.isReady("p");
    provider.initialise("1234", "key");
    provider.load("p");
    // Loading takes game time, so the scene has to run before the advert is ready to play.
    d("seconds 1.5");
    provider.isReady("p");
    provider.play("p");
    platform.setFullScreen(true);
    platform.setPointerCaptured(true);

    json a = d("platform");
    ASSERT_TRUE(a["ok"].get<bool>()) << a.dump();
    EXPECT_EQ(a["profile"], "phone");
    EXPECT_TRUE(a["fullScreen"].get<bool>());
    EXPECT_EQ(a["screen"], json::array({960.0, 540.0}));
    EXPECT_TRUE(a["pointerCaptured"].get<bool>());
    // Capturing the pointer also hides it.
    EXPECT_FALSE(a["pointerShown"].get<bool>());
    const json& report = a["ads"];
    EXPECT_EQ(report["provider"], "simulated");
    EXPECT_TRUE(report["playing"].get<bool>());
    std::vector<std::pair<std::string, std::string>> calls;
    for (const json& c : report["calls"]) calls.emplace_back(c["call"], c["answer"]);
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::string>>{{"isReady", "false"},
                                                                       {"initialise", "initialised"},
                                                                       {"load", "loading"},
                                                                       {"isReady", "true"},
                                                                       {"play", "playing"}}));
    // Nothing secret is kept: no id, key or placement appears.
    EXPECT_EQ(report.dump().find("1234"), std::string::npos);
}

TEST(Automation, TheGamesOwnQuitEndsTheScript) {
    Scene* scene = nullptr;
    Automation::Hooks hooks;
    // True from frame 30 on. The first command ends at frame 10, so step 100 is stopped after 20
    // of its steps.
    hooks.gameQuit = [&scene] { return scene->clock().frame() >= 30; };
    Driver d(hooks);
    scene = &d.scene;
    std::istringstream in("step 10\nstep 100\nbogus\n");
    std::ostringstream out;
    // No failures, because bogus comes after the quit and is never run.
    EXPECT_EQ(d.automation.runStream(in, out), 0);
    EXPECT_TRUE(d.automation.quitRequested());
    EXPECT_EQ(d.scene.clock().frame(), 30u);  // the step stopped where the game quit
    std::istringstream lines(out.str());
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    // Only the answer of the command during which the game quit carries the quit flag.
    EXPECT_FALSE(json::parse(first).contains("quit"));
    EXPECT_EQ(json::parse(second), (json{{"ok", true}, {"frame", 30}, {"quit", true}}));
    EXPECT_FALSE(std::getline(lines, third));
}

TEST(CommandTokens, QuotesEscapesAndComments) {
    std::string error;
    // Outside quotes a backslash is an ordinary character, so x\y stays whole; inside them it
    // escapes the quote that follows. The text from # on is dropped.
    auto w = CommandTokens::split(R"(get "a b/c" x\y "q\"uote" # rest)", error);
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, (std::vector<std::string>{"get", "a b/c", "x\\y", "q\"uote"}));
    EXPECT_FALSE(CommandTokens::split("get \"open", error));
}

TEST(Demo, ThePiecesWorkTogetherHeadless) {
    Scene scene;
    DemoScene::build(scene);
    // Six seconds is longer than a shot lives, so the first ones have already expired when the
    // shots in flight are counted.
    scene.advance(Scene::stepsFor(6.0));
    LocalClock clock;
    Automation a(scene, clock);
    // The counters are read through inspect, so this also checks that the demo's components
    // describe their fields.
    json turret = json::parse(a.execute("inspect demo/arena/turret DemoTurret"))["components"][0]["fields"];
    EXPECT_GT(turret["fired"].get<int>(), 100);
    EXPECT_GT(turret["rebounds"].get<int>(), 20);
    json zone = json::parse(a.execute("inspect demo/arena/zone DemoZone"))["components"][0]["fields"];
    EXPECT_GT(zone["visits"].get<int>(), 5);
    // Shots live four seconds: the count in flight levels off instead of growing for ever.
    EXPECT_LT(scene.physics().projectiles().size(), 110u);
}
