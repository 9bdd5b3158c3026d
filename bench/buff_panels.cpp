// Opening the panels of the buffs from their templates, headless, inside a run: a buff choice
// (three cards and three event cards, then the run save it writes), the run save alone (an
// fsynced write, most of the choice's cost), and an enemy-buff announcement of ten cards. Reports the median and p99 in
// milliseconds; a 60 Hz frame is 16.7 ms.
//
// The run's save goes to a fresh folder under the system's temp folder.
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
        danmu::fightControl* fc = title->openFight(1, 0, {0, 0, 0});
        session.scene().advance(eng::Scene::stepsFor(3.0));
        fc->room = 1;
        fc->chooseBuffList = {1, 4, 16};
        fc->eventId = {0, 1, 2};

        std::vector<double> withSave, saveAlone, announce;
        for (int r = 0; r < runs; ++r) {
            withSave.push_back(bench::timed([&] { fc->chooseAbuff(1); }));
            closePanels(*fc, session.scene());
            saveAlone.push_back(bench::timed([&] { fc->saveFightData(); }));
            announce.push_back(bench::timed([&] {
                fc->showEnemyNewBuff({100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, {}, false);
            }));
            closePanels(*fc, session.scene());
        }
        std::printf("buff panels over %d runs:\n", runs);
        report("buff choice, 3 cards + 3 events, with save", withSave);
        report("the run save alone", saveAlone);
        report("enemy announcement of 10 cards", announce);
    }
    fs::remove_all(data);
    return 0;
}
