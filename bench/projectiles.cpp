// Projectile step: N trigger movers rebounding in a 1280 x 600 arena with 20 walking bodies,
// 4 borders and 10 fixed zones, at 60 Hz, headless. Reports the mean and p99 cost of a
// scene step with the projectile layer; the floor, the same work done by a plain loop over
// arrays (positions, rebounds off the borders, circle tests against every target with a mask
// of what each mover touches); and the same scene with every projectile a Box2D sensor body.
// All three run in this one process, so the ratios compare figures of one run. Heap
// allocations per step once warm are counted for the scene.
//
// The scenes and floors of every size are built first and then measured in turn, a round of
// steps each, over several rounds: a spell of load from elsewhere on the machine falls on one
// round of every size alike, not on one size's whole run. A mean is the median of the rounds'
// means, a p99 that of every step of the rounds (the first few steps of a round, which find
// the caches full of the size before, go untimed). The Box2D sensors are measured once, after.
//
// Prints a Markdown table (tools/bench.sh puts it into docs/benchmarks.md).
//
//   build/bench_projectiles [--steps N] [--rounds R] [--counts 1000,5000,20000] [--no-naive]
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

const float kDt = static_cast<float>(Clock::kStep);

struct Result {
    double mean = 0, p99 = 0;
    double allocsPerStep = 0;
};

// The timings of one scene or floor over the rounds, and the heap allocations made meanwhile.
class Timings {
public:
    explicit Timings(int steps) { samples_.reserve(static_cast<size_t>(steps)); }

    template <typename F>
    void round(int steps, F&& step) {
        const long long allocsBefore = gAllocations.load();
        double sum = 0;
        for (int i = 0; i < steps; ++i) {
            const double ms = bench::timed(step);
            samples_.push_back(ms);
            sum += ms;
        }
        allocations_ += gAllocations.load() - allocsBefore;
        roundMeans_.push_back(sum / steps);
    }

    Result result() const {
        Result res;
        res.mean = bench::summarize(roundMeans_).median;
        res.p99 = bench::summarize(samples_).p99;
        res.allocsPerStep =
            samples_.empty() ? 0.0 : static_cast<double>(allocations_) / static_cast<double>(samples_.size());
        return res;
    }

private:
    std::vector<double> samples_;
    std::vector<double> roundMeans_;
    long long allocations_ = 0;
};

// The floor: the bench's work with nothing of the engine, in flat arrays. Targets are the 4
// borders and 10 zones (boxes) and 20 walkers (circles that wander and turn back at the
// borders); a mover's mask has a bit per target it touches, and a border it newly touches
// turns it back as the scene's Mover does.
class Floor {
public:
    Floor(int count, uint64_t seed) : random_(seed) {
        addBox(0, 310, 1300, 20);
        addBox(0, -310, 1300, 20);
        addBox(-650, 0, 20, 640);
        addBox(650, 0, 20, 640);
        for (int i = 0; i < 20; ++i)
            walkers_.push_back({random_.rangeFloat(-500, 500), random_.rangeFloat(-250, 250), 0, 0, 0});
        for (int i = 0; i < 10; ++i)
            addBox(-540.0f + static_cast<float>(i) * 120.0f, (i % 2 ? 150.0f : -150.0f), 90, 90);
        for (int i = 0; i < count; ++i) {
            x_.push_back(random_.rangeFloat(-600, 600));
            y_.push_back(random_.rangeFloat(-280, 280));
            const Vec2 v = Vec2::fromAngle(random_.rangeFloat(0, 360)) * random_.rangeFloat(200, 500);
            vx_.push_back(v.x);
            vy_.push_back(v.y);
        }
        mask_.assign(x_.size(), 0);
    }

    void step(float dt) {
        for (Walker& w : walkers_) {
            w.timer -= dt;
            if (w.timer <= 0.0f) {
                w.timer = random_.rangeFloat(0.5f, 2.0f);
                const Vec2 v = Vec2::fromAngle(random_.rangeFloat(0.0f, 360.0f)) * 120.0f;
                w.vx = v.x;
                w.vy = v.y;
            }
            w.x += w.vx * dt;
            w.y += w.vy * dt;
            if (std::fabs(w.x) > 616.0f) w.vx = -w.vx;
            if (std::fabs(w.y) > 276.0f) w.vy = -w.vy;
        }
        constexpr float reach = (kRadius + 24.0f) * (kRadius + 24.0f);
        const size_t n = x_.size();
        for (size_t i = 0; i < n; ++i) {
            const float x = x_[i] += vx_[i] * dt;
            const float y = y_[i] += vy_[i] * dt;
            uint64_t touching = 0;
            for (size_t b = 0; b < boxes_.size(); ++b) {
                const Box& box = boxes_[b];
                const float ox = std::fabs(x - box.x) - box.hw, oy = std::fabs(y - box.y) - box.hh;
                if (ox > kRadius || oy > kRadius) continue;
                const float dx = std::max(ox, 0.0f), dy = std::max(oy, 0.0f);
                if (dx * dx + dy * dy <= kRadius * kRadius) touching |= uint64_t{1} << b;
            }
            for (size_t k = 0; k < walkers_.size(); ++k) {
                const float dx = x - walkers_[k].x, dy = y - walkers_[k].y;
                touching |= static_cast<uint64_t>(dx * dx + dy * dy <= reach) << (boxes_.size() + k);
            }
            // What it newly touches: a border turns it back.
            const uint64_t entered = touching & ~mask_[i];
            mask_[i] = touching;
            if (entered & kBordersY) vy_[i] = -vy_[i];
            if (entered & kBordersX) vx_[i] = -vx_[i];
        }
    }

private:
    static constexpr float kRadius = 8.0f;
    // The bits of the borders: sky and ground, then the two walls.
    static constexpr uint64_t kBordersY = 0b0011, kBordersX = 0b1100;
    struct Box {
        float x, y, hw, hh;
    };
    struct Walker {
        float x, y, vx, vy, timer;
    };
    void addBox(float x, float y, float w, float h) { boxes_.push_back({x, y, w / 2, h / 2}); }

