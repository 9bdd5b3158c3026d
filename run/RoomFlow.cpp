#include "run/RoomFlow.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "combat/bullet.h"
#include "combat/enemy.h"
#include "data/GuideEffect.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resource/ResourceStore.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "run/EnemyBuffs.h"
#include "run/fightControl.h"
#include "run/RunEnd.h"
#include "run/SceneParts.h"

namespace danmu {

namespace {

// Destroy every child of a parent, if there is one.
void destroyChildren(const eng::Ref<eng::Node>& parent) {
    if (!parent) return;
    for (size_t i = 0; i < parent->childCount(); ++i) parent->child(i)->destroy();
}

void destroyIfAlive(const eng::Ref<eng::Node>& n) {
    if (n) n->destroy();
}

}  // namespace

void RoomFlow::startStation() {
    if (run_.ending() || !run_.playerNode) return;
    // The last station's fights are over: what their projectiles took goes back to the system,
    // so an endless run holds what its current station needs, not the most any station needed.
    run_.danmuRecycler.trim();
    run_.enemyBulletRecycler.trim();
    run_.bloodTipRecycler.trim();
    run_.scene()->trimMemory();
    run_.station += 1;
    eng::CanvasGroup* banner = SceneParts::required(run_.hud().bigTitle, "bigTitle")->getComponent<eng::CanvasGroup>();
    if (!banner) throw std::runtime_error("the banner bigTitle has no alpha group");
    banner->setAlpha(1.0f);
    const auto& names = run_.tools->constRow().stationName;
    if (run_.isEndless()) {
        if (names.empty()) throw std::runtime_error("setMission: no station names");
        run_.stationName = names[static_cast<size_t>(run_.scene()->random().below(static_cast<int>(names.size())))];
    } else {
        run_.stationName =
            names.at(static_cast<size_t>(run_.stationNameArray.at(static_cast<size_t>(run_.station - 1))));
    }
    SceneParts::required(run_.hud().bigTitleText, "bigTitleText")
        ->setText(stationTitle(run_.station, run_.stationName));
    run_.startRoutine(stationStart(eng::Ref<fightControl>(&run_)));
    if (run_.commonBattleBgm) run_.commonBattleBgm->play();
    if (run_.bossBattleBgm) run_.bossBattleBgm->stop();
}

eng::Routine RoomFlow::holdBanner(eng::Ref<fightControl> self, std::function<void()> callback) {
    co_await eng::wait(1.5);
    if (!self) co_return;
    if (self->hud().bigTitle)
        if (auto* banner = self->hud().bigTitle->getComponent<eng::CanvasGroup>())
            self->scene()->tweens().fadeAlpha(*banner, 0.0f, 1.0f);
    if (callback) callback();
}

eng::Routine RoomFlow::stationStart(eng::Ref<fightControl> self) {
    // The banner holds for 1.5 s and starts to fade.
    co_await self->fadeBigTitle({});
    if (!self) co_return;
    // The station's first room, from the second station on after its enemy buffs (in endless
    // mode twice every four stations).
    std::function<void()> firstRoom = [self] {
        if (!self) return;
        self->room = 0;
        self->setRoom();
    };
    if (self->station == 1) {
        firstRoom();
        co_return;
    }
    std::function<void()> next = firstRoom;
    if (self->isEndless() && self->station % 4 == 1)
        next = [self, firstRoom] {
            if (!self) return;
            self->showEnemyNewBuff(EnemyBuffs(*self).stationList(), firstRoom, false);
            self->tools->showTips("无尽模式每四站的二次增益！", self->node());
        };
    self->showEnemyNewBuff(EnemyBuffs(*self).stationList(), next, false);
}

std::pair<int, int> RoomFlow::drawBuildGroup() {
    eng::Random& random = run_.scene()->random();
    int group = 0;
    int kind = 0;
    do {
        group = random.rangeInt(0, 9);
        kind = random.rangeInt(0, 4);
    } while (group >= 8 && kind == 0);
    return {group, kind};
}

void RoomFlow::startRoom() {
    // A run that is ending (its creator fell behind a curtain or a choice) starts no more rooms.
    if (run_.ending() || !run_.playerNode) return;
    // Fresh danmu pools for the lengths the player fires now.
    run_.bulletPool.assign(fightControl::maxWordNum, {});
    if (run_.playerNow) {
        const Attr& a = run_.playerNow->attr;
        preparePool(a.wordNum);
        preparePool(a.word0);
        preparePool(a.word45);
        preparePool(a.word90);
        preparePool(a.word135);
    }
    // The fight is on, the pointer captured for aiming.
    run_.isInBattle = true;
    run_.changeCursorState(false);
    // The player, shown at the arena's lower middle.
    eng::Node* p = SceneParts::required(run_.playerNode, "playerNode");
    p->setActive(true);
    if (run_.playerNow && run_.playerNow->playerNode)
        if (auto* figure = run_.playerNow->playerNode->getComponent<eng::Image>())
            figure->setColor(eng::Color::white());
    p->setAnchoredPosition({0.0f, -100.0f});
    // The last room's enemies and neutral characters are forgotten.
    run_.enemyGroupNow.clear();
    run_.npcGroupNow.clear();
    // The boss room's music and heal, or an ordinary room's buildings.
    if (run_.nextRoomIsBoss()) {
        if (run_.commonBattleBgm) run_.commonBattleBgm->stop();
        if (run_.bossBattleBgm) run_.bossBattleBgm->play();
        if (run_.playerNow && run_.playerNow->attr.bossHeal > 0)
            run_.playerNow->changeBlood(BloodChange::Heal, run_.playerNow->attr.bossHeal);
    } else {
        auto [group, kind] = drawBuildGroup();
        run_.setBuildGroup(group, kind);
    }
    // The room's enemies.
    run_.placeEnemies();
    // The room counter moves on only now: the placement above read the index of this room.
    run_.room += 1;
    // The corner title shows the new room.
    showCornerTitle();
    // The creator may move a second later.
    run_.startRoutine(releasePlayer(eng::Ref<fightControl>(&run_)));
}

void RoomFlow::preparePool(int bulletNum) {
    if (bulletNum <= 0) return;
    const size_t slot = static_cast<size_t>(std::min(fightControl::maxWordNum, bulletNum) - 1);
    if (!run_.bulletPool[slot].empty()) return;
    const std::vector<int>& ids = run_.tools->constRow().bulletPool.at(slot);
    const eng::Node* templ = run_.tools->loadTemplate("bullet");
    if (!templ) throw std::runtime_error("setBullet: there is no template \"bullet\"");
    eng::Node* parent = SceneParts::required(run_.bulletNode, "bulletNode");
    for (int id : ids) {
        eng::Node* made = run_.tools->setAObject(templ, parent, {10000.0f, 10000.0f});
        auto* b = made->addComponent<combat::bullet>();
        b->initBullet(run_.tools->bulletConfig.at(id), &run_);
        run_.bulletPool[slot].emplace_back(made);
        made->setActive(false);
    }
}

eng::Routine RoomFlow::releasePlayer(eng::Ref<fightControl> self) {
    co_await eng::wait(1.0);
    if (!self || !self->playerNow) co_return;
    self->playerNow->moveState = true;
    // The first run's first room: the battle chain of the tutorial, the game standing still and the
    // pointer free until its last step.
    if (self->sc && self->sc->tutorialStep() == GuideProgress::kFirstRun) {
        self->tools->takeFreeze(FreezeReason::Tutorial);
        if (self->tools->goGuide(GuideChain::kBattle)) self->changeCursorState(true);
        else self->tools->releaseFreeze(FreezeReason::Tutorial);
    }
}

std::string RoomFlow::stationTitle(int s, const std::vector<std::string>& name) {
    return "第" + std::to_string(s) + "站 " + (name.empty() ? std::string() : name[0]);
}

std::string RoomFlow::cornerTitle(int s, const std::vector<std::string>& name, int r) {
    const std::string second = name.size() > 1 ? name[1] : std::string();
    return stationTitle(s, name) + "  第" + std::to_string(r) + "/5" + second;
}

void RoomFlow::showCornerTitle() {
    eng::Text* corner = SceneParts::required(run_.hud().smallTitleText, "smallTitleText");
    corner->node()->setActive(true);
    corner->setText(cornerTitle(run_.station, run_.stationName, run_.room));
}

void RoomFlow::roomCleared() {
    // A run that is ending clears no more rooms.
    if (run_.ending()) return;
    // The fourth stage boss: the run is won.
    if (!run_.isEndless() && run_.station == 4 && run_.room == fightControl::kBossRoom) {
        RunEnd(run_).won();
        return;
    }
    // The room clear.
    run_.startRoutine(clearRoom(eng::Ref<fightControl>(&run_)));
}

eng::Routine RoomFlow::clearRoom(eng::Ref<fightControl> self) {
    co_await eng::wait(2.0);
    // The run ended meanwhile (the creator was torn down): nothing more.
    if (!self || !self->playerNow || self->ending()) co_return;
    RoomFlow(*self).resetArena();
    self->tools->loadBlack(
        [self] {
            if (self) self->chooseAbuff(0);
        },
        false);
}

void RoomFlow::leaveClearedRoom() {
    if (run_.room >= fightControl::kBossRoom) {
        run_.setMission();
    } else if (run_.nextRoomIsBoss()) {
        // The boss warning on the banner, then the boss room.
        if (auto* banner = run_.hud().bigTitle ? run_.hud().bigTitle->getComponent<eng::CanvasGroup>() : nullptr)
            banner->setAlpha(1.0f);
        if (run_.hud().bigTitleText) run_.hud().bigTitleText->setText("！！强敌来袭！！");
        eng::Ref<fightControl> self(&run_);
        run_.startRoutine(run_.fadeBigTitle([self] {
            if (self) self->setRoom();
        }));
    } else {
        run_.setRoom();
    }
}

void RoomFlow::resetArena() {
    // The creator stands still.
    if (run_.playerNow) {
        player& p = *run_.playerNow;
        p.walk = false;
        p.moveSpeedTrueX = p.moveSpeedTrueY = 0.0f;
        p.touchVx = p.touchVy = 0.0f;
        p.moveState = false;
        if (p.walkAudio) p.walkAudio->setVolume(0.0f);
        if (auto* body = p.node()->getComponent<eng::Rigidbody>()) body->setVelocity({0.0f, 0.0f});
        // No finger holds a stick any more.
        p.pointLeftState = p.pointRightState = false;
        p.touchleft = {false, false};
    }
    // The sticks are hidden.
    run_.hud().hideSticks();
    // What the room left goes: neutral characters, projectiles and buildings.
    for (const auto& n : run_.npcGroupNow) destroyIfAlive(n);
    destroyChildren(run_.bulletNode);
    destroyChildren(run_.buildMother);
}

void RoomFlow::destroyAll() {
    for (const auto& foe : run_.enemyGroupNow)
        if (foe) foe->node()->destroy();
    destroyChildren(run_.bulletNode);
    destroyChildren(run_.buildMother);
    for (const auto& n : run_.npcGroupNow) destroyIfAlive(n);
    destroyIfAlive(run_.playerNode);
    destroyIfAlive(run_.hud().rocker1);
    destroyIfAlive(run_.hud().rocker2);
    if (auto* resources = run_.scene()->service<eng::ResourceStore>()) resources->releaseUnused();
}

}  // namespace danmu
