#include "run/fightControl.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "combat/AttrRecord.h"
#include "combat/bullet.h"
#include "data/GuideEffect.h"
#include "data/RunRules.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/routine/Waits.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "run/AdvertisedBuff.h"
#include "run/ArenaObjects.h"
#include "run/BuffChoice.h"
#include "run/BuffGrant.h"
#include "run/EnemyBuffs.h"
#include "run/EnemyPlacement.h"
#include "run/LikesLedger.h"
#include "run/PauseMenu.h"
#include "run/RandomEvent.h"
#include "run/ReviveOffer.h"
#include "run/RoomFlow.h"
#include "run/RunAdvert.h"
#include "run/RunEnd.h"
#include "run/RunSave.h"
#include "run/SaveReport.h"
#include "run/SceneParts.h"

namespace danmu {

namespace {

// A buff pack as JSON and back, for templates and inspection.
nlohmann::json packToJson(const std::vector<std::vector<int>>& pack) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& pair : pack) out.push_back(pair);
    return out;
}

// The pack is replaced only when the whole input has the right shape. One entry that is not an
// integer returns early and leaves the old pack untouched.
void packFromJson(const nlohmann::json& in, std::vector<std::vector<int>>& pack) {
    if (!in.is_array()) return;
    std::vector<std::vector<int>> out;
    for (const auto& pair : in) {
        if (!pair.is_array()) return;
        std::vector<int> ints;
        for (const auto& n : pair) {
            if (!n.is_number_integer()) return;
            ints.push_back(n.get<int>());
        }
        out.push_back(std::move(ints));
    }
    pack = std::move(out);
}

}  // namespace

void fightControl::fields(eng::FieldVisitor& v) {
    std::vector<int> poolSizes;
    for (const auto& slot : bulletPool) poolSizes.push_back(static_cast<int>(slot.size()));
    v.field("bulletPoolSizes", poolSizes);
    int spareDanmu = static_cast<int>(danmuRecycler.spareCount());
    v.field("spareDanmu", spareDanmu);
    int spareEnemyBullets = static_cast<int>(enemyBulletRecycler.spareCount());
    v.field("spareEnemyBullets", spareEnemyBullets);
    v.requiredField("tools", tools);
    v.field("enemyGroupNow", enemyGroupNow);
    v.field("npcGroupNow", npcGroupNow);
    v.field("station", station);
    v.field("room", room);
    hud_.fields(v);
    v.field("playerNow", playerNow);
    v.field("bulletNode", bulletNode);
    v.field("buildMother", buildMother);
    v.field("like", like);
    v.field("buffPrice", buffPrice);
    nlohmann::json pack = packToJson(buffPack);
    v.field("buffPack", pack);
    packFromJson(pack, buffPack);
    nlohmann::json enemyPack = packToJson(enemyBuffPack);
    v.field("enemyBuffPack", enemyPack);
    packFromJson(enemyPack, enemyBuffPack);
    v.field("gameMode", gameMode);
    v.field("stepNum", stepNum);
    v.field("isReborn", isReborn);
    v.field("sc", sc);
    v.field("isInBattle", isInBattle);
    v.field("playerNode", playerNode);
    v.field("commonBattleBgm", commonBattleBgm);
    v.field("bossBattleBgm", bossBattleBgm);
    v.field("flyNode", flyNode);
    v.field("playersNode", playersNode);
    v.field("battleBackNode", battleBackNode);
    v.field("pauseState", pauseState);
    v.field("bossArray", bossArray);
    v.field("stationNameArray", stationNameArray);
    v.field("stationName", stationName);
    v.field("chooseBuffList", chooseBuffList);
    v.field("eventId", eventId);
}

bool fightControl::onDesktop() const { return eng::Platform::isDesktopIn(scene()); }

float fightControl::effectVolume() const { return sc ? sc->effectVolume() : 1.0f; }

void fightControl::goDie() { ReviveOffer(*this).creatorDied(); }

void fightControl::actionForSdkRewardDidGiven() { ReviveOffer(*this).grant(); }

bool fightControl::playRewardAdvert() { return RunAdvert(*this).play(); }

void fightControl::loadAd(const std::string&, const std::string&) { RunAdvert(*this).closed(); }

void fightControl::muteBattleMusic(bool mute) { RunAdvert(*this).muteMusic(mute); }

void fightControl::adsBuff(adsBuffCall callback) { AdvertisedBuff(*this).open(std::move(callback)); }

void fightControl::adsBuffWatch() { AdvertisedBuff(*this).watch(); }

void fightControl::adsBuffNext() { AdvertisedBuff(*this).next(); }

void fightControl::toEndFalse() { RunEnd(*this).lost(); }

void fightControl::toEnd(bool playerWin) { RunEnd(*this).show(playerWin); }