    Random random_;
    std::vector<Box> boxes_;
    std::vector<Walker> walkers_;
    std::vector<float> x_, y_, vx_, vy_;
    // What each mover touched in the last step.
    std::vector<uint64_t> mask_;
};

std::unique_ptr<Floor> makeFloor(int count) {
    auto floor = std::make_unique<Floor>(count, 7);
    for (int i = 0; i < 120; ++i) floor->step(kDt);  // warm up as the scene does
    return floor;
}

std::unique_ptr<Scene> makeScene(int count, bool naive) {
    auto owned = std::make_unique<Scene>(Vec2{1280, 720}, 7);
    Scene& scene = *owned;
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
            n->addComponent<ProjectileCollider>()->setRadius(8);
        }
    }
    scene.advance(120);  // warm up: arrays grow to size, contacts settle
    return owned;
}

}  // namespace

int main(int argc, char** argv) {
    int steps = 600;
    int rounds = 5;
    bool naive = true;
    std::vector<int> counts{1000, 5000, 20000};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--steps" && i + 1 < argc) steps = std::max(10, std::atoi(argv[++i]));
        else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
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
    // Every size's scene and floor, built and warm before any is measured.
    struct Size {
        int movers;
        std::unique_ptr<Scene> scene;
        std::unique_ptr<Floor> floor;
        Timings ours, plain;
    };
    const int perRound = std::max(1, steps / rounds);
    std::vector<Size> sizes;
    sizes.reserve(counts.size());
    for (int n : counts)
        sizes.push_back({n, makeScene(n, false), makeFloor(n), Timings(perRound * rounds), Timings(perRound * rounds)});
    // A round starts with caches the other sizes filled: its first steps go untimed, as a
    // game's steps follow one another.
    constexpr int kRoundWarmUp = 3;
    for (int r = 0; r < rounds; ++r) {
        for (Size& s : sizes) {
            for (int i = 0; i < kRoundWarmUp; ++i) s.scene->step();
            s.ours.round(perRound, [&] { s.scene->step(); });
            for (int i = 0; i < kRoundWarmUp; ++i) s.floor->step(kDt);
            s.plain.round(perRound, [&] { s.floor->step(kDt); });
        }
    }
    // A Markdown table, one row a size, times in milliseconds a step; "-" where not measured
    // (Box2D sensors past 5,000 movers take minutes a run: pass --counts with such a size
    // alone to force it).
    std::printf(
        "| movers | ours mean | ours p99 | floor mean | floor p99 | Box2D sensors mean | Box2D p99 "
        "| ours / floor | ours / Box2D | ours a mover | heap allocations a step |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (Size& s : sizes) {
        const int n = s.movers;
        const Result ours = s.ours.result();
        const Result floor = s.plain.result();
        s.scene.reset();  // out of the way of the sensors' run
        std::printf("| %d | %.3f ms | %.3f ms | %.3f ms | %.3f ms |", n, ours.mean, ours.p99, floor.mean, floor.p99);
        if (naive && (n <= 5000 || counts.size() == 1)) {
            const int boxSteps = std::max(10, steps / 4);
            Timings box(boxSteps);
            const std::unique_ptr<Scene> scene = makeScene(n, true);
            box.round(boxSteps, [&] { scene->step(); });
            const Result sensors = box.result();
            std::printf(" %.2f ms | %.2f ms | %.2f | %.1f %% |", sensors.mean, sensors.p99, ours.mean / floor.mean,
                        100.0 * ours.mean / sensors.mean);
        } else {
            std::printf(" - | - | %.2f | - |", ours.mean / floor.mean);
        }
        std::printf(" %.1f ns | %.2f |\n", 1e6 * ours.mean / n, ours.allocsPerStep);
        std::fflush(stdout);
    }
    return 0;
}
