#include "title/ProfileStore.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/DateTime.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "title/ProfileCheck.h"
#include "title/ProfileSave.h"
#include "title/startControl.h"

namespace danmu {

namespace {

void requireKey(std::string_view k) {
    if (!ProfileSave::isKey(k)) throw std::invalid_argument("not a profile key: " + std::string(k));
}

}  // namespace

void ProfileStore::save(std::string_view storeKey) {
    requireKey(storeKey);
    write();
}

void ProfileStore::saveTogether(std::initializer_list<std::string_view> keys, Entries others) {
    for (std::string_view k : keys) requireKey(k);
    write(std::move(others));
}

void ProfileStore::write(Entries runEntries) {
    eng::SaveStore* store = title_.settings;
    if (!store) throw eng::StoreError("no save store");
    // Entries of an earlier write that failed go again, unless this write changes them.
    Entries& waiting = pending_.runEntries;
    for (auto& entry : runEntries) {
        std::erase_if(waiting, [&entry](const auto& p) { return p.first == entry.first; });
        waiting.push_back(std::move(entry));
    }
    try {
        // The whole profile every time. Once handed over, the store holds the change: should its
        // write fail on the disk, the store's next write carries it.
        eng::Ref<startControl> self(&title_);
        ProfileSave::writeWhole(*store, title_, waiting, [self](const eng::SaveStore::WriteReport& r) {
            if (!self) return;
            if (r.failure) self->saveFailed(r.failure->message);
            else self->profileStore().written();
        });
        waiting.clear();
    } catch (const eng::StoreError& e) {
        // Refused at the call: the change stays here and the next write tries again; the player
        // hears of it once.
        failed(e.what());
    }
}

void ProfileStore::runSaveWritten() {
    std::erase_if(pending_.runEntries, [](const auto& p) { return p.first == "haveSave"; });
}

void ProfileStore::failed(const std::string& why) {
    eng::Log::error("save: " + why);
    if (pending_.failureTold || !title_.tools) return;
    pending_.failureTold = true;
    title_.tools->setADialog(
        title_.node(), "存档写入失败，这次的改动暂时没有保存（可能是磁盘已满或文件夹不可写）。下次改动时会再试一次。",
        {"好的"}, {[] {}});
}

void ProfileStore::load() {
    eng::SaveStore& store = *title_.settings;
    for (;;) {
        bool any = false;
        for (std::string_view k : ProfileSave::keys()) any = any || store.exists(k);
        if (!any) {
            // A first start: its values, and no run to continue.
            firstStartValues();
            write({{"haveSave", eng::SaveValue(false)}});
            return;
        }
        // A profile lacking keys (from before they existed, or written by an older version) keeps
        // the first start's values for them and stores them at once.
        firstStartValues();
        try {
            const bool missing = !ProfileSave::read(store, title_).empty();
            // Values the game cannot use are taken to the nearest it can, and stored so.
            const std::vector<std::string> mended = ProfileCheck::mend(title_, title_.tools->keyConfig);
            for (const std::string& line : mended) eng::Log::warn("profile: " + line);
            const bool noRunFlag = !store.exists("haveSave");
            if (noRunFlag) write({{"haveSave", eng::SaveValue(false)}});
            else if (missing || !mended.empty()) write();
            return;
        } catch (const eng::StoreError& e) {
            // It opened but does not hold a profile: give it up for the backup, as a damaged one.
            eng::Log::warn(std::string("profile: the save holds no profile, its backup is tried: ") + e.what());
            store.fallBackToBackup(e.what());
        }
    }
}

void ProfileStore::firstStartValues() {
    startControl& t = title_;
    const startControl defaults;
    t.startState = defaults.startState;
    t.diamondNum = defaults.diamondNum;
    t.stepNum = defaults.stepNum;
    t.endLessHigh = defaults.endLessHigh;
    t.bgmVolume = defaults.bgmVolume;
    t.sfxVolume = defaults.sfxVolume;
    t.isFullScreen = defaults.isFullScreen;
    t.adsDiamondTimes = defaults.adsDiamondTimes;
    t.guideStep = defaults.guideStep;
    t.keyBindings = defaults.keyBindings;
    t.vsyncOn = defaults.vsyncOn;
    t.borderless = defaults.borderless;
    t.windowSize = defaults.windowSize;
    t.pauseOnFocusLoss = defaults.pauseOnFocusLoss;
    t.keyList.clear();
    for (int id : t.tools->constRow().keyPool) t.keyList.push_back(t.tools->keyConfig.at(id));
    std::stable_sort(t.keyList.begin(), t.keyList.end(), [](const key& a, const key& b) { return a.id < b.id; });
    eng::LocalClock* clock = t.scene()->service<eng::LocalClock>();
    t.lastDate = clock ? clock->now() : eng::DateTime::now();
}

}  // namespace danmu
