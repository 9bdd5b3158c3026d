// Danmu at the peak: a room under the strongest creator the buffs make (7-piece danmu with
// three exclamation marks, three parallel main danmu every volley, three combo chances, all four
// side streams, three volleys a second, three rebounds), in a room without enemies, headless. It
// is held for 160 s of game time: measured from 120 s to 150 s (a danmu lives 20 s; volleys and
// lifetimes fall on the same steps, so the run controller's recycler needs a few lifetimes to
// have a spare of every length the room keeps in flight), then drawn with the software
// renderer for the last 10 s, still firing, and the drawing timed on its own.
// The volleys are the shooter's own (player::fireVolley with three parallel danmu, its sound,
// side streams 0.1 s later as routines, copies made by the recycler); the bench only times
// them and draws the combos. Reports the words in flight, the cost of a frame (firing and the
// scene step: flight, rebounds, the projectile layer, lifetimes) and heap allocations per
// frame once warm, apart for frames that fire and frames that do not.
//
// The profile goes to a fresh folder under the system's temp folder.
//
//   build/bench_danmu [--seconds S] [--warm S] [--screenshot FILE]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "combat/player.h"
#include "combat/word.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/SceneDrawer.h"
#include "run/fightControl.h"
#include "ui/Tools.h"

#include "bench/AllocationCounter.h"
#include "bench/BenchSupport.h"
#include "bench/PeakRoom.h"

using namespace danmu;

