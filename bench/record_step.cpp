// Recording's own cost per step, against the cost of a step of a bot run. Recording does three
// things a run without it does not: the input's tap encodes each fed event into the replay's
// buffer, each checkpoint's six part hashes are appended (every 30 steps and at room starts; the
// hashes themselves are taken with or without recording, for the room-start log line), and the
// buffer goes to the file every 64 KB; once a run, the build id hashes the program's own file.
//
// First the bot plays each run below in this process, as `danmu --headless --autoplay` does,
// and its input is kept step by step. Google Benchmark then times the recorder alone on that
// input (one iteration a step: the step's events through the tap, a checkpoint every 30th), and
// on made-up steps: a desktop decision step (a pointer move, a key down, a key up), a phone one
// (both sticks move) and an idle step (nothing fed). Last, each run is played whole, recorded and
// not, interleaved, and timed in the game thread's CPU seconds. The report divides the recorder's cost per
// step by the mean step of the runs without it, gives the whole runs' own difference, and the
// replay's bytes per hour of play.
//
// The profiles and replays go to fresh folders under the system's temp folder.
//
//   build/bench_record_step [--reps N] [Google Benchmark's options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>  // isatty

#include "app/GameSession.h"
#include "app/SessionAutomation.h"
#include "bot/Replay.h"
#include "bot/RunDriver.h"
#include "engine/core/Log.h"
#include "engine/input/Key.h"

#include "bench/BenchSupport.h"

namespace fs = std::filesystem;

