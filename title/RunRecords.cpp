#include "title/RunRecords.h"

#include "engine/store/SaveValue.h"
#include "run/RunHost.h"
#include "title/CoffeeBeans.h"
#include "title/startControl.h"

namespace danmu {

void RunRecords::record(startControl& title, const RunResult& result) {
    title.diamondNum += result.reward;
    if (result.won) title.stepNum += 1;
    if (result.endless && !result.won && result.station > title.endLessHigh) title.endLessHigh = result.station;
    title.saveTogether({"diamond", "stepNum", "endLessHigh"}, {{"haveSave", eng::SaveValue(false)}});
    title.beans().renew();
}

}  // namespace danmu
