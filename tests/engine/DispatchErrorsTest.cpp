// Exceptions that escape a component's handler: caught at the engine's dispatch, logged with
// the node's path and the component's type, and the game goes on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/automation/Automation.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Waits.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/engine/LogCapture.h"

using namespace eng;
using enginetest::LogCapture;
using nlohmann::json;

namespace {

// Throws once from the handler it is told to; counts its updates.
class Thrower final : public ComponentOf<Thrower> {
public:
    static constexpr std::string_view kTypeName = "Thrower";
    // Names the handler that is to throw. The test sets it after addComponent has returned, which
    // is early enough even for start, as that runs with a later step.
    std::string in;
    int updates = 0;

    void start() override {
        // The routine cases use names that match no handler passed to fail, so start itself
        // returns normally and the exception comes out of the routine.
        fail("start");
        if (in == "routine") startRoutine(failing(false));
        if (in == "routine, no std::exception") startRoutine(failing(true));
        if (in == "routine's condition") startRoutine(waitingOn(this));
    }
    void update(float) override {
        // Counted before the throw, so an update that fails still counts.
        ++updates;
        fail("update");
    }
    void onTriggerEnter(const Contact&) override { fail("onTriggerEnter"); }
    void onDestroy() override { fail("onDestroy"); }

private:
    // Set by the first throw and never cleared, so a handler that runs each step, such as update,
    // yields one failure over the three steps and not three.
    bool thrown_ = false;
    int asked_ = 0;
    void fail(const char* handler) {
        // The name is compared first, so calls from other handlers leave thrown_ alone and do not
        // use up the one throw.
        if (in != handler || std::exchange(thrown_, true)) return;
        throw std::runtime_error(std::string("boom in ") + handler);
    }
    static Routine failing(bool odd) {
        // Waiting a frame first moves the throw into a later resume, so it is reported under
        // routine and not under start.
        co_await nextFrame();
        // An int has no what() to read, so this reaches the dispatch's fallback message.
        if (odd) throw 42;
        throw std::runtime_error("boom in routine");
    }
    // The condition is asked once at the wait and throws the next time.
    static Routine waitingOn(Thrower* self) {
        // The first call finds asked_ at 0 and returns false, which keeps the routine waiting; the
        // second finds 1 and throws out of the condition, not out of the routine's own body.
        co_await waitUntil([self] {
            if (self->asked_++ > 0) throw std::runtime_error("boom in condition");
            return false;
        });
    }
};

}  // namespace

TEST(DispatchErrors, AnExceptionFromAnyHandlerIsCaughtNamedAndTheStepGoesOn) {
    // The place of the throw and the reported handler are separate fields because all three
    // routine cases are reported as routine.
    struct Case {
        const char* in;
        const char* handler;
        const char* message;
    };
    const Case cases[] = {
        {"start", "start", "boom in start"},
        {"update", "update", "boom in update"},
        {"onTriggerEnter", "onTriggerEnter", "boom in onTriggerEnter"},
        {"onDestroy", "onDestroy", "boom in onDestroy"},
        {"routine", "routine", "boom in routine"},
        {"routine, no std::exception", "routine", "an exception that is no std::exception"},
        {"routine's condition", "routine", "boom in condition"},
    };
    for (const Case& c : cases) {
        // Declared before the scene, so it is still capturing while the scene is torn down.
        LogCapture log(Log::Level::Error);
        Scene scene;
        Node* arena = scene.createNode("arena");
        Node* a = scene.createNode("a", arena);
        a->addComponent<Thrower>()->in = c.in;
        // This one is told no handler, so it only counts updates and shows whether the failure
        // next to it cost anyone a step.
        auto* bystander = scene.createNode("b", arena)->addComponent<Thrower>();
        // A trigger needs something to meet: both nodes stay at the arena's default position, so
        // the body's collider overlaps the trigger on a.
        if (std::string(c.in) == "onTriggerEnter") {
            a->addComponent<Collider>()->isTrigger = true;
            Node* body = scene.createNode("body", arena);
            body->addComponent<Rigidbody>();
            body->addComponent<Collider>();
        }
        if (std::string(c.in) == "onDestroy") a->destroy();

        scene.advance(3);
        EXPECT_EQ(bystander->updates, 3) << c.in << ": the others went on";
        const std::vector<DispatchErrors::Failure> failures = scene.errors().take();
        // An assertion and not an expectation, since failures[0] is read next and must exist.
        ASSERT_EQ(failures.size(), 1u) << c.in;
        const DispatchErrors::Failure& f = failures[0];
        EXPECT_EQ(f.path, "root/arena/a") << c.in;
        EXPECT_EQ(f.type, "Thrower") << c.in;
        EXPECT_EQ(f.handler, c.handler) << c.in;
        EXPECT_EQ(f.message, c.message) << c.in;
        // One log line per failure, with the same text the record gives, so the log and the record
        // cannot drift apart.
        EXPECT_EQ(log.lines, (std::vector<std::string>{f.text()})) << c.in;
        EXPECT_EQ(scene.routines().count(), 0u) << c.in << ": a failed routine ends";
    }
}

