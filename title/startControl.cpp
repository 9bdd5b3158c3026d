#include "title/startControl.h"

#include <algorithm>
#include <stdexcept>

#include "arena/BuildGroups.h"
#include "data/ContentCheck.h"
#include "data/KeyRecords.h"
#include "data/Settings.h"
#include "engine/ads/RewardedAds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/LocalClock.h"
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
#include "engine/ui/Image.h"
#include "run/fightControl.h"
#include "run/RunMode.h"
#include "title/ProfileCheck.h"
#include "title/ProfileSave.h"
#include "ui/FatalScreen.h"
#include "ui/Tools.h"

namespace danmu {

namespace {
// Short enough for the dialog's box: what happened, and the two ways on.
const char* const kUnopenedSave = "存档打不开：密码对不上，或文件开头损坏了。可以把存档移到一边保留（不删除），开始新存档。";

bool sameDay(const eng::DateTime& a, const eng::DateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}
bool dayBefore(const eng::DateTime& a, const eng::DateTime& b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}
}  // namespace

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

void startControl::save(const std::string& k) {
    if (!ProfileSave::isKey(k)) throw std::invalid_argument("not a profile key: " + k);
    writeProfile();
}

void startControl::writeProfile(std::vector<std::pair<std::string, eng::SaveValue>> runEntries) {
    if (!settings) throw eng::StoreError("no save store");
    // Entries of an earlier write that failed go again, unless this write changes them.
    for (auto& entry : runEntries) {
        std::erase_if(pendingRunEntries_, [&entry](const auto& p) { return p.first == entry.first; });
        pendingRunEntries_.push_back(std::move(entry));
    }
    try {
        // The whole profile every time. Once handed over, the store holds the change: should its
        // write fail on the disk, the store's next write carries it.
        eng::Ref<startControl> self(this);
        ProfileSave::writeWhole(*settings, *this, pendingRunEntries_, [self](const eng::SaveStore::WriteReport& r) {
            if (!self) return;
            if (r.failure) self->saveFailed(r.failure->message);
            else self->saveFailureTold_ = false;
        });
        pendingRunEntries_.clear();
    } catch (const eng::StoreError& e) {
        // Refused at the call: the change stays here and the next write tries again; the player
        // hears of it once.
        saveFailed(e.what());
    }
}

void startControl::runSaveWritten() {
    // The run was saved afresh: a closed run's "haveSave" waiting to be written no longer holds.
    std::erase_if(pendingRunEntries_, [](const auto& p) { return p.first == "haveSave"; });
}

void startControl::saveFailed(const std::string& why) {
    eng::Log::error("save: " + why);
    if (saveFailureTold_ || !tools) return;
    saveFailureTold_ = true;
    tools->setADialog(node(),
                      "存档写入失败，这次的改动暂时没有保存（可能是磁盘已满或文件夹不可写）。下次改动时会再试一次。",
                      {"好的"}, {[] {}});
}

void startControl::startUp() {
    eng::Scene& s = *scene();
    if (!tools) throw std::runtime_error("the title scene has no Tools");

    // 1. The store, opened by the program with the password setting.
    settings = s.service<eng::SaveStore>();
    if (!settings) throw eng::StoreError("no save store");

    // 2. Adverts, on phones only.
    if (!eng::Platform::isDesktopIn(&s)) {
        eng::RewardedAds* ads = s.service<eng::RewardedAds>();
        Settings* deploy = s.service<Settings>();
        if (ads && deploy) {
            ads->setAgeRestricted(true);
            ads->initialise(deploy->adAppId(), deploy->adAppKey());
            ads->load(deploy->adPlacement());
        }
    }

    // 3. Content.
    tools->loadAllJson();
    tools->loadAllSprite();
    tools->loadAllAudio();
    ContentCheck(*tools, *s.service<eng::ResourceStore>()).require();
    arena::BuildGroups::require(*s.service<eng::ResourceStore>());

    // 4. The title image pulses for ever.
    if (yan) {
        eng::TweenManager& tw = s.tweens();
        tw.sequence(*yan).append(tw.fadeAlpha(*yan, 0.0f, 2.0f)).append(tw.fadeAlpha(*yan, 1.0f, 2.0f)).loops(-1);
    }

    // The copies do not open with this build's password: nothing is touched unless the player
    // asks for a new profile.
    if (settings->openResult().status == eng::StoreOpenResult::Status::WrongPassword) {
        offerNewProfile();
        return;
    }
    startWithProfile();
}

void startControl::offerNewProfile() {
    eng::Log::error("save: " + settings->openResult().describe() + " (" + settings->file().string() + ")");
    tools->setADialog(node(), kUnopenedSave, {"新存档", "退出"},
                      {[this] { startUpGuarded(&startControl::setAsideAndStartNew); },
                       [this] { quitRequested = true; }});
}

void startControl::setAsideAndStartNew() {
    eng::Log::warn("save: set aside at the player's word: " + settings->setAsideAndStartNew().describe());
    // The player chose this in the dialog just closed: nothing more to tell.
    storeProblemsTold_ = true;
    startWithProfile();
}

void startControl::startWithProfile() {
    eng::Scene& s = *scene();

    // 5. The profile, or the first-start defaults.
    loadProfile();

    // 6. The tutorial.
    tools->setGuideHost(this);
    titleGuide();

    // 7. Daily reset.
    dailyReset();

    // 8. Title music.
    startBgm = tools->playAudio(node(), 1, "startBgm", true, bgmVolume);

    // 9. The window on the desktop, and the keys.
    applySettings();

    // 10. The TV logo.
    if (tvLogo) {
        eng::TweenManager& tw = s.tweens();
        tw.sequence(*tvLogo)
            .appendInterval(1.0f)
            .append(tw.fadeAlpha(*tvLogo, 1.0f, 0.5f))
            .appendInterval(2.0f)
            .append(tw.fadeAlpha(*tvLogo, 0.0f, 0.5f));
    }

    renewDiamond();
    reportStoreProblems();
    started_ = true;
    bindButtons();
}

void startControl::loadProfile() {
    for (;;) {
        bool any = false;
        for (std::string_view k : ProfileSave::keys()) any = any || settings->exists(k);
        if (!any) {
            writeFirstStart();
            return;
        }
        // A profile lacking keys (from before they existed, or written by an older version) keeps
        // the first start's values for them and stores them at once.
        firstStartValues();
        try {
            const bool missing = !ProfileSave::read(*settings, *this).empty();
            // Values the game cannot use are taken to the nearest it can, and stored so.
            const std::vector<std::string> mended = ProfileCheck::mend(*this, tools->keyConfig);
            for (const std::string& line : mended) eng::Log::warn("profile: " + line);
            const bool noRunFlag = !settings->exists("haveSave");
            if (noRunFlag) writeProfile({{"haveSave", eng::SaveValue(false)}});
            else if (missing || !mended.empty()) writeProfile();
            return;
        } catch (const eng::StoreError& e) {
            // It opened but does not hold a profile: give it up for the backup, as a damaged one.
            settings->fallBackToBackup(e.what());
        }
    }
}

void startControl::firstStartValues() {
    startControl defaults;
    startState = defaults.startState;
    diamondNum = defaults.diamondNum;
    stepNum = defaults.stepNum;
    endLessHigh = defaults.endLessHigh;
    bgmVolume = defaults.bgmVolume;
    sfxVolume = defaults.sfxVolume;
    isFullScreen = defaults.isFullScreen;
    adsDiamondTimes = defaults.adsDiamondTimes;
    guideStep = defaults.guideStep;
    keyBindings = defaults.keyBindings;
    vsyncOn = defaults.vsyncOn;
    borderless = defaults.borderless;
    windowSize = defaults.windowSize;
    pauseOnFocusLoss = defaults.pauseOnFocusLoss;
    keyList.clear();
    for (int id : tools->constRow().keyPool) keyList.push_back(tools->keyConfig.at(id));
    std::stable_sort(keyList.begin(), keyList.end(), [](const key& a, const key& b) { return a.id < b.id; });
    eng::LocalClock* clock = scene()->service<eng::LocalClock>();
    lastDate = clock ? clock->now() : eng::DateTime::now();
}

void startControl::writeFirstStart() {
    firstStartValues();
    writeProfile({{"haveSave", eng::SaveValue(false)}});
}

void startControl::dailyReset() {
    eng::LocalClock* clock = scene()->service<eng::LocalClock>();
    eng::DateTime now = clock ? clock->now() : eng::DateTime::now();
    if (dayBefore(lastDate, now)) {
        adsDiamondTimes = 0;
        lastDate = now;
        writeProfile();
    } else if (!sameDay(lastDate, now)) {
        clockMovedBack = true;
    }
}

void startControl::reportStoreProblems() {
    const eng::StoreOpenResult& r = settings->openResult();
    if (!r.needsAttention() || storeProblemsTold_) return;
    eng::Log::warn("save: " + r.describe());
    std::string text;
    switch (r.status) {
        case eng::StoreOpenResult::Status::RestoredFromBackup:
            text = "存档文件损坏，已从备份恢复。损坏的文件已保留在存档文件夹中。";
            break;
        case eng::StoreOpenResult::Status::Loaded:
            // Only the backup was bad: the save itself loaded whole.
            text = "存档的备份文件损坏，已移到存档文件夹中保留。你的存档完好，没有丢失任何内容。";
            break;
        default: text = "存档文件损坏，无法读取，游戏已重新开始。损坏的文件已保留在存档文件夹中。"; break;
    }
    tools->setADialog(node(), text, {"好的"}, {[] {}});
}

namespace {
const char* const kReproach = "改系统时间可是不对的哟~我会一直存在到那一天真的来临~";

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
        if (!button) {
            eng::Log::warn(std::string("title: no button at ") + b.path);
            continue;
        }
        button->onClick().removeAllListeners();
        button->onClick().addListener([this, h = b.handler] { (this->*h)(); });
    }
}

