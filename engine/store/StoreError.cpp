/*
 * Hands the message to std::runtime_error, whose what() returns it.
 */
#include "engine/store/StoreError.h"

namespace eng {

StoreError::StoreError(const std::string& message) : std::runtime_error(message) {}

}  // namespace eng
