#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/store/SaveValue.h"

namespace eng {

// The plain body of a save file: every key with its typed value, in a compact binary form.
// The decoder takes any bytes (it is also the fuzz target's entry point) and either returns the
// values or throws StoreError; it never reads past its input and refuses trailing bytes.
class SaveCodec {
public:
    using Values = std::map<std::string, SaveValue, std::less<>>;

    // Records and lists nest at most this deep.
    static constexpr int kMaxDepth = 16;

    // Encode every key and value; throws StoreError for a value that cannot be saved (an invalid date).
    static std::vector<std::uint8_t> encode(const Values& values);
    // Decode a body; throws StoreError saying what is wrong and at which byte.
    static Values decode(std::span<const std::uint8_t> body);
};

}  // namespace eng