void startControl::click() { tools->playAudio(node(), 1, "click", false, sfxVolume); }

void startControl::update(float dt) {
    // The store's finished writes are told once a frame, frozen or not.
    if (settings) settings->poll();
    if (!started_) return;
    if (listening_) takeListenedKey();
    // 1. Esc opens the quit dialog once the tutorial is done, outside a run.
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
    // 2. A new TV line every 6 s.
    if (sch >= 6.0f) showTvLine();
    // 3. The timer runs on in the frame that reset it.
    sch += dt;
}

void startControl::showTvLine() {
    eng::Scene& s = *scene();
    eng::TweenManager& tw = s.tweens();
    sch = 0.0f;
    const int count = static_cast<int>(tools->tvPlayerConfig.size());
    const int k = s.random().rangeInt(0, count - 1);
    const tvPlayer& line = tools->tvPlayerConfig.at(k);
    if (tvText) {
        tvText->setText(line.text);
        tw.sequence(*tvText)
            .appendInterval(1.0f)
            .append(tw.fadeAlpha(*tvText, 1.0f, 0.5f))
            .appendInterval(4.0f)
            .append(tw.fadeAlpha(*tvText, 0.0f, 0.5f));
    }
    const float x = static_cast<float>(s.random().rangeInt(-300, 299));
    if (bubbleNode) {
        bubbleNode->setAnchoredPosition({x, -540.0f});
        if (bubbleText) bubbleText->setText(line.coText);
        tw.sequence(*bubbleNode)
            .appendInterval(2.0f)
            .append(tw.moveLocal(*bubbleNode, {x, -270.0f}, 0.5f))
            .appendInterval(3.0f)
            .append(tw.moveLocal(*bubbleNode, {x, -540.0f}, 0.5f));
    }
    if (clockMovedBack) tools->showTips(kReproach, node());
}

