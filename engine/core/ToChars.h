#pragma once

// std::to_chars for a float in fixed notation with the shortest digits that read back as the same
// float, wherever the standard library has it: libstdc++ does, the libc++ of the web build's
// toolchain (13) has only the integer ones. There the web build includes this header in every
// file (cmake/Web.cmake) and std::to_chars(first, last, float, chars_format) comes from here:
// the shortest exponent form printf gives that reads back (at most 9 significant digits, each
// correctly rounded, so the nearest of the shortest), laid out without an exponent; a whole
// number beyond those digits is written out whole, as libstdc++ does.
// toCharsFixedByPrintf is that reading in every build, for the tests to hold to the standard one.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <version>

namespace eng {

inline std::to_chars_result toCharsFixedByPrintf(char* first, char* last, float value) {
    char text[64];
    const auto put = [&](const char* s, std::size_t n) -> std::to_chars_result {
        if (static_cast<std::size_t>(last - first) < n) return {last, std::errc::value_too_large};
        std::memcpy(first, s, n);
        return {first + n, std::errc()};
    };
    if (value != value) return put(std::signbit(value) ? "-nan" : "nan", std::signbit(value) ? 4 : 3);
    if (value - value != 0) return put(value < 0 ? "-inf" : "inf", value < 0 ? 4 : 3);
    if (value == 0) return put(std::signbit(value) ? "-0" : "0", std::signbit(value) ? 2 : 1);
    int precision = 0;
    for (; precision < 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    // text is [-]d[.ddd]e[+-]xx: the digits and where the point goes.
    const bool negative = text[0] == '-';
    char digits[16];
    int count = 0;
    const char* p = text + (negative ? 1 : 0);
    for (; *p != 'e'; ++p)
        if (*p != '.') digits[count++] = *p;
    const int exponent = std::atoi(p + 1);
    // A whole number the shortest digits do not reach the point of is written whole, as it is.
    if (exponent >= count) {
        const int whole = std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        return put(text, static_cast<std::size_t>(whole));
    }
    char out[64];
    int n = 0;
    if (negative) out[n++] = '-';
    if (exponent < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = -1; i > exponent; --i) out[n++] = '0';
        for (int i = 0; i < count; ++i) out[n++] = digits[i];
    } else {
        for (int i = 0; i < count; ++i) {
            if (i == exponent + 1) out[n++] = '.';
            out[n++] = digits[i];
        }
    }
    return put(out, static_cast<std::size_t>(n));
}

}  // namespace eng

#if !(defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L)
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    if (format != chars_format::fixed) return {last, errc::invalid_argument};
    return eng::toCharsFixedByPrintf(first, last, value);
}
}  // namespace std
#endif