namespace {

// What the bot fed before one step.
using Step = std::vector<eng::InputEvent>;

// A bot run the figures are taken on.
struct RunKind {
    const char* name;
    eng::PlatformProfile profile;
    bool endless;
    uint64_t seed;
    std::optional<double> playFor;
};

// Both profiles' stage runs (the cheapest steps, so recording's largest share) and an endless
// run as CI plays it (a 300 s budget, then resigning).
const RunKind kRuns[] = {
    {"desktop stage seed 1", eng::PlatformProfile::Desktop, false, 1, std::nullopt},
    {"phone stage seed 1", eng::PlatformProfile::Phone, false, 1, std::nullopt},
    {"desktop endless seed 1 --play-for 300", eng::PlatformProfile::Desktop, true, 1, 300.0},
};

// What one whole run gave.
struct Played {
    uint64_t steps = 0;
    double cpuSeconds = 0;
    uint64_t replayBytes = 0;
    std::string outcome;
    std::vector<Step> input;
};

// The CPU time of this thread, which runs the game, the bot and the recorder (the save store's
// writer thread, the same in both, is left out).
double cpuSecondsNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Play one bot run to its end from a fresh profile: recorded when `record`, its input kept when
// `keep` (through a tap of its own, so a run that keeps its input is not one to time). The CPU
// time covers the driver from its making to its end (the replay's file closed), not the session.
Played play(const RunKind& kind, bool record, bool keep) {
    const fs::path data = bench::benchFolder("record-step");
    danmu::GameSession::Config config;
    config.assets = fs::path(DANMU_SOURCE_DIR) / "assets";
    config.dataFolder = data / "profile";
    config.profile = kind.profile;
    config.seed = kind.seed;
    Played out;
    {
        danmu::GameSession session(config);
        danmu::RunDriver::prepare(session.save(), session.clock(), 0, kind.endless);
        session.buildTitle();
        eng::Scene& scene = session.scene();
        danmu::RunDriver::Options options;
        options.endless = kind.endless;
        options.stage = 0;
        options.timeLimit = 3600;
        options.playFor = kind.playFor;
        if (record) options.record = data / "run.rpl";
        danmu::RunDriver::Game game{&scene, [&session]() -> const danmu::startControl* { return session.title(); },
                                    kind.profile != eng::PlatformProfile::Desktop,
                                    danmu::SessionAutomation::hooks(session).hit};
        const double start = cpuSecondsNow();
        {
            danmu::RunDriver driver(std::move(game), std::move(options));
            if (keep)
                scene.input().setTap([&out, &scene](const eng::InputEvent& e) {
                    const auto frame = static_cast<size_t>(scene.clock().frame());
                    if (out.input.size() <= frame) out.input.resize(frame + 1);
                    out.input[frame].push_back(e);
                });
            while (!driver.done()) {
                driver.beforeStep();
                scene.step();
                driver.afterStep();
            }
            out.steps = scene.clock().frame();
            out.outcome = driver.report().at("outcome").get<std::string>();
        }
        out.cpuSeconds = cpuSecondsNow() - start;
        out.input.resize(out.steps);
    }
    if (record) out.replayBytes = fs::file_size(data / "run.rpl");
    fs::remove_all(data);
    return out;
}

// The recorder alone over a list of steps, one step an iteration and round again at the end:
// each event of the step through a tap that does what the run driver's does (a record of it
// encoded into the writer's buffer), then, every 30th step, a checkpoint's record. The writer
// writes its file as in a run.
void recordSteps(benchmark::State& state, const std::vector<Step>* steps) {
    const fs::path dir = bench::benchFolder("record-step");
    danmu::ReplayWriter writer;
    std::string error;
    if (!writer.open(dir / "bench.rpl", danmu::Replay::Header{}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    uint64_t frame = 0;
    const std::function<void(const eng::InputEvent&)> tap = [&writer, &frame](const eng::InputEvent& e) {
        danmu::Replay::Record r;
        r.frame = frame;
        r.event = e;
        writer.add(r);
    };
    danmu::Replay::Record check;
    check.kind = danmu::Replay::Record::Kind::Check;
    for (size_t p = 0; p < check.parts.size(); ++p) check.parts[p] = 0x9e3779b9u * static_cast<uint32_t>(p + 1);
    size_t at = 0;
    for (auto _ : state) {
        for (const eng::InputEvent& e : (*steps)[at]) tap(e);
        ++frame;
        if (frame % danmu::Replay::kCheckEvery == 0) {
            check.frame = frame;
            writer.add(check);
        }
        if (++at == steps->size()) at = 0;
    }
    writer.close();
    state.counters["bytes/step"] = static_cast<double>(writer.bytes()) /
                                   static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    fs::remove_all(dir);
}

eng::InputEvent event(eng::InputEventType type, int code, eng::Vec2 at = {}) {
    eng::InputEvent e;
    e.type = type;
    e.code = code;
    e.position = at;
    return e;
}

// Made-up steps, each list a few steps long so that positions move as the bot's do (on the
// quarter-pixel grid).
std::vector<Step> desktopDecisionSteps() {
    using T = eng::InputEventType;
    std::vector<Step> steps;
    for (int i = 0; i < 16; ++i) {
        const eng::Vec2 aim{612.25f + 3.5f * static_cast<float>(i), 401.75f - 2.25f * static_cast<float>(i)};
        steps.push_back({event(T::PointerMove, 0, aim), event(T::KeyDown, static_cast<int>(eng::Key::W)),
                         event(T::KeyUp, static_cast<int>(eng::Key::S))});
    }
    return steps;
}

std::vector<Step> phoneDecisionSteps() {
    using T = eng::InputEventType;
    std::vector<Step> steps;
    for (int i = 0; i < 16; ++i) {
        const float d = static_cast<float>(i);
        steps.push_back({event(T::TouchMove, 1, {180.5f + d, 150.25f - d}),
                         event(T::TouchMove, 2, {1080.75f - 2 * d, 170.0f + d})});
    }
    return steps;
}

// Keeps each benchmark's CPU time per iteration, in nanoseconds, for the report after them.
class Keeper : public benchmark::ConsoleReporter {
public:
    // In colour only on a terminal.
    Keeper() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred) ns[r.run_name.function_name] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

double median(std::vector<double> v) { return bench::summarize(std::move(v)).median; }

}  // namespace

int main(int argc, char** argv) {
    int reps = 9;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--reps" && i + 1 < argc) {
            reps = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        args.push_back(argv[i]);
    }
    int benchArgc = static_cast<int>(args.size());
    eng::Log::setQuiet(true);

    const double buildIdMs = bench::timed([] { benchmark::DoNotOptimize(danmu::Replay::buildId()); });

    // The bot's input of each run, step by step.
    std::vector<std::vector<Step>> kept;
    for (const RunKind& kind : kRuns) kept.push_back(play(kind, false, true).input);
    const std::vector<Step> desktopDecision = desktopDecisionSteps(), phoneDecision = phoneDecisionSteps();
    const std::vector<Step> idle(1);

    std::vector<std::string> runBench;
    for (size_t k = 0; k < kept.size(); ++k) {
        runBench.push_back(std::string("record/run step: ") + kRuns[k].name);
        benchmark::RegisterBenchmark(runBench.back().c_str(), recordSteps, &kept[k]);
    }
    benchmark::RegisterBenchmark("record/desktop decision step", recordSteps, &desktopDecision);
    benchmark::RegisterBenchmark("record/phone decision step", recordSteps, &phoneDecision);
    benchmark::RegisterBenchmark("record/idle step", recordSteps, &idle);
    benchmark::Initialize(&benchArgc, args.data());
    Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);

