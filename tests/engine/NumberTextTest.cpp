#include <gtest/gtest.h>

#include <charconv>
#include <string_view>
#include <system_error>

#include "engine/core/FromChars.h"

// The web build reads numbers (the automation's words, rich text's sizes) through
// fromCharsByStrtod: it must take and refuse what std::from_chars does, to the last bit, so that
// a script reads the same numbers in both builds.
TEST(FromChars, StrtodReadingAgreesWithTheStandardOne) {
    const std::string_view texts[] = {
        "0", "-0", "1", "12.5", "-3.25", ".5", "5.", "1e3", "1E-3", "2.5e+2", "1e", "1e+", "7x", "3.0.1",
        "+1", " 1", "", "-", ".", "e5", "0x1p3", "inf", "-INF", "infinity", "infinit", "nan", "NaN",
        "1e400", "-1e400", "1e-400", "0.1", "123456789.123456789", "3.4028235e38", "3.5e38", "1e-46",
        "0.30000000000000004", "4.9e-324"};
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
