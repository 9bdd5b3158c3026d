#pragma once
#include <string>
#include <vector>

#include "data/Tools.h"
#include "data/key.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/DateTime.h"
#include "engine/ui/Image.h"

namespace eng {
class SaveStore;
}  // namespace eng

namespace danmu {

// The title controller: the first code of the game that runs. Its start-up loads the
// content and the profile (or writes the first-start defaults), applies the daily reset,
// starts the title music and sizes the window. The profile lives in its fields, and every
// change is written through to the save store at once.
class startControl final : public eng::ComponentOf<startControl> {
public:
    static constexpr std::string_view kTypeName = "startControl";

    // Set in the scene.
    eng::Ref<Tools> tools;
    eng::Ref<eng::Image> yan;
    eng::Ref<eng::Image> tvLogo;

    // The save store every profile write goes through (a scene service).
    eng::SaveStore* settings = nullptr;

    // The profile.
    int startState = 0;
    int diamondNum = 0;
    std::vector<key> keyList;
    int stepNum = 0;
    int endLessHigh = 0;
    float bgmVolume = 1.0f;
    float sfxVolume = 1.0f;
    bool isFullScreen = false;
    eng::DateTime lastDate;
    int adsDiamondTimes = 0;
    int guideStep = 0;
    // Set at start-up when lastDate lies on a later day than today; never stored.
    bool clockMovedBack = false;
    // The looping title music.
    eng::Ref<eng::AudioSource> startBgm;

    // Why start-up stopped (bad content, an unreadable save); empty when it ran through.
    const std::string& startError() const { return startError_; }
    // True once start-up has run to its end.
    bool started() const { return started_; }

    void start() override;
    void fields(eng::FieldVisitor& v) override;

    // Write one profile key from its field.
    void save(const std::string& storeKey);

private:
    void startUp();
    void loadProfile();
    void writeFirstStart();
    void dailyReset();
    void stop(const std::string& message);
    void reportStoreProblems();

    std::string startError_;
    bool started_ = false;
};

}  // namespace danmu