    // Whole runs, recorded and not, in turns (which goes first alternates).
    struct Whole {
        std::vector<double> plain, recorded, extra;
        uint64_t steps = 0, bytes = 0;
        std::string outcome;
    };
    std::vector<Whole> whole(std::size(kRuns));
    for (int r = 0; r < reps; ++r)
        for (size_t k = 0; k < std::size(kRuns); ++k) {
            Whole& w = whole[k];
            const bool recordFirst = r % 2 == 1;
            const Played a = play(kRuns[k], recordFirst, false);
            const Played b = play(kRuns[k], !recordFirst, false);
            const Played& plain = recordFirst ? b : a;
            const Played& recorded = recordFirst ? a : b;
            w.plain.push_back(plain.cpuSeconds);
            w.recorded.push_back(recorded.cpuSeconds);
            w.extra.push_back(recorded.cpuSeconds - plain.cpuSeconds);
            w.steps = plain.steps;
            w.bytes = recorded.replayBytes;
            w.outcome = plain.outcome;
        }

    std::printf("\nthe build id (the program's own file hashed), once a run: %.0f ms\n", buildIdMs);
    std::printf(
        "\nrecording's own cost per step against a step of the same run (%d runs each, recorded and not, in "
        "turns; the game thread's CPU time):\n",
        reps);
    for (size_t k = 0; k < std::size(kRuns); ++k) {
        const Whole& w = whole[k];
        const double stepNs = median(w.plain) * 1e9 / static_cast<double>(w.steps);
        const double recordNs = keeper.ns[runBench[k]];
        const double hours = static_cast<double>(w.steps) / (60.0 * 3600.0);
        std::printf("  %s: %s after %llu steps\n", kRuns[k].name, w.outcome.c_str(),
                    static_cast<unsigned long long>(w.steps));
        std::printf("    a step %.1f us (run median %.3f s), recorder %.1f ns a step: %.3f %% of a step\n",
                    stepNs / 1000.0, median(w.plain), recordNs, 100.0 * recordNs / stepNs);
        std::printf(
            "    whole runs: recorded %.3f s, not %.3f s (medians); recorded minus not, pair by pair, median "
            "%+.3f s = %+.2f %% (range %+.3f to %+.3f s)\n",
            median(w.recorded), median(w.plain), median(w.extra), 100.0 * median(w.extra) / median(w.plain),
            *std::min_element(w.extra.begin(), w.extra.end()), *std::max_element(w.extra.begin(), w.extra.end()));
        std::printf("    replay %llu bytes: %.0f KB an hour of play\n", static_cast<unsigned long long>(w.bytes),
                    static_cast<double>(w.bytes) / hours / 1000.0);
    }
    benchmark::Shutdown();
    return 0;
}