int fightControl::giveReward() const { return RunEnd::reward(*this); }

void fightControl::endBack() { RunEnd(*this).back(); }

void fightControl::update(float) { PauseMenu(*this).onFrame(); }

bool fightControl::pauseButton() { return PauseMenu(*this).open(); }

void fightControl::changeCursorState(bool open) {
    if (hud_.shotNode) hud_.shotNode->setActive(!open);
    if (!onDesktop()) return;
    if (auto* platform = scene()->service<eng::Platform>()) platform->setPointerCaptured(!open);
}

void fightControl::showEvent(int id) { RandomEvent(*this).show(id); }

std::string fightControl::eventText(const danmu::events& e, int b) { return RandomEvent::text(e, b); }

void fightControl::applyEventChoice(const std::vector<std::vector<int>>& choice) { RandomEvent(*this).apply(choice); }

eng::Node* fightControl::addBuff(EffectSide target, const danmu::buff& b, eng::Vec2 startPos, BuffFlight flight) {
    return BuffGrant(*this).grant(target, b, startPos, flight);
}

void fightControl::placeEnemies() { EnemyPlacement(*this).placeRoom(); }

combat::enemy* fightControl::setAEnemy(const danmu::enemy& e, int attackType, eng::Vec2 pos) {
    return EnemyPlacement(*this).make(e, attackType, pos);
}

void fightControl::splitEnemy(combat::enemy& source) { EnemyPlacement(*this).split(source); }

bool fightControl::anyEnemyAlive() const { return EnemyPlacement::anyAlive(*this); }

void fightControl::chooseAbuff(int type) { BuffChoice(*this).open(type); }

eng::Node* fightControl::setBuildGroup(int group, int type) { return ArenaObjects(*this).buildGroup(group, type); }

void fightControl::setFireZone(eng::Vec2 pos) { ArenaObjects(*this).fireZone(pos); }

void fightControl::dropBomb(eng::Vec2 pos, int health, float fuse) { ArenaObjects(*this).bomb(pos, health, fuse); }

Tools& fightControl::services() {
    if (!tools) throw std::runtime_error("the run has no Tools");
    return *tools;
}

void fightControl::showDisplays() { hud_.showDisplays(); }

void fightControl::showSelfEsteem(int now, int max) { hud_.showSelfEsteem(now, max); }

BattleControls fightControl::controls() {
    return BattleControls{hud_.shotNode.get(),
                          battleBackNode.get(),
                          {hud_.rocker1.get(), hud_.rocker2.get()},
                          {hud_.rockerContent1.get(), hud_.rockerContent2.get()}};
}

void fightControl::init(RunHost* s, RunMode mode, int sn, std::vector<int> baseNum) {
    if (!s) throw std::invalid_argument("fightControl::init: no title controller");
    baseNum.resize(3, 0);
    // The title's profile and services.
    sc = s;
    stepNum = sn;
    tools = &s->hostTools();

    // The first run of a profile starts the tutorial.
    if (s->tutorialStep() == GuideProgress::kNewProfile) s->advanceTutorial(GuideProgress::kFirstRun);

    // The keycaps' starting likes.
    changeLike(LikeChange::Gain, baseNum[2]);

    // Templates and the parked fly-in icon.
    tanhao = tools->loadTemplate("tanhao");
    bloodTip = tools->loadTemplate("bloodTip");
    const eng::Node* flyTemplate = tools->loadTemplate("flyImage");
    if (!flyTemplate) throw std::runtime_error("fightControl::init: there is no template \"flyImage\"");
    flyNode = tools->setAObject(flyTemplate, SceneParts::required(hud_.mask, "mask"), {10000.0f, 10000.0f});

    // The battle music, silent until a station starts.
    commonBattleBgm = tools->playAudio(node(), 1, "commonBattle", true, s->musicVolume());
    bossBattleBgm = tools->playAudio(node(), 1, "bossBattle", true, s->musicVolume());
    commonBattleBgm->stop();
    bossBattleBgm->stop();

    // Esc hint on the desktop, the pause button on phones.
    const bool desktop = onDesktop();
    SceneParts::required(hud_.pauseButtonNode, "pauseButtonNode")->setActive(!desktop);
    SceneParts::required(hud_.escTextNode, "escTextNode")->setActive(desktop);
    if (auto* pause = hud_.pauseButtonNode->getComponent<eng::Button>()) {
        pause->onClick().removeAllListeners();
        pause->onClick().addListener([self = eng::Ref<fightControl>(this)] {
            if (self) self->pauseButton();
        });
    }

    // Continue the saved run or start a new one.
    if (mode == RunMode::Continue) continueSavedRun(std::move(baseNum));
    else newRun(mode, std::move(baseNum));
}

