/*
 * Accepts or refuses a resource name in one pass over its bytes, and escapes names so that a
 * refused one can be logged.
 */
#include "engine/resource/ResourcePath.h"

#include "engine/core/Log.h"

namespace eng {

namespace {
// Explicit ranges, because isalnum depends on the locale and is undefined for negative char
// values.
bool allowed(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
}  // namespace

bool ResourcePath::valid(std::string_view name) {
    if (name.empty() || name.size() > kMaxLength) return false;
    bool segmentEmpty = true;
    for (char c : name) {
        if (c == '/') {
            if (segmentEmpty) return false;  // leading slash or "a//b"
            segmentEmpty = true;
        } else if (allowed(c)) {
            segmentEmpty = false;
        } else {
            return false;
        }
    }
    return !segmentEmpty;  // no trailing slash
}

bool ResourcePath::check(std::string_view name) {
    if (valid(name)) return true;
    Log::warn("resource name refused: " + quoted(name));
    return false;
}

std::string ResourcePath::quoted(std::string_view name) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : name) {
        // Unsigned, so that 0xc3 is 195 and not negative: the shift gives 12, the mask 3, and the
        // output is \xc3.
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace eng
