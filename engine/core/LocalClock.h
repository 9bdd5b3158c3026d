#pragma once
#include <optional>

#include "engine/core/DateTime.h"

namespace eng {

// The player's local date and time, as the game reads it for daily resets. Tests and the
// automation can hold it at a chosen moment.
class LocalClock {
public:
    // The current local time, or the held moment.
    DateTime now() const { return fixed_ ? *fixed_ : DateTime::now(); }
    // Hold the clock at this moment (nothing: follow the system clock again).
    void hold(std::optional<DateTime> moment) { fixed_ = moment; }
    bool held() const { return fixed_.has_value(); }

private:
    std::optional<DateTime> fixed_;
};

}  // namespace eng
