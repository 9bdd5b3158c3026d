#include "engine/core/FromChars.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace eng {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether [at, last) starts with `word`, in either case.
bool startsWithWord(const char* at, const char* last, const char* word) {
    for (; *word; ++word, ++at) {
        if (at == last) return false;
        const char c = static_cast<char>(*at | 0x20);
        if (c != *word) return false;
    }
    return true;
}

// The end of the longest prefix of [first, last) that std::from_chars would read as a number in
// the general format, or first when there is none.
const char* numberEnd(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (startsWithWord(p, last, "infinity")) return p + 8;
    if (startsWithWord(p, last, "inf")) return p + 3;
    if (startsWithWord(p, last, "nan")) return p + 3;
    const char* digits = p;
    while (p != last && isDigit(*p)) ++p;
    bool any = p != digits;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && isDigit(*p)) ++p;
        any = any || p != fraction;
    }
    if (!any) return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* exponent = q;
        while (q != last && isDigit(*q)) ++q;
        if (q != exponent) p = q;
    }
    return p;
}

// Reads the number std::from_chars would with strtod or strtof. A value beyond the type's range
// (infinite) or too small for any but zero is std::errc::result_out_of_range, as libstdc++ has it;
// a subnormal one is taken, though strtod says ERANGE for it too.
template <class T, class Parse>
std::from_chars_result parse(const char* first, const char* last, T& value, Parse parseText) {
    const char* end = numberEnd(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    const std::string text(first, end);
    errno = 0;
    char* stop = nullptr;
    const T parsed = parseText(text.c_str(), &stop);
    if (stop != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc()};
}

}  // namespace

std::from_chars_result fromCharsByStrtod(const char* first, const char* last, double& value) {
    return parse(first, last, value, [](const char* text, char** stop) { return std::strtod(text, stop); });
}

std::from_chars_result fromCharsByStrtod(const char* first, const char* last, float& value) {
    return parse(first, last, value, [](const char* text, char** stop) { return std::strtof(text, stop); });
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
#else
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return fromCharsByStrtod(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return fromCharsByStrtod(first, last, value);
}
#endif

}  // namespace eng