void startControl::startButton() {
    click();
    show(stepDesNode, false);
    const eng::SaveValue* savedRun = settings->find("haveSave");
    if (savedRun && savedRun->type() == eng::SaveValue::Type::Bool && savedRun->asBool()) {
        tools->setADialog(node(), "检测到有未完成的存档，是否继续存档？", {"是", "否"},
                          {[this] {
                               tools->loadBlack([this] { loadFight(-1); }, true);
                               click();
                           },
                           [this] {
                               writeProfile({{"haveSave", eng::SaveValue(false)}});
                               showChooser();
                               click();
                           }});
        return;
    }
    showChooser();
}

void startControl::showChooser() {
    show(chooseMode, true);
    if (stepNumText) stepNumText->setText("已到达第" + std::to_string(stepNum) + "阶段");
    if (endLessHighText) endLessHighText->setText("最高到第" + std::to_string(endLessHigh) + "站");
}

void startControl::closeChooseMode() {
    click();
    show(chooseMode, false);
}

void startControl::stepMode() { startMode(0); }

void startControl::endlessMode() { startMode(1); }

void startControl::startMode(int type) {
    click();
    tools->loadBlack(
        [this, type] {
            show(chooseMode, false);
            loadFight(type);
        },
        true);
}

void startControl::openStepDes() {
    click();
    show(stepDesNode, true);
}

void startControl::closeStepDes() { show(stepDesNode, false); }

void startControl::openRank() {
    click();
    tools->showTips("暂未开放，敬请期待~", node());
}

