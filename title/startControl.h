#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/key.h"
#include "data/KeyBindings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/Ref.h"
#include "engine/store/SaveValue.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "run/RunHost.h"
#include "run/RunMode.h"
#include "title/CoffeeBeans.h"
#include "title/ProfileStore.h"
#include "title/SettingsPanel.h"
#include "ui/GuideHost.h"
#include "ui/Tools.h"

namespace eng {
class SaveStore;
}  // namespace eng

namespace danmu {

class fightControl;

// The title controller: the first code of the game that runs. Its start-up loads the
// content and the profile (or writes the first-start defaults), applies the daily reset,
// starts the title music and sizes the window. The profile lives in its fields, and every
// change is written through to the save store at once. Afterwards it runs the title menu:
// the quit dialog, the TV lines, the mode chooser, the settings and the start of a run.
//
// It keeps the profile, the title's scene handles and the entry points the rest of the game
// calls; the work of each concern lives in a class beside it, made for the call and handed this
// title: ProfileStore (the profile's load and writes), CoffeeBeans (the beans and their advert),
// Keycaps (the keycap panel), SettingsPanel and SettingsApply (the settings), DailyReset,
// ModeChooser and RunStart (from the start button into a run), RunRecords (what a run leaves),
// TitleGuide (the tutorial on the title), TvLines and SaveProblems (what the player hears of
// the save's copies). A copied title (a template's clone) holds no concern bound to the
// original.
class startControl final : public eng::ComponentOf<startControl>, public RunHost, public GuideHost {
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
    // The settings beyond the sliders and the full-screen toggle: the walking and pause keys,
    // vsync, full screen without a mode change, the windowed size (a place in windowSizes()) and
    // whether losing the window's focus pauses a run.
    KeyBindings keyBindings;
    bool vsyncOn = true;
    bool borderless = false;
    int windowSize = 0;
    bool pauseOnFocusLoss = true;
    // The windowed size the command line asked for at this start (in points): it wins over the
    // stored windowSize until the player picks a size in the settings, and is never stored.
    std::optional<eng::Vec2> startWindowSize;
    // Set at start-up when lastDate lies on a later day than today; never stored.
    bool clockMovedBack = false;
    // The looping title music.
    eng::Ref<eng::AudioSource> startBgm;

    // The title menu, set in the scene.
    eng::Ref<eng::Node> chooseMode;
    eng::Ref<eng::Text> stepNumText;
    eng::Ref<eng::Text> endLessHighText;
    eng::Ref<eng::Node> stepDesNode;
    eng::Ref<eng::Node> settingNode;
    eng::Ref<eng::Slider> bgmSlider;
    eng::Ref<eng::Slider> sfxSlider;
    eng::Ref<eng::Toggle> fullToggle;
    eng::Ref<eng::Text> tvText;
    eng::Ref<eng::Node> bubbleNode;
    eng::Ref<eng::Text> bubbleText;
    // True while a run is in progress.
    bool fightState = false;
    // True while the quit dialog is open.
    bool backState = false;
    // The TV timer in seconds; a new line starts when it reaches 6.
    float sch = 2.0f;
    // Set by the quit dialog's "是"; the program ends when it sees it.
    bool quitRequested = false;
    // The keycap bonuses of the last run started: attack, self-esteem, starting likes.
    std::vector<int> baseNum{0, 0, 0};
    // The keycap panel, set in the scene.
    eng::Ref<eng::Node> upNode;

    // The profile set up in memory, as a loaded save would leave it; nothing is stored (a test's
    // or a tool's set-up before it drives the title).
    void setBeans(int beans) { diamondNum = beans; }
    void setTutorialStep(int step) { guideStep = step; }
    // Keycap i (in keyList's order) owned at this quality, -1 for not owned; every keycap at once.
    void setKeycapQuality(size_t i, int quality) { keyList.at(i).quality = quality; }
    void setEveryKeycapQuality(int quality) {
        for (key& k : keyList) k.quality = quality;
    }

    // Why start-up stopped (bad content, an unreadable save); empty when it ran through.
    const std::string& startError() const { return startError_; }
    // True once start-up has run to its end.
    bool started() const { return started_; }

    void start() override;
    void onDestroy() override;
    // The title's frame: the quit dialog on Esc, the TV lines and the bubble.
    void update(float dt) override;
    void fields(eng::FieldVisitor& v) override;

