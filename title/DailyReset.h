#pragma once

namespace danmu {

class startControl;

// The daily reset at start-up, by calendar day of the local clock (a scene service, the
// system's when there is none): on a later day than the profile's lastDate the day's bean
// adverts start again and lastDate becomes today, stored at once; on an earlier day (the clock
// was set back) nothing is reset and the title's clockMovedBack is set for the TV's reproach.
class DailyReset {
public:
    static void apply(startControl& title);
};

}  // namespace danmu