namespace {

size_t wordsInFlight(const eng::Node& bulletNode) {
    size_t n = 0;
    for (size_t i = 0; i < bulletNode.childCount(); ++i) {
        const eng::Node* d = bulletNode.child(i);
        if (!d->activeSelf() || d->isDestroying()) continue;
        for (size_t k = 0; k < d->childCount(); ++k) {
            const eng::Node* w = d->child(k);
            if (w->isDestroying()) continue;
            if (auto* c = w->getComponent<combat::word>(); c && c->moveState) ++n;
        }
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 160.0, warm = 120.0;
    std::string shot;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--seconds") seconds = std::atof(argv[++i]);
        else if (arg == "--warm") warm = std::atof(argv[++i]);
        else if (arg == "--screenshot") shot = argv[++i];
    }
    eng::Log::setQuiet(true);
    namespace fs = std::filesystem;
    const fs::path data = bench::benchFolder("danmu");
    int status = 0;
    {
        bench::PeakRoom room(data);
        eng::Scene& scene = room.scene();
        fightControl& fc = *room.fc;
        player& p = *room.creator;  // the volleys below stand in for its own
        // The creator alone: the room's enemies go without a death (nothing clears the room).
        for (auto& foe : fc.enemyGroupNow)
            if (foe) foe->node()->destroy();
        fc.enemyGroupNow.clear();
        scene.step();

        // The room without danmu: what a frame allocates before any word flies.
        long long idleBefore = gAllocations.load();
        for (int i = 0; i < 60; ++i) {
            p.moveState = false;
            scene.step();
        }
        const double idleAllocs = static_cast<double>(gAllocations.load() - idleBefore) / 60.0;

        const double dt = 1.0 / 60.0;
        // The room drawn: the software renderer at 1280 x 720, one frame a step.
        eng::SoftwareRenderer screen(1280, 720);
        eng::SceneDrawer drawer(screen);
        std::vector<double> drawCost;
        drawCost.reserve(static_cast<size_t>(10.0 * 60.0) + 1);  // kept out of the counted allocations
        long long drawAllocs = 0;
        bench::PeakVolleys volleys(p);
        std::vector<double> fireCost, quietCost;
        long long fireAllocs = 0, quietAllocs = 0;
        size_t peak = 0, sampled = 0, sampleSum = 0, builtBefore = 0;
        double t = 0.0;
        const int steps = static_cast<int>(seconds * 60.0);
        for (int s = 0; s < steps; ++s, t += dt) {
            p.moveState = false;
            auto start = std::chrono::steady_clock::now();
            long long allocBefore = gAllocations.load();
            // The shooter's own volley with all three parallel danmu; its side streams follow
            // 0.1 s later as routines, and the run controller's recycler makes the copies.
            const bool fired = volleys.fire(t, dt);
            scene.step();
            auto end = std::chrono::steady_clock::now();
            long long allocs = gAllocations.load() - allocBefore;
            if (t < warm) {
                builtBefore = fc.danmuRecycler.builtCount();
                // The last 25 s of the warm-up (longer than a danmu lives) are drawn, untimed, so
                // every word has been laid out and the room's glyphs rasterised before the drawing
                // is measured.
                if (t >= warm - 25.0) drawer.render(scene);
                continue;
            }
            // The last 10 s are drawn too, firing as before, timed and counted on their own.
            if (t >= seconds - 10.0) {
                const long long drawBefore = gAllocations.load();
                drawCost.push_back(bench::timed([&] { drawer.render(scene); }));
                drawAllocs += gAllocations.load() - drawBefore;
                continue;
            }
            double ms = std::chrono::duration<double, std::milli>(end - start).count();
            (fired ? fireCost : quietCost).push_back(ms);
            (fired ? fireAllocs : quietAllocs) += allocs;
            if (s % 10 == 0) {
                size_t n = wordsInFlight(*fc.bulletNode);
                peak = std::max(peak, n);
                sampleSum += n;
                ++sampled;
            }
        }
        if (!shot.empty()) screen.savePng(shot);

        const size_t builtLate = fc.danmuRecycler.builtCount() - builtBefore;
        const size_t spares = fc.danmuRecycler.spareCount();

        // Flight alone: the same words kept flying (no firing, no word or danmu coming to its end).
        for (size_t i = 0; i < fc.bulletNode->childCount(); ++i) {
            eng::Node* d = fc.bulletNode->child(i);
            if (auto* b = d->getComponent<combat::bullet>()) b->stopAllRoutines();
            for (size_t k = 0; k < d->childCount(); ++k)
                if (auto* w = d->child(k)->getComponent<combat::word>()) w->fantanNum = 1 << 30;
        }
        const size_t flying = wordsInFlight(*fc.bulletNode);
        std::vector<double> flightCost;
        flightCost.reserve(120);  // kept out of the counted allocations
        long long flightBefore = gAllocations.load();
        for (int i = 0; i < 120; ++i) {
            p.moveState = false;
            flightCost.push_back(bench::timed([&] { scene.step(); }));
        }
        const double flightAllocs = static_cast<double>(gAllocations.load() - flightBefore) / 120.0;

        std::vector<double> all = fireCost;
        all.insert(all.end(), quietCost.begin(), quietCost.end());
        const bench::Summary frame = bench::summarize(all), fire = bench::summarize(fireCost),
                             quiet = bench::summarize(quietCost), flight = bench::summarize(flightCost),
                             draw = bench::summarize(drawCost);
        std::printf("danmu peak: %.0f s held, measured after %.0f s\n", seconds, warm);
        std::printf("words in flight: mean %zu, peak %zu\n", sampled ? sampleSum / sampled : 0, peak);
        std::printf("danmu objects at the end: %zu\n", fc.bulletNode->childCount());
        std::printf("frame (firing + step): mean %.3f ms, p99 %.3f ms over %zu frames\n", frame.mean, frame.p99,
                    all.size());
        std::printf("  frames that fire:   %zu, mean %.3f ms, p99 %.3f ms, %.1f allocations each\n", fireCost.size(),
                    fire.mean, fire.p99,
                    fireCost.empty() ? 0.0 : static_cast<double>(fireAllocs) / static_cast<double>(fireCost.size()));
        std::printf("  frames that do not: %zu, mean %.3f ms, p99 %.3f ms, %.2f allocations each\n", quietCost.size(),
                    quiet.mean, quiet.p99,
                    quietCost.empty() ? 0.0 : static_cast<double>(quietAllocs) / static_cast<double>(quietCost.size()));
        std::printf("flight alone, %zu words: mean %.3f ms, p99 %.3f ms, %.2f allocations a frame\n", flying,
                    flight.mean, flight.p99, flightAllocs);
        std::printf("  the same room before any danmu: %.2f allocations a frame\n", idleAllocs);
        std::printf(
            "danmu and marks built while measured (more in flight than ever before): %zu; spare danmu at the end: "
            "%zu\n",
            builtLate, spares);
        std::printf(
            "drawn with the software renderer at 1280x720 over the last 10 s: mean %.2f ms, p99 %.2f ms, "
            "%.2f allocations a frame\n",
            draw.mean, draw.p99,
            drawCost.empty() ? 0.0 : static_cast<double>(drawAllocs) / static_cast<double>(drawCost.size()));
        if (peak == 0) status = 1;
    }
    fs::remove_all(data);
    return status;
}
