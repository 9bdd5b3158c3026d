/*
 * Expands a seed into four state words and draws every number from them through next. Each draw
 * changes them, so a replay needs the same calls in the same order. One range may take several
 * draws.
 */
#include "engine/core/Random.h"

#include <utility>

namespace eng {

namespace {
uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

Random::Random(uint64_t seedValue) { seed(seedValue); }

void Random::seed(uint64_t seedValue) {
    seed_ = seedValue;
    uint64_t x = seedValue;
    for (auto& s : s_) s = splitmix64(x);
}

uint64_t Random::next() {
    uint64_t result = rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int64_t Random::range(int64_t lo, int64_t hi) {
    if (lo > hi) std::swap(lo, hi);
    // Unsigned subtraction gives the right width even where hi - lo would overflow int64_t.
    uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
    // For the full range span + 1 would wrap to 0, and the modulo below would divide by zero.
    if (span == UINT64_MAX) return static_cast<int64_t>(next());
    uint64_t n = span + 1;
    // Reject the low sliver of 2^64 mod n values that would favour small results.
    uint64_t threshold = (0 - n) % n;
    for (;;) {
        uint64_t r = next();
        // For 1 to 6, n is 6 and the threshold 4: r = 3 is drawn again, r = 10 gives 1 + 4 = 5.
        if (r >= threshold) return static_cast<int64_t>(static_cast<uint64_t>(lo) + r % n);
    }
}

int Random::below(int count) {
    if (count <= 0) throw std::out_of_range("Random::below needs a positive count");
    return static_cast<int>(range(0, count - 1));
}

float Random::value() {
    // 24 random bits make every float in [0, 1) on a 2^-24 grid equally likely.
    return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f);
}

}  // namespace eng
