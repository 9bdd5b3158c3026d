// Projectile step: N trigger movers rebounding in a 1280 x 600 arena with 20 walking bodies,
// 4 borders and 10 fixed zones, at 60 Hz, headless. Reports the mean and p99 cost of a
// scene step with the projectile layer, and the same scene with every projectile a Box2D
// sensor body, plus heap allocations per step once warm.
//
//   build/bench_projectiles [--steps N] [--counts 1000,5000,20000] [--no-naive]
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/ProjectileCollider.h"
#include "engine/physics/Rigidbody.h"

#include "bench/AllocationCounter.h"
#include "bench/BenchSupport.h"

using namespace eng;

namespace {

// Flies straight and turns back off the arena's border.
class Mover final : public ComponentOf<Mover> {
public:
    static constexpr std::string_view kTypeName = "Mover";
    Vec2 velocity;
    void update(float dt) override { node()->setAnchoredPosition(node()->anchoredPosition() + velocity * dt); }
    void onTriggerEnter(const Contact& c) override {
        if (!c.other->compareTag("ground")) return;
        const std::string& n = c.other->name();
        if (n == "sky" || n == "ground") velocity.y = -velocity.y;
        else velocity.x = -velocity.x;
    }
};

// Wanders, changing direction now and then.
class Walker final : public ComponentOf<Walker> {
public:
    static constexpr std::string_view kTypeName = "Walker";
    float timer = 0.0f;
    void update(float dt) override {
        timer -= dt;
        if (timer > 0.0f) return;
        timer = scene()->random().rangeFloat(0.5f, 2.0f);
        float a = scene()->random().rangeFloat(0.0f, 360.0f);
        node()->getComponent<Rigidbody>()->setVelocity(Vec2::fromAngle(a) * 120.0f);
    }
};

void border(Scene& s, Node* arena, const char* name, Vec2 pos, Vec2 size) {
    Node* n = s.createNode(name, arena);
    n->setTag("ground");
    n->setAnchoredPosition(pos);
    auto* c = n->addComponent<Collider>();
    c->setSize(size);
}

struct Result {
    double mean = 0, p99 = 0;
    double allocsPerStep = 0;
};

Result run(int count, bool naive, int steps) {
    Scene scene({1280, 720}, 7);
    Node* arena = scene.createNode("arena");
    border(scene, arena, "sky", {0, 310}, {1300, 20});
    border(scene, arena, "ground", {0, -310}, {1300, 20});
    border(scene, arena, "wall1", {-650, 0}, {20, 640});
    border(scene, arena, "wall2", {650, 0}, {20, 640});
    Random& r = scene.random();
    for (int i = 0; i < 20; ++i) {
        Node* n = scene.createNode("walker", arena);
        n->setTag("enemy");
        n->setAnchoredPosition({r.rangeFloat(-500, 500), r.rangeFloat(-250, 250)});
        n->addComponent<Rigidbody>();
        auto* c = n->addComponent<Collider>();
        c->setShape(Collider::Shape::Circle);
        c->setRadius(24);
        n->addComponent<Walker>();
    }
    for (int i = 0; i < 10; ++i) {
        Node* n = scene.createNode("zone", arena);
        n->setTag("fire");
        n->setAnchoredPosition({-540.0f + static_cast<float>(i) * 120.0f, (i % 2 ? 150.0f : -150.0f)});
        auto* c = n->addComponent<Collider>();
        c->setSize({90, 90});
        c->isTrigger = true;
    }
    for (int i = 0; i < count; ++i) {
        Node* n = scene.createNode("word", arena);
        n->setTag("playerBullet");
        n->setAnchoredPosition({r.rangeFloat(-600, 600), r.rangeFloat(-280, 280)});
        auto* m = n->addComponent<Mover>();
        m->velocity = Vec2::fromAngle(r.rangeFloat(0, 360)) * r.rangeFloat(200, 500);
        if (naive) {
            auto* rb = n->addComponent<Rigidbody>();
            rb->type = Rigidbody::Type::Dynamic;
            auto* c = n->addComponent<Collider>();
            c->setShape(Collider::Shape::Circle);
            c->setRadius(8);
            c->isTrigger = true;
        } else {
            n->addComponent<ProjectileCollider>()->radius = 8;
        }
    }
    scene.advance(120);  // warm up: arrays grow to size, contacts settle
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(steps));
    long long allocsBefore = gAllocations.load();
    for (int i = 0; i < steps; ++i) ms.push_back(bench::timed([&] { scene.step(); }));
    long long allocs = gAllocations.load() - allocsBefore;
    const bench::Summary cost = bench::summarize(ms);
    Result res;
    res.mean = cost.mean;
    res.p99 = cost.p99;
    res.allocsPerStep = static_cast<double>(allocs) / steps;
    return res;
}

}  // namespace

int main(int argc, char** argv) {
    int steps = 600;
    bool naive = true;
    std::vector<int> counts{1000, 5000, 20000};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--steps" && i + 1 < argc) steps = std::max(10, std::atoi(argv[++i]));
        else if (a == "--no-naive") naive = false;
        else if (a == "--counts" && i + 1 < argc) {
            counts.clear();
            std::string list = argv[++i];
            for (size_t p = 0; p < list.size();) {
                size_t q = list.find(',', p);
                counts.push_back(std::atoi(list.substr(p, q - p).c_str()));
                p = q == std::string::npos ? list.size() : q + 1;
            }
        }
    }
    std::printf("%-8s %-10s %10s %10s %14s\n", "movers", "layer", "mean ms", "p99 ms", "allocs/step");
    std::printf("(allocs/step: heap allocations per measured step, averaged)\n");
    for (int n : counts) {
        Result ours = run(n, false, steps);
        std::printf("%-8d %-10s %10.3f %10.3f %14.2f\n", n, "ours", ours.mean, ours.p99, ours.allocsPerStep);
        if (naive && n > 5000) {
            std::printf("%-8d %-10s %10s   (skipped: minutes per run; pass --counts to force a size)\n", n, "box2d", "-");
        } else if (naive) {
            Result box = run(n, true, std::max(10, steps / 4));
            std::printf("%-8d %-10s %10.3f %10.3f %14.2f   (ours = %.1f%% of naive)\n", n, "box2d", box.mean, box.p99,
                        box.allocsPerStep, 100.0 * ours.mean / box.mean);
        }
        std::fflush(stdout);
    }
    return 0;
}
