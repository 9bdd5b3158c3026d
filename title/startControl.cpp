#include "title/startControl.h"

#include <stdexcept>

#include "arena/BuildGroups.h"
#include "data/ContentCheck.h"
#include "data/Settings.h"
#include "engine/ads/RewardedAds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/resource/ResourceStore.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "run/RunMode.h"
#include "title/DailyReset.h"
#include "title/Keycaps.h"
#include "title/ModeChooser.h"
#include "title/ProfileStore.h"
#include "title/RunRecords.h"
#include "title/RunStart.h"
#include "title/SaveProblems.h"
#include "title/SettingsApply.h"
#include "title/TitleGuide.h"
#include "title/TvLines.h"
#include "ui/FatalScreen.h"
#include "ui/Tools.h"

namespace danmu {

void startControl::fields(eng::FieldVisitor& v) {
    v.requiredField("tools", tools);
    v.field("yan", yan);
    v.field("tvLogo", tvLogo);
    v.field("startState", startState);
    v.field("diamondNum", diamondNum);
    v.field("stepNum", stepNum);
    v.field("endLessHigh", endLessHigh);
    v.field("bgmVolume", bgmVolume);
    v.field("sfxVolume", sfxVolume);
    v.field("isFullScreen", isFullScreen);
    v.field("adsDiamondTimes", adsDiamondTimes);
    v.field("guideStep", guideStep);
    v.field("vsyncOn", vsyncOn);
    v.field("borderless", borderless);
    v.field("windowSize", windowSize);
    v.field("pauseOnFocusLoss", pauseOnFocusLoss);
    v.field("clockMovedBack", clockMovedBack);
    std::string last = lastDate.toString();
    v.field("lastDate", last);
    std::vector<int> ids, qualities;
    for (const key& k : keyList) {
        ids.push_back(k.id);
        qualities.push_back(k.quality);
    }
    v.field("keyIds", ids);
    v.field("keyQualities", qualities);
    v.field("startError", startError_);
    v.field("chooseMode", chooseMode);
    v.field("stepNumText", stepNumText);
    v.field("endLessHighText", endLessHighText);
    v.field("stepDesNode", stepDesNode);
    v.field("settingNode", settingNode);
    v.field("bgmSlider", bgmSlider);
    v.field("sfxSlider", sfxSlider);
    v.field("fullToggle", fullToggle);
    v.field("tvText", tvText);
    v.field("bubbleNode", bubbleNode);
    v.field("bubbleText", bubbleText);
    v.field("fightState", fightState);
    v.field("backState", backState);
    v.field("sch", sch);
    v.field("quitRequested", quitRequested);
    v.field("baseNum", baseNum);
    v.field("upNode", upNode);
    v.field("coinText", coinText);
}

void startControl::start() { startUpGuarded(&startControl::startUp); }

void startControl::startUpGuarded(void (startControl::*part)()) {
    try {
        (this->*part)();
    } catch (const eng::StoreError& e) {
        stop(std::string("存档无法读写：") + e.what());
    } catch (const std::exception& e) {
        stop(e.what());
    }
}

void startControl::stop(const std::string& message) {
    startError_ = message;
    eng::Log::error("start-up stopped: " + message);
    FatalScreen::show(*scene(), message);
}

void startControl::save(const std::string& storeKey) { profileStore().save(storeKey); }

void startControl::saveTogether(std::initializer_list<std::string_view> keys,
                                std::vector<std::pair<std::string, eng::SaveValue>> others) {
    profileStore().saveTogether(keys, std::move(others));
}

void startControl::runSaveWritten() { profileStore().runSaveWritten(); }

void startControl::saveFailed(const std::string& why) { profileStore().failed(why); }

void startControl::startUp() {
    eng::Scene& s = *scene();
    if (!tools) throw std::runtime_error("the title scene has no Tools");

    // The save store, opened by the program with the password setting before the title starts.
    settings = s.service<eng::SaveStore>();
    if (!settings) throw eng::StoreError("no save store");

    // The rewarded adverts come up on phones only, age-restricted, the first advert loading at once.
    if (!eng::Platform::isDesktopIn(&s)) {
        eng::RewardedAds* ads = s.service<eng::RewardedAds>();
        Settings* deploy = s.service<Settings>();
        if (ads && deploy) {
            ads->setAgeRestricted(true);
            ads->initialise(deploy->adAppId(), deploy->adAppKey());
            ads->load(deploy->adPlacement());
        }
    }

    // Every table, atlas and sound, checked before anything reads them: bad content stops here.
    tools->loadAllJson();
    tools->loadAllSprite();
    tools->loadAllAudio();
    ContentCheck(*tools, *s.service<eng::ResourceStore>()).require();
    arena::BuildGroups::require(*s.service<eng::ResourceStore>());

    // The title image fades out and in for ever.
    if (yan) {
        eng::TweenManager& tw = s.tweens();
        tw.sequence(*yan).append(tw.fadeAlpha(*yan, 0.0f, 2.0f)).append(tw.fadeAlpha(*yan, 1.0f, 2.0f)).loops(-1);
    }

    // The copies do not open with this build's password: nothing is touched unless the player
    // asks for a new profile.
    if (settings->openResult().status == eng::StoreOpenResult::Status::WrongPassword) {
        SaveProblems::offerNewProfile(*this, [this] { startUpGuarded(&startControl::setAsideAndStartNew); });
        return;
    }
    startWithProfile();
}

void startControl::setAsideAndStartNew() {
    eng::Log::warn("save: set aside at the player's word: " + settings->setAsideAndStartNew().describe());
    // The player chose this in the dialog just closed: nothing more to tell.
    storeProblemsTold_ = true;
    startWithProfile();
}

void startControl::startWithProfile() {
    eng::Scene& s = *scene();

    // The profile from the store, or the first-start values written.
    profileStore().load();

    // The tutorial runs its effects through the title, and starts a title chain where one is due.
    tools->setGuideHost(this);
    titleGuide();

    // A new day gives the day's bean adverts back.
    DailyReset::apply(*this);

    // The title music loops at the profile's music volume.
    startBgm = tools->playAudio(node(), 1, "startBgm", true, bgmVolume);

    // The settings onto the game: the keys, and on the desktop the window.
    applySettings();

    // The TV's logo shows once, a second in, for two seconds.
    if (tvLogo) {
        eng::TweenManager& tw = s.tweens();
        tw.sequence(*tvLogo)
            .appendInterval(1.0f)
            .append(tw.fadeAlpha(*tvLogo, 1.0f, 0.5f))
            .appendInterval(2.0f)
            .append(tw.fadeAlpha(*tvLogo, 0.0f, 0.5f));
    }

    renewDiamond();
    // The player already heard what became of the copies when a new profile was asked for.
    if (!storeProblemsTold_) SaveProblems::report(*this);
    started_ = true;
    bindButtons();
}

namespace {
// Scene references may be unset; a missing node is passed over.
void show(const eng::Ref<eng::Node>& n, bool on) {
    if (n) n->setActive(on);
}
}  // namespace

void startControl::bindButtons() {
    struct Binding {
        const char* path;
        void (startControl::*handler)();
    };
    const Binding bindings[] = {
        {"menu/upButton", &startControl::upButton},
        {"startButton", &startControl::startButton},
        {"chooseMode/close", &startControl::closeChooseMode},
        {"chooseMode/stepButton", &startControl::stepMode},
        {"chooseMode/endlessButton", &startControl::endlessMode},
        {"menu/stepDesButton", &startControl::openStepDes},
        {"stepDesNode/close", &startControl::closeStepDes},
        {"menu/rankButton", &startControl::openRank},
        {"menu/settingButton", &startControl::openSetting},
        {"settingNode/close", &startControl::closeSetting},
    };
    for (const Binding& b : bindings) {
        eng::Node* n = node()->find(b.path);
        eng::Button* button = n ? n->getComponent<eng::Button>() : nullptr;
        // A missing button costs only its own entry: it is logged and the rest of the table is
        // still bound.
        if (!button) {
            eng::Log::warn(std::string("title: no button at ") + b.path);
            continue;
        }
        // Clearing first keeps a second binding from running a handler twice per click. The lambda
        // copies the handler pointer because the table is gone once this method returns.
        button->onClick().removeAllListeners();
        button->onClick().addListener([this, h = b.handler] { (this->*h)(); });
    }
}

void startControl::click() { tools->playAudio(node(), 1, "click", false, sfxVolume); }

void startControl::update(float dt) {
    // The store's finished writes are told once a frame, frozen or not.
    if (settings) settings->poll();
    if (!started_) return;
    if (keyWait_.action) settingsPanel().takeListenedKey();
    // Esc opens the quit dialog once the tutorial is done, outside a run.
    if (!fightState && scene()->input().pressed(eng::Key::Escape) && !backState &&
        guideStep >= GuideProgress::kFinished) {
        backState = true;
        tools->setADialog(node(), "是否退出游戏？", {"是", "否"},
                          {[this] {
                               quitRequested = true;
                               backState = false;
                           },
                           [this] { backState = false; }});
    }
    // A new TV line every six seconds.
    if (sch >= TvLines::kInterval) TvLines::show(*this);
    // The timer runs on in the frame that reset it, so a line's six seconds count from there.
    sch += dt;
}

void startControl::startButton() { ModeChooser(*this).startButton(); }

void startControl::closeChooseMode() { ModeChooser(*this).close(); }

void startControl::stepMode() { ModeChooser(*this).choose(RunMode::Stage); }

void startControl::endlessMode() { ModeChooser(*this).choose(RunMode::Endless); }

void startControl::openStepDes() {
    click();
    show(stepDesNode, true);
}

void startControl::closeStepDes() { show(stepDesNode, false); }

void startControl::openRank() {
    click();
    tools->showTips("暂未开放，敬请期待~", node());
}

void startControl::openSetting() { settingsPanel().open(); }

void startControl::closeSetting() { settingsPanel().close(); }

void startControl::applySettings() { SettingsApply::apply(*this); }

void startControl::onDestroy() {
    if (eng::Scene* s = scene(); s && s->service<KeyBindings>() == &keyBindings) s->setService<KeyBindings>(nullptr);
}

void startControl::loadFight(RunMode mode) { RunStart::load(*this, mode); }

fightControl* startControl::openFight(RunMode mode, int stage, const std::vector<int>& bonuses) {
    return RunStart::open(*this, mode, stage, bonuses);
}

bool startControl::changeDiamond(CoffeeBeans::Change how, int num, bool show) { return beans().change(how, num, show); }

void startControl::renewDiamond() { beans().renew(); }

void startControl::upButton() { Keycaps(*this).upButton(); }

void startControl::renewKeyShow() { Keycaps(*this).renewKeyShow(); }

void startControl::drawAKey() { Keycaps(*this).drawAKey(); }

void startControl::actionForSdkRewardDidGiven(const std::string& placement, const std::string&) {
    beans().advertClosed(placement);
}

void startControl::recordRunEnd(const RunResult& result) { RunRecords::record(*this, result); }

void startControl::restoreTitleMusic() {
    if (startBgm) scene()->tweens().fadeVolume(*startBgm, bgmVolume, 0.5f);
}

void startControl::titleGuide() { TitleGuide(*this).start(); }

void startControl::guideEffect(GuideEffect effect) { TitleGuide(*this).effect(effect); }

// The end of a run is the moment to look at the tutorial again: if guideStep reached kBuffDone
// during the fight, the keycap chain starts here.
void startControl::changeFightState(bool state) {
    fightState = state;
    if (!state) titleGuide();
}

// Returns a reference, so a missing Tools has to throw; there is no empty result a caller could
// test for. saveStore() does the same.
Tools& startControl::hostTools() {
    if (!tools) throw std::runtime_error("the title scene has no Tools");
    return *tools;
}

eng::SaveStore& startControl::saveStore() {
    if (!settings) throw eng::StoreError("no save store");
    return *settings;
}

// Progress only moves forward. With guideStep at 2, a call with 1 or 2 neither changes the field
// nor writes, so a repeated effect cannot set the player back.
void startControl::advanceTutorial(int step) {
    if (step <= guideStep) return;
    guideStep = step;
    save("guideStep");
}

}  // namespace danmu
