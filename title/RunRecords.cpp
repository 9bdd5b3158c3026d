// What a finished run leaves in the title's profile, and the title's return from a run.
#include "engine/core/Scene.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "engine/tween/TweenManager.h"
#include "title/ProfileSave.h"
#include "title/startControl.h"

namespace danmu {

void startControl::saveTogether(std::initializer_list<std::string_view> keys,
                                std::vector<std::pair<std::string, eng::SaveValue>> others) {
    if (!settings) throw eng::StoreError("no save store");
    try {
        ProfileSave::write(*settings, *this, keys, std::move(others));
        saveFailureTold_ = false;
    } catch (const eng::StoreError& e) {
        saveFailed(e.what());
    }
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
