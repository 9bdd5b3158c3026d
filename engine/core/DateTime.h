#pragma once

#include <compare>
#include <ctime>
#include <string>

namespace eng {

// A local calendar date and time to the second, as the player's clock showed it.
// No time zone is kept: the value reads back exactly as it was saved.
struct DateTime {
    int year = 1970;
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to the length of the month
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 60 (a leap second)

    // The current local date and time.
    static DateTime now();
    // The local date and time of a moment of the system clock.
    static DateTime fromTime(std::time_t t);

    // True when every field lies in its range and the day exists in that month.
    bool valid() const;

    // The value written as "YYYY-MM-DD hh:mm:ss".
    std::string toString() const;

    // Compare field by field, year first: earlier moments order first.
    auto operator<=>(const DateTime&) const = default;
};

}  // namespace eng
