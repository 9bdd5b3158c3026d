// The stress room: ten enemies, one of each ordinary kind and a second of the first, each firing
// its densest pattern (attack type −2: eight directions) with three combo chances and a rebound
// (three with --rebounds 3), so several hundred enemy projectiles are in flight, while the strongest creator
// fires the peak danmu of bench/danmu.cpp. The creator and the enemies are given self-esteem
// that does not run out, so the room stays full; everything else is the game's own: the enemies
// walk, aim, fire on their own timers and heal one another, their projectiles slow, mute and
// push the creator, the danmu hit the enemies, and both recyclers make the copies.
//
// Headless, held for 60 s of game time: measured from 30 s (an enemy projectile with three
// rebounds and a danmu both live 20 s at the most, so by then both recyclers hold as many spares as the room
// keeps in flight), then drawn with the software renderer at 1280 x 720 for the last 10 s, still
// firing, the drawing timed on its own. Reports what is in flight, the cost of a frame (the
// creator's volleys and the scene step) and heap allocations per frame once warm, all of them
// and those of the frames that grew nothing (no projectile, danmu, tip, routine or pool block built).
//
// The profile goes to a fresh folder under the system's temp folder.
//
//   build/bench_fight [--seconds S] [--warm S] [--rebounds N] [--screenshot FILE] [--no-draw]
//                     [--layout NAME] [--kind K] [--trace-allocs N] [--trace-draw N] [--window]
//
// --no-draw leaves the drawing out (for profiling the simulation alone). --window opens a
// 1280 x 720 window (software frames, as the game shows them without a GPU) and, from the end of
// the warm-up, draws and presents every frame, paced at 60 a second as the game paces its
// frames, and reports the process's CPU time over that stretch as a share of one core. --layout lays the room
// out with the named group ("building/allH" …) of buildings of kind K (a BuildKind number, fire
// zones by default) in place of the room's own. --trace-allocs keeps the call stack of every
// allocation of the measured frames (the drawing left out) and prints the N seen most often;
// --trace-draw does the same for the drawn frames' drawing alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <unistd.h>  // getpid

#include "arena/BuildGroups.h"
#include "arena/BuildKind.h"
#include "combat/enemy.h"
#include "combat/enemyBullet.h"
#include "combat/player.h"
#include "combat/word.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Window.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/ui/SceneDrawer.h"
#include "run/fightControl.h"
#include "ui/Tools.h"

#include "bench/AllocationCounter.h"
#include "bench/BenchSupport.h"
#include "bench/PeakRoom.h"

using namespace danmu;

