#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/FromChars.h"
#include "engine/core/ToChars.h"

// The web build reads numbers (the automation's words, rich text's sizes) through
// fromCharsByStrtod: it must take and refuse what std::from_chars does, to the last bit, so that
// a script reads the same numbers in both builds.
TEST(NumberText, StrtodReadingAgreesWithTheStandardOne) {
    const std::string_view texts[] = {"0",
                                      "-0",
                                      "1",
                                      "12.5",
                                      "-3.25",
                                      ".5",
                                      "5.",
                                      "1e3",
                                      "1E-3",
                                      "2.5e+2",
                                      "1e",
                                      "1e+",
                                      "7x",
                                      "3.0.1",
                                      "+1",
                                      " 1",
                                      "",
                                      "-",
                                      ".",
                                      "e5",
                                      "0x1p3",
                                      "inf",
                                      "-INF",
                                      "infinity",
                                      "infinit",
                                      "nan",
                                      "NaN",
                                      "1e400",
                                      "-1e400",
                                      "1e-400",
                                      "0.1",
                                      "123456789.123456789",
                                      "3.4028235e38",
                                      "3.5e38",
                                      "1e-46",
                                      "0.30000000000000004",
                                      "4.9e-324"};
    for (std::string_view t : texts) {
        SCOPED_TRACE(std::string(t));
        const char* first = t.data();
        const char* last = t.data() + t.size();
        double want = -7, got = -7;
        const std::from_chars_result a = std::from_chars(first, last, want);
        const std::from_chars_result b = eng::fromCharsByStrtod(first, last, got);
        EXPECT_EQ(a.ec, b.ec);
        EXPECT_EQ(a.ptr - first, b.ptr - first);
        if (a.ec != std::errc()) {
            EXPECT_EQ(got, -7);  // untouched, as the standard one leaves it
        } else if (want == want) {
            EXPECT_EQ(want, got);
        } else {
            EXPECT_NE(got, got);  // both read a NaN
        }
        float wantF = -7, gotF = -7;
        const std::from_chars_result c = std::from_chars(first, last, wantF);
        const std::from_chars_result d = eng::fromCharsByStrtod(first, last, gotF);
        EXPECT_EQ(c.ec, d.ec);
        EXPECT_EQ(c.ptr - first, d.ptr - first);
        if (c.ec == std::errc() && wantF == wantF) {
            EXPECT_EQ(wantF, gotF);
        }
    }
}

// The web build writes floats (buff descriptions) through toCharsFixedByPrintf: the same text as
// std::to_chars in fixed notation, for chosen values and a sweep of others.
TEST(NumberText, PrintfFixedWritingAgreesWithTheStandardOne) {
    std::vector<float> values = {0.0f,  -0.0f,    1.0f,      -1.0f,       0.5f,        0.1f,   0.2f,
                                 0.3f,  1.5f,     2.25f,     10.0f,       12.5f,       100.0f, 1e-3f,
                                 1e-7f, 3.14159f, 123456.7f, 16777216.0f, 16777217.0f, 1e10f,  1.5e10f,
                                 3e38f, 1e-30f,   1e-45f,    33.333333f,  0.05f,       7e-5f};
    uint32_t bits = 0x12345678u;
    for (int i = 0; i < 20000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        const float f = std::bit_cast<float>(bits);
        if (std::isfinite(f)) values.push_back(f);
        values.push_back(static_cast<float>(bits % 100000u) / 100.0f);
    }
    for (float v : values) {
        char want[128], got[128];
        const std::to_chars_result a = std::to_chars(want, want + sizeof want, v, std::chars_format::fixed);
        const std::to_chars_result b = eng::toCharsFixedByPrintf(got, got + sizeof got, v);
        ASSERT_EQ(a.ec, b.ec) << v;
        ASSERT_EQ(std::string_view(want, static_cast<size_t>(a.ptr - want)),
                  std::string_view(got, static_cast<size_t>(b.ptr - got)))
            << std::bit_cast<uint32_t>(v);
    }
}
