// The automation's line parser: any line either splits or is refused as an unterminated quote,
// and the words it gives, written back each in quotes, split again into the same words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/automation/CommandTokens.h"
#include "fuzz/FuzzCheck.h"

namespace {

// The words as one line, every word quoted with its quotes and backslashes escaped.
std::string quoteAll(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) {
        line += line.empty() ? "\"" : " \"";
        for (char c : w) {
            if (c == '"' || c == '\\') line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto words = eng::CommandTokens::split(fuzz::text(data, size), error);
    if (!words) {
        fuzz::require(!error.empty(), "a refused line says why");
        return 0;
    }
    std::string again;
    const auto back = eng::CommandTokens::split(quoteAll(*words), again);
    fuzz::require(back && *back == *words, "quoted words split back into themselves");
    return 0;
}
