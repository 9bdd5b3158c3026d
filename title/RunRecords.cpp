// What a finished run leaves in the title's profile, and the title's return from a run.
#include <stdexcept>
#include <string>

#include "engine/core/Scene.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "engine/tween/TweenManager.h"
#include "title/ProfileSave.h"
#include "title/startControl.h"

namespace danmu {

void startControl::saveTogether(std::initializer_list<std::string_view> keys,
                                std::vector<std::pair<std::string, eng::SaveValue>> others) {
    for (std::string_view k : keys)
        if (!ProfileSave::isKey(k)) throw std::invalid_argument("not a profile key: " + std::string(k));
    writeProfile(std::move(others));
}

void startControl::recordRunEnd(const RunResult& result) {
    diamondNum += result.reward;
    if (result.won) stepNum += 1;
    if (result.endless && !result.won && result.station > endLessHigh) endLessHigh = result.station;
    // The beans, both records and the closed run save in one write: a game killed at any moment
    // has either paid a run that can no longer be continued, or paid nothing and can continue it.
    saveTogether({"diamond", "stepNum", "endLessHigh"}, {{"haveSave", eng::SaveValue(false)}});
    renewDiamond();
}

void startControl::restoreTitleMusic() {
    if (startBgm) scene()->tweens().fadeVolume(*startBgm, bgmVolume, 0.5f);
}

}  // namespace danmu