void fightControl::newRun(RunMode mode, std::vector<int> baseNum) {
    setPlayer(baseNum);

    // The stage order, drawn for every new run (endless mode never reads it).
    if (auto bosses = tools->MyRandom({1, 2, 3, 4, 5, 6, 7, 8, 9}, 4)) bossArray = *bosses;
    std::vector<int> names(tools->constRow().stationName.size());
    std::iota(names.begin(), names.end(), 0);
    if (auto order = tools->MyRandom(names, 4)) stationNameArray = *order;

    // Phones past the first room of the tutorial are offered the advertised start buff first.
    if (!onDesktop() && sc->tutorialStep() >= GuideProgress::kBattleDone) {
        try {
            adsBuff([self = eng::Ref<fightControl>(this), mode] {
                if (self) self->newRunContinuation(mode);
            });
            return;
        } catch (const std::exception& e) {
            // Without its panel the run starts without the offer.
            eng::Log::error(std::string("new run: the advertised start buff: ") + e.what());
            if (adsBuffPanel) adsBuffPanel->destroy();
            adsBuffPanel.reset();
            adsBuffCallback = {};
        }
    }
    newRunContinuation(mode);
}

void fightControl::newRunContinuation(RunMode mode) {
    try {
        gameMode = static_cast<int>(mode);
        if (isEndless() || stepNum < 1) {
            setMission();
            return;
        }
        // The stage's enemy buffs, granted when the player confirms them; then the first station.
        eng::Ref<fightControl> self(this);
        showEnemyNewBuff(
            stageBuffList(stepNum),
            [self] {
                if (self) self->setMission();
            },
            true);
    } catch (const std::exception& e) {
        // A failure while the run starts leaves it where it stopped.
        eng::Log::error(std::string("new run: its start: ") + e.what());
    }
}

std::vector<int> fightControl::stageBuffList(int s) { return EnemyBuffs(*this).stageList(s); }

void fightControl::showEnemyNewBuff(std::vector<int> array, DelegateDone2 callback, bool allRand) {
    EnemyBuffs(*this).announce(std::move(array), std::move(callback), allRand);
}

void fightControl::continueSavedRun(std::vector<int> baseNum) {
    // The common battle track.
    commonBattleBgm->play();
    bossBattleBgm->stop();

    // The saved run.
    Attr saved;
    RunSave::read(sc->saveStore(), *this, saved);

    // The player, with the saved attributes.
    setPlayer(baseNum);
    playerNow->attr = saved;
    // What the attributes show: a shrunk figure and body, the shield badge.
    if (saved.scale != 1.0f) playerNow->showScale();
    playerNow->changeIgnore(ShieldChange::Add, 0);

    // The saved buff choice, at the free price again.
    chooseAbuff(1);

    // The displays.
    playerNow->showBlood();
    SceneParts::required(hud_.likeText, "likeText")->setText(std::to_string(like));
    showCornerTitle();
}

void fightControl::setPlayer(const std::vector<int>& baseNum) {
    const eng::Node* templ = tools->loadTemplate("player");
    if (!templ) throw std::runtime_error("setPlayer: there is no template \"player\"");
    eng::Node* made = tools->setAObject(templ, SceneParts::required(playersNode, "playersNode"), {0.0f, -150.0f});
    player* p = made->addComponent<player>();
    playerNode = made;
    playerNow = p;
    p->initPlayer(this, baseNum);
    made->setActive(false);
}

void fightControl::saveFightData() { RunSave::save(*this); }

bool fightControl::changeLike(LikeChange changeType, int num) { return LikesLedger(*this).change(changeType, num); }

void fightControl::startFly(eng::Vec2 startPos, FlyPay pay, int num) { LikesLedger(*this).fly(startPos, pay, num); }

void fightControl::setMission() { RoomFlow(*this).startStation(); }

eng::Routine fightControl::fadeBigTitle(DelegateDone callback) {
    return RoomFlow::holdBanner(eng::Ref<fightControl>(this), std::move(callback));
}

void fightControl::setRoom() { RoomFlow(*this).startRoom(); }

void fightControl::setBullet(int bulletNum) { RoomFlow(*this).preparePool(bulletNum); }

std::pair<int, int> fightControl::drawBuildGroup() { return RoomFlow(*this).drawBuildGroup(); }

std::string fightControl::stationTitle(int s, const std::vector<std::string>& name) {
    return RoomFlow::stationTitle(s, name);
}

std::string fightControl::cornerTitle(int s, const std::vector<std::string>& name, int r) {
    return RoomFlow::cornerTitle(s, name, r);
}

void fightControl::showCornerTitle() { RoomFlow(*this).showCornerTitle(); }

void fightControl::endAMission() { RoomFlow(*this).roomCleared(); }

void fightControl::destroyAll() { RoomFlow(*this).destroyAll(); }
}  // namespace danmu
