// Recorded runs: the replay file's round trip, its refusals, and bot runs that replay exactly
// or say where they part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/GameSession.h"
#include "app/SessionAutomation.h"
#include "bot/Replay.h"
#include "bot/RunDriver.h"
#include "engine/core/Log.h"
#include "engine/store/SaveStore.h"
#include "title/startControl.h"

namespace danmu::test {

namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) {
    const fs::path p = fs::temp_directory_path() / ("danmu-replay-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(p);
    return p;
}

// A bot run (or the replay of one) in a fresh data folder, the way the program plays it.
struct BotGame {
    fs::path data;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<RunDriver> driver;

    BotGame(const std::string& name, eng::PlatformProfile profile, uint64_t seed, RunDriver::Options o) {
        eng::Log::setQuiet(true);
        data = scratch(name);
        GameSession::Config c;
        c.assets = fs::path(DANMU_SOURCE_DIR) / "assets";
        c.dataFolder = data;
        c.profile = profile;
        c.seed = seed;
        session = std::make_unique<GameSession>(c);
        RunDriver::prepare(session->save(), session->clock(), o.stage, o.endless);
        session->buildTitle();
        GameSession* s = session.get();
        RunDriver::Game game{&s->scene(), [s]() -> const startControl* { return s->title(); },
                             profile == eng::PlatformProfile::Phone, SessionAutomation::hooks(*s).hit};
        driver = std::make_unique<RunDriver>(std::move(game), std::move(o));
    }
    ~BotGame() {
        driver.reset();
        session.reset();
        fs::remove_all(data);
        eng::Log::setQuiet(false);
    }
    nlohmann::json play() {
        while (!driver->done()) {
            driver->beforeStep();
            session->scene().step();
            driver->afterStep();
        }
        return driver->report();
    }
};

// Game seconds of each bot run here: the first rooms, fights and buff choices.
constexpr double kSeconds = 50;

nlohmann::json record(const std::string& name, eng::PlatformProfile profile, uint64_t seed, const fs::path& file,
                      bool endless = false) {
    RunDriver::Options o;
    o.timeLimit = kSeconds;
    o.endless = endless;
    o.record = file;
    BotGame g(name, profile, seed, std::move(o));
    return g.play();
}

// A replay as a file again, the way a run reads it.
fs::path write(const std::string& name, const Replay& r) {
    const fs::path file = scratch(name + ".rpl");
    ReplayWriter w;
    std::string error;
    EXPECT_TRUE(w.open(file, r.header, error)) << error;
    for (const auto& record : r.records) w.add(record);
    EXPECT_TRUE(w.close());
    return file;
}

nlohmann::json replay(const std::string& name, const Replay& r, std::string& divergence) {
    RunDriver::Options o;
    o.timeLimit = kSeconds;
    o.endless = r.header.mode == "endless";
    const fs::path file = write(name, r);
    o.replay = file;
    BotGame g(name, r.header.profile == "phone" ? eng::PlatformProfile::Phone : eng::PlatformProfile::Desktop,
              r.header.seed, std::move(o));
    nlohmann::json out = g.play();
    divergence = g.driver->divergence();
    fs::remove(file);
    return out;
}

}  // namespace

