// Opening the panels of the buffs from their templates, headless, inside a run: a buff choice
// (three cards and three event cards, with the run save it hands to the save store), the run save
// alone, and an enemy-buff announcement of ten cards; and apart from those frame costs, the time
// from opening a choice until its save is on the disk (the store's writer thread, reported by
// flush). Reports the median and p99 in milliseconds; a 60 Hz frame is 16.7 ms.
//
// The run's save goes to a fresh folder under the system's temp folder. Each write is flushed
// before the next is timed, as choices come seconds apart in a game.
//
//   build/bench_buff_panels [--runs N]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "bench/BenchSupport.h"
#include "engine/core/Log.h"
#include "engine/store/SaveStore.h"
#include "run/fightControl.h"
#include "title/startControl.h"

namespace {

// Take an open choice or announcement down again, and let the frame end.
void closePanels(danmu::fightControl& fc, eng::Scene& scene) {
    auto drop = [](eng::Ref<eng::Node>& n) {
        if (n) n->destroy();
        n.reset();
    };
    drop(fc.choiceView.title);
    drop(fc.choiceView.button);
    for (auto& n : fc.choiceView.cards) drop(n);
    for (auto& n : fc.choiceView.events) drop(n);
    drop(fc.enemyBuffView.title);
    drop(fc.enemyBuffView.button);
    for (auto& n : fc.enemyBuffView.cards) drop(n);
    fc.enemyBuffView.cards.clear();
    scene.step();
}

void report(const char* what, const std::vector<double>& ms) {
    const bench::Summary s = bench::summarize(ms);
    std::printf("%-44s median %6.3f ms  p99 %6.3f ms\n", what, s.median, s.p99);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 200;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    namespace fs = std::filesystem;
    const fs::path data = bench::benchFolder("buff-panels");
    eng::Log::setQuiet(true);
    {
        danmu::GameSession::Config config;
        config.assets = fs::path(DANMU_SOURCE_DIR) / "assets";
        config.dataFolder = data;
        danmu::GameSession session(config);
        danmu::startControl* title = session.buildTitle();
        session.scene().step();
        danmu::fightControl* fc = title->openFight(danmu::RunMode::Endless, 0, {0, 0, 0});
        session.scene().advance(eng::Scene::stepsFor(3.0));
        fc->placeAt(fc->station, 1);
        fc->setChoice({1, 4, 16}, {0, 1, 2});

        eng::SaveStore& save = session.save();
        std::vector<double> withSave, onDisk, saveAlone, saveOnDisk, announce;
        for (int r = 0; r < runs; ++r) {
            const double opened = bench::timed([&] { fc->chooseAbuff(1); });
            withSave.push_back(opened);
            onDisk.push_back(opened + bench::timed([&] { save.flush(); }));
            closePanels(*fc, session.scene());
            const double handed = bench::timed([&] { fc->saveFightData(); });
            saveAlone.push_back(handed);
            saveOnDisk.push_back(handed + bench::timed([&] { save.flush(); }));
            announce.push_back(bench::timed([&] {
                fc->showEnemyNewBuff({100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, {}, false);
            }));
            closePanels(*fc, session.scene());
        }
        std::printf("buff panels over %d runs:\n", runs);
        report("buff choice, 3 cards + 3 events, with save", withSave);
        report("the run save alone (handed over)", saveAlone);
        report("enemy announcement of 10 cards", announce);
        std::printf("off the frame, on the writer thread:\n");
        report("choice opened until its save is on disk", onDisk);
        report("run save handed over until on disk", saveOnDisk);
    }
    fs::remove_all(data);
    return 0;
}
