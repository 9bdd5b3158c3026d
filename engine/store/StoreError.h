#pragma once

#include <stdexcept>
#include <string>

namespace eng {

// A failure of the save store: a file that cannot be read or written, a write that is refused,
// a missing key or a key read as the wrong type. The message names the file and what went wrong.
class StoreError : public std::runtime_error {
public:
    // Make an error carrying the full message.
    explicit StoreError(const std::string& message);
};

}  // namespace eng