    // The click of a menu button, at the effect volume.
    void click();
    // The button handlers of the title menu.
    void startButton();
    void closeChooseMode();
    void stepMode();
    void endlessMode();
    void openStepDes();
    void closeStepDes();
    void openRank();
    void openSetting();
    void closeSetting();
    // The settings panel waits for a key to bind.
    bool listeningForKey() const { return keyWait_.action.has_value(); }
    // The settings panel (SettingsPanel), on this title's profile.
    SettingsPanel settingsPanel() { return SettingsPanel(*this, keyWait_); }
    // The profile's writes and its load (ProfileStore).
    ProfileStore profileStore() { return ProfileStore(*this, pendingWrite_); }
    // Start a run of this mode at the profile's stage with the owned keycaps' bonuses (RunStart).
    void loadFight(RunMode mode);
    // Make the battle scene under the title and start its run at this stage with these keycap
    // bonuses (RunStart); null, and the title as it was, when it cannot start.
    fightControl* openFight(RunMode mode, int stage, const std::vector<int>& bonuses);
    // The run reports that it started (true) or ended (false).
    void changeFightState(bool state) override;

    // Lay the settings onto the game at once (SettingsApply).
    void applySettings();

    // Store the profile after a change of one of its keys (the whole profile is written).
    void save(const std::string& storeKey);
    // Store the profile after a change of these keys, with other store entries (of the run save)
    // in the same write; a failure is told as save's is, the fields keep their values and the
    // next write carries them and the entries.
    void saveTogether(std::initializer_list<std::string_view> keys,
                      std::vector<std::pair<std::string, eng::SaveValue>> others = {});

    // Coffee beans (CoffeeBeans): spend num (false and the tip "咖啡豆不足" when short) or grant
    // num, with the pop-up "getDiamond" when show is set. Saved at once.
    bool changeDiamond(CoffeeBeans::Change how, int num, bool show);
    // The balance on the keycap panel's "coin/num" and the title's own counter.
    void renewDiamond();
    // The bean advert closed (normally or with an error): 30 beans, the music back, the next load.
    void actionForSdkRewardDidGiven(const std::string& placement, const std::string& reward);
    // The beans' rules, on this title's profile.
    CoffeeBeans beans() { return CoffeeBeans(*this); }

    // The keycap panel (Keycaps): open it, locked until the tutorial's third step; colour the
    // grid's tiles by quality; one draw, once its price is paid.
    void upButton();
    void renewKeyShow();
    void drawAKey();
    // The title's own bean counter, set in the scene (may be missing).
    eng::Ref<eng::Text> coinText;

    // What a run asks of the title.
    Tools& hostTools() override;
    eng::SaveStore& saveStore() override;
    float musicVolume() const override { return bgmVolume; }
    float effectVolume() const override { return sfxVolume; }
    bool pausesOnFocusLoss() const override { return pauseOnFocusLoss; }
    int tutorialStep() const override { return guideStep; }
    void advanceTutorial(int step) override;
    // A write failed: log it and tell the player once until a write succeeds again.
    void saveFailed(const std::string& why) override;
    void runSaveWritten() override;
    void recordRunEnd(const RunResult& result) override;
    void restoreTitleMusic() override;

    // The tutorial's chain of the title, when its moment has come: the title chain (guide 0) on a
    // new profile, the keycap chain (guide 28) once the buff chain is done.
    void titleGuide();
    // A confirmed tutorial step's effect: a menu button pressed for the player, the first room's
    // fight resumed, or the progress moved on.
    void guideEffect(GuideEffect effect) override;

private:
    // Start-up in two parts: the store, the adverts, the content and the title image; then, once
    // the profile can be read, everything from the profile on. Either part stops with its error on
    // screen (startUpGuarded).
    void startUp();
    void startWithProfile();
    void startUpGuarded(void (startControl::*part)());
    // The player's word on copies that do not open with this password (SaveProblems): move them
    // aside and start a new profile.
    void setAsideAndStartNew();
    void stop(const std::string& message);
    void bindButtons();

    std::string startError_;
    bool started_ = false;
    // Set when the player already heard what became of the save's copies.
    bool storeProblemsTold_ = false;
    // What the settings panel waits for.
    SettingsPanel::KeyWait keyWait_;
    // What waits for the next profile write.
    ProfileStore::Pending pendingWrite_;
};

}  // namespace danmu
