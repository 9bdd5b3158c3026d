// The automation's hash verb: the state hash of the game at any step, every part named.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/SessionAutomation.h"
#include "engine/automation/Automation.h"
#include "run/RunMode.h"
#include "tests/run/RunSession.h"

namespace danmu::test {

namespace {

// A run of the fixed seed, in its first room with its enemies, driven through the automation.
struct HashedRun {
    RunSession run;
    eng::Automation automation{run.scene(), run.session->clock(), SessionAutomation::hooks(*run.session)};

    HashedRun() {
        run.startRun(static_cast<int>(RunMode::Stage));
        run.scene().advance(eng::Scene::stepsFor(3.0));
    }
    nlohmann::json say(const std::string& line) { return nlohmann::json::parse(automation.execute(line)); }
};

}  // namespace

// Two games of one seed at the same step hash alike, part by part; a step later the frame (the
// run's part) has moved, and once the creator has walked a few steps, its part too.
TEST(HashVerb, SameStateSameHashAStepLaterAnother) {
    HashedRun a, b;
    const nlohmann::json first = a.say("hash");
    ASSERT_TRUE(first["ok"].get<bool>()) << first.dump();
    for (const char* part : {"random", "player", "enemies", "projectiles", "pickups", "run"})
        EXPECT_EQ(first["parts"][part].get<std::string>().size(), 16u) << part;
    EXPECT_EQ(first["state"].get<std::string>().size(), 16u);
    EXPECT_EQ(a.say("hash"), first) << "asking changed the state";
    EXPECT_EQ(b.say("hash"), first);

    a.say("step");
    const nlohmann::json next = a.say("hash");
    EXPECT_NE(next["state"], first["state"]);
    EXPECT_NE(next["parts"]["run"], first["parts"]["run"]);
    EXPECT_EQ(next["frame"].get<uint64_t>(), first["frame"].get<uint64_t>() + 1);
    b.say("step");
    EXPECT_EQ(b.say("hash"), next);

    a.say("key down D");
    a.say("step 10");
    EXPECT_NE(a.say("hash")["parts"]["player"], next["parts"]["player"]);
}

}  // namespace danmu::test