void startControl::openSetting() {
    click();
    show(settingNode, true);
    if (bgmSlider) {
        bgmSlider->setValueWithoutNotify(bgmVolume);
        bgmSlider->onValueChanged().removeAllListeners();
        bgmSlider->onValueChanged().addListener([this](float v) {
            bgmVolume = v;
            if (startBgm) startBgm->setVolume(v);
            save("bgmVolume");
        });
    }
    if (sfxSlider) {
        sfxSlider->setValueWithoutNotify(sfxVolume);
        sfxSlider->onValueChanged().removeAllListeners();
        sfxSlider->onValueChanged().addListener([this](float v) {
            sfxVolume = v;
            save("sfxVolume");
        });
    }
    // Leaving the window (or the app) during a fight pauses it, unless turned off.
    if (eng::Node* n = settingNode ? settingNode->find("focusPause") : nullptr)
        if (auto* focusPause = n->getComponent<eng::Toggle>()) {
            focusPause->setIsOnWithoutNotify(pauseOnFocusLoss);
            focusPause->onValueChanged().removeAllListeners();
            focusPause->onValueChanged().addListener([this](bool b) {
                pauseOnFocusLoss = b;
                save("pauseOnFocusLoss");
            });
        }
    bindSettingRows();
    if (!fullToggle) return;
    fullToggle->setIsOnWithoutNotify(isFullScreen);
    eng::Platform* platform = scene()->service<eng::Platform>();
    fullToggle->node()->setActive(platform && platform->isDesktop());
    if (!platform || !platform->isDesktop()) return;
    fullToggle->onValueChanged().removeAllListeners();
    fullToggle->onValueChanged().addListener([this, platform](bool b) {
        isFullScreen = b;
        platform->setFullScreen(b);
        save("isFullScreen");
    });
}

void startControl::closeSetting() {
    click();
    listening_.reset();
    show(settingNode, false);
}

std::vector<int> startControl::keyBonuses(const std::vector<key>& keys) {
    std::vector<int> sum{0, 0, 0};
    for (const key& k : keys) {
        // A loaded profile holds only usable keycaps; anything else gives nothing.
        if (k.quality == -1 || !ProfileCheck::usable(k)) continue;
        sum[static_cast<size_t>(k.sEffect[0])] += k.sEffect[static_cast<size_t>(k.quality + 1)];
    }
    return sum;
}

void startControl::loadFight(int type) {
    baseNum = keyBonuses(keyList);
    openFight(type, stepNum, baseNum);
}

fightControl* startControl::openFight(int type, int stage, const std::vector<int>& bonuses) {
    const eng::Node* tmpl = tools->loadTemplate("mainGame");
    if (!tmpl) {
        eng::Log::error("the battle scene template \"mainGame\" is missing");
        return nullptr;
    }
    fightState = true;
    if (startBgm) scene()->tweens().fadeVolume(*startBgm, 0.0f, 0.5f);
    eng::Node* fight = tools->setAObject(tmpl, node(), {0.0f, 0.0f});
    fightControl* run = fight->getComponent<fightControl>();
    if (!run) {
        eng::Log::error("the battle scene has no fightControl");
        fight->destroy();
        fightState = false;
        restoreTitleMusic();
        return nullptr;
    }
    try {
        run->init(this, static_cast<RunMode>(type), stage, bonuses);
    } catch (const std::exception& e) {
        // A run that cannot start leaves nothing half-built behind: back to the title as it was.
        eng::Log::error(std::string("the run could not start: ") + e.what());
        fight->destroy();
        fightState = false;
        restoreTitleMusic();
        if (type == static_cast<int>(RunMode::Continue)) {
            // The saved run does not open: it is given up, and the player hears why.
            writeProfile({{"haveSave", eng::SaveValue(false)}});
            tools->setADialog(node(), "未完成的存档无法读取，只能放弃这一局了。存档文件的其余内容都还在。", {"好的"},
                              {[] {}});
        }
        return nullptr;
    }
    return run;
}

void startControl::changeFightState(bool state) {
    fightState = state;
    if (!state) titleGuide();
}

Tools& startControl::hostTools() {
    if (!tools) throw std::runtime_error("the title scene has no Tools");
    return *tools;
}

eng::SaveStore& startControl::saveStore() {
    if (!settings) throw eng::StoreError("no save store");
    return *settings;
}

void startControl::advanceTutorial(int step) {
    if (step <= guideStep) return;
    guideStep = step;
    save("guideStep");
}

}  // namespace danmu
