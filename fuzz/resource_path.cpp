// The resource path check against a second, plain reading of its rule, and the quoting of a
// refused name: printable ASCII only, and it reads back to the very bytes it quoted.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/resource/ResourcePath.h"
#include "fuzz/FuzzCheck.h"

namespace {

// The rule read another way: split at every '/', each part non-empty and of [A-Za-z0-9_-].
bool followsTheRule(std::string_view name) {
    if (name.empty() || name.size() > eng::ResourcePath::kMaxLength) return false;
    size_t start = 0;
    while (true) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty()) return false;
        for (char c : part)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
        if (end == name.size()) return true;
        start = end + 1;
    }
}

// Undo quoted(): nothing when the text is not a quoting.
std::optional<std::string> unquote(std::string_view q) {
    if (q.size() < 2 || q.front() != '"' || q.back() != '"') return std::nullopt;
    q = q.substr(1, q.size() - 2);
    std::string out;
    for (size_t i = 0; i < q.size(); ++i) {
        if (q[i] != '\\') {
            if (q[i] == '"') return std::nullopt;
            out += q[i];
        } else if (i + 1 < q.size() && (q[i + 1] == '"' || q[i + 1] == '\\')) {
            out += q[++i];
        } else if (i + 3 < q.size() && q[i + 1] == 'x') {
            out += static_cast<char>(std::stoi(std::string(q.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name = fuzz::text(data, size);
    const bool valid = eng::ResourcePath::valid(name);
    fuzz::require(valid == followsTheRule(name), "valid() agrees with the rule read plainly");
    fuzz::require(eng::ResourcePath::check(name) == valid, "check() answers as valid()");
    const std::string q = eng::ResourcePath::quoted(name);
    for (char c : q) fuzz::require(c >= 0x20 && c < 0x7f, "a quoted name is printable ASCII");
    fuzz::require(unquote(q) == std::string(name), "a quoted name reads back to itself");
    return 0;
}
