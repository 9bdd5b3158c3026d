#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>

namespace eng {

// The one seeded generator behind every game draw (xoshiro256**, seeded through splitmix64).
// The distributions are our own so a seed replays the same on any standard library.
class Random {
public:
    explicit Random(uint64_t seed = 0x5eed);

    // Start over from this seed.
    void seed(uint64_t seed);
    uint64_t currentSeed() const { return seed_; }

    // 64 raw bits.
    uint64_t next();
    // An integer from lo to hi, both included, without modulo bias. lo > hi swaps them.
    int64_t range(int64_t lo, int64_t hi);
    int rangeInt(int lo, int hi) { return static_cast<int>(range(lo, hi)); }
    // An integer from 0 to count - 1; count must be positive.
    int below(int count);
    // A float in [0, 1).
    float value();
    // A float in [lo, hi).
    float rangeFloat(float lo, float hi) { return lo + (hi - lo) * value(); }
    // True with probability p (0..1).
    bool chance(float p) { return value() < p; }
    // A uniformly drawn position of a non-empty pool; repeated entries weigh more.
    template <typename T>
    const T& pick(std::span<const T> pool) {
        if (pool.empty()) throw std::out_of_range("Random::pick on an empty pool");
        return pool[static_cast<size_t>(below(static_cast<int>(pool.size())))];
    }

private:
    uint64_t seed_ = 0;
    uint64_t s_[4] = {};
};

}  // namespace eng
