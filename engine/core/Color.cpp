/*
 * Converts colours between hex text and float channels. Text written by toHex can be read again by
 * parse and gives the same bytes.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> Color::parse(std::string_view hex) {
    if (hex.size() != 7 && hex.size() != 9) return std::nullopt;
    if (hex[0] != '#') return std::nullopt;
    // Alpha starts at 255, so the six-digit form, which fills only three entries, comes out
    // opaque.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (hex.size() - 1) / 2; ++i) {
        int hi = hexDigit(hex[1 + 2 * i]);
        int lo = hexDigit(hex[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The first digit is the high one: "80" gives 8 * 16 + 0 = 128.
        bytes[i] = hi * 16 + lo;
    }
    return fromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// The view points into the caller's buffer, so it holds only as long as that buffer lives and is
// not rewritten.
std::string_view Color::toHex(char (&buffer)[10]) const {
    static constexpr char digits[] = "0123456789abcdef";
    int bytes[4] = {toByte(r), toByte(g), toByte(b), toByte(a)};
    buffer[0] = '#';
    for (int i = 0; i < 4; ++i) {
        buffer[1 + 2 * i] = digits[bytes[i] >> 4];
        buffer[2 + 2 * i] = digits[bytes[i] & 15];
    }
    buffer[9] = '\0';
    return {buffer, 9};
}

}  // namespace eng
