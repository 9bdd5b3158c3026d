#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bot/Autoplay.h"
#include "bot/Replay.h"
#include "bot/ReplayReader.h"
#include "bot/StateHash.h"

namespace eng {
class LocalClock;
class Node;
class SaveStore;
class Scene;
}  // namespace eng

namespace danmu {

class startControl;

// One bot run, recorded or replayed, around the game's scene: before each step it feeds the
// step's input (the bot's, or the replay's), after each step it notes room starts (their state
// hash goes to the log, and to the replay as a checkpoint), checks a replay's checkpoints, and
// sees the run end. The program steps the scene between the two, headless or in a window.
class RunDriver {
public:
    struct Options {
        bool autoplay = true;
        bool endless = false;
        // The stage a stage-mode run starts from, from 1.
        int stage = 1;
        // Game seconds after which a run that has not ended stops (outcome "timeout").
        double timeLimit = 7200;
        // Game seconds the bot plays well; then it resigns (Autoplay::resign) and the run is
        // lost through the game's own death. Nothing: it plays well to the end.
        std::optional<double> playFor;
        std::optional<std::filesystem::path> record;
        // A replay to play back and check, read as the run goes (ReplayReader::check it first
        // to refuse a damaged one before the run starts).
        std::optional<std::filesystem::path> replay;
    };

    // The local clock every bot run holds: a run does not depend on the day it is played.
    static constexpr const char* kClock = Replay::kClock;

    // What the driver sees of the game: its scene, the title (asked anew each time: a data
    // folder's move makes another), the profile, and the topmost interface node at a point.
    struct Game {
        eng::Scene* scene = nullptr;
        std::function<const startControl*()> title;
        bool phone = false;
        std::function<eng::Node*(float, float)> hit;
    };

    // The game must outlive the driver. Throws when the record file cannot be written or the
    // replay cannot be read.
    RunDriver(Game game, Options options);
    ~RunDriver();

    // The header a run of these options records.
    static Replay::Header headerFor(const Game& game, const Options& options);
    // Set up a game before its title starts: the held clock, the profile's stage and, for an
    // endless run, a tutorial already played through (on a new profile it leads to stage mode).
    static void prepare(eng::SaveStore& save, eng::LocalClock& clock, int stage, bool endless);

    void beforeStep();
    void afterStep();
    // The run ended (its end screen was left for the title), the time limit passed, or a replay
    // parted from its recording.
    bool done() const { return done_; }
    // A replay parted from its recording or stopped short: why, with the frame and the first
    // part of the state that differs; empty while it agrees.
    const std::string& divergence() const { return divergence_; }
    // The one-line JSON report of the run.
    nlohmann::json report() const;

private:
    void checkpoint(Replay::Record::Kind kind);
    // Read the replay's next record ahead; a fault in the file stops the run and says where.
    void readAhead();
    void finish(std::string outcome);

    Game game_;
    Options options_;
    std::optional<Autoplay> bot_;
    ReplayWriter writer_;
    ReplayReader reader_;
    // The replay's next record, read ahead: nothing at its end.
    std::optional<Replay::Record> ahead_;
    bool done_ = false;
    std::string divergence_;
    std::string outcome_ = "unfinished";
    // The end screen said how the run went; it is over once the title is back.
    std::optional<std::string> ended_;
    // The step at which the bot resigned.
    std::optional<uint64_t> resignedAt_;
    int endLessHigh_ = 0;
    int lastStation_ = 0, lastRoom_ = 0;
    int stationsReached_ = 0, roomsReached_ = 0;
    int likes_ = 0, selfEsteem_ = 0, beans_ = 0;
    nlohmann::json buffs_ = nlohmann::json::array();
    std::string endHash_;
    uint64_t endFrame_ = 0;
};

}  // namespace danmu