namespace {

// Self-esteem that no hit of the bench's length uses up, short enough that "now/max" stays a
// short string (a longer label would allocate on every change).
constexpr int kEndless = 9999999;
// The enemies by table id and where they stand (anchored, round the arena's middle).
constexpr int kEnemies[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 101};
constexpr float kRingX = 420.0f;
constexpr float kRingY = 160.0f;

struct InFlight {
    size_t enemyBullets = 0;
    size_t words = 0;
};

InFlight inFlight(const eng::Node& bulletNode) {
    InFlight n;
    for (size_t i = 0; i < bulletNode.childCount(); ++i) {
        const eng::Node* d = bulletNode.child(i);
        if (!d->activeSelf() || d->isDestroying()) continue;
        if (auto* b = d->getComponent<combat::enemyBullet>()) {
            n.enemyBullets += b->moveState ? 1 : 0;
            continue;
        }
        for (size_t k = 0; k < d->childCount(); ++k) {
            const eng::Node* w = d->child(k);
            if (w->isDestroying()) continue;
            if (auto* c = w->getComponent<combat::word>(); c && c->moveState) ++n.words;
        }
    }
    return n;
}

// What the recyclers and the block pool have built so far: growth when it changes.
size_t grown(const fightControl& fc) {
    return fc.enemyBulletRecycler.builtCount() + fc.danmuRecycler.builtCount() + fc.bloodTipRecycler.builtCount() +
           fc.scene()->routines().tasksMade() + eng::BlockPool::heapBlocks();
}

size_t enemiesAlive(const fightControl& fc) {
    size_t n = 0;
    for (const auto& foe : fc.enemyGroupNow) n += foe && foe->state != "die" ? 1 : 0;
    return n;
}

// The process's CPU time so far, in seconds.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60.0, warm = 30.0;
    int rebounds = 1;
    std::string shot, layout;
    int kind = static_cast<int>(arena::BuildKind::Fire);
    bool draws = true, windowed = false;
    size_t traceTop = 0, traceDraw = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--no-draw") draws = false;
        else if (arg == "--window") windowed = true;
        else if (i + 1 == argc) break;
        else if (arg == "--seconds") seconds = std::atof(argv[++i]);
        else if (arg == "--warm") warm = std::atof(argv[++i]);
        else if (arg == "--rebounds") rebounds = std::atoi(argv[++i]);
        else if (arg == "--screenshot") shot = argv[++i];
        else if (arg == "--layout") layout = argv[++i];
        else if (arg == "--kind") kind = std::atoi(argv[++i]);
        else if (arg == "--trace-allocs") traceTop = static_cast<size_t>(std::atoi(argv[++i]));
        else if (arg == "--trace-draw") traceDraw = static_cast<size_t>(std::atoi(argv[++i]));
    }
    if (windowed) draws = true;
    if (traceDraw > 0) traceTop = 0;  // one trace at a time
    int group = -1;
    for (size_t g = 0; g < arena::BuildGroups::kGroups.size(); ++g)
        if (arena::BuildGroups::kGroups[g].templateName == layout) group = static_cast<int>(g);
    if (!layout.empty() && group < 0) {
        std::fprintf(stderr, "no room layout %s\n", layout.c_str());
        return 2;
    }
    eng::Log::setQuiet(true);
    namespace fs = std::filesystem;
    const fs::path data = bench::benchFolder("fight");
    int status = 0;
    {
        bench::PeakRoom room(data);
        eng::Scene& scene = room.scene();
        Tools& tools = *room.tools;
        fightControl& fc = *room.fc;
        player& p = *room.creator;                                           // the volleys below stand in for its own
        p.attr.bloodMax = p.attr.bloodMaxBase = p.attr.bloodNow = kEndless;  // kept alive

        // The room's own enemies make way for ten at their densest.
        for (const auto& foe : fc.enemyGroupNow)
            if (foe) foe->node()->destroy();
        fc.enemyGroupNow.clear();
        if (group >= 0) {
            for (size_t i = 0; i < fc.buildMother->childCount(); ++i) fc.buildMother->child(i)->destroy();
            scene.step();
            fc.setBuildGroup(group, kind);
        }
        scene.step();
        const int count = static_cast<int>(std::size(kEnemies));
        for (int k = 0; k < count; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(count);
            combat::enemy* e =
                fc.setAEnemy(tools.enemyConfig.at(kEnemies[k]), -2, {kRingX * std::cos(a), kRingY * std::sin(a)});
            e->attr.comboNum = 3;
            e->attr.fantanNum = rebounds;
            e->attr.bloodMax = e->attr.bloodMaxBase = e->attr.bloodNow = kEndless;
        }

        const double dt = 1.0 / 60.0;
        std::unique_ptr<eng::Window> window;
        if (windowed) {
            std::string why;
            eng::Window::Options options;
            options.renderer = eng::Window::RendererChoice::Software;
            window = eng::Window::open("bench_fight", options, &why);
            if (!window) {
                std::fprintf(stderr, "no window: %s\n", why.c_str());
                fs::remove_all(data);
                return 2;
            }
        }
        const eng::Vec2 view = window ? window->screenSize() : eng::Vec2{1280, 720};
        eng::SoftwareRenderer screen(static_cast<int>(view.x), static_cast<int>(view.y));
        eng::FramePacer pacer(60.0, false);
        double windowCpu = 0.0, windowWall = 0.0;
        size_t shown = 0;
        // In a window, as the game draws there: only what changed, copied onto the window.
        screen.setPartialRedraw(window != nullptr);
        std::vector<SDL_Rect> changed;
        changed.reserve(16);
        eng::SceneDrawer drawer(screen);
        const size_t frames = static_cast<size_t>(seconds * 60.0) + 1;
        // Kept out of the counted allocations.
        std::vector<double> frameCost, drawCost;
        frameCost.reserve(frames);
        drawCost.reserve(frames);
        long long frameAllocs = 0, drawAllocs = 0, steadyAllocs = 0, steadyDrawAllocs = 0;
        size_t steadyDrawn = 0;
        size_t allocatingFrames = 0, growingFrames = 0, steadyAllocating = 0, sampled = 0, peakShots = 0, peakWords = 0,
               shotSum = 0, wordSum = 0;
        size_t enemyBuiltBefore = 0, danmuBuiltBefore = 0, tipsBuiltBefore = 0, poolBefore = 0;
        bench::PeakVolleys volleys(p);
        double t = 0.0;
        const int steps = static_cast<int>(seconds * 60.0);
        for (int s = 0; s < steps; ++s, t += dt) {
            if (window) {
                for (SDL_Event e; SDL_PollEvent(&e);) {}
                if (t >= warm && windowWall == 0.0) {
                    windowCpu = cpuSeconds();
                    windowWall = wallSeconds();
                    std::fprintf(stderr, "window: measured stretch from now, pid %d\n", static_cast<int>(getpid()));
                }
            }
            p.moveState = false;
            if (traceTop > 0 && t >= warm && frameCost.empty()) bench::AllocationTrace::start();
            const auto start = std::chrono::steady_clock::now();
            const long long allocBefore = gAllocations.load();
            const size_t grownBefore = grown(fc), traceMark = bench::AllocationTrace::mark();
            volleys.fire(t, dt);
            scene.step();
            const auto end = std::chrono::steady_clock::now();
            const long long allocs = gAllocations.load() - allocBefore;
            // A frame that built a projectile, danmu or tip, or grew the block pool, is growth:
            // more in flight or alive at once than ever before.
            const bool growing = grown(fc) != grownBefore;
            if (growing) bench::AllocationTrace::rollBack(traceMark);  // the trace keeps the steady frames
            if (t < warm) {
                enemyBuiltBefore = fc.enemyBulletRecycler.builtCount();
                danmuBuiltBefore = fc.danmuRecycler.builtCount();
                tipsBuiltBefore = fc.bloodTipRecycler.builtCount();
                poolBefore = eng::BlockPool::heapBlocks();
                // The last 25 s of the warm-up are drawn, untimed, so every word has been laid
                // out and the room's glyphs rasterised before the drawing is measured.
                if (draws && t >= warm - 25.0) drawer.render(scene);
                continue;
            }
            frameCost.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            frameAllocs += allocs;
            allocatingFrames += allocs > 0 ? 1 : 0;
            growingFrames += growing ? 1 : 0;
            if (!growing) {
                steadyAllocs += allocs;
                steadyAllocating += allocs > 0 ? 1 : 0;
            }
            if (s % 10 == 0) {
                const InFlight n = inFlight(*fc.bulletNode);
                peakShots = std::max(peakShots, n.enemyBullets);
                peakWords = std::max(peakWords, n.words);
                shotSum += n.enemyBullets;
                wordSum += n.words;
                ++sampled;
            }
            // The last 10 s are drawn too (every frame, in a window), timed and counted on their own.
            if (draws && (window || t >= seconds - 10.0)) {
                const long long drawBefore = gAllocations.load();
                if (traceTop > 0) bench::AllocationTrace::stop();
                const size_t drawMark = bench::AllocationTrace::mark();
                if (traceDraw > 0) bench::AllocationTrace::start();
                drawCost.push_back(bench::timed([&] { drawer.render(scene); }));
                if (traceDraw > 0) bench::AllocationTrace::stop();
                if (traceDraw > 0 && growing) bench::AllocationTrace::rollBack(drawMark);
                if (traceTop > 0) bench::AllocationTrace::start();
                drawAllocs += gAllocations.load() - drawBefore;
                if (!growing) {
                    steadyDrawAllocs += gAllocations.load() - drawBefore;
                    ++steadyDrawn;
                }
            }
            if (window) {
                if (window->showing()) {
                    changed.clear();
                    for (const eng::PixelRect& r : screen.changedRects())
                        changed.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
                    window->showFrame(screen.surface(), changed);
                }
                ++shown;
                std::this_thread::sleep_for(std::chrono::duration<double>(pacer.afterFrame(wallSeconds())));
            }
        }
        bench::AllocationTrace::stop();
        if (window) {
            windowCpu = cpuSeconds() - windowCpu;
            windowWall = wallSeconds() - windowWall;
        }
        if (!shot.empty()) screen.savePng(shot);

        const bench::Summary frame = bench::summarize(frameCost), draw = bench::summarize(drawCost);
        const auto perFrame = [](long long total, size_t n) {
            return n ? static_cast<double>(total) / static_cast<double>(n) : 0.0;
        };
        std::printf(
            "stress room: %.0f s held, measured after %.0f s, %zu enemies alive at the end, enemy projectiles "
            "with %d rebounds\n",
            seconds, warm, enemiesAlive(fc), rebounds);
        if (group >= 0) std::printf("laid out with %s, buildings of kind %d\n", layout.c_str(), kind);
        std::printf("enemy projectiles in flight: mean %zu, peak %zu\n", sampled ? shotSum / sampled : 0, peakShots);
        std::printf("words in flight: mean %zu, peak %zu\n", sampled ? wordSum / sampled : 0, peakWords);
        std::printf("simulation (creator's volleys + scene step): mean %.3f ms, p99 %.3f ms over %zu frames\n",
                    frame.mean, frame.p99, frameCost.size());
        std::printf("  heap allocations: %.2f a frame, %zu of %zu frames allocate\n",
                    perFrame(frameAllocs, frameCost.size()), allocatingFrames, frameCost.size());
        std::printf("  of them in the %zu frames that grew nothing: %.2f a frame, %zu frames allocate\n",
                    frameCost.size() - growingFrames, perFrame(steadyAllocs, frameCost.size() - growingFrames),
                    steadyAllocating);
        std::printf(
            "  built while measured (more in flight than ever before, in %zu frames): %zu enemy projectiles, %zu "
            "danmu, %zu tips, %zu pool blocks\n",
            growingFrames, fc.enemyBulletRecycler.builtCount() - enemyBuiltBefore,
            fc.danmuRecycler.builtCount() - danmuBuiltBefore, fc.bloodTipRecycler.builtCount() - tipsBuiltBefore,
            eng::BlockPool::heapBlocks() - poolBefore);
        std::printf("  spare at the end: %zu enemy projectiles, %zu danmu\n", fc.enemyBulletRecycler.spareCount(),
                    fc.danmuRecycler.spareCount());
        std::printf(
            "drawn with the software renderer at %dx%d over %s: mean %.2f ms, p99 %.2f ms, "
            "%.2f allocations a frame\n",
            static_cast<int>(view.x), static_cast<int>(view.y), window ? "the measured stretch" : "the last 10 s",
            draw.mean, draw.p99, perFrame(drawAllocs, drawCost.size()));
        std::printf("  of them in the %zu drawn frames that grew nothing: %.2f a frame\n", steadyDrawn,
                    perFrame(steadyDrawAllocs, steadyDrawn));
        if (window)
            std::printf("in a window (%s): %zu frames shown in %.1f s (%.1f a second), %.1f %% of a core\n",
                        window->rendererDescription().c_str(), shown, windowWall,
                        windowWall > 0 ? static_cast<double>(shown) / windowWall : 0.0,
                        windowWall > 0 ? 100.0 * windowCpu / windowWall : 0.0);
        if (traceTop > 0 || traceDraw > 0) bench::AllocationTrace::report(std::max(traceTop, traceDraw));
        if (peakShots == 0 || enemiesAlive(fc) != static_cast<size_t>(count)) status = 1;
    }
    fs::remove_all(data);
    return status;
}
