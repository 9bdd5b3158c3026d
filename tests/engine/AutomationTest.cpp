#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/automation/Automation.h"
#include "engine/automation/CommandTokens.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Scene.h"
#include "engine/demo/DemoScene.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ProjectileLayer.h"
#include "engine/routine/Waits.h"

using namespace eng;
using nlohmann::json;

namespace {

// Notes what the input showed it during each step.
class InputProbe final : public ComponentOf<InputProbe> {
public:
    static constexpr std::string_view kTypeName = "InputProbe";
    int wPresses = 0, wHeldSteps = 0, clicks = 0;
    Vec2 clickedAt;
    std::vector<TouchPhase> phases;
    void update(float) override {
        Input& in = scene()->input();
        wPresses += in.pressed(Key::W);
        wHeldSteps += in.held(Key::W);
        if (in.buttonPressed(MouseButton::Left)) {
            ++clicks;
            clickedAt = in.pointer();
        }
        if (const Touch* t = in.touch(0)) phases.push_back(t->phase);
    }
};

// Makes a node named "late" after two seconds.
class Spawner final : public ComponentOf<Spawner> {
public:
    static constexpr std::string_view kTypeName = "Spawner";
    void start() override { startRoutine(spawn(this)); }
    static Routine spawn(Spawner* self) {
        co_await eng::wait(2.0);
        self->scene()->createNode("late");
    }
};

struct Driver {
    Scene scene;
    LocalClock clock;
    Automation automation{scene, clock};
    json operator()(const std::string& line) { return json::parse(automation.execute(line)); }
};

}  // namespace

TEST(Automation, BadCommandsAnswerWithAnErrorAndChangeNothing) {
    Driver d;
    struct Case { const char* line; const char* error; };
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
        {"clock \"2026-02-30 10:00:00\"", "clock: expected \"YYYY-MM-DD hh:mm:ss\" or system, got '2026-02-30 10:00:00'"},
        {"screen 10 10", "screen: W: expected a whole number from 64 to 8192, got '10'"},
        {"screenshot a.png", "screenshot: no renderer here"},
    };
    for (const Case& c : cases) {
        json a = d(c.line);
        EXPECT_FALSE(a["ok"].get<bool>()) << c.line;
        EXPECT_EQ(a["error"], c.error) << c.line;
    }
    EXPECT_EQ(d.scene.clock().frame(), 0u);
    EXPECT_EQ(d.automation.execute("   # a comment"), "");
}

TEST(Automation, GetReportsANodesState) {
    Driver d;
    Node* n = d.scene.createNode("panel");
    n->setAnchoredPosition({100, -60});
    n->setSizeDelta({200, 80});
    n->setRotation(30);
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
    d("key press w");
    EXPECT_EQ(probe->wPresses, 1);
    d("key down w");
    d("step 3");
    d("key up w");
    d("step");
    EXPECT_EQ(probe->wPresses, 2);
    EXPECT_EQ(probe->wHeldSteps, 1 + 3);

    json c = d("click 300 200");
    EXPECT_TRUE(c["ok"].get<bool>());
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(probe->clickedAt, (Vec2{300, 200}));

    Node* target = d.scene.createNode("button");
    target->setAnchoredPosition({-100, 50});
    target->setSizeDelta({80, 40});
    json cn = d("click-node button");
    EXPECT_EQ(cn["at"], json::array({540.0, 410.0}));
    EXPECT_EQ(probe->clickedAt, (Vec2{540, 410}));

    d("touch begin 0 10 10");
    d("step");
    d("touch move 0 20 10");
    d("step");
    d("step");
    d("touch end 0 20 10");
    d("step");
    EXPECT_EQ(probe->phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                                                      TouchPhase::Ended}));
}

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
    json u = d("until late exists 5");
    EXPECT_TRUE(u["ok"].get<bool>());
    EXPECT_NEAR(u["steps"].get<int>(), 120, 2);
    d("timescale 0");
    json late = d("until never exists 1");
    EXPECT_FALSE(late["ok"].get<bool>());
    EXPECT_EQ(d("time")["timeScale"], 0.0);
}

TEST(Automation, AScreenOfAnotherShapeKeepsTheGamesViewAt16By9) {
    Driver d;
    struct Case { const char* line; Vec2 view; };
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
    std::istringstream in("step 2\n\n# nothing\nbogus\nseconds 1\nquit\nstep 100\n");
    std::ostringstream out;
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

TEST(CommandTokens, QuotesEscapesAndComments) {
    std::string error;
    auto w = CommandTokens::split(R"(get "a b/c" x\y "q\"uote" # rest)", error);
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, (std::vector<std::string>{"get", "a b/c", "x\\y", "q\"uote"}));
    EXPECT_FALSE(CommandTokens::split("get \"open", error));
}

TEST(Demo, ThePiecesWorkTogetherHeadless) {
    Scene scene;
    DemoScene::build(scene);
    scene.advance(Scene::stepsFor(6.0));
    LocalClock clock;
    Automation a(scene, clock);
    json turret = json::parse(a.execute("inspect demo/arena/turret DemoTurret"))["components"][0]["fields"];
    EXPECT_GT(turret["fired"].get<int>(), 100);
    EXPECT_GT(turret["rebounds"].get<int>(), 20);
    json zone = json::parse(a.execute("inspect demo/arena/zone DemoZone"))["components"][0]["fields"];
    EXPECT_GT(zone["visits"].get<int>(), 5);
    // Shots live four seconds: the count in flight levels off instead of growing for ever.
    EXPECT_LT(scene.physics().projectiles().size(), 110u);
}
