#pragma once

#include <charconv>
#include <version>

namespace eng {

// std::from_chars for floating point (the general format: [-]digits[.digits][e[+-]digits], inf,
// nan), wherever the standard library has it: libstdc++ does, the libc++ of the web build's
// toolchain (13) declares it deleted. There the longest prefix of that form is read by strtod,
// so both builds take and refuse the same texts: no leading spaces, no '+', no hexadecimal, and
// a value beyond the type's range is std::errc::result_out_of_range.
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);

// The strtod reading itself, in every build (the tests hold it to std::from_chars where there is one).
std::from_chars_result fromCharsByStrtod(const char* first, const char* last, double& value);
std::from_chars_result fromCharsByStrtod(const char* first, const char* last, float& value);

}  // namespace eng
