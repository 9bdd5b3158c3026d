// Start-up to the first title frame, headless: the session (settings, save store), the title
// scene, the first step (tables, atlases, sounds, profile) and the first frame drawn with
// the software renderer (fonts, textures). Reports the median and p99 over repeated starts,
// and the resident memory at the idle title.
//
// The profile goes to a fresh folder under the system's temp folder.
//
//   build/bench_startup [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/SceneDrawer.h"

#include "bench/BenchSupport.h"

namespace {
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}
}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    namespace fs = std::filesystem;
    const fs::path data = bench::benchFolder("startup");
    eng::Log::setQuiet(true);

    danmu::GameSession::Config config;
    config.assets = fs::path(DANMU_SOURCE_DIR) / "assets";
    config.dataFolder = data;
    std::vector<double> ms;
    double parts[3] = {0, 0, 0};
    long idleKb = 0;
    for (int r = 0; r < runs; ++r) {
        using clock = std::chrono::steady_clock;
        auto t0 = clock::now();
        danmu::GameSession session(config);
        auto tSession = clock::now();
        session.buildTitle();
        session.scene().step();
        auto tStep = clock::now();
        eng::SoftwareRenderer screen(1280, 720);
        eng::SceneDrawer drawer(screen);
        drawer.render(session.scene());
        auto t1 = clock::now();
        auto part = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        parts[0] += part(t0, tSession);
        parts[1] += part(tSession, tStep);
        parts[2] += part(tStep, t1);
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (r == runs - 1) {
            for (int i = 0; i < 120; ++i) {  // two seconds of the idle title, drawn every step
                session.scene().step();
                drawer.render(session.scene());
            }
            idleKb = residentKb();
        }
    }
    const bench::Summary total = bench::summarize(ms);
    std::printf("start-up to the first title frame over %d runs (the first writes the profile):\n", runs);
    std::printf("  median %.1f ms, p99 %.1f ms, fastest %.1f ms\n", total.median, total.p99, total.fastest);
    std::printf("  on average: session %.1f ms, title and first step %.1f ms, first frame %.1f ms\n", parts[0] / runs,
                parts[1] / runs, parts[2] / runs);
    std::printf("resident memory at the idle title: %.1f MB\n", static_cast<double>(idleKb) / 1024.0);
    fs::remove_all(data);
    return 0;
}
