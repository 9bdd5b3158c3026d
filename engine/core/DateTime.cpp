/*
 * Turns a system time into local calendar fields, checks such fields and prints them.
 */
#include "engine/core/DateTime.h"

#include <cstdio>
#include <ctime>

namespace eng {

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table. February 1900 has 28 days, February 2000 has
// 29.
int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

DateTime DateTime::now() { return fromTime(std::time(nullptr)); }

DateTime DateTime::fromTime(std::time_t t) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    // std::tm counts years from 1900 and months from 0: 124 and 1 become 2024 and 2.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

bool DateTime::valid() const {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    // Runs after the month check, which keeps the table index in range.
    if (day < 1 || day > daysInMonth(year, month)) return false;
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 60;
}

std::string DateTime::toString() const {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

}  // namespace eng
