#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Splits one line of the control protocol into words. Words are separated by spaces;
// a word in double quotes may hold spaces, and \" and \\ inside it stand for " and \.
// A '#' that starts a word starts a comment to the end of the line.
class CommandTokens {
public:
    // Nothing (and an error message) for an unterminated quote.
    static std::optional<std::vector<std::string>> split(std::string_view line, std::string& error);
};

}  // namespace eng
