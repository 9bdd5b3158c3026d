#include "title/DailyReset.h"

#include "engine/core/DateTime.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Scene.h"
#include "title/CoffeeBeans.h"
#include "title/startControl.h"

namespace danmu {

namespace {

bool sameDay(const eng::DateTime& a, const eng::DateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool dayBefore(const eng::DateTime& a, const eng::DateTime& b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

}  // namespace

void DailyReset::apply(startControl& title) {
    eng::LocalClock* clock = title.scene()->service<eng::LocalClock>();
    eng::DateTime now = clock ? clock->now() : eng::DateTime::now();
    if (dayBefore(title.lastDate, now)) {
        title.beans().newDay();
        title.lastDate = now;
        title.save("lastDate");
    } else if (!sameDay(title.lastDate, now)) {
        title.clockMovedBack = true;
    }
}

}  // namespace danmu
