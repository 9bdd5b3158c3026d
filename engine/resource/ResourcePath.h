#pragma once
#include <string>
#include <string_view>

namespace eng {

// The rule every resource name passes before the store touches the disk: segments of
// [A-Za-z0-9_-] joined by single '/', nothing else. That keeps names built from data
// ("bullet/" + a table field) inside the root: no "..", no ".", no absolute paths, no
// backslashes, drive letters, NULs or other characters.
class ResourcePath {
public:
    // Longest name accepted, in bytes.
    static constexpr size_t kMaxLength = 256;

    // True when the name follows the rule.
    static bool valid(std::string_view name);
    // valid(), and a logged warning naming the refused name when it is not.
    static bool check(std::string_view name);
    // The name in double quotes with quotes, backslashes, control and non-ASCII bytes escaped,
    // safe to print whatever it holds.
    static std::string quoted(std::string_view name);
};

}  // namespace eng