TEST(DispatchErrors, AClickHandlerThatThrowsLeavesTheButtonWorking) {
    LogCapture log(Log::Level::Error);
    Scene scene{{400, 300}};
    scene.root().addComponent<EventSystem>();
    Node* ok = scene.createNode("ok");
    ok->setSizeDelta({60, 30});
    ok->addComponent<Image>();
    auto* button = ok->addComponent<Button>();
    int clicks = 0;
    button->onClick().addListener([&] {
        // The count goes up before the throw, so the failed click is counted too and the second
        // click, at 2, passes without an exception.
        if (++clicks == 1) throw std::runtime_error("no dialog to open");
    });
    // Press and release go into separate steps, at the centre of the 400 × 300 screen, where the
    // 60 × 30 button lies.
    auto click = [&] {
        scene.input().pointerMove({200, 150});
        scene.input().buttonDown(MouseButton::Left);
        scene.step();
        scene.input().buttonUp(MouseButton::Left);
        scene.step();
    };
    click();
    // Taking the failures also empties the list, so the check at the end sees only what the second
    // click caused.
    const auto failures = scene.errors().take();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].text(), "onPointerClick of Button on root/ok failed: no dialog to open");
    click();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(scene.errors().take().empty());
}

TEST(DispatchErrors, TheAutomationCommandThatSawAFailureAnswersWithIt) {
    LogCapture log(Log::Level::Error);
    Scene scene;
    LocalClock clock;
    Automation automation(scene, clock);
    auto run = [&](const std::string& line) { return json::parse(automation.execute(line)); };

    Node* hud = scene.createNode("hud");
    scene.createNode("gauge", hud)->addComponent<Thrower>()->in = "update";
    // The throw comes in an early step, but the command still runs all five and reports
    // afterwards: ok is false, the error is the failure's text behind the command's name, and the
    // frame is 5.
    json a = run("step 5");
    EXPECT_FALSE(a["ok"].get<bool>());
    EXPECT_EQ(a["error"], "step: update of Thrower on root/hud/gauge failed: boom in update");
    EXPECT_EQ(a["failures"], json::parse(R"([{"path":"root/hud/gauge","type":"Thrower","handler":"update",
                                              "message":"boom in update"}])"));
    EXPECT_EQ(a["frame"], 5) << "the game went on";
    EXPECT_TRUE(run("step")["ok"].get<bool>()) << "a failure belongs to the command that saw it";

    // A command that fails of itself keeps its own error and lists the failures beside it.
    scene.createNode("flare", hud)->addComponent<Thrower>()->in = "start";
    // No node is called nothing, so the command times out by itself, while the steps it runs start
    // flare and collect its failure.
    json u = run("until nothing exists 0.1");
    EXPECT_EQ(u["error"], "until: 'nothing' still not exists after 0.1 s");
    EXPECT_EQ(u["failures"][0]["path"], "root/hud/flare");
}