TEST(ReplayFile, EveryKindOfRecordReadsBackAsWritten) {
    using T = eng::InputEventType;
    using Kind = Replay::Record::Kind;
    std::vector<Replay::Record> records;
    auto event = [&](uint64_t frame, eng::InputEvent e) {
        Replay::Record r;
        r.frame = frame;
        r.event = e;
        records.push_back(r);
    };
    event(0, {T::KeyDown, static_cast<int>(eng::Key::W), 0, {}, 0.0f});
    event(0, {T::PointerMove, 0, 0, {640.0f, 360.25f}, 0.0f});
    // Off the quarter-pixel grid, negative and far: kept exactly as floats.
    event(3, {T::TouchMove, 1, 0, {-12.3f, 1e9f}, 0.0f});
    event(200000, {T::PadAxis, static_cast<int>(eng::PadAxis::RightY), 3, {}, -0.7f});
    event(200000, {T::ReleaseAll, 0, 0, {}, 0.0f});
    Replay::Record check;
    check.kind = Kind::RoomStart;
    check.frame = 200030;
    check.parts = {1, 0xffffffffu, 3, 4, 5, 6};
    records.push_back(check);
    check.kind = Kind::End;
    records.push_back(check);

    const fs::path file = scratch("roundtrip.rpl");
    ReplayWriter w;
    std::string error;
    Replay::Header h;
    h.build = Replay::buildId();
    h.seed = 77;
    h.profile = "phone";
    h.mode = "endless";
    h.stage = 3;
    ASSERT_TRUE(w.open(file, h, error)) << error;
    for (const auto& r : records) w.add(r);
    ASSERT_TRUE(w.close());

    auto back = Replay::load(file, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->header.seed, 77u);
    EXPECT_EQ(back->header.profile, "phone");
    EXPECT_EQ(back->header.mode, "endless");
    EXPECT_EQ(back->header.stage, 3);
    ASSERT_EQ(back->records.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(back->records[i].kind, records[i].kind) << i;
        EXPECT_EQ(back->records[i].frame, records[i].frame) << i;
        EXPECT_EQ(back->records[i].event, records[i].event) << i;
        EXPECT_EQ(back->records[i].parts, records[i].parts) << i;
    }

    // Cut short in the middle of a record, or of another format: refused, not played wrong.
    const auto size = fs::file_size(file);
    fs::resize_file(file, size - 3);
    EXPECT_FALSE(Replay::load(file, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    {
        std::ofstream(file) << R"({"format":99,"build":"x"})"
                            << "\n";
    }
    EXPECT_FALSE(Replay::load(file, error));
    EXPECT_NE(error.find("format 99"), std::string::npos) << error;
    fs::remove(file);
}

// Both profiles and both modes: a bot run recorded and replayed agrees at every checkpoint and
// ends on the same state hash; the same seed played twice is the same run.
TEST(BotReplay, RunsReplayFrameForFrame) {
    struct Case {
        eng::PlatformProfile profile;
        bool endless;
        uint64_t seed;
    };
    for (const Case& c :
         {Case{eng::PlatformProfile::Desktop, false, 11}, Case{eng::PlatformProfile::Phone, true, 12}}) {
        const fs::path file = scratch("run-" + std::to_string(c.seed) + ".rpl");
        const nlohmann::json first = record("a" + std::to_string(c.seed), c.profile, c.seed, file, c.endless);
        EXPECT_GE(first["rooms"].get<int>(), 1) << first.dump();
        std::string error;
        auto r = Replay::load(file, error);
        ASSERT_TRUE(r) << error;
        std::string divergence;
        const nlohmann::json again = replay("b" + std::to_string(c.seed), *r, divergence);
        EXPECT_EQ(divergence, "");
        EXPECT_EQ(again["hash"], first["hash"]);
        EXPECT_EQ(again["frames"], first["frames"]);
        const nlohmann::json twice = record("c" + std::to_string(c.seed), c.profile, c.seed, file, c.endless);
        EXPECT_EQ(twice["hash"], first["hash"]);
        fs::remove(file);
    }
}

// A replay that parts from its recording says at which frame and which part of the state first.
TEST(BotReplay, ADivergenceNamesItsFrameAndPart) {
    const fs::path file = scratch("diverge.rpl");
    record("d", eng::PlatformProfile::Desktop, 21, file);
    std::string error;
    auto r = Replay::load(file, error);
    ASSERT_TRUE(r) << error;

    // Another seed: the random draws differ at the first checkpoint.
    Replay seeded = *r;
    seeded.header.seed = 22;
    std::string divergence;
    replay("e", seeded, divergence);
    EXPECT_NE(divergence.find("frame " + std::to_string(Replay::kCheckEvery) + " "), std::string::npos) << divergence;
    EXPECT_NE(divergence.find("random draws differ first"), std::string::npos) << divergence;

    // One walking key dropped in a fight: the creator differs first, where it starts to show.
    Replay dropped = *r;
    auto& recs = dropped.records;
    uint64_t droppedAt = 0;
    for (size_t i = recs.size() / 2; i < recs.size(); ++i)
        if (recs[i].kind == Replay::Record::Kind::Event && recs[i].event.type == eng::InputEventType::KeyDown) {
            droppedAt = recs[i].frame;
            recs.erase(recs.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    ASSERT_GT(droppedAt, 0u);
    replay("f", dropped, divergence);
    EXPECT_NE(divergence.find("player differ first"), std::string::npos) << divergence;
    const auto at = divergence.find("frame ");
    ASSERT_NE(at, std::string::npos);
    const uint64_t frame = std::stoull(divergence.substr(at + 6));
    EXPECT_GT(frame, droppedAt);
    EXPECT_LE(frame, droppedAt + Replay::kCheckEvery);
    fs::remove(file);
}

// An endless run whose bot resigns is lost through the game's own end on both profiles: the
// phone's revive offer is made and declined, the record is written to the profile, the end
// screen takes the player back to the title, and the resigned run replays as recorded.
TEST(BotReplay, AResignedEndlessRunIsLostAndBackAtTheTitle) {
    for (eng::PlatformProfile profile : {eng::PlatformProfile::Desktop, eng::PlatformProfile::Phone}) {
        const bool phone = profile == eng::PlatformProfile::Phone;
        SCOPED_TRACE(phone ? "phone" : "desktop");
        const fs::path file = scratch(std::string("resign-") + (phone ? "phone" : "desktop") + ".rpl");
        RunDriver::Options o;
        o.endless = true;
        o.playFor = 30;
        o.timeLimit = 900;
        o.record = file;
        nlohmann::json first;
        {
            BotGame g(phone ? "rp" : "rd", profile, 12, std::move(o));
            first = g.play();
            EXPECT_EQ(first["outcome"], "lost") << first.dump();
            EXPECT_EQ(first["resigned"], true);
            EXPECT_EQ(first["resignedAt"], 30.0);
            const startControl* title = g.session->title();
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(StateHash::runOf(title), nullptr) << "the end screen has not gone back to the title";
            eng::SaveStore& save = g.session->save();
            EXPECT_EQ(save.get("endLessHigh").asInt(), first["stations"].get<int>());
            EXPECT_EQ(first["endLessHigh"], first["stations"]);
            EXPECT_GT(save.get("diamond").asInt(), 0);
            if (phone) {
                EXPECT_TRUE(save.get("isReborn").asBool()) << "no revive was offered";
            }
        }
        std::string error;
        auto r = Replay::load(file, error);
        ASSERT_TRUE(r) << error;
        EXPECT_EQ(r->header.playFor, 30.0);
        RunDriver::Options back;
        back.endless = true;
        back.playFor = r->header.playFor;
        back.timeLimit = 900;
        back.replay = file;
        BotGame g(phone ? "rp2" : "rd2", profile, 12, std::move(back));
        const nlohmann::json again = g.play();
        EXPECT_EQ(g.driver->divergence(), "");
        EXPECT_EQ(again["hash"], first["hash"]);
        EXPECT_EQ(again["resigned"], true);
        fs::remove(file);
    }
}

}  // namespace danmu::test
