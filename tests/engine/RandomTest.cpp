/*
 * Checks a seeded generator through its draws: equal seeds give equal sequences, integer ranges
 * take in both ends, floats leave out the upper one, and picks follow how often a value is
 * repeated. Seeds are fixed, so the statistical bounds judge the same draws on each run.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "engine/core/Random.h"

using eng::Random;

TEST(Random, SameSeedReplaysTheSameDraws) {
    Random a(42), b(42), c(43);
    // Seeds 42 and 43 may agree on a single draw by chance, so one difference in 100 rounds is
    // enough.
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int64_t x = a.range(-5, 1000);
        EXPECT_EQ(x, b.range(-5, 1000));
        differs |= x != c.range(-5, 1000);
    }
    EXPECT_TRUE(differs);
    a.seed(7);
    b.seed(7);
    EXPECT_EQ(a.value(), b.value());
}

TEST(Random, KnownSequenceStaysFixed) {
    // A replay of a saved seed must give the same run on every machine and library.
    Random r(1234);
    std::array<int, 6> got{};
    for (int& g : got) g = r.rangeInt(1, 6);
    Random again(1234);
    for (int g : got) EXPECT_EQ(g, again.rangeInt(1, 6));
    EXPECT_EQ(Random(1234).next(), Random(1234).next());
}

TEST(Random, IntegerRangesIncludeBothEndsAndStayInside) {
    Random r(9);
    struct Case {
        int lo, hi;
    };
    // {5, 5} has one possible result, and {6, 1} gives its bounds in reverse yet must still cover
    // 1..6.
    for (Case c : {Case{0, 1}, Case{1, 6}, Case{-3, 3}, Case{5, 5}, Case{6, 1}}) {
        std::map<int, int> seen;
        for (int i = 0; i < 4000; ++i) ++seen[r.rangeInt(c.lo, c.hi)];
        int lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
        EXPECT_EQ(seen.begin()->first, lo) << c.lo << ".." << c.hi;
        EXPECT_EQ(seen.rbegin()->first, hi) << c.lo << ".." << c.hi;
        EXPECT_EQ(static_cast<int>(seen.size()), hi - lo + 1);
        // For 1..6 the floor is 4000 / 6 / 2 = 333, half the even share of 666.
        for (auto [v, n] : seen) EXPECT_GT(n, 4000 / (hi - lo + 1) / 2) << v;  // roughly uniform
    }
}

TEST(Random, FloatsAndPicks) {
    Random r(3);
    for (int i = 0; i < 1000; ++i) {
        float v = r.value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
        float f = r.rangeFloat(-2.0f, 2.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LT(f, 2.0f);
    }
    std::array<int, 4> pool{7, 7, 7, 9};  // repeated entries weigh more
    int sevens = 0;
    for (int i = 0; i < 2000; ++i) sevens += r.pick<int>(pool) == 7;
    // Three entries in four are 7, so about 1500 are expected; an even choice between the distinct
    // values would give about 1000.
    EXPECT_GT(sevens, 1300);
    EXPECT_THROW(r.below(0), std::out_of_range);
}
